// The advance-summing loop of line fitting.
#include "render/measure_run.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "base/units.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Fills a font's width table, measures text against it and narrows pixel or subpixel positions to
// 16 bits. fillAdvanceTable has to run before measureRun, since it sets both the widths and the
// nonNegative flag that permits testing the limit per block. equalRunLength and storePositions
// share no state with them and work only on the arrays passed in.
void fillAdvanceTable(AdvanceTable& table, const std::int32_t* advances, std::int32_t firstChar,
                      std::int32_t lastChar) {
    // Reset first, so that refilling a table drops a false left by the previous font.
    table.nonNegative = true;
    for (int code = 0; code < kCodeCount; ++code) {
        table.byCode[code] = (advances != nullptr && code >= firstChar && code <= lastChar)
                                 ? advances[code - firstChar]
                                 : 0;
        if (table.byCode[code] < 0) table.nonNegative = false;
    }
}

int measureRun(const AdvanceTable& table, const char* text, int n, std::int32_t available,
               std::int32_t* positions) {
    // Read as unsigned, so codes 128..255 index the table's upper half instead of going negative.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    return measureRunOf(bytes, n, available, positions, table.nonNegative,
                        [&table](std::uint8_t code) { return table.of(code); });
}

int equalRunLength(const std::uint8_t* bytes, int start, int end) {
    const std::uint8_t value = bytes[start];
    int i = start + 1;
    if constexpr (std::endian::native == std::endian::little) {
        // Eight bytes at a time: the lowest set bit of the difference from the repeated value
        // lies in the first byte that differs.
        const std::uint64_t repeated = 0x0101010101010101ull * value;
        for (; i + 8 <= end; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes + i, sizeof word);
            const std::uint64_t differs = word ^ repeated;
            // For "aaab" followed by more bytes, i is 1 and the lowest differing bit is 16, so 1 +
            // 16 / 8 - 0 gives 3.
            if (differs != 0) return i + __builtin_ctzll(differs) / 8 - start;
        }
    }
    while (i < end && bytes[i] == value) ++i;
    return i - start;
}

void storePositions(const std::int32_t* in, std::int16_t* out, int n, bool toScreen) {
    int k = 0;
#if defined(__SSE2__)
    // Eight at a time: the rounding shift, then a saturating pack to 16 bits.
    const __m128i half = _mm_set1_epi32(toScreen ? 2 : 0);
    const int shift = toScreen ? 2 : 0;
    for (; k + 8 <= n; k += 8) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k + 4));
        // Adding 2 before the arithmetic shift rounds halves upward: 6 becomes 2, and -6 becomes
        // -1.
        a = _mm_sra_epi32(_mm_add_epi32(a, half), _mm_cvtsi32_si128(shift));
        b = _mm_sra_epi32(_mm_add_epi32(b, half), _mm_cvtsi32_si128(shift));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packs_epi32(a, b));
    }
#endif
    // Takes the last n % 8 positions after the vector loop, or all of them without SSE2.
    for (; k < n; ++k) {
        const std::int32_t v = toScreen ? units::subToPx(in[k]) : in[k];
        out[k] = static_cast<std::int16_t>(std::clamp<std::int32_t>(
            v, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
    }
}
