// The document as accessible text. Nothing is computed until a client asks: the offsets of the
// paragraphs are gathered on the first question about a document and dropped when another
// replaces it; lines, boxes and the character under a point come from the view's layout as it
// is at the moment of the question.
#include "view/document_accessible.h"

#include <algorithm>

#include "engine/shaped_layout.h"
#include "engine/type_engine.h"
#include "store/text_container.h"
#include "unicode/clusters.h"
#include "view/doc_text.h"

namespace {

constexpr char32_t kLineFeed = U'\n';
constexpr std::int32_t kNoOffset = -1;
// A kept line's row when the line is not on the page.
constexpr std::int32_t kOffPage = -2;
// The width of the box of a paragraph's end (its line feed), in pixels.
constexpr LONG kLineEndBoxPx = 1;

bool isBlankChar(DocChar ch) { return ch == U' ' || ch == U'\t'; }

bool endsSentence(DocChar ch) {
    return ch == U'.' || ch == U'?' || ch == U'!' || ch == 0x2026 /* … */ ||
           ch == 0x3002 /* 。 */ || ch == 0xFF01 /* ！ */ || ch == 0xFF1F /* ？ */;
}

// What may close a sentence after its full stop: quotes and brackets.
bool closesSentence(DocChar ch) {
    return ch == U'"' || ch == U'\'' || ch == U')' || ch == U']' || ch == 0x201D /* ” */ ||
           ch == 0x2019 /* ’ */ || ch == 0x00BB /* » */;
}

// The end of the sentence that goes on at i: past its full stop, what closes it and the blanks
// after it; the text's end when it has no full stop.
std::size_t sentenceEndFrom(DocText text, std::size_t i) {
    while (i < text.size() && !endsSentence(text[i])) ++i;
    while (i < text.size() && endsSentence(text[i])) ++i;
    while (i < text.size() && closesSentence(text[i])) ++i;
    while (i < text.size() && isBlankChar(text[i])) ++i;
    return i;
}

}  // namespace

DocumentAccessible::DocumentAccessible(aaBrowse& view,
                                       std::function<void(AccessibleEvent)> changed)
    : view_(view), changed_(std::move(changed)) {}

void DocumentAccessible::ensureOffsets() {
    if (offsetsKept_ && offsetsGeneration_ == view_.documentGeneration()) return;
    offsetsKept_ = true;
    offsetsGeneration_ = view_.documentGeneration();
    line_.valid = false;
    paragraphStart_.clear();
    const TextContainer* store = view_.store();
    const std::int32_t count = store ? std::max<std::int32_t>(store->count(), 0) : 0;
    paragraphStart_.reserve(std::size_t(count) + 1);
    std::int32_t offset = 0;
    for (std::int32_t p = 0; p < count; ++p) {
        paragraphStart_.push_back(offset);
        offset += std::int32_t(paragraphChars(*store, p).size()) + 1;
    }
    paragraphStart_.push_back(offset);
}

std::int32_t DocumentAccessible::characterCount() {
    ensureOffsets();
    // The last paragraph has no line feed after it.
    return paragraphStart_.size() > 1 ? paragraphStart_.back() - 1 : 0;
}

std::int32_t DocumentAccessible::offsetOf(TextPos pos) {
    ensureOffsets();
    const std::int32_t count = std::int32_t(paragraphStart_.size()) - 1;
    if (count < 1 || pos.paragraph < 0) return 0;
    if (pos.paragraph >= count) return characterCount();
    const std::int32_t start = paragraphStart_[std::size_t(pos.paragraph)];
    const std::int32_t length = paragraphStart_[std::size_t(pos.paragraph) + 1] - start - 1;
    return start + std::clamp<std::int32_t>(pos.offset, 0, length);
}

TextPos DocumentAccessible::placeOf(std::int32_t offset) {
    ensureOffsets();
    if (paragraphStart_.size() < 2) return TextPos{};
    offset = std::clamp<std::int32_t>(offset, 0, characterCount());
    // The last paragraph whose start is at or before offset.
    const auto next = std::upper_bound(paragraphStart_.begin(), paragraphStart_.end() - 1, offset);
    const auto p = std::int16_t(next - paragraphStart_.begin() - 1);
    return TextPos{p, std::int16_t(offset - paragraphStart_[std::size_t(p)])};
}

std::u32string DocumentAccessible::text(std::int32_t start, std::int32_t end) {
    std::u32string out;
    const std::int32_t count = characterCount();
    start = std::max<std::int32_t>(start, 0);
    end = std::min(end, count);
    if (start >= end || !view_.store()) return out;
    out.reserve(std::size_t(end - start));
    const TextPos from = placeOf(start);
    const TextPos to = placeOf(end);
    for (std::int32_t p = from.paragraph; p <= to.paragraph; ++p) {
        const DocText chars = paragraphChars(*view_.store(), p);
        const std::size_t first = p == from.paragraph ? std::size_t(from.offset) : 0;
        const std::size_t last = p == to.paragraph ? std::size_t(to.offset) : chars.size();
        for (std::size_t i = first; i < last && i < chars.size(); ++i)
            out.push_back(codePointOf(chars[i]));
        if (p < to.paragraph) out.push_back(kLineFeed);
    }
    return out;
}

bool DocumentAccessible::unitAt(std::int32_t offset, TextBoundary unit, std::int32_t& start,
                                std::int32_t& end) {
    start = end = kNoOffset;
    const std::int32_t count = characterCount();
    if (count < 1 || offset < 0 || offset > count) return false;
    // At the text's end the unit is the one its last character belongs to.
    boundsOfUnit(std::min(offset, count - 1), unit, start, end);
    return true;
}

void DocumentAccessible::boundsOfUnit(std::int32_t offset, TextBoundary unit,
                                      std::int32_t& start, std::int32_t& end) {
    const TextPos at = placeOf(offset);
    const DocText chars = paragraphChars(*view_.store(), at.paragraph);
    const std::int32_t base = paragraphStart_[std::size_t(at.paragraph)];
    const bool lastParagraph = std::size_t(at.paragraph) + 2 == paragraphStart_.size();
    // The paragraph's end with its line feed, if it has one.
    const std::int32_t paragraphEnd = base + std::int32_t(chars.size()) + (lastParagraph ? 0 : 1);
    const std::size_t i = std::size_t(at.offset);
    if (i >= chars.size() && unit != TextBoundary::Line && unit != TextBoundary::Paragraph &&
        unit != TextBoundary::Sentence) {
        // The line feed is a character and a word of its own.
        start = offset;
        end = offset + 1;
        return;
    }
    switch (unit) {
        case TextBoundary::Character: {
            std::size_t first = i;
            if (first > 0) first = unicode::clusterCut(chars.data(), first, chars[first]);
            std::size_t last = i + 1;
            while (last < chars.size() && unicode::clusterCut(chars.data(), last, chars[last]) != last)
                ++last;
            start = base + std::int32_t(first);
            end = base + std::int32_t(last);
            return;
        }
        case TextBoundary::Word: {
            // A word (by Unicode's word boundaries) owns the blanks after it; blanks at a
            // paragraph's start are a word alone, and so is each mark of punctuation (with its
            // blanks).
            std::size_t first = i;
            while (first > 0 && isBlankChar(chars[first])) --first;
            if (isBlankChar(chars[first])) {
                std::size_t last = first;
                while (last < chars.size() && isBlankChar(chars[last])) ++last;
                start = base;
                end = base + std::int32_t(last);
                return;
            }
            const WordSegments words(chars);
            std::size_t last = words.endOf(first);
            first = words.startOf(first);
            while (last < chars.size() && isBlankChar(chars[last])) ++last;
            start = base + std::int32_t(first);
            end = base + std::int32_t(last);
            return;
        }
        case TextBoundary::Sentence: {
            std::size_t first = 0;
            for (std::size_t next = sentenceEndFrom(chars, 0); next <= i && next < chars.size();
                 next = sentenceEndFrom(chars, next))
                first = next;
            const std::size_t last = sentenceEndFrom(chars, first);
            start = base + std::int32_t(first);
            end = last >= chars.size() ? paragraphEnd : base + std::int32_t(last);
            return;
        }
        case TextBoundary::Line: {
            if (!view_.engine() || chars.empty() || view_.updateLayout() != kNoProblem) break;
            const std::int16_t k = view_.lineOfPlace(at.paragraph, at.offset);
            start = base + view_.lineStart(at.paragraph, k);
            end = k + 1 < view_.linesIn(at.paragraph)
                      ? base + view_.lineStart(at.paragraph, std::int16_t(k + 1))
                      : paragraphEnd;
            return;
        }
        case TextBoundary::Paragraph: break;
    }
    // A paragraph, and the one line of an empty paragraph (or of any before a font exists).
    start = base;
    end = paragraphEnd;
}

const DocumentAccessible::KeptLine& DocumentAccessible::lineBoxes(std::int16_t p,
                                                                  std::int16_t start) {
    // Asking for the paragraph's lines lets the view drop its kept breaks when the font, the
    // width or the document changed since; the generation then tells.
    view_.linesIn(p);
    const bool same = line_.valid && line_.generation == view_.layoutGeneration() &&
                      line_.engine == view_.engine() && line_.widthPx == view_.textWidth() &&
                      line_.paragraph == p && line_.start == start;
    if (same) return line_;
    line_.valid = true;
    line_.generation = view_.layoutGeneration();
    line_.engine = view_.engine();
    line_.widthPx = view_.textWidth();
    line_.paragraph = p;
    line_.start = start;
    line_.row = -1;
    const std::int16_t w = std::max<std::int16_t>(view_.lineLength(p, start), 0);
    line_.w = w;
    line_.leftPx.assign(std::size_t(w), 0);
    line_.rightPx.assign(std::size_t(w), 0);
    line_.endPx = 0;
    if (w < 1) return line_;
    if (const ShapedLine* shaped = view_.shapedLine(p, start)) {
        // Clusters come in the order they show; each character takes its cluster's box.
        const std::int32_t lineEnd = shaped->start + shaped->length;
        for (const ShownCluster& c : shaped->clusters) {
            const auto left = std::int16_t(shaped->shiftPx + c.leftPx);
            const auto right = std::int16_t(shaped->shiftPx + c.rightPx);
            for (std::int32_t k = std::max<std::int32_t>(c.start, start) - start;
                 k < c.end - start && k < w; ++k) {
                line_.leftPx[std::size_t(k)] = left;
                line_.rightPx[std::size_t(k)] = right;
            }
            if (c.end == lineEnd) line_.endPx = c.rightToLeft ? left : right;
        }
        return line_;
    }
    const std::int16_t* xPx = view_.charX();
    for (std::int16_t k = 0; k + 1 < w; ++k) {
        line_.leftPx[std::size_t(k)] = xPx[k];
        line_.rightPx[std::size_t(k)] = xPx[k + 1];
    }
    const ParagraphText line = view_.store()->paragraphText(p, start);
    const int font = line.attrs ? int(line.attrs[w - 1]) : view_.engine()->defaultStyle();
    line_.leftPx[std::size_t(w) - 1] = xPx[w - 1];
    line_.endPx = std::int16_t(xPx[w - 1] + view_.engine()->advancePx(font, line.text[w - 1]));
    line_.rightPx[std::size_t(w) - 1] = line_.endPx;
    return line_;
}

bool DocumentAccessible::characterRect(std::int32_t offset, RECT& box) {
    box = RECT{};
    const std::int32_t count = characterCount();
    if (offset < 0 || offset >= count || !view_.engine()) return false;
    if (view_.updateLayout() != kNoProblem) return false;
    const TextPos at = placeOf(offset);
    const std::int16_t start = view_.lineStart(at.paragraph, view_.lineOfPlace(at.paragraph, at.offset));
    const KeptLine& boxes = lineBoxes(at.paragraph, start);
    const std::int16_t w = boxes.w;
    // A client walks a line's characters one by one: the line's row is counted once.
    const TextPos pageTop{view_.topParagraph(), view_.topChar()};
    if (line_.row == -1 || line_.rowTop != pageTop) {
        std::int32_t counted = -1;
        line_.row = view_.pageRowOf(at, counted) ? counted : kOffPage;
        line_.rowTop = pageTop;
    }
    if (line_.row == kOffPage) return false;
    const std::int32_t row = line_.row;
    const std::int32_t k = at.offset - start;
    const LONG margin = view_.leftMargin();
    const LONG top = LONG(row * view_.rowHeight());
    const LONG bottom = top + LONG(view_.rowHeight());
    if (k >= w) {
        // The paragraph's end: a thin box after its last character.
        const LONG left = margin + boxes.endPx;
        box = RECT{left, top, left + kLineEndBoxPx, bottom};
    } else {
        box = RECT{margin + boxes.leftPx[std::size_t(k)], top,
                   margin + boxes.rightPx[std::size_t(k)], bottom};
        if (box.right <= box.left) box.right = box.left + kLineEndBoxPx;  // a character of no width
    }
    // The blanks a line keeps past its width may run beyond the window's right edge: what is
    // outside the client area is not on the screen.
    const LONG clientRightPx = view_.clientRect().right - view_.clientRect().left;
    if (box.left >= clientRightPx) {
        box = RECT{};
        return false;
    }
    box.right = std::min(box.right, clientRightPx);
    return true;
}

std::int32_t DocumentAccessible::offsetAtPoint(POINT clientPx) {
    if (!view_.store() || !view_.engine() || characterCount() < 1) return kNoOffset;
    if (view_.updateLayout() != kNoProblem || view_.rowHeight() < 1) return kNoOffset;
    const std::int32_t pageBottomPx = view_.linesPerPage() * view_.rowHeight();
    if (clientPx.y < 0 || clientPx.y >= pageBottomPx) return kNoOffset;
    std::int16_t p = 0, start = 0;
    if (view_.linesDown(clientPx.y / view_.rowHeight(), p, start) != kNoProblem) return kNoOffset;
    if (p >= view_.store()->count()) return kNoOffset;
    const KeptLine& boxes = lineBoxes(p, start);
    const std::int32_t x = clientPx.x - view_.leftMargin();
    // The first character in reading order whose box holds x: a cluster's first character.
    for (std::int16_t k = 0; k < boxes.w; ++k) {
        if (x >= boxes.leftPx[std::size_t(k)] && x < boxes.rightPx[std::size_t(k)])
            return offsetOf(TextPos{p, std::int16_t(start + k)});
    }
    return kNoOffset;
}

void DocumentAccessible::visibleRange(std::int32_t& start, std::int32_t& end) {
    start = end = 0;
    if (!view_.store() || !view_.engine() || characterCount() < 1) return;
    if (view_.updateLayout() != kNoProblem) return;
    start = offsetOf(TextPos{view_.topParagraph(), view_.topChar()});
    std::int16_t p = 0, c = 0;
    if (view_.linesDown(view_.linesPerPage(), p, c) != kNoProblem) return;
    end = std::max(start, offsetOf(TextPos{p, c}));
}

bool DocumentAccessible::selection(std::int32_t& start, std::int32_t& end) {
    start = end = kNoOffset;
    if (!view_.hasSelection()) return false;
    const TextRange range = view_.selection();
    start = offsetOf(range.start);
    end = offsetOf(range.end);
    return start < end;
}

bool DocumentAccessible::setSelection(std::int32_t start, std::int32_t end) {
    if (characterCount() < 1) return false;
    const TextPos anchor = placeOf(start);
    const TextPos active = placeOf(end);
    view_.setSelection(anchor, active);
    if (view_.caretBrowsing()) view_.placeCaret(active);
    if (changed_) changed_(AccessibleEvent::SelectionChanged);
    return true;
}

std::int32_t DocumentAccessible::caretOffset() {
    if (!view_.store()) return 0;
    return offsetOf(view_.caretBrowsing() ? view_.caret() : view_.selectionActive());
}

bool DocumentAccessible::setCaretOffset(std::int32_t offset) {
    if (characterCount() < 1) return false;
    const TextPos at = placeOf(offset);
    view_.placeCaret(at);
    view_.setSelection(at, at);
    view_.revealCaret();
    if (changed_) changed_(AccessibleEvent::CaretMoved);
    return true;
}

void DocumentAccessible::scrollTo(std::int32_t offset) {
    if (characterCount() < 1 || !view_.engine() || view_.updateLayout() != kNoProblem) return;
    const TextPos at = placeOf(offset);
    std::int32_t row = 0;
    if (view_.pageRowOf(at, row)) return;
    if (view_.placeTop(at.paragraph, at.offset) && changed_) changed_(AccessibleEvent::Scrolled);
}
