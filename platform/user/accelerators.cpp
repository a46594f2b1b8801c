// Accelerator tables: loaded from the resource table, matched against keyboard messages.
// Virtual-key entries match WM_KEYDOWN / WM_SYSKEYDOWN with exactly their Shift, Ctrl and Alt
// states; character entries match WM_CHAR by code (Ctrl+O arrives as 15 after TranslateMessage).
// The texts of the entries' keys are what menus show beside their items.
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

struct KeyName {
    WPARAM virtualKey;
    const char* name;
};

// The names of the keys that are neither letters, digits nor function keys, as shortcut texts
// spell them.
constexpr KeyName kKeyNames[] = {
    {VK_BACK, "Backspace"}, {VK_TAB, "Tab"},      {VK_RETURN, "Return"},  {VK_ESCAPE, "Esc"},
    {VK_SPACE, "Space"},    {VK_PRIOR, "PgUp"},   {VK_NEXT, "PgDown"},    {VK_END, "End"},
    {VK_HOME, "Home"},      {VK_LEFT, "Left"},    {VK_UP, "Up"},          {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},      {VK_INSERT, "Ins"},   {VK_DELETE, "Del"},     {VK_ADD, "+"},
    {VK_SUBTRACT, "-"},     {VK_OEM_PLUS, "+"},   {VK_OEM_MINUS, "-"},
};

// Control characters 1..26 are what Ctrl+A..Ctrl+Z type.
constexpr BYTE kLastControlLetter = 26;
constexpr int kFunctionKeyCount = 12;

std::string keyName(WPARAM virtualKey) {
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
        return std::string(1, char(virtualKey));
    if (virtualKey >= VK_F1 && virtualKey < VK_F1 + kFunctionKeyCount)
        return "F" + std::to_string(virtualKey - VK_F1 + 1);
    for (const KeyName& key : kKeyNames)
        if (key.virtualKey == virtualKey) return key.name;
    return "";
}

std::string entryText(const ACCEL& a) {
    std::string text;
    if (a.fVirt & FVIRTKEY) {
        const std::string name = keyName(a.key);
        if (name.empty()) return "";
        if (a.fVirt & FCONTROL) text += "Ctrl+";
        if (a.fVirt & FALT) text += "Alt+";
        if (a.fVirt & FSHIFT) text += "Shift+";
        return text + name;
    }
    if (a.fVirt & FALT) text += "Alt+";
    if (a.key >= 1 && a.key <= kLastControlLetter) return text + "Ctrl+" + char('A' + a.key - 1);
    if (a.key > ' ' && a.key < 0x7F) return text + char(a.key);
    return "";
}

}  // namespace

std::string user::detail::resourceKey(const char* name) {
    if (!name) return "";
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(std::uintptr_t(name));
    std::string key = name;
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return key;
}

HACCEL user::detail::menuAccelerators(const WindowObject& window) {
    if (window.accelerators && liveTable(window.accelerators)) return window.accelerators;
    const MenuObject* menu = liveMenu(window.menu);
    if (!menu || menu->resourceName.empty()) return nullptr;
    for (auto& t : state().accelTables)
        if (t->resourceName == menu->resourceName) return t.get();
    return nullptr;
}

std::string user::detail::shortcutText(HACCEL table, UINT command) {
    if (!table || !liveTable(table)) return "";
    for (const ACCEL& a : table->entries)
        if (a.cmd == command) return entryText(a);
    return "";
}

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
    table->resourceName = resourceKey(name);
    AccelTable* raw = table.get();
    s.accelTables.push_back(std::move(table));
    s.accelCache.emplace_back(tpl, raw);
    return raw;
}

int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg) {
    if (!msg || !table || !liveTable(table) || !liveWindow(hwnd)) return 0;
    if (WindowObject* w = liveWindow(hwnd); w->accelerators != table) {
        w->accelerators = table;
        user::detail::notifyChanged(hwnd);  // the menu's shortcut keys are known from now on
    }
    for (const ACCEL& a : table->entries) {
        if (!matches(a, *msg, state().keys)) continue;
        SendMessage(hwnd, WM_COMMAND, WPARAM(a.cmd), kFromAccelerator);
        return 1;
    }
    return 0;
}

SHORT GetKeyState(int virtualKey) {
    // The high bit of a SHORT: the key is down.
    constexpr SHORT kKeyDown = SHORT(0x8000);
    const user::detail::KeyState& keys = state().keys;
    switch (WPARAM(virtualKey)) {
        case VK_SHIFT: return keys.shift ? kKeyDown : 0;
        case VK_CONTROL: return keys.control ? kKeyDown : 0;
        case VK_MENU: return keys.alt ? kKeyDown : 0;
        default: return 0;
    }
}
