// Painting: update regions (InvalidateRect, ValidateRect, GetUpdateRect), the paint protocol of
// BeginPaint (WM_ERASEBKGND first while the region is still reported, a DC clipped to the
// region, the region validated), window DCs, ScrollWindow and UpdateWindow. Every pixel move
// stays inside the window's surface.
#include <algorithm>
#include <cstring>

#include "platform/internal/host.h"
#include "platform/internal/host_bridge.h"
#include "platform/user.h"
#include "platform/user/user_objects.h"

namespace user::detail {
namespace {

gdi::Surface& screenSurface() {
    // The screen DC draws nowhere: the program only asks it for device capabilities.
    static gdi::Surface s;
    return s;
}

void tellHostDrawn(WindowObject* w, const RECT& drawn) {
    if (!w || w->dead || w->isDialog || isEmptyRect(drawn)) return;
    if (host::Host* h = host::current()) h->surfaceChanged(w, drawn);
}

}  // namespace

// Right and bottom are exclusive, so {5, 0, 5, 10} holds no pixels. Inverted rectangles count as
// empty too.
bool isEmptyRect(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

RECT intersectRect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Disjoint inputs come out inverted: {0, 0, 4, 4} with {6, 0, 9, 4} gives {6, 0, 4, 4}.
    // Zeroing that gives callers one form of "nothing".
    if (isEmptyRect(r)) r = RECT{0, 0, 0, 0};
    return r;
}

// Opens a DC on the window's surface, or on the shared screen surface for a null window or a
// dialog. Each DC is recorded with its window, and closeWindowDC undoes both the record and the
// count.
HDC openWindowDC(WindowObject* w, const gdi::Region* clip) {
    gdi::Surface* surface = (w && !w->isDialog) ? &w->surface : &screenSurface();
    HDC dc = gdi::createSurfaceDC(surface, clip, w);
    if (!dc) return nullptr;
    state().openDCs.push_back(OpenDC{dc, w});
    // While this count is above zero, destroyNow leaves the surface in place, because an open DC
    // still draws into it.
    if (w) ++w->openDCs;
    return dc;
}

bool closeWindowDC(HDC hdc, WindowObject* expected) {
    auto& open = state().openDCs;
    auto it =
        std::find_if(open.begin(), open.end(), [hdc](const OpenDC& o) { return o.dc == hdc; });
    // Handles that are not in the list, including ones already released, are refused here before
    // gdi is asked to delete anything.
    if (!hdc || it == open.end()) return false;
    // A null window releases any of our DCs; a named one must be the DC's own.
    if (expected && it->window != expected) return false;
    // Copied out first, because the erase below invalidates the iterator.
    WindowObject* w = it->window;
    open.erase(it);
    const RECT drawn = gdi::deleteSurfaceDC(hdc);
    if (w) {
        --w->openDCs;
        // The window was destroyed while DCs were open; the last release frees the pixels that
        // destroyNow had to keep.
        if (w->dead && w->openDCs == 0) w->surface = gdi::Surface{};
        tellHostDrawn(w, drawn);
    }
    return true;
}

// Clips to a copy of the update region, so the handler may invalidate or validate while it draws.
// If it destroys the window, the object stays in the window list and the DC can still be closed.
bool sendErase(WindowObject* w) {
    const gdi::Region clip = w->update;
    HDC dc = openWindowDC(w, &clip);
    const LRESULT erased = SendMessage(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    closeWindowDC(dc, w);
    return erased != 0;
}

}  // namespace user::detail

using namespace user::detail;

// A null window applies the request to each top-level window. Otherwise the rectangle is cut to
// the surface, and one that lies wholly outside it succeeds without adding anything.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    if (!hwnd) {
        for (HWND top : user::topLevelWindows()) InvalidateRect(top, rect, erase);
        return TRUE;
    }
    WindowObject* w = liveWindow(hwnd);
    if (!w || w->isDialog) return FALSE;
    const RECT client{0, 0, w->surface.width, w->surface.height};
    const RECT r = rect ? intersectRect(*rect, client) : client;
    if (isEmptyRect(r)) return TRUE;
    w->update.add(r);
    // The flag is only ever raised here: a later call with erase FALSE does not cancel an erase
    // already asked for.
    if (erase) w->erasePending = true;
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    WindowObject* w = liveWindow(hwnd);
    if (!w || w->isDialog) return FALSE;
    if (rect) {
        w->update.subtract(*rect);
    } else {
        w->update.clear();
    }
    // With nothing left to paint, a pending erase would have no area to act on, so it lapses with
    // the region.
    if (w->update.empty()) w->erasePending = false;
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
    WindowObject* w = liveWindow(hwnd);
    if (rect) *rect = RECT{0, 0, 0, 0};
    if (!w || w->isDialog) return FALSE;
    if (rect) *rect = w->update.bounds();
    // Both answers are taken before the erase message goes out, so they describe the region as it
    // was when the caller asked.
    const bool pending = !w->update.empty();
    if (erase && pending && w->erasePending) {
        // Cleared before sending, so an erase handler that calls GetUpdateRect or BeginPaint does
        // not start a second erase.
        w->erasePending = false;
        sendErase(w);
    }
    return pending ? TRUE : FALSE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    WindowObject* w = liveWindow(hwnd);
    if (!w || w->isDialog || !paint) return nullptr;
    *paint = PAINTSTRUCT{};
    // When no erase is pending, fErase ends up FALSE.
    bool erased = true;
    if (w->erasePending) {
        // The erase handler sees the region still invalid (GetUpdateRect reports it).
        w->erasePending = false;
        erased = sendErase(w);
        if (!liveWindow(hwnd)) return nullptr;
    }
    // The region is copied for the clip and rcPaint, then cleared before the program draws.
    // Anything invalidated during the painting therefore survives for the next WM_PAINT.
    const gdi::Region clip = w->update;
    w->update.clear();
    w->erasePending = false;
    HDC dc = openWindowDC(w, &clip);
    paint->hdc = dc;
    paint->fErase = erased ? FALSE : TRUE;  // TRUE: the background still needs erasing
    paint->rcPaint = clip.bounds();
    return dc;
}

// Searches the whole window list instead of calling liveWindow, so a window destroyed in the
// middle of its painting can still give back its DC.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    if (!paint) return FALSE;
    WindowObject* w = nullptr;
    for (auto& o : state().windows) {
        if (o.get() == hwnd) w = o.get();
    }
    if (!w) return FALSE;
    return closeWindowDC(paint->hdc, w) ? TRUE : FALSE;
}

HDC GetDC(HWND hwnd) {
    if (!hwnd) return openWindowDC(nullptr, nullptr);
    WindowObject* w = liveWindow(hwnd);
    if (!w) return nullptr;
    return openWindowDC(w, nullptr);
}

// Dead windows are accepted, as in EndPaint. A null hwnd leaves w null, which lets closeWindowDC
// release a DC of any window.
int ReleaseDC(HWND hwnd, HDC hdc) {
    WindowObject* w = nullptr;
    if (hwnd) {
        for (auto& o : state().windows) {
            if (o.get() == hwnd) w = o.get();
        }
        if (!w) return 0;
    }
    return closeWindowDC(hdc, w) ? 1 : 0;
}

// Sends WM_PAINT straight to the procedure, so painting is done on return. A minimized window
// keeps its region for later.
BOOL UpdateWindow(HWND hwnd) {
    WindowObject* w = liveWindow(hwnd);
    if (!w || w->isDialog) return FALSE;
    if (!w->update.empty() && !w->iconic) SendMessage(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect) {
    WindowObject* w = liveWindow(hwnd);
    if (!w || w->isDialog) return FALSE;
    gdi::Surface& s = w->surface;
    const RECT client{0, 0, s.width, s.height};
    const RECT area = scrollRect ? intersectRect(*scrollRect, client) : client;
    const RECT clip = clipRect ? intersectRect(*clipRect, client) : client;
    const RECT affected = intersectRect(area, clip);
    if (isEmptyRect(affected) || (dx == 0 && dy == 0)) return TRUE;
    // A move by the whole client or more uncovers everything; bounding it keeps sums in range.
    dx = std::clamp(dx, -s.width, s.width);
    dy = std::clamp(dy, -s.height, s.height);

    // Pixels whose source and destination both lie in the scrolled area move; the rest of
    // the affected area is uncovered and must be painted again.
    RECT moved{std::clamp(area.left + dx, area.left, area.right),
               std::clamp(area.top + dy, area.top, area.bottom),
               std::clamp(area.right + dx, area.left, area.right),
               std::clamp(area.bottom + dy, area.top, area.bottom)};
    // For a client 100 rows high and dy = -10, the clamps give rows 0 to 90 as the destination,
    // filled from rows 10 to 100. The clip then trims the destination only.
    moved = intersectRect(moved, clip);
    if (!isEmptyRect(moved)) {
        const int widthPx = moved.right - moved.left;
        auto row = [&](int y) {
            const std::size_t stride = std::size_t(s.width);
            std::uint8_t* dst = s.pixels.data() + std::size_t(y) * stride + moved.left;
            const std::uint8_t* src =
                s.pixels.data() + std::size_t(y - dy) * stride + (moved.left - dx);
            std::memmove(dst, src, std::size_t(widthPx));
        };
        // Rows are copied so that no source row is overwritten before it is read: bottom up when
        // moving down, top down otherwise. Overlap within one row is left to memmove.
        if (dy > 0) {
            for (int y = moved.bottom - 1; y >= moved.top; --y) row(y);
        } else {
            for (int y = moved.top; y < moved.bottom; ++y) row(y);
        }
    }

    // When the whole client scrolls, areas already waiting for paint travel with their pixels, and
    // what leaves the client is dropped.
    if (!scrollRect) {
        w->update.offset(dx, dy);
        w->update.intersect(client);
    }
    // What was affected but received no moved pixels: rows 90 to 100 in the example above.
    gdi::Region strip;
    strip.add(affected);
    if (!isEmptyRect(moved)) strip.subtract(moved);
    for (const RECT& r : strip.rects()) w->update.add(r);
    if (host::Host* h = host::current()) h->surfaceChanged(hwnd, affected);
    return TRUE;
}

namespace user {

void exposed(HWND hwnd, const RECT& rect) { InvalidateRect(hwnd, &rect, FALSE); }

}  // namespace user

namespace {
platform::PresentedHook g_presentedHook = nullptr;
}  // namespace

namespace platform {
void setPresentedHook(PresentedHook hook) { g_presentedHook = hook; }
}  // namespace platform

namespace user {
// A null hook means nobody listens, and surfacePresented then does nothing.
bool presentNoticeWanted() { return g_presentedHook != nullptr; }
void surfacePresented(HWND hwnd) {
    if (g_presentedHook != nullptr) g_presentedHook(hwnd);
}
}  // namespace user
