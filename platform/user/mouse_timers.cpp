// The pointer and the clock: left-button presses counted into single, double and triple
// clicks, pointer moves, the capture window, window timers (run by the host, delivered as
// WM_TIMER) and the desktop's system colours.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/internal/host.h"
#include "platform/internal/host_bridge.h"
#include "platform/user.h"
#include "platform/user/user_objects.h"

using namespace user::detail;

namespace {

// A press counts as the next click of a series within this time and distance of the last.
constexpr DWORD kDoubleClickMs = 500;
constexpr int kDoubleClickDistancePx = 4;
constexpr int kMaxClickCount = 3;
// The colours of a desktop that names none: a blue highlight under white text.
constexpr COLORREF kDefaultHighlight = RGB(0, 120, 215);
constexpr COLORREF kDefaultHighlightText = RGB(255, 255, 255);

struct PointerState {
    HWND capture = nullptr;
    bool buttonDown = false;
    int clickCount = 0;
    DWORD lastPressMs = 0;
    POINT lastPress{0, 0};
    HWND lastPressWindow = nullptr;
};

PointerState& pointer() {
    static PointerState p;
    return p;
}

struct Timer {
    HWND hwnd;
    UINT_PTR id;
};

std::vector<Timer>& timers() {
    static std::vector<Timer> t;
    return t;
}

DWORD nowMs() {
    using namespace std::chrono;
    return DWORD(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Client coordinates travel as two signed 16-bit halves, so points left of or above the
// window stay negative.
LPARAM pointParam(int x, int y) {
    return MAKELPARAM(WORD(std::int16_t(std::clamp(x, -32768, 32767))),
                      WORD(std::int16_t(std::clamp(y, -32768, 32767))));
}

WPARAM keyState(bool button, bool shift, bool control) {
    return (button ? MK_LBUTTON : 0) | (shift ? MK_SHIFT : 0) | (control ? MK_CONTROL : 0);
}

bool wantsDoubleClicks(const WindowObject* w) {
    return w->windowClass && (w->windowClass->wc.style & CS_DBLCLKS);
}

}  // namespace

HWND SetCapture(HWND hwnd) {
    PointerState& p = pointer();
    const HWND previous = p.capture;
    p.capture = liveWindow(hwnd) ? hwnd : nullptr;
    return previous;
}

BOOL ReleaseCapture() {
    pointer().capture = nullptr;
    return TRUE;
}

HWND GetCapture() {
    PointerState& p = pointer();
    if (p.capture && !liveWindow(p.capture)) p.capture = nullptr;
    return p.capture;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, void* timerProc) {
    // Timer procedures are not offered: every timer is a WM_TIMER to its window.
    if (!liveWindow(hwnd) || timerProc != nullptr || id == 0) return 0;
    auto& list = timers();
    const bool known = std::any_of(list.begin(), list.end(),
                                   [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (!known) list.push_back(Timer{hwnd, id});
    if (host::Host* h = host::current()) h->timerSet(hwnd, UINT(id), std::max<UINT>(elapseMs, 1));
    return id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    auto& list = timers();
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == list.end()) return FALSE;
    list.erase(it);
    if (host::Host* h = host::current()) h->timerKilled(hwnd, UINT(id));
    // A tick already waiting in the queue is a tick of a timer that no longer runs.
    auto& q = state().queue;
    q.erase(std::remove_if(q.begin(), q.end(),
                           [&](const QueuedMessage& m) {
                               return m.msg.hwnd == hwnd && m.msg.message == WM_TIMER &&
                                      m.msg.wParam == id;
                           }),
            q.end());
    return TRUE;
}

COLORREF GetSysColor(int index) {
    COLORREF colour = 0;
    if (host::Host* h = host::current(); h && h->systemColour(index, colour)) return colour;
    switch (index) {
        case COLOR_HIGHLIGHT: return kDefaultHighlight;
        case COLOR_HIGHLIGHTTEXT: return kDefaultHighlightText;
        default: return 0;
    }
}

namespace user::detail {

void forgetWindowTimers(HWND hwnd) {
    auto& list = timers();
    host::Host* h = host::current();
    for (const Timer& t : list)
        if (t.hwnd == hwnd && h) h->timerKilled(hwnd, UINT(t.id));
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
               list.end());
    PointerState& p = pointer();
    if (p.capture == hwnd) p.capture = nullptr;
    if (p.lastPressWindow == hwnd) p.lastPressWindow = nullptr;
}

}  // namespace user::detail

namespace user {

void mouseButton(HWND hwnd, bool down, int x, int y, bool shift, bool control) {
    WindowObject* w = liveWindow(hwnd);
    if (!w) return;
    PointerState& p = pointer();
    if (!down) {
        p.buttonDown = false;
        PostMessage(hwnd, WM_LBUTTONUP, keyState(false, shift, control), pointParam(x, y));
        return;
    }
    p.buttonDown = true;
    const DWORD now = nowMs();
    const bool near = std::abs(x - p.lastPress.x) <= kDoubleClickDistancePx &&
                      std::abs(y - p.lastPress.y) <= kDoubleClickDistancePx;
    const bool inSeries = p.lastPressWindow == hwnd && near &&
                          now - p.lastPressMs <= kDoubleClickMs && p.clickCount < kMaxClickCount;
    p.clickCount = inSeries && wantsDoubleClicks(w) ? p.clickCount + 1 : 1;
    p.lastPressMs = now;
    p.lastPress = POINT{x, y};
    p.lastPressWindow = hwnd;
    static constexpr UINT kMessageOfCount[kMaxClickCount + 1] = {
        WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONTRIPLECLK};
    PostMessage(hwnd, kMessageOfCount[p.clickCount], keyState(true, shift, control),
                pointParam(x, y));
}

void mouseMoved(HWND hwnd, int x, int y, bool shift, bool control) {
    if (!liveWindow(hwnd)) return;
    PostMessage(hwnd, WM_MOUSEMOVE, keyState(pointer().buttonDown, shift, control),
                pointParam(x, y));
}

void timerFired(HWND hwnd, UINT id) {
    if (!liveWindow(hwnd)) return;
    const auto& list = timers();
    if (std::none_of(list.begin(), list.end(),
                     [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; }))
        return;
    // Ticks do not pile up behind a busy window: one waiting tick stands for all.
    const auto& q = state().queue;
    if (std::any_of(q.begin(), q.end(), [&](const QueuedMessage& m) {
            return m.msg.hwnd == hwnd && m.msg.message == WM_TIMER && m.msg.wParam == id;
        }))
        return;
    PostMessage(hwnd, WM_TIMER, WPARAM(id), 0);
}

}  // namespace user
