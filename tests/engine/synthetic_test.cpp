// The engine's pure stages on hand-made input: glyph cells and raster sizes from synthetic font
// boxes, the 4 x 4 reduction, the ink box and the crop of mono rasters drawn by hand.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/font_rec.h"
#include "engine/gray_reduce.h"
#include "engine/raster_size.h"
#include "engine/type_engine.h"

namespace {

TEST(GlyphCell, BoxPlusMarginWithTheOriginAtTheMargin) {
    struct Case {
        FontBox box;
        std::int32_t width, height, origin;
    };
    const Case cases[] = {
        {{-12, 60, 80, -20}, 104, 92, 8},
        // A larger side of 176: margin 176 / 12 = 14, rounded up to 16; the cell passes 176
        // and the glyph is still drawn 16 in from the corner, so no ink is lost.
        {{0, 100, 175, -20}, 192, 140, 16},
        // Tiny boxes get the smallest margin, 4.
        {{0, 10, 5, 0}, 20, 16, 4},
    };
    for (const Case& c : cases) {
        const GlyphCell cell = cellForBox(c.box);
        EXPECT_EQ(cell.cellWidth, c.width);
        EXPECT_EQ(cell.cellHeight, c.height);
        EXPECT_EQ(cell.originX, c.origin);
        EXPECT_EQ(cell.originY, c.origin);
    }
}

TEST(GlyphCell, OverhangsBeyondTheMarginMoveTheOriginInAndGrowTheCell) {
    // A box reaching 40 left of the pen and 30 above the cell's top (ascent 90, top 120),
    // where the margin is only 8: the glyph is drawn far enough in to keep that ink.
    const FontBox box{-40, 120, 60, -24};
    const GlyphCell fitted = fitCellToInk(cellForBox(box), box, 90);
    EXPECT_EQ(fitted.originX, 44);  // 40 plus hinting slack, in steps of 4
    EXPECT_EQ(fitted.originY, 32);
    EXPECT_GE(fitted.cellWidth, fitted.originX + 60 + 1);
    EXPECT_GE(fitted.cellHeight, fitted.originY + 90 + 24 + 1);
    // A box within the margin keeps the plain cell.
    const FontBox inside{0, 60, 80, -20};
    const GlyphCell plain = cellForBox(inside);
    const GlyphCell same = fitCellToInk(plain, inside, 60);
    EXPECT_EQ(same.originX, plain.originX);
    EXPECT_EQ(same.originY, plain.originY);
    EXPECT_EQ(same.cellWidth, plain.cellWidth);
    EXPECT_EQ(same.cellHeight, plain.cellHeight);
}

TEST(RasterSize, QuarterOfTheScreenBoxOnEverySide) {
    const RasterSize size = rasterSizeForBox(FontBox{-12, 60, 80, -20});  // screen -3, 15, 20, -5
    EXPECT_EQ(size.widthSub, 144);
    EXPECT_EQ(size.grayPitch, 36);
    EXPECT_EQ(size.grayRows, 31);
    EXPECT_EQ(size.heightSub, 124);
    EXPECT_EQ(size.monoWords(), 1116);
    EXPECT_EQ(size.monoBytes(), 2232);
    EXPECT_EQ(size.grayBytes(), 1116);
}

TEST(RasterSize, GrowsToTheLargestCellAndAllowsLargeFontsUpToTheBound) {
    const RasterSize small = rasterSizeForBox(FontBox{0, 12, 8, 0});
    const RasterSize grown = growToCell(small, 180, 200);
    EXPECT_GE(grown.widthSub, 180);
    EXPECT_EQ(grown.widthSub % 16, 0);
    EXPECT_GE(grown.grayRows * 4, 200);
    EXPECT_EQ(grown.grayPitch * 4, grown.widthSub);
    EXPECT_EQ(growToCell(grown, 20, 20).widthSub, grown.widthSub);  // never shrinks

    // A 72-point bold italic box at 4x (about 400 x 500 subpixels) needed more than 32752
    // words; it is allowed now. Only a raster beyond 64 MiB is refused.
    const RasterSize large = rasterSizeForBox(FontBox{-200, 480, 420, -140});
    EXPECT_GT(large.monoWords(), 32752);
    EXPECT_TRUE(rasterSizeAllowed(large));
    EXPECT_FALSE(rasterSizeAllowed(rasterSizeForBox(FontBox{0, 40000, 40000, 0})));
}

TEST(AverageWidth, TenthsOfAPixelFromTheSampleExtent) {
    EXPECT_EQ(TypeEngine::avgWidthFromSample(1000), 104);  // 10000 / 24 = 416, (416 + 2) >> 2
    EXPECT_EQ(TypeEngine::avgWidthFromSample(0), 1);       // never a zero divisor
}

// Mono rasters drawn by hand: gray rows x pitch gray pixels, four mono rows a gray row, the
// mono row (pitch / 2 bytes) all paper until inked.
struct HandRaster {
    HandRaster(int pitch, int rows)
        : mono(std::size_t(pitch / 2) * rows * 4, 0xFF), gray(std::size_t(pitch) * rows, 0),
          rasters{mono.data(), pitch / 2, gray.data(), pitch, rows} {}
    void inkSub(int x, int y) { mono[std::size_t(y) * (rasters.grayPitch / 2) + x / 8] &= ~(0x80 >> (x % 8)); }
    std::uint8_t at(int x, int y) const { return gray[std::size_t(y) * rasters.grayPitch + x]; }
    std::vector<std::uint8_t> mono, gray;
    GrayRasters rasters;
};

TEST(ReduceToGray, CountsInkedSubpixelsOfEachBlock) {
    HandRaster r(32, 4);
    const int five[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {0, 3}};
    for (auto& p : five) r.inkSub(4 + p[0], 0 + p[1]);  // block (1, 0): 5 subpixels
    for (int y = 4; y < 8; ++y)
        for (int x = 8; x < 12; ++x) r.inkSub(x, y);      // block (2, 1): full
    // Byte 0x0F in all four rows of gray row 2, byte column 2: left four paper, right four ink.
    for (int y = 8; y < 12; ++y) r.mono[std::size_t(y) * 16 + 2] = 0x0F;
    // Ink far right, in the part handled eight bytes at a time.
    r.inkSub(127, 15);
    reduceToGray(r.rasters, 32, 4);
    EXPECT_EQ(r.at(1, 0), 5);
    EXPECT_EQ(r.at(0, 0), 0);
    EXPECT_EQ(r.at(2, 1), 16);
    EXPECT_EQ(r.at(4, 2), 16);
    EXPECT_EQ(r.at(5, 2), 0);
    EXPECT_EQ(r.at(31, 3), 1);
    long total = 0;
    for (std::uint8_t g : r.gray) total += g;
    EXPECT_EQ(total, 5 + 16 + 16 + 1);
}

TEST(ReduceToGray, OddCellWidthWritesOneColumnMoreButScansOnlyTheCell) {
    HandRaster r(16, 2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 48; ++x) r.inkSub(x, y);  // gray columns 0..11 fully inked
    reduceToGray(r.rasters, 9, 1);
    for (int x = 0; x <= 9; ++x) EXPECT_EQ(r.at(x, 0), 16) << x;
    EXPECT_EQ(r.at(10, 0), 0);
    const InkBox box = inkBox(r.rasters, 9, 1);
    EXPECT_EQ(box.right, 8);
    // A cell larger than the rasters reads and writes only inside them.
    HandRaster small(8, 1);
    reduceToGray(small.rasters, 40, 9);
    EXPECT_EQ(inkBox(small.rasters, 40, 9).right, 0);
}

TEST(ReduceToGray, OverwritesAnEarlierGlyphAndFindsTheBoxInkBoxFinds) {
    // The work raster is not cleared between glyphs: the reduction must write paper over the
    // last glyph's levels and report the same box inkBox reads afterwards, in the eight-byte
    // steps and the byte tail, with ink in the extra column of an odd cell left out of it.
    struct Case {
        int cellCols, cellRows;
        std::vector<std::pair<int, int>> inkSub;  // subpixels inked
        bool inked;
    };
    const Case cases[] = {
        {40, 5, {{4, 0}, {130, 17}}, true},   // step and tail, two rows
        {40, 5, {{0, 0}}, true},              // the top-left pixel alone
        {9, 3, {{36, 5}}, false},             // only in the extra column of the odd width
        {9, 3, {{35, 11}, {36, 5}}, true},    // last cell column and the extra one
        {40, 5, {}, false},                   // paper over everything
        {33, 4, {{127, 15}, {64, 8}}, true},  // last step of the row
    };
    for (const Case& c : cases) {
        HandRaster r(40, 5);
        std::fill(r.gray.begin(), r.gray.end(), std::uint8_t(7));  // an earlier glyph
        for (const auto& [x, y] : c.inkSub) r.inkSub(x, y);
        const ReducedInk found = reduceToGray(r.rasters, c.cellCols, c.cellRows);
        const int reducedCols = (c.cellCols + 1) / 2 * 2;
        long total = 0;
        for (int y = 0; y < c.cellRows; ++y)
            for (int x = 0; x < reducedCols; ++x) total += r.at(x, y);
        EXPECT_EQ(total, long(c.inkSub.size())) << c.cellCols << " x " << c.cellRows;
        EXPECT_EQ(found.inked, c.inked) << c.cellCols << " x " << c.cellRows;
        if (!found.inked) continue;
        const InkBox want = inkBox(r.rasters, c.cellCols, c.cellRows);
        EXPECT_EQ((std::vector<int>{found.box.left, found.box.top, found.box.right, found.box.bottom}),
                  (std::vector<int>{want.left, want.top, want.right, want.bottom}))
            << c.cellCols << " x " << c.cellRows;
    }
}

TEST(ReduceToGray, VectorPortableAndClearingFormsGiveTheBlockCountsOnRandomRasters) {
    // Random mono rasters of every cell width across the vector, word and byte steps, at every
    // byte alignment of the rows' start, sparse to solid: every form must write each reduced
    // gray pixel as the count of its block's ink subpixels, leave every other pixel alone and
    // find the same ink; the clearing form also leaves the bytes it read paper, no others.
    constexpr int kMaxCols = 100, kRows = 3, kMonoRowBytes = 64, kPitch = 104, kAlignments = 16;
    constexpr std::uint8_t kEarlier = 7;  // an earlier glyph's level
    std::mt19937 random(20261222);
    int compared = 0;
    for (int cols = 0; cols <= kMaxCols; ++cols) {
        for (int offset = 0; offset < kAlignments; ++offset) {
            // The chance of a paper bit: solid, dense, half and sparse ink.
            const int paperPercent[] = {0, 20, 50, 97};
            const int percent = paperPercent[(cols + offset) % 4];
            std::vector<std::uint8_t> mono(std::size_t(kMonoRowBytes) * 4 * kRows + kAlignments);
            for (std::uint8_t& byte : mono) {
                byte = 0;
                for (int bit = 0; bit < 8; ++bit)
                    byte = std::uint8_t(byte << 1 | (int(random() % 100) < percent ? 1 : 0));
            }
            std::vector<std::uint8_t> vectorGray(std::size_t(kPitch) * kRows, kEarlier);
            std::vector<std::uint8_t> portableGray = vectorGray;
            const std::uint8_t* rows = mono.data() + offset;
            const ReducedInk a = reduceToGray(
                GrayRasters{rows, kMonoRowBytes, vectorGray.data(), kPitch, kRows}, cols, kRows);
            const ReducedInk b = reduceToGrayPortable(
                GrayRasters{rows, kMonoRowBytes, portableGray.data(), kPitch, kRows}, cols, kRows);
            ASSERT_EQ(vectorGray, portableGray) << cols << " columns at offset " << offset;
            // The clearing form gives the same and leaves exactly the bytes it read paper.
            std::vector<std::uint8_t> cleared = mono;
            std::vector<std::uint8_t> clearingGray(vectorGray.size(), kEarlier);
            const ReducedInk c = reduceToGrayClearing(
                GrayRasters{cleared.data() + offset, kMonoRowBytes, clearingGray.data(), kPitch, kRows},
                cols, kRows, cleared.data() + offset);
            ASSERT_EQ(clearingGray, vectorGray) << cols << " columns at offset " << offset;
            ASSERT_EQ(c.inked, a.inked);
            ASSERT_EQ((std::vector<int>{c.box.left, c.box.top, c.box.right, c.box.bottom}),
                      (std::vector<int>{a.box.left, a.box.top, a.box.right, a.box.bottom}))
                << cols << " columns at offset " << offset;
            const int readBytes = (cols + 1) / 2;
            for (std::size_t k = 0; k < mono.size(); ++k) {
                const std::ptrdiff_t at = std::ptrdiff_t(k) - offset;
                const bool read = at >= 0 && at < kMonoRowBytes * 4 * kRows &&
                                  at % kMonoRowBytes < readBytes;
                ASSERT_EQ(cleared[k], read ? 0xFF : mono[k])
                    << cols << " columns at offset " << offset << ", byte " << k;
            }
            ASSERT_EQ(a.inked, b.inked) << cols << " columns at offset " << offset;
            ASSERT_EQ((std::vector<int>{a.box.left, a.box.top, a.box.right, a.box.bottom}),
                      (std::vector<int>{b.box.left, b.box.top, b.box.right, b.box.bottom}))
                << cols << " columns at offset " << offset;
            const int reducedCols = (cols + 1) / 2 * 2;
            for (int y = 0; y < kRows; ++y) {
                for (int x = 0; x < kPitch; ++x) {
                    int want = kEarlier;
                    if (x < reducedCols) {
                        want = 0;
                        for (int sy = 4 * y; sy < 4 * y + 4; ++sy)
                            for (int sx = 4 * x; sx < 4 * x + 4; ++sx)
                                want += (rows[std::size_t(sy) * kMonoRowBytes + sx / 8] >> (7 - sx % 8) & 1) ? 0 : 1;
                    }
                    ASSERT_EQ(vectorGray[std::size_t(y) * kPitch + x], want)
                        << cols << " columns at offset " << offset << ", pixel " << x << "," << y;
                }
            }
            ++compared;
        }
    }
    EXPECT_EQ(compared, (kMaxCols + 1) * kAlignments);
}

TEST(InkBox, SmallestAndLargestInkedColumnAndRowAcrossAWideCell) {
    HandRaster r(2100, 6);
    r.gray[std::size_t(4) * 2100 + 1500] = 3;  // far right, low
    r.gray[std::size_t(1) * 2100 + 10] = 1;    // far left, high
    r.gray[std::size_t(2) * 2100 + 2090] = 9;  // beyond the cell: not scanned
    const InkBox box = inkBox(r.rasters, 2050, 6);
    EXPECT_EQ((std::vector<int>{box.left, box.top, box.right, box.bottom}),
              (std::vector<int>{10, 1, 1500, 4}));
    const InkBox none = inkBox(HandRaster(16, 4).rasters, 16, 4);
    EXPECT_EQ(none.left | none.top | none.right | none.bottom, 0);
}

TEST(StoreGlyph, CropsToTheInkWithZeroPaddedRowsOfFourBytes) {
    HandRaster r(16, 6);
    // An ink box of 5 x 2 gray pixels at columns 1..5, rows 3..4, levels 1..10.
    int level = 1;
    for (int y = 3; y <= 4; ++y)
        for (int x = 1; x <= 5; ++x) r.gray[std::size_t(y) * 16 + x] = std::uint8_t(level++);
    r.gray[std::size_t(3) * 16 + 9] = 0;  // beyond the ink box: stays 0 in the glyph
    GlyphRec glyph;
    ASSERT_EQ(storeGlyph(r.rasters, glyph, 'x', 12, 6, 4, 2), kNoProblem);
    EXPECT_EQ(glyph.code, 'x');
    EXPECT_EQ(glyph.width, 8);
    EXPECT_EQ(glyph.rows, 2);
    EXPECT_EQ(glyph.left, 1 - 4);  // ink three columns left of the pen
    EXPECT_EQ(glyph.top, 3 - 2);
    ASSERT_NE(glyph.bits, nullptr);
    const std::vector<std::uint8_t> bits(glyph.bits, glyph.bits + 16);
    EXPECT_EQ(bits, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 0, 0, 0, 6, 7, 8, 9, 10, 0, 0, 0}));
}

// Outside the band it reduced, the gray raster keeps an earlier glyph's levels, right up to the
// ink box: whatever the pad's length, a row's pad is 0, never those levels, and its ink is
// whole, also where the row is copied from the raster's last columns.
TEST(StoreGlyph, PadsEveryRowWithZerosOverAnEarlierGlyphsLevels) {
    constexpr int kPitch = 24, kRows = 3;
    constexpr std::uint8_t kEarlier = 7;
    for (int left : {1, 13}) {
        for (int inkWidth = 1; inkWidth <= 9; ++inkWidth) {
            SCOPED_TRACE(::testing::Message() << "left " << left << ", width " << inkWidth);
            HandRaster r(kPitch, kRows);
            std::fill(r.gray.begin(), r.gray.end(), kEarlier);
            for (int y = 0; y < kRows; ++y)
                for (int x = left; x < left + inkWidth; ++x)
                    r.gray[std::size_t(y) * kPitch + x] = std::uint8_t(16 - (x - left));
            GlyphRec glyph;
            const ReducedInk ink{true, InkBox{left, 0, left + inkWidth - 1, kRows - 1}};
            ASSERT_EQ(storeGlyph(r.rasters, glyph, 'x', kPitch, kRows, 0, 0, ink), kNoProblem);
            const int width = (inkWidth + 3) / 4 * 4;
            ASSERT_EQ(glyph.width, width);
            ASSERT_EQ(glyph.rows, kRows);
            for (int y = 0; y < kRows; ++y) {
                for (int x = 0; x < width; ++x) {
                    const int want = x < inkWidth ? 16 - x : 0;
                    EXPECT_EQ(glyph.bits[std::size_t(y) * width + x], want) << x << "," << y;
                }
            }
        }
    }
}

// Ink above the pen row (a hinted accent's top row) moves into the pen row; what a full pixel
// cannot take goes on down, so the column's ink is the same; everything else stays as it was.
TEST(FoldAbovePen, LiftedInkMovesIntoThePenRowAndNoneIsLost) {
    constexpr int kPitch = 8, kRows = 6, kPenY = 2;
    HandRaster r(kPitch, kRows);
    auto set = [&](int x, int y, int v) { r.gray[std::size_t(y) * kPitch + x] = std::uint8_t(v); };
    set(1, 1, 5);                          // one row above the pen, onto paper
    set(2, 0, 3);  set(2, 1, 9);  set(2, 2, 6);                 // two rows above: 18 in all
    set(3, 1, 12); set(3, 2, 14); set(3, 3, 16); set(3, 4, 1);  // a full pixel passes ink on
    set(6, 3, 7);                          // below the pen: untouched
    set(7, 1, 4);                          // outside the cell's columns: untouched
    std::vector<int> columnInk(kPitch, 0);
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kPitch; ++x) columnInk[x] += r.at(x, y);

    EXPECT_TRUE(foldAbovePen(r.rasters, 7, kRows, kPenY));
    for (int x = 0; x < 7; ++x) {
        SCOPED_TRACE(x);
        int ink = 0;
        for (int y = 0; y < kRows; ++y) ink += r.at(x, y);
        EXPECT_EQ(ink, columnInk[x]);
        EXPECT_EQ(r.at(x, 0) | r.at(x, 1), 0);
        for (int y = 0; y < kRows; ++y) EXPECT_LE(r.at(x, y), 16);
    }
    EXPECT_EQ(r.at(1, 2), 5);
    EXPECT_EQ(r.at(2, 2), 16);
    EXPECT_EQ(r.at(2, 3), 2);
    EXPECT_EQ(r.at(3, 2), 16);
    EXPECT_EQ(r.at(3, 3), 16);
    EXPECT_EQ(r.at(3, 4), 11);
    EXPECT_EQ(r.at(6, 3), 7);
    EXPECT_EQ(r.at(7, 1), 4);

    // Nothing above the pen: nothing changes (the other glyphs keep their pictures).
    const std::vector<std::uint8_t> before = r.gray;
    EXPECT_FALSE(foldAbovePen(r.rasters, 7, kRows, kPenY));
    EXPECT_EQ(r.gray, before);
    set(0, 0, 9);  // a pen at the raster's top has no room above it to look at
    EXPECT_FALSE(foldAbovePen(r.rasters, 7, kRows, 0));
    EXPECT_EQ(r.at(0, 0), 9);
}

TEST(StoreGlyph, ACellWithoutInkKeepsAnEmptyRecord) {
    HandRaster r(16, 4);
    GlyphRec glyph;
    EXPECT_EQ(storeGlyph(r.rasters, glyph, ' ', 16, 4, 2, 2), kNoProblem);
    EXPECT_EQ(glyph.code, ' ');
    EXPECT_EQ(glyph.bits, nullptr);
    EXPECT_EQ(glyph.left | glyph.top | glyph.width | glyph.rows, 0);
}

TEST(StoreGlyph, InkInTheTopLeftPixelAloneIsKept) {
    // Its ink box is (0, 0, 0, 0), the same as an empty cell's. The pen at the corner, so that
    // no ink lies above the pen row and nothing is folded.
    HandRaster r(16, 4);
    r.gray[0] = 3;
    GlyphRec glyph;
    ASSERT_EQ(storeGlyph(r.rasters, glyph, '.', 16, 4, 0, 0), kNoProblem);
    ASSERT_NE(glyph.bits, nullptr);
    EXPECT_EQ(glyph.width, 4);
    EXPECT_EQ(glyph.rows, 1);
    EXPECT_EQ(glyph.left, 0);
    EXPECT_EQ(glyph.top, 0);
    EXPECT_EQ(std::vector<std::uint8_t>(glyph.bits, glyph.bits + 4),
              (std::vector<std::uint8_t>{3, 0, 0, 0}));
}

}  // namespace
