// The paint protocol: the view is drawn again only when the window's content may have been lost
// or a command changed it (drawing composes every line from generated glyphs). Also the scroll
// thumb's mapping and the palette messages.
#include <cstdint>

#include "base/problem_report.h"
#include "engine/type_engine.h"
#include "render/ramp_palette.h"
#include "shell/first_paint.h"
#include "shell/main_window.h"
#include "shell/shell_state.h"

namespace {

// The thumb keeps this many client-height pixels from either end of the bar, except at the
// very start and the very end of the document.
constexpr std::int32_t kThumbMarginPx = 4;
constexpr std::int32_t kLastPositionBeforeEnd = kScrollScale - 1;

}  // namespace

void MainWindow::paintWindow() {
    // A report's message box is up inside a show; the platform sends the paint again later.
    if (shell.inPaint) return;
    shell.inPaint = true;

    PAINTSTRUCT paint = {};
    HDC hdc = BeginPaint(hwnd, &paint);
    int saved = SaveDC(hdc);
    // No palette is selected: the line renderer writes physical palette indices itself.
    SetROP2(hdc, R2_COPYPEN);
    SetMapMode(hdc, MM_TEXT);
    SetWindowOrg(hdc, 0, 0);
    SetViewportOrg(hdc, 0, 0);
    SetBkColor(hdc, shell.backColor);

    RECT client = {};
    GetClientRect(hwnd, &client);
    if (!shell.viewIsCurrent) {
        if (shell.sizeChanged) {
            view.setClientRect(client);
            view.resetDrawRange();
            shell.sizeChanged = false;
        }
        if (ErrorCode code = view.show(hdc); code != kNoProblem)
            reportProblem("Error from aaBrowse::show ", code);
        else if (shell.documentLoaded)
            documentPageDrawn(hwnd);
        shell.viewIsCurrent = true;
    }

    RestoreDC(hdc, saved);
    EndPaint(hwnd, &paint);
    shell.inPaint = false;
}

void MainWindow::makeItShow(bool eraseFirst) {
    if (!shell.documentLoaded || !shell.fontReady) return;  // nothing to show yet
    shell.viewIsCurrent = false;

    if (shell.paletteDirty) {
        if (ErrorCode code = newPalette(); code != kNoProblem) {
            reportProblem("New Palette failed from makeItShow", code);
            return;
        }
    }

    HDC hdc = GetDC(hwnd);
    ErrorCode ready = view.engine() ? view.engine()->getReadyToPaint(hdc) : kNullPointer;
    ReleaseDC(hwnd, hdc);
    if (ready != kNoProblem) {
        reportProblem("getReadyToPaint failed from makeItShow", ready);
        return;
    }

    if (eraseFirst) InvalidateRect(hwnd, nullptr, TRUE);
    // The paint runs now if anything is invalid; the erase marks the view as not current.
    UpdateWindow(hwnd);
}

std::int32_t thumbPosition(std::int32_t position, std::int32_t clientHeightPx) {
    // Without a client height (minimized) there is no bar to map onto: the thumb shows the
    // view's position itself.
    if (clientHeightPx <= 0) return position;
    std::int32_t t = position * clientHeightPx / kScrollScale;
    if (position == 0)
        t = 0;
    else if (t < kThumbMarginPx)
        t = kThumbMarginPx;
    else if (position >= kLastPositionBeforeEnd)
        t = clientHeightPx;
    else if (t > clientHeightPx - kThumbMarginPx)
        t = clientHeightPx - kThumbMarginPx;
    return t * kScrollScale / clientHeightPx;
}

void MainWindow::updateScrollThumb() {
    auto position = std::int32_t(view.scrollPosition());
    RECT client = {};
    GetClientRect(hwnd, &client);
    SetScrollPos(hwnd, SB_VERT, thumbPosition(position, client.bottom - client.top), TRUE);
}

LRESULT MainWindow::realizeViewPalette() {
    if (!view.engine() || view.engine()->palette() == nullptr) return 0;

    HDC hdc = GetDC(hwnd);
    LRESULT changed = 0;
    // Builds the logical palette first when needed; a display that cannot show it ends the
    // program inside this call.
    if (HPALETTE palette = view.engine()->palette()->realizedPalette(hdc); palette != nullptr) {
        HPALETTE previous = SelectPalette(hdc, palette, FALSE);
        changed = RealizePalette(hdc) > 0 ? 1 : 0;
        // The colours on screen moved; the pixels did not, so no erase and no new show.
        if (changed) InvalidateRect(hwnd, nullptr, FALSE);
        SelectPalette(hdc, previous, FALSE);
    }
    ReleaseDC(hwnd, hdc);
    return changed;
}
