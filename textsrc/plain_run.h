// The runs of plain characters the paragraph reader widens straight into its destination: the
// bytes or UTF-16 units before the next one the reader's rules look at (TAB, LF and CR, which
// it acts on; NUL, which it stores but notes; a high byte or a surrogate, which decodes on the
// reader's character-by-character path). On x86-64 sixteen bytes are looked at and widened a
// step with SSE2; the portable path does the same one unit at a time, and is what the vector
// path is held against. The Windows-1252 byte copy below is what the reader keeps a
// Windows-1252 paragraph as; the paragraph store widens those bytes with widenRun1252 when the
// paragraph is first asked for. A UTF-8 paragraph of ASCII and two-byte sequences below U+0300
// is kept as its bytes the same way (copySimpleUtf8Run) and decoded with widenSimpleUtf8.
// Internal to textsrc/ and the store.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/cp1252.h"

namespace textsrc {

constexpr unsigned char kTabByte = 9;
constexpr unsigned char kLineFeedByte = 10;
constexpr unsigned char kCarriageReturnByte = 13;
constexpr unsigned char kNulByte = 0;
// Every byte that stops a run (NUL, TAB, LF, CR) is below this value.
constexpr unsigned char kFirstPlainByte = 14;
constexpr unsigned char kAsciiEnd = 0x80;
// The first code point NFC can change: below it every text is its own NFC form.
constexpr char32_t kFirstCombiningMark = 0x300;
// Lead bytes of the two-byte UTF-8 sequences for U+0080..U+02FF, and the pattern of every
// continuation byte: a paragraph of ASCII and these sequences only is its own NFC form.
constexpr std::uint8_t kSimpleLeadFirst = 0xC2, kSimpleLeadLast = 0xCB;
constexpr std::uint8_t kContinuationMask = 0xC0, kContinuationBits = 0x80;
constexpr std::uint8_t kTwoBytePayloadMask = 0x1F, kContinuationPayloadMask = 0x3F;
constexpr unsigned kContinuationPayloadBits = 6;
constexpr std::uint16_t kSurrogateFirst = 0xD800;
constexpr std::uint16_t kSurrogateMask = 0xF800;  // a unit & mask == kSurrogateFirst is a surrogate

// TAB, LF and CR are acted on; a NUL is stored, but the store keeps a paragraph only up to
// its first one, so the reader notes where that is instead of the store scanning for it.
inline bool stopsRun(unsigned char c) {
    return c == kTabByte || c == kLineFeedByte || c == kCarriageReturnByte || c == kNulByte;
}
inline bool stopsRun(char32_t c) { return c < kFirstPlainByte && stopsRun((unsigned char)c); }

inline bool isContinuationByte(std::uint8_t b) { return (b & kContinuationMask) == kContinuationBits; }
inline bool isSimpleLead(std::uint8_t b) { return b >= kSimpleLeadFirst && b <= kSimpleLeadLast; }

inline bool isSurrogate(std::uint16_t unit) { return (unit & kSurrogateMask) == kSurrogateFirst; }

inline std::uint16_t unitAt(const std::uint8_t* p, bool bigEndian) {
    return bigEndian ? std::uint16_t(p[0] << 8 | p[1]) : std::uint16_t(p[0] | p[1] << 8);
}

// Each widening below returns the length of the run at `p` (at most `n` bytes or units) and
// stores its characters at `out`. It may also write anywhere else in out[0, n): a vector step
// widens a whole block even when the run ends inside it, and the reader stores what follows
// the run over it (or never reads it).

namespace portable {

// Windows-1252: the bytes before the first TAB, LF, CR or NUL, each its code point.
inline std::size_t widenRun1252(const std::uint8_t* p, std::size_t n, char32_t* out) {
    for (std::size_t k = 0; k < n; ++k) {
        if (stopsRun(p[k])) return k;
        out[k] = cp1252::toUnicode(p[k]);
    }
    return n;
}

// Windows-1252 kept as bytes: the bytes before the first TAB, LF, CR or NUL, copied as they are.
inline std::size_t copyRunBytes(const std::uint8_t* p, std::size_t n, std::uint8_t* out) {
    for (std::size_t k = 0; k < n; ++k) {
        if (stopsRun(p[k])) return k;
        out[k] = p[k];
    }
    return n;
}

// UTF-8: the ASCII bytes before the first TAB, LF, CR, NUL or byte of a multi-byte sequence.
inline std::size_t widenAsciiRun(const std::uint8_t* p, std::size_t n, char32_t* out) {
    for (std::size_t k = 0; k < n; ++k) {
        if (stopsRun(p[k]) || p[k] >= kAsciiEnd) return k;
        out[k] = p[k];
    }
    return n;
}

// UTF-16: the `n` whole units at `p` (2n bytes) before the first TAB, LF, CR, NUL or
// surrogate, each its code point; `beyondLatin` is set when one of them is U+0300 or above.
inline std::size_t widenUtf16Run(const std::uint8_t* p, std::size_t n, bool bigEndian,
                                 char32_t* out, bool& beyondLatin) {
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint16_t unit = unitAt(p + 2 * k, bigEndian);
        if (stopsRun(char32_t(unit)) || isSurrogate(unit)) return k;
        beyondLatin |= unit >= kFirstCombiningMark;
        out[k] = unit;
    }
    return n;
}

// UTF-8 kept as bytes: the bytes before the first TAB, LF, CR, NUL or byte that is neither
// ASCII nor part of a whole two-byte sequence led by C2..CB, copied as they are; a lead whose
// continuation is not among the `n` bytes ends the run before it. `chars` receives the
// characters of the run (its bytes less their continuations).
inline std::size_t copySimpleUtf8Run(const std::uint8_t* p, std::size_t n, std::uint8_t* out,
                                     std::size_t& chars) {
    std::size_t k = 0;
    std::size_t continuations = 0;
    while (k < n) {
        const std::uint8_t b = p[k];
        if (b < kAsciiEnd) {
            if (stopsRun(b)) break;
            out[k++] = b;
            continue;
        }
        if (!isSimpleLead(b) || k + 1 >= n || !isContinuationByte(p[k + 1])) break;
        out[k] = b;
        out[k + 1] = p[k + 1];
        k += 2;
        ++continuations;
    }
    chars = k - continuations;
    return k;
}

// One character of widenSimpleUtf8: the byte at k of the n at p (ASCII, or a last byte
// alone) or the two-byte sequence it leads, written at out[chars]; k and chars move past it.
inline void widenSimpleStep(const std::uint8_t* p, std::size_t n, std::size_t& k, char32_t* out,
                            std::size_t& chars) {
    const std::uint8_t b = p[k];
    if (b < kAsciiEnd || k + 1 >= n) {
        out[chars++] = b;
        ++k;
        return;
    }
    out[chars++] = (char32_t(b & kTwoBytePayloadMask) << kContinuationPayloadBits) |
                   (p[k + 1] & kContinuationPayloadMask);
    k += 2;
}

// Decodes `n` bytes that copySimpleUtf8Run took whole (ASCII and two-byte sequences only)
// into code points at `out`; returns the number of characters.
inline std::size_t widenSimpleUtf8(const std::uint8_t* p, std::size_t n, char32_t* out) {
    std::size_t chars = 0;
    for (std::size_t k = 0; k < n;) widenSimpleStep(p, n, k, out, chars);
    return chars;
}

}  // namespace portable

#if defined(__SSE2__)
namespace sse2 {

constexpr std::size_t kBlock = 16;               // bytes a step
constexpr std::size_t kWideStep = 4 * kBlock;    // bytes a step while nothing stands out

inline __m128i load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// 0xFF where a byte is below kFirstPlainByte or at 0x80 and up (negative as a signed byte):
// every byte a run of either encoding may stop at, in one compare.
inline __m128i candidates(__m128i bytes) { return _mm_cmpgt_epi8(_mm_set1_epi8(char(kFirstPlainByte)), bytes); }

// Bit k set where byte k is a TAB, LF, CR or NUL.
inline unsigned stopMask(__m128i bytes) {
    const __m128i stops = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(char(kTabByte))),
                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8(char(kLineFeedByte)))),
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(char(kCarriageReturnByte))),
                     _mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
    return unsigned(_mm_movemask_epi8(stops));
}

// The sixteen bytes zero-extended to sixteen four-byte characters at `out`.
inline void widen16(__m128i bytes, char32_t* out) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_unpacklo_epi8(bytes, zero);
    const __m128i high = _mm_unpackhi_epi8(bytes, zero);
    auto* to = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(to, _mm_unpacklo_epi16(low, zero));
    _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(low, zero));
    _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(high, zero));
    _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(high, zero));
}

// Widens 64-byte steps at p[k] while none of their bytes is a candidate; returns the new k.
inline std::size_t widenPlainSteps(const std::uint8_t* p, std::size_t k, std::size_t n, char32_t* out) {
    for (; k + kWideStep <= n; k += kWideStep) {
        const __m128i a = load(p + k), b = load(p + k + 16), c = load(p + k + 32), d = load(p + k + 48);
        const __m128i any = _mm_or_si128(_mm_or_si128(candidates(a), candidates(b)),
                                         _mm_or_si128(candidates(c), candidates(d)));
        if (_mm_movemask_epi8(any) != 0) break;
        widen16(a, out + k);
        widen16(b, out + k + 16);
        widen16(c, out + k + 32);
        widen16(d, out + k + 48);
    }
    return k;
}

// Where the run ends in a block of candidates already widened at `out` (16 when it goes on).
// Windows-1252: bytes 0x00-0x7F and 0xA0-0xFF are the code points of the same value, so only
// the bytes 0x80-0x9F (below 0xA0 as signed bytes) take the table, all of the block's, past a
// stop too: whatever the reader leaves in its destination is a character some byte stands
// for. UTF-8: a byte of a multi-byte sequence ends the run as a stop does. A control that is
// no stop is a plain character in both.
template <bool kCodePage>
inline unsigned runEnd(__m128i bytes, const std::uint8_t* p, char32_t* out) {
    unsigned ends = stopMask(bytes);
    if constexpr (kCodePage) {
        unsigned tabled = unsigned(
            _mm_movemask_epi8(_mm_cmplt_epi8(bytes, _mm_set1_epi8(char(cp1252::kHighLast + 1)))));
        for (; tabled != 0; tabled &= tabled - 1) {
            const unsigned at = unsigned(__builtin_ctz(tabled));
            out[at] = cp1252::toUnicode(p[at]);
        }
    } else {
        ends |= unsigned(_mm_movemask_epi8(bytes));
    }
    return ends == 0 ? unsigned(kBlock) : unsigned(__builtin_ctz(ends));
}

// The one-at-a-time widening of the same run.
template <bool kCodePage>
inline std::size_t widenAlone(const std::uint8_t* p, std::size_t n, char32_t* out) {
    return kCodePage ? portable::widenRun1252(p, n, out) : portable::widenAsciiRun(p, n, out);
}

// A Windows-1252 run that goes on past its first block (most go on to the line end).
template <bool kCodePage>
std::size_t widenLongRun(const std::uint8_t* p, std::size_t n, char32_t* out) {
    std::size_t k = kBlock;
    while (k + kBlock <= n) {
        k = widenPlainSteps(p, k, n, out);
        if (k + kBlock > n) break;
        const __m128i bytes = load(p + k);
        widen16(bytes, out + k);
        if (_mm_movemask_epi8(candidates(bytes)) != 0) {
            const unsigned end = runEnd<kCodePage>(bytes, p + k, out + k);
            if (end < kBlock) return k + end;
        }
        k += kBlock;
    }
    return k + widenAlone<kCodePage>(p + k, n - k, out + k);
}

// In line, a block at a time: most runs between the special bytes of a UTF-8 text, and many
// lines, end inside their first block. A Windows-1252 run that goes on takes the 64-byte steps
// out of line; an ASCII run of UTF-8, mostly short, stays in line.
template <bool kCodePage>
inline std::size_t widenBytes(const std::uint8_t* p, std::size_t n, char32_t* out) {
    std::size_t k = 0;
    for (; k + kBlock <= n; k += kBlock) {
        const __m128i bytes = load(p + k);
        widen16(bytes, out + k);
        if (_mm_movemask_epi8(candidates(bytes)) != 0) {
            const unsigned end = runEnd<kCodePage>(bytes, p + k, out + k);
            if (end < kBlock) return k + end;
        }
        if (kCodePage) return widenLongRun<kCodePage>(p, n, out);
    }
    return k + widenAlone<kCodePage>(p + k, n - k, out + k);
}

inline std::size_t widenRun1252(const std::uint8_t* p, std::size_t n, char32_t* out) {
    return widenBytes<true>(p, n, out);
}

// 0xFF where a byte is at most kFirstPlainByte - 1 (unsigned): the controls a byte run may stop
// at; the bytes of the code page's upper half are plain here.
inline __m128i lowControls(__m128i bytes) {
    return _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(char(kFirstPlainByte - 1))), bytes);
}

// The bytes before the first TAB, LF, CR or NUL, copied sixteen at a time: 64-byte steps while
// no byte is a control, a stop found in a block by its mask.
inline std::size_t copyRunBytes(const std::uint8_t* p, std::size_t n, std::uint8_t* out) {
    std::size_t k = 0;
    while (k + kBlock <= n) {
        for (; k + kWideStep <= n; k += kWideStep) {
            const __m128i a = load(p + k), b = load(p + k + 16), c = load(p + k + 32), d = load(p + k + 48);
            const __m128i any = _mm_or_si128(_mm_or_si128(lowControls(a), lowControls(b)),
                                             _mm_or_si128(lowControls(c), lowControls(d)));
            if (_mm_movemask_epi8(any) != 0) break;
            auto* to = reinterpret_cast<__m128i*>(out + k);
            _mm_storeu_si128(to, a);
            _mm_storeu_si128(to + 1, b);
            _mm_storeu_si128(to + 2, c);
            _mm_storeu_si128(to + 3, d);
        }
        if (k + kBlock > n) break;
        const __m128i bytes = load(p + k);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), bytes);
        const unsigned stops = stopMask(bytes);
        if (stops != 0) return k + unsigned(__builtin_ctz(stops));
        k += kBlock;
    }
    return k + portable::copyRunBytes(p + k, n - k, out + k);
}

inline std::size_t widenAsciiRun(const std::uint8_t* p, std::size_t n, char32_t* out) {
    return widenBytes<false>(p, n, out);
}

// Eight units a step, swapped into the machine's order for a big-endian text.
inline std::size_t widenUtf16Run(const std::uint8_t* p, std::size_t n, bool bigEndian,
                                 char32_t* out, bool& beyondLatin) {
    constexpr std::size_t kUnits = kBlock / 2;
    const __m128i zero = _mm_setzero_si128();
    std::size_t k = 0;
    for (; k + kUnits <= n; k += kUnits) {
        __m128i units = load(p + 2 * k);
        if (bigEndian) units = _mm_or_si128(_mm_slli_epi16(units, 8), _mm_srli_epi16(units, 8));
        const __m128i stops = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16(kTabByte)),
                         _mm_cmpeq_epi16(units, _mm_set1_epi16(kLineFeedByte))),
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16(kCarriageReturnByte)),
                                      _mm_cmpeq_epi16(units, zero)),
                         _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(short(kSurrogateMask))),
                                         _mm_set1_epi16(short(kSurrogateFirst)))));
        auto* to = reinterpret_cast<__m128i*>(out + k);
        _mm_storeu_si128(to, _mm_unpacklo_epi16(units, zero));
        _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(units, zero));
        // Saturating subtraction leaves a lane non-zero only where the unit is above U+02FF;
        // two mask bits a unit.
        const __m128i high = _mm_subs_epu16(units, _mm_set1_epi16(short(kFirstCombiningMark - 1)));
        const unsigned highBits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(high, zero))) ^ 0xFFFFu;
        const unsigned stopBits = unsigned(_mm_movemask_epi8(stops));
        if (stopBits != 0) {
            const unsigned endByte = unsigned(__builtin_ctz(stopBits));
            beyondLatin |= (highBits & ((1u << endByte) - 1)) != 0;
            return k + endByte / 2;
        }
        beyondLatin |= highBits != 0;
    }
    return k + portable::widenUtf16Run(p + 2 * k, n - k, bigEndian, out + k, beyondLatin);
}

// The UTF-8 byte run of portable::copySimpleUtf8Run, sixteen bytes a block and four blocks a
// step while none of them holds a control or a byte the run ends at. In byte lanes: the leads C2..CB, the
// continuations 80..BF, the stops (looked for only where a control below kFirstPlainByte is);
// a continuation must stand exactly where the byte before it is a lead (the lead lanes shifted
// up one, the last lead of the block before carried in), and a high byte that is neither ends
// the run. Continuations are counted in byte lanes, summed before a lane could pass 255.
namespace utf8run {

// As signed bytes: continuations 80..BF are below C0, the leads C2..CB between C1 and CC.
inline __m128i continuationLanes(__m128i bytes) {
    return _mm_cmplt_epi8(bytes, _mm_set1_epi8(char(kContinuationMask)));
}
inline __m128i leadLanes(__m128i bytes) {
    return _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(char(kSimpleLeadFirst - 1))),
                         _mm_cmplt_epi8(bytes, _mm_set1_epi8(char(kSimpleLeadLast + 1))));
}
// 0xFF in each lane whose byte is no part of a two-byte sequence or ASCII, given the lead
// lanes of the block before: a continuation not after a lead, a lead not before one, or a high
// byte that is neither.
inline __m128i sequenceLanes(__m128i bytes, __m128i leads, __m128i conts, __m128i leadsBefore) {
    const __m128i expected = _mm_or_si128(_mm_slli_si128(leads, 1), _mm_srli_si128(leadsBefore, 15));
    const __m128i high = _mm_cmplt_epi8(bytes, _mm_setzero_si128());
    return _mm_or_si128(_mm_xor_si128(conts, expected), _mm_andnot_si128(_mm_or_si128(leads, conts), high));
}

// The same with the stops, which are looked for only where a control below kFirstPlainByte is.
inline __m128i badLanes(__m128i bytes, __m128i leads, __m128i conts, __m128i leadsBefore) {
    __m128i bad = sequenceLanes(bytes, leads, conts, leadsBefore);
    if (_mm_movemask_epi8(lowControls(bytes)) != 0) {
        bad = _mm_or_si128(bad, _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(char(kTabByte))),
                                                          _mm_cmpeq_epi8(bytes, _mm_set1_epi8(char(kLineFeedByte)))),
                                             _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(char(kCarriageReturnByte))),
                                                          _mm_cmpeq_epi8(bytes, _mm_setzero_si128()))));
    }
    return bad;
}

}  // namespace utf8run

inline std::size_t copySimpleUtf8Run(const std::uint8_t* p, std::size_t n, std::uint8_t* out,
                                     std::size_t& chars) {
    using namespace utf8run;
    constexpr std::size_t kLaneSteps = 63;  // four-block steps a byte lane can count (4 * 63 < 256)
    const __m128i zero = _mm_setzero_si128();
    __m128i laneCounts = zero;
    std::size_t laneSteps = 0;
    std::size_t continuations = 0;
    const auto sumLanes = [&]() {
        const __m128i sums = _mm_sad_epu8(laneCounts, zero);
        continuations += std::size_t(_mm_cvtsi128_si32(sums)) + std::size_t(_mm_extract_epi16(sums, 4));
        laneCounts = zero;
        laneSteps = 0;
    };
    __m128i leadsBefore = zero;  // the lead lanes of the block before k
    std::size_t k = 0;
    // Four blocks a step while all of them are taken whole.
    for (; k + kWideStep <= n; k += kWideStep) {
        const __m128i a = load(p + k), b = load(p + k + 16), c = load(p + k + 32), d = load(p + k + 48);
        const __m128i la = leadLanes(a), lb = leadLanes(b), lc = leadLanes(c), ld = leadLanes(d);
        const __m128i ca = continuationLanes(a), cb = continuationLanes(b), cc = continuationLanes(c),
                      cd = continuationLanes(d);
        // Any control ends the step (the block loop below tells a stop from a plain control).
        const __m128i bad = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(sequenceLanes(a, la, ca, leadsBefore), sequenceLanes(b, lb, cb, la)),
                         _mm_or_si128(sequenceLanes(c, lc, cc, lb), sequenceLanes(d, ld, cd, lc))),
            _mm_or_si128(_mm_or_si128(lowControls(a), lowControls(b)), _mm_or_si128(lowControls(c), lowControls(d))));
        if (_mm_movemask_epi8(bad) != 0) break;
        auto* to = reinterpret_cast<__m128i*>(out + k);
        _mm_storeu_si128(to, a);
        _mm_storeu_si128(to + 1, b);
        _mm_storeu_si128(to + 2, c);
        _mm_storeu_si128(to + 3, d);
        laneCounts = _mm_sub_epi8(laneCounts, _mm_add_epi8(_mm_add_epi8(ca, cb), _mm_add_epi8(cc, cd)));
        if (++laneSteps == kLaneSteps) sumLanes();
        leadsBefore = ld;
    }
    sumLanes();
    // A block at a time to the block the run ends in.
    for (; k + kBlock <= n; k += kBlock) {
        const __m128i bytes = load(p + k);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), bytes);
        const __m128i leads = leadLanes(bytes);
        const __m128i conts = continuationLanes(bytes);
        const unsigned bad = unsigned(_mm_movemask_epi8(badLanes(bytes, leads, conts, leadsBefore)));
        const unsigned contBits = unsigned(_mm_movemask_epi8(conts));
        if (bad != 0) {
            const unsigned end = unsigned(__builtin_ctz(bad));
            for (unsigned before = contBits & ((1u << end) - 1); before != 0; before &= before - 1) ++continuations;
            // A lead whose continuation is missing (the byte before `end`) stays out of the run.
            const unsigned leadBefore = end == 0 ? unsigned(_mm_movemask_epi8(leadsBefore)) >> (kBlock - 1)
                                                 : (unsigned(_mm_movemask_epi8(leads)) >> (end - 1)) & 1u;
            const unsigned missing = leadBefore & ~(contBits >> end) & 1u;
            const std::size_t runEnd = k + end - missing;
            chars = runEnd - continuations;
            return runEnd;
        }
        for (unsigned bits = contBits; bits != 0; bits &= bits - 1) ++continuations;
        leadsBefore = leads;
    }
    // A lead that ended the last block is taken again with its continuation.
    const std::size_t carry = k > 0 ? (unsigned(_mm_movemask_epi8(leadsBefore)) >> (kBlock - 1)) & 1u : 0;
    k -= carry;
    std::size_t tailChars = 0;
    const std::size_t tail = portable::copySimpleUtf8Run(p + k, n - k, out + k, tailChars);
    chars = k - continuations + tailChars;
    return k + tail;
}

// Sixteen ASCII bytes at a time, a block with a sequence one byte at a time.
inline std::size_t widenSimpleUtf8(const std::uint8_t* p, std::size_t n, char32_t* out) {
    std::size_t k = 0;
    std::size_t chars = 0;
    while (k + kBlock <= n) {
        const __m128i bytes = load(p + k);
        if (_mm_movemask_epi8(bytes) == 0) {
            widen16(bytes, out + chars);
            k += kBlock;
            chars += kBlock;
            continue;
        }
        const std::size_t blockEnd = k + kBlock;
        while (k < blockEnd) portable::widenSimpleStep(p, n, k, out, chars);
    }
    return chars + portable::widenSimpleUtf8(p + k, n - k, out + chars);
}

}  // namespace sse2

using sse2::copyRunBytes;
using sse2::copySimpleUtf8Run;
using sse2::widenSimpleUtf8;
using sse2::widenAsciiRun;
using sse2::widenRun1252;
using sse2::widenUtf16Run;
#else
using portable::copyRunBytes;
using portable::copySimpleUtf8Run;
using portable::widenSimpleUtf8;
using portable::widenAsciiRun;
using portable::widenRun1252;
using portable::widenUtf16Run;
#endif

}  // namespace textsrc
