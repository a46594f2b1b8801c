// Making one of the engine's fonts and reading its metrics: the character range, the font box,
// the advance widths and, for an antialiased font, the glyph cell and the glyph array. Font
// metrics are outside data: the record is read into a block at least as large as our own
// layout, whatever size the platform reports.
#include "engine/font_rec.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "platform/gdi.h"

namespace {

// The font box's bottom is lowered by this many of the font's pixels: room below the lowest
// descender.
constexpr std::int32_t kBoxBottomDrop = 4;
// Box coordinates are kept within this bound, so that no sum of them overflows; a font that
// large is refused later as "Font Too Big" by the raster bound.
constexpr std::int32_t kMaxBoxCoordinate = 1 << 20;
constexpr std::int32_t kCellWidthAlign = 16;
constexpr std::int32_t kCellHeightAlign = 4;
constexpr std::int32_t kMarginDivisor = 12;
constexpr std::int32_t kMinMargin = 4;
constexpr std::int32_t kMarginAlign = 4;
// The cell side above which measureCell reports "Font Too Big". The rasters grow to any cell
// and the origin stays inside it, so nothing depends on the report.
constexpr std::int32_t kLegacyCellLimit = 176;

constexpr std::int32_t roundUp(std::int32_t v, std::int32_t step) {
    return (v + step - 1) / step * step;
}

// Hinted monochrome images may reach this many of the font's pixels beyond its box, which is
// measured on the unhinted outlines.
constexpr std::int32_t kHintingSlack = 2;

// The outline metrics of the font selected in hdc, or an error code.
struct OutlineMetrics {
    std::unique_ptr<std::uint8_t[]> block;
    const OUTLINETEXTMETRIC* get() const {
        return reinterpret_cast<const OUTLINETEXTMETRIC*>(block.get());
    }
};

ErrorCode readOutlineMetrics(HDC hdc, OutlineMetrics& out) {
    const UINT size = GetOutlineTextMetrics(hdc, 0, nullptr);
    if (size == 0) return kGdiFailed;
    const std::size_t bytes = std::max<std::size_t>(size, sizeof(OUTLINETEXTMETRIC));
    out.block.reset(new (std::nothrow) std::uint8_t[bytes]);
    if (!out.block) return kNullPointer;
    std::memset(out.block.get(), 0, bytes);
    if (GetOutlineTextMetrics(hdc, size,
                              reinterpret_cast<OUTLINETEXTMETRIC*>(out.block.get())) == 0) {
        out.block.reset();
        return kGdiFailed;
    }
    return kNoProblem;
}

std::int32_t boxCoordinate(LONG v) {
    return std::clamp<std::int32_t>(v, -kMaxBoxCoordinate, kMaxBoxCoordinate);
}

FontBox boxOf(const OUTLINETEXTMETRIC& metrics) {
    const RECT& r = metrics.otmrcFontBox;
    return FontBox{boxCoordinate(r.left), boxCoordinate(r.top), boxCoordinate(r.right),
                   boxCoordinate(r.bottom) - kBoxBottomDrop};
}

}  // namespace

GlyphCell cellForBox(const FontBox& box) {
    GlyphCell cell;
    cell.cellWidth = roundUp(std::abs(box.right - box.left) + 1, kCellWidthAlign);
    cell.cellHeight = roundUp(std::abs(box.top - box.bottom) + 1, kCellHeightAlign);
    const std::int32_t larger = std::max(cell.cellWidth, cell.cellHeight);
    const std::int32_t margin =
        roundUp(std::max(larger / kMarginDivisor, kMinMargin), kMarginAlign);
    cell.cellWidth += margin;
    cell.cellHeight += margin;
    cell.originX = margin;
    cell.originY = margin;
    return cell;
}

GlyphCell fitCellToInk(GlyphCell cell, const FontBox& box, std::int32_t ascent) {
    const std::int32_t overhangLeft = -box.left + kHintingSlack;
    const std::int32_t overhangTop = box.top - ascent + kHintingSlack;
    cell.originX = std::max(cell.originX, roundUp(overhangLeft, kMarginAlign));
    cell.originY = std::max(cell.originY, roundUp(overhangTop, kMarginAlign));
    cell.cellWidth = std::max(
        cell.cellWidth, roundUp(cell.originX + box.right + kHintingSlack + 1, kMarginAlign));
    cell.cellHeight = std::max(
        cell.cellHeight, roundUp(cell.originY + ascent - box.bottom + 1, kMarginAlign));
    return cell;
}

FontRec::~FontRec() {
    delete[] glyphs;
    delete[] advances;
    if (hFont != nullptr) DeleteObject(reinterpret_cast<HGDIOBJ>(hFont));
}

ErrorCode FontRec::makeFont(const LOGFONT& logFont, std::int16_t newScale, std::int16_t newKind) {
    kind = newKind;
    scale = newScale;
    textHeight = 0;
    textHeightKnown = false;
    if (hFont != nullptr) {
        DeleteObject(reinterpret_cast<HGDIOBJ>(hFont));
        hFont = nullptr;
    }
    LOGFONT copy = logFont;
    if (kind == kAntialiased) measureCell(copy);  // informative only

    hFont = CreateFontIndirect(&copy);
    if (hFont == nullptr) return kGdiFailed;
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) return kGdiFailed;
    SelectObject(dc, reinterpret_cast<HGDIOBJ>(hFont));
    SIZE extent{0, 0};
    textHeightKnown = GetTextExtentPoint32W(dc, nullptr, 0, &extent) != FALSE;
    textHeight = textHeightKnown ? extent.cy : 0;
    const ErrorCode error = readMetrics(dc);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteDC(dc);
    return error;
}

ErrorCode FontRec::measureCell(LOGFONT& copy) {
    copy.lfWidth = 0;
    copy.lfHeight *= scale;
    HFONT measuring = CreateFontIndirect(&copy);
    if (measuring == nullptr) return kGdiFailed;
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) {
        DeleteObject(reinterpret_cast<HGDIOBJ>(measuring));
        return kGdiFailed;
    }
    SelectObject(dc, reinterpret_cast<HGDIOBJ>(measuring));
    OutlineMetrics metrics;
    ErrorCode error = readOutlineMetrics(dc, metrics);
    if (error == kNoProblem) {
        const FontBox measured = boxOf(*metrics.get());
        const GlyphCell legacy = cellForBox(measured);
        // The glyph is drawn at least the margin in from the corner, whatever the cell's size,
        // and further in where the font's box overhangs the margin, so that no ink left of the
        // pen or above the cell's top is lost.
        const GlyphCell cell = fitCellToInk(legacy, measured,
                                            boxCoordinate(metrics.get()->otmTextMetrics.tmAscent));
        cellWidth = cell.cellWidth;
        cellHeight = cell.cellHeight;
        originX = cell.originX;
        originY = cell.originY;
        if (std::max(legacy.cellWidth, legacy.cellHeight) > kLegacyCellLimit) error = kFontTooBig;
    }
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteDC(dc);
    DeleteObject(reinterpret_cast<HGDIOBJ>(measuring));
    return error;
}

ErrorCode FontRec::readFontBox(HDC hdc, FontBox& out) {
    OutlineMetrics metrics;
    const ErrorCode error = readOutlineMetrics(hdc, metrics);
    if (error != kNoProblem) return error;
    out = boxOf(*metrics.get());
    return kNoProblem;
}

ErrorCode FontRec::readMetrics(HDC hdc) {
    OutlineMetrics metrics;
    ErrorCode error = readOutlineMetrics(hdc, metrics);
    if (error != kNoProblem) return error;
    const OUTLINETEXTMETRIC& m = *metrics.get();
    firstChar = m.otmTextMetrics.tmFirstChar;
    lastChar = m.otmTextMetrics.tmLastChar;
    box = boxOf(m);
    boxHeight = std::abs(box.top - box.bottom) + 1;

    const std::int32_t n = lastChar - firstChar + 1;
    if (n < 1) return kGdiFailed;  // a font without a single character code
    // The glyph array always matches the range, so a code in range always has its record.
    if (kind == kAntialiased && (glyphs == nullptr || glyphCount != n)) {
        error = allocGlyphs(n);
        if (error != kNoProblem) return error;
    } else {
        glyphCount = static_cast<std::int16_t>(n);
    }
    // New metrics: the advances are read again, from this font, when first needed.
    delete[] advances;
    advances = nullptr;
    fillAdvanceTable(advanceTable, nullptr, 0, -1);
    asciiAdvancesRead = false;
    highCodesRead[0] = highCodesRead[1] = 0;
    return kNoProblem;
}

ErrorCode FontRec::ensureAdvanceArray() const {
    if (advances != nullptr) return kNoProblem;
    if (glyphCount < 1) return kGdiFailed;
    advances = new (std::nothrow) std::int32_t[glyphCount];
    if (advances == nullptr) return kNewFailed;
    std::fill(advances, advances + glyphCount, 0);
    return kNoProblem;
}

ErrorCode FontRec::readAdvanceSpan(std::int32_t first, std::int32_t last) const {
    first = std::max<std::int32_t>(first, firstChar);
    last = std::min<std::int32_t>(last, lastChar);
    if (first > last) return kNoProblem;  // no code of the span is in the range
    if (hFont == nullptr) return kGdiFailed;
    if (ErrorCode error = ensureAdvanceArray(); error != kNoProblem) return error;
    std::int32_t* span = advances + (first - firstChar);
    HDC dc = CreateCompatibleDC(nullptr);
    static_assert(sizeof(int) == sizeof(std::int32_t));
    bool read = false;
    if (dc != nullptr) {
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(hFont));
        read = GetCharWidth(dc, UINT(first), UINT(last), reinterpret_cast<int*>(span));
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        DeleteDC(dc);
    }
    if (!read) std::fill(span, span + (last - first + 1), 0);
    // The table takes the span's entries; a negative one ends the table's promise.
    for (std::int32_t code = first; code <= last; ++code) {
        advanceTable.byCode[code] = advances[code - firstChar];
        if (advances[code - firstChar] < 0) advanceTable.nonNegative = false;
    }
    return read ? kNoProblem : kGdiFailed;
}

ErrorCode FontRec::readAsciiAdvances() const {
    asciiAdvancesRead = true;  // once, whatever the outcome: a failure leaves zeros, not retries
    return readAdvanceSpan(0, kAsciiEnd - 1);
}

void FontRec::readHighAdvance(std::uint8_t code) const {
    if (!asciiAdvancesRead) readAsciiAdvances();
    const int bit = code - kAsciiEnd;
    highCodesRead[bit >> 6] |= std::uint64_t(1) << (bit & 63);
    readAdvanceSpan(code, code);  // a failure leaves 0 for the code, as for the whole range
}

ErrorCode FontRec::readAdvances() const {
    asciiAdvancesRead = true;
    highCodesRead[0] = highCodesRead[1] = ~std::uint64_t(0);
    if (hFont == nullptr || glyphCount < 1) return kGdiFailed;
    return readAdvanceSpan(firstChar, lastChar);
}

ErrorCode FontRec::allocGlyphs(std::int32_t n) {
    delete[] glyphs;
    glyphs = nullptr;
    glyphCount = 0;
    if (n < 1) return kNoProblem;
    glyphs = new (std::nothrow) GlyphRec[n];
    if (glyphs == nullptr) return kNewFailed;
    glyphCount = static_cast<std::int16_t>(n);
    for (std::int32_t i = 0; i < n; ++i) glyphs[i].code = static_cast<std::int16_t>(firstChar + i);
    return kNoProblem;
}
