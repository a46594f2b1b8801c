// The platform's 1-bit scan converter held to FreeType's monochrome raster: the installed faces'
// glyphs of every 8-bit code (and CJK and cubic-outline faces) at screen and 4x sizes, plain,
// slanted and emboldened, at every placement in a byte and with each dropout rule the outline
// flags can ask for; small hand-made outlines that only the dropout rules draw; and the outlines
// the converter leaves to FreeType, which must find the bitmap untouched.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/gdi/font_instance.h"
#include "platform/gdi/mono_raster.h"

namespace {

using gdi::MonoScanConverter;

constexpr long kPixel26_6 = 64;
constexpr int kPhases = 8;
constexpr int kPitchBytes8 = 8;  // rows padded to whole 8-byte words, as the draw path's
constexpr FT_Fixed kObliqueShear = 0x3333;
constexpr char kScanModeBit = 4;  // a first point's tag may carry the hinting's dropout mode

// A 1-bit bitmap drawn by both converters, and what each left in it.
struct Pair {
    long width, rows, pitch;
    std::vector<std::uint8_t> theirs, mine;
    Pair(long w, long h, std::uint8_t fill = 0)
        : Pair(w, h, ((w + 7) / 8 + kPitchBytes8 - 1) / kPitchBytes8 * kPitchBytes8, fill) {}
    Pair(long w, long h, long rowBytes, std::uint8_t fill)
        : width(w), rows(h), pitch(rowBytes), theirs(std::size_t(pitch * h), fill), mine(theirs) {}
    // FreeType's error, or -1 when ours left the outline to FreeType.
    int draw(FT_Library lib, FT_Outline& outline, MonoScanConverter& ours) {
        FT_Bitmap bm{};
        bm.rows = unsigned(rows);
        bm.width = unsigned(width);
        bm.pitch = int(pitch);
        bm.buffer = theirs.data();
        bm.num_grays = 2;
        bm.pixel_mode = FT_PIXEL_MODE_MONO;
        const FT_Error error = FT_Outline_Get_Bitmap(lib, &outline, &bm);
        if (ours.draw(outline, {mine.data(), pitch, int(width), int(rows)}) ==
            MonoScanConverter::Result::kNotExact) {
            return -1;
        }
        return error;
    }
    bool anyInk() const {
        for (std::uint8_t b : mine) {
            if (b != 0) return true;
        }
        return false;
    }
};

class Library {
public:
    Library() { FT_Init_FreeType(&lib_); }
    ~Library() { FT_Done_FreeType(lib_); }
    FT_Library get() const { return lib_; }

private:
    FT_Library lib_ = nullptr;
};

enum class Style { kPlain, kOblique, kBold };

struct FaceCase {
    const char* path;
    char32_t first, last;  // the characters drawn (Windows-1252 codes when first is 0)
};
void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.path; }

// Outline flags each plain glyph is drawn with as well (the hinting's own mode taken off its
// first point): every dropout rule, the single pass and no rule at all.
constexpr int kFlagSets[] = {
    0,
    FT_OUTLINE_INCLUDE_STUBS,
    FT_OUTLINE_SMART_DROPOUTS,
    FT_OUTLINE_SMART_DROPOUTS | FT_OUTLINE_INCLUDE_STUBS,
    FT_OUTLINE_IGNORE_DROPOUTS,
    FT_OUTLINE_SINGLE_PASS,
};

class ScanConverterAgainstFreeType : public ::testing::TestWithParam<FaceCase> {};

TEST_P(ScanConverterAgainstFreeType, GlyphsAreFreeTypesBitsAtEveryPlacementStyleAndRule) {
    const FaceCase& c = GetParam();
    Library lib;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(lib.get(), c.path, 0, &face), 0) << c.path;
    MonoScanConverter ours;
    long compared = 0, differing = 0, withDropouts = 0;
    // 4x of 8, 13 and 24 px, where the engine draws; 13 px itself, where hinted TrueType asks
    // for high precision.
    for (long em : {32L, 52L, 96L, 13L}) {
        ASSERT_EQ(FT_Set_Char_Size(face, 0, em * kPixel26_6, 72, 72), 0);
        for (char32_t ch = c.first ? c.first : 0; ch <= (c.first ? c.last : 255); ++ch) {
            const char32_t u = c.first ? ch : gdi::unicodeOf1252(std::uint8_t(ch));
            const FT_UInt index = u ? FT_Get_Char_Index(face, u) : 0;
            for (Style style : {Style::kPlain, Style::kOblique, Style::kBold}) {
                FT_Matrix shear{0x10000, kObliqueShear, 0, 0x10000};
                if (style == Style::kOblique) FT_Set_Transform(face, &shear, nullptr);
                const bool loaded = FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) == 0;
                if (style == Style::kOblique) FT_Set_Transform(face, nullptr, nullptr);
                FT_GlyphSlot slot = face->glyph;
                if (!loaded || slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points == 0) continue;
                if (style == Style::kBold) FT_GlyphSlot_Embolden(slot);
                FT_Outline& outline = slot->outline;
                FT_BBox cbox;
                FT_Outline_Get_CBox(&outline, &cbox);
                // A box one pixel inside the outline's on every side: edges clip it and
                // dropouts near the edges move inside.
                const long left = (cbox.xMin >> 6) + 1, bottom = (cbox.yMin >> 6) + 1;
                const long width = std::max(1L, ((cbox.xMax + 63) >> 6) - left - 1);
                const long rows = std::max(1L, ((cbox.yMax + 63) >> 6) - bottom - 1);
                const int flagSets = style == Style::kPlain ? int(std::size(kFlagSets)) + 1 : 1;
                const int hintedFlags = outline.flags;
                const char hintedTag = outline.tags[0];
                for (int f = 0; f < flagSets; ++f) {
                    if (f > 0) {
                        outline.flags = (hintedFlags & ~(FT_OUTLINE_IGNORE_DROPOUTS | FT_OUTLINE_SMART_DROPOUTS |
                                                         FT_OUTLINE_INCLUDE_STUBS | FT_OUTLINE_SINGLE_PASS)) |
                                        kFlagSets[f - 1];
                        outline.tags[0] = char(hintedTag & ~kScanModeBit);
                    }
                    for (int phase = 0; phase < kPhases; ++phase) {
                        // The load's own box at phase 0 and the tight box beyond.
                        const bool ownBox = phase == 0 && style != Style::kBold;
                        const long l = ownBox ? slot->bitmap_left : left - phase;
                        const long top = ownBox ? slot->bitmap_top : bottom + rows;
                        const long w = ownBox ? long(slot->bitmap.width) : width + phase;
                        const long h = ownBox ? long(slot->bitmap.rows) : rows;
                        if (w <= 0 || h <= 0) continue;
                        Pair pair(w, h);
                        const FT_Pos dx = -l * kPixel26_6, dy = (h - top) * kPixel26_6;
                        FT_Outline_Translate(&outline, dx, dy);
                        const int error = pair.draw(lib.get(), outline, ours);
                        FT_Outline_Translate(&outline, -dx, -dy);
                        if (error < 0) continue;
                        ++compared;
                        EXPECT_EQ(error, 0) << "FreeType refused what ours drew";
                        if (pair.mine != pair.theirs) {
                            if (++differing <= 5) {
                                ADD_FAILURE() << c.path << " U+" << std::hex << unsigned(u) << std::dec << " em "
                                              << em << " style " << int(style) << " flag set " << f
                                              << " phase " << phase;
                            }
                        }
                        if (f == 0 && phase == 1) {
                            // The same outline without the rows' dropout rule: where the two
                            // differ, this glyph's bits depend on it.
                            const int flags = outline.flags;
                            const char tag = outline.tags[0];
                            outline.flags |= FT_OUTLINE_IGNORE_DROPOUTS;
                            outline.tags[0] = char(tag & ~kScanModeBit);
                            Pair plain(w, h);
                            FT_Outline_Translate(&outline, dx, dy);
                            if (plain.draw(lib.get(), outline, ours) == 0 && plain.mine != pair.mine) ++withDropouts;
                            FT_Outline_Translate(&outline, -dx, -dy);
                            outline.flags = flags;
                            outline.tags[0] = tag;
                        }
                    }
                }
                outline.flags = hintedFlags;
                outline.tags[0] = hintedTag;
            }
        }
    }
    FT_Done_Face(face);
    EXPECT_EQ(differing, 0) << "of " << compared;
    EXPECT_GT(compared, 1000);
    // The subset is only a check of the dropout rules if they change some of its glyphs.
    EXPECT_GT(withDropouts, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, ScanConverterAgainstFreeType,
    ::testing::Values(FaceCase{"/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf", 0, 0},
                      FaceCase{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, 0},
                      FaceCase{"/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf", 0, 0},
                      FaceCase{"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", 0x3041, 0x30A0}));

// Rows of any byte count, not only whole words: a span near a row's end is ORed in through a
// word that must stay inside the row (the last row's end is the buffer's end, where an overrun
// is a fault the sanitizer build reports).
TEST(ScanConverterRows, GlyphsAreFreeTypesBitsInRowsOfAnyByteCount) {
    Library lib;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(lib.get(), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face), 0);
    constexpr long kEm = 96;  // 4x of 24 px: spans many bytes long
    ASSERT_EQ(FT_Set_Char_Size(face, 0, kEm * kPixel26_6, 72, 72), 0);
    MonoScanConverter ours;
    long compared = 0, differing = 0;
    for (const char32_t u : {U'W', U'm', U'H', U'o', U'\u00C6', U'\u2014', U'e', U'%'}) {
        ASSERT_EQ(FT_Load_Glyph(face, FT_Get_Char_Index(face, u), FT_LOAD_TARGET_MONO), 0);
        FT_GlyphSlot slot = face->glyph;
        FT_Outline& outline = slot->outline;
        for (int phase = 0; phase < kPhases; ++phase) {
            const long w = long(slot->bitmap.width) + phase, h = long(slot->bitmap.rows);
            // The tight byte count, a few bytes over it, and over it by more than a word.
            for (const long extraBytes : {0L, 1L, 3L, 7L, 9L}) {
                Pair pair(w, h, (w + 7) / 8 + extraBytes, 0);
                const FT_Pos dx = (phase - slot->bitmap_left) * kPixel26_6, dy = (h - slot->bitmap_top) * kPixel26_6;
                FT_Outline_Translate(&outline, dx, dy);
                const int error = pair.draw(lib.get(), outline, ours);
                FT_Outline_Translate(&outline, -dx, -dy);
                ASSERT_EQ(error, 0) << "U+" << std::hex << unsigned(u);
                ++compared;
                if (pair.mine != pair.theirs && ++differing <= 5) {
                    ADD_FAILURE() << "U+" << std::hex << unsigned(u) << std::dec << " phase " << phase << " width "
                                  << w << " pitch " << pair.pitch;
                }
            }
        }
    }
    FT_Done_Face(face);
    EXPECT_EQ(differing, 0) << "of " << compared;
}

// An outline over the given points (26.6), tags and contour ends, which it does not own.
FT_Outline outlineOf(std::vector<FT_Vector>& points, std::vector<char>& tags, std::vector<short>& ends) {
    FT_Outline o{};
    o.n_points = short(points.size());
    o.n_contours = short(ends.size());
    o.points = points.data();
    o.tags = tags.data();
    o.contours = ends.data();
    return o;
}

// Slivers narrower than a pixel that pass between pixel centres, and arcs of both kinds: each
// dropout rule of the flags decides their ink, onto an empty bitmap and onto one with ink.
TEST(ScanConverterFixtures, SliversAndArcsGetFreeTypesDropoutPixelsUnderEveryRule) {
    Library lib;
    MonoScanConverter ours;
    struct Shape {
        const char* what;
        std::vector<FT_Vector> points;
        std::vector<char> tags;
        std::vector<short> ends;
    };
    constexpr char kOn = FT_CURVE_TAG_ON, kConic = FT_CURVE_TAG_CONIC, kCubic = FT_CURVE_TAG_CUBIC;
    std::vector<Shape> shapes = {
        // 1/4 pixel high, between the centres of rows 1 and 2.
        {"horizontal sliver", {{40, 100}, {400, 100}, {400, 116}, {40, 116}}, {kOn, kOn, kOn, kOn}, {3}},
        // 1/4 pixel wide, between the centres of columns 2 and 3.
        {"vertical sliver", {{164, 20}, {180, 20}, {180, 230}, {164, 230}}, {kOn, kOn, kOn, kOn}, {3}},
        // A thin slanted stroke and a stub: a tip shorter than a pixel.
        {"slanted stroke", {{10, 10}, {30, 10}, {470, 240}, {450, 240}}, {kOn, kOn, kOn, kOn}, {3}},
        {"stub", {{100, 40}, {140, 40}, {120, 120}}, {kOn, kOn, kOn}, {2}},
        // A thin ring of conic arcs starting off the curve, and a cubic lens.
        {"conic ring",
         {{256, 40}, {470, 40}, {470, 128}, {470, 216}, {256, 216}, {42, 216}, {42, 128}, {42, 40},
          {256, 56}, {58, 56}, {58, 128}, {58, 200}, {256, 200}, {454, 200}, {454, 128}, {454, 56}},
         {kConic, kConic, kOn, kConic, kOn, kConic, kOn, kConic, kOn, kConic, kOn, kConic, kOn, kConic, kOn, kConic},
         {7, 15}},
        {"cubic lens", {{30, 128}, {150, 160}, {350, 160}, {480, 128}, {350, 150}, {150, 150}},
         {kOn, kCubic, kCubic, kOn, kCubic, kCubic}, {5}},
    };
    constexpr int kWidthPx = 8, kRows = 4;
    constexpr std::uint8_t kSomeInk = 0x5A;
    for (Shape& s : shapes) {
        FT_Outline o = outlineOf(s.points, s.tags, s.ends);
        bool ruleMatters = false;
        for (int high = 0; high < 2; ++high) {
            std::vector<std::uint8_t> ignored;
            for (int flags : kFlagSets) {
                o.flags = flags | (high ? FT_OUTLINE_HIGH_PRECISION : 0);
                for (std::uint8_t fill : {std::uint8_t(0), kSomeInk}) {
                    Pair pair(kWidthPx, kRows, fill);
                    ASSERT_EQ(pair.draw(lib.get(), o, ours), 0) << s.what;
                    EXPECT_EQ(pair.mine, pair.theirs) << s.what << " flags " << flags << " high " << high
                                                      << " fill " << int(fill);
                    if (fill != 0) continue;
                    if (flags == FT_OUTLINE_IGNORE_DROPOUTS) ignored = pair.mine;
                    if (!ignored.empty() && pair.mine != ignored) ruleMatters = true;
                }
            }
            // Drawn again after the rule-free pass: any rule that differs shows here.
            for (int flags : kFlagSets) {
                o.flags = flags | (high ? FT_OUTLINE_HIGH_PRECISION : 0);
                Pair pair(kWidthPx, kRows);
                ASSERT_EQ(pair.draw(lib.get(), o, ours), 0);
                if (pair.mine != ignored) ruleMatters = true;
            }
        }
        if (std::string(s.what) != "cubic lens" && std::string(s.what) != "conic ring") {
            EXPECT_TRUE(ruleMatters) << s.what << ": no dropout rule changes its ink";
        }
    }
}

// Shallow arcs tens of thousands of pixels long slid across a bitmap: the row pass takes
// each crossing inside it from a piece thousands of pixels long and less than a split step
// high, where the last unit of the chord's division decides a pixel; the column pass from
// pieces nearly upright. Each precision, rule, and height and placement of the top, as
// FreeType.
TEST(ScanConverterFixtures, ShallowArcsThousandsOfPixelsLongCrossRowsAsFreeTypesDo) {
    Library lib;
    MonoScanConverter ours;
    constexpr char kOn = FT_CURVE_TAG_ON, kConic = FT_CURVE_TAG_CONIC, kCubic = FT_CURVE_TAG_CUBIC;
    constexpr int kWidthPx = 800, kRows = 6;  // the column pass's crossings fit one pool
    constexpr FT_Pos kHalfLength26_6 = 24000 * kPixel26_6;
    constexpr FT_Pos kLeft26_6 = -kHalfLength26_6, kRight26_6 = kHalfLength26_6;
    constexpr int kShifts = 40;  // slides each way, by a step no row crossing repeats
    constexpr FT_Pos kShiftStep26_6 = 601 * kPixel26_6 + 7;
    constexpr FT_Pos kFoot26_6 = -kPixel26_6, kBase26_6 = -2 * kPixel26_6;
    // Control heights that put the top at fractions of a row from about 1 to 5 rows.
    const FT_Pos controls26_6[] = {230, 333, 401, 555, 613};
    std::set<std::vector<std::uint8_t>> pictures;  // the plain rule's
    for (FT_Pos control : controls26_6) {
        for (int slide = -kShifts; slide <= kShifts; ++slide) {
            const FT_Pos shift = slide * kShiftStep26_6;
            std::vector<FT_Vector> conic{{kLeft26_6 + shift, kFoot26_6}, {shift + kHalfLength26_6 / 3, control},
                                         {kRight26_6 + shift, kFoot26_6}, {shift, kBase26_6}};
            std::vector<char> conicTags{kOn, kConic, kOn, kOn};
            std::vector<FT_Vector> cubic{{kLeft26_6 + shift, kFoot26_6}, {shift, control},
                                         {shift + kHalfLength26_6 / 2, control - 100},
                                         {kRight26_6 + shift, kFoot26_6}, {shift, kBase26_6}};
            std::vector<char> cubicTags{kOn, kCubic, kCubic, kOn, kOn};
            std::vector<short> conicEnds{3}, cubicEnds{4};
            for (bool isCubic : {false, true}) {
                FT_Outline o = isCubic ? outlineOf(cubic, cubicTags, cubicEnds) : outlineOf(conic, conicTags, conicEnds);
                for (int high = 0; high < 2; ++high) {
                    for (int flags : kFlagSets) {
                        o.flags = flags | (high ? FT_OUTLINE_HIGH_PRECISION : 0);
                        Pair pair(kWidthPx, kRows);
                        ASSERT_EQ(pair.draw(lib.get(), o, ours), 0) << "control " << control;
                        EXPECT_EQ(pair.mine, pair.theirs) << (isCubic ? "cubic" : "conic") << " control "
                                                          << control << " shift " << shift << " flags " << flags
                                                          << " high " << high;
                        if (flags == 0 && high == 0) pictures.insert(pair.mine);
                    }
                }
            }
        }
    }
    // The arcs cross the bitmap's rows at many places: the fixture draws something to compare.
    constexpr std::size_t kFewestPictures = 40;
    EXPECT_GE(pictures.size(), kFewestPictures);
}

// Contours that cross each other, so that profiles of one direction pass one another between
// two scanlines where profiles start or end, beside thin strokes that need the dropout rules
// in the same scanlines; and spans of every length across a row of several words, up to its
// last byte. Drawn at every placement in a byte under every rule, and onto ink.
TEST(ScanConverterFixtures, CrossingContoursAndLongSpansGetFreeTypesBits) {
    Library lib;
    MonoScanConverter ours;
    constexpr char kOn = FT_CURVE_TAG_ON, kConic = FT_CURVE_TAG_CONIC;
    struct Shape {
        const char* what;
        std::vector<FT_Vector> points;
        std::vector<char> tags;
        std::vector<short> ends;
    };
    std::vector<Shape> shapes = {
        // Two bars leaning opposite ways, crossing in the middle; one of them thinner than a
        // pixel across, so that it drops out on the scanlines where they do not overlap.
        {"crossed bars",
         {{40, 40}, {200, 40}, {8000, 1240}, {7840, 1240}, {8000, 40}, {8020, 40}, {220, 1240}, {200, 1240}},
         {kOn, kOn, kOn, kOn, kOn, kOn, kOn, kOn},
         {3, 7}},
        // A conic loop turning back over itself, and a slanted sliver crossing a wide bar.
        {"looped arc", {{400, 100}, {9000, 1200}, {9000, 100}, {400, 1200}}, {kOn, kConic, kOn, kConic}, {3}},
        {"sliver through a bar",
         {{0, 520}, {9600, 520}, {9600, 700}, {0, 700}, {100, 60}, {116, 60}, {9500, 1250}, {9484, 1250}},
         {kOn, kOn, kOn, kOn, kOn, kOn, kOn, kOn},
         {3, 7}},
        // A bar across the whole row, to its last byte; then bars from every pixel of a byte,
        // of lengths within a byte up to past a word.
        {"full row", {{0, 200}, {9600, 200}, {9600, 400}, {0, 400}}, {kOn, kOn, kOn, kOn}, {3}},
        {"staircase", {}, {}, {}},
    };
    Shape& stairs = shapes.back();
    constexpr long kStepHeight26_6 = 96, kBarHeight26_6 = 80, kWidthPx = 150, kBars = 8, kGrowthPx = 10;
    for (long k = 0; k < kBars; ++k) {
        const long left = (k % kPhases) * kPixel26_6 + 10;
        const long right = std::min(kWidthPx * kPixel26_6, left + (k * kGrowthPx + 1) * kPixel26_6);
        const long bottom = 20 + k * kStepHeight26_6, top = bottom + kBarHeight26_6;
        stairs.points.insert(stairs.points.end(), {{left, bottom}, {right, bottom}, {right, top}, {left, top}});
        stairs.tags.insert(stairs.tags.end(), 4, kOn);
        stairs.ends.push_back(short(stairs.points.size() - 1));
    }
    constexpr long kRows = 20;
    constexpr std::uint8_t kSomeInk = 0x5A;
    for (Shape& s : shapes) {
        FT_Outline o = outlineOf(s.points, s.tags, s.ends);
        for (int phase = 0; phase < kPhases; ++phase) {
            FT_Outline_Translate(&o, phase * kPixel26_6, 0);
            for (int flags : kFlagSets) {
                o.flags = flags;
                for (std::uint8_t fill : {std::uint8_t(0), kSomeInk}) {
                    Pair pair(kWidthPx, kRows, fill);
                    ASSERT_EQ(pair.draw(lib.get(), o, ours), 0) << s.what;
                    EXPECT_EQ(pair.mine, pair.theirs) << s.what << " phase " << phase << " flags " << flags
                                                      << " fill " << int(fill);
                }
            }
            FT_Outline_Translate(&o, -phase * kPixel26_6, 0);
        }
    }
}

// Outlines FreeType refuses or that reach beyond the converter's limits are left to FreeType,
// the bitmap untouched; empty outlines and bitmaps draw nothing.
TEST(ScanConverterFixtures, OutlinesItCannotDrawExactlyAreLeftUntouchedToFreeType) {
    MonoScanConverter ours;
    constexpr char kOn = FT_CURVE_TAG_ON, kCubic = FT_CURVE_TAG_CUBIC;
    std::vector<std::uint8_t> bits(64, 0xA5);
    const std::vector<std::uint8_t> before = bits;
    const MonoScanConverter::Bitmap target{bits.data(), 8, 64, 8};
    auto outline = outlineOf;
    {
        std::vector<FT_Vector> p{{0, 0}, {0x2000000, 0}, {0, 64}};
        std::vector<char> t{kOn, kOn, kOn};
        std::vector<short> e{2};
        EXPECT_EQ(ours.draw(outline(p, t, e), target), MonoScanConverter::Result::kNotExact) << "beyond the limit";
    }
    {
        std::vector<FT_Vector> p{{0, 0}, {64, 0}, {0, 64}};
        std::vector<char> t{kOn, kOn, kOn};
        std::vector<short> e{1};  // the last contour does not end on the last point
        EXPECT_EQ(ours.draw(outline(p, t, e), target), MonoScanConverter::Result::kNotExact) << "contour ends";
        std::vector<short> backwards{1, 0, 2};
        FT_Outline o = outline(p, t, backwards);
        EXPECT_EQ(ours.draw(o, target), MonoScanConverter::Result::kNotExact) << "contours out of order";
    }
    {
        std::vector<FT_Vector> p{{0, 0}, {64, 0}, {0, 64}};
        std::vector<char> t{kCubic, kOn, kOn};  // a contour may not start on a cubic control
        std::vector<short> e{2};
        EXPECT_EQ(ours.draw(outline(p, t, e), target), MonoScanConverter::Result::kNotExact) << "cubic start";
    }
    EXPECT_EQ(bits, before);
    {
        std::vector<FT_Vector> p{{0, 0}, {640, 0}, {0, 640}};
        std::vector<char> t{kOn, kOn, kOn};
        std::vector<short> e{2};
        EXPECT_EQ(ours.draw(outline(p, t, e), MonoScanConverter::Bitmap{bits.data(), 8, 0, 8}),
                  MonoScanConverter::Result::kDrawn);
        EXPECT_EQ(bits, before) << "a bitmap of no width";
    }
}

}  // namespace
