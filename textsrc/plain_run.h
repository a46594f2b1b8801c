// The paragraph reader's scan: the length of a run of bytes before the next TAB, LF, CR or
// NUL, sixteen or eight bytes at a time. Internal to textsrc/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace textsrc {

constexpr unsigned char kTabByte = 9;
constexpr unsigned char kLineFeedByte = 10;
constexpr unsigned char kCarriageReturnByte = 13;
constexpr unsigned char kNulByte = 0;
// Every byte a run stops at (TAB, LF, CR, NUL) is below this value.
constexpr std::uint64_t kFirstPlainByte = 14;

// TAB, LF and CR are acted on; a NUL is stored, but the store keeps a paragraph only up to
// its first one, so the reader notes where that is instead of the store scanning for it.
inline bool stopsRun(unsigned char c) {
    return c == kTabByte || c == kLineFeedByte || c == kCarriageReturnByte || c == kNulByte;
}

// The number of bytes at `p`, at most `length`, before the first TAB, LF, CR or NUL.
inline std::size_t plainRun(const unsigned char* p, std::size_t length) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i tab = _mm_set1_epi8(char(kTabByte));
    const __m128i lineFeed = _mm_set1_epi8(char(kLineFeedByte));
    const __m128i carriageReturn = _mm_set1_epi8(char(kCarriageReturnByte));
    const __m128i nul = _mm_setzero_si128();
    while (i + 16 <= length) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i hits = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(block, tab), _mm_cmpeq_epi8(block, lineFeed)),
            _mm_or_si128(_mm_cmpeq_epi8(block, carriageReturn), _mm_cmpeq_epi8(block, nul)));
        const unsigned mask = unsigned(_mm_movemask_epi8(hits));
        if (mask != 0) return i + std::size_t(__builtin_ctz(mask));
        i += 16;
    }
#endif
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    while (i + 8 <= length) {
        std::uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        // Non-zero whenever some byte of the word is below kFirstPlainByte; only then are
        // its bytes looked at one by one.
        if (((word - kOnes * kFirstPlainByte) & ~word & kHighBits) != 0) {
            for (std::size_t k = 0; k < 8; ++k) {
                if (stopsRun(p[i + k])) return i + k;
            }
        }
        i += 8;
    }
    for (; i < length; ++i) {
        if (stopsRun(p[i])) return i;
    }
    return length;
}

}  // namespace textsrc
