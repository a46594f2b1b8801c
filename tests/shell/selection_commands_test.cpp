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

namespace {

// The bundled sample with Greek, Russian and Japanese paragraphs, as the viewer opens it.
class ManyLanguagesFindTest : public SelectionShellTest {
protected:
    void SetUp() override {
        SelectionShellTest::SetUp();
        const std::string sample = std::string(VX_SOURCE_DIR) + "/samples/many-languages.txt";
        ASSERT_EQ(window->openFileByName(sample.c_str(), false), 0);
        pump();
        typed('/');
        ASSERT_TRUE(host->findBar.has_value());
    }
    // Types a search (UTF-8) into the bar, as the host reports each change.
    void search(const std::string& utf8, DWORD extra = 0) {
        user::findBarAction(host->findBar->bar, utf8, FR_EDITED | FR_FINDNEXT | FR_DOWN | extra);
        pump();
    }
};

TEST_F(ManyLanguagesFindTest, GreekRussianAndJapaneseAreFoundAsTyped) {
    struct Case {
        const char* what;
        std::string typed;
        DWORD flags;
        const char* status;
        std::u32string selected;  // the match as the document has it
    } cases[] = {
        {"Greek, capital in the text", "\xCE\xB7 \xCE\xB1\xCE\xBD\xCE\xAC\xCE\xB3\xCE\xBD\xCF\x89\xCF\x83\xCE\xB7", 0,
         "1 of 1", U"\u0397 \u03B1\u03BD\u03AC\u03B3\u03BD\u03C9\u03C3\u03B7"},
        {"Greek capitals with tonos", "\xCE\x9A\xCE\x91\xCE\x98\xCE\x91\xCE\xA1\xCE\x86 \xCE\xA3\xCE\xA7\xCE\x89\xCE\x9C\xCE\x91\xCE\xA4\xCE\x91", 0,
         "1 of 1", U"\u03BA\u03B1\u03B8\u03B1\u03C1\u03AC \u03C3\u03C7\u03AE\u03BC\u03B1\u03C4\u03B1"},
        {"Greek, case matched", "\xCE\xB7 \xCE\xB1\xCE\xBD\xCE\xAC\xCE\xB3\xCE\xBD\xCF\x89\xCF\x83\xCE\xB7", FR_MATCHCASE,
         "No match", U""},
        {"Russian", "\xD0\xA7\xD0\xA2\xD0\x95\xD0\x9D\xD0\x98\xD0\x95", 0, "1 of 1",
         U"\u0427\u0442\u0435\u043D\u0438\u0435"},
        {"Japanese kanji", "\xE6\xBC\xA2\xE5\xAD\x97", 0, "1 of 1", U"\u6F22\u5B57"},
        {"Japanese, three matches", "\xE6\x96\x87\xE5\xAD\x97", 0, "1 of 3", U"\u6587\u5B57"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window->view.clearSelection();
        search(c.typed, c.flags);
        EXPECT_EQ(host->findBar->status, c.status);
        if (!c.selected.empty()) {
            EXPECT_EQ(window->view.selectedText(), c.selected);
        }
    }
    // Stepping on through the Japanese matches.
    key(VK_F3, false, false);
    EXPECT_EQ(host->findBar->status, "2 of 3");
    EXPECT_EQ(window->view.selectedText(), U"\u6587\u5B57");
    // A bar closed (its text goes with the close, as the host's bar sends it) and opened again
    // shows the last search as it was typed.
    user::findBarAction(host->findBar->bar, "\xE6\x96\x87\xE5\xAD\x97", FR_DIALOGTERM);
    pump();
    key(VK_F3, false, false);
    ASSERT_TRUE(host->findBar.has_value());
    EXPECT_EQ(host->findBar->text, "\xE6\x96\x87\xE5\xAD\x97");
}

TEST_F(ManyLanguagesFindTest, EscInTheMainWindowClosesTheBarAndOtherwiseChangesNothing) {
    search("\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC");  // Ελληνικά
    ASSERT_EQ(host->findBar->status, "1 of 1");
    const HWND bar = host->findBar->bar;
    const TextRange found = selection();
    key(VK_ESCAPE, false, false);
    EXPECT_FALSE(host->findBar.has_value());
    EXPECT_FALSE(IsWindow(bar));
    // With no bar open Esc leaves the selection, the page and the last search as they are.
    const std::int16_t top = window->view.topParagraph();
    key(VK_ESCAPE, false, false);
    EXPECT_EQ(selection().start, found.start);
    EXPECT_EQ(selection().end, found.end);
    EXPECT_EQ(window->view.topParagraph(), top);
    key(VK_F3, false, false);
    ASSERT_TRUE(host->findBar.has_value());
    EXPECT_EQ(host->findBar->text, "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC");
}

}  // namespace
