// Gray level to palette index for a whole line buffer. On processors with SSSE3 sixteen bytes
// are mapped at a time: clamp to 16, one 16-entry shuffle for levels 0..15 and a select for 16.
// With AVX2 thirty-two bytes go at a time, and a saturating add of 0x70 does clamp and select
// at once: levels 0..15 become 0x70..0x7F (the shuffle reads their low four bits), levels 16
// and above reach 0x80 or more, whose top bit both zeroes the shuffle and picks full ink.
#include "render/translate_bytes.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VX_HAVE_X86 1
#endif

void translateBytesScalar(std::uint8_t* destination, const std::uint8_t* source,
                          std::size_t count, const std::uint8_t* table) {
    for (std::size_t i = 0; i < count; ++i)
        destination[i] = table[std::min<std::uint8_t>(source[i], kFullInk)];
}

#ifdef VX_HAVE_X86
namespace {

// Added with saturation to a level: 0..15 keep their low four bits below the top bit, 16 and
// above set the top bit.
constexpr std::uint8_t kLiftToTopBit = 0x70;

__attribute__((target("ssse3"))) void translateBytesSsse3(std::uint8_t* destination,
                                                          const std::uint8_t* source,
                                                          std::size_t count,
                                                          const std::uint8_t* table) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(table));
    const __m128i full = _mm_set1_epi8(static_cast<char>(table[kFullInk]));
    const __m128i sixteen = _mm_set1_epi8(static_cast<char>(kFullInk));
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i levels = _mm_min_epu8(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i)), sixteen);
        const __m128i isFull = _mm_cmpeq_epi8(levels, sixteen);
        // Level 16 indexes entry 0 in the shuffle (only the low four bits count); the select
        // replaces those lanes by the full-ink index.
        const __m128i mapped = _mm_shuffle_epi8(low, levels);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i),
                         _mm_or_si128(_mm_and_si128(isFull, full),
                                      _mm_andnot_si128(isFull, mapped)));
    }
    translateBytesScalar(destination + i, source + i, count - i, table);
}

__attribute__((target("avx2"))) void translateBytesAvx2(std::uint8_t* destination,
                                                        const std::uint8_t* source,
                                                        std::size_t count,
                                                        const std::uint8_t* table) {
    const __m256i low = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(table)));
    const __m256i full = _mm256_set1_epi8(static_cast<char>(table[kFullInk]));
    const __m256i lift = _mm256_set1_epi8(static_cast<char>(kLiftToTopBit));
    std::size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i lifted = _mm256_adds_epu8(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i)), lift);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i),
                            _mm256_blendv_epi8(_mm256_shuffle_epi8(low, lifted), full, lifted));
    }
    translateBytesSsse3(destination + i, source + i, count - i, table);
}

bool haveSsse3() {
    static const bool have = __builtin_cpu_supports("ssse3");
    return have;
}

bool haveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}

}  // namespace
#endif

void translateBytesTo(std::uint8_t* destination, const std::uint8_t* source, std::size_t count,
                      const std::uint8_t* table) {
#ifdef VX_HAVE_X86
    if (haveAvx2()) {
        translateBytesAvx2(destination, source, count, table);
        return;
    }
    if (haveSsse3()) {
        translateBytesSsse3(destination, source, count, table);
        return;
    }
#endif
    translateBytesScalar(destination, source, count, table);
}

void translateBytes(std::uint8_t* buffer, std::size_t count, const std::uint8_t* table) {
    translateBytesTo(buffer, buffer, count, table);
}
