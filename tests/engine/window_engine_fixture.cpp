// The window and the engine painting into it, opened and closed for each test.
#include "window_engine_fixture.h"

#include "platform/internal/host_bridge.h"
#include "platform/user.h"

namespace enginetest {
namespace {

constexpr const char* kWindowClass = "VxWindowEngineTest";
// Room the frame and the caption take around the client area; resizeClient then gives the
// client area its exact size.
constexpr int kFrameWidthPx = 40, kFrameHeightPx = 80;

LRESULT plainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

void WindowEngineTest::openWindow(int widthPx, int heightPx, const LOGFONT& font,
                                  std::int16_t mixedStyles, RGBTriple textColour) {
    gdi::resetSystemPalette();
    WNDCLASS wc{};
    wc.lpfnWndProc = plainWindowProc;
    wc.lpszClassName = kWindowClass;
    RegisterClass(&wc);  // registered by an earlier test already: fails harmlessly
    hwnd = CreateWindow(kWindowClass, "engine", WS_OVERLAPPEDWINDOW, 0, 0,
                        widthPx + kFrameWidthPx, heightPx + kFrameHeightPx, nullptr, nullptr,
                        nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    user::resizeClient(hwnd, widthPx, heightPx, false);
    user::pumpMessages();
    ErrorCode error = -1;
    engine = makeEngine(font, mixedStyles, error);
    ASSERT_EQ(error, kNoProblem);
    auto* palette = new RampPalette();
    palette->setForeground(textColour);
    ASSERT_EQ(engine->attachPalette(palette), kNoProblem);
    hdc = GetDC(hwnd);
    ASSERT_EQ(engine->getReadyToPaint(hdc), kNoProblem);
}

void WindowEngineTest::TearDown() {
    if (hdc) ReleaseDC(hwnd, hdc);
    engine.reset();
    if (hwnd) DestroyWindow(hwnd);
    hdc = nullptr;
    hwnd = nullptr;
    gdi::resetSystemPalette();
}

}  // namespace enginetest
