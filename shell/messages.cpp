// The main window's messages and commands: handleMessage and its tables for WM_COMMAND and
// WM_VSCROLL. Each row is one call; painting is in paint.cpp.
#include <cstdint>

#include "base/problem_report.h"
#include "resources/resource_ids.h"
#include "shell/drop_list.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"

namespace {

// WM_COMMAND and WM_VSCROLL results: 1 for the rows that handled a scroll, 0 otherwise.
constexpr LRESULT kHandled = 1;
// Ctrl+0: the size the program starts with when its settings hold none.
constexpr int kNormalPointSize = ShellState{}.pointSize;

// The keyboard's scroll commands post the scroll bar's own message, so both run the same code.
bool scrollCodeOfCommand(WPARAM command, WPARAM& code) {
    switch (command) {
        case IDM_PAGEUP: code = SB_PAGEUP; return true;
        case IDM_PAGEDOWN: code = SB_PAGEDOWN; return true;
        case IDM_LINEUP: code = SB_LINEUP; return true;
        case IDM_LINEDOWN: code = SB_LINEDOWN; return true;
        case IDM_TOP: code = SB_TOP; return true;
        case IDM_BOTTOM: code = SB_BOTTOM; return true;
        default: return false;
    }
}

}  // namespace

LRESULT MainWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: readFontSettings(); return 0;
        case WM_DESTROY:
            ensureRecentFiles();  // a name start-up left for later is kept all the same
            PostQuitMessage(0);
            return 0;
        case kFirstPagePresented: ensureRecentFiles(); return 0;
        case WM_PAINT: paintWindow(); return 0;
        case WM_CLOSE: return onClose();
        case WM_ERASEBKGND: return onEraseBackground();
        case WM_GETMINMAXINFO: return onGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
        case WM_COMMAND: return onCommand(wParam);
        case WM_VSCROLL: return onVScroll(wParam, lParam);
        case WM_INITMENU: return onInitMenu();
        case WM_MOUSEWHEEL: return onMouseWheel(wParam);
        case WM_DROPFILES: onDropFiles(reinterpret_cast<HDROP>(wParam)); return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_LBUTTONTRIPLECLK:
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP: return onMouse(message, wParam, lParam);
        case WM_TIMER:
            if (wParam == kDragScrollTimer) onDragTimer();
            return 0;
        case WM_KEYDOWN: return onKeyPressed(wParam, lParam);
        case WM_GETOBJECT: return onGetObject(wParam, lParam);
        case WM_FINDREPLACE: onFindBar(reinterpret_cast<const FINDREPLACEW*>(lParam)); return 0;
        case WM_QUERYNEWPALETTE: return realizeViewPalette();
        case WM_PALETTECHANGED:
            // A change this window caused by realising its own palette needs no answer.
            if (reinterpret_cast<HWND>(wParam) != hwnd) realizeViewPalette();
            return 0;
        default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

LRESULT MainWindow::onClose() {
    DragAcceptFiles(hwnd, FALSE);
    freeDropList();
    DestroyWindow(hwnd);
    return 0;
}

LRESULT MainWindow::onEraseBackground() {
    RECT client = {};
    GetClientRect(hwnd, &client);
    view.setClientRect(client);
    BOOL painted = view.eraseUpdate(hwnd);
    // Once the background has been painted over, the next paint must show the text again.
    if (shell.viewIsCurrent) shell.viewIsCurrent = painted == 0;
    return painted;
}

LRESULT MainWindow::onGetMinMaxInfo(MINMAXINFO* info) {
    // The only notice of a size change the shell takes: the next paint lays out and draws anew.
    if (info != nullptr) {
        const LONG leastPx = desktopToDevicePx(kMinTrackSizePx);
        info->ptMinTrackSize = POINT{leastPx, leastPx};
    }
    shell.viewIsCurrent = false;
    shell.sizeChanged = true;
    view.resetDrawRange();
    return 0;
}

LRESULT MainWindow::onCommand(WPARAM command) {
    if (WPARAM code = 0; scrollCodeOfCommand(command, code)) {
        PostMessage(hwnd, WM_VSCROLL, code, 0);
        return kHandled;
    }
    if (command >= IDM_RECENT1 && command < IDM_RECENT1 + kRecentFileCount) {
        int entry = int(command - IDM_RECENT1);
        if (ErrorCode code = openFileByName(recentFiles[entry], false); code != kNoProblem)
            reportProblem("Failure using text file", code);
        return 0;
    }
    switch (command) {
        case IDM_ABOUT: cmAbout(); break;
        case IDM_EXIT: PostMessage(hwnd, WM_CLOSE, 0, 0); break;
        case IDM_LOOKATTHIS:
            if (ErrorCode code = showSplashText(); code != kNoProblem)
                reportProblem("Error with showSplashText ", code);
            break;
        case IDM_FONTS: cmChooseFont(); break;
        case IDM_OPEN: cmOpen(); break;
        case IDM_TEXTCOLOR: cmFGColor(); break;
        case IDM_PASTE: cmPaste(); break;
        case IDM_RELOAD: cmReload(); break;
        case IDM_FONTLARGER: changePointSize(shell.pointSize + 1); break;
        case IDM_FONTSMALLER: changePointSize(shell.pointSize - 1); break;
        case IDM_FONTNORMAL: changePointSize(kNormalPointSize); break;
        case IDM_COPY: cmCopy(); break;
        case IDM_SELECTALL: cmSelectAll(); break;
        case IDM_FIND: cmFind(); break;
        case IDM_FINDNEXT: cmFindAgain(true); break;
        case IDM_FINDPREV: cmFindAgain(false); break;
        case IDM_CARET: cmToggleCaret(); break;
        default: break;  // an unknown command does nothing; DefWindowProc is not called
    }
    return 0;
}

LRESULT MainWindow::onVScroll(WPARAM code, LPARAM lParam) {
    ErrorCode result = kNoProblem;
    switch (code) {
        case SB_LINEUP: result = view.lineUp(hwnd); break;
        case SB_LINEDOWN: result = view.lineDown(hwnd); break;
        case SB_PAGEUP: result = view.pageUp(hwnd); break;
        case SB_PAGEDOWN: result = view.pageDown(hwnd); break;
        case SB_THUMBPOSITION: {
            // The position is a signed 16-bit number; the fraction is taken in double precision.
            auto position = static_cast<std::int16_t>(LOWORD(lParam));
            result = view.thumbTo(hwnd, position / double(kScrollScale));
            break;
        }
        case SB_TOP: result = view.toTop(hwnd); break;
        case SB_BOTTOM: result = view.toBottom(hwnd); break;
        case SB_THUMBTRACK: return 0;  // the text moves only when the thumb is released
        case SB_ENDSCROLL: updateScrollThumb(); return kHandled;
        default: return 0;
    }
    if (result != kNoProblem) reportProblem("Vert Scroll ", result);
    makeItShow(false);
    updateScrollThumb();
    NotifyAccessibleEvent(hwnd, AccessibleEvent::Scrolled);
    return kHandled;
}

LRESULT MainWindow::onMouseWheel(WPARAM wParam) {
    // Only Ctrl+wheel reaches the program as this message: a notch is one point, away from the
    // user larger. A wheel that sends finer turns adds them up to whole notches.
    if ((LOWORD(wParam) & MK_CONTROL) == 0) return DefWindowProc(hwnd, WM_MOUSEWHEEL, wParam, 0);
    wheelUnits_ += static_cast<std::int16_t>(HIWORD(wParam));
    const int steps = wheelUnits_ / WHEEL_DELTA;
    wheelUnits_ -= steps * WHEEL_DELTA;
    if (steps != 0) changePointSize(shell.pointSize + steps);
    return 0;
}

LRESULT MainWindow::onInitMenu() {
    ensureRecentFiles();  // the File menu shows them however early it is opened
    // The window's own menu, not wParam: Paste is offered only while the clipboard has text.
    UINT state = IsClipboardFormatAvailable(CF_UNICODETEXT) ? MF_ENABLED : MF_GRAYED;
    EnableMenuItem(GetMenu(hwnd), IDM_PASTE, MF_BYCOMMAND | state);
    // Copy has something to copy only while text is selected.
    const UINT copyState = view.hasSelection() ? MF_ENABLED : MF_GRAYED;
    EnableMenuItem(GetMenu(hwnd), IDM_COPY, MF_BYCOMMAND | copyState);
    return 0;
}
