// The find bar: a modeless window of the platform's own that the host shows beside its owner.
// The host speaks UTF-8; the record the owner handed over holds the text in its own form
// (Windows-1252 bytes or code points), cut to the record's buffer, and a posted WM_FINDREPLACE
// tells the owner of each change.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/internal/host.h"
#include "platform/internal/host_bridge.h"
#include "platform/internal/text_forms.h"
#include "platform/user.h"
#include "platform/user/user_objects.h"

using namespace user::detail;

namespace {

WindowObject* liveFindBar(HWND bar) {
    WindowObject* w = liveWindow(bar);
    return w && w->isFindBar() ? w : nullptr;
}

// Makes the bar's window for the owner and shows it with the text (UTF-8) and box given.
HWND openFindBar(host::Host& h, HWND owner, HINSTANCE instance, FINDREPLACE* narrow,
                 FINDREPLACEW* wide, const std::string& text, bool matchCase) {
    auto owned = std::make_unique<WindowObject>();
    WindowObject* bar = owned.get();
    bar->isDialog = true;
    bar->parent = owner;
    bar->instance = instance;
    bar->findRecord = narrow;
    bar->findRecordW = wide;
    state().windows.push_back(std::move(owned));
    h.showFindBar(bar, owner, text, matchCase);
    return bar;
}

}  // namespace

HWND FindText(FINDREPLACE* record) {
    host::Host* h = host::current();
    if (!h || !record || record->lStructSize != sizeof(FINDREPLACE) ||
        !liveWindow(record->hwndOwner) || !record->lpstrFindWhat || record->wFindWhatLen < 1)
        return nullptr;
    // The text as the record holds it, never past its buffer.
    const std::string text = platform::text::utf8Of1252(record->lpstrFindWhat,
                                                        std::size_t(record->wFindWhatLen) - 1);
    return openFindBar(*h, record->hwndOwner, record->hInstance, record, nullptr, text,
                       (record->Flags & FR_MATCHCASE) != 0);
}

HWND FindTextW(FINDREPLACEW* record) {
    host::Host* h = host::current();
    if (!h || !record || record->lStructSize != sizeof(FINDREPLACEW) ||
        !liveWindow(record->hwndOwner) || !record->lpstrFindWhat || record->wFindWhatLen < 1)
        return nullptr;
    const std::string text = platform::text::utf8OfCodePoints(
        record->lpstrFindWhat, std::size_t(record->wFindWhatLen) - 1);
    return openFindBar(*h, record->hwndOwner, record->hInstance, nullptr, record, text,
                       (record->Flags & FR_MATCHCASE) != 0);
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
    // Each form stores whole characters up to its buffer's last slot, which takes the NUL.
    const std::u32string characters = platform::text::codePointsOfUtf8(text);
    LPARAM record = 0;
    HWND owner = nullptr;
    if (FINDREPLACEW* wide = w->findRecordW) {
        const std::size_t n =
            std::min(characters.size(), std::size_t(wide->wFindWhatLen) - 1);
        std::copy(characters.begin(), characters.begin() + std::ptrdiff_t(n), wide->lpstrFindWhat);
        wide->lpstrFindWhat[n] = 0;
        wide->Flags = flags;
        record = reinterpret_cast<LPARAM>(wide);
        owner = wide->hwndOwner;
    } else {
        FINDREPLACE* narrow = w->findRecord;
        const std::size_t n =
            std::min(characters.size(), std::size_t(narrow->wFindWhatLen) - 1);
        for (std::size_t i = 0; i < n; ++i) {
            const int b = cp1252::fromUnicode(characters[i]);
            narrow->lpstrFindWhat[i] = b >= 0 ? char(b) : '?';
        }
        narrow->lpstrFindWhat[n] = '\0';
        narrow->Flags = flags;
        record = reinterpret_cast<LPARAM>(narrow);
        owner = narrow->hwndOwner;
    }
    PostMessage(owner, WM_FINDREPLACE, 0, record);
}

}  // namespace user
