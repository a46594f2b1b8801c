// Glyph generation: the platform draws one character at four times the screen size into the
// 1-bit work raster, which is then counted into 17 gray levels and cropped to its ink. A
// character beyond Windows-1252 is drawn the same way through the platform's wide text, from
// whichever face the platform finds for it; one no face has shows the face's missing glyph,
// or a drawn box where that glyph is blank.
#include <algorithm>
#include <cstring>

#include "base/units.h"
#include "engine/gray_reduce.h"
#include "engine/type_engine.h"
#include "platform/gdi.h"

namespace {
constexpr std::uint8_t kPaperByte = 0xFF;
constexpr int kMonoBitsPerByte = 8;
constexpr int kGrayPerMonoByte = 2;  // a mono byte holds two blocks' widths
constexpr std::int32_t kBandByteStep = 8;  // mono bytes of the reduction's narrower wide step
constexpr std::uint8_t kLeftmostBit = 0x80;

// The box drawn for a character no face has when the face's own missing glyph has no outline
// (it would show as blank space): a hollow rectangle standing on the baseline, in the missing
// glyph's advance. Its sides lie an eighth of the advance in from the pen and from the next
// pen position; it is 11/16 of the em high (about a capital's height); its strokes are whole
// screen pixels, one for every 16 screen pixels of the em and at least one.
constexpr std::int32_t kBoxSideMarginDivisor = 8;
constexpr std::int32_t kBoxHeightNumerator = 11, kBoxHeightDenominator = 16;
constexpr std::int32_t kBoxStrokeEmDivisor = 16;

// A 1-bit raster as the mono bitmap holds it: rows of rowBytes bytes, most significant bit
// leftmost, 1 paper and 0 ink.
struct MonoRaster {
    std::uint8_t* bits;
    std::int32_t rowBytes;
    std::int32_t rows;

    bool hasInk() const {
        const std::size_t bytes = std::size_t(rowBytes) * std::size_t(rows);
        for (std::size_t i = 0; i < bytes; ++i) {
            if (bits[i] != kPaperByte) return true;
        }
        return false;
    }
    // Inks the pixels [left, right) x [top, bottom), clipped to the raster.
    void fill(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
        const std::int32_t cols = rowBytes * kMonoBitsPerByte;
        for (std::int32_t y = std::max(top, 0); y < std::min(bottom, rows); ++y) {
            std::uint8_t* row = bits + std::size_t(y) * std::size_t(rowBytes);
            for (std::int32_t x = std::max(left, 0); x < std::min(right, cols); ++x) {
                row[x / kMonoBitsPerByte] &= std::uint8_t(~(kLeftmostBit >> (x % kMonoBitsPerByte)));
            }
        }
    }
};

// Draws the hollow box of a missing glyph of `advanceSub` into the raster, the character cell's
// top-left corner at (x, y), the font's metrics `tm` (all in the raster's pixels, subpixels).
void drawMissingGlyphBox(MonoRaster raster, std::int32_t x, std::int32_t y,
                         std::int32_t advanceSub, const TEXTMETRIC& tm) {
    const std::int32_t em = tm.tmHeight - tm.tmInternalLeading;
    const std::int32_t strokePx = std::max<std::int32_t>(1, units::subToPx(em) / kBoxStrokeEmDivisor);
    const std::int32_t stroke = units::pxToSub(strokePx);
    const std::int32_t margin = advanceSub / kBoxSideMarginDivisor;
    const std::int32_t left = x + margin;
    const std::int32_t right = x + advanceSub - margin;
    const std::int32_t bottom = y + tm.tmAscent;  // the baseline
    const std::int32_t top = bottom - em * kBoxHeightNumerator / kBoxHeightDenominator;
    // Too narrow or too low for a hollow box: no box rather than a blot.
    if (right - left <= 2 * stroke || bottom - top <= 2 * stroke) return;
    raster.fill(left, top, right, top + stroke);
    raster.fill(left, bottom - stroke, right, bottom);
    raster.fill(left, top + stroke, left + stroke, bottom - stroke);
    raster.fill(right - stroke, top + stroke, right, bottom - stroke);
}

// Bytes of the mono raster's leading rows that hold a glyph cell of cellRows gray rows: the
// only rows the reduction reads.
std::size_t cellMonoBytes(std::int32_t cellRows, std::int32_t grayRows, std::int32_t monoRowBytes,
                          std::uint32_t monoSize) {
    const std::size_t rows = std::size_t(std::clamp<std::int32_t>(cellRows, 0, grayRows));
    return std::min<std::size_t>(monoSize, std::size_t(units::kSubPerPx) * rows *
                                               std::size_t(std::max<std::int32_t>(monoRowBytes, 0)));
}

// Makes 0 every gray pixel a reduction of the whole cell writes that lies outside `band`
// (gray pixels, right and bottom exclusive): the levels of a cell whose ink lies in the band.
void clearOutsideBand(const GrayRasters& r, std::int32_t cellCols, std::int32_t cellRows,
                      const RECT& band) {
    const std::int32_t rows = std::min(cellRows, r.grayRows);
    const std::int32_t cols =
        kGrayPerMonoByte * std::min((std::max(cellCols, 0) + 1) / kGrayPerMonoByte,
                                    std::min(r.monoRowBytes, r.grayPitch / kGrayPerMonoByte));
    for (std::int32_t y = 0; y < rows; ++y) {
        std::uint8_t* row = r.gray + std::size_t(y) * std::size_t(r.grayPitch);
        if (y < band.top || y >= band.bottom) {
            std::memset(row, 0, std::size_t(std::max(cols, 0)));
            continue;
        }
        std::memset(row, 0, std::size_t(std::clamp<std::int32_t>(band.left, 0, cols)));
        const std::int32_t from = std::clamp<std::int32_t>(band.right, 0, cols);
        std::memset(row + from, 0, std::size_t(cols - from));
    }
}

}  // namespace

void TypeEngine::noteMonoInk(std::int32_t left, std::int32_t top, std::int32_t right,
                             std::int32_t bottom) {
    const RECT box{std::max(left, 0), std::max(top, 0), std::min(right, monoCols_),
                   std::min(bottom, monoRows_)};
    if (box.left >= box.right || box.top >= box.bottom) return;
    RECT& ink = monoInk_;
    if (ink.left >= ink.right || ink.top >= ink.bottom) {
        ink = box;
        return;
    }
    ink = RECT{std::min(ink.left, box.left), std::min(ink.top, box.top),
               std::max(ink.right, box.right), std::max(ink.bottom, box.bottom)};
}

void TypeEngine::beginMonoDraw(HDC hdc) {
    // Whole rows: one clear of bytes that lie together.
    if (monoInk_.left < monoInk_.right && monoInk_.top < monoInk_.bottom) {
        std::memset(monoBits_ + std::size_t(monoInk_.top) * std::size_t(monoRowBytes_), kPaperByte,
                    std::size_t(monoInk_.bottom - monoInk_.top) * std::size_t(monoRowBytes_));
    }
    monoInk_ = RECT{0, 0, 0, 0};
    SetBoundsRect(hdc, nullptr, DCB_RESET | DCB_ENABLE);
}

void TypeEngine::endMonoDraw(HDC hdc) {
    // The glyph DCs draw with no origin moved, so the logical bounds are the raster's pixels.
    RECT drawn{};
    const UINT bounds = GetBoundsRect(hdc, &drawn, DCB_RESET);
    if (bounds == DCB_SET) {
        noteMonoInk(drawn.left, drawn.top, drawn.right, drawn.bottom);
    } else if (bounds != DCB_RESET) {
        noteMonoInk(0, 0, monoCols_, monoRows_);  // nothing known of where it drew
    }
}

template <typename Draw>
ErrorCode TypeEngine::renderGlyph(HDC hdc, int code, int font, GlyphRec& glyph, Draw draw) {
    if (glyph.made) return kNoProblem;
    if (font < 0 || font >= kStyleCount) return kBadParam;
    if (monoBits_ == nullptr || grayRaster_ == nullptr || monoBitmap_ == nullptr)
        return kNullPointer;
    const FontRec& rec = fonts_[font];

    const std::int32_t cellCols = units::subToPx(rec.cellWidth);
    const std::int32_t cellRows = units::subToPx(rec.cellHeight);
    const std::int32_t penX = units::subToPx(rec.originX), penY = units::subToPx(rec.originY);
    // The raster is paper; the character is drawn black with its cell's corner at the font's
    // origin, straight into the bits the reduction reads. The results of the drawing calls do
    // not matter: a failed draw leaves paper.
    beginMonoDraw(hdc);
    draw(hdc, rec.originX, rec.originY);
    endMonoDraw(hdc);

    const GrayRasters rasters{monoBits_, monoRowBytes_, grayRaster_, grayPitch_, grayRows_};
    const ReducedInk ink = reduceInk(rasters, cellCols, cellRows, penY);
    const ErrorCode stored = storeGlyph(rasters, glyph, code, cellCols, cellRows, penX, penY, ink);
    glyph.made = stored == kNoProblem;
    return stored;
}

ReducedInk TypeEngine::reduceInk(const GrayRasters& rasters, std::int32_t cellCols,
                                 std::int32_t cellRows, std::int32_t penY) {
    // Only the blocks under the glyph's ink are counted: the rest of the cell is paper. The
    // band starts on a whole block row and a whole mono byte (two gray columns), so its gray
    // pixels are the ones a reduction of the whole cell gives; the gray pixels outside it keep
    // an earlier glyph's levels, which the crop never reads. Its width is whole steps of the
    // reduction (kBandByteStep mono bytes), as far as the cell allows: a narrower band would
    // leave the reduction byte-at-a-time work that costs more than the paper it skips.
    const RECT& m = monoInk_;
    const std::int32_t top = std::max<std::int32_t>(m.top, 0) / units::kSubPerPx;
    const std::int32_t bottom = std::min(cellRows, units::subToPxUp(m.bottom));
    const std::int32_t cellBytes = (std::max(cellCols, 0) + 1) / kGrayPerMonoByte;
    const std::int32_t inkFirstByte = std::max<std::int32_t>(m.left, 0) / kMonoBitsPerByte;
    const std::int32_t inkEndByte =
        std::min(cellBytes, (std::max<std::int32_t>(m.right, 0) + kMonoBitsPerByte - 1) /
                                kMonoBitsPerByte);
    if (m.left >= m.right || top >= bottom || inkFirstByte >= inkEndByte) return ReducedInk{};
    const std::int32_t bandBytes =
        std::min(cellBytes, (inkEndByte - inkFirstByte + kBandByteStep - 1) / kBandByteStep *
                                kBandByteStep);
    const std::int32_t firstByte = std::min(inkFirstByte, cellBytes - bandBytes);
    const std::int32_t left = firstByte * kGrayPerMonoByte;
    const GrayRasters band{
        rasters.mono + std::size_t(top) * units::kSubPerPx * std::size_t(rasters.monoRowBytes) +
            std::size_t(firstByte),
        rasters.monoRowBytes,
        rasters.gray + std::size_t(top) * std::size_t(rasters.grayPitch) + std::size_t(left),
        rasters.grayPitch, rasters.grayRows - top};
    // The band's columns never pass the cell's: an odd cell still reduces (and boxes) as one.
    const std::int32_t bandCols = std::min(bandBytes * kGrayPerMonoByte, cellCols - left);
    // The mono bytes and gray pixels the band's reduction covers (as reduceToGray bounds them).
    const std::int32_t bandRows = std::min(bottom - top, band.grayRows);
    const std::int32_t bandByteCols =
        std::min((bandCols + 1) / kGrayPerMonoByte,
                 std::min(rasters.monoRowBytes, rasters.grayPitch / kGrayPerMonoByte));
    // Where the band holds all the drawing's ink, its reduction makes the bytes it read paper
    // again, and the next glyph finds the raster clean without a clear of its own.
    const bool covers = m.left >= firstByte * kMonoBitsPerByte &&
                        m.right <= (firstByte + bandByteCols) * kMonoBitsPerByte &&
                        m.top >= top * units::kSubPerPx &&
                        m.bottom <= (top + bandRows) * units::kSubPerPx;
    std::uint8_t* const paperAfter =
        covers && rasters.mono == monoBits_ ? monoBits_ + (band.mono - rasters.mono) : nullptr;
    ReducedInk ink = reduceToGrayClearing(band, bandCols, bottom - top, paperAfter);
    if (paperAfter != nullptr) monoInk_ = RECT{0, 0, 0, 0};
    if (!ink.inked) return ink;
    ink.box = InkBox{ink.box.left + left, ink.box.top + top, ink.box.right + left,
                     ink.box.bottom + top};
    // Ink above the pen is folded down through the whole cell's columns and rows, which must
    // then all hold their levels: what the band did not reduce is paper, 0.
    if (ink.box.top < penY) {
        clearOutsideBand(rasters, cellCols, cellRows,
                         RECT{left, top, left + bandByteCols * kGrayPerMonoByte, top + bandRows});
    }
    return ink;
}

ErrorCode TypeEngine::makeGlyph(HDC hdc, int code, int font, GlyphRec& glyph) {
    const char ch = static_cast<char>(code);
    return renderGlyph(hdc, code, font, glyph,
                       [ch](HDC dc, int x, int y) { TextOut(dc, x, y, &ch, 1); });
}

ErrorCode TypeEngine::makeWideGlyph(HDC hdc, char32_t c, int font, GlyphRec& glyph) {
    // A wide glyph is found by its key, not by a code of the font's range.
    constexpr int kNoCode = -1;
    CHARGLYPH which{};
    const bool missing = GetCharGlyphW(hdc, c, &which) && which.missing;
    return renderGlyph(hdc, kNoCode, font, glyph, [&](HDC dc, int x, int y) {
        TextOutW(dc, x, y, &c, 1);
        if (!missing) return;
        // No face has the character: it shows the face's missing glyph, or a box of the same
        // advance where that glyph is blank, so the character is never taken for a space.
        const std::size_t cellBytes = cellMonoBytes(units::subToPx(fonts_[font].cellHeight),
                                                    grayRows_, monoRowBytes_, monoSize_);
        if (monoRowBytes_ <= 0) return;
        MonoRaster raster{monoBits_, monoRowBytes_,
                          std::int32_t(cellBytes / std::size_t(monoRowBytes_))};
        TEXTMETRIC tm{};
        if (raster.hasInk() || !GetTextMetrics(dc, &tm)) return;
        drawMissingGlyphBox(raster, x, y, which.advance, tm);
        // The box is written into the bits, not drawn through the DC: it is noted here.
        noteMonoInk(0, 0, monoCols_, raster.rows);
    });
}
