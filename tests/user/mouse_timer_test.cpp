// The pointer, timers and the written clipboard: presses counted into double and triple
// clicks only for a CS_DBLCLKS class, signed points, capture; timers that tick once however
// often the host fires, stop on KillTimer and with their window; Unicode text written to the
// clipboard and the primary selection as UTF-8; the desktop's highlight colours.
#include <cstring>

#include "user_fixture.h"

namespace usertest {
namespace {

class PointerTest : public UserTest {
protected:
    HWND makeDoubleClickWindow();
};

HWND PointerTest::makeDoubleClickWindow() {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &UserTest::windowProc;
    wc.lpszClassName = "VxUserTestDblClk";
    RegisterClass(&wc);
    HWND w = CreateWindow("VxUserTestDblClk", "clicks", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                          nullptr, nullptr, nullptr, nullptr);
    ShowWindow(w, SW_SHOWNORMAL);
    return w;
}

TEST_F(PointerTest, PressesBecomeDoubleAndTripleClicksOnlyWhereTheClassAsks) {
    HWND plain = makeWindow();
    HWND clicks = makeDoubleClickWindow();
    made.push_back(clicks);
    auto pressTwiceAndThrice = [&](HWND w) {
        for (int i = 0; i < 3; ++i) {
            user::mouseButton(w, true, 20, 30, false, false);
            user::mouseButton(w, false, 20, 30, false, false);
        }
        // Far from the last press: a series of its own.
        user::mouseButton(w, true, 200, 30, true, false);
        drainQueue();
    };
    pressTwiceAndThrice(plain);
    pressTwiceAndThrice(clicks);
    std::vector<UINT> plainPresses, seriesPresses;
    for (const Received& r : received) {
        if (r.message != WM_LBUTTONDOWN && r.message != WM_LBUTTONDBLCLK &&
            r.message != WM_LBUTTONTRIPLECLK)
            continue;
        (r.hwnd == plain ? plainPresses : seriesPresses).push_back(r.message);
    }
    EXPECT_EQ(plainPresses, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDOWN,
                                               WM_LBUTTONDOWN}));
    EXPECT_EQ(seriesPresses, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK,
                                                WM_LBUTTONTRIPLECLK, WM_LBUTTONDOWN}));
    const Received last = receivedOf(WM_LBUTTONDOWN).back();
    EXPECT_EQ(last.wParam, MK_LBUTTON | MK_SHIFT);
    // Points left of and above the window stay negative.
    user::mouseMoved(clicks, -5, -300, false, true);
    drainQueue();
    const Received move = receivedOf(WM_MOUSEMOVE).back();
    EXPECT_EQ(GET_X_LPARAM(move.lParam), -5);
    EXPECT_EQ(GET_Y_LPARAM(move.lParam), -300);
    EXPECT_EQ(move.wParam, MK_LBUTTON | MK_CONTROL);  // the button is still held

    EXPECT_EQ(SetCapture(clicks), nullptr);
    EXPECT_EQ(GetCapture(), clicks);
    DestroyWindow(clicks);
    EXPECT_EQ(GetCapture(), nullptr) << "a window that is gone holds no capture";
}

TEST_F(PointerTest, TimersTickOnceAtATimeAndStopWithKillTimerOrTheirWindow) {
    HWND w = makeWindow();
    EXPECT_EQ(SetTimer(w, 0, 50, nullptr), 0u) << "id 0 names no timer";
    ASSERT_EQ(SetTimer(w, 7, 50, nullptr), 7u);
    EXPECT_EQ(host.timers.at({w, 7u}), 50u);
    host.fireTimers();
    host.fireTimers();  // a busy window gets one tick, not a pile
    drainQueue();
    EXPECT_EQ(receivedOf(WM_TIMER).size(), 1u);
    host.fireTimers();
    EXPECT_TRUE(KillTimer(w, 7));  // the tick waiting in the queue goes with it
    EXPECT_FALSE(KillTimer(w, 7));
    host::HeadlessHost::fireTimer(w, 7);
    drainQueue();
    EXPECT_EQ(receivedOf(WM_TIMER).size(), 1u);
    EXPECT_TRUE(host.timers.empty());
    ASSERT_EQ(SetTimer(w, 8, 10, nullptr), 8u);
    DestroyWindow(w);
    EXPECT_TRUE(host.timers.empty());
}

// A NUL-terminated block of code points as a program hands it to SetClipboardData.
HGLOBAL unicodeBlock(const std::u32string& text) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, DWORD((text.size() + 1) * sizeof(char32_t)));
    auto* units = static_cast<char32_t*>(GlobalLock(block));
    std::memcpy(units, text.c_str(), (text.size() + 1) * sizeof(char32_t));
    GlobalUnlock(block);
    return block;
}

TEST_F(PointerTest, UnicodeTextGoesToTheClipboardAndThePrimarySelectionAsUtf8) {
    HWND w = makeWindow();
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, unicodeBlock(U"closed")), nullptr);
    EXPECT_FALSE(host.clipboard.has_value());
    ASSERT_TRUE(OpenClipboard(w));
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(CF_TEXT, unicodeBlock(U"wrong format")), nullptr);
    EXPECT_NE(SetClipboardData(CF_UNICODETEXT, unicodeBlock(U"caf\u00E9 \u20AC \U0001F600\n")),
              nullptr);
    // A surrogate, or a number past the last code point, becomes U+FFFD.
    EXPECT_NE(SetClipboardData(CF_PRIMARYUNICODETEXT,
                               unicodeBlock(std::u32string(U"a") + char32_t(0xD800) + U"b" +
                                            char32_t(0x110000))),
              nullptr);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(host.clipboard, "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\n");
    EXPECT_EQ(host.primarySelection, "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");

    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 120, 215));
    host.systemColours[COLOR_HIGHLIGHT] = RGB(10, 20, 30);
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(10, 20, 30));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHTTEXT), RGB(255, 255, 255));
}

}  // namespace
}  // namespace usertest
