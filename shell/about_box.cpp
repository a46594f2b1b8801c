// The About box: a small modal dialog with the program's name, icon and maker, closed by any
// of its commands.
#include "shell/main_window.h"
#include "shell/shell_state.h"

namespace {

constexpr const char kAboutDialogName[] = "About";  // stored as ABOUT; names ignore case
constexpr int kAboutResult = 1;
constexpr WPARAM kSysCommandMask = 0xFFF0;  // the low four bits of a system command are the platform's

}  // namespace

void MainWindow::cmAbout() {
    FARPROC procedure = MakeProcInstance(aboutDialogProc, shell.appInstance);
    DialogBox(shell.appInstance, kAboutDialogName, hwnd, procedure);
    FreeProcInstance(procedure);
}

BOOL aboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:  // the OK button, Enter, Esc and the close box alike
            EndDialog(dialog, kAboutResult);
            return TRUE;
        case WM_SYSCOMMAND:
            // The system menu's commands are taken as handled; its Close ends the box as the
            // close box does, so the box can always be closed.
            if ((wParam & kSysCommandMask) == SC_CLOSE) EndDialog(dialog, kAboutResult);
            return TRUE;
        default: return FALSE;  // WM_INITDIALOG included
    }
}
