// Caret browsing: a caret at a place in the document that the keyboard moves by character,
// word, line and page, extending the selection with Shift, drawn as a thin bar in the text
// colour. The caret is logical, (paragraph, character), so it keeps its place when the font or
// the line width changes; the layout is asked again whenever it must become a pixel.
#include <algorithm>
#include <vector>

#include "engine/shaped_layout.h"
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

// A place the caret can take on a shaped line, with the key of where its bar shows: the
// boundary between shown clusters it lies on (0 at the line's left end) and the side of that
// boundary its cluster lies on (first the cluster that ends there, then the one that begins
// there). Sorting by the key gives the places from left to right; where a change of direction
// puts two places at one boundary, a rightward walk takes them in the order it crosses their
// clusters.
struct ShownPlace {
    int key = 0;
    std::int16_t offset = 0;
};

int placeKey(int boundary, bool clusterBeginsThere) {
    return boundary * 2 + (clusterBeginsThere ? 1 : 0);
}

// The key of the bar drawn for offset on the line: at the cluster that holds it, on its left
// edge for the place before a left-to-right cluster and on its right edge before a
// right-to-left one (the other edge for a place inside a cluster); the line's end after its
// last character in reading order. -1 when the line does not show the offset.
int shownKeyOf(const ShapedLine& line, std::int16_t offset) {
    const int n = int(line.clusters.size());
    for (int v = 0; v < n; ++v) {
        const ShownCluster& c = line.clusters[std::size_t(v)];
        if (offset < c.start || offset >= c.end) continue;
        const bool leftEdge = (offset == c.start) != c.rightToLeft;
        return leftEdge ? placeKey(v, true) : placeKey(v + 1, false);
    }
    const int lineEnd = line.start + line.length;
    for (int v = 0; v < n; ++v) {
        const ShownCluster& c = line.clusters[std::size_t(v)];
        if (c.end == lineEnd) return c.rightToLeft ? placeKey(v, true) : placeKey(v + 1, false);
    }
    return -1;
}

// The caret's places on a shaped line from left to right: every cluster's start, and the
// line's end when the line ends its paragraph (a broken line's end is the next line's start,
// shown there).
std::vector<ShownPlace> shownPlaces(const ShapedLine& line, bool endsParagraph) {
    std::vector<ShownPlace> places;
    places.reserve(line.clusters.size() + 1);
    for (const ShownCluster& c : line.clusters)
        places.push_back(ShownPlace{shownKeyOf(line, c.start), c.start});
    if (endsParagraph) {
        const auto end = std::int16_t(line.start + line.length);
        places.push_back(ShownPlace{shownKeyOf(line, end), end});
    }
    std::sort(places.begin(), places.end(),
              [](const ShownPlace& a, const ShownPlace& b) { return a.key < b.key; });
    return places;
}

}  // namespace

std::int16_t aaBrowse::clusterEdge(std::int16_t p, std::int16_t offset, bool forward) {
    const DocText text = store_ ? paragraphChars(*store_, p) : DocText{};
    const auto length = std::int16_t(text.size());
    if (offset <= 0 || offset >= length) return std::clamp<std::int16_t>(offset, 0, length);
    std::int16_t at = offset;
    const auto characterStart =
        std::int16_t(unicode::clusterCut(text.data(), std::size_t(at), text[std::size_t(at)]));
    if (characterStart != at) at = forward ? characterAfter(text, characterStart) : characterStart;
    if (at >= length) return length;
    const std::int16_t start = lineStart(p, lineOfPlace(p, at));
    if (const ShapedLine* line = shapedLine(p, start)) {
        for (const ShownCluster& c : line->clusters)
            if (at > c.start && at < c.end) return forward ? c.end : c.start;
    }
    return at;
}

TextPos aaBrowse::lineEdgePlace(std::int16_t p, std::int16_t start, bool readingEnd) {
    const std::int16_t k = lineOfPlace(p, start);
    const bool endsParagraph = k + 1 >= linesIn(p);
    if (const ShapedParagraph* shaped = shapedOf(p)) {
        const ShapedLine& line = shaped->lines[std::size_t(shapedLineAt(*shaped, start))];
        const std::vector<ShownPlace> places = shownPlaces(line, endsParagraph);
        if (places.empty()) return TextPos{p, line.start};
        // Reading begins at the left end of a left-to-right paragraph's line.
        return TextPos{p, readingEnd != shaped->rightToLeft ? places.back().offset
                                                             : places.front().offset};
    }
    if (!readingEnd) return TextPos{p, start};
    if (endsParagraph) return TextPos{p, paragraphLength(p)};
    // A broken line's end shows on the next line: the caret stays before its last character.
    const std::int16_t next = lineStart(p, std::int16_t(k + 1));
    const DocText text = paragraphChars(*store_, p);
    return TextPos{p, std::max(start, characterBefore(text, next))};
}

bool aaBrowse::stepAcross(TextPos from, bool rightward, TextPos& to) {
    const std::int16_t p = from.paragraph;
    const std::int16_t start = lineStart(p, lineOfPlace(p, from.offset));
    const ShapedParagraph* shaped = shapedOf(p);
    if (shaped) {
        const ShapedLine& line = shaped->lines[std::size_t(shapedLineAt(*shaped, start))];
        const bool endsParagraph = line.start + line.length >= paragraphLength(p);
        const std::vector<ShownPlace> places = shownPlaces(line, endsParagraph);
        const int key = shownKeyOf(line, from.offset);
        if (rightward) {
            for (const ShownPlace& place : places)
                if (place.key > key) {
                    to = TextPos{p, place.offset};
                    return true;
                }
        } else {
            for (auto place = places.rbegin(); place != places.rend(); ++place)
                if (place->key < key) {
                    to = TextPos{p, place->offset};
                    return true;
                }
        }
        // Past the line's edge: on to the line before or after in reading order.
        const bool forward = rightward != shaped->rightToLeft;
        TextPos beside{};
        if (!lineBeside(p, start, forward ? 1 : -1, beside)) return false;
        to = lineEdgePlace(beside.paragraph, beside.offset, !forward);
        return true;
    }
    // A line drawn one glyph per character runs left to right: by user-perceived characters,
    // over line breaks, and at the paragraph's ends to the nearest place of the next one.
    const DocText text = paragraphChars(*store_, p);
    const auto length = std::int16_t(text.size());
    if (rightward && from.offset < length) {
        to = TextPos{p, characterAfter(text, from.offset)};
        return true;
    }
    if (!rightward && from.offset > 0) {
        to = TextPos{p, characterBefore(text, from.offset)};
        return true;
    }
    if (rightward) {
        if (p + 1 >= paragraphCount()) return false;
        to = lineEdgePlace(std::int16_t(p + 1), 0, false);
        return true;
    }
    if (p < 1) return false;
    const auto previous = std::int16_t(p - 1);
    to = lineEdgePlace(previous, lineStart(previous, std::int16_t(linesIn(previous) - 1)), true);
    return true;
}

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
    const bool endsParagraph = start + w >= paragraphLength(p);
    if (const ShapedParagraph* shaped = shapedOf(p)) {
        // The end of a broken line is the next line's start: the nearest place shown on this
        // line is where reading it ends instead (its left end when it runs right to left).
        const TextPos at = shapedPositionAt(p, *shaped, start, xPx);
        return endsParagraph || at.offset < start + w ? at : lineEdgePlace(p, start, true);
    }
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
    // In a right-to-left paragraph the word that lies leftward is the next one in reading order.
    const ShapedParagraph* shaped = shapedOf(from.paragraph);
    if (shaped && shaped->rightToLeft && (move == CaretMove::WordLeft || move == CaretMove::WordRight))
        move = move == CaretMove::WordLeft ? CaretMove::WordRight : CaretMove::WordLeft;
    switch (move) {
        case CaretMove::Left:
        case CaretMove::Right: stepAcross(from, move == CaretMove::Right, to); break;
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
            to.offset = clusterEdge(from.paragraph, std::int16_t(at), false);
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
            to.offset = clusterEdge(from.paragraph, std::int16_t(at), true);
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
            to.offset = endsParagraph ? length
                                      : std::max(start, clusterEdge(from.paragraph,
                                                                    std::int16_t(start + w - 1),
                                                                    false));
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
