// Window classes and windows: registration, the creation order, DefWindowProc, destruction,
// window words, showing, moving and the resize protocol (WM_GETMINMAXINFO first, the minimum
// tracking size honoured, the surface resized, the client invalidated). Knows nothing of how a
// host draws a window; it tells the host through notifyChanged.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "platform/gdi.h"
#include "platform/internal/host.h"
#include "platform/user.h"
#include "platform/user/user_objects.h"

namespace user::detail {
namespace {

constexpr int kMaxClientSidePx = 16384;  // what a surface can hold
constexpr int kWordBytes = 4;            // cbWndExtra counts 4-byte window words
constexpr int kMaxWindowWords = 1024;
constexpr int kDefaultX = 40, kDefaultY = 40;  // CW_USEDEFAULT position
constexpr int kDefaultMinTrackWidth = 112;     // smallest window a user can drag to
constexpr int kSizeRestored = 0;               // WM_SIZE wParam
constexpr int kSizeMaximized = 2;
constexpr int kShowMinNoActive = 7;            // ShowWindow: minimized, not activated
constexpr WPARAM kSysCommandMask = 0xFFF0;     // the low four bits of a system command are free
constexpr int kMaxMenuViewDepth = 8;           // popups nested deeper are not shown
// Positions and frame parts beyond these are nobody's real screen; keeping them bounded keeps
// every rectangle sum inside 32 bits.
constexpr int kMaxScreenCoordPx = 1 << 20;
constexpr int kMaxFramePartPx = 1024;

// Without a host the defaults of ScreenInfo apply. The clamp keeps later sums, such as three
// quarters of the width or the width plus two borders, well inside an int.
host::ScreenInfo screenOf() {
    host::ScreenInfo info;
    if (host::Host* h = host::current()) info = h->screen();
    info.widthPx = std::clamp(info.widthPx, 0, kMaxClientSidePx);
    info.heightPx = std::clamp(info.heightPx, 0, kMaxClientSidePx);
    return info;
}

// Limits each coordinate to plus or minus 1048576, so x = 5000000 is stored as 1048576.
POINT boundedPosition(long x, long y) {
    return POINT{LONG(std::clamp<long>(x, -kMaxScreenCoordPx, kMaxScreenCoordPx)),
                 LONG(std::clamp<long>(y, -kMaxScreenCoordPx, kMaxScreenCoordPx))};
}

bool hasCaption(DWORD style) {
    if (style & WS_CHILD) return false;
    // WS_CAPTION is made of more than one bit and shares WS_BORDER, so the full mask is compared;
    // a popup with a plain border gets no caption.
    if (style & WS_POPUP) return (style & WS_CAPTION) == WS_CAPTION;
    return true;  // an overlapped window always has a caption
}

// Names match without regard to case, so RegisterClass treats "Main" and "MAIN" as duplicates. A
// null or empty name matches nothing.
WindowClassRecord* findClass(const char* name) {
    if (!name || !*name) return nullptr;
    for (auto& c : state().classes) {
        if (strcasecmp(c->name.c_str(), name) == 0) return c.get();
    }
    return nullptr;
}

// Callers subtract frame insets from an outer size, which can go negative for a small window; that
// becomes 0.
int clampSide(long v) { return int(std::clamp<long>(v, 0, kMaxClientSidePx)); }

// Gives the window a new client size: resizes the surface, invalidates what the class styles
// ask for, and sends WM_SIZE.
void setClientSize(WindowObject* w, int width, int height, bool repaint) {
    width = clampSide(width);
    height = clampSide(height);
    const int oldW = w->surface.width, oldH = w->surface.height;
    // Compared after clamping. An unchanged size sends no WM_SIZE and invalidates nothing, so
    // callers that need a repaint regardless must ask for it themselves.
    if (width == oldW && height == oldH) return;
    w->surface.resize(width, height);
    // Shrinking must not leave update rectangles that reach outside the new surface.
    w->update.intersect(RECT{0, 0, width, height});
    if (repaint) {
        const UINT cs = w->windowClass ? w->windowClass->wc.style : 0;
        const bool whole = ((cs & CS_HREDRAW) && width != oldW) ||
                           ((cs & CS_VREDRAW) && height != oldH);
        if (whole) {
            InvalidateRect(w, nullptr, TRUE);
        } else {
            // Growing from 100x80 to 120x90 gives right = {100, 0, 120, 90} and below = {0, 80,
            // 120, 90}. Along a side that shrank the rectangle is empty, and InvalidateRect
            // ignores it.
            RECT right{oldW, 0, width, height}, below{0, oldH, width, height};
            InvalidateRect(w, &right, TRUE);
            InvalidateRect(w, &below, TRUE);
        }
    }
    // Sent last, so the handler already finds the new surface and update region. Both sides are at
    // most 16384 and fit their 16-bit halves. The handler may destroy the window, so callers check
    // it again before relying on it.
    SendMessage(w, WM_SIZE, w->zoomed ? kSizeMaximized : kSizeRestored,
                MAKELPARAM(WORD(width), WORD(height)));
}

// Asks the procedure for its limits; false when the window did not survive the question.
bool askMinMax(WindowObject* w, MINMAXINFO* info) {
    *info = defaultMinMax(*w);
    // The record already holds the defaults, so a procedure that ignores the message leaves usable
    // limits. A window destroyed here keeps its object, which is why w can still be looked up
    // afterwards.
    SendMessage(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(info));
    return liveWindow(w) != nullptr;
}

// The resize protocol for a requested outer size.
void resizeOuter(WindowObject* w, int outerW, int outerH, bool repaint) {
    MINMAXINFO info;
    if (!askMinMax(w, &info)) return;
    // std::clamp needs its low bound not to exceed its high one, so the minimum wins: limits of
    // 300 and 200 give exactly 300.
    const int maxW = std::max(info.ptMaxTrackSize.x, info.ptMinTrackSize.x);
    const int maxH = std::max(info.ptMaxTrackSize.y, info.ptMinTrackSize.y);
    outerW = std::clamp(outerW, int(info.ptMinTrackSize.x), maxW);
    outerH = std::clamp(outerH, int(info.ptMinTrackSize.y), maxH);
    // Insets are read after the procedure has run, since it may have changed what they depend on.
    // With a border of 4 and a scroll bar of 16, an outer width of 300 leaves 300 - 4 - 20 = 276.
    const FrameInsets f = frameInsets(*w);
    setClientSize(w, outerW - f.left - f.right, outerH - f.top - f.bottom, repaint);
}

// Ends a window for DestroyWindow and for a creation that was refused. The object stays in the
// list marked dead; what it held is given up here.
void destroyNow(WindowObject* w) {
    HWND hwnd = w;
    // Set before the messages, so a WM_DESTROY handler that calls DestroyWindow on the same window
    // gets FALSE instead of recursing.
    w->destroying = true;
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    // Only now does liveWindow stop finding the window; both handlers above could still use its
    // handle.
    w->dead = true;
    w->visible = false;
    // Timers and queued messages go after the handlers have run, which also catches any that the
    // handlers added.
    forgetWindowTimers(hwnd);
    discardMessagesFor(hwnd);
    if (w->menu) {
        // Looked up again, as a handler may already have destroyed the menu. The link back to the
        // window is cut before the tree is taken down.
        if (MenuObject* m = liveMenu(w->menu)) {
            m->window = nullptr;
            destroyMenuTree(m);
        }
        w->menu = nullptr;
    }
    // With DCs still open the pixels must stay; closeWindowDC frees them at the last release.
    if (w->openDCs == 0) w->surface = gdi::Surface{};
    w->update.clear();
    if (!w->isDialog) {
        if (host::Host* h = host::current()) h->windowDestroyed(hwnd);
    } else if (w->isFindBar()) {
        // A find bar is a dialog object that the host shows, so the host is told to hide it. The
        // owner's records are only let go, not freed.
        if (host::Host* h = host::current()) h->hideFindBar(hwnd);
        w->findRecord = nullptr;
        w->findRecordW = nullptr;
    }
}

}  // namespace

// Compares addresses without dereferencing the handle, so a stale or made-up one just gives null.
// Call it again after each SendMessage, because a procedure may destroy its window.
WindowObject* liveWindow(HWND hwnd) {
    if (!hwnd) return nullptr;
    for (auto& w : state().windows) {
        if (w.get() == hwnd) return w->dead ? nullptr : w.get();
    }
    return nullptr;
}

// With border 4, caption 20, menu bar 18 and scroll bar 16, an overlapped window with a menu and
// WS_VSCROLL gets left 4, top 42, right 20, bottom 4. A child window's menu takes no row.
FrameInsets frameInsets(const WindowObject& w) {
    const FrameMetrics& m = state().frame;
    FrameInsets f;
    const bool caption = hasCaption(w.style);
    const bool border = caption || (w.style & (WS_BORDER | WS_THICKFRAME));
    if (border) f.left = f.top = f.right = f.bottom = m.border;
    if (caption) f.top += m.caption;
    if (w.menu && !(w.style & WS_CHILD)) f.top += m.menuBar;
    if (w.style & WS_VSCROLL) f.right += m.scrollBar;
    return f;
}

// The outer size is not stored anywhere; it is rebuilt from the position, the insets and the
// surface. A minimized window keeps its surface, so this still gives its full-size rectangle.
RECT outerRect(const WindowObject& w) {
    const FrameInsets f = frameInsets(w);
    return RECT{w.position.x, w.position.y,
                w.position.x + f.left + w.surface.width + f.right,
                w.position.y + f.top + w.surface.height + f.bottom};
}

RECT clientRectOf(const WindowObject& w) {
    if (w.iconic) return RECT{0, 0, 0, 0};
    return RECT{0, 0, w.surface.width, w.surface.height};
}

void notifyChanged(HWND hwnd) {
    WindowObject* w = liveWindow(hwnd);
    if (!w || w->isDialog) return;
    if (host::Host* h = host::current()) h->windowChanged(hwnd);
}

// The maximized window is larger than the screen by a border on each side: with border 4 on
// 800x600 it is 808x608 at (-4, -4), so its borders lie just outside. The least height is the
// frame alone, which allows a client of height 0.
MINMAXINFO defaultMinMax(const WindowObject& w) {
    const host::ScreenInfo screen = screenOf();
    const FrameMetrics& m = state().frame;
    const FrameInsets f = frameInsets(w);
    MINMAXINFO info{};
    info.ptMaxSize = POINT{screen.widthPx + 2 * m.border, screen.heightPx + 2 * m.border};
    info.ptMaxPosition = POINT{-m.border, -m.border};
    info.ptMinTrackSize = POINT{kDefaultMinTrackWidth, f.top + f.bottom};
    info.ptMaxTrackSize = info.ptMaxSize;
    return info;
}

}  // namespace user::detail

using namespace user::detail;

// ---- Classes -------------------------------------------------------------------------------

BOOL RegisterClass(const WNDCLASS* windowClass) {
    // IS_INTRESOURCE is tested before the name is dereferenced, because a numeric id is not a
    // pointer to text.
    if (!windowClass || !windowClass->lpfnWndProc || !windowClass->lpszClassName ||
        IS_INTRESOURCE(windowClass->lpszClassName) || !*windowClass->lpszClassName) {
        return FALSE;
    }
    if (findClass(windowClass->lpszClassName)) return FALSE;
    // The extra bytes may come to at most 1024 * 4 = 4096, which bounds the words each window
    // allocates.
    if (windowClass->cbWndExtra < 0 || windowClass->cbWndExtra > kMaxWindowWords * kWordBytes ||
        windowClass->cbClsExtra < 0) {
        return FALSE;
    }
    auto record = std::make_unique<WindowClassRecord>();
    record->wc = *windowClass;
    record->name = windowClass->lpszClassName;
    if (const char* menu = windowClass->lpszMenuName) {
        // A numeric menu id is kept as the pointer value it is; a real name is copied, so the
        // caller's string need not outlive this call.
        if (IS_INTRESOURCE(menu)) {
            record->menuId = menu;
        } else {
            record->menuName = menu;
        }
    }
    record->wc.lpszClassName = nullptr;  // the copies above are what lasts
    record->wc.lpszMenuName = nullptr;
    // Windows keep raw pointers to their class record. Holding the records through unique_ptr
    // keeps those addresses fixed while the vector grows.
    state().classes.push_back(std::move(record));
    return TRUE;
}

BOOL UnregisterClass(const char* className, HINSTANCE instance) {
    WindowClassRecord* c = findClass(className);
    if (!c) return FALSE;
    for (auto& w : state().windows) {
        if (!w->dead && w->windowClass == c) return FALSE;  // still in use
    }
    auto& classes = state().classes;
    // Only dead windows can still refer to the class here. They stay in the list for good, so
    // their pointers are cleared before the record is freed.
    for (auto& w : state().windows) {
        if (w->windowClass == c) w->windowClass = nullptr;
    }
    classes.erase(std::find_if(classes.begin(), classes.end(),
                               [c](const auto& p) { return p.get() == c; }));
    return TRUE;
}

// ---- Creation and destruction --------------------------------------------------------------

HWND CreateWindow(const char* className, const char* title, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    WindowClassRecord* c = findClass(className);
    if (!c) return nullptr;
    if (parent && !liveWindow(parent)) return nullptr;
    ensurePaletteHook();

    auto owned = std::make_unique<WindowObject>();
    WindowObject* w = owned.get();
    w->windowClass = c;
    w->proc = c->wc.lpfnWndProc;
    // Visibility lives in w->visible, not in the style. The window starts hidden, ShowWindow
    // reveals it at the end, and viewOf puts the bit back for the host.
    w->style = style & ~WS_VISIBLE;
    w->title = title ? title : "";
    w->parent = parent;
    w->instance = instance ? instance : c->wc.hInstance;
    // Rounds up to whole words: 6 extra bytes give (6 + 3) / 4 = 2 slots.
    w->words.assign(std::size_t((c->wc.cbWndExtra + kWordBytes - 1) / kWordBytes), 0);
    if (menu) {
        // A menu handle that is no longer live leaves the window without a menu; the class menu is
        // not tried instead.
        if (MenuObject* m = liveMenu(menu)) {
            w->menu = menu;
            m->window = w;
        }
    } else if (!(style & WS_CHILD) && (c->menuId || !c->menuName.empty())) {
        // The class menu is loaded from the module that registered the class, and from the
        // window's own instance if the class names none.
        HINSTANCE from = c->wc.hInstance ? c->wc.hInstance : w->instance;
        HMENU loaded = LoadMenu(from, c->menuId ? c->menuId : c->menuName.c_str());
        if (MenuObject* m = liveMenu(loaded)) {
            w->menu = loaded;
            m->window = w;
        }
    }
    // A default x replaces y as well, whatever y the caller passed.
    if (x == CW_USEDEFAULT) {
        x = kDefaultX;
        y = kDefaultY;
    }
    const host::ScreenInfo screen = screenOf();
    if (width == CW_USEDEFAULT) {
        // On a 1024x768 screen this gives 768x576.
        width = screen.widthPx * 3 / 4;
        height = screen.heightPx * 3 / 4;
    }
    w->position = boundedPosition(x, y);
    // Must come before the first message: liveWindow searches this list, and askMinMax would
    // otherwise report the window as gone. Moving the unique_ptr leaves the object in place, so w
    // stays valid.
    state().windows.push_back(std::move(owned));

    // The procedure's limits apply to the size asked for (its WM_GETMINMAXINFO comes first).
    MINMAXINFO info;
    if (!askMinMax(w, &info)) return nullptr;
    width = std::clamp(width, int(info.ptMinTrackSize.x),
                       std::max(info.ptMaxTrackSize.x, info.ptMinTrackSize.x));
    height = std::clamp(height, int(info.ptMinTrackSize.y),
                        std::max(info.ptMaxTrackSize.y, info.ptMinTrackSize.y));

    CREATESTRUCT cs{};
    cs.lpCreateParams = param;
    cs.hInstance = w->instance;
    cs.hMenu = w->menu;
    cs.hwndParent = parent;
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    cs.style = LONG(style);
    cs.lpszName = w->title.c_str();
    cs.lpszClass = c->name.c_str();
    // Zero from WM_NCCREATE cancels the creation. The procedure may also have destroyed the window
    // itself, in which case destroyNow must not run again.
    if (!SendMessage(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (liveWindow(w)) destroyNow(w);
        return nullptr;
    }
    if (!liveWindow(w)) return nullptr;

    RECT proposed{x, y, x + width, y + height};
    SendMessage(w, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&proposed));
    if (!liveWindow(w)) return nullptr;
    const FrameInsets f = frameInsets(*w);
    // The client size comes from the frame insets, not from the rectangle sent with WM_NCCALCSIZE.
    // Resizing the surface directly, without setClientSize, means this step sends no WM_SIZE.
    w->surface.resize(clampSide(width - f.left - f.right), clampSide(height - f.top - f.bottom));
    InvalidateRect(w, nullptr, TRUE);

    // The host hears of the window before WM_CREATE, so changes reported from that handler concern
    // a window it already knows. If WM_CREATE then returns -1, destroyNow tells the host it is
    // gone.
    if (host::Host* h = host::current()) h->windowCreated(w);
    if (SendMessage(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        if (liveWindow(w)) destroyNow(w);
        return nullptr;
    }
    if (!liveWindow(w)) return nullptr;
    if (style & WS_VISIBLE) ShowWindow(w, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
    // ShowWindow sends messages too, so the result is null if the window was destroyed while being
    // shown.
    return liveWindow(w);
}

// Returns FALSE for a window already on its way out, so each window goes through its destruction
// messages once even when handlers call back in here.
BOOL DestroyWindow(HWND hwnd) {
    WindowObject* w = liveWindow(hwnd);
    if (!w || w->destroying) return FALSE;
    // Windows owned by this one go first, as the owner's procedure may still talk to them.
    for (std::size_t i = 0; i < state().windows.size(); ++i) {
        WindowObject* child = state().windows[i].get();
        if (!child->dead && child->parent == hwnd && !child->destroying) DestroyWindow(child);
    }
    destroyNow(w);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return liveWindow(hwnd) ? TRUE : FALSE; }

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowObject* w = liveWindow(hwnd);
    if (!w) return 0;
    switch (message) {
        case WM_NCCREATE:
            // CreateWindow gives up on zero, so a procedure that passes this message on must get
            // TRUE back.
            return TRUE;
        case WM_NCCALCSIZE:
            if (lParam) {
                auto* r = reinterpret_cast<RECT*>(lParam);
                const FrameInsets f = frameInsets(*w);
                r->left += f.left;
                r->top += f.top;
                // A frame wider or taller than the rectangle gives an empty client area, not an
                // inverted one.
                r->right = std::max(r->left, r->right - f.right);
                r->bottom = std::max(r->top, r->bottom - f.bottom);
            }
            return 0;
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // Even without drawing, BeginPaint clears the update region, so the paint request is
            // settled.
            if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND: {
            HBRUSH brush = w->windowClass ? w->windowClass->wc.hbrBackground : nullptr;
            HDC hdc = reinterpret_cast<HDC>(wParam);
            // Returning 0 makes BeginPaint set fErase, which tells the program that the background
            // is still its own job.
            if (!brush || !hdc) return 0;
            const RECT r = clientRectOf(*w);
            HGDIOBJ oldBrush = SelectObject(hdc, reinterpret_cast<HGDIOBJ>(brush));
            HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(NULL_PEN));
            // Without an outline the figure stops one pixel short of right and bottom.
            Rectangle(hdc, r.left, r.top, r.right + 1, r.bottom + 1);
            // The DC came from the sender, so its own pen and brush are put back before it returns
            // there.
            if (oldPen) SelectObject(hdc, oldPen);
            if (oldBrush) SelectObject(hdc, oldBrush);
            return 1;
        }
        case WM_SETTEXT:
            SetWindowText(hwnd, reinterpret_cast<const char*>(lParam));
            return TRUE;
        case WM_SYSCOMMAND:
            // The low four bits are masked off first, so 0xF063 is handled as SC_CLOSE (0xF060).
            switch (wParam & kSysCommandMask) {
                case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
                case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
                case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
                case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
                default: break;
            }
            return 0;
        case WM_SETCURSOR:
            if (w->windowClass && w->windowClass->wc.hCursor) {
                SetCursor(w->windowClass->wc.hCursor);
                return TRUE;
            }
            return FALSE;
        default:
            return 0;
    }
}

// ---- Showing, moving, sizes ----------------------------------------------------------------

BOOL ShowWindow(HWND hwnd, int command) {
    // Returns whether the window was visible before the call, not whether the call worked.
    WindowObject* w = liveWindow(hwnd);
    if (!w || w->isDialog) return FALSE;
    const BOOL wasVisible = w->visible ? TRUE : FALSE;
    const bool show = command != SW_HIDE;
    if (show != w->visible) {
        w->visible = show;
        SendMessage(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        // The WM_SHOWWINDOW handler may have destroyed the window, so w is looked up again before
        // it is used below.
        if (!(w = liveWindow(hwnd))) return wasVisible;
    }
    switch (command) {
        case SW_SHOWMAXIMIZED: {  // SW_MAXIMIZE has the same value
            if (w->zoomed && !w->iconic) break;
            // Saved only when coming from the normal state. A minimized window that was maximized
            // before would otherwise store its maximized rectangle as the one to restore.
            if (!w->zoomed) w->restoreRect = outerRect(*w);
            const bool wasIconic = w->iconic;
            w->iconic = false;
            w->zoomed = true;
            MINMAXINFO info;
            if (!askMinMax(w, &info)) return wasVisible;
            w->position = boundedPosition(info.ptMaxPosition.x, info.ptMaxPosition.y);
            const FrameInsets f = frameInsets(*w);
            // With the default limits, 808 less two borders of 4 makes the client as wide as an
            // 800-pixel screen.
            setClientSize(w, info.ptMaxSize.x - f.left - f.right,
                          info.ptMaxSize.y - f.top - f.bottom, true);
            // If the size did not change, setClientSize returned early, yet a window coming back
            // from minimized must be drawn whole.
            if (wasIconic) InvalidateRect(hwnd, nullptr, TRUE);
            break;
        }
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case kShowMinNoActive:
            // Surface and zoomed flag are left alone, so restoring can return to the same size and
            // state.
            w->iconic = true;
            break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
            if (w->iconic) {
                w->iconic = false;
                InvalidateRect(hwnd, nullptr, TRUE);
                // SW_RESTORE undoes one step, from minimized to maximized. SW_SHOWNORMAL goes on
                // below and leaves the maximized state as well.
                if (w->zoomed && command == SW_RESTORE) break;  // back to maximized
            }
            if (w->zoomed) {
                // Cleared before resizing, so the WM_SIZE that follows reports a restored window.
                w->zoomed = false;
                const RECT r = w->restoreRect;
                w->position = POINT{r.left, r.top};
                resizeOuter(w, r.right - r.left, r.bottom - r.top, true);
            }
            break;
        default:
            break;
    }
    notifyChanged(hwnd);
    return wasVisible;
}

// The size asked for is the outer one and passes through the procedure's limits. With repaint
// FALSE the newly uncovered area is not invalidated.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    WindowObject* w = liveWindow(hwnd);
    if (!w || w->isDialog) return FALSE;
    w->position = boundedPosition(x, y);
    resizeOuter(w, width, height, repaint != FALSE);
    if (liveWindow(hwnd)) {
        // Each coordinate travels as 16 bits, so x = -5 arrives as 0xFFFB and the receiver must
        // read it as signed.
        SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(WORD(x), WORD(y)));
        notifyChanged(hwnd);
    }
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    WindowObject* w = liveWindow(hwnd);
    if (!w || !rect) return FALSE;
    *rect = outerRect(*w);
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    WindowObject* w = liveWindow(hwnd);
    if (!w || !rect) return FALSE;
    *rect = clientRectOf(*w);
    return TRUE;
}

BOOL IsZoomed(HWND hwnd) {
    // A maximized window that is minimized keeps its zoomed flag but does not count as zoomed
    // until it is restored.
    WindowObject* w = liveWindow(hwnd);
    return w && w->zoomed && !w->iconic ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    WindowObject* w = liveWindow(hwnd);
    return w && w->iconic ? TRUE : FALSE;
}

BOOL SetWindowText(HWND hwnd, const char* text) {
    WindowObject* w = liveWindow(hwnd);
    if (!w) return FALSE;
    w->title = text ? text : "";
    notifyChanged(hwnd);
    return TRUE;
}

int GetWindowText(HWND hwnd, char* buffer, int size) {
    WindowObject* w = liveWindow(hwnd);
    if (!buffer || size <= 0) return 0;
    // The buffer is made an empty string even when the window is gone, so callers may read it
    // without checking the result.
    buffer[0] = '\0';
    if (!w) return 0;
    // Leaves room for the terminator: the title "Notes" with size 4 yields "Not" and returns 3.
    const int n = int(std::min<std::size_t>(w->title.size(), std::size_t(size - 1)));
    std::memcpy(buffer, w->title.data(), std::size_t(n));
    buffer[n] = '\0';
    return n;
}

// Window words are addressed by byte offset in steps of 4, so index 8 is slot 2, though each slot
// holds a full LONG_PTR. A bad index returns 0, which looks the same as a previous value of 0.
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    WindowObject* w = liveWindow(hwnd);
    if (!w) return 0;
    LONG_PTR* slot = nullptr;
    if (index == GWLP_USERDATA) {
        slot = &w->userData;
    } else if (index >= 0 && index % kWordBytes == 0 &&
               std::size_t(index / kWordBytes) < w->words.size()) {
        slot = &w->words[std::size_t(index / kWordBytes)];
    }
    if (!slot) return 0;
    const LONG_PTR previous = *slot;
    *slot = value;
    return previous;
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
    WindowObject* w = liveWindow(hwnd);
    if (!w) return 0;
    if (index == GWLP_USERDATA) return w->userData;
    // The same rule as in SetWindowLongPtr: offsets that are negative, not a multiple of 4 or past
    // the end read as 0.
    if (index >= 0 && index % kWordBytes == 0 &&
        std::size_t(index / kWordBytes) < w->words.size()) {
        return w->words[std::size_t(index / kWordBytes)];
    }
    return 0;
}

// ---- The host's side of sizes --------------------------------------------------------------

namespace user {

// Bounds each frame part to 0 through 1024, so the insets are never negative. Insets are computed
// on demand, so the new metrics also apply to windows that already exist.
void setFrameMetrics(const FrameMetrics& metrics) {
    FrameMetrics m = metrics;
    m.border = std::clamp(m.border, 0, kMaxFramePartPx);
    m.caption = std::clamp(m.caption, 0, kMaxFramePartPx);
    m.menuBar = std::clamp(m.menuBar, 0, kMaxFramePartPx);
    m.scrollBar = std::clamp(m.scrollBar, 0, kMaxFramePartPx);
    state().frame = m;
}

SIZE resizeClient(HWND hwnd, int clientWidth, int clientHeight, bool zoomed) {
    WindowObject* w = liveWindow(hwnd);
    if (!w || w->isDialog) return SIZE{0, 0};
    // Saved before the flag changes, and only on entering the maximized state, so a later resize
    // while maximized keeps the rectangle to go back to.
    if (zoomed && !w->zoomed) w->restoreRect = outerRect(*w);
    w->zoomed = zoomed;
    w->iconic = false;
    MINMAXINFO info;
    if (!askMinMax(w, &info)) return SIZE{0, 0};
    const FrameInsets f = frameInsets(*w);
    const int minW = int(info.ptMinTrackSize.x) - f.left - f.right;
    const int minH = int(info.ptMinTrackSize.y) - f.top - f.bottom;
    // Only the minimum is enforced, not the maximum tracking size. The caller should use the
    // returned size, which may be larger than the one requested.
    setClientSize(w, std::max(clientWidth, minW), std::max(clientHeight, minH), true);
    if (!liveWindow(hwnd)) return SIZE{0, 0};
    return SIZE{w->surface.width, w->surface.height};
}

SIZE minimumClientSize(HWND hwnd) {
    WindowObject* w = liveWindow(hwnd);
    if (!w) return SIZE{0, 0};
    MINMAXINFO info;
    // This runs the window's procedure, so it is more than a plain query: the window may be gone
    // afterwards.
    if (!askMinMax(w, &info)) return SIZE{0, 0};
    const FrameInsets f = frameInsets(*w);
    return SIZE{std::max(0, int(info.ptMinTrackSize.x) - f.left - f.right),
                std::max(0, int(info.ptMinTrackSize.y) - f.top - f.bottom)};
}

// Stores a move and passes it on as WM_MOVE. Unlike MoveWindow, it does not call notifyChanged.
void moved(HWND hwnd, int screenX, int screenY) {
    WindowObject* w = liveWindow(hwnd);
    if (!w) return;
    w->position = boundedPosition(screenX, screenY);
    SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(WORD(screenX), WORD(screenY)));
}

// Builds a snapshot of what the host shows. A window that is gone yields a default view. Texts and
// menu items are copies, while the icon points to the class's image.
WindowView viewOf(HWND hwnd) {
    WindowView v;
    WindowObject* w = liveWindow(hwnd);
    if (!w) return v;
    v.title = w->title;
    v.style = w->style | (w->visible ? WS_VISIBLE : 0);
    v.windowRect = outerRect(*w);
    v.clientRect = clientRectOf(*w);
    v.visible = w->visible;
    v.zoomed = w->zoomed && !w->iconic;
    v.iconic = w->iconic;
    v.acceptsDrops = w->acceptsDrops;
    if (w->windowClass && w->windowClass->wc.hIcon) v.icon = w->windowClass->wc.hIcon->image;
    if (MenuObject* m = liveMenu(w->menu)) {
        // A local struct with a static function is used because the walk has to call itself for
        // popups.
        struct Walk {
            static std::vector<MenuItemView> items(const MenuObject& menu, int depth,
                                                   HACCEL keys) {
                std::vector<MenuItemView> out;
                for (const MenuObject::Item& it : menu.items) {
                    MenuItemView item;
                    item.separator = (it.flags & MF_SEPARATOR) != 0;
                    item.text = item.separator ? "" : it.text;
                    // Items that open a popup carry no command, so they get id 0 and no shortcut.
                    item.id = it.popup ? 0 : it.id;
                    item.grayed = (it.flags & (MF_GRAYED | MF_DISABLED)) != 0;
                    if (item.id != 0 && keys) item.shortcut = shortcutText(keys, item.id);
                    MenuObject* popup = liveMenu(it.popup);
                    // The menu bar is depth 0, so popups down to depth 8 are filled in and a
                    // deeper one appears as an item without children. The limit also ends the walk
                    // if popups were to form a cycle.
                    if (popup && depth < kMaxMenuViewDepth) {
                        item.children = items(*popup, depth + 1, keys);
                    }
                    out.push_back(std::move(item));
                }
                return out;
            }
        };
        v.menu = Walk::items(*m, 0, menuAccelerators(*w));
    }
    v.vscroll.present = (w->style & WS_VSCROLL) != 0;
    v.vscroll.minPos = w->vscroll.minPos;
    v.vscroll.maxPos = w->vscroll.maxPos;
    v.vscroll.pos = w->vscroll.pos;
    return v;
}

// The pointer leads into the window object itself, so its contents change with each resize and are
// emptied on destruction.
const gdi::Surface* surfaceOf(HWND hwnd) {
    WindowObject* w = liveWindow(hwnd);
    return w && !w->isDialog ? &w->surface : nullptr;
}

// Returns a separate list in creation order, so callers can send messages while they go through it
// even if windows come and go. A handle in it may have died by the time it is reached.
std::vector<HWND> topLevelWindows() {
    std::vector<HWND> out;
    for (auto& w : state().windows) {
        if (!w->dead && !w->isDialog && !w->parent) out.push_back(w.get());
    }
    return out;
}

}  // namespace user
