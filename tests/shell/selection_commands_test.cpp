// Selecting, copying and finding through the main window's messages on the headless host: the
// mouse (drag, double and triple click, Shift+click, dragging beyond the window), the keys of
// Select All, Copy and Find, the clipboard and primary selection, and the find bar's round trip.
#include "shell_fixture.h"

namespace {

class SelectionShellTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        const std::string path =
            writeDocument("doc.txt", "Alpha beta gamma\nsecond line here\n\ncaf\xE9 beta\n");
        start();
        ASSERT_EQ(window->openFileByName(path.c_str(), false), 0);
        pump();
        row = window->view.rowHeight();
    }
    // A press, an optional move and a release, as the host delivers them.
    void drag(int x0, int y0, int x1, int y1, bool shift = false) {
        user::mouseButton(hwnd(), true, x0, y0, shift, false);
        pump();
        user::mouseMoved(hwnd(), x1, y1, shift, false);
        pump();
        user::mouseButton(hwnd(), false, x1, y1, shift, false);
        pump();
    }
    void clicks(int count, int x, int y) {
        for (int i = 0; i < count; ++i) {
            user::mouseButton(hwnd(), true, x, y, false, false);
            user::mouseButton(hwnd(), false, x, y, false, false);
        }
        pump();
    }
    // A key through the message loop, so that the accelerators see it.
    void key(WPARAM vk, bool shift, bool control) {
        host->script.push_back([=] { user::keyDown(shell.mainHwnd, vk, shift, control, false); });
        runMessageLoop();
    }
    void typed(unsigned char ch) {
        host->script.push_back([=] { user::character(shell.mainHwnd, ch); });
        runMessageLoop();
    }
    TextRange selection() const { return window->view.selection(); }

    int row = 0;
};

TEST_F(SelectionShellTest, DragSelectsAndAPlainClickClears) {
    drag(kLeftMarginPx, 2, 400, row + 2);
    EXPECT_EQ(selection().start, (TextPos{0, 0}));
    EXPECT_EQ(selection().end, (TextPos{1, 16}));
    EXPECT_EQ(host->primarySelection, "Alpha beta gamma\nsecond line here");
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(host->timers.empty());
    // Shift+click moves the end, the start stays.
    drag(kLeftMarginPx + 2, 3 * row + 2, kLeftMarginPx + 2, 3 * row + 2, true);
    EXPECT_EQ(selection().start, (TextPos{0, 0}));
    EXPECT_EQ(selection().end, (TextPos{3, 0}));
    clicks(1, 200, 2 * row + 2);
    EXPECT_FALSE(window->view.hasSelection());
}

TEST_F(SelectionShellTest, DoubleClickSelectsAWordAndTripleClickAParagraph) {
    // The middle of "beta" on the first line.
    window->view.lineLength(0, 0);
    const int betaX = kLeftMarginPx + window->view.charX()[7];
    clicks(2, betaX, 2);
    EXPECT_EQ(selection().start, (TextPos{0, 6}));
    EXPECT_EQ(selection().end, (TextPos{0, 10}));
    EXPECT_EQ(host->primarySelection, "beta");
    clicks(1, betaX, 2);  // the third press of the same series
    EXPECT_EQ(selection().start, (TextPos{0, 0}));
    EXPECT_EQ(selection().end, (TextPos{0, 16}));
}

TEST_F(SelectionShellTest, SelectAllAndCopyThroughTheirKeys) {
    HMENU menu = GetMenu(hwnd());
    user::menuOpening(hwnd());
    EXPECT_TRUE(GetMenuState(menu, 261, MF_BYCOMMAND) & MF_GRAYED);
    key('C', false, true);
    EXPECT_FALSE(host->clipboard.has_value());  // nothing selected, nothing copied
    key('A', false, true);
    key('C', false, true);
    EXPECT_EQ(host->clipboard, "Alpha beta gamma\nsecond line here\n\ncaf\xC3\xA9 beta");
    user::menuOpening(hwnd());
    EXPECT_FALSE(GetMenuState(menu, 261, MF_BYCOMMAND) & MF_GRAYED);
    host->clipboard.reset();
    key(VK_INSERT, false, true);
    EXPECT_TRUE(host->clipboard.has_value());
    // The clipboard is one: what was copied is what Paste (Shift+Insert) opens, and the new
    // document drops the old selection.
    key(VK_INSERT, true, false);
    EXPECT_FALSE(window->view.hasSelection());
    window->view.selectAll();
    EXPECT_EQ(window->view.selectedText(), U"Alpha beta gamma\nsecond line here\n\ncaf\u00E9 beta");
    window->view.clearSelection();
    host->clipboard = "untouched";
    key('C', false, true);
    EXPECT_EQ(host->clipboard, "untouched");
}

TEST_F(SelectionShellTest, DraggingBelowTheWindowScrollsOnTheTimer) {
    const std::string path = writeLines("long.txt", 200);
    ASSERT_EQ(window->openFileByName(path.c_str(), false), 0);
    pump();
    const int page = window->view.linesPerPage();
    user::mouseButton(hwnd(), true, kLeftMarginPx, 2, false, false);
    user::mouseMoved(hwnd(), 100, page * row + 30, false, false);
    pump();
    ASSERT_EQ(host->timers.size(), 1u);
    EXPECT_EQ(GetCapture(), hwnd());
    for (int tick = 0; tick < 3; ++tick) {
        host->fireTimers();
        pump();
    }
    EXPECT_EQ(window->view.topParagraph(), 3);
    // The selection reaches into the last line shown.
    EXPECT_EQ(selection().end.paragraph, 3 + page - 1);
    user::mouseButton(hwnd(), false, 100, page * row + 30, false, false);
    pump();
    EXPECT_TRUE(host->timers.empty());
}

TEST_F(SelectionShellTest, TheFindBarFindsAsYouTypeStepsAndCloses) {
    typed('/');
    ASSERT_TRUE(host->findBar.has_value());
    const HWND bar = host->findBar->bar;
    user::findBarAction(bar, "bet", FR_EDITED | FR_FINDNEXT | FR_DOWN);
    pump();
    EXPECT_EQ(host->findBar->status, "1 of 2");
    // Typing on keeps the same match.
    user::findBarAction(bar, "beta", FR_EDITED | FR_FINDNEXT | FR_DOWN);
    pump();
    EXPECT_EQ(selection().start, (TextPos{0, 6}));
    EXPECT_EQ(host->findBar->status, "1 of 2");
    key(VK_F3, false, false);
    EXPECT_EQ(host->findBar->status, "2 of 2");
    EXPECT_EQ(selection().start, (TextPos{3, 5}));
    key(VK_F3, false, false);
    EXPECT_EQ(host->findBar->status, "1 of 2, wrapped to the top");
    key(VK_F3, true, false);
    EXPECT_EQ(host->findBar->status, "2 of 2, wrapped to the end");
    user::findBarAction(bar, "BETA", FR_EDITED | FR_FINDNEXT | FR_DOWN | FR_MATCHCASE);
    pump();
    EXPECT_EQ(host->findBar->status, "No match");
    user::findBarAction(bar, "", FR_EDITED | FR_FINDNEXT | FR_DOWN);
    pump();
    EXPECT_EQ(host->findBar->status, "");
    user::findBarAction(bar, "", FR_DIALOGTERM);
    pump();
    EXPECT_FALSE(host->findBar.has_value());
    EXPECT_FALSE(IsWindow(bar));
    // F3 without a bar opens one, with the last search in it.
    key(VK_F3, false, false);
    ASSERT_TRUE(host->findBar.has_value());
    // A search longer than the bar's buffer is cut to it, never past it.
    user::findBarAction(host->findBar->bar, std::string(kFindWhatSize + 50, 'x'),
                        FR_EDITED | FR_FINDNEXT | FR_DOWN);
    pump();
    EXPECT_EQ(host->findBar->status, "No match");
}

}  // namespace
