// Painting: the draw range (which lines the next paint draws, and where), filling the update
// area white, and drawing the range line by line through the type engine. Drawing always
// starts at a line boundary and covers whole rows.
#include "view/aa_browse.h"

#include "engine/shaped_layout.h"
#include "engine/type_engine.h"
#include "render/line_composer.h"
#include "store/text_container.h"

void aaBrowse::resetDrawRange() {
    drawCount_ = linesPerPage_;
    drawY_ = 0;
    drawParagraph_ = topParagraph_;
    drawChar_ = topChar_;
}

void aaBrowse::getDrawRange(std::int16_t& paragraph, std::int16_t& offset, std::int32_t& count,
                            std::int32_t& y) const {
    paragraph = drawParagraph_;
    offset = drawChar_;
    count = drawCount_;
    y = drawY_;
}

BOOL aaBrowse::fillWhite(HWND hwnd, const RECT& area) {
    HDC hdc = GetDC(hwnd);
    if (!hdc) return 0;
    HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(WHITE_BRUSH));
    HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(WHITE_PEN));
    const BOOL filled = Rectangle(hdc, area.left, area.top, area.right, area.bottom);
    if (oldBrush) SelectObject(hdc, oldBrush);
    if (oldPen) SelectObject(hdc, oldPen);
    ReleaseDC(hwnd, hdc);
    return filled;
}

BOOL aaBrowse::eraseUpdate(HWND hwnd) {
    RECT update{};
    if (!GetUpdateRect(hwnd, &update, FALSE)) return 0;
    if (update.right <= 0 || update.bottom <= 0) return 0;
    return fillWhite(hwnd, update);
}

ErrorCode aaBrowse::show(HDC hdc) {
    if (!store_ || !engine_) return kNoProblem;
    if (ErrorCode error = updateLayout(); error != kNoProblem) return error;
    std::int16_t p = 0, off = 0;
    std::int32_t rows = 0, y = 0;
    getDrawRange(p, off, rows, y);
    // Whether paragraph p has text left to draw from off.
    bool more = paragraphLength(p) > 0;
    for (std::int32_t i = 0; i < rows; ++i) {
        if (more) {
            const std::int16_t w = lineLength(p, off);  // also fills charX for this line
            if (w > 0) {
                // A line's picture is taller than its row; when the next row holds a line, that
                // line's picture covers the rest, so only this row is copied.
                const bool lastOfParagraph = off + w >= paragraphLength(p);
                const bool nextRowDrawn =
                    i + 1 < rows && (lastOfParagraph ? rowDrawnAt(std::int16_t(p + 1))
                                                     : startsLine(p, std::int16_t(off + w)));
                const int rowsShown = nextRowDrawn ? rowHeight_ : 0;
                std::int32_t leftPx = 0, rightPx = 0;
                ErrorCode error = kNoProblem;
                if (const ShapedParagraph* shaped = shapedOf(p)) {
                    // A shaped line: its selection may show in several pieces.
                    const int k = shapedLineAt(*shaped, off);
                    std::vector<ColumnSpan> spans;
                    for (const ColumnSpanPx& s : selectedSpans(p, *shaped, k))
                        spans.push_back(ColumnSpan{int(s.leftPx), int(s.rightPx), int(rowHeight_)});
                    error = engine_->drawShapedLine(hdc, leftMargin_, std::int16_t(y),
                                                    shaped->lines[std::size_t(k)],
                                                    std::int16_t(textWidth_), spans.data(),
                                                    int(spans.size()), rowsShown);
                } else {
                    const ParagraphText text = store_->paragraphText(p, off);
                    // A line without selected characters takes the plain path, so its picture
                    // is the one it always was.
                    error = selectedColumns(p, off, w, leftPx, rightPx)
                                ? engine_->drawLine(hdc, leftMargin_, std::int16_t(y), text, w,
                                                    charX_, std::int16_t(textWidth_),
                                                    ColumnSpan{int(leftPx), int(rightPx),
                                                               int(rowHeight_)},
                                                    rowsShown)
                                : engine_->drawLine(hdc, leftMargin_, std::int16_t(y), text, w,
                                                    charX_, std::int16_t(textWidth_), rowsShown);
                }
                if (error != kNoProblem) return error;
                off = std::int16_t(off + w);
                if (off >= paragraphLength(p)) more = false;
            }
            // A line where nothing fits stays blank, and so does the rest of the range.
        } else if (selectsEmptyLine(p)) {
            const bool nextRowDrawn = i + 1 < rows && rowDrawnAt(std::int16_t(p + 1));
            if (ErrorCode error = drawSelectedEmptyLine(hdc, std::int16_t(y),
                                                        nextRowDrawn ? rowHeight_ : 0);
                error != kNoProblem)
                return error;
        }
        y += rowHeight_;
        if (!more && p < paragraphCount()) {
            ++p;
            more = paragraphLength(p) > 0;
            off = 0;
        }
    }
    drawCount_ = linesPerPage_;
    // Without caret browsing the page is exactly what it always was.
    if (caretOn_ && rowHeight_ > 0) return drawCaret(hdc, drawY_ / rowHeight_, rows);
    return kNoProblem;
}

std::vector<ColumnSpanPx> aaBrowse::selectedSpans(std::int16_t p, const ShapedParagraph& shaped,
                                                  int line) const {
    std::vector<ColumnSpanPx> spans;
    const TextRange range = selection();
    if (range.empty()) return spans;
    const ShapedLine& l = shaped.lines[std::size_t(line)];
    // A cluster is selected whole when the selection holds its first character, so that a
    // selection never splits one; adjacent selected clusters make one span.
    for (const ShownCluster& c : l.clusters) {
        const TextPos at{p, c.start};
        if (!(range.start <= at && at < range.end)) continue;
        const std::int32_t left = l.shiftPx + c.leftPx, right = l.shiftPx + c.rightPx;
        if (!spans.empty() && spans.back().rightPx == left) {
            spans.back().rightPx = right;
        } else {
            spans.push_back(ColumnSpanPx{left, right});
        }
    }
    return spans;
}
