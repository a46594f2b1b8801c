// Glyph generation on real fonts: the gray glyphs hold exactly the ink FreeType's monochrome
// image has at 4x, their levels stay in 0..16, the space stays empty, a glyph is generated
// once and comes out the same whatever was drawn into the raster before it, and a sheet of
// glyphs is written as a picture for a person to look at.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <filesystem>
#include <string>

#include "base/units.h"
#include "engine_fixture.h"

namespace enginetest {
namespace {

struct FaceSize {
    const char* face;
    int points;
};

// Every code from 32 to 255 in the four antialiased styles: ink conserved, levels in range.
TEST_F(EngineTest, GrayGlyphsKeepEveryInkSubpixelOfTheMonochromeImage) {
    for (const FaceSize fs : {FaceSize{"Times New Roman", 12}, FaceSize{"Times New Roman", 24},
                              FaceSize{"DejaVu Sans", 12}, FaceSize{"DejaVu Sans", 24},
                              FaceSize{"DejaVu Sans", 8}, FaceSize{"Times New Roman", 2},
                              FaceSize{"Times New Roman", 48},
                              FaceSize{"DejaVu Sans", 72},
                              // Faces whose italic j and bold italic eszett reach left of
                              // the pen by more than the margin of their box's cell.
                              FaceSize{"C059", 24}, FaceSize{"Nimbus Roman", 24},
                              FaceSize{"URW Bookman", 10}}) {
        ErrorCode error = -1;
        auto engine = makeEngine(chosenFont(fs.face, fs.points), 0, error);
        ASSERT_EQ(error, kNoProblem);
        for (int style = 0; style < kStyleCount; ++style) {
            SCOPED_TRACE(std::string(fs.face) + " " + std::to_string(fs.points) + " style " +
                         std::to_string(style));
            ASSERT_EQ(engine->cacheRange(255, style), kNoProblem);
            const FontRec& font = engine->fonts()[style];
            int checked = 0;
            for (int code = std::max<int>(32, font.firstChar); code <= font.lastChar; ++code) {
                const GlyphRec& glyph = *font.glyphOf(std::uint8_t(code));
                const long want = freetypeInk(font.hFont, std::uint8_t(code));
                if (want < 0) continue;  // a simulated style: nothing to hold it against
                ++checked;
                ASSERT_EQ(graySum(glyph), want) << "code " << code;
                ASSERT_LE(grayMax(glyph), 16) << "code " << code;
                if (glyph.bits != nullptr) {
                    EXPECT_EQ(glyph.width % 4, 0);
                    EXPECT_GT(glyph.rows, 0);
                }
            }
            EXPECT_GT(checked, 150);
        }
    }
}

// Hinting lifts the top row of some accented capitals a pixel above the line's cell; the line
// buffer starts at the cell's top, so such a row was never drawn. Every glyph now lies inside
// the rows a line shows, with the pitch still what the font box gives.
TEST_F(EngineTest, EveryGlyphKeepsItsInkInsideTheLineBuffer) {
    for (const FaceSize fs : {FaceSize{"Liberation Mono", 12}, FaceSize{"DejaVu Sans", 8},
                              FaceSize{"DejaVu Serif", 8}, FaceSize{"DejaVu Sans", 12},
                              FaceSize{"DejaVu Serif", 10}, FaceSize{"Liberation Serif", 12}}) {
        ErrorCode error = -1;
        auto engine = makeEngine(chosenFont(fs.face, fs.points), 0, error);
        ASSERT_EQ(error, kNoProblem);
        const std::int16_t pitch = engine->lineHeight();
        EXPECT_EQ(pitch, units::subToPxUp(engine->fonts()[engine->sizingFont()].boxHeight));
        for (int style = 0; style < kStyleCount; ++style) {
            SCOPED_TRACE(std::string(fs.face) + " " + std::to_string(fs.points) + " style " +
                         std::to_string(style));
            ASSERT_EQ(engine->cacheRange(255, style), kNoProblem);
            const FontRec& font = engine->fonts()[style];
            for (int code = std::max<int>(32, font.firstChar); code <= font.lastChar; ++code) {
                const GlyphRec& glyph = *font.glyphOf(std::uint8_t(code));
                if (glyph.bits == nullptr) continue;
                EXPECT_GE(glyph.top, 0) << "code " << code;
                EXPECT_LE(glyph.top + glyph.rows, engine->grayRows()) << "code " << code;
            }
        }
    }
}

TEST_F(EngineTest, TheSpaceHasNoBitsAndAGlyphIsGeneratedOnce) {
    ErrorCode error = -1;
    auto engine = makeEngine(chosenFont("Times New Roman", 12), 0, error);
    ASSERT_EQ(error, kNoProblem);
    ASSERT_EQ(engine->cacheString(" g", 0, -1), kNoProblem);
    const GlyphRec& space = *engine->fonts()[0].glyphOf(' ');
    EXPECT_EQ(space.bits, nullptr);
    EXPECT_EQ(space.left | space.top | space.width | space.rows, 0);
    GlyphRec& g = *engine->fonts()[0].glyphOf('g');
    ASSERT_NE(g.bits, nullptr);
    // 'g' hangs below the baseline: its ink ends below the cell's ascent.
    EXPECT_GT(g.top + g.rows, units::subToPx(engine->fonts()[0].box.top));

    // Asking again returns at once: the rasters still hold the last glyph made ('x', not
    // 'g'), and the bits stay the same block.
    const std::uint8_t* bits = g.bits;
    ASSERT_EQ(engine->cacheString("x", 0, 1), kNoProblem);
    const std::vector<std::uint8_t> gray(engine->grayRaster(),
                                         engine->grayRaster() + engine->graySize());
    const std::vector<std::uint8_t> mono(engine->monoBits(), engine->monoBits() + engine->monoSize());
    EXPECT_EQ(engine->cacheString("g", 0, 1), kNoProblem);
    EXPECT_EQ(g.bits, bits);
    EXPECT_EQ(std::vector<std::uint8_t>(engine->grayRaster(), engine->grayRaster() + engine->graySize()),
              gray);
    EXPECT_EQ(std::vector<std::uint8_t>(engine->monoBits(), engine->monoBits() + engine->monoSize()),
              mono);

    // Another engine of the same font starts empty.
    auto second = makeEngine(chosenFont("Times New Roman", 12), 0, error);
    ASSERT_EQ(error, kNoProblem);
    EXPECT_EQ(second->fonts()[0].glyphOf('g')->bits, nullptr);
}

// The mono raster is made paper again only where the glyph before inked it: a glyph made after
// large ones (wide letters of every style, a fallback face's tall character, the drawn box of
// a character no face has) is the glyph a fresh engine makes of it first.
TEST_F(EngineTest, AGlyphIsTheSameWhateverWasDrawnBeforeIt) {
    // Liberation Serif's missing glyph is blank, so a character no face has gets the box the
    // engine draws itself; U+4E2D comes from the fallback face, taller than the cell.
    const LOGFONT chosen = chosenFont("Liberation Serif", 24);
    ErrorCode error = -1;
    auto fresh = makeEngine(chosen, 1, error);
    ASSERT_EQ(error, kNoProblem);
    constexpr char32_t kNoFaceHasIt = 0xE000;
    const std::u32string before = U"W@MQ\u00C5j|\u4E2D";
    const char32_t kLater[] = {U'.', U'-', U'i', U'\u00B7', kNoFaceHasIt};
    constexpr char32_t kFirstWide = 0x100;

    auto same = [](const GlyphRec& a, const GlyphRec& b) {
        if (a.left != b.left || a.top != b.top || a.width != b.width || a.rows != b.rows)
            return false;
        if ((a.bits == nullptr) != (b.bits == nullptr)) return false;
        return a.bits == nullptr ||
               std::memcmp(a.bits, b.bits, std::size_t(a.width) * std::size_t(a.rows)) == 0;
    };
    auto glyphOf = [&](TypeEngine& engine, int style, char32_t c) -> const GlyphRec* {
        if (c < kFirstWide) return engine.fonts()[style].glyphOf(std::uint8_t(c));
        HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(engine.fonts()[style].hFont));
        CHARGLYPH g{};
        const bool known = GetCharGlyphW(dc, c, &g);
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        DeleteDC(dc);
        if (!known) return nullptr;
        // Looking a record up only moves it in the cache's order of use.
        auto& cache = const_cast<WideGlyphCache&>(engine.wideGlyphs());
        return cache.find(WideGlyphCache::keyOf(style, g.faceSlot, g.glyphIndex));
    };

    for (int style = 0; style < kStyleCount; ++style) {
        ASSERT_EQ(fresh->cacheString(kLater, style, int(std::size(kLater))), kNoProblem);
        for (const char32_t later : kLater) {
            SCOPED_TRACE("style " + std::to_string(style) + " U+" +
                         std::to_string(std::uint32_t(later)));
            // The large glyphs of every style, this one first, so that the raster last held
            // another cell's ink.
            auto used = makeEngine(chosen, 1, error);
            ASSERT_EQ(error, kNoProblem);
            for (int k = 0; k < kStyleCount; ++k) {
                const int other = (style + k) % kStyleCount;
                ASSERT_EQ(used->cacheString(before.c_str(), other, int(before.size())), kNoProblem);
            }
            ASSERT_EQ(used->cacheString(&later, style, 1), kNoProblem);
            const GlyphRec* a = glyphOf(*used, style, later);
            const GlyphRec* b = glyphOf(*fresh, style, later);
            ASSERT_NE(a, nullptr);
            ASSERT_NE(b, nullptr);
            ASSERT_NE(b->bits, nullptr) << "every later character shows ink";
            EXPECT_TRUE(same(*a, *b));
        }
    }
}

// The gray glyphs of one word in the four styles, each pixel enlarged to a square, black ink on
// white paper, one style a row.
TEST_F(EngineTest, WritesASheetOfTheFourStylesForAPersonToLookAt) {
    constexpr int kZoom = 6;
    const char* word = "Hamburgefonstiv";
    ErrorCode error = -1;
    auto engine = makeEngine(chosenFont("Times New Roman", 12), 1, error);
    ASSERT_EQ(error, kNoProblem);
    const int rowPx = engine->lineHeight() + 4;
    const int sheetW = 140, sheetH = rowPx * kStyleCount;
    std::vector<std::uint8_t> gray(std::size_t(sheetW) * sheetH, 0);
    for (int style = 0; style < kStyleCount; ++style) {
        ASSERT_EQ(engine->cacheString(word, style, -1), kNoProblem);
        const FontRec& font = engine->fonts()[style];
        int penX = 4;
        for (const char* p = word; *p; ++p) {
            const GlyphRec& g = *font.glyphOf(std::uint8_t(*p));
            for (int r = 0; r < g.rows; ++r)
                for (int c = 0; c < g.width; ++c) {
                    const int x = penX + g.left + c, y = style * rowPx + g.top + r;
                    if (x >= 0 && x < sheetW && y >= 0 && y < sheetH)
                        gray[std::size_t(y) * sheetW + x] |= g.bits[r * g.width + c];
                }
            penX += units::subToPx(font.advanceOf(std::uint8_t(*p)));
        }
    }
    std::vector<std::uint8_t> image(std::size_t(sheetW * kZoom) * sheetH * kZoom);
    for (int y = 0; y < sheetH * kZoom; ++y)
        for (int x = 0; x < sheetW * kZoom; ++x) {
            const int level = std::min<int>(16, gray[std::size_t(y / kZoom) * sheetW + x / kZoom]);
            image[std::size_t(y) * sheetW * kZoom + x] = std::uint8_t(255 - level * 255 / 16);
        }
    const std::string path = outputDir() + "/engine_hamburgefonstiv_12pt.png";
    ASSERT_TRUE(writeGrayPng(path, sheetW * kZoom, sheetH * kZoom, image));
    EXPECT_TRUE(std::filesystem::exists(path));
    // Intermediate levels are there: this is antialiased type, not bilevel.
    int intermediate = 0;
    for (std::uint8_t g : gray) intermediate += (g > 0 && g < 16);
    EXPECT_GT(intermediate, 200);
}

}  // namespace
}  // namespace enginetest
