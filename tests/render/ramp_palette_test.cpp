// The ramp palette on the headless host's displays: the ramp values, the dirty flag, the
// translation through the realised system palette, the nearest-entry search and the display
// check that ends the program.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "platform/gdi.h"
#include "hosts/headless/headless_host.h"
#include "platform/internal/surface.h"
#include "platform/user.h"
#include "render/ramp_palette.h"

namespace {

LRESULT plainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// A headless screen of the kind under test and one window whose DC the palette works in.
class PaletteWindow : public ::testing::Test {
protected:
    // The system palette is reset on both sides of a test, so colours realised by one test cannot
    // take up entries or shift indices in the next.
    void SetUp() override { gdi::resetSystemPalette(); }
    void TearDown() override {
        // The DC goes back before its window is destroyed. Both handles stay null in a test that
        // never calls windowDC, and then there is nothing to undo.
        if (hdc_) ReleaseDC(hwnd_, hdc_);
        if (hwnd_) DestroyWindow(hwnd_);
        gdi::resetSystemPalette();
    }
    // Call this once per test: a second call would overwrite both handles, and TearDown would then
    // release only the later pair. Tests that need the DC again read hdc_.
    HDC windowDC() {
        WNDCLASS wc{};
        wc.lpfnWndProc = plainWindowProc;
        wc.lpszClassName = "VxPaletteTest";
        RegisterClass(&wc);  // already registered by an earlier test: fails harmlessly
        hwnd_ = CreateWindow("VxPaletteTest", "palette", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                             nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(hwnd_, nullptr);
        hdc_ = GetDC(hwnd_);
        return hdc_;
    }

    // As a fixture member the host is built before SetUp and destroyed after TearDown, so it
    // outlives the window and DC. Each test gets a new one, so a changed display kind does not
    // carry over.
    host::HeadlessHost host;
    HWND hwnd_ = nullptr;
    HDC hdc_ = nullptr;
};

// The 17 entries fillRamp makes for fg on bg with gamma g, as (r, g, b) triples.
std::vector<PALETTEENTRY> ramp(RGBTriple fg, RGBTriple bg, double g) {
    RampPalette palette;
    palette.setGamma(g);
    // LOGPALETTE already ends in one PALETTEENTRY, so this leaves room for one entry more than the
    // 17 that are filled.
    std::vector<std::uint8_t> block(sizeof(LOGPALETTE) + 17 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 17;
    palette.fillRamp(lp, fg, bg);
    // The entries are copied out because the block they lie in is freed on return.
    return std::vector<PALETTEENTRY>(lp->palPalEntry, lp->palPalEntry + 17);
}

constexpr RGBTriple kBlack{0, 0, 0};
constexpr RGBTriple kWhite{255, 255, 255};

TEST(RampValues, BlackOnWhiteStraightAndWithGamma) {
    // Entry i is 255 * (16 - i) / 16, rounded down: entry 0 is the background, entry 16 the
    // foreground, and entry 8 is 127.5 cut to 127.
    const int straight[17] = {255, 239, 223, 207, 191, 175, 159, 143, 127,
                              111, 95,  79,  63,  47,  31,  15,  0};
    // Gamma bends the same steps by the power 1/2.2 and leaves both ends fixed. Entry 8 is 255 *
    // 0.5^(1/2.2), about 186.1, so 186; entry 6 is about 205.9 and is still cut to 205, not
    // rounded up.
    const int gamma22[17] = {255, 247, 239, 232, 223, 215, 205, 196, 186,
                             175, 163, 150, 135, 119, 99,  72,  0};
    const auto one = ramp(kBlack, kWhite, 1.0);
    const auto two = ramp(kBlack, kWhite, 2.2);
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(one[i].peRed, straight[i]) << i;
        EXPECT_EQ(one[i].peGreen, straight[i]) << i;
        EXPECT_EQ(one[i].peBlue, straight[i]) << i;
        EXPECT_EQ(one[i].peFlags, 0);
        EXPECT_EQ(two[i].peRed, gamma22[i]) << i;
        EXPECT_EQ(two[i].peBlue, gamma22[i]) << i;
    }
}

TEST(RampValues, ChannelsInterpolateApartAndEqualColoursGiveOneColour) {
    const auto mixed = ramp(RGBTriple{200, 0, 40}, RGBTriple{0, 100, 255}, 1.0);
    EXPECT_EQ(mixed[0].peRed, 0);
    EXPECT_EQ(mixed[0].peBlue, 255);
    EXPECT_EQ(mixed[16].peRed, 200);
    EXPECT_EQ(mixed[16].peBlue, 40);
    // Entry 4 takes 4 parts foreground and 12 parts background in each channel: red 50, green 75,
    // and blue 3220 / 16 = 201.25, cut to 201. Red rises while green and blue fall, so a mix-up of
    // channels would show.
    EXPECT_EQ(mixed[4].peRed, (200 * 4 + 0 * 12) / 16);
    EXPECT_EQ(mixed[4].peGreen, (0 * 4 + 100 * 12) / 16);
    EXPECT_EQ(mixed[4].peBlue, (40 * 4 + 255 * 12) / 16);

    // With equal ends the weights add up to 16 in every entry, so the division is exact and no
    // entry may drift by one.
    for (const PALETTEENTRY& e : ramp(RGBTriple{10, 120, 230}, RGBTriple{10, 120, 230}, 1.0)) {
        EXPECT_EQ(e.peRed, 10);
        EXPECT_EQ(e.peGreen, 120);
        EXPECT_EQ(e.peBlue, 230);
    }
}

TEST(RampValues, ColorRefBytesAreRedGreenBlueFromTheLowest) {
    // Three different bytes make a swapped order visible, and the conversion back must restore the
    // same value.
    const RGBTriple t = RGBTriple::fromColorRef(0x00332211);
    EXPECT_EQ(t.red, 0x11);
    EXPECT_EQ(t.green, 0x22);
    EXPECT_EQ(t.blue, 0x33);
    EXPECT_EQ(t.toColorRef(), COLORREF(0x00332211));
}

TEST(NearestSystemIndex, LowestIndexWinsATieAndNoEntriesGiveZero) {
    const PALETTEENTRY system[4] = {{0, 0, 0, 0}, {10, 10, 10, 0}, {30, 30, 30, 0},
                                    {10, 10, 10, 0}};
    // Each channel is 10 away from both 10 and 30, so entries 1, 2 and 3 are all equally near and
    // the lowest index has to win.
    EXPECT_EQ(nearestSystemIndex(system, 4, PALETTEENTRY{20, 20, 20, 0}), 1);  // 1 and 2 tie
    EXPECT_EQ(nearestSystemIndex(system, 4, PALETTEENTRY{11, 10, 10, 0}), 1);  // 1 and 3 tie
    EXPECT_EQ(nearestSystemIndex(system, 4, PALETTEENTRY{29, 30, 31, 0}), 2);
    EXPECT_EQ(nearestSystemIndex(system, 0, PALETTEENTRY{255, 255, 255, 0}), 0);
}

TEST_F(PaletteWindow, TranslationPointsAtTheRealisedRampColours) {
    HDC dc = windowDC();
    RampPalette palette;
    // Only the foreground is set. The expected ramp below uses white because that is the
    // background a new palette starts with.
    palette.setForeground(RGBTriple{0, 0, 160});
    std::uint8_t table[18] = {};
    ASSERT_EQ(palette.copyTranslation(dc, table), 17);
    EXPECT_EQ(palette.dirty, 0);
    ASSERT_NE(palette.hPalette, nullptr);

    PALETTEENTRY system[256];
    // Read the system palette only after copyTranslation, which realises the ramp; before that the
    // new colours would not be in it.
    ASSERT_EQ(GetSystemPaletteEntries(dc, 0, 256, system), 256u);
    const auto want = ramp(RGBTriple{0, 0, 160}, kWhite, 1.0);
    for (int level = 0; level < 17; ++level) {
        // The colours are compared through the table, not the indices themselves, because the
        // place a colour gets in the system palette is not part of the contract.
        const PALETTEENTRY& shown = system[table[level]];
        EXPECT_EQ(shown.peRed, want[level].peRed) << level;
        EXPECT_EQ(shown.peGreen, want[level].peGreen) << level;
        EXPECT_EQ(shown.peBlue, want[level].peBlue) << level;
    }
    // Level 0 is the plain background. White already has a fixed place at the top of the system
    // palette, so the ramp must reuse that entry.
    EXPECT_EQ(table[0], 255);  // the static white
}

TEST_F(PaletteWindow, EqualColoursMapEveryLevelToOneIndex) {
    HDC dc = windowDC();
    RampPalette palette;
    palette.setForeground(RGBTriple{90, 140, 30});
    palette.setBackground(RGBTriple{90, 140, 30});
    std::uint8_t table[18] = {};
    ASSERT_EQ(palette.copyTranslation(dc, table), 17);
    // Only equality with level 0 is required; which index the shared colour lands on is left open.
    for (int level = 1; level < 17; ++level) EXPECT_EQ(table[level], table[0]) << level;
}

TEST_F(PaletteWindow, SettersDirtyOnlyOnChangeAndACleanPaletteIsNotRebuilt) {
    HDC dc = windowDC();
    RampPalette palette;
    // A new palette starts dirty, so the first request for the handle builds it without any setter
    // being called.
    EXPECT_EQ(palette.dirty, 1);
    HPALETTE first = palette.realizedPalette(dc);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(palette.dirty, 0);

    // These three values are the defaults, so no setter sees a change and the flag stays 0.
    palette.setForeground(kBlack);
    palette.setBackground(kWhite);
    palette.setGamma(1.0);
    EXPECT_EQ(palette.dirty, 0);
    // A build with nothing to do returns 0, the same as a successful rebuild, so the result does
    // not tell the two apart.
    EXPECT_EQ(palette.build(dc), 0);
    EXPECT_EQ(palette.realizedPalette(dc), first);  // no rebuild: the same handle

    // The setter returns the address of the palette's own foreground member, whose contents change
    // with the next set.
    EXPECT_EQ(palette.setForeground(RGBTriple{1, 0, 0}), &palette.foreground);
    EXPECT_EQ(palette.dirty, 1);
    EXPECT_EQ(palette.build(dc), 0);
    EXPECT_EQ(palette.dirty, 0);
    palette.setGamma(2.2);
    EXPECT_EQ(palette.dirty, 1);
}

TEST_F(PaletteWindow, DisplayCheckPassesOnlyOnThePaletteDisplay) {
    RampPalette palette;
    EXPECT_TRUE(palette.isPaletteDevice(windowDC()));
    // The kind changes while the DC is open, and the next check must already see it, so the answer
    // may not be remembered from the first call.
    host.screenInfo.kind = host::DisplayKind::Colour16;
    EXPECT_FALSE(palette.isPaletteDevice(hdc_));
    // The new palette is still dirty here, so build gets as far as the display check. It reports
    // the wrong display by its return value, whereas the calls in the death test below end the
    // program.
    EXPECT_EQ(palette.build(hdc_), kNotPaletteDevice);
    EXPECT_EQ(palette.dirty, 1);  // a failed build stays dirty
    host.screenInfo.kind = host::DisplayKind::TrueColour24;
    EXPECT_FALSE(palette.isPaletteDevice(hdc_));
}

// The fatal path runs in a child process: the message box is shown (its text echoed to
// stderr for the parent to match) and the program ends with status 0.
void endOnDisplay(host::DisplayKind kind, bool throughRealize) {
    host::HeadlessHost child;
    child.screenInfo.kind = kind;
    // The brackets and bars mark off text, caption and style, so the parent's pattern can match
    // each of them exactly.
    child.onMessageBox = [](const host::HeadlessHost::MessageBoxRecord& box) {
        std::fprintf(stderr, "[%s|%s|%u]\n", box.text.c_str(), box.caption.c_str(), box.style);
    };
    // Kept where the leak checker finds them: the process ends inside the call, as the
    // program does, without unwinding.
    static RampPalette palette;
    // A memory DC is enough for the display check, so the child needs no window.
    static HDC dc = CreateCompatibleDC(nullptr);
    std::uint8_t table[18];
    if (throughRealize)
        palette.realizedPalette(dc);
    else
        palette.copyTranslation(dc, table);
    // Reached only if the call returns. Status 3 differs from the expected 0, so a fatal path that
    // fails to end the program fails the test.
    std::fprintf(stderr, "still running\n");
    std::exit(3);
}

TEST(DisplayCheckDeathTest, OtherDisplaysEndTheProgramWithTheMessage) {
    // In this style the child starts the test binary afresh and runs only this test, instead of
    // continuing from a fork of the parent's state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The text is a regular expression, so the brackets, parentheses and bars that belong to the
    // message are escaped. The style is matched as a decimal number, since the child prints it
    // with %u.
    const std::string message = "\\[Vellumix Requires Super-VGA \\(8 bit\\) Video\\|"
                                "Configuration Problem\\|" +
                                std::to_string(MB_OK | MB_TASKMODAL) + "\\]";
    EXPECT_EXIT(endOnDisplay(host::DisplayKind::Colour16, false), ::testing::ExitedWithCode(0),
                message);
    // The second case changes both the display kind and the entry point, so each of the two calls
    // is seen to end the program.
    EXPECT_EXIT(endOnDisplay(host::DisplayKind::TrueColour24, true), ::testing::ExitedWithCode(0),
                message);
}

}  // namespace
