// Caret browsing: a caret at a place in the document that the keyboard moves by character,
// word, line and page, extending the selection with Shift, drawn as a thin bar in the text
// colour. The caret is logical, (paragraph, character), so it keeps its place when the font or
// the line width changes; the layout is asked again whenever it must become a pixel.
#include <algorithm>

#include "engine/type_engine.h"
#include "store/text_container.h"
#include "unicode/clusters.h"
#include "view/aa_browse.h"
#include "view/doc_text.h"

namespace {

// The bar is one pixel wide for every row up to this many pixels, and one more per as many.
constexpr std::int32_t kRowPxPerCaretPx = 24;
// The gray level of the text colour in the engine's translation.
constexpr int kTextGrayLevel = 16;

// The start of the user-perceived character that ends at offset (offset > 0).
std::int16_t characterBefore(DocText text, std::int16_t offset) {
    const std::size_t last = std::size_t(offset) - 1;
    if (last == 0) return 0;
    return std::int16_t(unicode::clusterCut(text.data(), last, text[last]));
}

// The end of the user-perceived character that starts at offset (offset < length).
std::int16_t characterAfter(DocText text, std::int16_t offset) {
    std::size_t end = std::size_t(offset) + 1;
    while (end < text.size() && unicode::clusterCut(text.data(), end, text[end]) != end) ++end;
    return std::int16_t(end);
}

}  // namespace

void aaBrowse::setCaretBrowsing(bool on) {
    caretGoalXPx_ = -1;
    caretOn_ = on;
    if (!on) return;
    std::int32_t row = 0;
    const TextPos active = clampPos(active_);
    caret_ = pageRowOf(active, row) ? active : clampPos(TextPos{topParagraph_, topChar_});
}

void aaBrowse::placeCaret(TextPos pos) {
    caret_ = clampPos(pos);
    caretGoalXPx_ = -1;
}

std::int16_t aaBrowse::lineOfPlace(std::int16_t p, std::int16_t offset) {
    const std::int16_t lines = linesIn(p);
    return std::min<std::int16_t>(lineOf(p, offset), std::int16_t(lines - 1));
}

bool aaBrowse::pageRowOf(TextPos pos, std::int32_t& row) {
    row = -1;
    if (!store_ || !engine_ || paragraphCount() < 1 || linesPerPage_ < 1) return false;
    if (pos.paragraph < topParagraph_ || pos.paragraph >= paragraphCount()) return false;
    const std::int16_t topLine = lineOfPlace(topParagraph_, topChar_);
    const std::int16_t line = lineOfPlace(pos.paragraph, pos.offset);
    if (pos.paragraph == topParagraph_) {
        if (line < topLine) return false;
        row = line - topLine;
        return row < linesPerPage_;
    }
    // Lines of the paragraphs between, counted only as far as the page reaches.
    std::int32_t rows = linesIn(topParagraph_) - topLine;
    for (std::int16_t p = std::int16_t(topParagraph_ + 1); p < pos.paragraph; ++p) {
        if (rows >= linesPerPage_) return false;
        rows += linesIn(p);
    }
    row = rows + line;
    return row < linesPerPage_;
}

std::int32_t aaBrowse::placeXPx(std::int16_t p, std::int16_t start, std::int16_t offset) {
    const std::int16_t w = lineLength(p, start);
    if (w < 1) return 0;
    if (const ShapedParagraph* shaped = shapedOf(p)) return shapedPlaceXPx(*shaped, start, offset);
    const std::int16_t k = std::int16_t(offset - start);
    if (k <= 0) return charX_[0];
    if (k < w) return charX_[k];
    const ParagraphText line = store_->paragraphText(p, start);
    const int font = line.attrs ? int(line.attrs[w - 1]) : engine_->defaultStyle();
    return charX_[w - 1] + engine_->advancePx(font, line.text[w - 1]);
}

TextPos aaBrowse::placeAtXPx(std::int16_t p, std::int16_t start, std::int32_t xPx) {
    const std::int16_t w = lineLength(p, start);
    if (w < 1) return TextPos{p, start};
    if (const ShapedParagraph* shaped = shapedOf(p)) return shapedPositionAt(p, *shaped, start, xPx);
    const bool endsParagraph = start + w >= paragraphLength(p);
    const ParagraphText line = store_->paragraphText(p, start);
    for (std::int16_t k = 0; k < w; ++k) {
        std::int32_t right = 0;
        if (k + 1 < w) {
            right = charX_[k + 1];
        } else {
            const int font = line.attrs ? int(line.attrs[k]) : engine_->defaultStyle();
            right = charX_[k] + engine_->advancePx(font, line.text[k]);
        }
        if (xPx < (charX_[k] + right) / 2) return TextPos{p, std::int16_t(start + k)};
    }
    // The end of a line the layout broke is the next line's start; the caret stays before
    // this line's last character instead, so that it is still drawn on this line.
    return TextPos{p, std::int16_t(start + (endsParagraph ? w : w - 1))};
}

bool aaBrowse::lineBeside(std::int16_t p, std::int16_t start, std::int32_t n, TextPos& line) {
    std::int16_t k = lineOfPlace(p, start);
    for (; n > 0; --n) {
        if (k + 1 < linesIn(p)) {
            ++k;
        } else {
            if (p + 1 >= paragraphCount()) return false;
            ++p;
            k = 0;
        }
    }
    for (; n < 0; ++n) {
        if (k > 0) {
            --k;
        } else {
            if (p < 1) return false;
            --p;
            k = std::int16_t(linesIn(p) - 1);
        }
    }
    line = TextPos{p, lineStart(p, k)};
    return true;
}

bool aaBrowse::moveCaret(HWND hwnd, CaretMove move, bool extend) {
    if (!store_ || !engine_ || paragraphCount() < 1) return false;
    if (updateLayout() != kNoProblem) return false;
    const TextPos from = clampPos(caret_);
    const DocText text = paragraphChars(*store_, from.paragraph);
    const std::int16_t length = std::int16_t(text.size());
    const std::int16_t lineNo = lineOfPlace(from.paragraph, from.offset);
    const std::int16_t start = lineStart(from.paragraph, lineNo);
    TextPos to = from;
    bool vertical = false;
    switch (move) {
        case CaretMove::Left:
            if (from.offset > 0)
                to.offset = characterBefore(text, from.offset);
            else if (from.paragraph > 0)
                to = TextPos{std::int16_t(from.paragraph - 1),
                             paragraphLength(std::int16_t(from.paragraph - 1))};
            break;
        case CaretMove::Right:
            if (from.offset < length)
                to.offset = characterAfter(text, from.offset);
            else if (from.paragraph + 1 < paragraphCount())
                to = TextPos{std::int16_t(from.paragraph + 1), 0};
            break;
        case CaretMove::WordLeft: {
            std::int16_t i = from.offset;
            if (i == 0) {
                if (from.paragraph > 0)
                    to = TextPos{std::int16_t(from.paragraph - 1),
                                 paragraphLength(std::int16_t(from.paragraph - 1))};
                break;
            }
            // To the start of the segment before the caret, and on back while that is not a
            // word (blanks, punctuation).
            const WordSegments words(text);
            std::size_t at = words.startOf(std::size_t(i) - 1);
            while (at > 0 && !isWordChar(text[at])) at = words.startOf(at - 1);
            to.offset = std::int16_t(at);
            break;
        }
        case CaretMove::WordRight: {
            // To the start of the next word: past the segment under the caret, then past
            // what separates it from the next word.
            std::int16_t i = from.offset;
            if (i >= length) {
                if (from.paragraph + 1 < paragraphCount())
                    to = TextPos{std::int16_t(from.paragraph + 1), 0};
                break;
            }
            const WordSegments words(text);
            std::size_t at = words.endOf(std::size_t(i));
            while (at < std::size_t(length) && !isWordChar(text[at])) at = words.endOf(at);
            to.offset = std::int16_t(at);
            break;
        }
        case CaretMove::Up:
        case CaretMove::Down:
        case CaretMove::PageUp:
        case CaretMove::PageDown: {
            vertical = true;
            if (caretGoalXPx_ < 0) caretGoalXPx_ = placeXPx(from.paragraph, start, from.offset);
            const std::int32_t page = std::max<std::int32_t>(linesPerPage_ - 1, 1);
            const std::int32_t n = move == CaretMove::Up     ? -1
                                   : move == CaretMove::Down ? 1
                                   : move == CaretMove::PageUp ? -page
                                                                : page;
            TextPos line{};
            if (lineBeside(from.paragraph, start, n, line)) {
                to = placeAtXPx(line.paragraph, line.offset, caretGoalXPx_);
            } else if (n < 0) {
                to = TextPos{};  // above the first line: the document's start
            } else {
                to = documentEnd();
            }
            if (move == CaretMove::PageUp || move == CaretMove::PageDown) {
                // The page moves with the caret, so that it keeps its row where it can.
                std::int16_t p = 0, c = 0;
                if (n > 0)
                    linesDown(n, p, c);
                else
                    walkUp(-n, p, c);
                if (p < paragraphCount()) setTop(p, c);
            }
            break;
        }
        case CaretMove::LineStart: to.offset = start; break;
        case CaretMove::LineEnd: {
            const std::int16_t w = lineLength(from.paragraph, start);
            const bool endsParagraph = start + w >= length;
            // A broken line's end is the next line's start; the caret stays on this line, before
            // the blank (or the last character) at which the line was broken.
            to.offset = std::int16_t(endsParagraph ? length : std::max<int>(start, start + w - 1));
            break;
        }
        case CaretMove::DocumentStart: to = TextPos{}; break;
        case CaretMove::DocumentEnd: to = documentEnd(); break;
    }
    if (!vertical) caretGoalXPx_ = -1;
    const TextPos anchor = extend ? (hasSelection() && active_ == from ? anchor_ : from) : to;
    const bool moved = to != from || anchor != anchor_ || to != active_;
    caret_ = to;
    setSelection(anchor, to);
    revealCaret();
    reDraw(hwnd);
    return moved;
}

void aaBrowse::revealCaret() {
    if (!store_ || !engine_ || linesPerPage_ < 1) return;
    std::int32_t row = 0;
    if (pageRowOf(caret_, row)) return;
    const TextPos line{caret_.paragraph,
                       lineStart(caret_.paragraph, lineOfPlace(caret_.paragraph, caret_.offset))};
    const TextPos top{topParagraph_, topChar_};
    setTop(line.paragraph, line.offset);
    if (top < line) {
        // Below the page: the caret's line becomes the last line shown.
        std::int16_t p = 0, c = 0;
        walkUp(linesPerPage_ - 1, p, c);
        setTop(p, c);
    }
    resetDrawRange();
}

bool aaBrowse::caretBox(RECT& box) {
    box = RECT{};
    if (!caretOn_ || !store_ || !engine_) return false;
    if (updateLayout() != kNoProblem) return false;
    const TextPos at = clampPos(caret_);
    std::int32_t row = 0;
    if (!pageRowOf(at, row)) return false;
    const std::int16_t start = lineStart(at.paragraph, lineOfPlace(at.paragraph, at.offset));
    const std::int32_t xPx = leftMargin_ + placeXPx(at.paragraph, start, at.offset);
    const std::int32_t widthPx = 1 + (rowHeight_ - 1) / kRowPxPerCaretPx;
    box = RECT{LONG(xPx), LONG(row * rowHeight_), LONG(xPx + widthPx),
               LONG((row + 1) * rowHeight_)};
    return true;
}

ErrorCode aaBrowse::drawCaret(HDC hdc, std::int32_t firstRow, std::int32_t rows) {
    RECT box{};
    if (!caretBox(box)) return kNoProblem;
    const std::int32_t row = rowHeight_ > 0 ? box.top / rowHeight_ : 0;
    if (row < firstRow || row >= firstRow + rows) return kNoProblem;
    const int widthPx = int(box.right - box.left);
    const int heightPx = int(box.bottom - box.top);
    // An 8-bit bar of the palette index the text's full ink takes, copied as it is.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = widthPx;
    info.bmiHeader.biHeight = -heightPx;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 8;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bar = CreateDIBSection(nullptr, &info, DIB_PAL_COLORS, &bits, nullptr, 0);
    if (!bar || !bits) return kGdiFailed;
    HDC barDc = CreateCompatibleDC(nullptr);
    if (!barDc) {
        DeleteObject(bar);
        return kGdiFailed;
    }
    // DIB rows are padded to whole 32-bit words.
    const int strideBytes = (widthPx + 3) / 4 * 4;
    std::fill_n(static_cast<std::uint8_t*>(bits), std::size_t(strideBytes) * std::size_t(heightPx),
                engine_->grayToIndex()[kTextGrayLevel]);
    HGDIOBJ previous = SelectObject(barDc, reinterpret_cast<HGDIOBJ>(bar));
    BitBlt(hdc, int(box.left), int(box.top), widthPx, heightPx, barDc, 0, 0, SRCCOPY);
    SelectObject(barDc, previous);
    DeleteDC(barDc);
    DeleteObject(bar);
    return kNoProblem;
}
