// Work raster sizing.
#include "engine/raster_size.h"

#include <algorithm>
#include <cstdlib>

#include "base/units.h"

namespace {

constexpr std::int32_t kMonoWidthAlign = 16;  // subpixels: rows of whole 16-bit words
constexpr std::int32_t kMarginDivisor = 4;    // a quarter of the box on every side
constexpr std::int32_t kMaxDimension = 32767; // the engine keeps pitch and rows in 16 bits

constexpr std::int32_t roundUp(std::int32_t v, std::int32_t step) {
    return (v + step - 1) / step * step;
}

}  // namespace

RasterSize rasterSizeForBox(const FontBox& boxSub) {
    const std::int32_t left = units::subToPx(boxSub.left);
    const std::int32_t top = units::subToPx(boxSub.top);
    const std::int32_t right = units::subToPx(boxSub.right);
    const std::int32_t bottom = units::subToPx(boxSub.bottom);

    RasterSize size;
    const std::int32_t w = std::abs(right - left) + 1;
    const std::int32_t wide = roundUp(w + 2 * (w / kMarginDivisor), 2);
    size.widthSub = roundUp(units::pxToSub(wide), kMonoWidthAlign);
    size.grayPitch = size.widthSub / units::kSubPerPx;

    const std::int32_t h = std::abs(bottom - top) + 1;
    size.grayRows = h + 2 * (h / kMarginDivisor);
    size.heightSub = units::pxToSub(size.grayRows);
    return size;
}

RasterSize growToCell(RasterSize size, std::int32_t cellWidth, std::int32_t cellHeight) {
    const std::int32_t cellCols = units::subToPx(cellWidth);
    const std::int32_t cellRows = units::subToPx(cellHeight);
    // The mono raster must hold the whole cell and the gray raster its reduction, which for
    // an odd column count writes one column more.
    const std::int32_t needWidthSub =
        roundUp(std::max(cellWidth, units::pxToSub(roundUp(cellCols, 2))), kMonoWidthAlign);
    if (needWidthSub > size.widthSub) {
        size.widthSub = needWidthSub;
        size.grayPitch = size.widthSub / units::kSubPerPx;
    }
    const std::int32_t needRows = std::max(cellRows, (cellHeight + units::kSubPerPx - 1) /
                                                         units::kSubPerPx);
    if (needRows > size.grayRows) {
        size.grayRows = needRows;
        size.heightSub = units::pxToSub(size.grayRows);
    }
    return size;
}

bool rasterSizeAllowed(const RasterSize& size) {
    return size.widthSub > 0 && size.heightSub > 0 && size.grayPitch <= kMaxDimension &&
           size.grayRows <= kMaxDimension && size.monoBytes() <= kMaxMonoRasterBytes;
}
