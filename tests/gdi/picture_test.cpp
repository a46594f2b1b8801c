// A picture for a person to look at: a window surface with TextOut text in several faces
// (drawn directly and through an 8-bit line bitmap) above the 17-step gray ramp realised in
// the system palette, written as a PNG to the test output folder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gdi_fixtures.h"
#include "platform/gdi.h"
#include "hosts/headless/headless_host.h"
#include "platform/internal/surface.h"

namespace {

// Draws text, a blitted line bitmap and a gray ramp onto one surface of palette indexes, checks
// the pixels and saves them. The order matters: the ramp is realised first so that the swatches
// can look up the index of each gray, and its palette is deleted last, because deleting it gives
// the entries back while the pixels still refer to them. A running y carries the position down
// from the text to the line bitmap and the swatches, and the final checks use it again.
constexpr int kLevels = 17;

// Level 0 is white and level 16 black. The fraction is dropped, so level 8 is 127 and not the
// static gray 128.
BYTE rampValue(int level) { return BYTE((0 * level + 255 * (16 - level)) / 16); }

TEST(Picture, TextAndRampOnAWindowSurface) {
    host::HeadlessHost screen;
    gdi::resetSystemPalette();
    gdi::Surface surface;
    surface.resize(560, 220);
    HDC dc = gdi::createSurfaceDC(&surface, nullptr, nullptr);

    // The ramp enters the system palette.
    std::vector<BYTE> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * kLevels);
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = kLevels;
    for (int i = 0; i < kLevels; ++i) {
        const BYTE v = rampValue(i);
        lp->palPalEntry[i] = PALETTEENTRY{v, v, v, 0};
    }
    HPALETTE pal = CreatePalette(lp);
    HPALETTE oldPal = SelectPalette(dc, pal, FALSE);
    EXPECT_EQ(RealizePalette(dc), 15u);
    // The entries stay claimed after this, as long as pal itself exists.
    SelectPalette(dc, oldPal, FALSE);

    // Text straight onto the surface, opaque cells of white.
    struct Line {
        const char* face;
        LONG height;
        LONG weight;
        bool italic;
        const char* text;
    };
    // Bytes above 0x7F are Windows-1252 codes, one byte for each character. A negative height asks
    // for the em size in pixels, not the height of the cell.
    const Line lines[] = {
        {"Times New Roman", -28, FW_NORMAL, false, "Hamburgefonstiv \x93quoted\x94 \x80 12"},
        {"Liberation Sans", -20, FW_BOLD, false, "Liberation Sans Bold \xE6\xF8\xE5 \xA9 \x85"},
        {"DejaVu Serif", -16, FW_BOLD, true, "DejaVu Serif Bold Italic: the quick brown fox"},
        {"Liberation Mono", -13, FW_NORMAL, false, "Liberation Mono 13 px: 0123456789 {}[]"},
    };
    int y = 6;
    for (const Line& l : lines) {
        const LOGFONT lf = gditest::logFont(l.face, l.height, l.weight, l.italic);
        HFONT font = CreateFontIndirect(&lf);
        ASSERT_NE(font, nullptr) << l.face;
        HGDIOBJ old = SelectObject(dc, font);
        SetTextColor(dc, RGB(0, 0, 0));
        EXPECT_TRUE(TextOut(dc, 8, y, l.text, int(std::strlen(l.text))));
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        // Moves down by this font's own cell height, so that lines of different sizes do not
        // overlap.
        y += tm.tmHeight + 4;
        SelectObject(dc, old);
        DeleteObject(font);
    }

    // An 8-bit line bitmap: text drawn into it in blue on white, then blitted.
    const int lineW = 400, lineH = 30;
    HDC mem = CreateCompatibleDC(nullptr);
    // Index 255 is the static white, so the bitmap starts as a blank line. The width is even, so
    // the rows need no padding to 16 bits.
    HBITMAP line = CreateBitmap(lineW, lineH, 1, 8,
                                std::vector<BYTE>(std::size_t(lineW) * lineH, 255).data());
    HGDIOBJ oldBitmap = SelectObject(mem, line);
    const LOGFONT lf = gditest::logFont("Liberation Serif", -18);
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ oldFont = SelectObject(mem, font);
    // The nearest colour is the static blue (0, 0, 255) at index 252, the index counted at the
    // end.
    SetTextColor(mem, GetNearestColor(mem, RGB(0, 0, 250)));
    SetBkColor(mem, RGB(255, 255, 255));
    EXPECT_TRUE(TextOut(mem, 4, 4, "Through an 8-bit line bitmap", 28));
    EXPECT_TRUE(BitBlt(dc, 8, y, lineW, lineH, mem, 0, 0, SRCCOPY));
    y += lineH + 4;
    SelectObject(mem, oldFont);
    SelectObject(mem, oldBitmap);
    DeleteObject(font);

    // The 17 ramp steps, each a swatch of its physical index.
    const PALETTEENTRY* sys = gdi::systemPalette();
    const int swatch = 30;
    std::vector<int> index(kLevels, -1);
    HBITMAP steps = CreateBitmap(swatch * kLevels, swatch, 1, 8, nullptr);
    std::vector<BYTE> bits(std::size_t(swatch * kLevels) * swatch);
    for (int level = 0; level < kLevels; ++level) {
        // Stops at the first match, so black is found at index 0 even if unused entries are black
        // too.
        for (int i = 0; i < 256 && index[level] < 0; ++i)
            if (sys[i].peRed == rampValue(level) && sys[i].peGreen == rampValue(level) &&
                sys[i].peBlue == rampValue(level))
                index[level] = i;
        ASSERT_GE(index[level], 0) << "level " << level << " is in the system palette";
        // Rows are 17 * 30 = 510 bytes apart and a level starts 30 bytes after the one before: row
        // 2 of level 3 begins at 2 * 510 + 90 = 1110.
        for (int r = 0; r < swatch; ++r)
            std::memset(&bits[std::size_t(r) * swatch * kLevels + level * swatch], index[level],
                        swatch);
    }
    SetBitmapBits(steps, DWORD(bits.size()), bits.data());
    // Takes the place of line in mem; once oldBitmap is back, both bitmaps can be deleted.
    SelectObject(mem, steps);
    BitBlt(dc, 8, y, swatch * kLevels, swatch, mem, 0, 0, SRCCOPY);
    SelectObject(mem, oldBitmap);
    DeleteObject(steps);
    DeleteObject(line);
    DeleteDC(mem);
    // Gives the bounds of all that was drawn: everything starts at x = 8, and the swatches are the
    // lowest part.
    const RECT drawn = gdi::deleteSurfaceDC(dc);
    EXPECT_EQ(drawn.left, 8);
    EXPECT_EQ(drawn.bottom, y + swatch);

    for (int level = 0; level < kLevels; ++level) {
        const BYTE v = rampValue(level);
        // Samples the middle column of the swatch, x = 23 for level 0 and x = 503 for level 16.
        EXPECT_EQ(host::HeadlessHost::colourAt(surface, 8 + level * swatch + swatch / 2, y + 5),
                  RGB(v, v, v));
    }
    int black = 0, blue = 0;
    for (BYTE p : surface.pixels) {
        black += p == 0;
        blue += p == 252;
    }
    EXPECT_GT(black, 500) << "text ink";
    EXPECT_GT(blue, 100) << "line-bitmap ink";

    const std::string path = gditest::outputDir() + "/gdi_text_and_ramp.png";
    EXPECT_TRUE(host::HeadlessHost::writePng(surface, path)) << path;
    DeleteObject(pal);
    gdi::resetSystemPalette();
}

}  // namespace
