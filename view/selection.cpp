// Selection and find: places in the document under a point of the window, the selected range
// and its text, word and paragraph selection, and find over the store's paragraphs. Every
// place is logical, (paragraph, character); the layout is asked again whenever a place must
// become a pixel or a pixel a place.
#include <algorithm>

#include "engine/type_engine.h"
#include "store/text_container.h"
#include "unicode/word_breaks.h"
#include "view/aa_browse.h"
#include "view/doc_text.h"
#include "view/text_find.h"

namespace {

constexpr char32_t kLineFeed = U'\n';
// The narrowest selected cell an empty line shows, for a face whose blank has no width.
constexpr std::int32_t kLeastLineEndCellPx = 2;
// What an empty line hands the engine: no characters, but a text to draw the cell for.
constexpr char32_t kNoCharacters[] = {0};

}  // namespace

DocText paragraphChars(const TextContainer& store, int p) {
    if (p < 0 || p >= store.count()) return {};
    const ParagraphText paragraph = store.paragraphText(p, 0);
    if (paragraph.text == nullptr) return {};
    return DocText(paragraph.text, std::size_t(paragraph.length));
}

TextPos aaBrowse::documentEnd() const {
    const std::int16_t count = paragraphCount();
    if (count < 1) return TextPos{};
    return TextPos{std::int16_t(count - 1), paragraphLength(std::int16_t(count - 1))};
}

TextPos aaBrowse::clampPos(TextPos pos) const {
    if (paragraphCount() < 1 || pos.paragraph < 0) return TextPos{};
    if (pos.paragraph >= paragraphCount()) return documentEnd();
    pos.offset = std::clamp<std::int16_t>(pos.offset, 0, paragraphLength(pos.paragraph));
    return pos;
}

TextPos aaBrowse::positionAt(std::int32_t xPx, std::int32_t yPx) {
    if (!store_ || !engine_ || paragraphCount() < 1) return TextPos{};
    if (updateLayout() != kNoProblem || rowHeight_ < 1) return TextPos{topParagraph_, topChar_};
    const std::int32_t row = yPx < 0 ? 0 : yPx / rowHeight_;
    std::int16_t p = topParagraph_, start = topChar_;
    if (row > 0 && linesDown(row, p, start) != kNoProblem) return clampPos(TextPos{p, start});
    if (p >= paragraphCount()) return documentEnd();
    const std::int16_t w = lineLength(p, start);
    if (w < 1) return clampPos(TextPos{p, start});
    const std::int32_t x = xPx - leftMargin_;
    if (const ShapedParagraph* shaped = shapedOf(p)) return shapedPositionAt(p, *shaped, start, x);
    // The character edge nearest to x: past the middle of a character is after it. The last
    // character's right edge is its advance past its start.
    const ParagraphText line = store_->paragraphText(p, start);
    for (std::int16_t k = 0; k < w; ++k) {
        const std::int32_t left = charX_[k];
        std::int32_t right = left;
        if (k + 1 < w) {
            right = charX_[k + 1];
        } else {
            const int font = line.attrs ? int(line.attrs[k]) : engine_->defaultStyle();
            right = left + engine_->advancePx(font, line.text[k]);
        }
        if (x < (left + right) / 2) return TextPos{p, std::int16_t(start + k)};
    }
    // Past the last character: the line's end, which for a line the layout broke is the start
    // of the next line (the kept blanks stay on this one).
    return TextPos{p, std::int16_t(start + w)};
}

void aaBrowse::setSelection(TextPos anchor, TextPos active) {
    anchor_ = clampPos(anchor);
    active_ = clampPos(active);
}

void aaBrowse::selectAll() { setSelection(TextPos{}, documentEnd()); }

TextRange aaBrowse::selection() const {
    return anchor_ < active_ ? TextRange{anchor_, active_} : TextRange{active_, anchor_};
}

void aaBrowse::selectWordAt(TextPos pos) {
    pos = clampPos(pos);
    if (!store_) return;
    const DocText text = paragraphChars(*store_, pos.paragraph);
    if (text.empty()) {
        setSelection(pos, pos);
        return;
    }
    // At the paragraph's end the word is the one the last character belongs to.
    const std::size_t at = std::min<std::size_t>(std::size_t(pos.offset), text.size() - 1);
    const unicode::WordSpan word = unicode::wordAt(text.data(), text.size(), at);
    // Word boundaries may fall inside what shows as one cluster (a Thai vowel sign that is a
    // letter of its own, a conjunct joined across them): the word takes the whole cluster.
    setSelection(TextPos{pos.paragraph, clusterEdge(pos.paragraph, std::int16_t(word.begin), false)},
                 TextPos{pos.paragraph, clusterEdge(pos.paragraph, std::int16_t(word.end), true)});
}

void aaBrowse::selectParagraphAt(TextPos pos) {
    pos = clampPos(pos);
    setSelection(TextPos{pos.paragraph, 0}, TextPos{pos.paragraph, paragraphLength(pos.paragraph)});
}

std::u32string aaBrowse::selectedText() const {
    std::u32string out;
    if (!store_ || !hasSelection()) return out;
    const TextRange range = selection();
    for (std::int16_t p = range.start.paragraph; p <= range.end.paragraph; ++p) {
        const DocText text = paragraphChars(*store_, p);
        const std::size_t from = p == range.start.paragraph ? std::size_t(range.start.offset) : 0;
        const std::size_t to =
            p == range.end.paragraph ? std::min<std::size_t>(range.end.offset, text.size())
                                     : text.size();
        for (std::size_t i = from; i < to; ++i) out.push_back(codePointOf(text[i]));
        // A paragraph the reader cut at its limit goes on in the next one without a line end.
        if (p < range.end.paragraph && !store_->paragraphs()[p].continues) out.push_back(kLineFeed);
    }
    return out;
}

std::int32_t aaBrowse::countMatches(const TextFinder& finder) const {
    if (!store_ || finder.empty()) return 0;
    std::int32_t total = 0;
    for (std::int16_t p = 0; p < paragraphCount(); ++p)
        total += finder.count(paragraphChars(*store_, p));
    return total;
}

const aaBrowse::MatchIndex& aaBrowse::matchIndex(const TextFinder& finder) {
    const DocText pattern = finder.pattern();
    if (matches_.counted && matches_.matchCase == finder.matchCase() &&
        DocText(matches_.pattern) == pattern &&
        matches_.counts.size() == std::size_t(paragraphCount()))
        return matches_;
    matches_.pattern.assign(pattern.begin(), pattern.end());
    matches_.matchCase = finder.matchCase();
    matches_.counts.assign(std::size_t(paragraphCount()), 0);
    matches_.total = 0;
    for (std::int16_t p = 0; p < paragraphCount(); ++p) {
        const std::int32_t n = store_ ? finder.count(paragraphChars(*store_, p)) : 0;
        matches_.counts[std::size_t(p)] = n;
        matches_.total += n;
    }
    matches_.counted = true;
    return matches_;
}

FindResult aaBrowse::find(HWND hwnd, const TextFinder& finder, bool forward, bool refine) {
    FindResult result;
    const std::int16_t count = paragraphCount();
    if (!store_ || finder.empty() || count < 1) return result;
    // Counting from the current match steps past it; otherwise from the top line, so that a
    // search begins where the reader is.
    const TextRange current = selection();
    if (refine) forward = true;
    const bool onMatch = !refine && hasSelection() && current.start.paragraph == current.end.paragraph &&
                         current.end.offset - current.start.offset == finder.patternLength() &&
                         finder.findFrom(paragraphChars(*store_, current.start.paragraph),
                                         current.start.offset) == current.start.offset;
    TextPos origin = onMatch ? (forward ? current.end : current.start)
                             : clampPos(TextPos{topParagraph_, topChar_});
    if (refine && hasSelection()) origin = current.start;

    // The paragraphs' match counts give "n of m" and tell which paragraphs to search: the
    // match itself is looked for only where there is one, from the origin's paragraph on,
    // wrapping at the document's end (or start) and back to the origin's paragraph for the
    // part before (or after) the origin.
    const MatchIndex& index = matchIndex(finder);
    result.total = index.total;
    if (result.total == 0) return result;
    std::int16_t foundP = -1;
    int foundAt = -1;
    std::int32_t p = origin.paragraph;
    for (std::int32_t step = 0; step <= count && foundAt < 0; ++step) {
        if (step > 0) p += forward ? 1 : -1;
        if (p >= count || p < 0) {
            result.wrapped = true;
            p = p < 0 ? count - 1 : 0;
        }
        if (index.counts[std::size_t(p)] == 0) continue;
        const DocText text = paragraphChars(*store_, p);
        if (step == 0) {
            foundAt = forward ? finder.findFrom(text, origin.offset)
                              : finder.findBefore(text, origin.offset);
        } else if (step == count) {
            // Back at the origin's paragraph: the part the first look left out.
            if (forward) {
                foundAt = finder.findFrom(text, 0);
                if (foundAt >= origin.offset) foundAt = -1;
            } else {
                foundAt = finder.findBefore(text, int(text.size()));
                if (foundAt >= 0 && foundAt + finder.patternLength() <= origin.offset) foundAt = -1;
            }
        } else {
            foundAt = forward ? finder.findFrom(text, 0) : finder.findBefore(text, int(text.size()));
        }
        if (foundAt >= 0) foundP = std::int16_t(p);
    }
    if (foundAt < 0) {
        result.wrapped = false;
        return result;
    }
    result.found = true;
    for (std::int16_t p = 0; p < foundP; ++p) result.index += index.counts[std::size_t(p)];
    result.index += finder.count(paragraphChars(*store_, foundP), foundAt + 1);
    const TextPos start{foundP, std::int16_t(foundAt)};
    setSelection(start, TextPos{foundP, std::int16_t(foundAt + finder.patternLength())});
    reveal(hwnd, start);
    return result;
}

ErrorCode aaBrowse::reveal(HWND hwnd, TextPos pos) {
    if (!store_ || !engine_) return kNoProblem;
    if (ErrorCode error = updateLayout(); error != kNoProblem) return error;
    pos = clampPos(pos);
    const std::int16_t lineStartOfPos = lineStart(pos.paragraph, lineOf(pos.paragraph, pos.offset));
    const TextPos line{pos.paragraph, lineStartOfPos};
    const TextPos top{topParagraph_, topChar_};
    std::int16_t lastP = 0, lastC = 0;
    linesDown(std::max<std::int32_t>(linesPerPage_ - 1, 0), lastP, lastC);
    if (top <= line && line <= TextPos{lastP, lastC}) return reDraw(hwnd);
    setTop(line.paragraph, line.offset);
    std::int16_t p = 0, c = 0;
    walkUp(kRevealContextLines, p, c);
    setTop(p, c);
    return reDraw(hwnd);
}

bool aaBrowse::selectedColumns(std::int16_t p, std::int16_t start, std::int16_t w,
                               std::int32_t& leftPx, std::int32_t& rightPx) const {
    if (!hasSelection() || w < 1) return false;
    const TextRange range = selection();
    const TextPos lineBegin{p, start};
    const TextPos lineEnd{p, std::int16_t(start + w)};
    if (range.end <= lineBegin || lineEnd <= range.start) {
        // A line the selection merely touches stays clear (an empty line's selected end is
        // drawn by drawSelectedEmptyLine).
        return false;
    }
    const std::int16_t a = range.start <= lineBegin ? 0 : std::int16_t(range.start.offset - start);
    leftPx = charX_[a];
    if (range.end < lineEnd) {
        rightPx = charX_[range.end.offset - start];
    } else if (lineEnd.offset < paragraphLength(p) || range.end.paragraph > p) {
        // The selection goes on past this line: it fills the line to its right edge.
        rightPx = textWidth_;
    } else {
        const ParagraphText line = store_->paragraphText(p, start);
        const int font = line.attrs ? int(line.attrs[w - 1]) : engine_->defaultStyle();
        rightPx = charX_[w - 1] + engine_->advancePx(font, line.text[w - 1]);
    }
    return rightPx > leftPx;
}

bool aaBrowse::selectsEmptyLine(std::int16_t p) const {
    if (!hasSelection() || p < 0 || p >= paragraphCount() || paragraphLength(p) != 0) return false;
    const TextRange range = selection();
    const TextPos lineEnd{p, 0};
    return range.start <= lineEnd && lineEnd < range.end;
}

bool aaBrowse::rowDrawnAt(std::int16_t p) { return startsLine(p, 0) || selectsEmptyLine(p); }

ErrorCode aaBrowse::drawSelectedEmptyLine(HDC hdc, std::int16_t y, int rowsShown) {
    // The cell is as wide as a blank of the default style: the line end a text line's
    // selection would show at the same place.
    const std::int32_t cellPx = std::max<std::int32_t>(
        engine_->advancePx(engine_->defaultStyle(), U' '), kLeastLineEndCellPx);
    const ParagraphText none{kNoCharacters, nullptr, 0};
    return engine_->drawLine(hdc, leftMargin_, y, none, 0, charX_, std::int16_t(textWidth_),
                             ColumnSpan{0, int(cellPx), int(rowHeight_)}, rowsShown);
}
