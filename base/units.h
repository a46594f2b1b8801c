// The program's two length spaces and the conversions between them. Antialiased fonts are made
// at four times the screen size, so their metrics are in quarter pixels ("subpixels"); a screen
// pixel is a block of 4 x 4 of them. Every conversion rounds half up, except the line pitch,
// which rounds up so that consecutive lines never overlap by a fraction of a pixel.
#pragma once

#include <cstdint>

namespace units {

// Subpixels per screen pixel along one axis.
constexpr int kSubPerPx = 4;

// Quarter pixels to screen pixels, halves up: floor((v + 2) / 4). The shift is arithmetic, so a
// negative v (ink left of the pen) rounds the same way as a positive one.
constexpr std::int32_t subToPx(std::int32_t sub) { return (sub + 2) >> 2; }

// Quarter pixels to screen pixels rounded up: the line pitch alone uses this.
constexpr std::int32_t subToPxUp(std::int32_t sub) { return (sub + 3) >> 2; }

// Screen pixels to quarter pixels.
constexpr std::int32_t pxToSub(std::int32_t px) { return px * kSubPerPx; }

}  // namespace units
