// The program's entry point and its message loop: start the main window, show the
// demonstration text or the file named on the command line, accept dropped files, and run
// until the window is closed.
#include "shell/win_main.h"

#include "base/problem_report.h"
#include "shell/main_window.h"
#include "shell/settings.h"
#include "shell/shell_state.h"

ShellState shell;

namespace {

// GetMessage's answer when the host can give no more input (the real desktop is quitting, a
// test's script has run out): the loop must end then as it does on WM_QUIT.
constexpr BOOL kHostGone = -1;

}  // namespace

int runMessageLoop() {
    MSG msg = {};
    for (;;) {
        BOOL got = GetMessage(&msg, nullptr, 0, 0);
        if (got == 0) return int(msg.wParam);
        if (got == kHostGone) return 0;
        // With the caret on, its keys move it instead of scrolling the page.
        if (isCaretKey(msg)) {
            DispatchMessage(&msg);
            continue;
        }
        if (!TranslateAccelerator(msg.hwnd, shell.accelerators, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
}

void setDocumentEncoding(unicode::EncodingChoice choice) { shell.encodingChoice = choice; }

int WinMain(HINSTANCE instance, HINSTANCE prevInstance, const char* cmdLine, int cmdShow) {
    shell.appInstance = instance;
    shell.prevInstance = prevInstance;
    shell.cmdShow = cmdShow;
    if (prevInstance == nullptr) registerMainClass();

    MainWindow mainWindow;

    if (readShowSplashText() != 0) {
        if (ErrorCode code = mainWindow.showSplashText(); code != kNoProblem) {
            reportProblem("Failed to load Splash Text", code);
            return 0;  // the MainWindow's destructor takes the window down with it
        }
    } else if (cmdLine != nullptr && cmdLine[0] != '\0') {
        // The whole tail is one file name: no splitting, no quote handling. It enters the
        // recent files once they are read, after the first page.
        if (ErrorCode code = mainWindow.openFileByName(cmdLine, false); code != kNoProblem)
            reportProblem("Bad file name on command line", code);
        else
            mainWindow.addRecentFileLater(cmdLine);
    }

    shell.dropList = nullptr;
    DragAcceptFiles(shell.mainHwnd, TRUE);

    return runMessageLoop();
}
