// Selecting with the mouse, Select All, Copy and the find bar: the shell's side of the view's
// selection and find. The view decides what is under the pointer and what matches; the shell
// turns messages into those requests, repaints and talks to the clipboard and the find bar.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/problem_report.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"

namespace {

constexpr const char* kNoMatchText = "No match";

// The y of a pointer held above or below the lines shown, pulled onto the first or last of
// them: a drag beyond the window selects up to the edge of what is visible.
std::int32_t clampToPage(std::int32_t yPx, const aaBrowse& view) {
    const std::int32_t lastPx = std::max<std::int32_t>(view.linesPerPage() * view.rowHeight() - 1, 0);
    return std::clamp<std::int32_t>(yPx, 0, lastPx);
}

}  // namespace

void MainWindow::selectionChanged(bool toPrimary) {
    // A caret being browsed with goes where the selection now ends (a click, a match).
    const bool caretMoves = view.caretBrowsing() && view.caret() != view.selectionActive();
    if (caretMoves) view.placeCaret(view.selectionActive());
    if (ErrorCode code = view.reDraw(hwnd); code != kNoProblem) reportProblem("Selection ", code);
    makeItShow(false);
    if (toPrimary && view.hasSelection()) putSelection(CF_PRIMARYUNICODETEXT);
    NotifyAccessibleEvent(hwnd, AccessibleEvent::SelectionChanged);
    if (caretMoves) NotifyAccessibleEvent(hwnd, AccessibleEvent::CaretMoved);
}

LRESULT MainWindow::onMouse(UINT message, WPARAM keys, LPARAM point) {
    if (!shell.documentLoaded || !shell.fontReady) return 0;
    const std::int32_t x = GET_X_LPARAM(point);
    const std::int32_t y = GET_Y_LPARAM(point);
    const TextPos anchorBefore = view.selectionAnchor();
    const TextPos activeBefore = view.selectionActive();
    bool toPrimary = false;
    switch (message) {
        case WM_LBUTTONDOWN: {
            const TextPos at = view.positionAt(x, clampToPage(y, view));
            // Shift extends from where the selection began (or the last click).
            view.setSelection((keys & MK_SHIFT) ? anchorBefore : at, at);
            dragging_ = true;
            dragPoint_ = POINT{LONG(x), LONG(y)};
            SetCapture(hwnd);
            SetTimer(hwnd, kDragScrollTimer, kDragScrollMs, nullptr);
            break;
        }
        case WM_LBUTTONDBLCLK:
            view.selectWordAt(view.positionAt(x, clampToPage(y, view)));
            toPrimary = true;
            break;
        case WM_LBUTTONTRIPLECLK:
            view.selectParagraphAt(view.positionAt(x, clampToPage(y, view)));
            toPrimary = true;
            break;
        case WM_MOUSEMOVE:
            if (!dragging_ || !(keys & MK_LBUTTON)) return 0;
            dragPoint_ = POINT{LONG(x), LONG(y)};
            view.setSelection(anchorBefore, view.positionAt(x, clampToPage(y, view)));
            break;
        case WM_LBUTTONUP:
            if (!dragging_) return 0;
            dragging_ = false;
            ReleaseCapture();
            KillTimer(hwnd, kDragScrollTimer);
            if (view.hasSelection()) putSelection(CF_PRIMARYUNICODETEXT);
            return 0;
        default: return 0;
    }
    // A double or triple click ends the drag its first press began.
    if (message != WM_LBUTTONDOWN && message != WM_MOUSEMOVE && dragging_) {
        dragging_ = false;
        ReleaseCapture();
        KillTimer(hwnd, kDragScrollTimer);
    }
    if (view.selectionAnchor() != anchorBefore || view.selectionActive() != activeBefore)
        selectionChanged(toPrimary);
    else if (toPrimary && view.hasSelection())
        putSelection(CF_PRIMARYUNICODETEXT);
    return 0;
}

void MainWindow::onDragTimer() {
    if (!dragging_) {
        KillTimer(hwnd, kDragScrollTimer);
        return;
    }
    const std::int32_t pageBottomPx = view.linesPerPage() * view.rowHeight();
    ErrorCode result = kNoProblem;
    if (dragPoint_.y < 0)
        result = view.lineUp(hwnd);
    else if (dragPoint_.y >= pageBottomPx)
        result = view.lineDown(hwnd);
    else
        return;  // inside the window the pointer's own moves do the selecting
    if (result != kNoProblem) reportProblem("Vert Scroll ", result);
    view.setSelection(view.selectionAnchor(),
                      view.positionAt(dragPoint_.x, clampToPage(dragPoint_.y, view)));
    selectionChanged(false);
    updateScrollThumb();
}

void MainWindow::cmSelectAll() {
    if (!shell.documentLoaded) return;
    view.selectAll();
    selectionChanged(true);
}

bool MainWindow::putSelection(UINT format) {
    const std::u32string text = view.selectedText();
    if (text.empty()) return false;
    const DWORD bytes = DWORD((text.size() + 1) * sizeof(char32_t));
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes);
    if (!block) return false;
    auto* units = static_cast<char32_t*>(GlobalLock(block));
    if (!units) {
        GlobalFree(block);
        return false;
    }
    std::memcpy(units, text.data(), text.size() * sizeof(char32_t));
    units[text.size()] = 0;
    GlobalUnlock(block);
    if (!OpenClipboard(hwnd)) {
        GlobalFree(block);
        return false;
    }
    EmptyClipboard();
    const bool placed = SetClipboardData(format, block) != nullptr;  // the block is its now
    CloseClipboard();
    return placed;
}

void MainWindow::cmCopy() {
    if (view.hasSelection()) putSelection(CF_UNICODETEXT);
}

void MainWindow::cmFind() {
    if (findBar_) {
        FocusFindBar(findBar_);
        return;
    }
    findRecord_ = FINDREPLACEW{};
    findRecord_.lStructSize = sizeof(FINDREPLACEW);
    findRecord_.hwndOwner = hwnd;
    findRecord_.hInstance = shell.appInstance;
    findRecord_.Flags = FR_DOWN | (finder_.matchCase() ? FR_MATCHCASE : 0);
    findRecord_.lpstrFindWhat = findWhat_;
    findRecord_.wFindWhatLen = WORD(kFindWhatSize);
    findBar_ = FindTextW(&findRecord_);
}

void MainWindow::cmFindAgain(bool forward) {
    if (!findBar_ || finder_.empty()) {
        cmFind();
        return;
    }
    runFind(forward, false);
}

void MainWindow::closeFindBar() {
    if (!findBar_) return;
    DestroyWindow(findBar_);
    findBar_ = nullptr;
}

LRESULT MainWindow::onKeyPressed(WPARAM virtualKey, LPARAM lParam) {
    if (virtualKey == VK_ESCAPE && findBar_) {
        closeFindBar();
        return 0;
    }
    return onKeyDown(virtualKey, lParam);
}

void MainWindow::onFindBar(const FINDREPLACEW* record) {
    if (!record || record != &findRecord_ || !findBar_) return;
    if (record->Flags & FR_DIALOGTERM) {
        closeFindBar();
        return;
    }
    // The bar's text is code points, as the document's is; the buffer always ends in a NUL.
    const DocText pattern(findWhat_, std::char_traits<char32_t>::length(findWhat_));
    finder_.setPattern(pattern, (record->Flags & FR_MATCHCASE) != 0);
    if (finder_.empty()) {
        SetFindStatus(findBar_, "");
        return;
    }
    if (record->Flags & FR_EDITED) {
        // Typing refines the match in place rather than stepping past it.
        runFind(true, true);
        return;
    }
    if (record->Flags & FR_FINDNEXT) runFind((record->Flags & FR_DOWN) != 0, false);
}

void MainWindow::runFind(bool forward, bool refine) {
    if (!findBar_ || !shell.documentLoaded) return;
    const FindResult found = view.find(hwnd, finder_, forward, refine);
    char status[64] = {};
    if (!found.found) {
        std::snprintf(status, sizeof status, "%s", kNoMatchText);
    } else {
        std::snprintf(status, sizeof status, "%d of %d%s", int(found.index), int(found.total),
                      !found.wrapped ? ""
                      : forward      ? ", wrapped to the top"
                                     : ", wrapped to the end");
    }
    SetFindStatus(findBar_, status);
    makeItShow(false);
    updateScrollThumb();
}
