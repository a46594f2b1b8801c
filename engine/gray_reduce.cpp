// 4 x 4 supersampling reduction, ink box and crop. The reduction treats sixteen mono bytes
// (with SSE2, and eight in a half step at a row's end) or eight of each of the four rows of a
// block row at once: the bits of each nibble of every row are counted in place, three rows'
// counts summed in their nibbles (at most 12, so no nibble carries into the next) and the
// fourth row's added as the nibbles are parted into gray pixels, giving thirty-two or sixteen
// gray pixels per step.
#include "engine/gray_reduce.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "base/units.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "render/translate_bytes.h"

namespace {

constexpr int kGrayPerMonoByte = 2;    // a mono byte holds two blocks' widths
constexpr int kBytesPerStep = 8;       // mono bytes per row handled in one wide step
constexpr std::uint8_t kPaperByte = 0xFF;
constexpr int kGlyphRowAlign = 4;      // bytes per glyph row are a multiple of this
constexpr std::int32_t kInkChunkCols = 1024;  // gray columns the ink box scans at a time

// Ink subpixels in the upper and the lower nibble of the inverted bytes of four rows.
inline void countByte(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d,
                      std::uint8_t& hi, std::uint8_t& lo) {
    const std::uint32_t ink = std::uint32_t(std::uint8_t(~a)) | std::uint32_t(std::uint8_t(~b)) << 8 |
                              std::uint32_t(std::uint8_t(~c)) << 16 |
                              std::uint32_t(std::uint8_t(~d)) << 24;
    hi = static_cast<std::uint8_t>(__builtin_popcount(ink & 0xF0F0F0F0u));
    lo = static_cast<std::uint8_t>(__builtin_popcount(ink & 0x0F0F0F0Fu));
}

constexpr std::uint64_t kLowNibbles = 0x0F0F0F0F0F0F0F0Full;

// The bits of each nibble of eight bytes, counted in that nibble (0..4).
inline std::uint64_t nibbleCounts(std::uint64_t ink) {
    std::uint64_t x = ink - ((ink >> 1) & 0x5555555555555555ull);
    return (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
}

// The ink subpixels of the upper and lower nibbles of eight byte columns of four inverted rows,
// one count a byte.
inline void blockCounts(std::uint64_t i0, std::uint64_t i1, std::uint64_t i2, std::uint64_t i3,
                        std::uint64_t& hi, std::uint64_t& lo) {
    const std::uint64_t three = nibbleCounts(i0) + nibbleCounts(i1) + nibbleCounts(i2);
    const std::uint64_t fourth = nibbleCounts(i3);
    lo = (three & kLowNibbles) + (fourth & kLowNibbles);
    hi = ((three >> 4) & kLowNibbles) + ((fourth >> 4) & kLowNibbles);
}

inline std::uint64_t load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Writes the sixteen gray pixels of eight byte columns (upper nibble left of lower) and returns
// which of them hold ink, as bits from the leftmost.
inline std::uint32_t storeInterleaved(std::uint8_t* out, std::uint64_t hi, std::uint64_t lo) {
    std::uint32_t columns = 0;
    for (int k = 0; k < kBytesPerStep; ++k) {
        out[2 * k] = static_cast<std::uint8_t>(hi >> (8 * k));
        out[2 * k + 1] = static_cast<std::uint8_t>(lo >> (8 * k));
        columns |= (out[2 * k] != 0 ? 1u : 0u) << (2 * k);
        columns |= (out[2 * k + 1] != 0 ? 1u : 0u) << (2 * k + 1);
    }
    return columns;
}

#if defined(__SSE2__)
// Mono bytes per row in one wide step: sixteen, giving thirty-two gray pixels.
constexpr int kBytesPerWideStep = 16;

// The bits of each nibble of sixteen bytes, counted in that nibble (0..4).
inline __m128i nibbleCounts16(__m128i ink) {
    const __m128i m55 = _mm_set1_epi8(0x55), m33 = _mm_set1_epi8(0x33);
    const __m128i x = _mm_sub_epi8(ink, _mm_and_si128(_mm_srli_epi16(ink, 1), m55));
    return _mm_add_epi8(_mm_and_si128(x, m33), _mm_and_si128(_mm_srli_epi16(x, 2), m33));
}

inline __m128i loadInverted(const std::uint8_t* p) {
    return _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8(-1));
}

// The inked pixels of sixteen gray pixels, as bits from the leftmost.
inline std::uint32_t inkedOf(__m128i pixels) {
    constexpr std::uint32_t kSixteenColumns = 0xFFFF;
    const auto paper = std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(pixels, _mm_setzero_si128())));
    return ~paper & kSixteenColumns;
}

// The gray pixels of the four inverted rows i0..i3 of sixteen (or, with the upper halves 0,
// eight) mono bytes: the left and the right sixteen.
inline void countBlocks16(__m128i i0, __m128i i1, __m128i i2, __m128i i3, __m128i& left,
                          __m128i& right) {
    const __m128i low = _mm_set1_epi8(0x0F);
    const __m128i three =
        _mm_add_epi8(_mm_add_epi8(nibbleCounts16(i0), nibbleCounts16(i1)), nibbleCounts16(i2));
    const __m128i fourth = nibbleCounts16(i3);
    const __m128i lo = _mm_add_epi8(_mm_and_si128(three, low), _mm_and_si128(fourth, low));
    const __m128i hi = _mm_add_epi8(_mm_and_si128(_mm_srli_epi16(three, 4), low),
                                    _mm_and_si128(_mm_srli_epi16(fourth, 4), low));
    left = _mm_unpacklo_epi8(hi, lo);
    right = _mm_unpackhi_epi8(hi, lo);
}

// Reduces sixteen mono bytes of the four rows from m (rows rowBytes apart) into the 32 gray
// pixels at out; returns which of them hold ink, as bits from the leftmost. With kClear the
// same bytes of the four rows from paper (the writable form of m) are made paper. No branch
// on the ink: inside a glyph's band paper and ink alternate too unevenly for a skip to be
// foreseen, and a wrong guess costs more than the step.
template <bool kClear>
inline std::uint32_t reduceWideStep(const std::uint8_t* m, std::ptrdiff_t rowBytes,
                                    std::uint8_t* out, std::uint8_t* paper) {
    const __m128i i0 = loadInverted(m), i1 = loadInverted(m + rowBytes);
    const __m128i i2 = loadInverted(m + 2 * rowBytes), i3 = loadInverted(m + 3 * rowBytes);
    if constexpr (kClear) {
        const __m128i allPaper = _mm_set1_epi8(-1);
        for (int k = 0; k < units::kSubPerPx; ++k)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(paper + k * rowBytes), allPaper);
    }
    __m128i left, right;
    countBlocks16(i0, i1, i2, i3, left, right);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), left);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + kBytesPerWideStep), right);
    constexpr int kHalfColumns = 16;
    return inkedOf(left) | inkedOf(right) << kHalfColumns;
}

// Eight mono bytes inverted into the lower half of a vector, the upper half 0 (paper).
inline __m128i loadInverted8(const std::uint8_t* p) {
    return _mm_xor_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                         _mm_set_epi64x(0, -1));
}

// The same for eight mono bytes, giving sixteen gray pixels.
template <bool kClear>
inline std::uint32_t reduceHalfStep(const std::uint8_t* m, std::ptrdiff_t rowBytes,
                                    std::uint8_t* out, std::uint8_t* paper) {
    const __m128i i0 = loadInverted8(m), i1 = loadInverted8(m + rowBytes);
    const __m128i i2 = loadInverted8(m + 2 * rowBytes), i3 = loadInverted8(m + 3 * rowBytes);
    if constexpr (kClear) {
        const __m128i allPaper = _mm_set1_epi8(-1);
        for (int k = 0; k < units::kSubPerPx; ++k)
            _mm_storel_epi64(reinterpret_cast<__m128i*>(paper + k * rowBytes), allPaper);
    }
    __m128i left, right;
    countBlocks16(i0, i1, i2, i3, left, right);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), left);
    return inkedOf(left);
}
#endif

// The reduction in eight-byte word steps and a byte tail (the form of a target without SSE2);
// with kClear it makes the mono bytes it read paper again through paperAfter (the writable form
// of r.mono).
template <bool kClear>
ReducedInk reduceWords(const GrayRasters& r, std::int32_t cellCols, std::int32_t cellRows,
                       std::uint8_t* paperAfter) {
    // Whatever of the cell lies outside the rasters counts as paper.
    const std::int32_t rows = std::min(cellRows, r.grayRows);
    const std::int32_t byteCols =
        std::min((std::max(cellCols, 0) + 1) / kGrayPerMonoByte,
                 std::min(r.monoRowBytes, r.grayPitch / kGrayPerMonoByte));
    // The box covers the cell's columns only, not the extra one an odd width reduces.
    const std::int32_t boxCols = std::max(0, std::min(cellCols, r.grayPitch));
    ReducedInk found;
    std::int32_t left = std::numeric_limits<std::int32_t>::max(), right = -1;
    std::int32_t top = -1, bottom = -1;
    // Notes the inked columns (bits from column base) of row i.
    auto note = [&](std::int32_t i, std::int32_t base, std::uint32_t columns) {
        const std::int32_t inCell = boxCols - base;
        if (inCell <= 0) return;
        if (inCell < 32) columns &= (std::uint32_t(1) << inCell) - 1;
        if (columns == 0) return;
        left = std::min(left, base + std::int32_t(__builtin_ctz(columns)));
        right = std::max(right, base + 31 - std::int32_t(__builtin_clz(columns)));
        if (top < 0) top = i;
        bottom = i;
    };
    for (std::int32_t i = 0; i < rows; ++i) {
        const std::uint8_t* m0 = r.mono + std::size_t(units::kSubPerPx * i) * r.monoRowBytes;
        const std::uint8_t* m1 = m0 + r.monoRowBytes;
        const std::uint8_t* m2 = m1 + r.monoRowBytes;
        const std::uint8_t* m3 = m2 + r.monoRowBytes;
        std::uint8_t* g = r.gray + std::size_t(i) * r.grayPitch;
        // The same four rows, writable, when they are made paper.
        std::uint8_t* c0 = kClear ? paperAfter + (m0 - r.mono) : nullptr;
        std::uint8_t* const c[4] = {c0, c0 + (kClear ? r.monoRowBytes : 0),
                                    c0 + (kClear ? 2 * r.monoRowBytes : 0),
                                    c0 + (kClear ? 3 * r.monoRowBytes : 0)};
        std::int32_t b = 0;
        for (; b + kBytesPerStep <= byteCols; b += kBytesPerStep) {
            const std::uint64_t i0 = ~load64(m0 + b), i1 = ~load64(m1 + b);
            const std::uint64_t i2 = ~load64(m2 + b), i3 = ~load64(m3 + b);
            if ((i0 | i1 | i2 | i3) == 0) {  // pure paper
                std::memset(g + kGrayPerMonoByte * b, 0, kGrayPerMonoByte * kBytesPerStep);
                continue;
            }
            if constexpr (kClear) {
                for (std::uint8_t* row : c) std::memset(row + b, kPaperByte, kBytesPerStep);
            }
            std::uint64_t hi, lo;
            blockCounts(i0, i1, i2, i3, hi, lo);
            note(i, kGrayPerMonoByte * b, storeInterleaved(g + kGrayPerMonoByte * b, hi, lo));
        }
        for (; b < byteCols; ++b) {
            std::uint8_t* pair = g + kGrayPerMonoByte * b;
            if ((m0[b] & m1[b] & m2[b] & m3[b]) == kPaperByte) {
                pair[0] = pair[1] = 0;
                continue;
            }
            countByte(m0[b], m1[b], m2[b], m3[b], pair[0], pair[1]);
            if constexpr (kClear) {
                for (std::uint8_t* row : c) row[b] = kPaperByte;
            }
            note(i, kGrayPerMonoByte * b, (pair[0] != 0 ? 1u : 0u) | (pair[1] != 0 ? 2u : 0u));
        }
    }
    if (top >= 0) found = ReducedInk{true, InkBox{left, top, right, bottom}};
    return found;
}

#if defined(__SSE2__)
// The widest rows the vector form reduces, in mono bytes (2048 gray pixels): its record of the
// inked columns lives on the stack. Wider rasters take the word form.
constexpr std::int32_t kMaxVectorBytes = 1024;
constexpr int kGrayPerWideStep = kGrayPerMonoByte * kBytesPerWideStep;
constexpr int kMaskBits = 32;

// Of a unit of gray pixels from column base, the bits of the columns that lie in the box's
// first boxCols columns.
inline std::uint32_t inCellColumns(std::int32_t base, std::int32_t boxCols) {
    const std::int32_t inCell = boxCols - base;
    if (inCell <= 0) return 0;
    return inCell >= kMaskBits ? ~std::uint32_t(0) : (std::uint32_t(1) << inCell) - 1;
}

// The reduction in sixteen-byte vector steps, one eight-byte half step and a byte tail. Each
// row runs the same steps whatever it holds; the inked columns are ORed per step over all rows
// and turned into the box's sides once at the end, so a row costs its steps and little more.
template <bool kClear>
ReducedInk reduceVector(const GrayRasters& r, std::int32_t cellCols, std::int32_t cellRows,
                        std::uint8_t* paperAfter) {
    const std::int32_t rows = std::min(cellRows, r.grayRows);
    const std::int32_t byteCols =
        std::min((std::max(cellCols, 0) + 1) / kGrayPerMonoByte,
                 std::min(r.monoRowBytes, r.grayPitch / kGrayPerMonoByte));
    if (byteCols > kMaxVectorBytes) return reduceWords<kClear>(r, cellCols, cellRows, paperAfter);
    const std::int32_t boxCols = std::max(0, std::min(cellCols, r.grayPitch));
    const std::ptrdiff_t rowBytes = r.monoRowBytes;
    const std::int32_t wideSteps = std::max(byteCols, 0) / kBytesPerWideStep;
    const bool half = std::max(byteCols, 0) % kBytesPerWideStep >= kBytesPerStep;
    const std::int32_t halfFrom = wideSteps * kBytesPerWideStep;
    const std::int32_t tailFrom = halfFrom + (half ? kBytesPerStep : 0);
    // The units' inked columns, ORed over the rows: the wide steps', then the half step's, then
    // the byte tail's, each as bits from the unit's first gray pixel. Only the last unit can
    // reach past the box (the extra column of an odd cell): its columns are masked to the box.
    std::uint32_t unitInk[kMaxVectorBytes / kBytesPerWideStep + 2];
    std::fill_n(unitInk, wideSteps + 2, 0u);  // the units in use; a glyph's band has few
    const std::uint32_t lastWideKeep = inCellColumns((wideSteps - 1) * kGrayPerWideStep, boxCols);
    const std::uint32_t halfKeep = inCellColumns(halfFrom * kGrayPerMonoByte, boxCols);
    const std::uint32_t tailKeep = inCellColumns(tailFrom * kGrayPerMonoByte, boxCols);
    std::int32_t top = -1, bottom = -1;
    for (std::int32_t i = 0; i < rows; ++i) {
        const std::ptrdiff_t rowOffset = std::ptrdiff_t(units::kSubPerPx * i) * rowBytes;
        const std::uint8_t* m = r.mono + rowOffset;
        std::uint8_t* g = r.gray + std::size_t(i) * r.grayPitch;
        // The same four rows, writable, when they are made paper.
        std::uint8_t* paper = kClear ? paperAfter + rowOffset : nullptr;
        std::uint32_t rowInk = 0;
        for (std::int32_t step = 0; step < wideSteps; ++step) {
            const std::int32_t b = step * kBytesPerWideStep;
            std::uint32_t columns = reduceWideStep<kClear>(m + b, rowBytes, g + kGrayPerMonoByte * b,
                                                           kClear ? paper + b : nullptr);
            if (step == wideSteps - 1) columns &= lastWideKeep;
            unitInk[step] |= columns;
            rowInk |= columns;
        }
        if (half) {
            const std::int32_t b = halfFrom;
            const std::uint32_t columns =
                reduceHalfStep<kClear>(m + b, rowBytes, g + kGrayPerMonoByte * b,
                                       kClear ? paper + b : nullptr) &
                halfKeep;
            unitInk[wideSteps] |= columns;
            rowInk |= columns;
        }
        std::uint32_t tail = 0;
        for (std::int32_t b = tailFrom; b < byteCols; ++b) {
            std::uint8_t* pair = g + kGrayPerMonoByte * b;
            countByte(m[b], m[b + rowBytes], m[b + 2 * rowBytes], m[b + 3 * rowBytes], pair[0],
                      pair[1]);
            if constexpr (kClear) {
                for (int k = 0; k < units::kSubPerPx; ++k) paper[b + k * rowBytes] = kPaperByte;
            }
            tail |= ((pair[0] != 0 ? 1u : 0u) | (pair[1] != 0 ? 2u : 0u))
                    << (kGrayPerMonoByte * (b - tailFrom));
        }
        tail &= tailKeep;
        unitInk[wideSteps + 1] |= tail;
        rowInk |= tail;
        if (rowInk != 0) {
            if (top < 0) top = i;
            bottom = i;
        }
    }
    if (top < 0) return ReducedInk{};
    std::int32_t left = std::numeric_limits<std::int32_t>::max(), right = -1;
    auto sides = [&](std::uint32_t columns, std::int32_t base) {
        if (columns == 0) return;
        left = std::min(left, base + std::int32_t(__builtin_ctz(columns)));
        right = std::max(right, base + kMaskBits - 1 - std::int32_t(__builtin_clz(columns)));
    };
    for (std::int32_t step = 0; step < wideSteps; ++step)
        sides(unitInk[step], step * kGrayPerWideStep);
    sides(unitInk[wideSteps], halfFrom * kGrayPerMonoByte);
    sides(unitInk[wideSteps + 1], tailFrom * kGrayPerMonoByte);
    return ReducedInk{true, InkBox{left, top, right, bottom}};
}
#endif

}  // namespace

ReducedInk reduceToGray(const GrayRasters& r, std::int32_t cellCols, std::int32_t cellRows) {
#if defined(__SSE2__)
    return reduceVector<false>(r, cellCols, cellRows, nullptr);
#else
    return reduceWords<false>(r, cellCols, cellRows, nullptr);
#endif
}

ReducedInk reduceToGrayPortable(const GrayRasters& r, std::int32_t cellCols, std::int32_t cellRows) {
    return reduceWords<false>(r, cellCols, cellRows, nullptr);
}

ReducedInk reduceToGrayClearing(const GrayRasters& r, std::int32_t cellCols, std::int32_t cellRows,
                                std::uint8_t* paperAfter) {
    if (paperAfter == nullptr) return reduceToGray(r, cellCols, cellRows);
#if defined(__SSE2__)
    return reduceVector<true>(r, cellCols, cellRows, paperAfter);
#else
    return reduceWords<true>(r, cellCols, cellRows, paperAfter);
#endif
}

bool foldAbovePen(const GrayRasters& r, std::int32_t cellCols, std::int32_t cellRows,
                  std::int32_t penY) {
    const std::int32_t cols = std::max(0, std::min(cellCols, r.grayPitch));
    const std::int32_t rows = std::min(cellRows, r.grayRows);
    // The pen row must lie inside the cell and the raster to take the ink.
    if (penY <= 0 || penY >= rows || cols == 0) return false;
    bool lifted = false;
    for (std::int32_t y = 0; y < penY && !lifted; ++y) {
        const std::uint8_t* row = r.gray + std::size_t(y) * r.grayPitch;
        lifted = std::any_of(row, row + cols, [](std::uint8_t v) { return v != 0; });
    }
    if (!lifted) return false;  // nothing above the pen: the picture stays as it is
    for (std::int32_t c = 0; c < cols; ++c) {
        int carry = 0;
        for (std::int32_t y = 0; y < penY; ++y) {
            std::uint8_t& above = r.gray[std::size_t(y) * r.grayPitch + c];
            carry += above;
            above = 0;
        }
        // What a full pixel cannot take goes on to the pixel below it, so no ink is lost;
        // in practice the pen row, or the one under it, takes it all.
        for (std::int32_t y = penY; y < rows && carry > 0; ++y) {
            std::uint8_t& gray = r.gray[std::size_t(y) * r.grayPitch + c];
            const int taken = std::min(carry, int(kFullInk) - gray);
            gray = static_cast<std::uint8_t>(gray + taken);
            carry -= taken;
        }
    }
    return true;
}

InkBox inkBox(const GrayRasters& r, std::int32_t cellCols, std::int32_t cellRows) {
    const std::int32_t rows = std::min(cellRows, r.grayRows);
    const std::int32_t cols = std::max(0, std::min(cellCols, r.grayPitch));
    InkBox box;
    // The columns are ORed over all rows, a chunk of columns at a time; a row's own OR tells
    // whether it holds ink. Both work a 64-bit word of eight gray pixels at a time.
    std::int32_t firstRow = -1, lastRow = -1, firstCol = -1, lastCol = -1;
    for (std::int32_t chunk = 0; chunk < cols; chunk += kInkChunkCols) {
        const std::int32_t width = std::min(kInkChunkCols, cols - chunk);
        const std::int32_t words = width / kBytesPerStep;
        std::uint64_t columnWords[kInkChunkCols / kBytesPerStep] = {};
        std::uint8_t columnTail[kBytesPerStep] = {};
        for (std::int32_t y = 0; y < rows; ++y) {
            const std::uint8_t* row = r.gray + std::size_t(y) * r.grayPitch + chunk;
            std::uint64_t rowInk = 0;
            for (std::int32_t w = 0; w < words; ++w) {
                const std::uint64_t v = load64(row + std::size_t(w) * kBytesPerStep);
                columnWords[w] |= v;
                rowInk |= v;
            }
            for (std::int32_t c = words * kBytesPerStep; c < width; ++c) {
                columnTail[c - words * kBytesPerStep] |= row[c];
                rowInk |= row[c];
            }
            if (rowInk != 0) {
                if (firstRow < 0 || y < firstRow) firstRow = y;
                lastRow = std::max(lastRow, y);
            }
        }
        std::uint8_t columns[kInkChunkCols];
        std::memcpy(columns, columnWords, std::size_t(words) * kBytesPerStep);
        std::memcpy(columns + words * kBytesPerStep, columnTail,
                    std::size_t(width - words * kBytesPerStep));
        for (std::int32_t c = 0; c < width; ++c) {
            if (columns[c] == 0) continue;
            if (firstCol < 0) firstCol = chunk + c;
            lastCol = chunk + c;
        }
    }
    if (firstRow >= 0) box = InkBox{firstCol, firstRow, lastCol, lastRow};
    return box;
}

ErrorCode storeGlyph(const GrayRasters& r, GlyphRec& glyph, std::int32_t code,
                     std::int32_t cellCols, std::int32_t cellRows, std::int32_t penX,
                     std::int32_t penY) {
    const InkBox ink = inkBox(r, cellCols, cellRows);
    // The box of an empty cell is (0, 0, 0, 0), as is the box of ink in the top-left gray pixel
    // alone; that pixel tells them apart, so such ink is kept rather than dropped.
    const bool cornerInked = cellCols > 0 && cellRows > 0 && r.grayPitch > 0 && r.grayRows > 0 &&
                             r.gray[0] != 0;
    const bool inked = ink.right != 0 || ink.bottom != 0 || cornerInked;
    return storeGlyph(r, glyph, code, cellCols, cellRows, penX, penY, ReducedInk{inked, ink});
}

ErrorCode storeGlyph(const GrayRasters& r, GlyphRec& glyph, std::int32_t code,
                     std::int32_t cellCols, std::int32_t cellRows, std::int32_t penX,
                     std::int32_t penY, const ReducedInk& found) {
    glyph.code = static_cast<std::int16_t>(code);
    if (!found.inked) return kNoProblem;
    InkBox ink = found.box;
    // The box tells whether any ink lies above the line's cell, so only such a glyph pays
    // for the fold and a second look at its box.
    if (ink.top < penY && foldAbovePen(r, cellCols, cellRows, penY)) ink = inkBox(r, cellCols, cellRows);
    const std::int32_t inkWidth = ink.right - ink.left + 1;
    const std::int32_t rows = ink.bottom - ink.top + 1;
    const std::int32_t width = (inkWidth + kGlyphRowAlign - 1) / kGlyphRowAlign * kGlyphRowAlign;
    const std::size_t bytes = std::size_t(width) * std::size_t(rows);
    auto* bits = new (std::nothrow) std::uint8_t[bytes];
    if (bits == nullptr) return kNewFailed;
    // Each row is its ink, then zeros up to the row's width (fewer than kGlyphRowAlign).
    // Where the gray row holds the whole width from the box's left, it is copied in fixed
    // 8- and 4-byte moves, the last four bytes masked to the ink as they are moved: a row is a
    // few dozen bytes, too few for a library copy's set-up to pay, and the pad's length
    // differs from glyph to glyph, too unevenly for a branch on it to be foreseen.
    const std::size_t pad = std::size_t(width - inkWidth);
    if (ink.left + width <= r.grayPitch) {
        constexpr std::int32_t kWide = 8, kNarrow = kGlyphRowAlign;
        // Of the row's last four bytes, those that are ink, as a mask in memory order.
        constexpr std::uint8_t kAllBits = 0xFF;
        std::uint8_t keepBytes[kNarrow];
        for (std::int32_t k = 0; k < kNarrow; ++k)
            keepBytes[k] = std::size_t(k) + pad < std::size_t(kNarrow) ? kAllBits : 0;
        std::uint32_t lastKeep;
        std::memcpy(&lastKeep, keepBytes, kNarrow);
        const std::int32_t lastAt = width - kNarrow;
        for (std::int32_t k = 0; k < rows; ++k) {
            std::uint8_t* row = bits + std::size_t(k) * std::size_t(width);
            const std::uint8_t* from = r.gray + std::size_t(ink.top + k) * r.grayPitch + ink.left;
            std::int32_t x = 0;
            for (; x + kWide <= lastAt; x += kWide) std::memcpy(row + x, from + x, kWide);
            if (x < lastAt) std::memcpy(row + x, from + x, kNarrow);
            std::uint32_t last;
            std::memcpy(&last, from + lastAt, kNarrow);
            last &= lastKeep;
            std::memcpy(row + lastAt, &last, kNarrow);
        }
    } else {
        for (std::int32_t k = 0; k < rows; ++k) {
            std::uint8_t* row = bits + std::size_t(k) * std::size_t(width);
            std::memcpy(row, r.gray + std::size_t(ink.top + k) * r.grayPitch + ink.left,
                        std::size_t(inkWidth));
            std::memset(row + inkWidth, 0, pad);
        }
    }
    glyph.left = static_cast<std::int16_t>(ink.left - penX);
    glyph.top = static_cast<std::int16_t>(ink.top - penY);
    glyph.width = static_cast<std::int16_t>(width);
    glyph.rows = static_cast<std::int16_t>(rows);
    glyph.bits = bits;
    return kNoProblem;
}
