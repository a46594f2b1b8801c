// Line fitting: how many characters from the store's cursor fit a line width, and where each
// starts. Adds up the advance widths cached in the fonts, one run of one font at a time, and
// converts the antialiased fonts' subpixels to screen pixels.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "base/units.h"
#include "engine/type_engine.h"
#include "platform/gdi.h"
#include "render/measure_run.h"
#include "store/paragraph.h"
#include "unicode/cp1252.h"

BOOL TypeEngine::measureRun(const char32_t* text, int n, std::int32_t available,
                            std::int16_t& count, std::int32_t* positions, SIZE& size,
                            int font) const {
    const int index = font & (kFontCount - 1);
    // A font that failed when made has no height known: the run is reported unmeasured.
    ensureFont(index);
    const FontRec& rec = fonts_[index];
    // The table answers ASCII at once; anything else is looked up out of the loop's way.
    // The font's advances are read here when it is first measured.
    const AdvanceTable& advances = rec.advancesByCode();
    const std::int32_t* table = advances.byCode;
    count = static_cast<std::int16_t>(measureRunOf(
        text, n, available, positions, advances.nonNegative, [&](char32_t c) {
            if (c < kAsciiEnd) [[likely]] return table[c];
            return advanceBeyondAscii(index, c);
        }));
    // The extent of the counted characters is where the next one starts, summed already by the
    // same advances the platform would add up again; the height is the font's, whatever the
    // characters.
    size.cx = count < n ? positions[count]
                        : (count > 0 ? positions[count - 1] + advanceOf(index, text[count - 1]) : 0);
    size.cy = rec.textHeight;
    return rec.textHeightKnown ? TRUE : FALSE;
}

BOOL TypeEngine::fitLine(const ParagraphText& line, int length, int maxWidth,
                         std::int16_t& count, std::int16_t* positions, SIZE& size) {
    // Never past the paragraph's end, whatever the caller asks.
    length = std::min(length, line.length);
    if (length < 1 || positions == nullptr) return FALSE;
    const char32_t* text = line.text;
    if (text == nullptr) return FALSE;
    count = 0;
    if (runPositions_.size() < std::size_t(length)) runPositions_.resize(std::size_t(length));
    std::int32_t* sub = runPositions_.data();
    const std::uint8_t* attrs = line.attrs;
    BOOL measured = FALSE;

    if (attrs == nullptr) {
        const int font = defaultStyle_;
        // The whole line in one run, allowed up to the last subpixel of the last screen pixel.
        const std::int32_t available = units::pxToSub(maxWidth) + (units::kSubPerPx - 1);
        measured = measureRun(text, length, available, count, sub, size, font);
        size.cy = units::subToPx(size.cy);
        size.cx = units::subToPx(size.cx);
        storePositions(sub, positions, count, true);
    } else {
        std::int32_t sum = 0;
        LONG height = 0;
        int prevFont = 0;
        for (int i = 0; i < length;) {
            const int start = i;
            const int runLength = equalRunLength(attrs, start, length);
            const int font = attrs[start] & (kFontCount - 1);
            ensureFont(font);  // before its first advance is read below
            const bool antialiased = font < kPlainFontOffset;
            // An antialiased run gets exactly the remaining width in subpixels, without the
            // extra subpixels the single-font case allows.
            const std::int32_t left = maxWidth - sum;
            if (start > 0) {
                // A run after the first starts with a character that the run measurement never
                // tests on its own; a line of many short runs would otherwise grow without end.
                // That character must fit the room the earlier runs left, by the same rule as
                // every other character (its right edge plus one within the limit).
                std::int32_t first = advanceOf(font, text[start]);
                if (antialiased) first = units::subToPx(first);
                if (first + 1 >= left) break;
            }
            const std::int32_t available = antialiased ? units::pxToSub(left) : left;
            std::int16_t n = 0;
            SIZE runSize{0, 0};
            measured = measureRun(text + start, runLength, available, n, sub + start, runSize, font);
            std::int32_t base = 0;
            if (start > 0) {
                // A run starts where the previous character ends, in that character's font.
                std::int32_t advance = advanceOf(prevFont, text[start - 1]);
                if (prevFont < kPlainFontOffset) advance = units::subToPx(advance);
                base = sub[start - 1] + advance;
            }
            // Conversion and the run's start in one pass over its positions; the base comes
            // from the character before the run, which is final already.
            const int fitted = n;
            if (antialiased) {
                runSize.cx = units::subToPx(runSize.cx);
                runSize.cy = units::subToPx(runSize.cy);
                for (int k = 0; k < fitted; ++k)
                    sub[start + k] = units::subToPx(sub[start + k]) + base;
            } else if (base != 0) {
                for (int k = 0; k < fitted; ++k) sub[start + k] += base;
            }
            count = static_cast<std::int16_t>(count + n);
            height = std::max(height, runSize.cy);
            sum += runSize.cx;
            prevFont = font;
            i = start + runLength;
            if (n < runLength) break;  // the run did not fit whole: no later run is measured
        }
        size.cx = sum;
        size.cy = height;
        storePositions(sub, positions, count, false);
    }
    return measured;
}

namespace {
// The character a fitted unit stands for: a code point as it is, a Windows-1252 byte by the
// code page (ASCII as it stands, the common case kept free of the table).
char32_t codePointOf(char32_t c) { return c; }
char32_t codePointOf(std::uint8_t byte) {
    return byte < 0x80 ? char32_t(byte) : unicode::unicodeFrom1252(byte);
}

// fitCountOf's block step over bytes, eight bytes at a time while they are ASCII: one load
// and one test of their top bits stand for eight tests of one byte each, and the eight table
// lookups then need nothing from each other. A block that holds a byte from the upper half is
// left to fitCountOf's character-by-character rule.
constexpr std::uint64_t kTopBitOfEveryByte = 0x8080808080808080ULL;
static_assert(kFitBlockChars == sizeof(std::uint64_t), "one word holds one block of bytes");

struct SumAsciiBlock {
    const std::int32_t* table;  // advances by code; only ASCII codes are read
    bool operator()(const std::uint8_t* block, std::int64_t& sum) const {
        std::uint64_t word = 0;
        std::memcpy(&word, block, sizeof word);
        if ((word & kTopBitOfEveryByte) != 0) return false;
        sum = blockAdvanceSum(block, [codes = table](std::uint8_t code) { return codes[code]; });
        return true;
    }
};
}  // namespace

std::int16_t TypeEngine::fitPlainCount(const char32_t* text, int length, int maxWidth) {
    return fitPlainCountOf(text, length, maxWidth);
}

std::int16_t TypeEngine::fitPlainCount(const std::uint8_t* bytes, int length, int maxWidth) {
    return fitPlainCountOf(bytes, length, maxWidth);
}

template <typename Char>
std::int16_t TypeEngine::fitPlainCountOf(const Char* text, int length, int maxWidth) {
    if (length < 1 || text == nullptr) return 0;
    const int index = defaultStyle_;
    ensureFont(index);
    const AdvanceTable& advances = fonts_[index].advancesByCode();
    const std::int32_t* table = advances.byCode;
    // The limit and count of fitLine's single-font case; a character whose start rounds to
    // maxWidth or beyond is not on the line (the first stays).
    const std::int32_t available = units::pxToSub(maxWidth) + (units::kSubPerPx - 1);
    const std::int32_t cutFrom = units::pxToSub(maxWidth) - units::kSubPerPx / 2;
    // The table and font go into the lookup by value: held by reference they would be read
    // from memory again after every call out of the loop, once for every character.
    const auto advanceOfUnit = [this, table, index](Char unit) {
        if (unit < kAsciiEnd) [[likely]] return table[unit];
        return advanceBeyondAscii(index, codePointOf(unit));
    };
    if constexpr (sizeof(Char) == 1) {
        return static_cast<std::int16_t>(fitCountOf(text, length, available, cutFrom,
                                                     advances.nonNegative, advanceOfUnit,
                                                     SumAsciiBlock{table}));
    } else {
        return static_cast<std::int16_t>(
            fitCountOf(text, length, available, cutFrom, advances.nonNegative, advanceOfUnit));
    }
}

std::int16_t TypeEngine::lineHeight() const {
    const int font = sizingFont();
    ensureFont(font);
    std::int32_t h = fonts_[font].boxHeight;
    // The pitch rounds up, unlike every other conversion, so that it is never shorter than the
    // box height it must hold.
    if (font < kPlainFontOffset) h = units::subToPxUp(h);
    return static_cast<std::int16_t>(std::min<std::int32_t>(h, std::numeric_limits<std::int16_t>::max()));
}

std::int32_t TypeEngine::advanceBeyondAscii(int font, char32_t c) const {
    const int code = windows1252Code(c);
    return code >= 0 ? fonts_[font & (kFontCount - 1)].advanceOf(std::uint8_t(code))
                     : wideChar(font, c).advance;
}

std::int32_t TypeEngine::advancePx(int font, char32_t ch) const {
    const int index = font & (kFontCount - 1);
    ensureFont(index);
    const std::int32_t advance = advanceOf(index, ch);
    return isAntialiasedFont(index) ? units::subToPx(advance) : advance;
}
