// The emulated display: what kind of device the host presents and how colours become the
// physical palette indices that surfaces and 8-bit bitmaps hold. Internal to gdi/.
#pragma once

#include <cstdint>

#include "platform/internal/host.h"
#include "platform/win_types.h"

namespace gdi {

constexpr int kSystemPaletteSize = 256;
constexpr int kStaticColourCount = 20;  // 10 at each end of the system palette
constexpr int kLowStaticEnd = 10;       // entries 0..9 are static
constexpr int kHighStaticStart = 246;   // entries 246..255 are static
constexpr std::uint8_t kWhiteIndex = 255;
constexpr std::uint8_t kBlackIndex = 0;
// The red, green and blue bytes of a COLORREF; the high byte carries flags, not colour.
constexpr COLORREF kRgbMask = 0x00FFFFFF;
constexpr int kBaseDpi = 96;  // logical pixels per inch at a device-pixel ratio of 1

// The host's screen, or the default 8-bit palette screen of 1024 × 768 at ratio 1 when no host
// is installed; sizes and ratio are kept in a sane range whatever the host reports.
host::ScreenInfo screenInfo();
bool isPaletteDisplay();

// The physical index that shows `color` best on the current display: among the 16 fixed
// colours on a 16-colour display, otherwise among the static and claimed system entries
// (lowest index on ties).
std::uint8_t nearestIndex(COLORREF color);

// 1 (paper) or 0 (ink) for drawing `color` into a 1-bit bitmap: light colours are paper.
int monoBit(COLORREF color);

// The colour a physical index shows (through the current system palette).
COLORREF indexColour(std::uint8_t index);

}  // namespace gdi
