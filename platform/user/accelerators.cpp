// Accelerator tables: loaded from the resource table, matched against keyboard messages.
// Virtual-key entries match WM_KEYDOWN / WM_SYSKEYDOWN with exactly their Shift, Ctrl and Alt
// states; character entries match WM_CHAR by code (Ctrl+O arrives as 15 after TranslateMessage).
#include "platform/user.h"
#include "platform/user/user_objects.h"

using namespace user::detail;

namespace {

constexpr LPARAM kFromAccelerator = LPARAM(1) << 16;  // WM_COMMAND lParam: high word 1

bool liveTable(HACCEL table) {
    for (auto& t : state().accelTables) {
        if (t.get() == table) return true;
    }
    return false;
}

bool matches(const ACCEL& a, const MSG& msg, const KeyState& keys) {
    if (a.fVirt & FVIRTKEY) {
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
        if (msg.wParam != a.key) return false;
        return keys.shift == ((a.fVirt & FSHIFT) != 0) &&
               keys.control == ((a.fVirt & FCONTROL) != 0) &&
               keys.alt == ((a.fVirt & FALT) != 0);
    }
    const UINT charMessage = (a.fVirt & FALT) ? WM_SYSCHAR : WM_CHAR;
    return msg.message == charMessage && msg.wParam == a.key;
}

}  // namespace

HACCEL LoadAccelerators(HINSTANCE instance, const char* name) {
    const ResourceEntry* entry = platform::findResourceEntry(instance, RT_ACCELERATOR, name);
    if (!entry || !entry->data) return nullptr;
    const auto* tpl = static_cast<const AccelTemplate*>(entry->data);
    if (tpl->count > 0 && !tpl->entries) return nullptr;
    State& s = state();
    for (auto& [cached, table] : s.accelCache) {
        if (cached == tpl) return table;  // one table per template, as loading twice shares it
    }
    auto table = std::make_unique<AccelTable>();
    table->entries.assign(tpl->entries, tpl->entries + tpl->count);
    AccelTable* raw = table.get();
    s.accelTables.push_back(std::move(table));
    s.accelCache.emplace_back(tpl, raw);
    return raw;
}

int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg) {
    if (!msg || !table || !liveTable(table) || !liveWindow(hwnd)) return 0;
    for (const ACCEL& a : table->entries) {
        if (!matches(a, *msg, state().keys)) continue;
        SendMessage(hwnd, WM_COMMAND, WPARAM(a.cmd), kFromAccelerator);
        return 1;
    }
    return 0;
}
