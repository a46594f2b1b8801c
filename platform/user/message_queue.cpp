// The one message queue: posting and sending, GetMessage's order (posted messages, then
// WM_PAINT for a window with something to paint, then WM_QUIT, else wait for the host),
// TranslateMessage, DispatchMessage, the modal pump and the keyboard half of the host bridge.
#include <cstdint>
#include <algorithm>
#include <chrono>

#include "platform/internal/host.h"
#include "platform/user.h"
#include "platform/user/user_objects.h"

namespace user::detail {
namespace {

// A runaway poster must not eat the machine; the original platform also caps its queue.
constexpr std::size_t kMaxPostedMessages = 10000;
// One pump dispatches at most this many posted messages, so a handler that posts on every
// message cannot hold a modal loop forever.
constexpr int kMaxPumpDispatches = 4096;

DWORD nowMs() {
    using namespace std::chrono;
    return DWORD(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool inFilter(UINT message, UINT filterMin, UINT filterMax) {
    if (filterMin == 0 && filterMax == 0) return true;
    return message >= filterMin && message <= filterMax;
}

bool forWindow(HWND target, HWND filter) { return !filter || target == filter; }

bool post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
          std::optional<KeyState> keys = std::nullopt, bool atFront = false) {
    State& s = state();
    if (s.queue.size() >= kMaxPostedMessages) return false;
    QueuedMessage q;
    q.msg = MSG{hwnd, message, wParam, lParam, nowMs(), POINT{0, 0}};
    q.keys = keys;
    if (atFront) {
        s.queue.push_front(q);
    } else {
        s.queue.push_back(q);
    }
    return true;
}

// A window that has something to paint now (creation order), or null.
WindowObject* windowToPaint(HWND filter) {
    for (auto& w : state().windows) {
        if (w->dead || w->isDialog || w->iconic || w->update.empty()) continue;
        if (forWindow(w.get(), filter)) return w.get();
    }
    return nullptr;
}

// The next message in GetMessage's order; false when nothing is ready.
bool nextMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, bool remove) {
    State& s = state();
    for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
        if (!forWindow(it->msg.hwnd, hwnd) || !inFilter(it->msg.message, filterMin, filterMax)) {
            continue;
        }
        *msg = it->msg;
        if (remove) {
            if (it->keys) s.keys = *it->keys;
            s.queue.erase(it);
        }
        return true;
    }
    if (inFilter(WM_PAINT, filterMin, filterMax)) {
        if (WindowObject* w = windowToPaint(hwnd)) {
            *msg = MSG{w, WM_PAINT, 0, 0, nowMs(), POINT{0, 0}};
            return true;
        }
    }
    if (s.quitPosted) {
        *msg = MSG{nullptr, WM_QUIT, WPARAM(s.quitCode), 0, nowMs(), POINT{0, 0}};
        if (remove) s.quitPosted = false;
        return true;
    }
    return false;
}

// The character a key gives on a US layout, or 0. Letters, digits and space come from the
// virtual key; Ctrl with a letter gives the control codes 1..26.
unsigned characterOf(WPARAM key, const KeyState& k) {
    static constexpr char kShiftedDigits[] = ")!@#$%^&*(";
    if (k.control && k.alt) return 0;
    if (key >= 'A' && key <= 'Z') {
        if (k.control) return unsigned(key - 'A' + 1);
        return k.shift ? unsigned(key) : unsigned(key - 'A' + 'a');
    }
    if (k.control) return 0;
    if (key >= '0' && key <= '9') {
        return k.shift ? unsigned(kShiftedDigits[key - '0']) : unsigned(key);
    }
    switch (key) {
        case VK_SPACE: return ' ';
        case VK_BACK: return 0x08;
        case VK_TAB: return 0x09;
        case VK_RETURN: return 0x0D;
        case VK_ESCAPE: return 0x1B;
        default: return 0;
    }
}

}  // namespace

State& state() {
    static State s;
    return s;
}

void discardMessagesFor(HWND hwnd) {
    auto& q = state().queue;
    for (auto it = q.begin(); it != q.end();) {
        if (it->msg.hwnd == hwnd) {
            if (it->msg.message == WM_DROPFILES) freeDrop(reinterpret_cast<HDROP>(it->msg.wParam));
            it = q.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace user::detail

using namespace user::detail;

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !liveWindow(hwnd)) return FALSE;
    return post(hwnd, message, wParam, lParam) ? TRUE : FALSE;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowObject* w = liveWindow(hwnd);
    if (!w) return 0;
    if (w->isDialog) {
        return w->dialogProc ? LRESULT(w->dialogProc(hwnd, message, wParam, lParam)) : 0;
    }
    return w->proc ? w->proc(hwnd, message, wParam, lParam) : 0;
}

// Returns 0 for WM_QUIT, 1 for any other message, and -1 once the host can deliver nothing
// more (the headless script is exhausted, or the desktop is quitting). Every message loop must
// end on -1 as well as on 0: `while (GetMessage(...))` would spin for ever on -1. So that such
// a loop's exit code is still sensible, msg then holds a WM_QUIT with code 0.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (!msg) return -1;
    for (;;) {
        if (nextMessage(msg, hwnd, filterMin, filterMax, true)) {
            return msg->message == WM_QUIT ? 0 : 1;
        }
        host::Host* h = host::current();
        if (!h || !h->waitForInput()) {
            *msg = MSG{nullptr, WM_QUIT, 0, 0, 0, POINT{0, 0}};
            return -1;
        }
    }
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove) {
    if (!msg) return FALSE;
    return nextMessage(msg, hwnd, filterMin, filterMax, (remove & PM_REMOVE) != 0) ? TRUE
                                                                                     : FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg) return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
    const unsigned ch = characterOf(msg->wParam, state().keys);
    if (!ch) return FALSE;
    // The character comes next, ahead of later input, as the original platform delivers it.
    const UINT charMessage = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    return post(msg->hwnd, charMessage, WPARAM(ch), msg->lParam, std::nullopt, true) ? TRUE
                                                                                     : FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg || !msg->hwnd) return 0;
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exitCode) {
    State& s = state();
    s.quitPosted = true;
    s.quitCode = exitCode;
}

namespace user {
namespace {

constexpr LPARAM kRepeatOnce = 1;
constexpr LPARAM kAltContext = LPARAM(1) << 29;  // the context bit of a key made with Alt
constexpr LPARAM kKeyReleased = LPARAM(3) << 30;  // previous state down, transition up

}  // namespace

void keyDown(HWND hwnd, WPARAM virtualKey, bool shift, bool control, bool alt) {
    if (!liveWindow(hwnd)) return;
    const UINT message = alt && !control ? WM_SYSKEYDOWN : WM_KEYDOWN;
    post(hwnd, message, virtualKey, kRepeatOnce | (alt ? kAltContext : 0),
         KeyState{shift, control, alt});
}

void wheelTurned(HWND hwnd, int delta, bool control, bool shift) {
    if (!liveWindow(hwnd)) return;
    const WPARAM keys = (control ? MK_CONTROL : 0) | (shift ? MK_SHIFT : 0);
    const WPARAM wParam = keys | (WPARAM(WORD(std::int16_t(delta))) << 16);
    post(hwnd, WM_MOUSEWHEEL, wParam, 0, KeyState{shift, control, false});
}

void keyUp(HWND hwnd, WPARAM virtualKey) {
    if (!liveWindow(hwnd)) return;
    post(hwnd, WM_KEYUP, virtualKey, kRepeatOnce | kKeyReleased, KeyState{});
}

void character(HWND hwnd, unsigned char ch) {
    if (!liveWindow(hwnd) || ch == 0) return;
    post(hwnd, WM_CHAR, WPARAM(ch), kRepeatOnce);
}

void closeRequested(HWND hwnd) {
    if (liveWindow(hwnd)) post(hwnd, WM_CLOSE, 0, 0);
}

bool pumpMessages() {
    State& s = state();
    for (int n = 0; n < kMaxPumpDispatches && !s.quitPosted && !s.queue.empty(); ++n) {
        MSG msg;
        if (!nextMessage(&msg, nullptr, 0, 0, true)) break;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    if (s.quitPosted) return false;
    // Each window that has something to paint gets one WM_PAINT. A procedure that leaves its
    // region invalid (a paint guarded against re-entry) is asked again by a later pump.
    std::vector<HWND> pending;
    for (auto& w : s.windows) {
        if (!w->dead && !w->isDialog && !w->iconic && !w->update.empty()) {
            pending.push_back(w.get());
        }
    }
    for (HWND hwnd : pending) {
        WindowObject* w = liveWindow(hwnd);
        if (!w || w->update.empty()) continue;
        SendMessage(hwnd, WM_PAINT, 0, 0);
        if (s.quitPosted) return false;
    }
    return !s.quitPosted;
}

void resetSession() {
    State& s = state();
    while (!s.queue.empty()) {
        const MSG m = s.queue.front().msg;
        s.queue.pop_front();
        if (m.message == WM_DROPFILES) freeDrop(reinterpret_cast<HDROP>(m.wParam));
    }
    s.quitPosted = false;
    s.quitCode = 0;
    s.keys = KeyState{};
    s.commonDialogError = 0;
}

}  // namespace user
