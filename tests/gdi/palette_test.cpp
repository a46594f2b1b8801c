// The emulated display and its system palette: device capabilities of the three displays,
// the static colours, foreground and background realisation, GetNearestColor.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gdi_fixtures.h"
#include "platform/gdi.h"
#include "hosts/headless/headless_host.h"
#include "platform/internal/surface.h"

namespace {

// Runs the palette calls against an emulated display and checks the counts, colours and hook calls
// they give. A logical palette comes from makePalette, goes into a device context by SelectPalette
// and claims system entries when RealizePalette runs; GetNearestColor and GetSystemPaletteEntries
// then show the result. The system palette outlives a single test, so the fixture resets it before
// and after. A palette must be selected out of its context before DeleteObject accepts it. A
// HeadlessHost is the display while it lives, and its kind decides whether realising does
// anything.
struct Rgb {
    BYTE r, g, b;
};
constexpr Rgb kStatic[20] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                             {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
                             {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
                             {128, 128, 128}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
                             {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
// The static colours sit at both ends of the 256 entries: 0 to 9 stay where they are, while 10
// gives 246 and 19 gives 255. The 236 entries between them, 10 to 245, are the free part.
int staticIndex(int i) { return i < 10 ? i : 236 + i; }

// A logical palette of `n` entries, entry i = colour(i).
HPALETTE makePalette(int n, Rgb (*colour)(int)) {
    // LOGPALETTE already holds one PALETTEENTRY, so the block has room for one entry more than n.
    std::vector<BYTE> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * n);
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = WORD(n);
    for (int i = 0; i < n; ++i) {
        const Rgb c = colour(i);
        lp->palPalEntry[i] = PALETTEENTRY{c.r, c.g, c.b, 0};
    }
    return CreatePalette(lp);
}

// Black-to-white ramp of 17 levels, as the antialiased text shows it.
Rgb ramp(int i) {
    // The division drops the fraction: i = 0 gives 255, i = 8 gives 127 and i = 16 gives 0. Steps
    // 4 and 8 give 191 and 127, just beside the static grays 192 and 128, so they need entries of
    // their own like the other grays.
    const BYTE v = BYTE((0 * i + 255 * (16 - i)) / 16);
    return Rgb{v, v, v};
}

class SystemPalette : public ::testing::Test {
protected:
    void SetUp() override {
        gdi::resetSystemPalette();
        // Set after the reset, so that hookCalls starts counting with the test body.
        gdi::setPaletteChangedHook([this](HWND) { ++hookCalls; });
    }
    void TearDown() override {
        // The hook holds a pointer to this fixture, so it must be gone before the fixture is
        // destroyed.
        gdi::setPaletteChangedHook(nullptr);
        gdi::resetSystemPalette();
    }
    host::HeadlessHost screen;
    int hookCalls = 0;
};

TEST(DeviceCaps, ThreeDisplaysAndTheDefaultScreen) {
    struct Case {
        host::DisplayKind kind;
        int bits, rasterPalette, sizePalette;
    };
    for (const Case c : {Case{host::DisplayKind::Palette8, 8, RC_PALETTE, 256},
                         Case{host::DisplayKind::Colour16, 4, 0, 0},
                         Case{host::DisplayKind::TrueColour24, 24, 0, 0}}) {
        // Lives for one pass of the loop. After the last pass no host is current, which the checks
        // below the loop rely on.
        host::HeadlessHost screen;
        screen.screenInfo.kind = c.kind;
        screen.screenInfo.widthPx = 1600;
        screen.screenInfo.heightPx = 900;
        screen.screenInfo.devicePixelRatio = 2.0;
        EXPECT_GE(GetDeviceCaps(nullptr, DRIVERVERSION), 0x300);
        EXPECT_EQ(GetDeviceCaps(nullptr, TECHNOLOGY), DT_RASDISPLAY);
        EXPECT_EQ(GetDeviceCaps(nullptr, BITSPIXEL), c.bits);
        EXPECT_EQ(GetDeviceCaps(nullptr, PLANES), 1);
        EXPECT_EQ(GetDeviceCaps(nullptr, RASTERCAPS) & RC_PALETTE, c.rasterPalette);
        EXPECT_EQ(GetDeviceCaps(nullptr, SIZEPALETTE), c.sizePalette);
        EXPECT_EQ(GetDeviceCaps(nullptr, HORZRES), 1600);
        EXPECT_EQ(GetDeviceCaps(nullptr, VERTRES), 900);
        // 96 dots per inch times the pixel ratio of 2.0.
        EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 192);
    }
    // Without a host: the default 8-bit screen.
    EXPECT_EQ(host::current(), nullptr);
    EXPECT_EQ(GetDeviceCaps(nullptr, BITSPIXEL), 8);
    EXPECT_EQ(GetDeviceCaps(nullptr, NUMRESERVED), 20);
    EXPECT_EQ(GetDeviceCaps(nullptr, HORZRES), 1024);
    EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSX), 96);
    // Nonsense from a host falls back to sane values.
    host::HeadlessHost odd;
    odd.screenInfo.widthPx = -5;
    odd.screenInfo.devicePixelRatio = std::nan("");
    // The width of -5 and the NaN ratio give 1024 and 96, the same as with no host at all.
    EXPECT_EQ(GetDeviceCaps(nullptr, HORZRES), 1024);
    EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSX), 96);
}

TEST_F(SystemPalette, StartsWithTheTwentyStaticColours) {
    std::vector<PALETTEENTRY> entries(300);
    EXPECT_EQ(GetSystemPaletteEntries(nullptr, 0, 256, entries.data()), 256u);
    // From 250 only six entries are left, so 6 of the 100 asked for are given. They land at the
    // front of the buffer, which is why the whole table is read again below.
    EXPECT_EQ(GetSystemPaletteEntries(nullptr, 250, 100, entries.data()), 6u);
    // With a null buffer the call still gives the count.
    EXPECT_EQ(GetSystemPaletteEntries(nullptr, 0, 256, nullptr), 256u);
    GetSystemPaletteEntries(nullptr, 0, 256, entries.data());
    for (int i = 0; i < 20; ++i) {
        const PALETTEENTRY& e = entries[staticIndex(i)];
        EXPECT_EQ(e.peRed, kStatic[i].r) << i;
        EXPECT_EQ(e.peGreen, kStatic[i].g) << i;
        EXPECT_EQ(e.peBlue, kStatic[i].b) << i;
    }
    // The bytes widen to int before they are added, so the sum is zero only if red and blue both
    // are.
    for (int i = 10; i < 246; ++i) EXPECT_EQ(entries[i].peRed + entries[i].peBlue, 0) << i;
    EXPECT_EQ(gdi::systemPalette()[9].peBlue, 240);
}

TEST_F(SystemPalette, ForegroundRampClaimsFreeEntriesOnceAndMatchesStaticsExactly) {
    HDC dc = CreateCompatibleDC(nullptr);
    HPALETTE pal = makePalette(17, ramp);
    HPALETTE old = SelectPalette(dc, pal, FALSE);
    ASSERT_NE(old, nullptr);  // the default palette
    // White (entry 0) and black (entry 16) are static; the 15 grays claim free entries.
    EXPECT_EQ(RealizePalette(dc), 15u);
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(RealizePalette(dc), 0u) << "realising again changes nothing";
    EXPECT_EQ(hookCalls, 1);

    std::vector<PALETTEENTRY> sys(256);
    GetSystemPaletteEntries(dc, 0, 256, sys.data());
    for (int i = 1; i < 16; ++i) {
        const Rgb want = ramp(i);
        int found = -1;
        // The static entries at both ends are left out, so a match must be a claimed entry.
        for (int j = 10; j < 246; ++j)
            if (sys[j].peRed == want.r && sys[j].peGreen == want.g && sys[j].peBlue == want.b)
                found = j;
        EXPECT_GE(found, 10) << "gray " << i << " is in the free part";
    }
    // GetNearestColor gives the colours now present: a claimed gray exactly, others nearest.
    EXPECT_EQ(GetNearestColor(dc, RGB(127, 127, 127)), RGB(127, 127, 127));
    // The squared differences add up to 5 for the claimed gray 127 and to 6 for the static gray
    // 128, so the claimed one wins.
    EXPECT_EQ(GetNearestColor(dc, RGB(126, 127, 129)), RGB(127, 127, 127));
    EXPECT_EQ(GetNearestColor(dc, RGB(250, 1, 2)), RGB(255, 0, 0));
    EXPECT_EQ(GetNearestColor(dc, RGB(166, 202, 240)), RGB(166, 202, 240));

    // A second palette of other colours claims further free entries; the first keeps its own.
    HDC dc2 = CreateCompatibleDC(nullptr);
    HPALETTE other = makePalette(3, [](int i) { return Rgb{BYTE(10 + i), 200, 100}; });
    SelectPalette(dc2, other, FALSE);
    // Now 15 + 3 = 18 of the 236 free entries are in use, so nothing has to be taken from the
    // first palette.
    EXPECT_EQ(RealizePalette(dc2), 3u);
    EXPECT_EQ(RealizePalette(dc), 0u);

    // Deleting a palette gives back its entries: its colours no longer count as present.
    SelectPalette(dc2, reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    EXPECT_TRUE(DeleteObject(other));
    // This is a colour that other had claimed; if its entry still counted, the same colour would
    // come back.
    EXPECT_NE(GetNearestColor(dc, RGB(10, 200, 100)), RGB(10, 200, 100));

    EXPECT_FALSE(DeleteObject(pal)) << "selected";
    SelectPalette(dc, old, FALSE);
    EXPECT_TRUE(DeleteObject(pal));
    // With the ramp's entries given back, the static gray 128 is the nearest again.
    EXPECT_EQ(GetNearestColor(dc, RGB(127, 127, 127)), RGB(128, 128, 128));
    DeleteDC(dc);
    DeleteDC(dc2);
}

TEST_F(SystemPalette, FullPaletteTakesBackEntriesAndBackgroundOnlyMaps) {
    HDC fg = CreateCompatibleDC(nullptr), bg = CreateCompatibleDC(nullptr);
    // A background palette fills the 236 free entries.
    HPALETTE many = makePalette(236, [](int i) { return Rgb{BYTE(i), 1, 77}; });
    SelectPalette(bg, many, TRUE);
    EXPECT_EQ(RealizePalette(bg), 236u);
    // A background palette with colours already present claims nothing.
    HPALETTE shy = makePalette(2, [](int i) { return Rgb{BYTE(i * 5), 1, 77}; });
    HDC bg2 = CreateCompatibleDC(nullptr);
    SelectPalette(bg2, shy, TRUE);
    EXPECT_EQ(RealizePalette(bg2), 0u);
    // The foreground ramp still gets its 15 grays by taking entries back.
    HPALETTE pal = makePalette(17, ramp);
    SelectPalette(fg, pal, FALSE);
    // No free entry is left, so these 15 come out of what the background palette had claimed.
    EXPECT_EQ(RealizePalette(fg), 15u);
    EXPECT_EQ(GetNearestColor(fg, RGB(15, 15, 15)), RGB(15, 15, 15));
    for (HDC dc : {fg, bg, bg2}) {
        SelectPalette(dc, reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
        DeleteDC(dc);
    }
    for (HPALETTE p : {many, shy, pal}) EXPECT_TRUE(DeleteObject(p));
}

TEST_F(SystemPalette, OtherDisplaysDoNotRealise) {
    HDC dc = CreateCompatibleDC(nullptr);
    HPALETTE pal = makePalette(17, ramp);
    SelectPalette(dc, pal, FALSE);
    {
        // Stands in for the fixture's screen until the block ends, while dc keeps its 17-entry
        // palette selected.
        host::HeadlessHost trueColour;
        trueColour.screenInfo.kind = host::DisplayKind::TrueColour24;
        EXPECT_EQ(RealizePalette(dc), 0u);
        EXPECT_EQ(GetSystemPaletteEntries(dc, 0, 256, std::vector<PALETTEENTRY>(256).data()), 0u);
        EXPECT_EQ(GetNearestColor(dc, RGB(1, 2, 3)), RGB(1, 2, 3));
    }
    {
        host::HeadlessHost vga16;
        vga16.screenInfo.kind = host::DisplayKind::Colour16;
        EXPECT_EQ(GetNearestColor(dc, RGB(200, 190, 180)), RGB(192, 192, 192));
        // The static {166, 202, 240} is far closer, but it is one of the four static colours
        // beyond the 16, so light gray is the answer.
        EXPECT_EQ(GetNearestColor(dc, RGB(160, 200, 240)), RGB(192, 192, 192))
            << "only the 16 fixed colours";
    }
    EXPECT_EQ(hookCalls, 0);
    SelectPalette(dc, reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteObject(pal);
    DeleteDC(dc);
    // The entry count is in order here; the version, 0x200 instead of 0x300, is what gets it
    // refused.
    LOGPALETTE bad{0x200, 1, {{0, 0, 0, 0}}};
    EXPECT_EQ(CreatePalette(&bad), nullptr);
    EXPECT_EQ(CreatePalette(nullptr), nullptr);
}

}  // namespace
