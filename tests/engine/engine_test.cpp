// The engine on real fonts: the eight fonts and their metrics, the style of text without
// markup, the sizing font, the average width, the rasters, the line pitch and the palette the
// engine holds.
#include <gtest/gtest.h>

#include "base/units.h"
#include "engine/raster_size.h"
#include "engine_fixture.h"
#include "platform/gdi/font_instance.h"
#include "base/units.h"
#include "support/test_support.h"

namespace enginetest {
namespace {

TEST_F(EngineTest, MakesEightFontsOfTwoKindsFromTheChoice) {
    ErrorCode error = -1;
    const LOGFONT chosen = chosenFont("Times New Roman", 12);
    auto engine = makeEngine(chosen, 0, error);
    ASSERT_EQ(error, kNoProblem);
    EXPECT_EQ(engine->fontChoice().lpLogFont, &engine->logFont());
    EXPECT_STREQ(engine->logFont().lfFaceName, "Times New Roman");
    for (int i = 0; i < kFontCount; ++i) {
        const FontRec& f = engine->fonts()[i];
        SCOPED_TRACE(i);
        ASSERT_NE(f.hFont, nullptr);
        EXPECT_EQ(f.glyphCount, f.lastChar - f.firstChar + 1);
        EXPECT_LE(f.firstChar, 'A');
        EXPECT_GE(f.lastChar, 'z');
        EXPECT_EQ(f.boxHeight, f.box.top - f.box.bottom + 1);
        // Advances are read on first use, and then cover the whole range.
        EXPECT_EQ(f.advances, nullptr);
        EXPECT_EQ(f.readAdvances(), kNoProblem);
        ASSERT_NE(f.advances, nullptr);
        EXPECT_EQ(f.advanceOf('m'), f.advances['m' - f.firstChar]);
        if (i < kPlainFontOffset) {
            EXPECT_EQ(f.kind, FontRec::kAntialiased);
            EXPECT_EQ(f.scale, 4);
            ASSERT_NE(f.glyphs, nullptr);
            EXPECT_EQ(f.glyphs[0].code, f.firstChar);
            EXPECT_EQ(f.glyphs[f.glyphCount - 1].code, f.lastChar);
            EXPECT_EQ(f.glyphs[0].bits, nullptr);  // nothing generated yet
            // The box's cell, with the origin moved in where the box overhangs the margin.
            const GlyphCell cell = cellForBox(f.box);
            EXPECT_GE(f.cellWidth, cell.cellWidth);
            EXPECT_GE(f.cellHeight, cell.cellHeight);
            EXPECT_GE(f.originX, std::max(cell.originX, -f.box.left));
            EXPECT_GE(f.originY, cell.originY);
            EXPECT_EQ(f.originX % 4, 0);
            EXPECT_GE(f.cellWidth, f.originX + f.box.right + 1);
        } else {
            EXPECT_EQ(f.kind, FontRec::kPlain);
            EXPECT_EQ(f.scale, 1);
            EXPECT_EQ(f.glyphs, nullptr);
            EXPECT_EQ(f.cellWidth | f.cellHeight | f.originX | f.originY, 0);
        }
    }
    // The antialiased fonts are four times the plain ones: same style, same design.
    for (int style = 0; style < kStyleCount; ++style) {
        const FontRec& aa = engine->fonts()[style];
        const FontRec& plain = engine->fonts()[style + kPlainFontOffset];
        EXPECT_NEAR(aa.advanceOf('m'), 4 * plain.advanceOf('m'), 6) << style;
        EXPECT_NEAR(aa.boxHeight, 4 * plain.boxHeight, 4 * 4 + 8) << style;
    }
    // Bold is wider than normal, in both kinds.
    EXPECT_GT(engine->fonts()[1].advanceOf('m'), engine->fonts()[0].advanceOf('m'));
    EXPECT_GT(engine->fonts()[5].advanceOf('m'), engine->fonts()[4].advanceOf('m'));
}

// Making the fonts reads their metrics and text height only: no glyph is loaded for an
// advance until text is measured, but for the characters of the sizing font's width sample
// (a size no other test uses, so the instances are new). Measuring text then reads the ASCII
// advances of the font it is in, and a code beyond ASCII when it is first met, each the
// value the whole range gives.
TEST_F(EngineTest, MakingTheFontsMeasuresNoAdvancesButTheSizingSamples) {
    ErrorCode error = -1;
    auto engine = makeEngine(chosenFont("Times New Roman", 29), 0, error);
    ASSERT_EQ(error, kNoProblem);
    for (int i = 0; i < kFontCount; ++i) {
        const FontRec& f = engine->fonts()[i];
        const gdi::FontInstance* inst = gdi::resolveFont(f.hFont);
        ASSERT_NE(inst, nullptr) << i;
        EXPECT_EQ(inst->advancesMeasured(), i == engine->sizingFont()) << i;
        EXPECT_TRUE(f.textHeightKnown) << i;
        EXPECT_EQ(f.textHeight, inst->ascentPx + inst->descentPx) << i;
    }
    const FontRec& sizing = engine->fonts()[engine->sizingFont()];
    gdi::FontInstance* inst = gdi::resolveFont(sizing.hFont);
    EXPECT_TRUE(inst->advanceMeasured('M'));
    EXPECT_FALSE(inst->advanceMeasured('z'));

    auto store = storeOf("Caf\xe9 au lait");
    std::int16_t count = 0;
    std::int16_t positions[16] = {};
    SIZE size{};
    ASSERT_TRUE(engine->fitLine(store->cursorText(), 4, 1000, count, positions, size));
    EXPECT_EQ(count, 4);
    EXPECT_TRUE(inst->advanceMeasured('z'));       // the ASCII codes, all at once
    EXPECT_TRUE(inst->advanceMeasured(0xe9));      // met in the text
    EXPECT_FALSE(inst->advanceMeasured(0xfc));     // never met
    const std::int32_t acute = sizing.advanceOf(0xe9);
    const std::int32_t z = sizing.advanceOf('z');
    EXPECT_EQ(positions[3], units::subToPx(sizing.advanceOf('C') + sizing.advanceOf('a') +
                                           sizing.advanceOf('f')));
    ASSERT_EQ(sizing.readAdvances(), kNoProblem);
    EXPECT_EQ(sizing.advances[0xe9 - sizing.firstChar], acute);
    EXPECT_EQ(sizing.advances['z' - sizing.firstChar], z);
    EXPECT_GT(acute, 0);
}

TEST_F(EngineTest, StyleOfTextWithoutMarkupFollowsWeightAndSlant) {
    struct Case {
        LONG weight;
        bool italic;
        int style;
    };
    for (const Case c : {Case{400, false, 0}, Case{700, false, 1}, Case{400, true, 2},
                         Case{700, true, 3}, Case{600, false, 0}, Case{600, true, 0},
                         Case{0, false, 0}}) {
        EXPECT_EQ(TypeEngine::styleFromChoice(chosenFont("x", 12, c.weight, c.italic)), c.style)
            << c.weight << " " << c.italic;
    }
    ErrorCode error = -1;
    auto engine = makeEngine(chosenFont("Times New Roman", 12, 700, true), 0, error);
    ASSERT_EQ(error, kNoProblem);
    EXPECT_EQ(engine->defaultStyle(), 3);
}

TEST_F(EngineTest, AverageWidthAndRastersComeFromTheSizingFont) {
    ErrorCode error = -1;
    const LOGFONT chosen = chosenFont("Times New Roman", 12);
    auto plain = makeEngine(chosen, 0, error);
    ASSERT_EQ(error, kNoProblem);
    auto mixed = makeEngine(chosen, 1, error);
    ASSERT_EQ(error, kNoProblem);

    for (auto* engine : {plain.get(), mixed.get()}) {
        const FontRec& sizing = engine->fonts()[engine->mixedStyles() ? 3 : 0];
        HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(sizing.hFont));
        SIZE extent{};
        ASSERT_TRUE(GetTextExtentPoint(dc, "Many The Time We've Been", 24, &extent));
        DeleteDC(dc);
        EXPECT_EQ(engine->avgCharWidth(), TypeEngine::avgWidthFromSample(extent.cx));

        RasterSize want = rasterSizeForBox(sizing.box);
        for (int i = 0; i < kStyleCount; ++i)
            want = growToCell(want, engine->fonts()[i].cellWidth, engine->fonts()[i].cellHeight);
        EXPECT_EQ(engine->grayPitch(), want.grayPitch);
        EXPECT_EQ(engine->grayRows(), want.grayRows);
        EXPECT_EQ(engine->graySize(), engine->grayPitch() * engine->grayRows());
        // The mono raster is a DIB section: its rows are whole 32-bit words.
        constexpr std::int32_t kDwordBits = 32, kDwordBytes = 4;
        EXPECT_EQ(engine->monoRowBytes(), (want.widthSub + kDwordBits - 1) / kDwordBits * kDwordBytes);
        EXPECT_EQ(engine->monoSize(), std::uint32_t(engine->monoRowBytes() * want.heightSub));
        // Every antialiased cell fits the rasters.
        for (int i = 0; i < kStyleCount; ++i) {
            EXPECT_LE(units::subToPx(engine->fonts()[i].cellWidth), engine->grayPitch());
            EXPECT_LE(units::subToPx(engine->fonts()[i].cellHeight), engine->grayRows());
        }
    }
    // About 6.5 pixels a character for a 16-pixel serif face.
    EXPECT_GT(plain->avgCharWidth(), 50);
    EXPECT_LT(plain->avgCharWidth(), 90);
    // Bold italic is wider: the mixed engine's average is larger.
    EXPECT_GT(mixed->avgCharWidth(), plain->avgCharWidth());
}

TEST_F(EngineTest, LaterMarkupFlagMovesTheLinePitchButNotTheSizes) {
    ErrorCode error = -1;
    auto engine = makeEngine(chosenFont("DejaVu Sans", 12), 0, error);
    ASSERT_EQ(error, kNoProblem);
    const auto avg = engine->avgCharWidth();
    const auto rows = engine->grayRows();
    const auto pitch = engine->grayPitch();
    EXPECT_EQ(engine->lineHeight(), units::subToPxUp(engine->fonts()[0].boxHeight));

    // Line pitch examples on synthetic box heights: rounded up, unlike every other conversion.
    engine->fonts()[3].boxHeight = 75;
    EXPECT_EQ(engine->setMixedStyles(1), kNoProblem);
    EXPECT_EQ(engine->lineHeight(), 19);
    engine->fonts()[3].boxHeight = 76;
    EXPECT_EQ(engine->lineHeight(), 19);
    engine->fonts()[3].boxHeight = 77;
    EXPECT_EQ(engine->lineHeight(), 20);

    EXPECT_EQ(engine->avgCharWidth(), avg);
    EXPECT_EQ(engine->grayRows(), rows);
    EXPECT_EQ(engine->grayPitch(), pitch);
    engine->setMixedStyles(0);
    EXPECT_EQ(engine->mixedStyles(), 0);
}

TEST_F(EngineTest, LargeSizesAreMadeAndEveryCellKeepsItsMargin) {
    // A stored size of 72 points must not stop the program from starting.
    for (const char* face : {"Times New Roman", "DejaVu Sans"}) {
        for (int points : {18, 48, 72}) {
            ErrorCode error = -1;
            auto engine = makeEngine(chosenFont(face, points, 700, true), 1, error);
            EXPECT_EQ(error, kNoProblem) << face << " " << points;
            for (int i = 0; i < kStyleCount; ++i) {
                const FontRec& f = engine->fonts()[i];
                const GlyphCell cell = cellForBox(f.box);
                EXPECT_GE(f.originX, cell.originX);
                EXPECT_GE(f.originY, cell.originY);
                EXPECT_GT(f.originY, 0);
            }
        }
    }
}

TEST_F(EngineTest, AFaceWithoutOutlinesHasNoMetrics) {
    vxtest::TempDir dir;
    const std::string path = dir.file("strike.bdf");
    ASSERT_TRUE(vxtest::writeFile(path, vxtest::kBitmapOnlyFace));
    HFONT bitmapOnly = gdi::createFontFromFile(path, 0, -8);
    ASSERT_NE(bitmapOnly, nullptr) << "the bitmap-only face opens";
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, reinterpret_cast<HGDIOBJ>(bitmapOnly));
    FontRec font;
    FontBox box;
    EXPECT_EQ(FontRec::readFontBox(dc, box), kGdiFailed);
    EXPECT_EQ(font.readMetrics(dc), kGdiFailed);
    EXPECT_EQ(font.glyphs, nullptr);
    EXPECT_EQ(font.advances, nullptr);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteDC(dc);
    DeleteObject(reinterpret_cast<HGDIOBJ>(bitmapOnly));
}

// A plain document's engine makes only its own style's antialiased font; the others are made
// when a line first needs them, each the font an engine that made all eight would have, and the
// markup flag makes the four antialiased ones with the rasters grown to all of their cells.
TEST_F(EngineTest, FontsAreMadeWhenFirstNeededAsTheyWouldBeAtTheStart) {
    const LOGFONT chosen = chosenFont("Times New Roman", 12, 700, false);
    ErrorCode error = -1;
    auto lazy = makeEngine(chosen, 0, error);
    ASSERT_EQ(error, kNoProblem);
    auto all = makeEngine(chosen, 0, error);
    ASSERT_EQ(error, kNoProblem);
    ASSERT_EQ(all->makeAllFonts(), kNoProblem);
    for (int i = 0; i < kFontCount; ++i) EXPECT_EQ(lazy->fontMade(i), i == 1) << i;
    EXPECT_EQ(lazy->logFont().lfWeight, 700) << "the engine's copy of the choice stays as chosen";
    EXPECT_EQ(lazy->logFont().lfItalic, 0);

    // Regular, plain italic and antialiased italic runs: measured in fonts 0, 6 and 2.
    auto store = storeOf(markupDocument("Wavy\x1bT\x1bIlines\x1b" "A\x1bImove"));
    const ParagraphText line = store->cursorText();
    ASSERT_NE(line.attrs, nullptr);
    std::vector<std::int16_t> lazyAt(std::size_t(line.length)), allAt(std::size_t(line.length));
    std::int16_t lazyCount = 0, allCount = 0;
    SIZE lazySize{}, allSize{};
    EXPECT_TRUE(lazy->fitLine(line, line.length, 1000, lazyCount, lazyAt.data(), lazySize));
    EXPECT_TRUE(all->fitLine(line, line.length, 1000, allCount, allAt.data(), allSize));
    EXPECT_EQ(lazyCount, line.length);
    EXPECT_EQ(lazyAt, allAt);
    EXPECT_EQ(lazySize.cy, allSize.cy);
    EXPECT_GT(lazyAt.back(), lazyAt[4]);
    for (int i : {0, 2, 6}) EXPECT_TRUE(lazy->fontMade(i)) << i;
    for (int i : {3, 4, 5, 7}) EXPECT_FALSE(lazy->fontMade(i)) << i;

    ASSERT_EQ(lazy->setMixedStyles(1), kNoProblem);
    for (int i = 0; i < kStyleCount; ++i) EXPECT_TRUE(lazy->fontMade(i)) << i;
    EXPECT_FALSE(lazy->fontMade(4));
    // The sizing font stays the one the engine was made with; every style's cell fits.
    RasterSize want = rasterSizeForBox(all->fonts()[1].box);
    for (int i = 0; i < kStyleCount; ++i)
        want = growToCell(want, all->fonts()[i].cellWidth, all->fonts()[i].cellHeight);
    EXPECT_EQ(lazy->grayPitch(), want.grayPitch);
    EXPECT_EQ(lazy->grayRows(), want.grayRows);
    for (int i = 0; i < kFontCount; ++i) {
        SCOPED_TRACE(i);
        const FontRec& late = lazy->fonts()[i];
        const FontRec& early = all->fonts()[i];
        EXPECT_EQ(late.kind, early.kind);
        EXPECT_EQ(late.boxHeight, early.boxHeight);
        EXPECT_EQ(late.cellHeight, early.cellHeight);
        EXPECT_EQ(late.textHeight, early.textHeight);
        EXPECT_EQ(late.advanceOf('m'), early.advanceOf('m'));
    }
}

TEST_F(EngineTest, HoldsOnePaletteAndFillsTheTableFromIt) {
    ErrorCode error = -1;
    auto engine = makeEngine(chosenFont("Times New Roman", 10), 0, error);
    ASSERT_EQ(error, kNoProblem);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(engine->getReadyToPaint(dc), kNullPointer);  // no palette yet

    auto* first = new RampPalette();
    RampPalette second;
    EXPECT_EQ(engine->attachPalette(first), kNoProblem);
    EXPECT_EQ(engine->attachPalette(&second), kNeedToRelease);
    EXPECT_EQ(engine->palette(), first);

    EXPECT_EQ(engine->getReadyToPaint(dc), kNoProblem);
    for (int level = 0; level < 17; ++level)
        EXPECT_EQ(engine->grayToIndex()[level], first->translation[level]);
    EXPECT_EQ(engine->grayToIndex()[0], 255);  // white paper
    EXPECT_EQ(engine->grayToIndex()[16], 0);   // black ink
    DeleteDC(dc);

    EXPECT_EQ(engine->detachPalette(), first);
    EXPECT_EQ(engine->palette(), nullptr);
    engine.reset();  // the detached palette stays alive
    EXPECT_EQ(first->entryCount, 17);
    delete first;
}

}  // namespace
}  // namespace enginetest
