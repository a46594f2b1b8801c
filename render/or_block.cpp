// OR composition of gray blocks. Glyph rows are a multiple of 4 bytes wide, so a row is ORed
// sixteen, eight and four bytes at a time, with single bytes only for a trimmed block's tail.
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

}  // namespace

void orBlockStrided(std::uint8_t* destination, int destStride, const std::uint8_t* source,
                    int sourceStride, int blockWidth, int rows) {
    if (blockWidth <= 0 || rows <= 0) return;
    for (int r = 0; r < rows; ++r) {
        orRow(destination, source, blockWidth);
        destination += destStride;
        source += sourceStride;
    }
}

void orBlock(std::uint8_t* destination, const std::uint8_t* source, int destStride,
             int blockWidth, int rows) {
    orBlockStrided(destination, destStride, source, blockWidth, blockWidth, rows);
}
