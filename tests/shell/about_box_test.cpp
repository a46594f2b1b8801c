// The About box: shown from its template with the program's icon, closed by any command.
#include "shell_fixture.h"

namespace {

TEST_F(ShellTest, AboutBoxShowsItsTemplateAndAnyCommandClosesIt) {
    start();
    for (int answer : {IDOK, IDCANCEL, 108}) {  // the OK button or Enter, Esc or the close box
        host->dialogAnswers.push_back(answer);
        EXPECT_EQ(SendMessage(hwnd(), WM_COMMAND, 101, 0), 0);
    }
    ASSERT_EQ(host->dialogsShown.size(), 3u);
    const host::DialogLayout& shown = host->dialogsShown[0];
    EXPECT_EQ(shown.caption, "About Vellumix");
    ASSERT_EQ(shown.controls.size(), 5u);
    EXPECT_EQ(shown.controls[0].text, "&OK");
    EXPECT_EQ(shown.controls[1].id, 108);
    EXPECT_EQ(shown.controls[1].text, "The Vellumix developers");
    EXPECT_NE(shown.controls[3].iconImage, nullptr);
    EXPECT_TRUE(host->dialogAnswers.empty());  // each box took exactly one command
}

TEST(AboutDialogProc, SystemCommandsAreHandledOtherMessagesAreNot) {
    // Without a running dialog EndDialog has nothing to end; the procedure's answers are what
    // the dialog manager reads.
    EXPECT_EQ(aboutDialogProc(nullptr, WM_INITDIALOG, 0, 0), FALSE);
    EXPECT_EQ(aboutDialogProc(nullptr, WM_PAINT, 0, 0), FALSE);
    EXPECT_EQ(aboutDialogProc(nullptr, WM_SYSCOMMAND, SC_MOVE, 0), TRUE);
    EXPECT_EQ(aboutDialogProc(nullptr, WM_SYSCOMMAND, SC_CLOSE, 0), TRUE);
}

}  // namespace
