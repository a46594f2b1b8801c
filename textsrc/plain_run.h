// The runs of plain characters the paragraph reader widens straight into its destination: the
// bytes or UTF-16 units before the next one the reader's rules look at (TAB, LF and CR, which
// it acts on; NUL, which it stores but notes; a high byte or a surrogate, which decodes on the
// reader's character-by-character path). On x86-64 sixteen bytes are looked at and widened a
// step with SSE2 (the UTF-8 byte run 32 at a time with AVX2 where the processor has it); the
// portable path does the same one unit at a time, and is what the vector paths are held
// against. The Windows-1252 byte copy below is what the reader keeps a
// Windows-1252 paragraph as; the paragraph store widens those bytes with widenRun1252 when the
// paragraph is first asked for. A UTF-8 paragraph of ASCII, two-byte sequences of kept
// characters (everything below U+0300, and the letters of Greek, Cyrillic, Armenian, Hebrew
// and Arabic without their marks) and three-byte sequences of NFC-inert characters
// (unicode/nfc_inert.h: curly quotes, dashes, currency signs, most CJK) is kept as its bytes
// the same way (copySimpleUtf8Run) and decoded with widenSimpleUtf8. Internal to textsrc/ and
// the store.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "platform/cp1252.h"
#include "unicode/nfc_inert.h"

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
// Lead bytes of the two-byte UTF-8 sequences for U+0080..U+02FF and of those for U+03C0..U+047F
// (Greek from pi, Cyrillic), every one of them a kept character (the vector runs take these),
// and the pattern of every continuation byte.
constexpr std::uint8_t kSimpleLeadFirst = 0xC2, kSimpleLeadLast = 0xCB;
constexpr std::uint8_t kWholeLeadFirst = 0xCF, kWholeLeadLast = 0xD1;
constexpr std::uint8_t kContinuationMask = 0xC0, kContinuationBits = 0x80;
// Every two-byte lead (C0..DF) under kTwoByteLeadMask is kTwoByteLeadBits.
constexpr std::uint8_t kTwoByteLeadMask = 0xE0, kTwoByteLeadBits = 0xC0;
constexpr std::uint8_t kTwoBytePayloadMask = 0x1F, kContinuationPayloadMask = 0x3F;
constexpr unsigned kContinuationPayloadBits = 6;
// Lead bytes of the three-byte sequences (U+0800..U+FFFF, and the overlong and surrogate forms
// E0 80..9F and ED A0..BF, which the inert bitmap holds no bit for) and the payload of the lead.
constexpr std::uint8_t kThreeByteLeadFirst = 0xE0, kThreeByteLeadLast = 0xEF;
constexpr std::uint8_t kThreeBytePayloadMask = 0x0F;
constexpr std::size_t kThreeByteLength = 3;
// Bytes a kept UTF-8 paragraph may take a character, at most.
constexpr std::size_t kMaxKeptUtf8BytesPerChar = kThreeByteLength;
constexpr std::uint16_t kSurrogateFirst = 0xD800;
constexpr std::uint16_t kSurrogateMask = 0xF800;  // a unit & mask == kSurrogateFirst is a surrogate

// TAB, LF and CR are acted on; a NUL is stored, but the store keeps a paragraph only up to
// its first one, so the reader notes where that is instead of the store scanning for it.
inline bool stopsRun(unsigned char c) {
    return c == kTabByte || c == kLineFeedByte || c == kCarriageReturnByte || c == kNulByte;
}
inline bool stopsRun(char32_t c) { return c < kFirstPlainByte && stopsRun((unsigned char)c); }

inline bool isContinuationByte(std::uint8_t b) { return (b & kContinuationMask) == kContinuationBits; }
inline bool isSimpleLead(std::uint8_t b) {
    return (b >= kSimpleLeadFirst && b <= kSimpleLeadLast) || (b >= kWholeLeadFirst && b <= kWholeLeadLast);
}

// Whether every sequence `lead` begins is a kept character, by the two-byte table.
constexpr bool everySequenceKept(std::uint8_t lead) {
    for (unsigned second = kContinuationBits; second <= 0xBFu; ++second) {
        const char32_t c = char32_t(lead & kTwoBytePayloadMask) << kContinuationPayloadBits |
                           char32_t(second & kContinuationPayloadMask);
        if (!unicode::isNfcKeptTwoByte(c)) return false;
    }
    return true;
}
static_assert([] {
    for (unsigned b = kSimpleLeadFirst; b <= kWholeLeadLast; ++b) {
        const bool simple = b <= kSimpleLeadLast || b >= kWholeLeadFirst;
        if (simple && !everySequenceKept(std::uint8_t(b))) return false;
    }
    return true;
}(), "a lead the vector runs take whole begins a character the two-byte table does not keep");

// True when the two bytes at p are a well-formed sequence of a kept two-byte character. The
// bitmap's word and bit are the code point's: an overlong form (lead C0 or C1) lands below
// U+0080, which has no bit set.
inline bool isKeptTwoByteSequence(const std::uint8_t* p) {
    if ((p[0] & kTwoByteLeadMask) != kTwoByteLeadBits || !isContinuationByte(p[1])) return false;
    const unsigned c = unsigned(p[0] & kTwoBytePayloadMask) << kContinuationPayloadBits |
                       unsigned(p[1] & kContinuationPayloadMask);
    return ((unicode::kNfcTwoByteBits[c / unicode::kInertWordBits] >> (c % unicode::kInertWordBits)) & 1u) != 0;
}

// True when the three bytes at p are a well-formed sequence of an NFC-inert character. The
// bitmap's word is the lead's payload and the second byte's, its bit the third byte's: an
// overlong form lands on a code point below U+0800 and a surrogate on U+D800..U+DFFF, neither
// of which has a bit set.
inline bool isInertSequence(const std::uint8_t* p) {
    if (p[0] < kThreeByteLeadFirst || p[0] > kThreeByteLeadLast || !isContinuationByte(p[1]) ||
        !isContinuationByte(p[2])) {
        return false;
    }
    const unsigned word = unsigned(p[0] & kThreeBytePayloadMask) << kContinuationPayloadBits |
                          unsigned(p[1] & kContinuationPayloadMask);
    return ((unicode::kNfcInertBits[word] >> (p[2] & kContinuationPayloadMask)) & 1u) != 0;
}

// The code point of a three-byte sequence.
inline char32_t threeByteCodePoint(const std::uint8_t* p) {
    return char32_t(p[0] & kThreeBytePayloadMask) << (2 * kContinuationPayloadBits) |
           char32_t(p[1] & kContinuationPayloadMask) << kContinuationPayloadBits |
           char32_t(p[2] & kContinuationPayloadMask);
}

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
// ASCII nor part of a whole two-byte sequence of a kept character or a whole three-byte
// sequence of an NFC-inert character, copied as they are; a sequence not wholly among the `n`
// bytes ends the run before it. `chars` receives the characters of the run (its bytes less their
// continuations).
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
        if (b < kThreeByteLeadFirst) {
            if (k + 1 >= n) break;
            if (isSimpleLead(b) ? !isContinuationByte(p[k + 1]) : !isKeptTwoByteSequence(p + k)) break;
            out[k] = b;
            out[k + 1] = p[k + 1];
            k += 2;
            ++continuations;
            continue;
        }
        if (k + kThreeByteLength > n || !isInertSequence(p + k)) break;
        out[k] = b;
        out[k + 1] = p[k + 1];
        out[k + 2] = p[k + 2];
        k += kThreeByteLength;
        continuations += kThreeByteLength - 1;
    }
    chars = k - continuations;
    return k;
}

// One character of widenSimpleUtf8: the byte at k of the n at p (ASCII, or a byte whose
// sequence the n bytes cut, alone) or the two- or three-byte sequence it leads, written at
// out[chars]; k and chars move past it.
inline void widenSimpleStep(const std::uint8_t* p, std::size_t n, std::size_t& k, char32_t* out,
                            std::size_t& chars) {
    const std::uint8_t b = p[k];
    if (b >= kThreeByteLeadFirst && k + kThreeByteLength <= n) {
        out[chars++] = threeByteCodePoint(p + k);
        k += kThreeByteLength;
        return;
    }
    if (b < kAsciiEnd || k + 1 >= n) {
        out[chars++] = b;
        ++k;
        return;
    }
    out[chars++] = (char32_t(b & kTwoBytePayloadMask) << kContinuationPayloadBits) |
                   (p[k + 1] & kContinuationPayloadMask);
    k += 2;
}

// Decodes `n` bytes that copySimpleUtf8Run took whole (ASCII, two- and three-byte sequences
// only, any two-byte lead C2..DF) into code points at `out`; returns the number of characters.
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

// The UTF-8 byte run of portable::copySimpleUtf8Run as far as its first three-byte sequence or
// two-byte lead outside C2..CB and CF..D1 (copyWithInertSequences takes it on past a kept
// one), four 16-byte blocks a step (one block at a time near the end of the bytes; the last
// bytes by the portable run, which may take such a sequence itself). Each block gives three
// bit masks, bit i for byte i: its high bytes (the byte's own top bit), its continuations
// 80..BF and its leads C2..CB and CF..D1. Joined
// into one integer a step, the run holds while every continuation stands exactly after a lead
// (continuations == leads << 1, the last lead of the step before carried in) and every high
// byte is one of the two (high == leads | continuations); a stop ends it too, looked for only
// in a step that holds a control below kFirstPlainByte. Continuations are counted by their
// bits.
namespace utf8run {

// Bit i set for byte i of the block: a continuation 80..BF (below C0 as signed bytes).
inline unsigned continuationBits(__m128i bytes) {
    return unsigned(_mm_movemask_epi8(_mm_cmplt_epi8(bytes, _mm_set1_epi8(char(kContinuationMask)))));
}

// The leads C2..CB moved to the bottom of the signed range (-128 up), below every other byte
// moved so: one signed compare finds them; the leads CF..D1 the same way.
constexpr std::uint8_t kSignedBottom = 0x80;
constexpr std::uint8_t kLeadShift = std::uint8_t(kSignedBottom - kSimpleLeadFirst);
constexpr std::uint8_t kShiftedLeadEnd = std::uint8_t(kSignedBottom + (kSimpleLeadLast - kSimpleLeadFirst) + 1);
constexpr std::uint8_t kWholeLeadShift = std::uint8_t(kSignedBottom - kWholeLeadFirst);
constexpr std::uint8_t kShiftedWholeLeadEnd =
    std::uint8_t(kSignedBottom + (kWholeLeadLast - kWholeLeadFirst) + 1);

// Bit i set for byte i of the block: a lead C2..CB. The runs look for these first; only where
// a block or step then holds a bad byte are the leads CF..D1 (greekCyrillicLeadBits) added and
// it looked at again, so that Latin text pays nothing for them.
inline unsigned leadBits(__m128i bytes) {
    const __m128i shifted = _mm_add_epi8(bytes, _mm_set1_epi8(char(kLeadShift)));
    return unsigned(_mm_movemask_epi8(_mm_cmplt_epi8(shifted, _mm_set1_epi8(char(kShiftedLeadEnd)))));
}

// Bit i set for byte i of the block: a lead CF..D1.
inline unsigned greekCyrillicLeadBits(__m128i bytes) {
    const __m128i shifted = _mm_add_epi8(bytes, _mm_set1_epi8(char(kWholeLeadShift)));
    return unsigned(_mm_movemask_epi8(_mm_cmplt_epi8(shifted, _mm_set1_epi8(char(kShiftedWholeLeadEnd)))));
}

// Bit i set where byte i is no part of the run's bytes: a continuation not after a lead, a
// lead not before one (seen at the byte after it), a high byte that is neither, or a stop.
// `carry` is 1 when the byte before bit 0 is a lead; bits outside `widthMask` are dropped.
inline std::uint64_t badBits(std::uint64_t high, std::uint64_t conts, std::uint64_t leads,
                             std::uint64_t carry, std::uint64_t stops, std::uint64_t widthMask) {
    return ((conts ^ ((leads << 1) | carry)) | (high & ~(leads | conts)) | stops) & widthMask;
}

// The set bits of a mask, by halves and quarters (the SSE2 baseline has no popcount).
inline std::size_t bitCount(std::uint64_t bits) {
    bits = bits - ((bits >> 1) & 0x5555555555555555ull);
    bits = (bits & 0x3333333333333333ull) + ((bits >> 2) & 0x3333333333333333ull);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return std::size_t((bits * 0x0101010101010101ull) >> 56);
}

// The run's end where the first bad bit of the bytes at k is: before a lead whose continuation
// is missing (the byte before the bad one, or the carried lead before k). `continuations`
// counts those before k; `chars` receives the run's characters.
inline std::size_t endAt(std::size_t k, std::uint64_t bad, std::uint64_t conts, std::uint64_t leads,
                         std::uint64_t carry, std::size_t continuations, std::size_t& chars) {
    const unsigned first = unsigned(__builtin_ctzll(bad));
    const std::uint64_t leadBefore = first == 0 ? carry : (leads >> (first - 1)) & 1u;
    continuations += bitCount(conts & ((std::uint64_t(1) << first) - 1));
    const std::size_t end = k + first - std::size_t(leadBefore);
    chars = end - continuations;
    return end;
}

// The run from k on, given `carry` (the byte before k is a lead) and the `continuations`
// before k: a block at a time, the last bytes one by one.
inline std::size_t finishRun(const std::uint8_t* p, std::size_t n, std::uint8_t* out, std::size_t k,
                             std::uint64_t carry, std::size_t continuations, std::size_t& chars) {
    constexpr std::uint64_t kBlockWidth = (std::uint64_t(1) << kBlock) - 1;
    for (; k + kBlock <= n; k += kBlock) {
        const __m128i bytes = load(p + k);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), bytes);
        const std::uint64_t conts = continuationBits(bytes);
        std::uint64_t leads = leadBits(bytes);
        const std::uint64_t high = unsigned(_mm_movemask_epi8(bytes));
        const std::uint64_t stops = stopMask(bytes);
        std::uint64_t bad = badBits(high, conts, leads, carry, stops, kBlockWidth);
        if (bad != 0) {
            leads |= greekCyrillicLeadBits(bytes);
            bad = badBits(high, conts, leads, carry, stops, kBlockWidth);
            if (bad != 0) return endAt(k, bad, conts, leads, carry, continuations, chars);
        }
        continuations += bitCount(conts);
        carry = leads >> (kBlock - 1);
    }
    // A lead that ended the last block is taken again with its continuation.
    k -= std::size_t(carry);
    std::size_t tailChars = 0;
    const std::size_t tail = portable::copySimpleUtf8Run(p + k, n - k, out + k, tailChars);
    chars = k - continuations + tailChars;
    return k + tail;
}

}  // namespace utf8run

// The run of ASCII and the two-byte letters led by C2..CB and CF..D1 alone (any other lead
// ends it).
inline std::size_t copyTwoByteRun(const std::uint8_t* p, std::size_t n, std::uint8_t* out,
                                  std::size_t& chars) {
    using namespace utf8run;
    constexpr std::uint64_t kStepWidth = ~std::uint64_t(0);
    std::size_t continuations = 0;
    std::uint64_t carry = 0;  // 1 when the byte before k is a lead
    std::size_t k = 0;
    for (; k + kWideStep <= n; k += kWideStep) {
        const __m128i a = load(p + k), b = load(p + k + 16), c = load(p + k + 32), d = load(p + k + 48);
        auto* to = reinterpret_cast<__m128i*>(out + k);
        _mm_storeu_si128(to, a);
        _mm_storeu_si128(to + 1, b);
        _mm_storeu_si128(to + 2, c);
        _mm_storeu_si128(to + 3, d);
        const auto join = [](unsigned w, unsigned x, unsigned y, unsigned z) {
            return std::uint64_t(w) | std::uint64_t(x) << 16 | std::uint64_t(y) << 32 | std::uint64_t(z) << 48;
        };
        const std::uint64_t high = join(unsigned(_mm_movemask_epi8(a)), unsigned(_mm_movemask_epi8(b)),
                                        unsigned(_mm_movemask_epi8(c)), unsigned(_mm_movemask_epi8(d)));
        const std::uint64_t conts = join(continuationBits(a), continuationBits(b), continuationBits(c),
                                         continuationBits(d));
        std::uint64_t leads = join(leadBits(a), leadBits(b), leadBits(c), leadBits(d));
        std::uint64_t stops = 0;
        const __m128i controls = _mm_or_si128(_mm_or_si128(lowControls(a), lowControls(b)),
                                              _mm_or_si128(lowControls(c), lowControls(d)));
        if (_mm_movemask_epi8(controls) != 0) stops = join(stopMask(a), stopMask(b), stopMask(c), stopMask(d));
        std::uint64_t bad = badBits(high, conts, leads, carry, stops, kStepWidth);
        if (bad != 0) {
            leads |= join(greekCyrillicLeadBits(a), greekCyrillicLeadBits(b), greekCyrillicLeadBits(c),
                          greekCyrillicLeadBits(d));
            bad = badBits(high, conts, leads, carry, stops, kStepWidth);
            if (bad != 0) return endAt(k, bad, conts, leads, carry, continuations, chars);
        }
        continuations += bitCount(conts);
        carry = leads >> (kWideStep - 1);
    }
    return finishRun(p, n, out, k, carry, continuations, chars);
}

// True when p[k] begins a whole kept two-byte or inert three-byte sequence among the n bytes.
inline bool isKeptSequence(const std::uint8_t* p, std::size_t n, std::size_t k) {
    if (p[k] < kThreeByteLeadFirst) return k + 1 < n && isKeptTwoByteSequence(p + k);
    return k + kThreeByteLength <= n && isInertSequence(p + k);
}

// Copies the character at p[k] when it is a whole kept two-byte or inert three-byte character
// among the n bytes (k and chars move past it); false, nothing moved, otherwise.
inline bool takeSequence(const std::uint8_t* p, std::size_t n, std::uint8_t* out, std::size_t& k,
                         std::size_t& chars) {
    const std::uint8_t b = p[k];
    if (b < kThreeByteLeadFirst) {
        if (k + 1 >= n || !isKeptTwoByteSequence(p + k)) return false;
        out[k] = b;
        out[k + 1] = p[k + 1];
        k += 2;
    } else {
        if (k + kThreeByteLength > n || !isInertSequence(p + k)) return false;
        out[k] = b;
        out[k + 1] = p[k + 1];
        out[k + 2] = p[k + 2];
        k += kThreeByteLength;
    }
    ++chars;
    return true;
}

// A vector form's two-byte run (`twoByteRun`, which ends at every lead but C2..CB and CF..D1) taken on
// over the kept characters it stops at (Greek, Cyrillic, Hebrew, Arabic letters; inert
// three-byte characters). From one of them the bytes are taken a character at a time, the
// ASCII between them a block at a time (a paragraph of Cyrillic or CJK, or of words with a
// curly quote or dash every few); once kWideStep bytes have gone by without another, the
// vector run takes over again, so Latin text without them is the vector run's alone.
template <typename TwoByteRun>
inline std::size_t copyWithInertSequences(TwoByteRun twoByteRun, const std::uint8_t* p, std::size_t n,
                                          std::uint8_t* out, std::size_t& chars) {
    std::size_t k = 0;
    chars = 0;
    for (;;) {
        std::size_t runChars = 0;
        k += twoByteRun(p + k, n - k, out + k, runChars);
        chars += runChars;
        if (k >= n || !isKeptSequence(p, n, k)) return k;
        std::size_t lastOwn = k;  // where the last character the vector run stops at began
        for (;;) {
            if (!isSimpleLead(p[k])) lastOwn = k;
            if (!takeSequence(p, n, out, k, chars)) return k;
            // The ASCII after it, up to the next byte that is no plain ASCII.
            bool plainStretch = false;
            while (k < n && p[k] < kAsciiEnd) {
                if (k + kBlock > n || k - lastOwn >= kWideStep) {
                    plainStretch = true;
                    break;
                }
                const __m128i bytes = load(p + k);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), bytes);
                const unsigned special = unsigned(_mm_movemask_epi8(candidates(bytes)));
                const unsigned ascii = special == 0 ? unsigned(kBlock) : unsigned(__builtin_ctz(special));
                k += ascii;
                chars += ascii;
                if (special != 0 && p[k] < kAsciiEnd) {
                    plainStretch = true;  // a control: the run decides what it is
                    break;
                }
            }
            if (plainStretch || k >= n) break;
        }
    }
}

inline std::size_t copySimpleUtf8Run(const std::uint8_t* p, std::size_t n, std::uint8_t* out,
                                     std::size_t& chars) {
    return copyWithInertSequences(copyTwoByteRun, p, n, out, chars);
}

// Sixteen ASCII bytes at a time; in a block with a sequence, its ASCII before the sequence
// from the same widening, then the sequence alone. A block is widened whole at the next
// character only while the characters left are sure to fill it (kMaxKeptUtf8BytesPerChar
// blocks of bytes left hold at least a block of characters), so nothing is written past the
// last; the last such stretch goes a character at a time after a block with a sequence.
inline std::size_t widenSimpleUtf8(const std::uint8_t* p, std::size_t n, char32_t* out) {
    constexpr std::size_t kSureBytes = kMaxKeptUtf8BytesPerChar * kBlock;
    std::size_t k = 0;
    std::size_t chars = 0;
    while (k + kSureBytes <= n) {
        const __m128i bytes = load(p + k);
        widen16(bytes, out + chars);
        const unsigned high = unsigned(_mm_movemask_epi8(bytes));
        if (high == 0) {
            k += kBlock;
            chars += kBlock;
            continue;
        }
        const unsigned ascii = unsigned(__builtin_ctz(high));
        k += ascii;
        chars += ascii;
        portable::widenSimpleStep(p, n, k, out, chars);
    }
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

// The same UTF-8 byte run 32 bytes a block, for processors with AVX2 (found at run time; the
// SSE2 form takes the bytes after the last whole step). A step's leads and continuations are
// two 64-bit masks as in SSE2, while the high bytes that are neither and the controls are
// looked for in the vector lanes and need no mask unless the step holds one.
namespace avx2 {

#define VX_TEXTSRC_AVX2 __attribute__((target("avx2,popcnt")))

constexpr std::size_t kBlock = 32;           // bytes a block
constexpr std::size_t kStep = 2 * kBlock;    // bytes a step

VX_TEXTSRC_AVX2 inline __m256i load(const std::uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// 0xFF in the lanes of continuations 80..BF (below C0 as signed bytes).
VX_TEXTSRC_AVX2 inline __m256i continuationLanes(__m256i bytes) {
    return _mm256_cmpgt_epi8(_mm256_set1_epi8(char(kContinuationMask)), bytes);
}

// 0xFF in the lanes of leads C2..CB, moved to the bottom of the signed range first; the leads
// CF..D1 are added only to a step that holds a bad byte without them, as in SSE2.
VX_TEXTSRC_AVX2 inline __m256i leadLanes(__m256i bytes) {
    const __m256i shifted = _mm256_add_epi8(bytes, _mm256_set1_epi8(char(sse2::utf8run::kLeadShift)));
    return _mm256_cmpgt_epi8(_mm256_set1_epi8(char(sse2::utf8run::kShiftedLeadEnd)), shifted);
}

// 0xFF in the lanes of leads CF..D1.
VX_TEXTSRC_AVX2 inline __m256i greekCyrillicLeadLanes(__m256i bytes) {
    const __m256i shifted = _mm256_add_epi8(bytes, _mm256_set1_epi8(char(sse2::utf8run::kWholeLeadShift)));
    return _mm256_cmpgt_epi8(_mm256_set1_epi8(char(sse2::utf8run::kShiftedWholeLeadEnd)), shifted);
}

// A set top bit in the lanes of a high byte that is neither lead nor continuation, or of a
// control below kFirstPlainByte (a stop or not: the step is then looked at closely).
VX_TEXTSRC_AVX2 inline __m256i oddLanes(__m256i bytes, __m256i leads, __m256i conts) {
    const __m256i controls = _mm256_cmpeq_epi8(
        _mm256_min_epu8(bytes, _mm256_set1_epi8(char(kFirstPlainByte - 1))), bytes);
    return _mm256_or_si256(_mm256_andnot_si256(_mm256_or_si256(leads, conts), bytes), controls);
}

// Bit i set where byte i is a TAB, LF, CR or NUL.
VX_TEXTSRC_AVX2 inline std::uint64_t stopBits(__m256i bytes) {
    const __m256i stops = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(char(kTabByte))),
                        _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(char(kLineFeedByte)))),
        _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(char(kCarriageReturnByte))),
                        _mm256_cmpeq_epi8(bytes, _mm256_setzero_si256())));
    return std::uint32_t(_mm256_movemask_epi8(stops));
}

VX_TEXTSRC_AVX2 inline std::uint64_t bits(__m256i lanes) { return std::uint32_t(_mm256_movemask_epi8(lanes)); }

// The run of ASCII and the two-byte letters led by C2..CB and CF..D1 alone (any other lead
// ends it).
VX_TEXTSRC_AVX2 inline std::size_t copyTwoByteRun(const std::uint8_t* p, std::size_t n,
                                                  std::uint8_t* out, std::size_t& chars) {
    using namespace sse2::utf8run;
    constexpr std::uint64_t kStepWidth = ~std::uint64_t(0);
    std::size_t continuations = 0;
    std::uint64_t carry = 0;  // 1 when the byte before k is a lead
    std::size_t k = 0;
    for (; k + kStep <= n; k += kStep) {
        const __m256i x = load(p + k), y = load(p + k + kBlock);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), x);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k + kBlock), y);
        const __m256i lx = leadLanes(x), ly = leadLanes(y);
        const __m256i cx = continuationLanes(x), cy = continuationLanes(y);
        std::uint64_t leads = bits(lx) | bits(ly) << kBlock;
        const std::uint64_t conts = bits(cx) | bits(cy) << kBlock;
        const bool odd = _mm256_movemask_epi8(_mm256_or_si256(oddLanes(x, lx, cx), oddLanes(y, ly, cy))) != 0;
        if (odd || (conts ^ ((leads << 1) | carry)) != 0) {
            leads |= bits(greekCyrillicLeadLanes(x)) | bits(greekCyrillicLeadLanes(y)) << kBlock;
            const std::uint64_t high = bits(x) | bits(y) << kBlock;
            const std::uint64_t stops = stopBits(x) | stopBits(y) << kBlock;
            const std::uint64_t bad = badBits(high, conts, leads, carry, stops, kStepWidth);
            if (bad != 0) return endAt(k, bad, conts, leads, carry, continuations, chars);
        }
        continuations += std::size_t(__builtin_popcountll(conts));
        carry = leads >> (kStep - 1);
    }
    return sse2::utf8run::finishRun(p, n, out, k, carry, continuations, chars);
}

inline std::size_t copySimpleUtf8Run(const std::uint8_t* p, std::size_t n, std::uint8_t* out,
                                     std::size_t& chars) {
    return sse2::copyWithInertSequences(copyTwoByteRun, p, n, out, chars);
}

#undef VX_TEXTSRC_AVX2

}  // namespace avx2

inline bool haveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    return have;
}

// The UTF-8 byte run in the widest form the processor has.
inline std::size_t copySimpleUtf8Run(const std::uint8_t* p, std::size_t n, std::uint8_t* out,
                                     std::size_t& chars) {
    return haveAvx2() ? avx2::copySimpleUtf8Run(p, n, out, chars) : sse2::copySimpleUtf8Run(p, n, out, chars);
}

using sse2::copyRunBytes;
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
