// Start-up and tear-down of the main window: the window class, the MainWindow constructor's
// steps, the destructor and the window procedure that hands every message to the object.
#include "shell/main_window.h"

#include <cstdlib>

#include "base/problem_report.h"
#include "resources/resource_ids.h"
#include "shell/shell_state.h"

namespace {

// Window word 0 holds the MainWindow pointer.
constexpr int kObjectWord = 0;
constexpr int kWindowExtraBytes = 4;

// Failures at start that end the program: it leaves with exit code 0, as a program that
// could not start at all.
[[noreturn]] void endProgram() { std::exit(0); }

void loadClassName() {
    LoadString(shell.appInstance, IDS_CLASSNAME, shell.className, kClassNameSize);
}

// The density at which the desktop's pixels are device pixels.
constexpr int kDesktopPixelsPerInch = 96;

}  // namespace

int desktopToDevicePx(int desktopPx) {
    HDC screen = GetDC(nullptr);
    const int perInch = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    if (perInch <= 0) return desktopPx;
    return MulDiv(desktopPx, perInch, kDesktopPixelsPerInch);
}

void registerMainClass() {
    loadClassName();
    WNDCLASS windowClass = {};
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = mainWindowProc;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = kWindowExtraBytes;
    windowClass.hInstance = shell.appInstance;
    windowClass.hIcon = LoadIcon(shell.appInstance, shell.className);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = nullptr;  // the view paints the background itself
    windowClass.lpszMenuName = shell.className;
    windowClass.lpszClassName = shell.className;
    if (!RegisterClass(&windowClass)) endProgram();
}

MainWindow::MainWindow() {
    if (shell.className[0] == '\0') loadClassName();  // a second instance did not register
    shell.accelerators = LoadAccelerators(shell.appInstance, shell.className);

    char title[kTitleSize] = {};
    LoadString(shell.appInstance, IDS_TITLE, title, kTitleSize);

    // WM_CREATE arrives during the call and reads the font and colour settings.
    hwnd = CreateWindow(shell.className, title, WS_OVERLAPPEDWINDOW | WS_VSCROLL,
                        desktopToDevicePx(kMainWindowXPx), desktopToDevicePx(kMainWindowYPx),
                        desktopToDevicePx(kMainWindowWidthPx),
                        desktopToDevicePx(kMainWindowHeightPx), nullptr, nullptr,
                        shell.appInstance, this);
    shell.mainHwnd = hwnd;
    if (hwnd == nullptr) endProgram();
    windowAlive_ = true;

    ShowWindow(hwnd, shell.cmdShow);
    SetScrollRange(hwnd, SB_VERT, 0, kScrollScale, FALSE);
    SetScrollPos(hwnd, SB_VERT, 0, TRUE);

    if (ErrorCode code = defaultFont(); code != kNoProblem) {
        reportProblem("Cannot defaultFont", code);
        endProgram();
    }
    UpdateWindow(hwnd);
    // The recent files wait until the first page is on the screen (ensureRecentFiles).
}

MainWindow::~MainWindow() {
    if (windowAlive_) {
        SetWindowLongPtr(hwnd, kObjectWord, 0);
        DestroyWindow(hwnd);
        windowAlive_ = false;
    }
}

LRESULT mainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* window = reinterpret_cast<MainWindow*>(GetWindowLongPtr(hwnd, kObjectWord));
    if (window == nullptr && message == WM_CREATE) {
        auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
        window = static_cast<MainWindow*>(create->lpCreateParams);
        SetWindowLongPtr(hwnd, kObjectWord, reinterpret_cast<LONG_PTR>(window));
        // Messages the creation sends after WM_CREATE fall back to DefWindowProc with the
        // object's handle, so it must be known before CreateWindow returns it.
        if (window != nullptr) window->hwnd = hwnd;
    }
    if (window == nullptr) return DefWindowProc(hwnd, message, wParam, lParam);

    LRESULT result = window->handleMessage(message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The window's last message: the object must not be reached through it any more.
        SetWindowLongPtr(hwnd, kObjectWord, 0);
        window->windowDestroyed();
    }
    return result;
}
