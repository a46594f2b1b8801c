// The main window's messages: every row of the command table, the scroll codes, the keyboard
// commands through the accelerator table, the menu's Paste item, the size limit and the
// palette messages.
#include <functional>

#include "platform/internal/surface.h"
#include "shell_fixture.h"
#include "store/text_container.h"

namespace {

// The next posted message of the given kind for the main window, removed from the queue.
bool takePosted(HWND hwnd, UINT message, MSG& msg) {
    // The filter's low and high ends are the same message, so anything else stays queued. The call
    // does not wait, and msg holds a message only when the answer is true.
    return PeekMessage(&msg, hwnd, message, message, PM_REMOVE) != 0;
}

TEST_F(ShellTest, ScrollCommandsPostTheScrollBarMessageAndReturnOne) {
    start();
    // Empties the queue of what starting left there, so that a WM_VSCROLL found below comes from
    // the command just sent.
    pump();
    struct Row {
        WPARAM command;
        WPARAM code;
    } rows[] = {{206, SB_PAGEUP}, {207, SB_PAGEDOWN}, {208, SB_LINEUP},
                {209, SB_LINEDOWN}, {231, SB_TOP},    {232, SB_BOTTOM}};
    for (const Row& row : rows) {
        EXPECT_EQ(SendMessage(hwnd(), WM_COMMAND, row.command, 0), 1) << row.command;
        MSG msg;
        ASSERT_TRUE(takePosted(hwnd(), WM_VSCROLL, msg)) << row.command;
        EXPECT_EQ(msg.wParam, row.code) << row.command;
        // A second take must find nothing: each command posts its scroll message once, and the
        // queue is clear for the next row.
        EXPECT_FALSE(takePosted(hwnd(), WM_VSCROLL, msg)) << row.command;
    }
}

// The rows share one window and run in order, and some lean on earlier ones. Row 204 opens the
// document, which goes to the front of the recent files and pushes the seeded file to index 1,
// where row 241 finds it.
TEST_F(ShellTest, EveryOtherCommandRowReturnsZeroAndDoesItsWork) {
    std::string document = writeLines("opened.txt", 30);
    std::string recent = writeLines("recent.txt", 30);
    setSetting("Files", "LastFile1", recent.c_str());
    start();
    pump();

    struct Row {
        WPARAM command;
        // Runs before the command is sent, to queue the answer its dialog will take or to fill the
        // clipboard; check runs once SendMessage has returned.
        std::function<void()> prepare;
        std::function<void()> check;
    };
    std::vector<Row> rows = {
        {101, [] {}, [&] {
             ASSERT_EQ(host->dialogsShown.size(), 1u);
             EXPECT_EQ(host->dialogsShown[0].caption, "About Vellumix");
         }},
        {102, [] {}, [&] {
             MSG msg;
             // The command only posts WM_CLOSE. Taking the message off the queue here keeps the
             // window open for the rows that follow.
             EXPECT_TRUE(takePosted(hwnd(), WM_CLOSE, msg));
         }},
        {103, [] {}, [&] { EXPECT_EQ(title(), "Vellumix (Look At This!)"); }},
        {203, [&] { host->fontAnswers.push_back(std::nullopt); },
         [&] { EXPECT_EQ(host->fontDialogsShown, 1); }},
        {204, [&] { host->openFileAnswers.push_back(document); },
         [&] { EXPECT_EQ(title(), "Vellumix: " + document); }},
        {211, [&] { host->colorAnswers.push_back(std::nullopt); },
         [&] { EXPECT_EQ(host->colorDialogsShown, 1); }},
        {241, [] {}, [&] {
             EXPECT_EQ(title(), "Vellumix: " + recent);
             EXPECT_STREQ(window->recentFiles[0], document.c_str());  // not moved to the top
         }},
        {770, [&] { host->clipboard = "Words from the clipboard.\r\n"; },
         [&] { EXPECT_EQ(title(), "Vellumix (Pasted Text)"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        row.prepare();
        EXPECT_EQ(SendMessage(hwnd(), WM_COMMAND, row.command, 0), 0);
        row.check();
    }
    // The text after << is evaluated only when the check fails, so index 0 is read only when there
    // is a box.
    EXPECT_TRUE(host->messageBoxes.empty()) << host->messageBoxes[0].text;
}

TEST_F(ShellTest, UnknownCommandsReturnZeroAndDoNothing) {
    writeLines("a.txt", 3);
    start();
    pump();
    // Mostly numbers beside real commands: 100 comes just before 101, 205 lies between 204 and
    // 206, and 771 follows 770. 0xFFFF is the largest 16-bit number.
    for (WPARAM command : {WPARAM(0), WPARAM(100), WPARAM(205), WPARAM(244), WPARAM(771),
                           WPARAM(0xFFFF)}) {
        EXPECT_EQ(SendMessage(hwnd(), WM_COMMAND, command, 0), 0) << command;
    }
    MSG msg;
    // The range from WM_COMMAND to WM_VSCROLL also takes in the messages numbered between them,
    // such as WM_HSCROLL, so a stray scroll of either kind would show.
    EXPECT_FALSE(PeekMessage(&msg, hwnd(), WM_COMMAND, WM_VSCROLL, PM_NOREMOVE));
    EXPECT_EQ(title(), "Vellumix");
    EXPECT_TRUE(host->dialogsShown.empty());
    EXPECT_EQ(host->openDialogsShown + host->fontDialogsShown + host->colorDialogsShown, 0);
    EXPECT_TRUE(host->messageBoxes.empty());
}

TEST_F(ShellTest, RecentFileThatFailsIsReported) {
    // The test writes no file under this name, so the list's first entry, opened by command 240,
    // leads to a failed read.
    setSetting("Files", "LastFile1", files.file("gone.txt").c_str());
    start();
    EXPECT_EQ(SendMessage(hwnd(), WM_COMMAND, 240, 0), 0);
    ASSERT_EQ(host->messageBoxes.size(), 1u);
    // rfind with start 0 can match only at the beginning, so this compares the prefix and leaves
    // the rest of the report open.
    EXPECT_EQ(host->messageBoxes[0].text.rfind("Failure using text file ", 0), 0u);
    EXPECT_EQ(title(), "Vellumix");
}

// Starts each test at the top of a document of 200 short paragraphs, one line each, so that a
// paragraph number is also a line number. The page must hold more than 5 lines, and a failed
// ASSERT in SetUp skips the test's body.
class ScrollTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        std::string path = writeLines("long.txt", 200);
        start();
        ASSERT_EQ(window->openFileByName(path.c_str(), false), 0);
        pump();
        ASSERT_GT(window->view.linesPerPage(), 5);
    }
    int top() const { return window->view.topParagraph(); }
    int thumb() const { return GetScrollPos(shell.mainHwnd, SB_VERT); }
    // Works out the thumb from the view's own scroll position and the client height, while thumb()
    // reads the scroll bar itself. Comparing the two shows whether the bar was brought in line
    // with the text.
    int expectedThumb() const {
        RECT client;
        GetClientRect(shell.mainHwnd, &client);
        return thumbPosition(std::int32_t(window->view.scrollPosition()), client.bottom);
    }
};

// Each row starts where the one before it ended, so their order matters. A page is one line less
// than the page holds: with 20 lines, SB_PAGEDOWN goes from 0 to 19, and SB_BOTTOM stops at 180
// with the last page full.
TEST_F(ScrollTest, ScrollCodesMoveTheViewAndSetTheThumb) {
    const int page = window->view.linesPerPage();
    struct Row {
        WPARAM code;
        int position;  // thumb position for SB_THUMBPOSITION
        int top;       // the paragraph (= line) at the top afterwards
    } rows[] = {
        {SB_LINEDOWN, 0, 1},
        {SB_LINEUP, 0, 0},
        {SB_LINEUP, 0, 0},  // at the start nothing moves, the thumb is still set
        {SB_PAGEDOWN, 0, page - 1},
        {SB_PAGEUP, 0, 0},
        {SB_PAGEUP, 0, 0},  // Page Up at the start: the text stays, the thumb is set
        {SB_THUMBPOSITION, 2500, 100},
        {SB_TOP, 0, 0},
        {SB_BOTTOM, 0, 200 - page},
        {SB_THUMBPOSITION, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "code " << row.code << " position " << row.position);
        // Puts the thumb in a wrong place first, so that a code that moves no text must still be
        // seen to set it.
        SetScrollPos(hwnd(), SB_VERT, 1234, FALSE);
        EXPECT_EQ(SendMessage(hwnd(), WM_VSCROLL, row.code, MAKELPARAM(WORD(row.position), 0)), 1);
        EXPECT_EQ(top(), row.top);
        EXPECT_EQ(thumb(), expectedThumb());
    }
    EXPECT_TRUE(host->messageBoxes.empty());
}

TEST_F(ScrollTest, ThumbTrackMovesNothingEndScrollSetsTheThumbHigherCodesAreIgnored) {
    SendMessage(hwnd(), WM_VSCROLL, SB_LINEDOWN, 0);
    SetScrollPos(hwnd(), SB_VERT, 1234, FALSE);
    EXPECT_EQ(SendMessage(hwnd(), WM_VSCROLL, SB_THUMBTRACK, MAKELPARAM(4000, 0)), 0);
    EXPECT_EQ(top(), 1);
    EXPECT_EQ(thumb(), 1234);
    // SB_ENDSCROLL is 8, so 9 is the first number past the known codes.
    for (WPARAM code : {WPARAM(9), WPARAM(100), WPARAM(0xFFFF)}) {
        EXPECT_EQ(SendMessage(hwnd(), WM_VSCROLL, code, 0), 0) << code;
        EXPECT_EQ(top(), 1);
        EXPECT_EQ(thumb(), 1234);
    }
    EXPECT_EQ(SendMessage(hwnd(), WM_VSCROLL, SB_ENDSCROLL, 0), 1);
    EXPECT_EQ(top(), 1);
    EXPECT_EQ(thumb(), expectedThumb());
}

TEST_F(ScrollTest, ThumbPositionIsASigned16BitNumber) {
    // Starts from the end, so that a top of 0 afterwards proves that the thumb message moved the
    // text.
    SendMessage(hwnd(), WM_VSCROLL, SB_BOTTOM, 0);
    // 0xFFFF is -1: a fraction just below 0, which goes to the top (no wrap to the end).
    EXPECT_EQ(SendMessage(hwnd(), WM_VSCROLL, SB_THUMBPOSITION, MAKELPARAM(0xFFFF, 0)), 1);
    EXPECT_EQ(top(), 0);
}

TEST_F(ScrollTest, KeysRunThroughTheAcceleratorsAndTheScrollBarsCode) {
    const int page = window->view.linesPerPage();
    std::vector<int> tops;
    auto key = [&](WPARAM vk, bool shift, bool control) {
        // The press is copied into the step because these parameters are gone when the loop runs
        // it. The note of the top line is a separate step, to be taken after the key has had its
        // effect.
        host->script.push_back([=] { user::keyDown(shell.mainHwnd, vk, shift, control, false); });
        host->script.push_back([&] { tops.push_back(top()); });
    };
    key(VK_NEXT, false, false);
    key(VK_DOWN, false, false);
    key(VK_UP, false, false);
    key(VK_PRIOR, false, false);
    key(VK_END, false, true);
    key(VK_HOME, false, true);
    runMessageLoop();
    // With a page of 20 lines this is 19, 20, 19, 0, 180, 0.
    EXPECT_EQ(tops, (std::vector<int>{page - 1, page, page - 1, 0, 200 - page, 0}));
    EXPECT_EQ(thumb(), 0);

    // The scroll bar's own page down arrives at the same place and the same picture.
    SendMessage(hwnd(), WM_COMMAND, 207, 0);
    // Command 207 only posts its scroll message, so the loop has to run before the picture and
    // thumb are taken.
    runMessageLoop();
    std::vector<std::uint8_t> byKey = user::surfaceOf(hwnd())->pixels;
    int keyThumb = thumb();
    // Back to the top, so that both page downs start from the same line.
    SendMessage(hwnd(), WM_VSCROLL, SB_TOP, 0);
    user::scrollAction(hwnd(), SB_PAGEDOWN, 0);
    pump();
    EXPECT_EQ(top(), page - 1);
    EXPECT_EQ(thumb(), keyThumb);
    EXPECT_EQ(user::surfaceOf(hwnd())->pixels, byKey);
}

TEST_F(ShellTest, CtrlOReachesOpenAsACharacterAndShiftInsertReachesPaste) {
    std::string path = writeLines("chosen.txt", 3);
    start();
    // Queued before the key is pressed, as the dialog takes its answer from this list.
    host->openFileAnswers.push_back(path);
    host->script.push_back([] { user::keyDown(shell.mainHwnd, 'O', false, true, false); });
    host->script.push_back([] { user::keyDown(shell.mainHwnd, VK_INSERT, true, false, false); });
    runMessageLoop();
    EXPECT_EQ(host->openDialogsShown, 1);
    EXPECT_EQ(title(), "Vellumix: " + path);  // the empty clipboard's paste changed nothing
    EXPECT_TRUE(host->messageBoxes.empty());
}

TEST_F(ShellTest, PasteIsGrayedWhenTheMenuOpensWithoutClipboardText) {
    start();
    HMENU menu = GetMenu(hwnd());
    user::menuOpening(hwnd());
    EXPECT_TRUE(GetMenuState(menu, 770, MF_BYCOMMAND) & MF_GRAYED);
    host->clipboard = "some text";
    user::menuOpening(hwnd());
    EXPECT_FALSE(GetMenuState(menu, 770, MF_BYCOMMAND) & MF_GRAYED);
    // Takes the text away altogether, to check that an enabled Paste item turns gray again when
    // the menu next opens.
    host->clipboard.reset();
    user::menuOpening(hwnd());
    EXPECT_TRUE(GetMenuState(menu, 770, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(ShellTest, WindowKeepsAMinimumTrackingSizeOf300By300) {
    start();
    pump();
    MINMAXINFO info = {};
    info.ptMaxSize = POINT{1024, 768};
    // Both flags are set to the opposite of what is expected below, so that the change must come
    // from the message.
    shell.viewIsCurrent = true;
    shell.sizeChanged = false;
    EXPECT_EQ(SendMessage(hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_EQ(info.ptMinTrackSize.x, 300);
    EXPECT_EQ(info.ptMinTrackSize.y, 300);
    EXPECT_EQ(info.ptMaxSize.x, 1024);  // the rest stays as it was filled
    EXPECT_FALSE(shell.viewIsCurrent);
    EXPECT_TRUE(shell.sizeChanged);

    // Asks for far less than the minimum. The 300 by 300 it is held to measures the whole window,
    // frame included, not the client area.
    user::resizeClient(hwnd(), 40, 40, false);
    RECT rect;
    GetWindowRect(hwnd(), &rect);
    EXPECT_EQ(rect.right - rect.left, 300);
    EXPECT_EQ(rect.bottom - rect.top, 300);
}

// On a screen of twice the density the window keeps the size it has on the desktop: its place,
// size and minimum double in device pixels, as the menus, scroll bar and type do.
TEST_F(ShellTest, OnADenseScreenTheWindowGeometryIsInTheDesktopsPixels) {
    // Twice 1024 by 768, set before start() so that the window is created on the dense screen. The
    // desktop geometry of 40, 40 and 500 by 400 then becomes 80, 80 and 1000 by 800.
    host->screenInfo.widthPx = 2048;
    host->screenInfo.heightPx = 1536;
    host->screenInfo.devicePixelRatio = 2.0;
    start();
    pump();
    RECT rect;
    GetWindowRect(hwnd(), &rect);
    EXPECT_EQ(rect.left, 80);
    EXPECT_EQ(rect.top, 80);
    EXPECT_EQ(rect.right - rect.left, 1000);
    EXPECT_EQ(rect.bottom - rect.top, 800);
    MINMAXINFO info = {};
    SendMessage(hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 600);
    EXPECT_EQ(info.ptMinTrackSize.y, 600);
    user::resizeClient(hwnd(), 40, 40, false);
    GetWindowRect(hwnd(), &rect);
    EXPECT_EQ(rect.right - rect.left, 600);
    EXPECT_EQ(rect.bottom - rect.top, 600);
}

TEST_F(ShellTest, PaletteChangedByTheWindowItselfIsIgnored) {
    std::string path = writeLines("doc.txt", 10);
    start();
    ASSERT_EQ(window->openFileByName(path.c_str(), false), 0);
    pump();
    // Reads system palette entry 10, the first after the ten static colours at the low end. It is
    // black after a reset, so another colour there means that a palette was realised.
    auto freeEntry = [] {
        PALETTEENTRY entry = {};
        GetSystemPaletteEntries(nullptr, 10, 1, &entry);
        return RGB(entry.peRed, entry.peGreen, entry.peBlue);
    };
    gdi::resetSystemPalette();
    ASSERT_EQ(freeEntry(), RGB(0, 0, 0));
    // wParam names the window that changed the palette. Realising again in answer to its own
    // change could set off the same message over and over.
    EXPECT_EQ(SendMessage(hwnd(), WM_PALETTECHANGED, reinterpret_cast<WPARAM>(hwnd()), 0), 0);
    EXPECT_EQ(freeEntry(), RGB(0, 0, 0));  // nothing realised
    EXPECT_EQ(SendMessage(hwnd(), WM_PALETTECHANGED, 0, 0), 0);
    EXPECT_NE(freeEntry(), RGB(0, 0, 0));  // another window's change: the ramp is back
}

TEST_F(ShellTest, QueryNewPaletteAnswersWhetherEntriesChanged) {
    start();
    // Before a document the engine already holds its palette (made with the first font);
    // the first realisation builds it.
    SendMessage(hwnd(), WM_QUERYNEWPALETTE, 0, 0);
    // The reset clears the entries, so the next realisation has something to change and answers 1;
    // the one after it finds them in place and answers 0.
    gdi::resetSystemPalette();
    EXPECT_EQ(SendMessage(hwnd(), WM_QUERYNEWPALETTE, 0, 0), 1);
    EXPECT_EQ(SendMessage(hwnd(), WM_QUERYNEWPALETTE, 0, 0), 0);  // nothing left to change
}

}  // namespace
