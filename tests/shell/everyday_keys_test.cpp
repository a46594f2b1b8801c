// The everyday keys added to the seed's accelerators: Space and Shift+Space page, Home and End,
// Ctrl+Q, the point-size keys and Ctrl+wheel (the same font as the dialog would make, settings
// included), and F5 reading the file again with the top line kept; and the menu's shortcut
// texts that come from the accelerators.
#include <cstdio>
#include <cstring>
#include <map>

#include "engine/type_engine.h"
#include "platform/internal/surface.h"
#include "resources/resource_ids.h"
#include "shell_fixture.h"
#include "store/text_container.h"

namespace {

class EverydayKeysTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        path = writeLines("long.txt", 200);
        start();
        ASSERT_EQ(window->openFileByName(path.c_str(), false), kNoProblem);
        pump();
        ASSERT_GT(window->view.linesPerPage(), 5);
    }
    int top() const { return window->view.topParagraph(); }
    // Queues a key press for the message loop, and a note of the top line after it.
    void key(WPARAM vk, bool shift, bool control, std::vector<int>& tops) {
        host->script.push_back([=] { user::keyDown(shell.mainHwnd, vk, shift, control, false); });
        host->script.push_back([this, &tops] { tops.push_back(top()); });
    }
    std::string path;
};

TEST_F(EverydayKeysTest, SpaceShiftSpaceHomeAndEndMoveAsThePageAndCtrlKeysDo) {
    const int page = window->view.linesPerPage();
    std::vector<int> tops;
    key(VK_SPACE, false, false, tops);
    key(VK_SPACE, false, false, tops);
    key(VK_SPACE, true, false, tops);
    key(VK_END, false, false, tops);
    key(VK_HOME, false, false, tops);
    key(VK_HOME, true, false, tops);  // Shift+Home is no key of the viewer's
    runMessageLoop();
    EXPECT_EQ(tops, (std::vector<int>{page - 1, 2 * (page - 1), page - 1, 200 - page, 0, 0}));
    EXPECT_TRUE(reports().empty());
}

TEST_F(EverydayKeysTest, CtrlQClosesTheWindow) {
    host->script.push_back([] { user::keyDown(shell.mainHwnd, 'Q', false, true, false); });
    bool ranAfterClose = false;
    host->script.push_back([&] { ranAfterClose = true; });
    EXPECT_EQ(runMessageLoop(), 0);
    EXPECT_FALSE(ranAfterClose);  // WM_QUIT ended the loop before the script did
    EXPECT_FALSE(IsWindow(shell.mainHwnd));
}

TEST_F(EverydayKeysTest, PointSizeKeysStepWithinTheDialogsLimitsAndWriteTheSettings) {
    ASSERT_EQ(shell.pointSize, 10);
    struct Step {
        WPARAM vk;
        bool shift;
        int points;  // after the key
    } steps[] = {
        {VK_OEM_PLUS, false, 11}, {VK_OEM_PLUS, true, 12}, {VK_ADD, false, 13},
        {VK_OEM_MINUS, false, 12}, {VK_SUBTRACT, false, 11}, {'0', false, 10},
    };
    std::vector<int> sizes;
    std::vector<std::string> written;
    for (const Step& s : steps) {
        host->script.push_back([=] { user::keyDown(shell.mainHwnd, s.vk, s.shift, true, false); });
        host->script.push_back([&] {
            sizes.push_back(shell.pointSize);
            written.push_back(setting("Settings", "LastPointSize"));
        });
    }
    runMessageLoop();
    EXPECT_EQ(sizes, (std::vector<int>{11, 12, 13, 12, 11, 10}));
    EXPECT_EQ(written, (std::vector<std::string>{"11", "12", "13", "12", "11", "10"}));
    EXPECT_EQ(setting("Settings", "LastFont"), "Times New Roman");
    EXPECT_TRUE(reports().empty());

    // At the limits the size stays and no new engine is made.
    for (int i = 0; i < 30; ++i) SendMessage(hwnd(), WM_COMMAND, IDM_FONTLARGER, 0);
    EXPECT_EQ(shell.pointSize, 24);
    const TypeEngine* largest = window->view.engine();
    SendMessage(hwnd(), WM_COMMAND, IDM_FONTLARGER, 0);
    EXPECT_EQ(window->view.engine(), largest);
    for (int i = 0; i < 30; ++i) SendMessage(hwnd(), WM_COMMAND, IDM_FONTSMALLER, 0);
    EXPECT_EQ(shell.pointSize, 2);
    EXPECT_EQ(setting("Settings", "LastPointSize"), "2");
}

TEST_F(EverydayKeysTest, AStepMakesThePictureTheFontDialogMakesAtThatSize) {
    // The face chosen in the dialog at 12 points, then two steps down and one up from 12...
    LOGFONT chosen = shell.currentFont;
    chosen.lfHeight = -16;  // 12 points at 96 pixels per inch
    std::strcpy(chosen.lfFaceName, "DejaVu Sans");
    host->fontAnswers.push_back(host::HeadlessHost::FontAnswer{chosen, 120});
    SendMessage(hwnd(), WM_COMMAND, IDM_FONTS, 0);
    pump();
    SendMessage(hwnd(), WM_COMMAND, IDM_FONTSMALLER, 0);
    pump();
    const std::vector<std::uint8_t> byKeys = user::surfaceOf(hwnd())->pixels;
    const LOGFONT afterKeys = shell.currentFont;
    EXPECT_EQ(setting("Settings", "LastFont"), "DejaVu Sans");
    EXPECT_EQ(setting("Settings", "LastPointSize"), "11");

    // ... is the picture of choosing that face at 11 points in the dialog.
    chosen.lfHeight = -MulDiv(11, 96, 72);
    host->fontAnswers.push_back(host::HeadlessHost::FontAnswer{chosen, 110});
    SendMessage(hwnd(), WM_COMMAND, IDM_FONTS, 0);
    pump();
    EXPECT_EQ(user::surfaceOf(hwnd())->pixels, byKeys);
    EXPECT_EQ(shell.currentFont.lfHeight, afterKeys.lfHeight);
    EXPECT_STREQ(shell.currentFont.lfFaceName, afterKeys.lfFaceName);
}

TEST_F(EverydayKeysTest, CtrlWheelStepsByNotchesAndAPlainWheelMessageDoesNot) {
    auto wheel = [&](int delta, bool control) {
        const WPARAM keys = control ? MK_CONTROL : 0;
        SendMessage(hwnd(), WM_MOUSEWHEEL, keys | (WPARAM(WORD(std::int16_t(delta))) << 16), 0);
    };
    wheel(WHEEL_DELTA, true);
    EXPECT_EQ(shell.pointSize, 11);
    wheel(2 * WHEEL_DELTA, true);
    EXPECT_EQ(shell.pointSize, 13);
    wheel(-WHEEL_DELTA, true);
    EXPECT_EQ(shell.pointSize, 12);
    // A fine-grained wheel adds its turns up to a notch.
    wheel(WHEEL_DELTA / 2, true);
    EXPECT_EQ(shell.pointSize, 12);
    wheel(WHEEL_DELTA / 2, true);
    EXPECT_EQ(shell.pointSize, 13);
    wheel(WHEEL_DELTA, false);
    EXPECT_EQ(shell.pointSize, 13);

    // The host's own delivery posts the message for the loop.
    user::wheelTurned(hwnd(), -WHEEL_DELTA, true, false);
    pump();
    EXPECT_EQ(shell.pointSize, 12);
}

TEST_F(EverydayKeysTest, F5ReadsTheFileAgainAndKeepsTheTopLine) {
    for (int i = 0; i < 3; ++i) SendMessage(hwnd(), WM_VSCROLL, SB_PAGEDOWN, 0);
    pump();
    const int before = top();
    ASSERT_GT(before, 10);
    const std::string titleBefore = title();

    // The file grew a marked first line; the top stays on the same paragraph number.
    std::string text = "A new first line\n";
    for (int i = 1; i <= 220; ++i) text += "Line " + std::to_string(i) + " of a changed document\n";
    ASSERT_TRUE(vxtest::writeFile(path, text));
    host->script.push_back([] { user::keyDown(shell.mainHwnd, VK_F5, false, false, false); });
    runMessageLoop();
    EXPECT_EQ(top(), before);
    EXPECT_EQ(window->view.store()->count(), 221);
    EXPECT_EQ(title(), titleBefore);
    EXPECT_TRUE(reports().empty());

    // Shorter than the top: the last page.
    writeDocument("long.txt", "one\ntwo\nthree\n");
    SendMessage(hwnd(), WM_COMMAND, IDM_RELOAD, 0);
    pump();
    EXPECT_EQ(window->view.store()->count(), 3);
    EXPECT_EQ(top(), 0);

    // A file that cannot be read any more: a report, and the document stays.
    std::remove(path.c_str());
    SendMessage(hwnd(), WM_COMMAND, IDM_RELOAD, 0);
    pump();
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0].rfind("Failure using text file ", 0), 0u) << reports()[0];
    EXPECT_EQ(window->view.store()->count(), 3);
}

TEST_F(EverydayKeysTest, AWrappedParagraphKeepsItsLineAndPastedTextHasNothingToRead) {
    std::string longParagraph;
    for (int i = 0; i < 200; ++i) longParagraph += "word" + std::to_string(i) + " ";
    writeDocument("long.txt", longParagraph + "\nend\n");
    ASSERT_EQ(window->openFileByName(path.c_str(), false), kNoProblem);
    SendMessage(hwnd(), WM_VSCROLL, SB_LINEDOWN, 0);
    SendMessage(hwnd(), WM_VSCROLL, SB_LINEDOWN, 0);
    pump();
    const int topChar = window->view.topChar();
    ASSERT_GT(topChar, 0);
    SendMessage(hwnd(), WM_COMMAND, IDM_RELOAD, 0);
    pump();
    EXPECT_EQ(top(), 0);
    EXPECT_EQ(window->view.topChar(), topChar);

    host->clipboard = "pasted words";
    SendMessage(hwnd(), WM_COMMAND, IDM_PASTE, 0);
    pump();
    const TextContainer* pasted = window->view.store();
    SendMessage(hwnd(), WM_COMMAND, IDM_RELOAD, 0);
    EXPECT_EQ(window->view.store(), pasted);
    EXPECT_TRUE(reports().empty());
}

TEST_F(EverydayKeysTest, MenuItemsCarryTheirAcceleratorsKeys) {
    // Before any key was translated, the table named like the menu gives the keys.
    const user::WindowView view = user::viewOf(hwnd());
    std::map<std::string, std::string> shortcuts;
    for (const auto& popup : view.menu)
        for (const auto& item : popup.children)
            if (!item.separator) shortcuts[item.text] = item.shortcut;
    EXPECT_EQ(shortcuts["&Open"], "Ctrl+O");
    EXPECT_EQ(shortcuts["&Reload"], "F5");
    EXPECT_EQ(shortcuts["E&xit"], "Ctrl+Q");
    EXPECT_EQ(shortcuts["&Paste"], "Shift+Ins");
    EXPECT_EQ(shortcuts["&Fonts"], "Ctrl+F");
    EXPECT_EQ(shortcuts["Text &Color"], "");
    EXPECT_EQ(shortcuts["&Larger Type"], "Ctrl++");
    EXPECT_EQ(shortcuts["&Smaller Type"], "Ctrl+-");
    EXPECT_EQ(shortcuts["&Normal Size"], "Ctrl+0");
    EXPECT_EQ(shortcuts["&About"], "");
}

}  // namespace
