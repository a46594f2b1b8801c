// The shared fixture of the user/ tests (see user_fixture.h).
#include "user_fixture.h"

#include "platform/internal/surface.h"

namespace usertest {

// Connects the window procedure, a plain function without an object, to the running test through
// `current`. The constructor sets it before any window exists; windowProc then records each
// message, offers it to the test's handler and falls back to DefWindowProc. Windows from
// makeWindow are kept in `made` for the destructor to destroy.
UserTest* UserTest::current = nullptr;

LRESULT UserTest::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    UserTest* t = current;
    if (t) {
        // Recorded before the handler runs, so answered messages are listed too, and nested ones
        // follow the message that caused them.
        t->received.push_back(Received{hwnd, message, wParam, lParam});
        if (t->handler) {
            if (std::optional<LRESULT> r = t->handler(hwnd, message, wParam, lParam)) return *r;
        }
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

UserTest::UserTest() {
    current = this;
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &UserTest::windowProc;
    wc.cbWndExtra = 4;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    RegisterClass(&wc);  // stays registered across tests; a second call fails harmlessly
}

UserTest::~UserTest() {
    // The handler may refer to locals of the finished test body, and DestroyWindow still sends
    // messages, so it must go first.
    handler = nullptr;
    for (HWND w : made) DestroyWindow(w);
    current = nullptr;
}

HWND UserTest::makeWindow(DWORD style, int width, int height, HMENU menu, void* param) {
    HWND w = CreateWindow(kClassName, "Test", style, 10, 20, width, height, nullptr, menu,
                          nullptr, param);
    if (w) made.push_back(w);
    return w;
}

std::vector<Received> UserTest::receivedOf(UINT message) const {
    std::vector<Received> out;
    for (const Received& r : received) {
        if (r.message == message) out.push_back(r);
    }
    return out;
}

std::vector<UINT> UserTest::messageIds() const {
    std::vector<UINT> out;
    for (const Received& r : received) out.push_back(r.message);
    return out;
}

void UserTest::drainQueue(HACCEL accelerators, HWND accelWindow) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Leaves the loop at once; messages behind WM_QUIT stay in the queue.
        if (msg.message == WM_QUIT) break;
        // A translated accelerator has used up the key message, so it is not dispatched as well.
        if (accelerators && TranslateAccelerator(accelWindow, accelerators, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

int pixelAt(HWND hwnd, int x, int y) {
    const gdi::Surface* s = user::surfaceOf(hwnd);
    if (!s || x < 0 || y < 0 || x >= s->width || y >= s->height) return -1;
    return s->pixels[std::size_t(y) * std::size_t(s->width) + std::size_t(x)];
}

void fillSurface(HWND hwnd, std::uint8_t index) {
    auto* s = const_cast<gdi::Surface*>(user::surfaceOf(hwnd));
    std::fill(s->pixels.begin(), s->pixels.end(), index);
}

}  // namespace usertest
