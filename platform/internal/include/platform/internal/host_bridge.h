// How a host talks to user/: reading a window's state to present it, and delivering input as
// messages. Hosts (qt/, headless/) include this; program code never does.
#pragma once

#include <string>
#include <vector>

#include "platform/internal/surface.h"
#include "platform/win_types.h"

namespace user {

// ---- Reading a window's state ----
struct MenuItemView {
    std::string text;  // with '&' mnemonics; empty for a separator
    UINT id = 0;       // command; 0 for popups and separators
    bool separator = false;
    bool grayed = false;
    // The key that sends the command through the window's accelerators ("Ctrl+O", "F5"),
    // shown beside the item; empty when none does.
    std::string shortcut;
    std::vector<MenuItemView> children;  // a popup's items
};
struct ScrollView {
    bool present = false;  // the window has WS_VSCROLL
    int minPos = 0, maxPos = 0, pos = 0;
};
struct WindowView {
    std::string title;
    DWORD style = 0;
    RECT windowRect{};   // screen coordinates, frame included
    RECT clientRect{};   // (0, 0, width, height)
    bool visible = false;
    bool zoomed = false;
    bool iconic = false;
    bool acceptsDrops = false;
    const void* icon = nullptr;  // IconImage* of the class icon
    std::vector<MenuItemView> menu;  // the menu bar's popups
    ScrollView vscroll;
};
WindowView viewOf(HWND hwnd);
const gdi::Surface* surfaceOf(HWND hwnd);
// Whether the program wants to hear of presented frames; a host that knows when its frames
// reach the screen then calls surfacePresented once per frame, after the frame is complete.
bool presentNoticeWanted();
void surfacePresented(HWND hwnd);
std::vector<HWND> topLevelWindows();

// The frame a host adds around the client area (for GetWindowRect): caption + menu bar
// height, border widths, scroll bar width. Hosts set it once they know their decorations.
struct FrameMetrics {
    int border = 4, caption = 20, menuBar = 20, scrollBar = 16;
};
void setFrameMetrics(const FrameMetrics& metrics);

// ---- Delivering input (each posts or sends the message(s) a real platform would) ----
// keyDown posts WM_KEYDOWN (WM_SYSKEYDOWN with Alt alone). TranslateMessage derives WM_CHAR
// itself for letters, digits and space (US layout, Shift honoured; Ctrl+letter gives 1..26)
// and for Backspace, Tab, Enter and Esc, so a host delivers only other typed characters
// through character().
void keyDown(HWND hwnd, WPARAM virtualKey, bool shift, bool control, bool alt);
void keyUp(HWND hwnd, WPARAM virtualKey);
// The wheel turned by `delta` (1/8 degree, WHEEL_DELTA a notch, away from the user positive)
// while the program interprets it (with Ctrl): posts WM_MOUSEWHEEL. A plain turn scrolls
// through scrollAction instead.
void wheelTurned(HWND hwnd, int delta, bool control, bool shift);
void character(HWND hwnd, unsigned char ch);  // a typed Windows-1252 character (WM_CHAR)
// A popup of the menu bar is about to open: sends WM_INITMENU (wParam = the menu) at once.
void menuOpening(HWND hwnd);
void menuCommand(HWND hwnd, UINT id);  // posts WM_COMMAND
// A scroll bar action; code SB_*, pos for SB_THUMBTRACK / SB_THUMBPOSITION.
void scrollAction(HWND hwnd, WPARAM code, int pos);
// The host's window was resized by the user, maximized or restored: runs the resize protocol
// (WM_GETMINMAXINFO, minimum tracking size, surface resize, invalidate with erase). Returns
// the client size the window got after the minimum was applied.
SIZE resizeClient(HWND hwnd, int clientWidth, int clientHeight, bool zoomed);
// The minimum client size the window accepts now (asks WM_GETMINMAXINFO).
SIZE minimumClientSize(HWND hwnd);
void moved(HWND hwnd, int screenX, int screenY);
void closeRequested(HWND hwnd);  // posts WM_CLOSE
// The left button went down or up at client point (x, y): posts WM_LBUTTONDOWN, or for a
// second / third press near the last one within the double-click time WM_LBUTTONDBLCLK /
// WM_LBUTTONTRIPLECLK (windows of a CS_DBLCLKS class only), or WM_LBUTTONUP.
void mouseButton(HWND hwnd, bool down, int x, int y, bool shift, bool control);
// The pointer moved to (x, y), outside the client area too while the button is held: posts
// WM_MOUSEMOVE with the button and key states.
void mouseMoved(HWND hwnd, int x, int y, bool shift, bool control);
// A timer the host was asked to run fired: posts WM_TIMER (wParam = id) unless one of the
// same window and id is waiting already.
void timerFired(HWND hwnd, UINT id);
// The user changed the find bar's text or box (flags FR_EDITED | FR_FINDNEXT | FR_DOWN and
// FR_MATCHCASE as ticked), asked for the next or previous match (FR_FINDNEXT, FR_DOWN for
// next) or closed it (FR_DIALOGTERM): the text (UTF-8) goes into the record in the record's
// form, cut to its buffer between whole characters, and WM_FINDREPLACE is posted to the owner.
void findBarAction(HWND bar, const std::string& text, DWORD flags);
void activated(HWND hwnd);       // sends WM_QUERYNEWPALETTE
void filesDropped(HWND hwnd, const std::vector<std::string>& paths);  // posts WM_DROPFILES
void exposed(HWND hwnd, const RECT& rect);  // the host lost its copy: invalidate (no erase)

// ---- Modal loops ----
// Dispatches everything that is ready (posted messages, then pending paints) without waiting;
// hosts call it from inside their modal loops. Returns false once WM_QUIT was seen.
bool pumpMessages();
// A dialog's button / key reached the host: sends WM_COMMAND to the dialog procedure.
void dialogCommand(HWND dialog, int id);
bool dialogEnded(HWND dialog);

// A host's common dialog failed: CommDlgExtendedError() reports `extendedError` (FNERR_*,
// CFERR_*, CDERR_*) for the dialog call now running.
void commonDialogError(DWORD extendedError);

// Forgets every posted message, a pending WM_QUIT and the keyboard state: a new run of the
// program starts with an empty queue (the headless host calls it when it is made).
void resetSession();

}  // namespace user
