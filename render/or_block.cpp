// OR composition of gray blocks. Glyph rows are a multiple of 4 bytes wide, so a row is ORed
// sixteen, eight and four bytes at a time, with single bytes only for a trimmed block's tail.
// Most glyphs of text sizes are 4 to 16 bytes wide: those widths get loops of their own with
// the row's loads fixed at compile time and two rows a step, since per-row loop overhead
// dominates such blocks.
#include "render/or_block.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

inline void orRow(std::uint8_t* d, const std::uint8_t* s, int width) {
    int c = 0;
#if defined(__SSE2__)
    for (; c + 16 <= width; c += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + c));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + c));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + c), _mm_or_si128(a, b));
    }
#endif
    for (; c + 8 <= width; c += 8) {
        std::uint64_t a, b;
        std::memcpy(&a, d + c, 8);
        std::memcpy(&b, s + c, 8);
        a |= b;
        std::memcpy(d + c, &a, 8);
    }
    for (; c + 4 <= width; c += 4) {
        std::uint32_t a, b;
        std::memcpy(&a, d + c, 4);
        std::memcpy(&b, s + c, 4);
        a |= b;
        std::memcpy(d + c, &a, 4);
    }
    for (; c < width; ++c) d[c] |= s[c];
}

// A whole-word OR of the word's 4 or 8 bytes, through memcpy so alignment never matters.
template <typename Word>
inline void orWord(std::uint8_t* d, const std::uint8_t* s) {
    Word a, b;
    std::memcpy(&a, d, sizeof a);
    std::memcpy(&b, s, sizeof b);
    a |= b;
    std::memcpy(d, &a, sizeof a);
}

// One row of exactly kWidth bytes, kWidth one of 4, 8, 12, 16.
template <int kWidth>
inline void orRowFixed(std::uint8_t* d, const std::uint8_t* s) {
    if constexpr (kWidth == 4) {
        orWord<std::uint32_t>(d, s);
    } else if constexpr (kWidth == 8) {
        orWord<std::uint64_t>(d, s);
    } else if constexpr (kWidth == 12) {
        orWord<std::uint64_t>(d, s);
        orWord<std::uint32_t>(d + 8, s + 8);
    } else {
        static_assert(kWidth == 16);
#if defined(__SSE2__)
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(a, b));
#else
        orWord<std::uint64_t>(d, s);
        orWord<std::uint64_t>(d + 8, s + 8);
#endif
    }
}

// Two rows an iteration: a glyph has about ten rows at text sizes, so the loop's own count,
// compare and pointer steps are a large part of each row's cost.
template <int kWidth>
void orRowsFixed(std::uint8_t* d, int destStride, const std::uint8_t* s, int sourceStride,
                 int rows) {
    const std::ptrdiff_t dStep = destStride, sStep = sourceStride;
    for (; rows >= 2; rows -= 2) {
        orRowFixed<kWidth>(d, s);
        orRowFixed<kWidth>(d + dStep, s + sStep);
        d += 2 * dStep;
        s += 2 * sStep;
    }
    if (rows > 0) orRowFixed<kWidth>(d, s);
}

}  // namespace

namespace {

inline void orOneBlock(std::uint8_t* destination, int destStride, const std::uint8_t* source,
                       int sourceStride, int blockWidth, int rows) {
    if (blockWidth <= 0 || rows <= 0) return;
    switch (blockWidth) {
        case 4: return orRowsFixed<4>(destination, destStride, source, sourceStride, rows);
        case 8: return orRowsFixed<8>(destination, destStride, source, sourceStride, rows);
        case 12: return orRowsFixed<12>(destination, destStride, source, sourceStride, rows);
        case 16: return orRowsFixed<16>(destination, destStride, source, sourceStride, rows);
        default: break;
    }
    for (int r = 0; r < rows; ++r) {
        orRow(destination, source, blockWidth);
        destination += destStride;
        source += sourceStride;
    }
}

}  // namespace

void orBlock(std::uint8_t* destination, int destStride, const std::uint8_t* source,
             int sourceStride, int blockWidth, int rows) {
    orOneBlock(destination, destStride, source, sourceStride, blockWidth, rows);
}

void orBlocks(std::uint8_t* buffer, int destStride, const GrayBlock* blocks, std::size_t count) {
    const std::ptrdiff_t stride = destStride;
    for (const GrayBlock* b = blocks; b != blocks + count; ++b)
        orOneBlock(buffer + b->y * stride + b->x, destStride, b->source, b->sourceStride,
                   b->width, b->rows);
}
