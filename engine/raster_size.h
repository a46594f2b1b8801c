// Sizing of the two work rasters from a font box: the box in screen pixels with a quarter of
// it added on every side, the mono raster in subpixels with rows of whole 16-bit words. Pure
// arithmetic, 32-bit and 64-bit throughout.
#pragma once

#include <cstdint>

#include "engine/font_rec.h"

// The largest mono raster the engine allocates; beyond it a font is "Font Too Big".
constexpr std::int64_t kMaxMonoRasterBytes = std::int64_t(64) << 20;

struct RasterSize {
    std::int32_t widthSub = 0;   // W4: mono raster width, a multiple of 16 subpixels
    std::int32_t heightSub = 0;  // H4: mono raster height, 4 x grayRows
    std::int32_t grayPitch = 0;  // W4 / 4
    std::int32_t grayRows = 0;
    std::int64_t monoWords() const { return std::int64_t(widthSub) * heightSub / 16; }
    std::int64_t monoBytes() const { return 2 * monoWords(); }
    std::int64_t grayBytes() const { return std::int64_t(grayPitch) * grayRows; }
};

// The rasters for a font box in subpixels (bottom already lowered).
RasterSize rasterSizeForBox(const FontBox& boxSub);

// The same rasters grown, where needed, so that a glyph cell of cellWidth x cellHeight
// subpixels lies wholly inside both of them.
RasterSize growToCell(RasterSize size, std::int32_t cellWidth, std::int32_t cellHeight);

// Whether the rasters can be allocated: within the size bound and with dimensions that fit the
// 16-bit fields of the engine.
bool rasterSizeAllowed(const RasterSize& size);
