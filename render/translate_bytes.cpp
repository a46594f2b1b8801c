// Gray level to palette index for a whole line buffer. On processors with SSSE3 sixteen bytes
// are mapped at a time: clamp to 16, one 16-entry shuffle for levels 0..15 and a select for 16.
#include "render/translate_bytes.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VX_HAVE_X86 1
#endif

void translateBytesScalar(std::uint8_t* buffer, std::size_t count, const std::uint8_t* table) {
    for (std::size_t i = 0; i < count; ++i)
        buffer[i] = table[std::min<std::uint8_t>(buffer[i], kFullInk)];
}

#ifdef VX_HAVE_X86
namespace {

__attribute__((target("ssse3"))) void translateBytesSsse3(std::uint8_t* buffer,
                                                          std::size_t count,
                                                          const std::uint8_t* table) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(table));
    const __m128i full = _mm_set1_epi8(static_cast<char>(table[kFullInk]));
    const __m128i sixteen = _mm_set1_epi8(static_cast<char>(kFullInk));
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        __m128i* p = reinterpret_cast<__m128i*>(buffer + i);
        const __m128i levels = _mm_min_epu8(_mm_loadu_si128(p), sixteen);
        const __m128i isFull = _mm_cmpeq_epi8(levels, sixteen);
        // Level 16 indexes entry 0 in the shuffle (only the low four bits count); the select
        // replaces those lanes by the full-ink index.
        const __m128i mapped = _mm_shuffle_epi8(low, levels);
        _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(isFull, full),
                                         _mm_andnot_si128(isFull, mapped)));
    }
    translateBytesScalar(buffer + i, count - i, table);
}

bool haveSsse3() {
    static const bool have = __builtin_cpu_supports("ssse3");
    return have;
}

}  // namespace
#endif

void translateBytes(std::uint8_t* buffer, std::size_t count, const std::uint8_t* table) {
#ifdef VX_HAVE_X86
    if (haveSsse3()) {
        translateBytesSsse3(buffer, count, table);
        return;
    }
#endif
    translateBytesScalar(buffer, count, table);
}
