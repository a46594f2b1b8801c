// Fonts and text held against FreeType itself on the installed Liberation and DejaVu faces:
// the font box, the character range, advances, extents and the ink TextOut leaves in a 1-bit
// raster; face resolution and styles; TextOut onto a window surface.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <freetype/ftoutln.h>
#include <freetype/ftsynth.h>
#include <freetype/tttables.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "gdi_fixtures.h"
#include "platform/gdi.h"
#include "platform/gdi/font_instance.h"
#include "platform/gdi/font_library.h"
#include "hosts/headless/headless_host.h"
#include "platform/internal/surface.h"
#include "support/test_support.h"

namespace {

HFONT makeFont(const LOGFONT& lf) { return CreateFontIndirect(&lf); }

using gditest::FaceSize;
using gditest::Raster;

// The face a font was resolved to, opened separately with FreeType at the same size, asked for
// the 8-bit codes' glyphs, advances and vertical metrics.
class Reference {
public:
    explicit Reference(HFONT font) : opened_(font) {}
    FT_Face face() const { return opened_.face(); }

    FT_UInt glyphOf(unsigned char code) const {
        const char32_t u = gdi::unicodeOf1252(code);
        return u ? FT_Get_Char_Index(face(), u) : 0;
    }
    // The hinted monochrome glyph; the slot stays valid until the next call.
    FT_GlyphSlot mono(unsigned char code) const {
        if (FT_Load_Glyph(face(), glyphOf(code), FT_LOAD_TARGET_MONO) != 0) return nullptr;
        if (FT_Render_Glyph(face()->glyph, FT_RENDER_MODE_MONO) != 0) return nullptr;
        return face()->glyph;
    }
    int advance(unsigned char code) const {
        if (FT_Load_Glyph(face(), glyphOf(code), FT_LOAD_TARGET_MONO) != 0) return -1;
        return int((face()->glyph->advance.x + 32) >> 6);
    }
    int ascent() const {
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face(), FT_SFNT_OS2));
        return int((FT_MulFix(os2->usWinAscent, face()->size->metrics.y_scale) + 32) >> 6);
    }
    int descent() const {
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face(), FT_SFNT_OS2));
        return int((FT_MulFix(os2->usWinDescent, face()->size->metrics.y_scale) + 32) >> 6);
    }

private:
    gditest::FreeTypeFace opened_;
};

class FontAgainstFreeType : public ::testing::TestWithParam<FaceSize> {};

// The logical font of a face and size and the instance it resolves to; false when either
// cannot be made.
bool openInstance(const FaceSize& p, HFONT& font, gdi::FontInstance*& inst) {
    const LOGFONT lf = gditest::logFont(p.face, p.lfHeight);
    font = CreateFontIndirect(&lf);
    inst = font ? gdi::resolveFont(font) : nullptr;
    return inst != nullptr;
}

TEST_P(FontAgainstFreeType, MetricsAdvancesAndInkAgree) {
    const FaceSize p = GetParam();
    const LOGFONT lf = gditest::logFont(p.face, p.lfHeight);
    HFONT font = CreateFontIndirect(&lf);
    ASSERT_NE(font, nullptr);
    Reference ref(font);
    ASSERT_NE(ref.face(), nullptr);
    FT_Face f = ref.face();

    Raster raster(8 * -p.lfHeight, 3 * -p.lfHeight, font);
    HDC dc = raster.dc;
    const UINT size = GetOutlineTextMetrics(dc, 0, nullptr);
    ASSERT_EQ(size, sizeof(OUTLINETEXTMETRIC));
    OUTLINETEXTMETRIC otm{};
    ASSERT_EQ(GetOutlineTextMetrics(dc, size, &otm), size);
    EXPECT_STREQ(otm.otmFamilyName, p.face);
    EXPECT_EQ(otm.otmEMSquare, f->units_per_EM);

    // Font box: the head box scaled to this size, rounded outward, y upward.
    const FT_Size_Metrics& m = f->size->metrics;
    EXPECT_EQ(otm.otmrcFontBox.left, FT_MulFix(f->bbox.xMin, m.x_scale) >> 6);
    EXPECT_EQ(otm.otmrcFontBox.right, (FT_MulFix(f->bbox.xMax, m.x_scale) + 63) >> 6);
    EXPECT_EQ(otm.otmrcFontBox.top, (FT_MulFix(f->bbox.yMax, m.y_scale) + 63) >> 6);
    EXPECT_EQ(otm.otmrcFontBox.bottom, FT_MulFix(f->bbox.yMin, m.y_scale) >> 6);
    EXPECT_GT(otm.otmrcFontBox.top, otm.otmrcFontBox.bottom);

    const TEXTMETRIC& tm = otm.otmTextMetrics;
    EXPECT_EQ(tm.tmFirstChar, 32);
    EXPECT_EQ(tm.tmLastChar, 255);
    EXPECT_EQ(tm.tmAscent, ref.ascent());
    EXPECT_EQ(tm.tmDescent, ref.descent());
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    TEXTMETRIC plain{};
    ASSERT_TRUE(GetTextMetrics(dc, &plain));
    EXPECT_EQ(std::memcmp(&plain, &tm, sizeof tm), 0);

    std::vector<int> widths(tm.tmLastChar - tm.tmFirstChar + 1);
    ASSERT_TRUE(GetCharWidth(dc, tm.tmFirstChar, tm.tmLastChar, widths.data()));
    for (int c = tm.tmFirstChar; c <= tm.tmLastChar; ++c) {
        ASSERT_EQ(widths[c - tm.tmFirstChar], ref.advance((unsigned char)c)) << "code " << c;
    }
    const char* sample = "Hamburgefonstiv \x80 \xE7\x97";
    SIZE extent{};
    ASSERT_TRUE(GetTextExtentPoint(dc, sample, int(std::strlen(sample)), &extent));
    long sum = 0;
    for (const char* s = sample; *s; ++s) sum += widths[(unsigned char)*s - tm.tmFirstChar];
    EXPECT_EQ(extent.cx, sum);
    EXPECT_EQ(extent.cy, tm.tmHeight);

    // Ink: each character drawn at the alignment point lands exactly where FreeType's
    // monochrome bitmap of the glyph has it, and inside the font box.
    const int ox = 2 * -p.lfHeight, oy = -p.lfHeight / 2;
    for (unsigned char code : std::string("Ag$j\xC7\x80W@")) {
        raster.clear();
        ASSERT_TRUE(TextOut(dc, ox, oy, reinterpret_cast<const char*>(&code), 1));
        const std::vector<BYTE> got = raster.bits();
        FT_GlyphSlot g = ref.mono(code);
        ASSERT_NE(g, nullptr);
        const int gx = ox + g->bitmap_left, gy = oy + tm.tmAscent - g->bitmap_top;
        int inked = 0;
        for (int y = 0; y < raster.h; ++y) {
            for (int x = 0; x < raster.w; ++x) {
                const bool ink = raster.inkAt(got, x, y);
                ASSERT_EQ(ink, gditest::monoBitAt(g->bitmap, x - gx, y - gy))
                    << "code " << int(code) << " at " << x << "," << y;
                if (ink) {
                    ++inked;
                    EXPECT_GE(x - ox, otm.otmrcFontBox.left);
                    EXPECT_LT(x - ox, otm.otmrcFontBox.right);
                    EXPECT_LE(oy + tm.tmAscent - y, otm.otmrcFontBox.top);
                    EXPECT_GT(oy + tm.tmAscent - y, otm.otmrcFontBox.bottom);
                }
            }
        }
        EXPECT_GT(inked, 0) << "code " << int(code);
    }
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SelectObject(dc, raster.oldFont);
    EXPECT_TRUE(DeleteObject(font));
    raster.oldFont = GetStockObject(SYSTEM_FONT);
}

// Every image the font keeps, of the 8-bit codes and of a glyph found by index, is FreeType's
// own hinted monochrome rendering of the glyph: the same box and the same bits, row by row.
TEST_P(FontAgainstFreeType, GlyphImagesAreFreeTypeMonoRenderings) {
    const FaceSize p = GetParam();
    HFONT font = nullptr;
    gdi::FontInstance* inst = nullptr;
    ASSERT_TRUE(openInstance(p, font, inst)) << p.face;
    Reference ref(font);
    ASSERT_NE(ref.face(), nullptr);

    auto expectSame = [&](const gdi::FontInstance::Glyph& got, FT_GlyphSlot want, int what) {
        const FT_Bitmap& bm = want->bitmap;
        if (bm.width == 0 || bm.rows == 0) {
            EXPECT_TRUE(got.bits.empty()) << "glyph " << what;
            return;
        }
        ASSERT_EQ(got.leftPx, want->bitmap_left) << "glyph " << what;
        ASSERT_EQ(got.topPx, want->bitmap_top) << "glyph " << what;
        ASSERT_EQ(got.widthPx, int(bm.width)) << "glyph " << what;
        ASSERT_EQ(got.rows, int(bm.rows)) << "glyph " << what;
        ASSERT_GE(got.bits.size(), std::size_t(got.bytesPerRow) * std::size_t(got.rows));
        const std::size_t inkBytes = (bm.width + 7) / 8;
        for (unsigned y = 0; y < bm.rows; ++y) {
            ASSERT_EQ(std::memcmp(got.bits.data() + std::size_t(y) * std::size_t(got.bytesPerRow),
                                  bm.buffer + std::ptrdiff_t(y) * bm.pitch, inkBytes),
                      0)
                << "glyph " << what << " row " << y;
        }
    };
    int inked = 0;
    for (int c = 32; c <= 255; ++c) {
        const gdi::FontInstance::Glyph& got = inst->glyph(std::uint8_t(c));
        FT_GlyphSlot want = ref.mono(std::uint8_t(c));
        ASSERT_NE(want, nullptr) << "code " << c;
        expectSame(got, want, c);
        if (!got.bits.empty()) ++inked;
    }
    EXPECT_GT(inked, 150);
    // Glyphs beyond the 8-bit table, by index: the last of the face and one in the middle.
    for (FT_UInt index : {FT_UInt(ref.face()->num_glyphs - 1), FT_UInt(ref.face()->num_glyphs / 2)}) {
        const gdi::FontInstance::Glyph& got = inst->glyphByIndex(index);
        ASSERT_EQ(FT_Load_Glyph(ref.face(), index, FT_LOAD_TARGET_MONO), 0);
        ASSERT_EQ(FT_Render_Glyph(ref.face()->glyph, FT_RENDER_MODE_MONO), 0);
        expectSame(got, ref.face()->glyph, int(index));
    }
    EXPECT_TRUE(DeleteObject(font));
}

// Text drawn into a 1-bit bitmap changes exactly the pixels where the font's image of each
// glyph has ink, to the text colour's bit, and no other: for every 8-bit code, at every bit
// position of the pen within a byte, with ink that clears bits and ink that sets them, over a
// background of both, and for glyphs the bitmap's edges cut.
TEST_P(FontAgainstFreeType, OneBitTextInksExactlyTheGlyphImages) {
    const FaceSize p = GetParam();
    HFONT font = nullptr;
    gdi::FontInstance* inst = nullptr;
    ASSERT_TRUE(openInstance(p, font, inst)) << p.face;
    const int em = -p.lfHeight;
    Raster raster(3 * em + 16, 3 * em, font);
    constexpr BYTE kBackground = 0xA5;  // alternate paper and ink pixels
    const std::vector<BYTE> background(std::size_t(raster.rowBytes) * std::size_t(raster.h),
                                       kBackground);
    struct Colour {
        COLORREF text;
        bool inkBit;
    };
    // The pen positions: inside at each bit phase, then hanging over the left, top, right and
    // bottom edges.
    std::vector<POINT> pens;
    for (int phase = 0; phase < 8; ++phase) pens.push_back(POINT{em + phase, em / 2});
    for (POINT edge : {POINT{-em / 3, em / 2}, POINT{em, -em / 2}, POINT{raster.w - em / 3, em / 2},
                       POINT{em, raster.h - em}})
        pens.push_back(edge);
    int compared = 0;
    for (const Colour colour : {Colour{RGB(0, 0, 0), false}, Colour{RGB(255, 255, 255), true}}) {
        SetTextColor(raster.dc, colour.text);
        for (int c = 32; c <= 255; ++c) {
            const auto code = static_cast<char>(c);
            const gdi::FontInstance::Glyph& image = inst->glyph(std::uint8_t(c));
            for (const POINT pen : pens) {
                SetBitmapBits(raster.bitmap, DWORD(background.size()), background.data());
                ASSERT_TRUE(TextOut(raster.dc, pen.x, pen.y, &code, 1));
                // The expected bits: the background with the image's ink pixels set to the
                // ink's bit.
                std::vector<BYTE> want = background;
                const int gx = pen.x + image.leftPx, gy = pen.y + inst->ascentPx - image.topPx;
                for (int v = 0; v < image.rows; ++v) {
                    for (int u = 0; u < image.widthPx; ++u) {
                        const int x = gx + u, y = gy + v;
                        const BYTE bits = image.bits[std::size_t(v) * std::size_t(image.bytesPerRow) +
                                                     std::size_t(u / 8)];
                        if (x < 0 || y < 0 || x >= raster.w || y >= raster.h || !((bits >> (7 - u % 8)) & 1))
                            continue;
                        BYTE& b = want[std::size_t(y) * std::size_t(raster.rowBytes) + std::size_t(x / 8)];
                        const auto mask = BYTE(0x80 >> (x % 8));
                        b = colour.inkBit ? BYTE(b | mask) : BYTE(b & ~mask);
                    }
                }
                ASSERT_EQ(raster.bits(), want) << "code " << c << " pen " << pen.x << "," << pen.y
                                               << " ink bit " << colour.inkBit;
                ++compared;
            }
        }
    }
    EXPECT_EQ(compared, 2 * 224 * int(pens.size()));
    SelectObject(raster.dc, raster.oldFont);
    raster.oldFont = GetStockObject(SYSTEM_FONT);
    EXPECT_TRUE(DeleteObject(font));
}

INSTANTIATE_TEST_SUITE_P(
    InstalledFaces, FontAgainstFreeType,
    ::testing::Values(FaceSize{"Liberation Serif", -13}, FaceSize{"Liberation Serif", -52},
                      FaceSize{"Liberation Sans", -16}, FaceSize{"Liberation Sans", -96},
                      FaceSize{"DejaVu Sans", -9}, FaceSize{"DejaVu Sans", -64},
                      FaceSize{"DejaVu Serif", -24}, FaceSize{"Liberation Mono", -20}),
    [](const ::testing::TestParamInfo<FaceSize>& info) {
        std::string name;
        for (const char* c = info.param.face; *c; ++c)
            if (*c != ' ') name += *c;
        return name + "_" + std::to_string(-info.param.lfHeight) + "px";
    });

std::string familyOf(const LOGFONT& lf, std::string* style = nullptr, TEXTMETRIC* tm = nullptr) {
    HFONT font = CreateFontIndirect(&lf);
    if (!font) return "(none)";
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    OUTLINETEXTMETRIC otm{};
    std::string family = GetOutlineTextMetrics(dc, sizeof otm, &otm) ? otm.otmFamilyName : "";
    if (style) *style = otm.otmStyleName;
    if (tm) *tm = otm.otmTextMetrics;
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
    return family;
}

TEST(FontResolution, MissingFacesGetASubstituteAndStylesAreReal) {
    EXPECT_EQ(familyOf(gditest::logFont("Times New Roman", -16)), "Liberation Serif");
    EXPECT_EQ(familyOf(gditest::logFont("Arial", -16)), "Liberation Sans");
    EXPECT_NE(familyOf(gditest::logFont("No Such Face At All", -16)), "");

    struct Case {
        const char* face;
        const char* style;
    };
    for (const Case c : {Case{"Liberation Serif", "Bold Italic"}, Case{"Liberation Sans", "Bold Italic"},
                         Case{"DejaVu Serif", "Bold Italic"}, Case{"DejaVu Sans", "Bold Oblique"}}) {
        std::string style;
        TEXTMETRIC tm{};
        EXPECT_EQ(familyOf(gditest::logFont(c.face, -20, FW_BOLD, true), &style, &tm), c.face);
        EXPECT_EQ(style, c.style) << c.face;
        EXPECT_EQ(tm.tmWeight, 700);
        EXPECT_EQ(tm.tmItalic, 1);
    }
    std::string style;
    familyOf(gditest::logFont("Liberation Serif", -20, FW_NORMAL, false), &style);
    EXPECT_EQ(style, "Regular");
}

TEST(FontResolution, CellHeightEdgeSizesAndBadRequests) {
    // A positive height is the cell: ascent + descent.
    for (LONG cell : {12, 19, 40}) {
        HFONT font = makeFont(gditest::logFont("Liberation Serif", cell));
        ASSERT_NE(font, nullptr);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        EXPECT_NEAR(tm.tmHeight, cell, 1) << cell;
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(font);
    }
    EXPECT_EQ(CreateFontIndirect(nullptr), nullptr);
    EXPECT_EQ(makeFont(gditest::logFont("Liberation Serif", -100000)), nullptr);
    // A face name that fills all 32 bytes without a NUL is read safely.
    LOGFONT lf = gditest::logFont("", -12);
    std::memset(lf.lfFaceName, 'x', sizeof lf.lfFaceName);
    HFONT font = CreateFontIndirect(&lf);
    ASSERT_NE(font, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    int w[3];
    EXPECT_FALSE(GetCharWidth(dc, 66, 65, w));
    EXPECT_FALSE(GetCharWidth(dc, 250, 256, w));
    EXPECT_FALSE(GetTextExtentPoint(dc, nullptr, 3, nullptr));
    EXPECT_FALSE(TextOut(dc, 0, 0, "abc", -1));
    EXPECT_TRUE(TextOut(dc, 0, 0, "abc", 3)) << "a DC without bitmap pixels draws nothing";
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
}

// Measuring no text gives the text height alone and loads no glyph for the advances; text
// measures as the sum of its advances.
TEST(FontResolution, TheTextHeightAloneMeasuresNoAdvances) {
    HFONT font = makeFont(gditest::logFont("Liberation Serif", -37));  // a size of its own
    ASSERT_NE(font, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    const gdi::FontInstance* inst = gdi::resolveFont(font);
    ASSERT_NE(inst, nullptr);
    TEXTMETRIC tm{};
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    SIZE wide{-1, -1}, narrow{-1, -1};
    ASSERT_TRUE(GetTextExtentPoint32W(dc, nullptr, 0, &wide));
    ASSERT_TRUE(GetTextExtentPoint(dc, nullptr, 0, &narrow));
    for (const SIZE& s : {wide, narrow}) {
        EXPECT_EQ(s.cx, 0);
        EXPECT_EQ(s.cy, tm.tmAscent + tm.tmDescent);
    }
    EXPECT_FALSE(inst->advancesMeasured());
    int widths[2] = {};
    ASSERT_TRUE(GetCharWidth(dc, 'a', 'b', widths));
    ASSERT_TRUE(GetTextExtentPoint32W(dc, U"ab", 2, &wide));
    EXPECT_EQ(wide.cx, widths[0] + widths[1]);
    EXPECT_GT(wide.cx, 0);
    EXPECT_EQ(wide.cy, tm.tmAscent + tm.tmDescent);
    EXPECT_TRUE(inst->advancesMeasured());
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
}

// Each code's advance is measured when first asked for, by whichever call asks, and only
// then: the span a width call names, the characters an extent call sums. What the calls give
// is FreeType's hinted advance, whatever order the codes were measured in.
TEST(FontResolution, AdvancesAreMeasuredPerCodeOnlyWhenAsked) {
    HFONT font = makeFont(gditest::logFont("Liberation Serif", -41));  // a size of its own
    ASSERT_NE(font, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    gdi::FontInstance* inst = gdi::resolveFont(font);
    ASSERT_NE(inst, nullptr);
    const Reference reference(font);
    int widths[3] = {};
    ASSERT_TRUE(GetCharWidth(dc, 'k', 'm', widths));
    for (int c = 0; c < gdi::kCodeCount; ++c)
        EXPECT_EQ(inst->advanceMeasured(std::uint8_t(c)), c >= 'k' && c <= 'm') << c;
    SIZE narrow{}, wide{};
    ASSERT_TRUE(GetTextExtentPoint(dc, "Wax\xe9", 4, &narrow));  // e acute beyond ASCII
    ASSERT_TRUE(GetTextExtentPoint32W(dc, U"Way", 3, &wide));
    for (unsigned char c : std::string("Waxy\xe9"))
        EXPECT_TRUE(inst->advanceMeasured(c)) << int(c);
    EXPECT_FALSE(inst->advanceMeasured('b'));
    EXPECT_FALSE(inst->advanceMeasured('z'));
    EXPECT_EQ(narrow.cx, reference.advance('W') + reference.advance('a') +
                             reference.advance('x') + reference.advance(0xe9));
    EXPECT_EQ(wide.cx, reference.advance('W') + reference.advance('a') + reference.advance('y'));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(widths[i], reference.advance('k' + i)) << i;
    // The whole table then, every code equal to its own measurement.
    const auto& all = inst->advances();
    for (int c = 0; c < gdi::kCodeCount; ++c) {
        ASSERT_TRUE(inst->advanceMeasured(std::uint8_t(c))) << c;
        EXPECT_EQ(all[c], reference.advance(std::uint8_t(c))) << c;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
}

TEST(FontResolution, FaceWithoutOutlinesHasNoOutlineMetrics) {
    vxtest::TempDir dir;
    const std::string path = dir.file("strike.bdf");
    ASSERT_TRUE(vxtest::writeFile(path, vxtest::kBitmapOnlyFace));
    HFONT font = gdi::createFontFromFile(path, 0, -8);
    ASSERT_NE(font, nullptr) << "the bitmap-only face opens";
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    EXPECT_EQ(GetOutlineTextMetrics(dc, 0, nullptr), 0u);
    OUTLINETEXTMETRIC otm{};
    EXPECT_EQ(GetOutlineTextMetrics(dc, sizeof otm, &otm), 0u);
    TEXTMETRIC tm{};
    EXPECT_TRUE(GetTextMetrics(dc, &tm));
    EXPECT_EQ(tm.tmHeight, 8);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
}

// Text onto a window surface: opaque cells of the background colour, ink in the nearest
// palette colour of the text colour, nothing outside the paint region.
TEST(TextOnSurface, OpaqueCellsInkColourAndRegion) {
    host::HeadlessHost screen;
    gdi::resetSystemPalette();
    HFONT font = makeFont(gditest::logFont("Liberation Sans", -20));
    ASSERT_NE(font, nullptr);
    gdi::Surface surface;
    surface.resize(200, 40);
    std::fill(surface.pixels.begin(), surface.pixels.end(), BYTE(7));
    gdi::Region region;
    region.add(RECT{0, 0, 60, 40});
    HDC dc = gdi::createSurfaceDC(&surface, &region, nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkColor(dc, RGB(255, 255, 255));
    SetTextColor(dc, RGB(250, 5, 5));  // nearest: the static red, index 249
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SIZE extent{};
    GetTextExtentPoint(dc, "WWWWWWWW", 8, &extent);
    ASSERT_GT(extent.cx, 60);
    EXPECT_TRUE(TextOut(dc, 3, 5, "WWWWWWWW", 8));
    SelectObject(dc, old);
    const RECT drawn = gdi::deleteSurfaceDC(dc);
    int red = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 200; ++x) {
            const BYTE v = surface.pixels[std::size_t(y) * 200 + x];
            const bool inCell = x >= 3 && x < 3 + extent.cx && y >= 5 && y < 5 + tm.tmHeight;
            if (x >= 60 || !inCell) {
                ASSERT_EQ(v, 7) << x << "," << y;
            } else {
                ASSERT_TRUE(v == 255 || v == 249) << x << "," << y;
                red += v == 249;
            }
        }
    }
    EXPECT_GT(red, 20);
    EXPECT_EQ(drawn.left, 3);
    EXPECT_EQ(drawn.right, 60);
    EXPECT_EQ(drawn.top, 5);

    // Transparent: the cells keep what was there.
    std::fill(surface.pixels.begin(), surface.pixels.end(), BYTE(7));
    dc = gdi::createSurfaceDC(&surface, nullptr, nullptr);
    old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 3, 5, "W", 1);
    SelectObject(dc, old);
    gdi::deleteSurfaceDC(dc);
    for (BYTE v : surface.pixels) ASSERT_TRUE(v == 7 || v == 0);
    DeleteObject(font);
}

}  // namespace

namespace {

// Ink bounding box of one character drawn at (ox, oy) into a fresh 1-bit raster, relative to
// the pen on the baseline (y upward); empty (left > right) without ink.
RECT inkOf(Raster& raster, unsigned char code, int ox, int oy, int ascent) {
    raster.clear();
    TextOut(raster.dc, ox, oy, reinterpret_cast<const char*>(&code), 1);
    const std::vector<BYTE> bits = raster.bits();
    RECT box{1 << 20, -(1 << 20), -(1 << 20), 1 << 20};
    for (int y = 0; y < raster.h; ++y)
        for (int x = 0; x < raster.w; ++x)
            if (!((bits[std::size_t(y) * raster.rowBytes + x / 8] >> (7 - x % 8)) & 1)) {
                box.left = std::min<LONG>(box.left, x - ox);
                box.right = std::max<LONG>(box.right, x - ox + 1);
                box.top = std::max<LONG>(box.top, oy + ascent - y);
                box.bottom = std::min<LONG>(box.bottom, oy + ascent - y - 1);
            }
    return box;
}

// A style the family has no face for is simulated, as a font mapper does: the slant or the
// stroke shows in the ink, the metrics say so, and the font box still holds every glyph.
TEST(FontSimulation, ObliqueAndBoldStayInsideTheFontBox) {
    struct Case {
        const char* face;
        LONG weight;
        bool italic;
    };
    for (const Case c : {Case{"Noto Sans Mono", FW_NORMAL, true},
                         Case{"DejaVu Math TeX Gyre", FW_BOLD, false}}) {
        HFONT plain = makeFont(gditest::logFont(c.face, -24));
        HFONT styled = makeFont(gditest::logFont(c.face, -24, c.weight, c.italic));
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(styled, nullptr);
        {
        Raster a(120, 80, plain), b(120, 80, styled);
        OUTLINETEXTMETRIC pm{}, sm{};
        ASSERT_NE(GetOutlineTextMetrics(a.dc, sizeof pm, &pm), 0u);
        ASSERT_NE(GetOutlineTextMetrics(b.dc, sizeof sm, &sm), 0u);
        EXPECT_STREQ(pm.otmFamilyName, sm.otmFamilyName) << "one face, simulated";
        EXPECT_EQ(sm.otmTextMetrics.tmItalic, c.italic ? 1 : 0);
        EXPECT_EQ(sm.otmTextMetrics.tmWeight, c.weight == FW_BOLD ? 700 : pm.otmTextMetrics.tmWeight);
        int changed = 0;
        for (unsigned char code = 33; code < 127; ++code) {
            const RECT p = inkOf(a, code, 40, 8, pm.otmTextMetrics.tmAscent);
            const RECT s = inkOf(b, code, 40, 8, sm.otmTextMetrics.tmAscent);
            if (s.left > s.right) continue;
            EXPECT_GE(s.left, sm.otmrcFontBox.left) << c.face << " " << code;
            EXPECT_LE(s.right, sm.otmrcFontBox.right) << c.face << " " << code;
            EXPECT_LE(s.top, sm.otmrcFontBox.top) << c.face << " " << code;
            EXPECT_GE(s.bottom, sm.otmrcFontBox.bottom) << c.face << " " << code;
            changed += (s.right - s.left) > (p.right - p.left);
        }
        EXPECT_GT(changed, 40) << c.face << ": most glyphs widen";
        }
        EXPECT_TRUE(DeleteObject(plain));
        EXPECT_TRUE(DeleteObject(styled));
    }
}

// A face without a real italic is slanted by the shear fontconfig asks for, one without a real
// bold emboldened: every image of an 8-bit code is FreeType's own monochrome rendering of the
// hinted outline sheared and emboldened after the load (the same box and bits), and text in a
// 1-bit bitmap inks exactly that image at every bit phase of the pen.
TEST(FontSimulation, SimulatedImagesAreFreeTypesRenderingsAndTextInksThem) {
    struct Case {
        const char* face;
        LONG weight;
        bool italic;
        LONG height;
    };
    for (const Case c : {Case{"Noto Sans Mono", FW_NORMAL, true, -13}, Case{"Noto Sans Mono", FW_NORMAL, true, -96},
                         Case{"DejaVu Math TeX Gyre", FW_BOLD, false, -16},
                         Case{"DejaVu Math TeX Gyre", FW_BOLD, true, -24},
                         Case{"DejaVu Math TeX Gyre", FW_BOLD, false, -96}}) {
        gdi::FaceMatch match;
        ASSERT_TRUE(gdi::matchFace(c.face, c.weight, c.italic, match));
        ASSERT_EQ(match.oblique, c.italic) << c.face << ": the face has no italic of its own";
        ASSERT_EQ(match.embolden, c.weight == FW_BOLD) << c.face << ": the face has no bold of its own";
        const LONG height = c.height;
        HFONT font = makeFont(gditest::logFont(c.face, height, c.weight, c.italic));
        ASSERT_NE(font, nullptr);
        gdi::FontInstance* inst = gdi::resolveFont(font);
        ASSERT_NE(inst, nullptr);
        gditest::FreeTypeFace ref(inst->source.path, inst->source.faceIndex, inst->source.emSize26_6);
        ASSERT_NE(ref.face(), nullptr);
        const int em = -height;
        {
            Raster raster(3 * em + 16, 3 * em, font);
            int inked = 0;
            for (int c = 32; c <= 255; ++c) {
                const gdi::FontInstance::Glyph& got = inst->glyph(std::uint8_t(c));
                ASSERT_EQ(FT_Load_Glyph(ref.face(), inst->glyphIndexOf(std::uint8_t(c)),
                                        FT_LOAD_TARGET_MONO), 0);
                FT_GlyphSlot want = ref.face()->glyph;
                if (match.oblique) FT_Outline_Transform(&want->outline, &match.matrix);
                if (match.embolden) FT_GlyphSlot_Embolden(want);
                ASSERT_EQ(FT_Render_Glyph(want, FT_RENDER_MODE_MONO), 0);
                const FT_Bitmap& bm = want->bitmap;
                if (bm.width == 0 || bm.rows == 0) {
                    EXPECT_TRUE(got.bits.empty()) << height << " code " << c;
                    continue;
                }
                ++inked;
                ASSERT_EQ((std::vector<int>{got.leftPx, got.topPx, got.widthPx, got.rows}),
                          (std::vector<int>{want->bitmap_left, want->bitmap_top, int(bm.width),
                                            int(bm.rows)}))
                    << height << " code " << c;
                for (unsigned y = 0; y < bm.rows; ++y) {
                    ASSERT_EQ(std::memcmp(got.bits.data() + std::size_t(y) * std::size_t(got.bytesPerRow),
                                          bm.buffer + std::ptrdiff_t(y) * bm.pitch, (bm.width + 7) / 8),
                              0)
                        << height << " code " << c << " row " << y;
                }
                const auto code = static_cast<char>(c);
                for (int phase = 0; phase < 8; ++phase) {
                    const POINT pen{em + phase, em / 2};
                    raster.clear();
                    ASSERT_TRUE(TextOut(raster.dc, pen.x, pen.y, &code, 1));
                    const std::vector<BYTE> drawn = raster.bits();
                    const int gx = pen.x + got.leftPx, gy = pen.y + inst->ascentPx - got.topPx;
                    for (int y = 0; y < raster.h; ++y) {
                        for (int x = 0; x < raster.w; ++x) {
                            const int u = x - gx, v = y - gy;
                            const bool ink = u >= 0 && v >= 0 && u < got.widthPx && v < got.rows &&
                                             ((got.bits[std::size_t(v) * std::size_t(got.bytesPerRow) +
                                                        std::size_t(u / 8)] >> (7 - u % 8)) & 1);
                            ASSERT_EQ(raster.inkAt(drawn, x, y), ink)
                                << height << " code " << c << " phase " << phase << " at " << x << "," << y;
                        }
                    }
                }
            }
            EXPECT_GT(inked, 150) << height;
        }
        EXPECT_TRUE(DeleteObject(font));
    }
}

}  // namespace

namespace {

// Text and rectangles at any coordinates stay inside their targets: the glyphs that do fall
// inside are drawn, the rest is cut, and nothing around the pixels changes.
TEST(TextOnSurface, AnyCoordinatesStayInsideTheTarget) {
    HFONT font = makeFont(gditest::logFont("Liberation Serif", -40));
    ASSERT_NE(font, nullptr);
    struct Case {
        int x, y;
    };
    const Case cases[] = {{-30, -30}, {25, 20},         {-2000000000, 5}, {5, 2000000000},
                          {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {INT_MAX - 50, 0}, {3, -35}};
    for (const Case c : cases) {
        // 1-bit raster in the middle of a guarded buffer, checked bit for bit outside 33 × 31.
        Raster raster(33, 31, font);
        EXPECT_TRUE(TextOut(raster.dc, c.x, c.y, "Wg\xC7j", 4));
        const std::vector<BYTE> bits = raster.bits();
        for (int y = 0; y < raster.h; ++y)
            for (int x = 33; x < raster.rowBytes * 8; ++x)
                ASSERT_TRUE((bits[std::size_t(y) * raster.rowBytes + x / 8] >> (7 - x % 8)) & 1)
                    << "padding bits stay paper";
        gdi::Surface surface;
        surface.resize(33, 31);
        HDC dc = gdi::createSurfaceDC(&surface, nullptr, nullptr);
        HGDIOBJ old = SelectObject(dc, font);
        SetBkColor(dc, RGB(0, 0, 255));
        EXPECT_TRUE(TextOut(dc, c.x, c.y, "Wg\xC7j", 4));
        EXPECT_TRUE(Rectangle(dc, c.x, c.y, c.x / 2 + 7, c.y / 2 + 9));
        SelectObject(dc, old);
        const RECT drawn = gdi::deleteSurfaceDC(dc);
        EXPECT_GE(drawn.left, 0);
        EXPECT_LE(drawn.right, 33);
        EXPECT_GE(drawn.top, 0);
        EXPECT_LE(drawn.bottom, 31);
        EXPECT_EQ(surface.pixels.size(), 33u * 31u);
    }
    EXPECT_TRUE(DeleteObject(font));
}

}  // namespace
