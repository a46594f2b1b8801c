// Menus: built from a menu template resource, changed by the program (append, delete, enable),
// read by the host through viewOf. WM_INITMENU goes to the window before a popup opens;
// choosing an item posts WM_COMMAND.
#include <algorithm>
#include <cstring>

#include "platform/internal/host.h"
#include "platform/user.h"
#include "platform/user/user_objects.h"

namespace user::detail {
namespace {

// Keeps menus as a tree of objects and answers the program's calls on them. The shared
// state().menus list owns each menu, bar or popup; items and parent links hold plain pointers,
// which liveMenu checks against that list before use. Calls that name an item go through findItem,
// by position in one menu or by command through the popups below it. Removing a popup takes two
// steps in order: its item leaves the parent, then destroyMenuTree frees the menu and what hangs
// below it.
constexpr int kMaxMenuDepth = 8;  // deeper templates are refused: a popup in a popup in ...
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED;

MenuObject* newMenu() {
    auto m = std::make_unique<MenuObject>();
    MenuObject* raw = m.get();
    state().menus.push_back(std::move(m));
    return raw;
}

// Fills the menu depth first and returns false on a missing item array or too deep a nesting. What
// was built up to then stays in place, and the caller must destroy it from the top.
bool buildItems(MenuObject* menu, const MenuTemplateItem* items, std::size_t count, int depth) {
    if (count > 0 && !items) return false;
    for (std::size_t i = 0; i < count; ++i) {
        const MenuTemplateItem& t = items[i];
        MenuObject::Item item;
        item.flags = t.flags & (MF_POPUP | MF_SEPARATOR | kStateBits);
        if (item.flags & MF_SEPARATOR) {
            // A separator drops its other flags, MF_POPUP included, so it has no text, id or
            // children.
            item.flags = MF_SEPARATOR;
        } else {
            item.text = t.text ? t.text : "";
            item.id = t.id;
        }
        if (item.flags & MF_POPUP) {
            // The bar is built at depth 0, so popups can nest eight levels below it; a popup item
            // at depth 8 fails the whole template.
            if (depth >= kMaxMenuDepth) return false;
            MenuObject* popup = newMenu();
            popup->parent = menu;
            item.popup = popup;
            item.id = 0;
            // The popup is attached before its children are built, so that after a failure
            // LoadMenu's destroyMenuTree still reaches it.
            menu->items.push_back(std::move(item));
            if (!buildItems(popup, t.children, t.childCount, depth + 1)) return false;
            continue;
        }
        menu->items.push_back(std::move(item));
    }
    return true;
}

// Where an item lies: by position in `menu`, or by command anywhere below it.
struct ItemRef {
    MenuObject* menu = nullptr;
    std::size_t index = 0;
};

// Searches depth first in item order, and the first match wins. Popup items and separators never
// match, so a popup can be addressed only by position.
ItemRef findByCommand(MenuObject* menu, UINT id, int depth) {
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        MenuObject::Item& it = menu->items[i];
        if (!it.popup && !(it.flags & MF_SEPARATOR) && it.id == id) return ItemRef{menu, i};
        if (MenuObject* popup = liveMenu(it.popup); popup && depth < kMaxMenuDepth) {
            ItemRef r = findByCommand(popup, id, depth + 1);
            if (r.menu) return r;
        }
    }
    return ItemRef{};
}

ItemRef findItem(HMENU handle, UINT item, UINT flags) {
    MenuObject* menu = liveMenu(handle);
    if (!menu) return ItemRef{};
    if (flags & MF_BYPOSITION) {
        if (item >= menu->items.size()) return ItemRef{};
        return ItemRef{menu, item};
    }
    return findByCommand(menu, item, 0);
}

}  // namespace

// Only compares addresses and does not read through the handle, so a handle to a destroyed menu
// can be passed in.
MenuObject* liveMenu(HMENU menu) {
    if (!menu) return nullptr;
    for (auto& m : state().menus) {
        if (m.get() == menu) return m.get();
    }
    return nullptr;
}

void destroyMenuTree(MenuObject* menu) {
    if (!liveMenu(menu)) return;
    // The popup pointers are copied out first, because erasing the menu from the owning list
    // destroys its items too.
    std::vector<MenuObject*> popups;
    for (auto& it : menu->items) {
        if (it.popup) popups.push_back(it.popup);
    }
    if (menu->window) {
        // The window may have been given another menu since, so its link is cleared only if it
        // still points here.
        if (WindowObject* w = liveWindow(menu->window); w && w->menu == menu) w->menu = nullptr;
    }
    auto& menus = state().menus;
    menus.erase(std::find_if(menus.begin(), menus.end(),
                             [menu](const auto& p) { return p.get() == menu; }));
    for (MenuObject* p : popups) destroyMenuTree(p);
}

}  // namespace user::detail

using namespace user::detail;

HMENU LoadMenu(HINSTANCE instance, const char* name) {
    const ResourceEntry* entry = platform::findResourceEntry(instance, RT_MENU, name);
    if (!entry || !entry->data) return nullptr;
    const auto* tpl = static_cast<const MenuTemplate*>(entry->data);
    MenuObject* bar = newMenu();
    if (!buildItems(bar, tpl->items, tpl->count, 0)) {
        destroyMenuTree(bar);
        return nullptr;
    }
    bar->resourceName = resourceKey(name);
    return bar;
}

HMENU GetMenu(HWND hwnd) {
    WindowObject* w = liveWindow(hwnd);
    return w && liveMenu(w->menu) ? w->menu : nullptr;
}

HMENU GetSubMenu(HMENU menu, int position) {
    MenuObject* m = liveMenu(menu);
    if (!m || position < 0 || std::size_t(position) >= m->items.size()) return nullptr;
    return liveMenu(m->items[std::size_t(position)].popup);
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, const char* text) {
    MenuObject* m = liveMenu(menu);
    if (!m) return FALSE;
    MenuObject::Item item;
    if (flags & MF_SEPARATOR) {
        item.flags = MF_SEPARATOR;
    } else {
        item.flags = flags & (MF_POPUP | kStateBits);
        item.text = text ? text : "";
        if (flags & MF_POPUP) {
            MenuObject* popup = liveMenu(reinterpret_cast<HMENU>(idOrPopup));
            // A popup hangs in one place only, because destroying its parent destroys it as well.
            // Refusal comes before anything is changed.
            if (!popup || popup == m || popup->parent) return FALSE;
            popup->parent = m;
            item.popup = popup;
        } else {
            item.id = UINT(idOrPopup);
        }
    }
    m->items.push_back(std::move(item));
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) {
    ItemRef r = findItem(menu, item, flags);
    if (!r.menu) return FALSE;
    // Read before the erase, which invalidates the item; the tree is freed afterwards, so this
    // menu never holds a pointer to a destroyed popup.
    MenuObject* popup = r.menu->items[r.index].popup;
    r.menu->items.erase(r.menu->items.begin() + std::ptrdiff_t(r.index));
    if (popup) destroyMenuTree(popup);
    return TRUE;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    ItemRef r = findItem(menu, item, flags);
    if (!r.menu) return UINT(-1);
    MenuObject::Item& it = r.menu->items[r.index];
    const UINT previous = it.flags & kStateBits;
    // Both state bits are replaced together, so flags with neither of them enable the item. A
    // grayed item then returns MF_GRAYED as its previous state.
    it.flags = (it.flags & ~kStateBits) | (flags & kStateBits);
    return previous;
}

int GetMenuItemCount(HMENU menu) {
    MenuObject* m = liveMenu(menu);
    return m ? int(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    MenuObject* m = liveMenu(menu);
    if (!m || position < 0 || std::size_t(position) >= m->items.size()) return UINT(-1);
    const MenuObject::Item& it = m->items[std::size_t(position)];
    // A popup has no command, so it gives the same -1 as a bad position, while a separator gives
    // 0.
    if (it.popup) return UINT(-1);
    if (it.flags & MF_SEPARATOR) return 0;
    return it.id;
}

int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags) {
    ItemRef r = findItem(menu, item, flags);
    if (!r.menu) return 0;
    const std::string& text = r.menu->items[r.index].text;
    // Without a usable buffer the full length is returned, so a caller can size one. Otherwise the
    // text is cut to leave room for the NUL: "Open" with size 3 stores "Op" and returns 2.
    if (!buffer || size <= 0) return int(text.size());
    const int n = int(std::min<std::size_t>(text.size(), std::size_t(size - 1)));
    std::memcpy(buffer, text.data(), std::size_t(n));
    buffer[n] = '\0';
    return n;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    ItemRef r = findItem(menu, item, flags);
    if (!r.menu) return UINT(-1);
    const MenuObject::Item& it = r.menu->items[r.index];
    UINT bits = it.flags & (kStateBits | MF_SEPARATOR | MF_POPUP);
    // For a popup, the low 8 bits of its item count go into bits 8 to 15: 3 items add 0x300, and
    // 256 items add 0.
    if (MenuObject* popup = liveMenu(it.popup)) bits |= UINT(popup->items.size() & 0xFF) << 8;
    return bits;
}

BOOL DrawMenuBar(HWND hwnd) {
    if (!liveWindow(hwnd)) return FALSE;
    // Append, delete and enable do not notify by themselves; this call reports the change for the
    // window.
    notifyChanged(hwnd);
    return TRUE;
}

BOOL DestroyMenu(HMENU menu) {
    MenuObject* m = liveMenu(menu);
    if (!m) return FALSE;
    // The parent's item goes first, or it would keep pointing at a destroyed popup.
    if (MenuObject* parent = liveMenu(m->parent)) {
        auto& items = parent->items;
        items.erase(std::remove_if(items.begin(), items.end(),
                                   [m](const MenuObject::Item& it) { return it.popup == m; }),
                    items.end());
    }
    destroyMenuTree(m);
    return TRUE;
}

namespace user {

void menuOpening(HWND hwnd) {
    WindowObject* w = liveWindow(hwnd);
    if (!w || !liveMenu(w->menu)) return;
    // Sent, so the window procedure can update its items before this returns.
    SendMessage(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(w->menu), 0);
}

void menuCommand(HWND hwnd, UINT id) {
    // Posted, so the command runs later from the message loop and not inside the host's call.
    if (liveWindow(hwnd)) PostMessage(hwnd, WM_COMMAND, WPARAM(id), 0);
}

}  // namespace user
