// The objects behind user/'s handles (windows, menus, accelerator tables, icons, cursors, drops)
// and the process-wide state that holds them. Internal to user/ and the hosts' tests; program
// code never includes this.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/internal/host_bridge.h"
#include "platform/internal/surface.h"
#include "platform/kernel.h"
#include "platform/win_types.h"

struct FINDREPLACE;

struct MenuObject {
    struct Item {
        std::string text;  // with '&' mnemonics; empty for a separator
        UINT id = 0;       // command; 0 for popups and separators
        UINT flags = 0;    // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_DISABLED
        MenuObject* popup = nullptr;
    };
    std::vector<Item> items;
    MenuObject* parent = nullptr;     // the menu that holds this one as a popup
    WindowObject* window = nullptr;   // the window whose menu bar this is
    std::string resourceName;         // LoadMenu's name (resourceKey); empty when built by hand
};

struct AccelTable {
    std::vector<ACCEL> entries;
    std::string resourceName;  // LoadAccelerators' name (resourceKey)
};

struct IconObject {
    const IconImage* image = nullptr;  // null for the stock application icon
};

struct CursorObject {
    const char* standardId = nullptr;  // IDC_ARROW or IDC_WAIT
};

struct DropObject {
    std::vector<std::string> paths;  // bytes as the host gave them
};

namespace user::detail {

struct WindowClassRecord {
    WNDCLASS wc{};
    std::string name;
    std::string menuName;  // copy of lpszMenuName (empty: none)
    const char* menuId = nullptr;  // lpszMenuName when it is a MAKEINTRESOURCE id
};

struct ScrollState {
    int minPos = 0;
    int maxPos = 100;
    int pos = 0;
    bool tracking = false;  // the thumb is being dragged
};

}  // namespace user::detail

struct WindowObject {
    const user::detail::WindowClassRecord* windowClass = nullptr;  // null for dialogs
    WNDPROC proc = nullptr;
    DWORD style = 0;
    std::string title;
    HWND parent = nullptr;
    HINSTANCE instance = nullptr;
    HMENU menu = nullptr;
    // The table TranslateAccelerator last translated this window's keys with: the menu view
    // shows its keys beside the items they command.
    HACCEL accelerators = nullptr;
    std::vector<LONG_PTR> words;  // cbWndExtra in 4-byte steps, each slot pointer-sized
    LONG_PTR userData = 0;        // GWLP_USERDATA

    POINT position{0, 0};      // top-left of the outer window, screen coordinates
    gdi::Surface surface;      // the client area; its size is the client size
    gdi::Region update;        // invalid part of the client area
    bool erasePending = false; // an invalidation asked for the background to be erased
    RECT restoreRect{};        // outer rectangle before maximizing
    int openDCs = 0;           // DCs of this window not yet released

    bool visible = false;
    bool zoomed = false;
    bool iconic = false;
    bool acceptsDrops = false;
    bool destroying = false;  // WM_DESTROY has been sent
    bool dead = false;        // destroyed: no message reaches the procedure any more

    user::detail::ScrollState vscroll;
    user::detail::ScrollState hscroll;

    // Dialogs (DialogBox): the procedure and the result EndDialog gave.
    bool isDialog = false;
    DLGPROC dialogProc = nullptr;
    bool dialogEnded = false;
    // A find bar: the owner's record, narrow (FindText) or wide (FindTextW); both null for
    // every other window.
    FINDREPLACE* findRecord = nullptr;
    FINDREPLACEW* findRecordW = nullptr;
    bool isFindBar() const { return findRecord != nullptr || findRecordW != nullptr; }
    int dialogResult = 0;
};

namespace user::detail {

// Modifier keys as they stood when a key message was made. GetKeyState-like queries answer
// with the state of the last key message retrieved, as the queue delivers them in order.
struct KeyState {
    bool shift = false;
    bool control = false;
    bool alt = false;
};

struct QueuedMessage {
    MSG msg{};
    std::optional<KeyState> keys;  // set for key messages
};

struct OpenDC {
    HDC dc = nullptr;
    WindowObject* window = nullptr;  // null for a screen DC
};

struct State {
    std::vector<std::unique_ptr<WindowClassRecord>> classes;
    // Every window ever made, in creation order. Destroyed ones stay (marked dead, pixels
    // freed) so that a stale handle can never name a newer window.
    std::vector<std::unique_ptr<WindowObject>> windows;
    std::vector<std::unique_ptr<MenuObject>> menus;
    std::vector<std::unique_ptr<AccelTable>> accelTables;
    std::vector<std::pair<const AccelTemplate*, AccelTable*>> accelCache;
    std::vector<std::unique_ptr<IconObject>> icons;
    std::vector<std::unique_ptr<DropObject>> drops;
    std::vector<OpenDC> openDCs;

    std::deque<QueuedMessage> queue;
    bool quitPosted = false;
    int quitCode = 0;
    KeyState keys;

    FrameMetrics frame;
    DWORD commonDialogError = 0;
    bool paletteHookInstalled = false;
};

State& state();

// A window is going: its timers stop (the host is told), and it holds the capture no more.
void forgetWindowTimers(HWND hwnd);

// The live window behind a handle, or null (never made, or destroyed).
WindowObject* liveWindow(HWND hwnd);
MenuObject* liveMenu(HMENU menu);

// Insets of the frame around the client area of a window of this style.
struct FrameInsets {
    int left = 0, top = 0, right = 0, bottom = 0;
};
FrameInsets frameInsets(const WindowObject& w);
RECT outerRect(const WindowObject& w);  // screen coordinates
RECT clientRectOf(const WindowObject& w);  // (0, 0, width, height); empty when iconic

// Tells the host that a window's presentation changed (title, menu, scroll bar, size, ...).
void notifyChanged(HWND hwnd);
// The key of the first entry of `table` that sends `command`, as "Ctrl+O", "Shift+Ins", "F5"
// (modifiers first, then the key's name); empty when no entry sends it.
std::string shortcutText(HACCEL table, UINT command);
// A resource name as menus and accelerator tables are matched by: upper case, "#n" for a
// numeric id.
std::string resourceKey(const char* name);
// The keys a window's menu shows: the table that last translated the window's keys, and until
// the first translation the accelerator table loaded under the menu's own resource name (a
// program names its menu and its accelerators alike).
HACCEL menuAccelerators(const WindowObject& window);

// DCs handed out by GetDC, BeginPaint and the erase protocol.
HDC openWindowDC(WindowObject* w, const gdi::Region* clip);
// Releases a DC opened above (expected null: any window's); false when it is not one of
// ours or belongs to another window.
bool closeWindowDC(HDC hdc, WindowObject* expected);

// Sends WM_ERASEBKGND with a DC clipped to the update region; true when the procedure erased.
bool sendErase(WindowObject* w);

// The MINMAXINFO a window gets before its procedure sees WM_GETMINMAXINFO.
MINMAXINFO defaultMinMax(const WindowObject& w);

// Drops posted messages for a window that is gone (freeing drop handles they carry).
void discardMessagesFor(HWND hwnd);
void freeDrop(HDROP drop);

void ensurePaletteHook();
void destroyMenuTree(MenuObject* menu);
RECT intersectRect(const RECT& a, const RECT& b);
bool isEmptyRect(const RECT& r);

}  // namespace user::detail
