// Glyph generation: the platform draws one character at four times the screen size into the
// 1-bit work raster, which is then counted into 17 gray levels and cropped to its ink. A
// character beyond Windows-1252 is drawn the same way through the platform's wide text, from
// whichever face the platform finds for it.
#include <algorithm>
#include <cstring>

#include "base/units.h"
#include "engine/gray_reduce.h"
#include "engine/type_engine.h"
#include "platform/gdi.h"

namespace {
constexpr std::uint8_t kPaperByte = 0xFF;
constexpr int kMonoBitsPerByte = 8;
}  // namespace

template <typename Draw>
ErrorCode TypeEngine::renderGlyph(HDC hdc, int code, int font, GlyphRec& glyph, Draw draw) {
    if (glyph.made) return kNoProblem;
    if (font < 0 || font >= kStyleCount) return kBadParam;
    if (monoBits_ == nullptr || grayRaster_ == nullptr || monoBitmap_ == nullptr)
        return kNullPointer;
    const FontRec& rec = fonts_[font];

    const std::int32_t monoRowBytes = grayPitch_ * units::kSubPerPx / kMonoBitsPerByte;
    const std::int32_t cellCols = units::subToPx(rec.cellWidth);
    const std::int32_t cellRows = units::subToPx(rec.cellHeight);
    // The reduction reads only the mono rows of the cell, so only those are made paper and read
    // back: rows below it may keep an earlier glyph's ink, which no glyph reads before making
    // its own cell's rows paper. The character is drawn black with its cell's corner at the
    // font's origin. The results of these calls do not matter: a failed draw leaves paper.
    const std::size_t cellBytes =
        std::min<std::size_t>(monoSize_, std::size_t(units::kSubPerPx) *
                                             std::size_t(std::clamp<std::int32_t>(cellRows, 0, grayRows_)) *
                                             std::size_t(monoRowBytes));
    std::memset(monoBits_, kPaperByte, cellBytes);
    SetBitmapBits(monoBitmap_, static_cast<DWORD>(cellBytes), monoBits_);
    draw(hdc, rec.originX, rec.originY);
    GetBitmapBits(monoBitmap_, static_cast<LONG>(cellBytes), monoBits_);

    const GrayRasters rasters{monoBits_, monoRowBytes, grayRaster_, grayPitch_, grayRows_};
    // The reduction writes every gray pixel of the cell (the raster is sized to hold it), so
    // the gray raster is never cleared, and finds the ink box the crop needs.
    const ReducedInk ink = reduceToGray(rasters, cellCols, cellRows);
    const ErrorCode stored = storeGlyph(rasters, glyph, code, cellCols, cellRows,
                                        units::subToPx(rec.originX), units::subToPx(rec.originY),
                                        ink);
    glyph.made = stored == kNoProblem;
    return stored;
}

ErrorCode TypeEngine::makeGlyph(HDC hdc, int code, int font, GlyphRec& glyph) {
    const char ch = static_cast<char>(code);
    return renderGlyph(hdc, code, font, glyph,
                       [ch](HDC dc, int x, int y) { TextOut(dc, x, y, &ch, 1); });
}

ErrorCode TypeEngine::makeWideGlyph(HDC hdc, char32_t c, int font, GlyphRec& glyph) {
    // A wide glyph is found by its key, not by a code of the font's range.
    constexpr int kNoCode = -1;
    return renderGlyph(hdc, kNoCode, font, glyph,
                       [c](HDC dc, int x, int y) { TextOutW(dc, x, y, &c, 1); });
}
