// The wide text calls on the installed faces: Windows-1252 characters measure and draw exactly
// as through the 8-bit calls; a character the face lacks comes from the fallback face at the
// same size and style, with that face's advance and ink; a character no face has, or a control
// character, is the face's missing-glyph box; the bounded store of glyph images stays correct.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <freetype/tttables.h>

#include <string>
#include <vector>

#include "gdi_fixtures.h"
#include "platform/gdi.h"
#include "platform/gdi/font_instance.h"

namespace {

// The Chinese and Japanese face of fonts-droid-fallback, which scripts/install-deps.sh installs.
constexpr char kCjkFace[] = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
// Found in kCjkFace but not in Liberation Serif, so drawing it there needs the fallback face.
constexpr char32_t kHiraganaA = 0x3042;
constexpr char32_t kNoFaceHasIt = 0xFFFE;  // a noncharacter: no font maps it

using gditest::FaceSize;
using gditest::Raster;

// A result of 0 means an undefined code, except for code 0 itself. So 0x80 gives U+20AC, while
// 0x81 has no character and gives U+0081.
char32_t unicodeOfCode(int code) {
    const char32_t u = gdi::unicodeOf1252(std::uint8_t(code));
    return u != 0 || code == 0 ? u : char32_t(code);  // an undefined code: its C1 control
}

// Builds two strings side by side, codes for the 8-bit calls and text for the wide ones, with the
// same character at the same position, so that widths, extents and pixels can be compared
// directly.
TEST(WideText, Windows1252CharactersMeasureAndDrawAsThe8BitCalls) {
    for (const FaceSize p : {FaceSize{"Liberation Serif", -13}, FaceSize{"Liberation Serif", -52},
                             FaceSize{"DejaVu Sans", -20}}) {
        const LOGFONT lf = gditest::logFont(p.face, p.lfHeight);
        HFONT font = CreateFontIndirect(&lf);
        ASSERT_NE(font, nullptr);
        {
            // The heights are negative, so -13 gives 208 by 26 pixels, about two ems for each of
            // the eight characters drawn at a time. The inner block ends raster, which uses the
            // font, before the font is deleted.
            Raster raster(16 * -p.lfHeight, 2 * -p.lfHeight, font);
            std::vector<int> narrow(256), wide(1);
            ASSERT_TRUE(GetCharWidth(raster.dc, 0, 255, narrow.data()));
            std::string codes;
            std::u32string text;
            for (int code = 0; code < 256; ++code) {
                // Asked one character at a time, because the Unicode values of codes 0 to 255 are
                // not one unbroken range.
                ASSERT_TRUE(GetCharWidth32W(raster.dc, UINT(unicodeOfCode(code)),
                                            UINT(unicodeOfCode(code)), wide.data()));
                EXPECT_EQ(wide[0], narrow[std::size_t(code)]) << p.face << " code " << code;
                codes.push_back(char(code));
                text.push_back(unicodeOfCode(code));
            }
            SIZE a{}, b{};
            // The length is passed explicitly, since code 0 puts a zero byte at the front of
            // codes.
            ASSERT_TRUE(GetTextExtentPoint(raster.dc, codes.data(), int(codes.size()), &a));
            ASSERT_TRUE(GetTextExtentPoint32W(raster.dc, text.data(), int(text.size()), &b));
            EXPECT_EQ(a.cx, b.cx);
            EXPECT_EQ(a.cy, b.cy);
            // Ink, eight characters at a time across the whole code page.
            for (std::size_t at = 0; at < codes.size(); at += 8) {
                raster.clear();
                ASSERT_TRUE(TextOut(raster.dc, 3, 2, codes.data() + at, 8));
                const std::vector<BYTE> want = raster.bits();
                raster.clear();
                ASSERT_TRUE(TextOutW(raster.dc, 3, 2, text.data() + at, 8));
                ASSERT_EQ(raster.bits(), want) << p.face << " codes from " << at;
            }
        }
        DeleteObject(font);
    }
}

TEST(WideText, ACharacterTheFaceLacksComesFromTheFallbackFaceAtTheSameSize) {
    constexpr LONG kHeight = -40;
    const LOGFONT lf = gditest::logFont("Liberation Serif", kHeight);
    HFONT font = CreateFontIndirect(&lf);
    ASSERT_NE(font, nullptr);
    const gdi::FontInstance* inst = gdi::resolveFont(font);
    ASSERT_NE(inst, nullptr);
    // Opened at the em size the font resolved to, in 1/64 pixels, so that FreeType's own glyph can
    // serve as the expected result.
    const gditest::FreeTypeFace opened(kCjkFace, 0, inst->source.emSize26_6);
    FT_Face cjk = opened.face();
    ASSERT_NE(cjk, nullptr) << "fonts-droid-fallback missing";
    const FT_UInt index = FT_Get_Char_Index(cjk, kHiraganaA);
    ASSERT_NE(index, 0u);
    ASSERT_EQ(FT_Load_Glyph(cjk, index, FT_LOAD_TARGET_MONO), 0);
    // Adding 32 before the shift rounds 1/64 pixels to the nearest whole pixel: 2530, or 39.5
    // pixels, becomes 2562 >> 6 = 40.
    const int advance = int((cjk->glyph->advance.x + 32) >> 6);
    ASSERT_EQ(FT_Render_Glyph(cjk->glyph, FT_RENDER_MODE_MONO), 0);
    // Refers into the face's glyph slot, so no other glyph may be loaded into cjk while bm is in
    // use.
    const FT_Bitmap& bm = cjk->glyph->bitmap;

    {
        Raster raster(4 * -kHeight, 2 * -kHeight, font);
        CHARGLYPH g{};
        ASSERT_TRUE(GetCharGlyphW(raster.dc, kHiraganaA, &g));
        EXPECT_GT(g.faceSlot, 0) << "Liberation Serif has no kana";
        EXPECT_FALSE(g.missing);
        EXPECT_EQ(g.glyphIndex, index);
        EXPECT_EQ(g.advance, advance);
        CHARGLYPH latin{};
        ASSERT_TRUE(GetCharGlyphW(raster.dc, U'\u03A9', &latin));
        EXPECT_EQ(latin.faceSlot, 0) << "the face's own Greek comes first";

        // The ink lands where FreeType draws the fallback glyph, on the font's own baseline.
        TEXTMETRIC tm{};
        ASSERT_TRUE(GetTextMetrics(raster.dc, &tm));
        const int ox = 10, oy = 5;
        ASSERT_TRUE(TextOutW(raster.dc, ox, oy, &kHiraganaA, 1));
        const std::vector<BYTE> got = raster.bits();
        // bitmap_top counts upwards from the baseline while y runs downwards, so it is subtracted
        // from the baseline at oy + tmAscent. The ascent is Liberation Serif's, not the fallback
        // face's, so that mixed text stands on one line.
        const int gx = ox + cjk->glyph->bitmap_left, gy = oy + tm.tmAscent - cjk->glyph->bitmap_top;
        int inked = 0;
        for (int y = 0; y < raster.h; ++y) {
            for (int x = 0; x < raster.w; ++x) {
                const bool ink = raster.inkAt(got, x, y);
                // Covers the whole raster, so stray ink beside the glyph fails as well. Points
                // outside bm are asked for too and must read as blank.
                ASSERT_EQ(ink, gditest::monoBitAt(bm, x - gx, y - gy)) << "at " << x << "," << y;
                inked += ink;
            }
        }
        EXPECT_GT(inked, 0);

        const char32_t mixed[] = {U'a', kHiraganaA, U'b'};
        SIZE extent{};
        ASSERT_TRUE(GetTextExtentPoint32W(raster.dc, mixed, 3, &extent));
        int ab[2];
        ASSERT_TRUE(GetCharWidth32W(raster.dc, 'a', 'b', ab));
        // The extent is the plain sum of the three advances, with no kerning or extra room where
        // the face changes.
        EXPECT_EQ(extent.cx, ab[0] + advance + ab[1]);
    }
    DeleteObject(font);
}

TEST(WideText, AFallbackGlyphKeepsTheRequestedStyle) {
    constexpr LONG kHeight = -48;
    // Inked pixels for the normal request at 0 and the bold one at 1, taken with the same
    // character, position and raster size.
    int inkOf[2] = {};
    for (int bold = 0; bold < 2; ++bold) {
        const LOGFONT lf = gditest::logFont("Liberation Serif", kHeight, bold ? FW_BOLD : FW_NORMAL);
        HFONT font = CreateFontIndirect(&lf);
        ASSERT_NE(font, nullptr);
        {
            Raster raster(3 * -kHeight, 2 * -kHeight, font);
            ASSERT_TRUE(TextOutW(raster.dc, 8, 4, &kHiraganaA, 1));
            inkOf[bold] = raster.inked();
        }
        DeleteObject(font);
    }
    EXPECT_GT(inkOf[0], 0);
    // Bold must add more than a tenth: with 500 pixels in the normal glyph, at least 551 are
    // needed.
    EXPECT_GT(inkOf[1], inkOf[0] * 11 / 10) << "the bold request emboldens the fallback face";
}

TEST(WideText, CharactersNoFaceHasAndControlsShowTheMissingGlyphBox) {
    // Liberation Sans draws its missing glyph as a box (Liberation Serif's is blank).
    const LOGFONT lf = gditest::logFont("Liberation Sans", -32);
    HFONT font = CreateFontIndirect(&lf);
    ASSERT_NE(font, nullptr);
    {
        Raster raster(200, 64, font);
        // Code 0x81 has no character in Windows-1252, so the 8-bit call draws the box too.
        ASSERT_TRUE(TextOut(raster.dc, 4, 4, "\x81", 1));
        const std::vector<BYTE> box = raster.bits();
        int boxWidth = 0;
        ASSERT_TRUE(GetCharWidth(raster.dc, 0x81, 0x81, &boxWidth));
        // If the box were blank, the pixel comparisons below would pass without proving anything.
        ASSERT_GT(raster.inked(), 0) << "the box is visible";
        // Three ways to have no glyph: a noncharacter, a control character and a value just past
        // the last code point, 0x10FFFF. As a Windows-1252 byte 0x85 is an ellipsis, but here it
        // is the code point U+0085, a control.
        for (char32_t c : {kNoFaceHasIt, char32_t(0x85), char32_t(0x110000)}) {
            CHARGLYPH g{};
            ASSERT_TRUE(GetCharGlyphW(raster.dc, c, &g));
            EXPECT_TRUE(g.missing) << std::hex << unsigned(c);
            EXPECT_EQ(g.faceSlot, 0);
            EXPECT_EQ(g.glyphIndex, 0u);
            EXPECT_EQ(g.advance, boxWidth);
            raster.clear();
            ASSERT_TRUE(TextOutW(raster.dc, 4, 4, &c, 1));
            EXPECT_EQ(raster.bits(), box) << std::hex << unsigned(c);
        }
        // A range that reaches past 0x10FFFF is refused, although 0x110000 by itself was drawn as
        // the box above.
        EXPECT_FALSE(GetCharWidth32W(raster.dc, 0x10FFFF, 0x110000, &boxWidth));
        EXPECT_FALSE(GetCharGlyphW(raster.dc, U'a', nullptr));
        // Null text fails with a count of 2, but is accepted when the count is 0.
        EXPECT_FALSE(TextOutW(raster.dc, 0, 0, nullptr, 2));
        EXPECT_TRUE(TextOutW(raster.dc, 0, 0, nullptr, 0));
    }
    DeleteObject(font);
}

TEST(WideText, GlyphImagesStayRightWhenTheirBoundedStoreIsEmptied) {
    // Large ideographs overflow the store of one instance several times over.
    const LOGFONT lf = gditest::logFont("Liberation Sans", -120);
    HFONT font = CreateFontIndirect(&lf);
    ASSERT_NE(font, nullptr);
    {
        Raster raster(160, 160, font);
        const char32_t first = 0x4E00;
        // Drawn while the font is new, as the reference for the same character after the store has
        // been emptied.
        ASSERT_TRUE(TextOutW(raster.dc, 8, 8, &first, 1));
        const std::vector<BYTE> want = raster.bits();
        ASSERT_GT(raster.inked(), 0);
        // The characters run from U+4E00 to U+5D9F, beginning with first itself.
        constexpr char32_t kIdeographs = 4000;
        std::u32string many;
        for (char32_t c = first; c < first + kIdeographs; ++c) many.push_back(c);
        // At about 120 pixels a character the row is some 480000 pixels long, so from -100000 it
        // runs across the raster and out on the right. What it leaves there is cleared before the
        // last drawing.
        ASSERT_TRUE(TextOutW(raster.dc, -100000, 8, many.data(), int(many.size())));
        raster.clear();
        ASSERT_TRUE(TextOutW(raster.dc, 8, 8, &first, 1));
        // An image lost or mixed up when the store was emptied would show here as different
        // pixels.
        EXPECT_EQ(raster.bits(), want);
    }
    DeleteObject(font);
}

}  // namespace
