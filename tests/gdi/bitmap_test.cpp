// Bitmaps, regions and raster operations: the 1- and 8-bit layouts, bit transfer, 1-bit DIB
// sections drawn into in place, BitBlt clipped at every edge and to a paint DC's region,
// Rectangle, selection, DC state and the drawing bounds a DC collects.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "gdi_fixtures.h"
#include "platform/gdi.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/internal/surface.h"

namespace {

// An 8-bit memory DC holding a w × h bitmap whose pixel (x, y) is `fill(x, y)`.
struct Bitmap8 {
    // Built by its member initialiser, so the DC exists before the constructor body selects the
    // bitmap into it.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap;
    HGDIOBJ previous;
    int w, h, stride;

    // Rows are padded to an even number of bytes, the layout CreateBitmap reads: a width of 9
    // gives a stride of 10, a width of 4 stays 4. The buffer starts at zero, so the padding byte
    // of an odd row is 0.
    Bitmap8(int w, int h, BYTE (*fill)(int, int)) : w(w), h(h), stride((w + 1) & ~1) {
        std::vector<BYTE> bits(std::size_t(stride) * h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) bits[std::size_t(y) * stride + x] = fill(x, y);
        bitmap = CreateBitmap(w, h, 1, 8, bits.data());
        previous = SelectObject(dc, bitmap);
    }
    ~Bitmap8() {
        // The DC's earlier bitmap has to go back first, because DeleteObject refuses a bitmap that
        // is still selected, as SelectionSaveRestoreAndDeletion checks.
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

// Values run from 10 to 209, so no pattern pixel, nor one raised by 1, can be mistaken for the 255
// of an untouched surface. Within the 9 × 7 source the sum x * 7 + y * 13 is at most 134 and
// differs for each pixel, so a shift by a row or a column shows up.
BYTE pattern(int x, int y) { return BYTE(10 + (x * 7 + y * 13) % 200); }

TEST(BitmapLayout, RowsAreWholeWordsForBothDepths) {
    struct Case {
        int width;
        UINT bpp;
        LONG rowBytes;
    };
    // One-bit rows round up to 16 pixels: 17 pixels need two words, 4 bytes, and 144 need nine, 18
    // bytes. Eight-bit rows round up to an even count: 5 pixels take 6 bytes, while 680 need no
    // padding.
    for (const Case c : {Case{1, 1, 2}, Case{16, 1, 2}, Case{17, 1, 4}, Case{144, 1, 18},
                         Case{1, 8, 2}, Case{5, 8, 6}, Case{680, 8, 680}}) {
        HBITMAP b = CreateBitmap(c.width, 3, 1, c.bpp, nullptr);
        ASSERT_NE(b, nullptr);
        std::vector<BYTE> out(4096, 0xAB);
        // A request larger than the bitmap copies only the bitmap's bytes.
        EXPECT_EQ(GetBitmapBits(b, LONG(out.size()), out.data()), 3 * c.rowBytes)
            << c.width << "x" << c.bpp;
        // The buffer was filled with 0xAB, so a 0 in the last byte of the third row proves that
        // the copy wrote that far, padding included. The next byte must still hold 0xAB.
        EXPECT_EQ(out[std::size_t(3 * c.rowBytes) - 1], 0) << "fresh bits are 0";
        EXPECT_EQ(out[std::size_t(3 * c.rowBytes)], 0xAB) << "nothing past the bitmap";
        DeleteObject(b);
    }
    // Each refused request breaks one rule: no width, a negative height, a depth other than 1 or
    // 8, more than one plane, and dimensions whose product is far too large to allocate.
    EXPECT_EQ(CreateBitmap(0, 5, 1, 1, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(5, -1, 1, 8, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(5, 5, 1, 4, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(5, 5, 2, 1, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(INT_MAX, INT_MAX, 1, 8, nullptr), nullptr);
}

TEST(BitmapLayout, SetBitsCopiesAtMostTheBitmap) {
    HBITMAP b = CreateBitmap(20, 2, 1, 1, nullptr);  // 4 bytes a row, 8 in all
    std::vector<BYTE> in(64, 0x5A), out(8, 0);
    EXPECT_EQ(SetBitmapBits(b, DWORD(in.size()), in.data()), 8);
    EXPECT_EQ(GetBitmapBits(b, 8, out.data()), 8);
    EXPECT_EQ(out, std::vector<BYTE>(8, 0x5A));
    // A short count replaces only the leading bytes: indexes 0 to 2 become 0xFF and index 3 keeps
    // 0x5A. The temporary vector lives until the end of the full expression, so its data is valid
    // throughout the call.
    EXPECT_EQ(SetBitmapBits(b, 3, std::vector<BYTE>(3, 0xFF).data()), 3);
    EXPECT_EQ(GetBitmapBits(b, 4, out.data()), 4);
    EXPECT_EQ(out[2], 0xFF);
    EXPECT_EQ(out[3], 0x5A);
    // A null handle and a negative count both report 0 bytes copied.
    EXPECT_EQ(SetBitmapBits(nullptr, 8, in.data()), 0);
    EXPECT_EQ(GetBitmapBits(b, -1, out.data()), 0);
    DeleteObject(b);
}

// MapBlt's mapping in these tests: each byte one more, so that a mapped pixel tells itself
// from a copied one.
void plusOne(BYTE* dest, const BYTE* source, std::size_t count, const void* context) {
    // The context is the address of the caller's step, passed through MapBlt untyped, so that
    // variable has to outlive the blit.
    const int step = *static_cast<const int*>(context);
    for (std::size_t i = 0; i < count; ++i) dest[i] = BYTE(source[i] + step);
}

// Every pixel of a surface after a blit is either the source pixel it should show or the
// untouched background; the table covers each edge, corners, huge and negative coordinates.
// MapBlt clips alike and shows each pixel through its mapping.
TEST(BitBltClipping, WritesOnlyInsideTheSurfaceAndReadsOnlyInsideTheSource) {
    const int srcW = 9, srcH = 7;
    Bitmap8 src(srcW, srcH, pattern);
    struct Case {
        int x, y, w, h, sx, sy;
    };
    // The target is 17 × 12. In the second case x = -4, so columns 0 to 4 show source columns 4 to
    // 8. In {-3, -3, 30, 30, -2, -1} pixel (0, 0) shows source (1, 2). INT_MAX - 2 plus a width of
    // 9 would overflow an int, and a zero or negative extent has to draw nothing.
    const Case cases[] = {
        {2, 3, 9, 7, 0, 0},          {-4, 1, 9, 7, 0, 0},         {15, 1, 9, 7, 0, 0},
        {3, -5, 9, 7, 0, 0},         {3, 10, 9, 7, 0, 0},         {-3, -3, 30, 30, -2, -1},
        {0, 0, 20, 20, 4, 5},        {INT_MAX - 2, 0, 9, 7, 0, 0}, {0, INT_MIN, 9, INT_MAX, 0, 0},
        {1, 1, INT_MAX, INT_MAX, INT_MIN, INT_MIN}, {5, 5, 0, 3, 0, 0}, {5, 5, -3, 3, 0, 0},
    };
    const int step = 1;
    for (const bool mapped : {false, true}) {
        for (const Case& c : cases) {
            // Each case gets a new surface, which resize fills with 255, so pixels left by an
            // earlier case cannot pass for this one's.
            gdi::Surface surface;
            surface.resize(17, 12);
            HDC dc = gdi::createSurfaceDC(&surface, nullptr, nullptr);
            // Both calls must report success even when clipping leaves nothing to draw.
            EXPECT_TRUE(mapped ? MapBlt(dc, c.x, c.y, c.w, c.h, src.dc, c.sx, c.sy, plusOne, &step)
                               : BitBlt(dc, c.x, c.y, c.w, c.h, src.dc, c.sx, c.sy, SRCCOPY));
            // Deleting the DC returns the rectangle that was drawn, which is compared with the
            // written pixels below.
            const RECT drawn = gdi::deleteSurfaceDC(dc);
            for (int y = 0; y < surface.height; ++y) {
                for (int x = 0; x < surface.width; ++x) {
                    // The source position is worked out in 64 bits, since subtracting a c.y of
                    // INT_MIN from y would overflow an int.
                    const long long u = (long long)x - c.x + c.sx, v = (long long)y - c.y + c.sy;
                    // This is a separate model of the clipping: the pixel must lie in the
                    // destination rectangle and its source position in the 9 × 7 bitmap.
                    // Differences are compared instead of c.x + c.w, which could overflow in int.
                    const bool inside = c.w > 0 && c.h > 0 && x - (long long)c.x < c.w &&
                                        y - (long long)c.y < c.h && x >= (long long)c.x &&
                                        y >= (long long)c.y && u >= 0 && u < srcW && v >= 0 &&
                                        v < srcH;
                    const BYTE want =
                        inside ? BYTE(pattern(int(u), int(v)) + (mapped ? step : 0)) : BYTE(255);
                    ASSERT_EQ(surface.pixels[std::size_t(y) * surface.width + x], want)
                        << "case x=" << c.x << " y=" << c.y << " at " << x << "," << y
                        << (mapped ? " mapped" : "");
                    // The check goes one way only: the returned rectangle must contain every
                    // written pixel, but it may be larger than their exact box.
                    if (inside) {
                        EXPECT_TRUE(x >= drawn.left && x < drawn.right && y >= drawn.top &&
                                    y < drawn.bottom);
                    }
                }
            }
        }
    }
}

TEST(BitBltClipping, PaintRegionLimitsTheBlit) {
    Bitmap8 src(30, 30, [](int, int) { return BYTE(3); });
    gdi::Surface surface;
    surface.resize(20, 20);
    gdi::Region region;
    region.add(RECT{2, 2, 6, 6});
    region.add(RECT{4, 4, 10, 8});  // overlaps the first
    region.add(RECT{15, 0, 40, 3});  // runs past the surface
    HDC dc = gdi::createSurfaceDC(&surface, &region, nullptr);
    // The 30 × 30 source placed at -5 reaches columns and rows -5 to 24, which covers the whole 20
    // × 20 surface. The region alone therefore decides which pixels change.
    BitBlt(dc, -5, -5, 100, 100, src.dc, 0, 0, SRCCOPY);
    const RECT drawn = gdi::deleteSurfaceDC(dc);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            const bool in = region.contains(x, y);
            ASSERT_EQ(surface.pixels[std::size_t(y) * 20 + x], in ? 3 : 255) << x << "," << y;
        }
    }
    // The drawn rectangle is the box around all three pieces: left 2 comes from the first, bottom
    // 8 from the second, and top 0 from the third, whose right edge of 40 is cut to the surface's
    // 20.
    EXPECT_EQ(drawn.left, 2);
    EXPECT_EQ(drawn.top, 0);
    EXPECT_EQ(drawn.right, 20);
    EXPECT_EQ(drawn.bottom, 8);
}

TEST(BitBltClipping, MapBltTakesOnlyEightBitsBothWaysAndAMapping) {
    Bitmap8 src(4, 4, pattern);
    gdi::Surface surface;
    surface.resize(8, 8);
    HDC dc = gdi::createSurfaceDC(&surface, nullptr, nullptr);
    const int step = 1;
    EXPECT_FALSE(MapBlt(dc, 0, 0, 4, 4, src.dc, 0, 0, nullptr, &step));
    // A 1-bit bitmap is tried first as the source and then as the destination, as either side
    // alone must be enough for a refusal.
    HDC mono = CreateCompatibleDC(nullptr);
    HBITMAP monoBits = CreateBitmap(16, 4, 1, 1, nullptr);
    HGDIOBJ previous = SelectObject(mono, monoBits);
    EXPECT_FALSE(MapBlt(dc, 0, 0, 4, 4, mono, 0, 0, plusOne, &step));
    EXPECT_FALSE(MapBlt(mono, 0, 0, 4, 4, src.dc, 0, 0, plusOne, &step));
    gdi::deleteSurfaceDC(dc);
    EXPECT_EQ(surface.pixels, std::vector<BYTE>(64, 255)) << "nothing written";
    SelectObject(mono, previous);
    DeleteObject(monoBits);
    DeleteDC(mono);
}

TEST(BitBltClipping, OneBitOntoOneBitAndOverlappingCopyWithinABitmap) {
    // 1-bit: a checker source of 21 × 5 copied to x = 3 of a 40 × 5 bitmap of paper.
    HBITMAP a = CreateBitmap(21, 5, 1, 1, nullptr);
    // A row of 21 one-bit pixels takes two words, 4 bytes. The leftmost pixel is the highest bit,
    // hence 0x80 >> (x % 8).
    std::vector<BYTE> bits(4 * 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 21; ++x)
            if ((x + y) % 2) bits[std::size_t(y) * 4 + x / 8] |= BYTE(0x80 >> (x % 8));
    SetBitmapBits(a, DWORD(bits.size()), bits.data());
    HBITMAP b = CreateBitmap(40, 5, 1, 1, std::vector<BYTE>(6 * 5, 0xFF).data());
    HDC da = CreateCompatibleDC(nullptr), db = CreateCompatibleDC(nullptr);
    HGDIOBJ oa = SelectObject(da, a), ob = SelectObject(db, b);
    // Shifting by 3 puts source bits across destination byte boundaries, so copying whole bytes
    // would not be enough.
    BitBlt(db, 3, 0, 21, 5, da, 0, 0, SRCCOPY);
    std::vector<BYTE> out(6 * 5);
    GetBitmapBits(b, LONG(out.size()), out.data());
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 40; ++x) {
            const int bit = (out[std::size_t(y) * 6 + x / 8] >> (7 - x % 8)) & 1;
            // Columns 3 to 23 hold the checker moved by 3, so in row 0 column 3 is 0 and column 4
            // is 1. Every other column must still be paper.
            const int want = x >= 3 && x < 24 ? (x - 3 + y) % 2 : 1;
            ASSERT_EQ(bit, want) << x << "," << y;
        }
    }
    // Overlapping copy inside one 8-bit bitmap behaves as if read from a snapshot.
    Bitmap8 m(10, 1, [](int x, int) { return BYTE(x); });
    // Columns 0 to 7 move to columns 2 to 9. A plain left-to-right byte copy would read back what
    // it had just written and give 0, 1, 0, 1, 0, 1 and so on.
    BitBlt(m.dc, 2, 0, 8, 1, m.dc, 0, 0, SRCCOPY);
    std::vector<BYTE> row(10);
    GetBitmapBits(m.bitmap, 10, row.data());
    EXPECT_EQ(row, (std::vector<BYTE>{0, 1, 0, 1, 2, 3, 4, 5, 6, 7}));
    SelectObject(da, oa);
    SelectObject(db, ob);
    DeleteDC(da);
    DeleteDC(db);
    DeleteObject(a);
    DeleteObject(b);
}

TEST(BitBltClipping, OriginsShiftDestinationAndSource) {
    Bitmap8 src(4, 4, pattern);
    gdi::Surface surface;
    surface.resize(10, 10);
    HDC dc = gdi::createSurfaceDC(&surface, nullptr, nullptr);
    // Destination logical (0, 0) becomes device (5, 5), where source device (0, 0) must land.
    // Device (4, 4) must stay untouched.
    SetViewportOrg(dc, 5, 5);
    SetWindowOrg(src.dc, 1, 1);  // source logical (1, 1) is device (0, 0)
    BitBlt(dc, 0, 0, 2, 2, src.dc, 1, 1, SRCCOPY);
    gdi::deleteSurfaceDC(dc);
    EXPECT_EQ(surface.pixels[5 * 10 + 5], pattern(0, 0));
    EXPECT_EQ(surface.pixels[6 * 10 + 6], pattern(1, 1));
    EXPECT_EQ(surface.pixels[4 * 10 + 4], 255);
    constexpr DWORD kSrcPaint = 0x00EE0086;  // only SRCCOPY exists
    EXPECT_FALSE(BitBlt(src.dc, 0, 0, 1, 1, src.dc, 0, 0, kSrcPaint));
}

TEST(RectangleFill, InteriorBrushOutlinePenRightBottomExclusive) {
    gdi::Surface surface;
    surface.resize(8, 8);
    HDC dc = gdi::createSurfaceDC(&surface, nullptr, nullptr);
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    SelectObject(dc, GetStockObject(WHITE_PEN));
    // Fresh surface pixels are 255, the same value the white pen writes, so the surface is
    // refilled with 7 to tell untouched pixels from outline and interior.
    std::fill(surface.pixels.begin(), surface.pixels.end(), BYTE(7));
    // The outline covers columns 1 to 4 and rows 1 to 3, leaving only columns 2 and 3 of row 2 for
    // the brush.
    Rectangle(dc, 1, 1, 5, 4);
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 6, 6, 20, 20);  // without a pen: one pixel short on the right and bottom
    gdi::deleteSurfaceDC(dc);
    const char* want[8] = {"77777777", "7WWWW777", "7WBBW777", "7WWWW777",
                           "77777777", "77777777", "777777BB", "777777BB"};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const char c = want[y][x];
            const BYTE v = c == 'W' ? 255 : c == 'B' ? 0 : 7;
            ASSERT_EQ(surface.pixels[std::size_t(y) * 8 + x], v) << x << "," << y;
        }
    }
}

// Callers that see only incomplete handle types convert them with reinterpret_cast.
TEST(DeviceContextState, TypedHandlesAreTheirBaseAddress) {
    HBITMAP b = CreateBitmap(1, 1, 1, 1, nullptr);
    const LOGFONT lf{};
    HFONT f = CreateFontIndirect(&lf);
    // The two casts agree only if the base object sits at offset 0. At any other offset
    // static_cast would adjust the pointer while reinterpret_cast would not.
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(b), static_cast<HGDIOBJ>(b));
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(f), static_cast<HGDIOBJ>(f));
    HGDIOBJ pal = GetStockObject(DEFAULT_PALETTE);
    EXPECT_EQ(reinterpret_cast<HPALETTE>(pal), static_cast<HPALETTE>(pal));
    EXPECT_TRUE(DeleteObject(b));
    EXPECT_TRUE(DeleteObject(f));
}

TEST(DeviceContextState, SelectionSaveRestoreAndDeletion) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP b = CreateBitmap(4, 4, 1, 8, nullptr);
    HGDIOBJ first = SelectObject(dc, b);
    ASSERT_NE(first, nullptr);  // the 1 × 1 bitmap of a fresh memory DC
    EXPECT_FALSE(DeleteObject(b)) << "a selected bitmap is not deleted";
    // SelectObject returns the object it replaces, so getting the black pen back here shows that
    // it is a fresh DC's default.
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_PEN)), GetStockObject(BLACK_PEN));

    SetTextColor(dc, RGB(1, 2, 3));
    const int level = SaveDC(dc);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(SetTextColor(dc, RGB(9, 9, 9)), RGB(1, 2, 3));
    SetBkMode(dc, TRANSPARENT);
    EXPECT_EQ(SaveDC(dc), 2);
    // Going back to level 1 also discards level 2. The colour returns to RGB(1, 2, 3) and the
    // background mode to opaque, because TRANSPARENT was set after the first save. The setters
    // return the previous value, which is how the restored state is read.
    EXPECT_TRUE(RestoreDC(dc, level));
    EXPECT_EQ(SetTextColor(dc, 0), RGB(1, 2, 3));
    EXPECT_EQ(SetBkMode(dc, OPAQUE), OPAQUE);
    EXPECT_FALSE(RestoreDC(dc, 1)) << "level 1 was used up";
    EXPECT_FALSE(RestoreDC(dc, -1));

    EXPECT_EQ(SetMapMode(dc, MM_TEXT), MM_TEXT);
    EXPECT_EQ(SetROP2(dc, R2_COPYPEN), R2_COPYPEN);
    EXPECT_EQ(SetBkMode(dc, 99), 0);

    EXPECT_EQ(SelectObject(dc, first), reinterpret_cast<HGDIOBJ>(b));
    EXPECT_TRUE(DeleteObject(b));
    EXPECT_FALSE(DeleteObject(b)) << "a second delete is refused, not followed";
    // Deleting a stock object reports success but leaves the object available.
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
    EXPECT_NE(GetStockObject(WHITE_BRUSH), nullptr);
    EXPECT_EQ(GetStockObject(99), nullptr);
    EXPECT_EQ(SelectPalette(dc, reinterpret_cast<HPALETTE>(GetStockObject(WHITE_PEN)), FALSE),
              nullptr)
        << "a pen is no palette";
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    // A window DC is released by its window's code, never by DeleteDC; it takes no bitmap.
    gdi::Surface surface;
    surface.resize(2, 2);
    HDC window = gdi::createSurfaceDC(&surface, nullptr, nullptr);
    EXPECT_FALSE(DeleteDC(window));
    HBITMAP other = CreateBitmap(2, 2, 1, 8, nullptr);
    EXPECT_EQ(SelectObject(window, other), nullptr);
    EXPECT_TRUE(DeleteObject(other));
    const RECT drawn = gdi::deleteSurfaceDC(window);
    EXPECT_EQ(drawn.right - drawn.left, 0) << "nothing drawn";
    // The handle of the deleted DC must be refused here, not followed.
    EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_PEN)), nullptr);
}

TEST(SurfaceAndRegion, ResizeKeepsPixelsAndRegionsStayDisjoint) {
    gdi::Surface s;
    s.resize(3, 2);
    EXPECT_EQ(s.pixels, std::vector<std::uint8_t>(6, 255));
    s.pixels[1] = 4;  // (1, 0)
    s.pixels[5] = 5;  // (2, 1)
    // Pixels keep their coordinates, not their index: the 4 stays at (1, 0), the second row with
    // its 5 is dropped, and the new fourth column is filled with 255.
    s.resize(4, 1);
    EXPECT_EQ(s.pixels, (std::vector<std::uint8_t>{255, 4, 255, 255}));
    s.resize(-3, 10);
    EXPECT_EQ(s.width, 0);
    EXPECT_TRUE(s.pixels.empty());

    gdi::Region r;
    r.add(RECT{0, 0, 10, 10});
    r.add(RECT{5, 5, 15, 15});
    r.add(RECT{3, 3, 3, 8});  // empty: ignored
    r.subtract(RECT{2, 2, 4, 4});
    long area = 0;
    for (const RECT& q : r.rects()) area += long(q.right - q.left) * (q.bottom - q.top);
    // The two squares share 25 pixels, and the subtracted 2 × 2 square lies wholly in the first,
    // which leaves 171. Overlapping pieces would add up to more.
    EXPECT_EQ(area, 100 + 100 - 25 - 4) << "disjoint pieces cover the union exactly once";
    EXPECT_FALSE(r.contains(3, 3));
    EXPECT_TRUE(r.contains(14, 14));
    EXPECT_EQ(r.bounds().right, 15);
    // Only columns 12 to 14 of the second square, rows 5 to 14, survive. The offset then moves
    // them to columns 0 to 2 and rows 6 to 15.
    r.intersect(RECT{12, 0, 100, 100});
    r.offset(-12, 1);
    EXPECT_EQ(r.bounds().left, 0);
    EXPECT_EQ(r.bounds().top, 6);
    EXPECT_EQ(r.bounds().right, 3);
    r.clear();
    EXPECT_TRUE(r.empty());
    EXPECT_EQ(r.bounds().right, 0);
}

// The header and colour table of a 1-bit DIB section: black ink (0), white paper (1).
struct MonoDibInfo {
    // The colour table must follow the header directly, because info() presents this object as a
    // BITMAPINFO. Inserting a field between them would shift the colours.
    BITMAPINFOHEADER header{};
    RGBQUAD colours[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    MonoDibInfo(LONG width, LONG height) {
        header.biSize = sizeof header;
        header.biWidth = width;
        // A negative height asks for top-down rows, the only order the section accepts;
        // RefusesWhatThisDisplayCannotMean tries a positive one.
        header.biHeight = -height;
        header.biPlanes = 1;
        header.biBitCount = 1;
        header.biCompression = BI_RGB;
    }
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};

TEST(DibSection, OneBitRowsAreWholeDwordsAndTextLandsInTheCallersBits) {
    struct Case {
        LONG width;
        LONG rowBytes;
    };
    // Section rows round up to 32 pixels, not 16: 144 pixels take five dwords, 20 bytes, where
    // CreateBitmap uses 18.
    for (const Case c : {Case{1, 4}, Case{32, 4}, Case{33, 8}, Case{144, 20}}) {
        void* bits = nullptr;
        HBITMAP b = CreateDIBSection(nullptr, MonoDibInfo(c.width, 3).info(), DIB_RGB_COLORS,
                                     &bits, nullptr, 0);
        ASSERT_NE(b, nullptr) << c.width;
        ASSERT_NE(bits, nullptr);
        std::vector<BYTE> out(4096, 0xAB);
        EXPECT_EQ(GetBitmapBits(b, LONG(out.size()), out.data()), 3 * c.rowBytes) << c.width;
        EXPECT_EQ(out[std::size_t(3 * c.rowBytes) - 1], 0) << "fresh bits are 0";
        // The caller's pointer is the bitmap's own storage.
        static_cast<BYTE*>(bits)[c.rowBytes] = 0x5A;
        // The bits are read again after writing through the caller's pointer, so the byte at the
        // start of the second row must show the new value.
        GetBitmapBits(b, LONG(out.size()), out.data());
        EXPECT_EQ(out[std::size_t(c.rowBytes)], 0x5A);
        DeleteObject(b);
    }

    // Text drawn into the section is, pixel for pixel, what it is in a 1-bit CreateBitmap,
    // and it is there in the caller's bits with no copy asked for.
    const LOGFONT lf = gditest::logFont("DejaVu Sans", -40);
    HFONT font = CreateFontIndirect(&lf);
    constexpr int kW = 150, kH = 60, kDibRowBytes = 20;
    auto reference = std::make_unique<gditest::Raster>(kW, kH, font);
    ASSERT_TRUE(TextOut(reference->dc, 3, 2, "Wg", 2));
    const std::vector<BYTE> want = reference->bits();
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, MonoDibInfo(kW, kH).info(), DIB_RGB_COLORS, &bits,
                                   nullptr, 0);
    ASSERT_NE(dib, nullptr);
    auto* pixels = static_cast<BYTE*>(bits);
    // A fresh section is all zeros, which its colour table makes black ink. It has to be filled
    // with ones, paper, before text can be told from background.
    std::memset(pixels, 0xFF, std::size_t(kDibRowBytes) * kH);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldBitmap = SelectObject(dc, dib), oldFont = SelectObject(dc, font);
    ASSERT_TRUE(TextOut(dc, 3, 2, "Wg", 2));
    int inked = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const bool ink = !((pixels[y * kDibRowBytes + x / 8] >> (7 - x % 8)) & 1);
            ASSERT_EQ(ink, reference->inkAt(want, x, y)) << x << "," << y;
            inked += ink ? 1 : 0;
        }
    }
    // Without this count two blank images would also agree pixel for pixel.
    EXPECT_GT(inked, 200);
    SelectObject(dc, oldBitmap);
    SelectObject(dc, oldFont);
    DeleteDC(dc);
    DeleteObject(dib);
    reference.reset();
    DeleteObject(font);
}

TEST(DibSection, RefusesWhatThisDisplayCannotMean) {
    struct Case {
        const char* what;
        void (*spoil)(MonoDibInfo&, UINT&);
    };
    const Case cases[] = {
        {"white ink on black paper",
         [](MonoDibInfo& m, UINT&) { std::swap(m.colours[0], m.colours[1]); }},
        {"a grey paper", [](MonoDibInfo& m, UINT&) { m.colours[1].rgbGreen = 128; }},
        {"three colours", [](MonoDibInfo& m, UINT&) { m.header.biClrUsed = 3; }},
        {"palette indexes for 1 bit", [](MonoDibInfo&, UINT& u) { u = DIB_PAL_COLORS; }},
        {"4 bits", [](MonoDibInfo& m, UINT&) { m.header.biBitCount = 4; }},
        {"8 bits of RGB colours", [](MonoDibInfo& m, UINT&) { m.header.biBitCount = 8; }},
        {"bottom-up rows", [](MonoDibInfo& m, UINT&) { m.header.biHeight = 8; }},
        {"no width", [](MonoDibInfo& m, UINT&) { m.header.biWidth = 0; }},
    };
    for (const Case& c : cases) {
        // Each case starts from a request that is valid until spoil changes one thing, so a
        // refusal can be put down to that change.
        MonoDibInfo m(16, 8);
        UINT usage = DIB_RGB_COLORS;
        c.spoil(m, usage);
        // The pointer starts out non-null so that the check below proves a refused call clears it.
        void* bits = reinterpret_cast<void*>(&m);
        EXPECT_EQ(CreateDIBSection(nullptr, m.info(), usage, &bits, nullptr, 0), nullptr) << c.what;
        EXPECT_EQ(bits, nullptr) << c.what;
    }
    void* bits = nullptr;
    int section = 0;
    // A file mapping handle is refused too, although the rest of the request is valid.
    EXPECT_EQ(CreateDIBSection(nullptr, MonoDibInfo(16, 8).info(), DIB_RGB_COLORS, &bits,
                               &section, 0),
              nullptr);
    HBITMAP counted = nullptr;
    MonoDibInfo two(16, 8);
    two.header.biClrUsed = 2;
    counted = CreateDIBSection(nullptr, two.info(), DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_NE(counted, nullptr) << "biClrUsed 2 names the same table";
    DeleteObject(counted);
}

TEST(DrawingBounds, CollectWhatDrawingChangedClippedAndInLogicalUnits) {
    constexpr int kW = 64, kH = 40;
    const LOGFONT lf = gditest::logFont("DejaVu Sans", -30);
    HFONT font = CreateFontIndirect(&lf);
    auto raster = std::make_unique<gditest::Raster>(kW, kH, font);
    gditest::Raster& r = *raster;
    // Starting at 1 makes the zeros expected below prove that GetBoundsRect wrote the rectangle
    // even though it was empty.
    RECT got{1, 1, 1, 1};

    // Off by default: drawing collects nothing.
    EXPECT_EQ(SetBoundsRect(r.dc, nullptr, 0), DCB_RESET | DCB_DISABLE);
    TextOut(r.dc, 2, 1, "W", 1);
    EXPECT_EQ(GetBoundsRect(r.dc, &got, 0), DCB_RESET);
    EXPECT_EQ(got.left | got.top | got.right | got.bottom, 0);

    // Every ink pixel of the text lies inside what is collected, which stays in the bitmap.
    r.clear();
    EXPECT_EQ(SetBoundsRect(r.dc, nullptr, DCB_ENABLE | DCB_RESET), DCB_RESET | DCB_DISABLE);
    ASSERT_TRUE(TextOut(r.dc, 2, 1, "W", 1));
    ASSERT_EQ(GetBoundsRect(r.dc, &got, 0), DCB_SET);
    const std::vector<BYTE> image = r.bits();
    int inked = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            if (!r.inkAt(image, x, y)) continue;
            ++inked;
            ASSERT_TRUE(x >= got.left && x < got.right && y >= got.top && y < got.bottom)
                << x << "," << y;
        }
    }
    EXPECT_GT(inked, 50);
    EXPECT_GE(got.left, 2);
    EXPECT_LT(got.right - got.left, kW);

    // Text hanging over the bitmap's left and bottom edges: only what lies inside counts, and
    // DCB_RESET on reading empties the rectangle.
    ASSERT_EQ(GetBoundsRect(r.dc, &got, DCB_RESET), DCB_SET);
    // The pen is 10 pixels left of the bitmap and 12 above its bottom edge, so the letter crosses
    // both edges and the bounds must stop at 0 and kH.
    TextOut(r.dc, -10, kH - 12, "W", 1);
    ASSERT_EQ(GetBoundsRect(r.dc, &got, DCB_RESET), DCB_SET);
    EXPECT_EQ(got.left, 0);
    EXPECT_EQ(got.bottom, kH);
    EXPECT_EQ(GetBoundsRect(r.dc, &got, 0), DCB_RESET);

    // Fills count too, in logical coordinates; a rectangle can be added by hand; disabled,
    // nothing more is collected.
    SelectObject(r.dc, GetStockObject(BLACK_BRUSH));
    SetWindowOrg(r.dc, 5, 0);
    // The bounds held, as left, top, right, bottom.
    auto held = [&] {
        // Reading with flags 0 leaves the collected rectangle in place, so held() can be called
        // repeatedly.
        RECT b{};
        EXPECT_EQ(GetBoundsRect(r.dc, &b, 0), DCB_SET);
        return std::vector<LONG>{b.left, b.top, b.right, b.bottom};
    };
    Rectangle(r.dc, 10, 10, 20, 20);
    EXPECT_EQ(held(), (std::vector<LONG>{10, 10, 20, 20}));
    const RECT added{30, 2, 31, 3};
    // The return value describes the state before the call, so it still says enabled. The union of
    // {10, 10, 20, 20} and the added {30, 2, 31, 3} is {10, 2, 31, 20}.
    EXPECT_EQ(SetBoundsRect(r.dc, &added, DCB_ACCUMULATE | DCB_DISABLE), DCB_SET | DCB_ENABLE);
    // If this rectangle were still collected, it would pull the left edge to 0 and the bottom to
    // 38.
    Rectangle(r.dc, 0, 30, 8, 38);
    EXPECT_EQ(held(), (std::vector<LONG>{10, 2, 31, 20}));
    EXPECT_EQ(GetBoundsRect(r.dc, nullptr, 0), 0u);
    EXPECT_EQ(GetBoundsRect(nullptr, &got, 0), 0u);
    EXPECT_EQ(SetBoundsRect(nullptr, nullptr, DCB_ENABLE), 0u);
    SelectObject(r.dc, GetStockObject(WHITE_BRUSH));
    // The raster goes before the font it was built with, the same order as in the DIB section
    // test.
    raster.reset();
    DeleteObject(font);
}

}  // namespace
