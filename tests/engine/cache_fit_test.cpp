// The glyph cache policy and line fitting on real fonts and real paragraph stores: which
// glyphs each cache operation generates, and how many characters fit a width and where they
// start, with and without markup.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/units.h"
#include "engine_fixture.h"
#include "unicode/cp1252.h"

namespace enginetest {
namespace {

bool generated(const TypeEngine& engine, int font, char ch) {
    const GlyphRec* g = engine.fonts()[font].glyphOf(std::uint8_t(ch));
    return g != nullptr && g->bits != nullptr;
}

class CacheTest : public EngineTest {
protected:
    void SetUp() override {
        ErrorCode error = -1;
        engine = makeEngine(chosenFont("Times New Roman", 12), 0, error);
        ASSERT_EQ(error, kNoProblem);
    }
    std::unique_ptr<TypeEngine> engine;
};

TEST_F(CacheTest, RangeGeneratesUpToTheLastCodeTheFontHas) {
    ASSERT_EQ(engine->cacheRange(122, 0), kNoProblem);
    EXPECT_EQ(engine->precachedUpTo(), 122);
    EXPECT_TRUE(generated(*engine, 0, 'A'));
    EXPECT_TRUE(generated(*engine, 0, 'z'));
    EXPECT_FALSE(generated(*engine, 0, '{'));  // 123
    EXPECT_FALSE(generated(*engine, 1, 'A'));  // other fonts untouched

    // A font that ends at 100 stops there.
    engine->fonts()[2].lastChar = 100;
    ASSERT_EQ(engine->cacheRange(122, 2), kNoProblem);
    EXPECT_EQ(engine->precachedUpTo(), 100);
    EXPECT_TRUE(generated(*engine, 2, 'd'));   // 100
    EXPECT_FALSE(generated(*engine, 2, 'e'));  // 101
}

TEST_F(CacheTest, PlainFontsHaveNoGlyphsAndOutOfRangeCodesAreSkipped) {
    EXPECT_EQ(engine->cacheString("abc", 5, -1), kNoProblem);
    EXPECT_EQ(engine->cacheRange(122, 5), kNoProblem);
    EXPECT_EQ(engine->glyphBatches(), 0);
    EXPECT_EQ(engine->precachedUpTo(), 0);
    for (int font = 0; font < kStyleCount; ++font) EXPECT_FALSE(generated(*engine, font, 'a'));

    EXPECT_EQ(engine->cacheString("\x01q\x02", 0, 3), kNoProblem);
    EXPECT_TRUE(generated(*engine, 0, 'q'));
    EXPECT_EQ(engine->cacheString(static_cast<const char*>(nullptr), 0, -1), kNullPointer);
}

TEST_F(CacheTest, ParagraphRunsGoToTheirOwnFontsAndPlainRunsAreSkipped) {
    // Attribute bytes 0, 0, 4, 4, 0, 1: "ab" and "e" in font 0, "f" in font 1, "cd" plain.
    auto store = storeOf(markupDocument("ab\x1bTcd\x1b" "Ae\x1b" "Bf\r\n\x1bTxyz"));
    ASSERT_EQ(store->hasMarkup(), 1);
    ASSERT_EQ(store->count(), 2);
    store->gotoParagraph(0);
    store->setCurChar(0);
    const std::uint8_t* attrs = store->getAttrs();
    ASSERT_NE(attrs, nullptr);
    ASSERT_EQ(std::vector<int>(attrs, attrs + 6), (std::vector<int>{0, 0, 4, 4, 0, 1}));

    const int batches = engine->glyphBatches();
    ASSERT_EQ(engine->cacheParagraph(store->cursorText(), 6), kNoProblem);
    EXPECT_EQ(engine->glyphBatches() - batches, 3);
    for (char ch : std::string("abe")) EXPECT_TRUE(generated(*engine, 0, ch)) << ch;
    EXPECT_TRUE(generated(*engine, 1, 'f'));
    for (int font = 0; font < kStyleCount; ++font) {
        EXPECT_FALSE(generated(*engine, font, 'c')) << font;
        EXPECT_FALSE(generated(*engine, font, 'd')) << font;
    }
    EXPECT_FALSE(generated(*engine, 0, 'f'));
    EXPECT_FALSE(generated(*engine, 1, 'a'));

    // A paragraph all in plain fonts generates nothing.
    store->gotoParagraph(1);
    store->setCurChar(0);
    ASSERT_EQ(engine->cacheParagraph(store->cursorText(), 3), kNoProblem);
    EXPECT_EQ(engine->glyphBatches() - batches, 3);
    for (int font = 0; font < kStyleCount; ++font) EXPECT_FALSE(generated(*engine, font, 'x'));

    EXPECT_EQ(engine->cacheParagraph(ParagraphText{}, 3), kNoProblem);  // no paragraph: nothing to do
    EXPECT_EQ(engine->cacheParagraph(store->cursorText(), 0), kNoProblem);
}

TEST_F(CacheTest, ParagraphWithoutMarkupIsCachedInTheDefaultStyle) {
    auto store = storeOf("kq");
    ASSERT_EQ(store->hasMarkup(), 0);
    store->gotoParagraph(0);
    store->setCurChar(0);
    ASSERT_EQ(engine->cacheParagraph(store->cursorText(), 2), kNoProblem);
    EXPECT_TRUE(generated(*engine, 0, 'k'));
    EXPECT_TRUE(generated(*engine, 0, 'q'));
}

// fitLine -----------------------------------------------------------------------------------

struct Fit {
    BOOL ok = FALSE;
    std::int16_t count = -1;
    std::vector<std::int16_t> positions;
    SIZE size{};
};

Fit fit(TypeEngine& engine, TextContainer& store, int paragraph, int length, int maxWidth) {
    store.gotoParagraph(paragraph);
    store.setCurChar(0);
    Fit f;
    f.positions.assign(std::size_t(length) + 1, -1);
    f.ok = engine.fitLine(store.cursorText(), length, maxWidth, f.count, f.positions.data(), f.size);
    return f;
}

TEST_F(CacheTest, AWholeLineFitsWithPositionsFromTheAdvances) {
    const std::string text = "The quick brown fox";
    auto store = storeOf(text);
    const Fit f = fit(*engine, *store, 0, int(text.size()), 1000);
    ASSERT_TRUE(f.ok);
    ASSERT_EQ(f.count, int(text.size()));
    std::int32_t sub = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        EXPECT_EQ(f.positions[k], units::subToPx(sub)) << k;
        sub += engine->fonts()[0].advanceOf(std::uint8_t(text[k]));
    }
    EXPECT_NEAR(f.size.cx, units::subToPx(sub), 1);
    EXPECT_GT(f.size.cy, 10);

    // Nothing to measure: no characters, or no store.
    std::int16_t count = 0;
    SIZE size{};
    std::int16_t positions[4];
    EXPECT_FALSE(engine->fitLine(store->cursorText(), 0, 1000, count, positions, size));
    EXPECT_FALSE(engine->fitLine(ParagraphText{}, 3, 1000, count, positions, size));
}

TEST_F(CacheTest, TheLimitCutsOneShortOfTheCrossingCharacter) {
    // Four characters of 100 subpixels in a line of 99 pixels (399 subpixels allowed).
    FontRec& font = engine->fonts()[0];
    ASSERT_EQ(font.readAdvances(), kNoProblem);
    for (char ch : std::string("abcd")) font.advances[ch - font.firstChar] = 100;
    fillAdvanceTable(font.advanceTable, font.advances, font.firstChar, font.lastChar);
    auto store = storeOf("abcd");
    const Fit f = fit(*engine, *store, 0, 4, 99);
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.count, 2);
    EXPECT_EQ(f.positions[0], 0);
    EXPECT_EQ(f.positions[1], 25);
    // A control character outside the font's range takes no room.
    auto gapped = storeOf("a\x01" "bc");
    const Fit g = fit(*engine, *gapped, 0, 4, 1000);
    EXPECT_EQ(g.count, 4);
    EXPECT_EQ(std::vector<int>(g.positions.begin(), g.positions.begin() + 4),
              (std::vector<int>{0, 25, 25, 50}));
}

TEST_F(CacheTest, MarkupRunsStopAtTheRunThatDoesNotFit) {
    // Runs in fonts 0, 2, 0; the italic run is far too long for the line.
    const std::string italic(60, 'm');
    auto store = storeOf(markupDocument("aaaa\x1bI" + italic + "\x1bNcccc"));
    const int length = 4 + int(italic.size()) + 4;
    const Fit f = fit(*engine, *store, 0, length, 200);
    ASSERT_TRUE(f.ok);
    EXPECT_GT(f.count, 4);
    EXPECT_LT(f.count, 4 + int(italic.size()));
    // Positions within the italic run continue from the end of the first run.
    const int afterA = f.positions[3] + units::subToPx(engine->fonts()[0].advanceOf('a'));
    EXPECT_EQ(f.positions[4], afterA);
    EXPECT_EQ(f.positions[5], afterA + units::subToPx(engine->fonts()[2].advanceOf('m')));
    EXPECT_LE(f.size.cx, 200);
}

TEST_F(CacheTest, APlainRunStartsAfterTheConvertedAdvanceOfTheAntialiasedCharacter) {
    auto store = storeOf(markupDocument("ab\x1bTcd"));
    const Fit f = fit(*engine, *store, 0, 4, 1000);
    ASSERT_TRUE(f.ok);
    ASSERT_EQ(f.count, 4);
    EXPECT_EQ(f.positions[1], units::subToPx(engine->fonts()[0].advanceOf('a')));
    const int c = f.positions[1] + units::subToPx(engine->fonts()[0].advanceOf('b'));
    EXPECT_EQ(f.positions[2], c);
    EXPECT_EQ(f.positions[3], c + engine->fonts()[4].advanceOf('c'));  // plain: pixels already
}

// fitPlainCount of text from every start up to 8 (every alignment of a block of eight) at
// every width from widestPx down to none, one count after the other: the widest first, so
// that a character whose advance is read when first met is met inside a block taken whole.
template <typename Char>
std::vector<int> countsAtEveryWidth(TypeEngine& engine, const std::vector<Char>& text,
                                    int widestPx) {
    std::vector<int> counts;
    const int n = int(text.size());
    for (int start = 0; start < 9; ++start)
        for (int width = widestPx; width >= -1; --width)
            counts.push_back(engine.fitPlainCount(text.data() + start, n - start, width));
    return counts;
}

TEST_F(CacheTest, BytesCountAsTheirCodePointsAtEveryWidthAndAlignment) {
    // Runs of ASCII longer than a block of eight, bytes from the code page's upper half in and
    // at the edges of such blocks (an unassigned one among them), a control character without
    // an advance, blanks and a tab.
    const std::string text = std::string("The gray glyphs of \x80" "5 ramp palettes, na\xEFve") +
                             "\x01" "caf\xE9s\tline buffers \x81 blitted\x85\x93quoted\x94 at once";
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    std::vector<char32_t> codePoints;
    for (std::uint8_t byte : bytes) codePoints.push_back(unicode::unicodeFrom1252(byte));
    constexpr int kWidestPx = 700;  // more than the whole text at 12 points
    // The count over blocks of eight is taken only when no advance is negative.
    ASSERT_TRUE(engine->fonts()[0].advancesByCode().nonNegative);
    // Bytes first, on a font that has read no advance beyond ASCII yet: those are read as the
    // bytes are met.
    const std::vector<int> fromBytes = countsAtEveryWidth(*engine, bytes, kWidestPx);
    EXPECT_EQ(fromBytes, countsAtEveryWidth(*engine, codePoints, kWidestPx));
    EXPECT_EQ(engine->fitPlainCount(bytes.data(), int(bytes.size()), kWidestPx), int(bytes.size()));
    EXPECT_EQ(engine->fitPlainCount(bytes.data(), 0, kWidestPx), 0);

    // Every ASCII advance 10 subpixels: blocks end exactly on the limits of many widths.
    FontRec& font = engine->fonts()[0];
    ASSERT_EQ(font.readAdvances(), kNoProblem);
    for (int code = font.firstChar; code < 0x80 && code <= font.lastChar; ++code)
        font.advances[code - font.firstChar] = 10;
    fillAdvanceTable(font.advanceTable, font.advances, font.firstChar, font.lastChar);
    EXPECT_EQ(countsAtEveryWidth(*engine, bytes, kWidestPx / 4),
              countsAtEveryWidth(*engine, codePoints, kWidestPx / 4));
}

}  // namespace
}  // namespace enginetest
