// Painting on the headless host with the real gdi: the erase protocol of BeginPaint, the paint
// DC's clip, window DCs, ScrollWindow and UpdateWindow.
#include "user_fixture.h"

namespace usertest {
namespace {

// Checks the painting calls through two results a test can observe: the messages the fixture
// recorded and the palette indexes left in the client surface. Tests that need a known update
// region first empty it with ValidateRect, since a fresh window is wholly invalid, and then
// invalidate or scroll. UpdateWindow then drives WM_PAINT synchronously into the handler, a lambda
// that runs BeginPaint and EndPaint and answers nullopt for whatever DefWindowProc should treat.
// Surfaces are filled with a known pattern beforehand, so drawn, moved and untouched pixels can be
// told apart.
constexpr std::uint8_t kBlack = 0;    // static colour 0
constexpr std::uint8_t kWhite = 255;  // static colour 255

// Paints a black rectangle over the whole client area through `hdc`.
void paintBlack(HDC hdc, HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    // Rectangle fills with the brush and outlines with the pen, so both must be black for the edge
    // pixels to become kBlack too.
    HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(BLACK_BRUSH));
    HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
    // The right and bottom edges are exclusive, so this covers exactly columns 0 to right - 1 and
    // rows 0 to bottom - 1.
    Rectangle(hdc, 0, 0, client.right, client.bottom);
    SelectObject(hdc, oldPen);
    SelectObject(hdc, oldBrush);
}

using PaintingTest = UserTest;

TEST_F(PaintingTest, EraseComesFirstWhileTheRegionIsStillReportedThenItIsValidated) {
    HWND w = makeWindow();
    // Without this the region would still be the whole client and the rectangle checks below would
    // see that instead of `part`.
    ValidateRect(w, nullptr);
    RECT part{10, 20, 50, 60};
    InvalidateRect(w, &part, TRUE);

    RECT seenInErase{};
    BOOL nonEmptyInErase = FALSE;
    PAINTSTRUCT ps{};
    handler = [&](HWND hwnd, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_ERASEBKGND) {
            nonEmptyInErase = GetUpdateRect(hwnd, &seenInErase, FALSE);
            // A nonzero answer says the background was erased, which is why BeginPaint leaves
            // fErase FALSE.
            return 1;
        }
        if (m == WM_PAINT) {
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            return 0;
        }
        return std::nullopt;
    };
    // Drops the messages of creation, so the list below holds only what UpdateWindow caused.
    received.clear();
    ASSERT_TRUE(UpdateWindow(w));

    // WM_ERASEBKGND comes second because BeginPaint sends it from inside the WM_PAINT handler.
    EXPECT_EQ(messageIds(), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    EXPECT_TRUE(nonEmptyInErase);
    EXPECT_EQ(seenInErase.left, 10);
    EXPECT_EQ(seenInErase.top, 20);
    EXPECT_EQ(seenInErase.right, 50);
    EXPECT_EQ(seenInErase.bottom, 60);
    EXPECT_EQ(ps.rcPaint.left, 10);
    EXPECT_EQ(ps.rcPaint.bottom, 60);
    EXPECT_FALSE(ps.fErase);  // the procedure erased
    RECT after;
    EXPECT_FALSE(GetUpdateRect(w, &after, FALSE));
    // `after` starts uninitialised, so the zero shows that GetUpdateRect writes an empty rectangle
    // when nothing is invalid.
    EXPECT_EQ(after.right, 0);
}

TEST_F(PaintingTest, InvalidationWithoutEraseSendsNoEraseAndAnUnhandledEraseSetsFErase) {
    HWND w = makeWindow();
    ValidateRect(w, nullptr);
    PAINTSTRUCT ps{};
    handler = [&](HWND hwnd, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_PAINT) return std::nullopt;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    };
    InvalidateRect(w, nullptr, FALSE);
    UpdateWindow(w);
    EXPECT_TRUE(receivedOf(WM_ERASEBKGND).empty());
    EXPECT_FALSE(ps.fErase);

    InvalidateRect(w, nullptr, TRUE);  // the class has no brush: DefWindowProc erases nothing
    UpdateWindow(w);
    // `received` is not cleared between the two passes, so a total of one means the erase came
    // from the second.
    EXPECT_EQ(receivedOf(WM_ERASEBKGND).size(), 1u);
    EXPECT_TRUE(ps.fErase);
}

TEST_F(PaintingTest, ThePaintDcDrawsOnlyInsideTheUpdateRegion) {
    HWND w = makeWindow();
    fillSurface(w, kWhite);
    ValidateRect(w, nullptr);
    // Two disjoint rectangles with exclusive right and bottom edges: `a` holds x 0 to 19 and y 0
    // to 9, so (19, 9) turns black while (20, 9) and (19, 10) stay white.
    RECT a{0, 0, 20, 10}, b{100, 50, 120, 70};
    InvalidateRect(w, &a, FALSE);
    InvalidateRect(w, &b, FALSE);
    handler = [&](HWND hwnd, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_PAINT) return std::nullopt;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        // Draws over the whole client on purpose; only the clip of the paint DC keeps the rest
        // white.
        paintBlack(dc, hwnd);
        EndPaint(hwnd, &ps);
        return 0;
    };
    UpdateWindow(w);
    EXPECT_EQ(pixelAt(w, 0, 0), kBlack);
    EXPECT_EQ(pixelAt(w, 19, 9), kBlack);
    EXPECT_EQ(pixelAt(w, 20, 9), kWhite);
    EXPECT_EQ(pixelAt(w, 19, 10), kWhite);
    EXPECT_EQ(pixelAt(w, 110, 60), kBlack);
    EXPECT_EQ(pixelAt(w, 60, 30), kWhite);  // inside the bounds of both, outside the region
}

TEST_F(PaintingTest, GetDcDrawsAnywhereAndReleaseDcRefusesAForeignDc) {
    HWND w = makeWindow();
    fillSurface(w, kWhite);
    HDC dc = GetDC(w);
    ASSERT_NE(dc, nullptr);
    paintBlack(dc, w);
    EXPECT_EQ(ReleaseDC(w, dc), 1);
    EXPECT_EQ(pixelAt(w, 150, 100), kBlack);
    EXPECT_EQ(ReleaseDC(w, dc), 0);  // already released
    // A memory DC belongs to no window, so ReleaseDC answers 0 and DeleteDC has to free it.
    HDC memory = CreateCompatibleDC(nullptr);
    EXPECT_EQ(ReleaseDC(w, memory), 0);
    DeleteDC(memory);

    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), host.screenInfo.widthPx);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

// A surface whose row y holds the value y, so moved rows can be recognised.
void fillRows(HWND w) {
    auto* s = const_cast<gdi::Surface*>(user::surfaceOf(w));
    for (int y = 0; y < s->height; ++y) {
        // Pixels are stored row by row, so row y starts at y * width. The modulo keeps the value
        // within a byte, and rows repeat only from 200 on.
        std::fill_n(s->pixels.begin() + std::ptrdiff_t(y) * s->width, s->width,
                    std::uint8_t(y % 200));
    }
}

TEST_F(PaintingTest, ScrollWindowMovesPixelsAndInvalidatesTheUncoveredStripWithoutErase) {
    struct Case {
        int dy;
        int firstKeptRow;  // where the old row 0 lands
        RECT strip;
    };
    const Case cases[] = {
        {-16, -16, RECT{0, 0, 0, 0}},  // up: strip at the bottom (set below)
        {24, 24, RECT{0, 0, 0, 24}},   // down: strip at the top
    };
    for (const Case& c : cases) {
        HWND w = makeWindow();
        RECT client;
        GetClientRect(w, &client);
        fillRows(w);
        ValidateRect(w, nullptr);
        ASSERT_TRUE(ScrollWindow(w, 0, c.dy, nullptr, nullptr));
        const int h = client.bottom;
        // Visits only rows whose source y - dy lies in the client. With h = 172, dy -16 gives rows
        // 0 to 155 and dy 24 gives rows 24 to 171.
        for (int y = std::max(0, c.dy); y < std::min(h, h + c.dy); ++y) {
            ASSERT_EQ(pixelAt(w, 5, y), (y - c.dy) % 200) << "dy " << c.dy << " row " << y;
        }
        RECT update;
        ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
        // The strip is as high as the scroll distance: rows h - 16 to h for dy -16, rows 0 to 24
        // for dy 24.
        RECT expected = c.dy < 0 ? RECT{0, h + c.dy, client.right, h}
                                 : RECT{0, 0, client.right, c.dy};
        EXPECT_EQ(update.top, expected.top) << c.dy;
        EXPECT_EQ(update.bottom, expected.bottom) << c.dy;
        EXPECT_EQ(update.right, expected.right) << c.dy;
        received.clear();
        UpdateWindow(w);
        EXPECT_TRUE(receivedOf(WM_ERASEBKGND).empty()) << "a scroll never asks for erasing";
        EXPECT_EQ(receivedOf(WM_PAINT).size(), 1u);
    }
}

TEST_F(PaintingTest, ScrollWindowByMoreThanTheClientInvalidatesEverythingAndStaysInBounds) {
    HWND w = makeWindow();
    ValidateRect(w, nullptr);
    RECT client;
    GetClientRect(w, &client);
    // The last two values are the limits of 32 bits: adding INT32_MAX to a positive coordinate
    // overflows, and INT32_MIN has no positive counterpart.
    for (int d : {100000, -100000, INT32_MAX, INT32_MIN}) {
        RECT pending{1, 1, 2, 2};  // a pending region moves with the pixels
        InvalidateRect(w, &pending, FALSE);
        ASSERT_TRUE(ScrollWindow(w, d, d, nullptr, nullptr));
        RECT update;
        ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
        EXPECT_EQ(update.right, client.right);
        EXPECT_EQ(update.bottom, client.bottom);
        // Empties the region so that the next distance has to invalidate the whole client by
        // itself.
        ValidateRect(w, nullptr);
    }
}

TEST_F(PaintingTest, UpdateWindowPaintsOnlyWhatIsInvalid) {
    HWND w = makeWindow();
    UpdateWindow(w);  // the fresh window is wholly invalid
    EXPECT_EQ(receivedOf(WM_PAINT).size(), 1u);
    EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));  // DefWindowProc validated
    UpdateWindow(w);
    EXPECT_EQ(receivedOf(WM_PAINT).size(), 1u);
}

TEST_F(PaintingTest, InvalidationOutsideTheClientIsIgnored) {
    HWND w = makeWindow();
    ValidateRect(w, nullptr);
    // Ends left of and above the client origin, so its intersection with the client is empty.
    RECT outside{-50, -50, -1, -1};
    InvalidateRect(w, &outside, TRUE);
    EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
    // Only the part inside the client is kept, which leaves {0, 0, 5, 5}.
    RECT straddling{-10, -10, 5, 5};
    InvalidateRect(w, &straddling, FALSE);
    RECT update;
    ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
    EXPECT_EQ(update.left, 0);
    EXPECT_EQ(update.top, 0);
    EXPECT_EQ(update.right, 5);
}

}  // namespace
}  // namespace usertest

namespace usertest {
namespace {

TEST_F(PaintingTest, ScrollingAPartOnlyMovesThatPartAndTheRegionAlongWithTheWholeClient) {
    HWND w = makeWindow();
    fillRows(w);
    ValidateRect(w, nullptr);
    RECT part{0, 50, 100, 100};
    // Rows 60 to 99 of the part move to 50 to 89, which uncovers rows 90 to 99 for columns 0 to 99
    // only.
    ASSERT_TRUE(ScrollWindow(w, 0, -10, &part, nullptr));
    EXPECT_EQ(pixelAt(w, 10, 50), 60);   // moved up inside the part
    EXPECT_EQ(pixelAt(w, 10, 89), 99);
    EXPECT_EQ(pixelAt(w, 10, 95), 95);   // the uncovered strip keeps its old pixels until painted
    EXPECT_EQ(pixelAt(w, 150, 50), 50);  // outside the part nothing moved
    EXPECT_EQ(pixelAt(w, 10, 40), 40);
    RECT update;
    ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
    EXPECT_EQ(update.top, 90);
    EXPECT_EQ(update.bottom, 100);
    EXPECT_EQ(update.right, 100);

    ValidateRect(w, nullptr);
    RECT pending{20, 30, 40, 50};
    InvalidateRect(w, &pending, FALSE);
    // The pending rows 30 to 50 become 35 to 55 and the uncovered strip is 0 to 5, so the bounds
    // of both run from 0 to 55.
    ASSERT_TRUE(ScrollWindow(w, 0, 5, nullptr, nullptr));
    ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
    EXPECT_EQ(update.top, 0);   // the strip uncovered at the top
    EXPECT_EQ(update.bottom, 55);  // the pending part moved down with its pixels
}

}  // namespace
}  // namespace usertest
