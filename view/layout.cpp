// View state and line layout: the view's construction, the derived layout (line width, row
// height, page size), the line-count estimates for the scroll bar, line breaking on demand and
// moving by lines. Nothing is laid out in advance: a paragraph is broken into lines when first
// needed, and its line ends are kept for every reader (the paint, selection, the caret, the
// accessible text) while the document, the font and the width stay the same.
#include "view/aa_browse.h"

#include <algorithm>
#include <limits>
#include <new>

#include "base/problem_report.h"
#include "engine/shaped_layout.h"
#include "engine/type_engine.h"
#include "render/ramp_palette.h"
#include "store/text_container.h"
#include "textsrc/text_src.h"
#include "unicode/scripts.h"
#include "view/unicode_break.h"

namespace {

// The letters pre-cached first for a markup document, most frequent first, in font 0.
constexpr const char kFrequentLetters[] = "etaoinshrdlucETAOINSHRDLUC";
constexpr std::int16_t kFrequentLettersFont = 0;
constexpr std::int16_t kWholeString = -1;
// The estimate counts a few characters less than the average would fit, for the ragged right.
constexpr std::int32_t kCharsPerLineSlack = 3;
constexpr std::int32_t kTenthsPerPixel = 10;  // avgCharWidth is in tenths of a pixel
// Pixels kept free at the right edge beyond the right margin.
constexpr std::int64_t kRightSlackPx = 3;
// Line widths are whole multiples of this many pixels (the line buffer's row alignment).
constexpr std::int32_t kLineWidthStepPx = 4;
// Client extents beyond this are treated as this: no window is that large, and it keeps every
// product of rows and pixels well inside 32 bits.
constexpr std::int64_t kMaxClientExtentPx = 0x7FFF;

bool isBlank(char32_t ch) { return ch == U' ' || ch == U'\t'; }

}  // namespace

aaBrowse::aaBrowse() {
    ErrorCode error = initLocalTextStore();
    if (error != kNoProblem) reportProblem("aaBrowse constructor initLocalTextStore", error);
}

aaBrowse::~aaBrowse() = default;

std::int16_t aaBrowse::paragraphCount() const {
    return store_ ? std::max<std::int16_t>(store_->count(), 0) : 0;
}

std::int16_t aaBrowse::paragraphLength(std::int16_t p) const {
    if (p < 0 || p >= paragraphCount()) return 0;
    return static_cast<std::int16_t>(store_->paragraphs()[p].length);
}

ErrorCode aaBrowse::initLocalTextStore() {
    linesPerPage_ = 0;
    topParagraph_ = topChar_ = 0;
    drawParagraph_ = drawChar_ = 0;
    totalLines_ = 0;
    // A new document has nothing selected: the old places may not exist in it.
    anchor_ = active_ = TextPos{};
    caret_ = TextPos{};
    caretGoalXPx_ = -1;
    if (ErrorCode error = updateLayout(); error != kNoProblem) return error;
    drawCount_ = linesPerPage_;
    drawY_ = 0;
    return kNoProblem;
}

ErrorCode aaBrowse::updateLayout() {
    if (!engine_) return kNoProblem;
    const std::int32_t oldWidth = textWidth_;
    // A font without a box would give a pitch of 0; one pixel keeps the page arithmetic sound.
    rowHeight_ = std::max<std::int32_t>(engine_->lineHeight(), 1);
    const std::int32_t third = rowHeight_ / 3;
    const std::int32_t margin = std::max<std::int32_t>(leftMargin_, third);
    // The right margin is a third of the row; lines are still drawn from leftMargin, so a
    // margin wider than leftMargin only narrows the line.
    const std::int64_t widthPx =
        std::int64_t(clientRect_.right) - clientRect_.left - margin - third - kRightSlackPx;
    const std::int64_t clampedWidthPx =
        std::clamp<std::int64_t>(widthPx, -kMaxClientExtentPx, kMaxClientExtentPx);
    textWidth_ = std::int32_t(clampedWidthPx / kLineWidthStepPx * kLineWidthStepPx);
    const std::int64_t heightPx = std::int64_t(clientRect_.bottom) - clientRect_.top + 1;
    clientHeight_ = std::int32_t(std::clamp<std::int64_t>(heightPx, 0, kMaxClientExtentPx));
    linesPerPage_ = clientHeight_ / rowHeight_;
    if (store_ && (totalLines_ == 0 || textWidth_ != oldWidth)) totalLines_ = estimateTotalLines();
    return kNoProblem;
}

std::int32_t aaBrowse::charsPerLine() const {
    if (!engine_) return 1;
    const std::int32_t avgWidth10 = std::max<std::int32_t>(engine_->avgCharWidth(), 1);
    // In 32 bits: textWidth x 10 passes 16 bits beyond 3276 pixels.
    const std::int32_t cpl = textWidth_ * kTenthsPerPixel / avgWidth10 - kCharsPerLineSlack;
    return std::max<std::int32_t>(cpl, 1);
}

std::uint32_t aaBrowse::estimateLines(std::int16_t p, std::int32_t cpl) const {
    const std::uint32_t length = std::uint32_t(paragraphLength(p));
    if (length == 0) return 1;
    const std::uint32_t perLine = std::uint32_t(std::max<std::int32_t>(cpl, 1));
    return (length + perLine - 1) / perLine;
}

std::uint32_t aaBrowse::estimateTotalLines() const {
    const std::int32_t cpl = charsPerLine();
    std::uint32_t total = 0;
    for (std::int16_t p = 0; p < paragraphCount(); ++p) total += estimateLines(p, cpl);
    return total;
}

void aaBrowse::keepLinesCurrent() {
    if (linesEngine_ != engine_.get() || linesStore_ != store_.get() || linesWidth_ != textWidth_) {
        forgetLines();
        linesEngine_ = engine_.get();
        linesStore_ = store_.get();
        linesWidth_ = textWidth_;
    }
    const std::size_t count = std::size_t(paragraphCount());
    if (lines_.size() != count) lines_.resize(count);
    if (shapedState_.size() != count) {
        shapedState_.assign(count, kPathUnknown);
        shaped_.clear();
        shaped_.resize(count);
        shapedOrder_.clear();
    }
}

bool aaBrowse::takesShapedPath(std::int16_t p) {
    if (!store_ || !engine_ || p < 0 || p >= paragraphCount()) return false;
    if (store_->encoding() == unicode::Encoding::Windows1252) return false;
    keepLinesCurrent();
    std::uint8_t& state = shapedState_[std::size_t(p)];
    if (state == kPathUnknown) {
        const ParagraphText text = store_->paragraphText(p, 0);
        // A markup paragraph too: its style runs are shaped each in its own font.
        const bool shaped =
            text.text && unicode::textNeedsShapedPath(text.text, std::size_t(text.length));
        state = shaped ? kPathShaped : kPathOneGlyph;
    }
    return state != kPathOneGlyph;
}

const ShapedParagraph* aaBrowse::shapedOf(std::int16_t p) {
    if (!takesShapedPath(p)) return nullptr;
    std::uint8_t& state = shapedState_[std::size_t(p)];
    if (state == kPathShapedKept) return shaped_[std::size_t(p)].get();
    const ParagraphText text = store_->paragraphText(p, 0);
    auto layout = std::make_unique<ShapedParagraph>();
    if (engine_->layoutShaped(text.text, text.length, textWidth_, *layout, text.attrs) !=
            kNoProblem ||
        layout->lines.empty()) {
        // Drawn one glyph per character instead, every character still shown.
        state = kPathOneGlyph;
        return nullptr;
    }
    state = kPathShapedKept;
    shaped_[std::size_t(p)] = std::move(layout);
    shapedOrder_.push_back(p);
    if (shapedOrder_.size() > kKeptShapedLayouts) {
        // The oldest is laid out again when it is next needed; its line starts stay kept.
        const std::size_t oldest = std::size_t(shapedOrder_.front());
        shapedOrder_.pop_front();
        shaped_[oldest].reset();
        shapedState_[oldest] = kPathShaped;
    }
    return shaped_[std::size_t(p)].get();
}

int aaBrowse::shapedLineAt(const ShapedParagraph& shaped, std::int16_t start) {
    const auto after = std::upper_bound(
        shaped.lines.begin(), shaped.lines.end(), start,
        [](std::int16_t s, const ShapedLine& line) { return s < line.start; });
    return after == shaped.lines.begin() ? 0 : int(after - shaped.lines.begin()) - 1;
}

const ShapedLine* aaBrowse::shapedLine(std::int16_t p, std::int16_t start) {
    const ShapedParagraph* shaped = shapedOf(p);
    if (!shaped) return nullptr;
    return &shaped->lines[std::size_t(shapedLineAt(*shaped, start))];
}

TextPos aaBrowse::shapedPositionAt(std::int16_t p, const ShapedParagraph& shaped,
                                   std::int16_t start, std::int32_t x) const {
    const ShapedLine& line = shaped.lines[std::size_t(shapedLineAt(shaped, start))];
    if (line.clusters.empty()) return TextPos{p, line.start};
    // Clusters are in visual order: the first whose middle lies right of x holds the place.
    for (const ShownCluster& c : line.clusters) {
        const std::int32_t middle = line.shiftPx + (c.leftPx + c.rightPx) / 2;
        if (x < middle) return TextPos{p, c.rightToLeft ? c.end : c.start};
    }
    const ShownCluster& last = line.clusters.back();
    return TextPos{p, last.rightToLeft ? last.start : last.end};
}

std::int32_t aaBrowse::shapedPlaceXPx(const ShapedParagraph& shaped, std::int16_t start,
                                      std::int16_t offset) {
    const ShapedLine& line = shaped.lines[std::size_t(shapedLineAt(shaped, start))];
    for (const ShownCluster& c : line.clusters) {
        if (offset >= c.start && offset < c.end)
            return line.shiftPx + ((offset == c.start) != c.rightToLeft ? c.leftPx : c.rightPx);
    }
    // The line's end: after its last character in reading order.
    for (const ShownCluster& c : line.clusters) {
        if (c.end == line.start + line.length)
            return line.shiftPx + (c.rightToLeft ? c.leftPx : c.rightPx);
    }
    return line.shiftPx;
}

std::int16_t aaBrowse::lineLength(std::int16_t p, std::int16_t start) {
    if (const ShapedParagraph* shaped = shapedOf(p)) {
        const ShapedLine& line = shaped->lines[std::size_t(shapedLineAt(*shaped, start))];
        const std::int16_t w = std::int16_t(std::max(line.start + line.length - start, 0));
        // Each character's place is the left edge of its cluster as shown, and the right edge
        // for the characters after the first (as a mark follows its letter on the unshaped
        // path), so that a place found from these never falls inside a cluster.
        for (const ShownCluster& c : line.clusters) {
            for (int k = c.start; k < c.end; ++k) {
                if (k < start || k - start >= w) continue;
                charX_[k - start] =
                    std::int16_t(line.shiftPx + (k == c.start ? c.leftPx : c.rightPx));
            }
        }
        lastFitted_ = w;
        return w;
    }
    // The line's end as the layout keeps it (measured now when the paragraph was not yet, or
    // the width, font or document changed since); only a line that starts where no kept line
    // does (a top left where a line started before the width changed) is broken anew. The
    // positions are measured either way.
    const std::int16_t kept = keptLineLength(p, start);
    const std::int16_t fitted = fitPositions(p, start, charX_);
    if (fitted < 1) return fitted;
    const std::int16_t w = kept > 0 ? kept : breakFitted(p, start, fitted);
    if (w > 0) {
        const ParagraphText line = store_->paragraphText(p, start);
        placeKeptBlanks(line.text, line.attrs, lastFitted_, w);
    }
    return w;
}

std::int16_t aaBrowse::keptLineLength(std::int16_t p, std::int16_t start) {
    if (!store_ || p < 0 || p >= paragraphCount() || start < 0 || start >= paragraphLength(p))
        return 0;
    // Mostly the tables are current and the paragraph measured (the paint asked whether the
    // line before ended it): read its entry straight, without the checks of linesOf.
    const bool current = linesEngine_ == engine_.get() && linesStore_ == store_.get() &&
                         linesWidth_ == textWidth_ && std::size_t(p) < lines_.size() &&
                         lines_[std::size_t(p)].measured;
    const ParagraphLines lines = current ? lines_[std::size_t(p)] : linesOf(p);
    const auto first = lineStarts_.begin() + std::ptrdiff_t(lines.first);
    const auto last = first + lines.count;
    const auto at = std::lower_bound(first, last, start);
    if (at == last || *at != start) return 0;
    const std::int16_t end = at + 1 < last ? *(at + 1) : lines.end;
    return std::int16_t(end - start);
}

std::int16_t aaBrowse::fitAndBreak(std::int16_t p, std::int16_t start, std::int16_t* x) {
    const std::int16_t fitted = fitPositions(p, start, x);
    return fitted < 1 ? fitted : breakFitted(p, start, fitted);
}

std::int16_t aaBrowse::breakFitted(std::int16_t p, std::int16_t start, std::int16_t fitted) {
    const std::int16_t remaining =
        std::int16_t(std::min<std::int32_t>(paragraphLength(p) - start, kCharXCapacity));
    const char32_t* text = store_->paragraphText(p, start).text;
    // Unicode documents break by Unicode's rules; Windows-1252 ones keep the blank rule.
    return store_->encoding() == unicode::Encoding::Windows1252
               ? wordBreak(text, remaining, fitted)
               : unicodeLineBreak(text, remaining, fitted);
}

std::int16_t aaBrowse::fitPositions(std::int16_t p, std::int16_t start, std::int16_t* x) {
    lastFitted_ = 0;
    if (!engine_ || p < 0 || p >= paragraphCount() || start < 0) return 0;
    // The store keeps paragraphs within kMaxLineChars; the bound also keeps fitLine's writes
    // inside charX whatever a paragraph holds.
    const std::int16_t remaining =
        std::int16_t(std::min<std::int32_t>(paragraphLength(p) - start, kCharXCapacity));
    if (remaining < 1) return 0;
    const ParagraphText line = store_->paragraphText(p, start);
    const char32_t* text = line.text;
    if (!text) return 0;
    std::int16_t fitted = 0;
    SIZE size{};
    // fitLine may write a position for every remaining character; x has room for a whole
    // paragraph.
    const BOOL ok = engine_->fitLine(line, remaining, textWidth_, fitted, x, size);
    if (!ok) return -1;
    if (fitted < 1) {
        // Not even the first character fits the width (a wide glyph, a narrow window): it goes
        // on the line all the same, at the line's start, or the rest of the paragraph could
        // never be shown.
        fitted = 1;
        x[0] = 0;
    }
    // A one-character style run always counts as fitting, so a stretch of such runs can run
    // past the right edge; a character that starts beyond the line's width is not on it.
    // The first character stays, so that every line makes progress.
    for (std::int16_t k = 1; k < fitted; ++k) {
        if (x[k] >= textWidth_) {
            fitted = k;
            break;
        }
    }
    lastFitted_ = fitted;
    return fitted;
}

void aaBrowse::placeKeptBlanks(const char32_t* text, const std::uint8_t* attrs,
                               std::int16_t fitted, std::int16_t w) {
    // The blanks a line keeps past its width have no positions from the measurement; each one
    // follows the character before it, so that the drawing never reads the positions of
    // another line (a plain run of such blanks would paint its opaque cells there).
    for (std::int16_t k = std::max<std::int16_t>(fitted, 1); k < w; ++k) {
        const int font = attrs ? attrs[k - 1] : engine_->defaultStyle();
        const std::int32_t advance = engine_->advancePx(font, text[k - 1]);
        charX_[k] = static_cast<std::int16_t>(
            std::min<std::int32_t>(charX_[k - 1] + advance, std::numeric_limits<std::int16_t>::max()));
    }
}

std::int16_t aaBrowse::wordBreak(const char32_t* text, std::int16_t remaining,
                                 std::int16_t fitted) {
    return breakAtBlank(text, remaining, fitted);
}

template <typename Char>
std::int16_t aaBrowse::breakAtBlank(const Char* text, std::int16_t remaining,
                                    std::int16_t fitted) {
    if (fitted >= remaining) return remaining;
    if (fitted <= 0) return 0;
    std::int16_t i = std::int16_t(fitted - 1);
    if (isBlank(text[i])) {
        // The run of blanks at the break stays on this line, even past the width, so that the
        // next line never starts with a blank.
        while (i < remaining && isBlank(text[i])) ++i;
        return i;
    }
    while (i >= 0 && !isBlank(text[i])) --i;
    if (i < 0) return fitted;  // one word wider than the line: cut it where it stops fitting
    return std::int16_t(i + 1);
}

std::int16_t aaBrowse::lineBreak(std::int16_t p, std::int16_t start) {
    if (!engine_ || p < 0 || p >= paragraphCount() || start < 0) return 0;
    const std::int16_t remaining =
        std::int16_t(std::min<std::int32_t>(paragraphLength(p) - start, kCharXCapacity));
    if (remaining < 1) return 0;
    const ParagraphText line = store_->paragraphText(p, start);
    if (!line.text) return 0;
    if (const ShapedParagraph* shaped = shapedOf(p)) {
        const ShapedLine& l = shaped->lines[std::size_t(shapedLineAt(*shaped, start))];
        return std::int16_t(std::max(l.start + l.length - start, 0));
    }
    // Markup runs need the whole fitting (positions across runs), into positions of its own:
    // charX may hold the line being drawn.
    if (line.attrs) {
        if (breakX_.size() < std::size_t(kCharXCapacity)) breakX_.resize(kCharXCapacity);
        return fitAndBreak(p, start, breakX_.data());
    }
    // As in fitAndBreak: a line takes its first character even when it does not fit, and
    // breaks by the document's rule.
    const std::int16_t fitted =
        std::max<std::int16_t>(engine_->fitPlainCount(line.text, remaining, textWidth_), 1);
    return store_->encoding() == unicode::Encoding::Windows1252
               ? wordBreak(line.text, remaining, fitted)
               : unicodeLineBreak(line.text, remaining, fitted);
}

void aaBrowse::forgetLines() {
    ++layoutGeneration_;
    shapedState_.clear();
    shaped_.clear();
    shapedOrder_.clear();
    lines_.clear();
    lineStarts_.clear();
    linesEngine_ = nullptr;
    linesStore_ = nullptr;
    forgetMatches();
}

aaBrowse::ParagraphLines aaBrowse::linesOf(std::int16_t p) {
    keepLinesCurrent();
    return currentLinesOf(p);
}

aaBrowse::ParagraphLines aaBrowse::currentLinesOf(std::int16_t p) {
    ParagraphLines& lines = lines_[std::size_t(p)];
    if (lines.measured) return lines;
    lines.measured = true;
    // The lines lineLength gives one after the other, up to the first that holds nothing (the
    // end of the paragraph, or a measurement that failed).
    lines.first = std::uint32_t(lineStarts_.size());
    std::int16_t start = 0;
    if (engine_) {
        // A Windows-1252 paragraph the store still keeps as bytes is broken on its bytes (the
        // same lines its code points give): passing a long document measures it without
        // widening every paragraph it passes.
        if (const std::uint8_t* bytes = store_->bytesIfKept(p)) {
            const std::int16_t length = paragraphLength(p);
            while (start < length) {
                const std::uint8_t* text = bytes + start;
                const auto remaining =
                    std::int16_t(std::min<std::int32_t>(length - start, kCharXCapacity));
                const std::int16_t fitted =
                    std::max<std::int16_t>(engine_->fitPlainCount(text, remaining, textWidth_), 1);
                const std::int16_t w = breakAtBlank(text, remaining, fitted);
                if (w <= 0) break;
                lineStarts_.push_back(start);
                start = std::int16_t(start + w);
            }
            lines.count = std::int16_t(lineStarts_.size() - lines.first);
            lines.end = start;
            return lines;
        }
    }
    const ParagraphText whole = engine_ ? store_->paragraphText(p, 0) : ParagraphText{};
    // A paragraph laid out through the shaper has its lines from that layout (its own look-up
    // of these lines returns at once: they are marked measured above).
    const ShapedParagraph* shaped = whole.text != nullptr ? shapedOf(p) : nullptr;
    if (shaped != nullptr) {
        for (const ShapedLine& line : shaped->lines) {
            lineStarts_.push_back(line.start);
            start = std::int16_t(line.start + line.length);
        }
    } else if (whole.text != nullptr && whole.attrs == nullptr) {
        // A plain paragraph is broken straight from its text, as lineBreak breaks each line of
        // it, without looking the paragraph up again for every line.
        const bool blankRule = store_->encoding() == unicode::Encoding::Windows1252;
        const std::int16_t length = paragraphLength(p);
        while (start < length) {
            const char32_t* text = whole.text + start;
            const auto remaining =
                std::int16_t(std::min<std::int32_t>(length - start, kCharXCapacity));
            const std::int16_t fitted =
                std::max<std::int16_t>(engine_->fitPlainCount(text, remaining, textWidth_), 1);
            const std::int16_t w = blankRule ? wordBreak(text, remaining, fitted)
                                             : unicodeLineBreak(text, remaining, fitted);
            if (w <= 0) break;
            lineStarts_.push_back(start);
            start = std::int16_t(start + w);
        }
    } else {
        for (std::int16_t w = lineBreak(p, 0); w > 0; w = lineBreak(p, start)) {
            lineStarts_.push_back(start);
            start = std::int16_t(start + w);
        }
    }
    lines.count = std::int16_t(lineStarts_.size() - lines.first);
    lines.end = start;
    return lines;
}

bool aaBrowse::startsLine(std::int16_t p, std::int16_t offset) {
    if (!store_ || p < 0 || p >= paragraphCount() || paragraphLength(p) < 1) return false;
    if (offset < 0 || offset >= paragraphLength(p)) return false;
    const ParagraphLines lines = linesOf(p);
    const auto starts = lineStarts_.begin() + std::ptrdiff_t(lines.first);
    return std::binary_search(starts, starts + lines.count, offset);
}

std::int16_t aaBrowse::linesIn(std::int16_t p) {
    if (!store_ || paragraphLength(p) < 1) return 1;
    return std::max<std::int16_t>(linesOf(p).count, 1);
}

std::int16_t aaBrowse::lineStart(std::int16_t p, std::int16_t k) {
    if (k == 0) return 0;
    if (!store_ || paragraphLength(p) < 1) return 0;
    // Past its last line a paragraph's lines start at its end.
    const ParagraphLines lines = linesOf(p);
    return k < lines.count ? lineStarts_[lines.first + std::uint32_t(k)] : lines.end;
}

std::int16_t aaBrowse::lineOf(std::int16_t p, std::int16_t offset) {
    if (!store_ || paragraphLength(p) < 1 || offset < 1) return 0;
    if (offset > paragraphLength(p)) return linesIn(p);
    // The line whose end lies beyond the offset (the end of line n is the start of line n + 1,
    // or the paragraph's end); past the last line, the number of lines.
    const ParagraphLines lines = linesOf(p);
    if (lines.count == 0) return 0;
    const auto starts = lineStarts_.begin() + std::ptrdiff_t(lines.first);
    const auto next = std::upper_bound(starts + 1, starts + lines.count, offset);
    if (next != starts + lines.count) return std::int16_t(next - starts - 1);
    return std::int16_t(offset < lines.end ? lines.count - 1 : lines.count);
}

ErrorCode aaBrowse::linesDown(std::int32_t n, std::int16_t& paragraph, std::int16_t& offset) {
    std::int16_t p = topParagraph_;
    paragraph = p;
    offset = topChar_;
    if (n < 1) return kNoProblem;
    const std::int16_t count = paragraphCount();
    const std::int16_t last = std::int16_t(count - 1);
    const std::int16_t k = lineOf(p, topChar_);
    const std::int32_t rest = std::int32_t(linesIn(p)) - k - 1;  // lines of p below the top line
    if (n <= rest) {
        offset = lineStart(p, std::int16_t(k + n));
        return kNoProblem;
    }
    n -= rest + 1;
    if (p >= last) {
        paragraph = count;
        offset = 0;
        return kNoProblem;
    }
    ++p;
    for (;;) {
        paragraph = p;
        offset = 0;
        if (n == 0) return kNoProblem;
        const std::int16_t lines = linesIn(p);
        if (n < lines) {
            offset = lineStart(p, std::int16_t(n));
            return kNoProblem;
        }
        n -= lines;
        if (p >= last) {
            paragraph = count;
            offset = 0;
            return kNoProblem;
        }
        ++p;
    }
}

std::int32_t aaBrowse::walkUp(std::int32_t n, std::int16_t& paragraph, std::int16_t& offset) {
    std::int16_t p = topParagraph_;
    paragraph = p;
    offset = topChar_;
    if (n < 1) return 0;
    const std::int16_t k = lineOf(p, topChar_);
    if (n <= k) {
        offset = lineStart(p, std::int16_t(k - n));
        return n;
    }
    paragraph = 0;
    offset = 0;
    std::int32_t moved = k;  // lines above the top within its own paragraph
    std::int32_t left = n - (k + 1);
    if (p < 1) return moved;
    --p;
    for (;;) {
        const std::int16_t lines = linesIn(p);
        if (lines > left) {
            paragraph = p;
            offset = lineStart(p, std::int16_t(lines - left - 1));
            return n;
        }
        left -= lines;
        moved += lines;
        if (p == 0) {
            paragraph = 0;
            offset = 0;
            return moved;
        }
        --p;
    }
}

ErrorCode aaBrowse::linesUp(std::int32_t n, std::int16_t& paragraph, std::int16_t& offset) {
    walkUp(n, paragraph, offset);
    return kNoProblem;
}

ErrorCode aaBrowse::setClientRect(RECT rect) {
    clientRect_ = rect;
    return updateLayout();
}

ErrorCode aaBrowse::setTextSource(TextSrc* source) {
    if (!source) return kNullPointer;
    // A new store may take the old one's address: what was measured goes with the old.
    forgetLines();
    ++documentGeneration_;
    store_.reset();
    store_.reset(new (std::nothrow) TextContainer(source));
    if (!store_) {
        delete source;  // the store that would have read and deleted it was never made
        return kNewFailed;
    }
    if (ErrorCode error = initLocalTextStore(); error != kNoProblem) return error;
    // A text without paragraphs stays as an empty store, with the top at its start.
    if (store_->count() < 1) return kNewFailed;
    // Without a font there is nothing to pre-cache yet; the first setFont follows.
    if (!engine_) return kNoProblem;
    const std::int16_t mixed = store_->hasMarkup() ? 1 : 0;
    if (ErrorCode error = engine_->setMixedStyles(mixed); error != kNoProblem) return error;
    // The flag can change the engine's line pitch, and the page above was measured with the
    // previous one: measure it again, or the first page drawn from this range holds as many
    // rows as the old pitch fitted, with partial and hidden lines below the last whole one.
    if (ErrorCode error = updateLayout(); error != kNoProblem) return error;
    drawCount_ = linesPerPage_;
    // A plain document's glyphs are made as its lines are first drawn, so the first page
    // waits only for its own characters.
    if (mixed) return precache();
    return kNoProblem;
}

ErrorCode aaBrowse::setFont(const CHOOSEFONT& fontDialog) {
    const std::int16_t mixed = (store_ && store_->hasMarkup()) ? 1 : 0;
    ErrorCode error = kNoProblem;
    std::unique_ptr<TypeEngine> fresh(new (std::nothrow) TypeEngine(fontDialog, mixed, error));
    if (!fresh) return kNewFailed;
    if (error != kNoProblem) return error;
    RampPalette* palette = engine_ ? engine_->detachPalette() : nullptr;
    forgetLines();
    engine_ = std::move(fresh);
    RECT ownerRect{};
    if (GetClientRect(fontDialog.hwndOwner, &ownerRect)) clientRect_ = ownerRect;
    if (palette) {
        if (ErrorCode refused = engine_->attachPalette(palette); refused != kNoProblem) {
            delete palette;  // a fresh engine holds none; never leak one that it refused
            return refused;
        }
    }
    if (mixed) return precache();
    return kNoProblem;
}

bool aaBrowse::placeTop(std::int16_t p, std::int16_t offset) {
    if (p < 0 || p >= paragraphCount()) return false;
    if (updateLayout() != kNoProblem) return false;
    const std::int16_t lines = linesIn(p);
    std::int16_t line = lineOf(p, offset);
    if (lines > 0 && line >= lines) line = std::int16_t(lines - 1);
    topParagraph_ = p;
    topChar_ = lineStart(p, line);
    resetDrawRange();
    return true;
}

void aaBrowse::releaseFont() {
    forgetLines();
    engine_.reset();
}

ErrorCode aaBrowse::precache() {
    if (!engine_ || !store_) return kNoProblem;
    const HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    // The previous cursor comes back on every path, so a failure does not leave the wait cursor.
    auto restore = [previous] {
        if (previous) SetCursor(previous);
    };
    ErrorCode error = engine_->cacheString(kFrequentLetters, kFrequentLettersFont, kWholeString);
    for (std::int16_t p = 0; error == kNoProblem && p < paragraphCount(); ++p) {
        error = engine_->cacheParagraph(store_->paragraphText(p, 0), paragraphLength(p));
    }
    restore();
    return error;
}
