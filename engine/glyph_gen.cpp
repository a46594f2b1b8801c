// Glyph generation: the platform draws one character at four times the screen size into the
// 1-bit work raster, which is then counted into 17 gray levels and cropped to its ink.
#include <cstring>

#include "engine/gray_reduce.h"
#include "engine/type_engine.h"
#include "platform/gdi.h"
#include "render/units.h"

namespace {
constexpr std::uint8_t kPaperByte = 0xFF;
constexpr int kMonoBitsPerByte = 8;
}  // namespace

ErrorCode TypeEngine::makeGlyph(HDC hdc, int code, int font, GlyphRec& glyph) {
    if (glyph.bits != nullptr) return kNoProblem;
    if (font < 0 || font >= kStyleCount) return kBadParam;
    if (monoBits == nullptr || grayRaster == nullptr || monoBitmap == nullptr)
        return kNullPointer;
    const FontRec& rec = fonts[font];

    // The whole raster is paper; the character is drawn black with its cell's corner at the
    // font's origin. The results of these calls do not matter: a failed draw leaves paper.
    std::memset(monoBits, kPaperByte, monoSize);
    SetBitmapBits(monoBitmap, monoSize, monoBits);
    const char ch = static_cast<char>(code);
    TextOut(hdc, rec.originX, rec.originY, &ch, 1);
    GetBitmapBits(monoBitmap, static_cast<LONG>(monoSize), monoBits);
    std::memset(grayRaster, 0, std::size_t(graySize));

    const GrayRasters rasters{monoBits, grayPitch * units::kSubPerPx / kMonoBitsPerByte,
                              grayRaster, grayPitch, grayRows};
    const std::int32_t cellCols = units::subToPx(rec.cellWidth);
    const std::int32_t cellRows = units::subToPx(rec.cellHeight);
    reduceToGray(rasters, cellCols, cellRows);
    return storeGlyph(rasters, glyph, code, cellCols, cellRows, units::subToPx(rec.originX),
                      units::subToPx(rec.originY));
}
