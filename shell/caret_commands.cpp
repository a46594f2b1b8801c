// Caret browsing and the accessible text: F7, the keys that move the caret, and the answer to
// a host that asks for what assistive technology reads. The view decides where the caret goes;
// the shell routes the keys, shows the page and tells the host what changed.
#include "base/problem_report.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"

namespace {

// The caret's move for a key, with Ctrl held or not; false for a key the caret leaves alone.
bool caretMoveOf(WPARAM key, bool control, aaBrowse::CaretMove& move) {
    using Move = aaBrowse::CaretMove;
    switch (key) {
        case VK_LEFT: move = control ? Move::WordLeft : Move::Left; return true;
        case VK_RIGHT: move = control ? Move::WordRight : Move::Right; return true;
        case VK_UP: move = Move::Up; return true;
        case VK_DOWN: move = Move::Down; return true;
        case VK_HOME: move = control ? Move::DocumentStart : Move::LineStart; return true;
        case VK_END: move = control ? Move::DocumentEnd : Move::LineEnd; return true;
        case VK_PRIOR: move = Move::PageUp; return true;
        case VK_NEXT: move = Move::PageDown; return true;
        default: return false;
    }
}

}  // namespace

bool isCaretKey(const MSG& msg) {
    if (!shell.caretBrowsing || msg.message != WM_KEYDOWN || msg.hwnd != shell.mainHwnd)
        return false;
    aaBrowse::CaretMove move{};
    return caretMoveOf(msg.wParam, false, move);
}

void MainWindow::cmToggleCaret() {
    shell.caretBrowsing = !shell.caretBrowsing;
    view.setCaretBrowsing(shell.caretBrowsing);
    if (!shell.documentLoaded || !shell.fontReady) return;
    if (ErrorCode code = view.reDraw(hwnd); code != kNoProblem) reportProblem("Caret ", code);
    makeItShow(false);
    if (shell.caretBrowsing) NotifyAccessibleEvent(hwnd, AccessibleEvent::CaretMoved);
}

LRESULT MainWindow::onKeyDown(WPARAM key, LPARAM lParam) {
    aaBrowse::CaretMove move{};
    const bool control = GetKeyState(int(VK_CONTROL)) < 0;
    if (!view.caretBrowsing() || !caretMoveOf(key, control, move))
        return DefWindowProc(hwnd, WM_KEYDOWN, key, lParam);
    if (!shell.documentLoaded || !shell.fontReady) return 0;
    const bool extend = GetKeyState(int(VK_SHIFT)) < 0;
    const TextRange selectedBefore = view.selection();
    const TextPos caretBefore = view.caret();
    const std::int16_t topParagraph = view.topParagraph(), topChar = view.topChar();
    if (!view.moveCaret(hwnd, move, extend)) return 0;
    makeItShow(false);
    updateScrollThumb();
    if (view.topParagraph() != topParagraph || view.topChar() != topChar)
        NotifyAccessibleEvent(hwnd, AccessibleEvent::Scrolled);
    const TextRange selected = view.selection();
    if (selected.start != selectedBefore.start || selected.end != selectedBefore.end) {
        if (view.hasSelection()) putSelection(CF_PRIMARYUNICODETEXT);
        NotifyAccessibleEvent(hwnd, AccessibleEvent::SelectionChanged);
    }
    if (view.caret() != caretBefore) NotifyAccessibleEvent(hwnd, AccessibleEvent::CaretMoved);
    return 0;
}

LRESULT MainWindow::onGetObject(WPARAM wParam, LPARAM lParam) {
    if (lParam != kObjectIdAccessibleText) return DefWindowProc(hwnd, WM_GETOBJECT, wParam, lParam);
    return reinterpret_cast<LRESULT>(static_cast<AccessibleText*>(&accessible_));
}

void MainWindow::accessibleChanged(AccessibleEvent event) {
    if (shell.documentLoaded && shell.fontReady) {
        if (ErrorCode code = view.reDraw(hwnd); code != kNoProblem)
            reportProblem("Selection ", code);
        makeItShow(false);
        updateScrollThumb();
    }
    NotifyAccessibleEvent(hwnd, event);
}
