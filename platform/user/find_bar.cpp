// The find bar: a modeless window of the platform's own that the host shows beside its owner.
// The host reports what the user typed, ticked or pressed; the record the owner handed over
// carries it, cut to the record's buffer, in a posted WM_FINDREPLACE.
#include <algorithm>
#include <cstring>

#include "platform/internal/host.h"
#include "platform/internal/host_bridge.h"
#include "platform/user.h"
#include "platform/user/user_objects.h"

using namespace user::detail;

namespace {

WindowObject* liveFindBar(HWND bar) {
    WindowObject* w = liveWindow(bar);
    return w && w->findRecord ? w : nullptr;
}

}  // namespace

HWND FindText(FINDREPLACE* record) {
    host::Host* h = host::current();
    if (!h || !record || record->lStructSize != sizeof(FINDREPLACE) ||
        !liveWindow(record->hwndOwner) || !record->lpstrFindWhat || record->wFindWhatLen < 1)
        return nullptr;
    auto owned = std::make_unique<WindowObject>();
    WindowObject* bar = owned.get();
    bar->isDialog = true;
    bar->parent = record->hwndOwner;
    bar->instance = record->hInstance;
    bar->findRecord = record;
    state().windows.push_back(std::move(owned));
    // The text as the record holds it, never past its buffer.
    const std::size_t length =
        strnlen(record->lpstrFindWhat, std::size_t(record->wFindWhatLen) - 1);
    h->showFindBar(bar, record->hwndOwner, std::string(record->lpstrFindWhat, length),
                   (record->Flags & FR_MATCHCASE) != 0);
    return bar;
}

BOOL SetFindStatus(HWND findBar, const char* text) {
    host::Host* h = host::current();
    if (!h || !liveFindBar(findBar)) return FALSE;
    h->setFindStatus(findBar, text ? text : "");
    return TRUE;
}

BOOL FocusFindBar(HWND findBar) {
    host::Host* h = host::current();
    if (!h || !liveFindBar(findBar)) return FALSE;
    h->focusFindBar(findBar);
    return TRUE;
}

namespace user {

void findBarAction(HWND bar, const std::string& text, DWORD flags) {
    WindowObject* w = liveFindBar(bar);
    if (!w) return;
    FINDREPLACE* record = w->findRecord;
    const std::size_t room = std::size_t(record->wFindWhatLen) - 1;
    const std::size_t n = std::min(text.size(), room);
    std::memcpy(record->lpstrFindWhat, text.data(), n);
    record->lpstrFindWhat[n] = '\0';
    record->Flags = flags;
    PostMessage(record->hwndOwner, WM_FINDREPLACE, 0, reinterpret_cast<LPARAM>(record));
}

}  // namespace user
