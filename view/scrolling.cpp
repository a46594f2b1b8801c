// Scrolling: moves the top line by lines or pages, or to a place in the document, and brings
// the window up to date. A relative move shifts the pixels already on the screen and leaves
// only the uncovered strip to be drawn; an absolute move redraws the whole page. The scroll bar
// works on a 0..kScrollScale scale from the estimated line count, not from real line breaks.
#include "view/aa_browse.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "store/text_container.h"

ErrorCode aaBrowse::scroll(HWND hwnd, std::int16_t relative, std::int16_t n) {
    const bool toEnd = relative == 0 && n == kBottomLine;
    return scrollWide(hwnd, relative != 0, n, toEnd);
}

void aaBrowse::thumbLinesDown(std::int32_t n, std::int16_t& paragraph, std::int16_t& offset) {
    // A shaped paragraph counts as the scroll bar counts it, by its characters, so that the
    // thumb stays where it was dropped and passing a paragraph never lays it out; the one the
    // line falls in is laid out, and the top is one of its real lines.
    const std::int32_t cpl = charsPerLine();
    const std::int16_t count = paragraphCount();
    // The walk passes every paragraph above the target, so what each step would check again
    // (the kept lines still current, the document's encoding) is checked once here, and a
    // paragraph already measured or already known to need no shaping is read straight from
    // the kept tables. Neither changes during the walk: measuring a paragraph only adds to them.
    keepLinesCurrent();
    const bool mayShape = store_ && store_->encoding() != unicode::Encoding::Windows1252;
    for (std::int16_t p = 0; p < count; ++p) {
        const std::size_t at = std::size_t(p);
        const bool shaped = mayShape && shapedState_[at] != kPathOneGlyph && takesShapedPath(p);
        std::int32_t lines = 0;
        if (shaped)
            lines = std::int32_t(estimateLines(p, cpl));
        else if (lines_[at].measured)
            lines = std::max<std::int32_t>(lines_[at].count, 1);
        else if (paragraphLength(p) < 1)
            lines = 1;  // an empty paragraph is one line, as linesIn counts it
        else
            lines = std::max<std::int32_t>(currentLinesOf(p).count, 1);
        if (n < lines) {
            paragraph = p;
            offset = lineStart(p, std::int16_t(std::min<std::int32_t>(n, linesIn(p) - 1)));
            return;
        }
        n -= lines;
    }
    paragraph = count;
    offset = 0;
}

ErrorCode aaBrowse::scrollWide(HWND hwnd, bool relative, std::int32_t n, bool toEnd,
                               bool byThumb) {
    if (ErrorCode error = updateLayout(); error != kNoProblem) return error;
    if (!store_ && (n != 0 || toEnd)) return kNoProblem;
    RECT rect{};
    GetClientRect(hwnd, &rect);
    const LONG clientBottom = rect.bottom;

    if (!relative) {
        std::int16_t p = 0, c = 0;
        if (toEnd) {
            // The last page: the end of the document, then a page back from there. Going to
            // the end directly (rather than 32767 lines down) reaches the end of any document.
            topParagraph_ = paragraphCount();
            topChar_ = 0;
            linesUp(linesPerPage_, p, c);
        } else if (n != 0) {
            topParagraph_ = topChar_ = 0;
            if (byThumb)
                thumbLinesDown(n, p, c);
            else
                linesDown(n, p, c);
            // The line number comes from the estimate, which can exceed the real line count:
            // a thumb near the bottom would then name a line past the end and leave the
            // window blank. Only such a target is pulled back, to the last page; a line that
            // exists stays the top, as a line or page move could also make it.
            if (p >= paragraphCount()) {
                topParagraph_ = paragraphCount();
                topChar_ = 0;
                linesUp(linesPerPage_, p, c);
            }
        }
        topParagraph_ = p;
        topChar_ = c;
        resetDrawRange();
    } else if (n == 0) {
        resetDrawRange();
    } else {
        if (n < 0 && topParagraph_ == 0 && topChar_ == 0) return kNoProblem;
        if (n > 0) {
            const std::int16_t last = std::int16_t(paragraphCount() - 1);
            if (topParagraph_ > last) return kNoProblem;  // the top is at the end
            if (topParagraph_ == last) {
                const std::int16_t lines = linesIn(last);
                const std::int16_t k = lineOf(last, topChar_);
                if (k >= lines - 1 || lines < linesPerPage_ - 1) return kNoProblem;
            }
        }
        std::int16_t newP = 0, newC = 0;
        if (n < 0) {
            // Near the start fewer lines than asked may lie above the top: move by the lines
            // actually gained, so the pixels kept on the screen stay in step with the top.
            n = -walkUp(-n, newP, newC);
            if (n == 0) return kNoProblem;
        } else {
            linesDown(n, newP, newC);
        }
        const std::int32_t rows = std::abs(n);
        if (rows >= linesPerPage_) {
            // Nothing of the old page stays visible: draw the new page whole.
            topParagraph_ = newP;
            topChar_ = newC;
            resetDrawRange();
        } else {
            drawCount_ = rows;
            std::int32_t dy = rows * rowHeight_;
            if (n > 0) {
                dy = -dy;
                drawY_ = (linesPerPage_ - n) * rowHeight_;
                rect.top = drawY_;
                linesDown(linesPerPage_, drawParagraph_, drawChar_);  // first line below the page
                topParagraph_ = newP;
                topChar_ = newC;
            } else {
                drawY_ = 0;
                topParagraph_ = drawParagraph_ = newP;
                topChar_ = drawChar_ = newC;
                rect.bottom = rows * rowHeight_;
            }
            if (dy == 0) return kNoProblem;
            ScrollWindow(hwnd, 0, dy, nullptr, nullptr);
            if (n < 0) {
                // Moving the content down pushes the top slice of a line that left the page
                // into the part-row below the last whole row; the view never shows part of a
                // line, so that strip goes back to white.
                const RECT below{rect.left, linesPerPage_ * rowHeight_, rect.right, clientBottom};
                if (below.top < below.bottom) fillWhite(hwnd, below);
            }
        }
    }
    InvalidateRect(hwnd, &rect, FALSE);
    eraseUpdate(hwnd);
    return kNoProblem;
}

ErrorCode aaBrowse::lineDown(HWND hwnd) { return scroll(hwnd, 1, 1); }
ErrorCode aaBrowse::lineUp(HWND hwnd) { return scroll(hwnd, 1, -1); }

// A page moves by one line less than a page, so one line of the old page stays in view. A
// window lower than one row has no page to move by (it would otherwise move the wrong way).
ErrorCode aaBrowse::pageDown(HWND hwnd) {
    if (ErrorCode error = updateLayout(); error != kNoProblem) return error;
    return scroll(hwnd, 1, std::int16_t(std::clamp<std::int32_t>(linesPerPage_ - 1, 0, 0x7FFF)));
}

ErrorCode aaBrowse::pageUp(HWND hwnd) {
    if (ErrorCode error = updateLayout(); error != kNoProblem) return error;
    return scroll(hwnd, 1, std::int16_t(-std::clamp<std::int32_t>(linesPerPage_ - 1, 0, 0x7FFF)));
}

ErrorCode aaBrowse::toTop(HWND hwnd) { return scroll(hwnd, 0, 0); }
ErrorCode aaBrowse::toBottom(HWND hwnd) { return scroll(hwnd, 0, kBottomLine); }
ErrorCode aaBrowse::reDraw(HWND hwnd) { return scroll(hwnd, 1, 0); }

ErrorCode aaBrowse::thumbTo(HWND hwnd, double fraction) {
    if (ErrorCode error = updateLayout(); error != kNoProblem) return error;
    if (!(fraction > 0.0)) fraction = 0.0;  // also catches NaN
    fraction = std::min(fraction, 1.0);
    // The line number is 32-bit, so the thumb reaches every part of a long document.
    const double line = std::trunc(double(totalLines_) * fraction);
    const auto n = std::int32_t(std::min<double>(line, std::numeric_limits<std::int32_t>::max()));
    return scrollWide(hwnd, false, n, false, true);
}

std::uint32_t aaBrowse::scrollPosition() {
    if (updateLayout() != kNoProblem) return 0;
    if (totalLines_ == 0) return 0;
    const std::int32_t cpl = charsPerLine();
    const std::int16_t before = std::min(topParagraph_, paragraphCount());
    std::uint64_t above = 0;
    for (std::int16_t p = 0; p < before; ++p) above += estimateLines(p, cpl);
    above += (std::uint64_t(std::max<std::int16_t>(topChar_, 0)) + cpl - 1) / std::uint64_t(cpl);
    // 64-bit: a long document's line count times the scale does not fit 32 bits.
    const std::uint64_t position = above * kScrollScale / totalLines_;
    return std::uint32_t(std::min<std::uint64_t>(position, std::uint64_t(kScrollScale)));
}
