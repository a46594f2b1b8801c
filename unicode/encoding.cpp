// Encoding detection: byte-order marks first, then a well-formedness scan of the head.
#include "unicode/encoding.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "unicode/utf8.h"

namespace unicode {
namespace {

// Settles which encoding a text's first bytes are in and how many byte-order mark bytes come
// before the text. With a forced choice, chooseEncoding looks at the head only for that encoding's
// own marks; Detect goes on to detectEncoding, which needs every sequence it scans to be
// well-formed UTF-8 and otherwise falls back to Windows-1252. Nothing is remembered between calls.
constexpr std::uint8_t kUtf8Bom[] = {0xEF, 0xBB, 0xBF};
constexpr std::uint8_t kUtf16LeBom[] = {0xFF, 0xFE};
constexpr std::uint8_t kUtf16BeBom[] = {0xFE, 0xFF};
constexpr std::uint8_t kAsciiEnd = 0x80;
constexpr std::uint8_t kTwoByteLeadFirst = 0xC2, kTwoByteLeadLast = 0xDF;
constexpr std::uint8_t kContinuationMask = 0xC0, kContinuationBits = 0x80;

// The index of the first byte at or after i (below end) with its top bit set, or where a
// stretch too short for a whole step begins: most of most windows is ASCII. Sixteen bytes a
// step with SSE2, eight without.
std::size_t skipAscii(const std::uint8_t* head, std::size_t i, std::size_t end) {
#if defined(__SSE2__)
    constexpr std::size_t kStep = 16;
    for (; i + kStep <= end; i += kStep) {
        const unsigned high =
            unsigned(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(head + i))));
        // Bit k of the mask is the top bit of byte i + k, so the lowest set bit is the first
        // non-ASCII byte: a mask of 0x0008 gives i + 3. The count is undefined for zero, hence the
        // test.
        if (high != 0) return i + unsigned(__builtin_ctz(high));
    }
#endif
    constexpr std::uint64_t kTopBits = 0x8080808080808080ull;
    for (std::uint64_t word = 0; i + sizeof word <= end; i += sizeof word) {
        std::memcpy(&word, head + i, sizeof word);
        // Tells only that some byte of the word is high, so i stays at the word's start and up to
        // seven ASCII bytes may come before that byte.
        if ((word & kTopBits) != 0) break;
    }
    return i;
}

template <std::size_t N>
bool startsWith(const std::uint8_t* head, std::size_t n, const std::uint8_t (&mark)[N]) {
    // The length test comes first, so a head shorter than the mark is not read past its end.
    return n >= N && std::equal(mark, mark + N, head);
}

DetectedEncoding fromMark(const std::uint8_t* head, std::size_t n, bool& found) {
    found = true;
    if (startsWith(head, n, kUtf8Bom)) return {Encoding::Utf8, sizeof kUtf8Bom};
    if (startsWith(head, n, kUtf16LeBom)) return {Encoding::Utf16LE, sizeof kUtf16LeBom};
    if (startsWith(head, n, kUtf16BeBom)) return {Encoding::Utf16BE, sizeof kUtf16BeBom};
    found = false;
    return {};
}

}  // namespace

DetectedEncoding detectEncoding(const std::uint8_t* head, std::size_t n, bool textGoesOn) {
    bool marked = false;
    const DetectedEncoding byMark = fromMark(head, n, marked);
    if (marked) return byMark;

    const std::size_t window = std::min(n, kDetectWindowBytes);
    // A sequence cut by the window's edge is excused only when more text follows; at the real end
    // of the text it counts as ill-formed.
    const bool cutAllowed = textGoesOn || n > window;
    bool multiByte = false;
    std::size_t i = 0;
    while (i < window) {
        i = skipAscii(head, i, window);
        if (i >= window) break;
        // skipAscii can stop on an ASCII byte. It is stepped over here, since reaching the decoder
        // would set multiByte for plain ASCII.
        if (head[i] < kAsciiEnd) {
            ++i;
            continue;
        }
        // Most sequences of Latin, Greek or Cyrillic text are two bytes, a lead C2..DF (never
        // overlong, never a surrogate) and its continuation: valid without decoding.
        if (i + 1 < window && head[i] >= kTwoByteLeadFirst && head[i] <= kTwoByteLeadLast &&
            (head[i + 1] & kContinuationMask) == kContinuationBits) {
            multiByte = true;
            i += 2;
            continue;
        }
        const DecodeStep step = decodeUtf8(head + i, window - i);
        if (step.status == StepStatus::Cut && cutAllowed) break;
        // One bad sequence decides: E9 20 is a three-byte lead without its continuation.
        if (step.status != StepStatus::Valid) return {Encoding::Windows1252, 0};
        multiByte = true;
        i += step.length;
    }
    return {multiByte ? Encoding::Utf8 : Encoding::Windows1252, 0};
}

DetectedEncoding chooseEncoding(EncodingChoice choice, const std::uint8_t* head, std::size_t n,
                                bool textGoesOn) {
    switch (choice) {
        case EncodingChoice::Detect:
            return detectEncoding(head, n, textGoesOn);
        case EncodingChoice::Utf8:
            return {Encoding::Utf8, std::uint8_t(startsWith(head, n, kUtf8Bom) ? 3 : 0)};
        case EncodingChoice::Utf16:
            if (startsWith(head, n, kUtf16BeBom)) return {Encoding::Utf16BE, 2};
            // Without a mark, UTF-16 is taken as little-endian.
            return {Encoding::Utf16LE, std::uint8_t(startsWith(head, n, kUtf16LeBom) ? 2 : 0)};
        case EncodingChoice::Windows1252:
            break;
    }
    return {Encoding::Windows1252, 0};
}

bool parseEncodingName(std::string_view name, EncodingChoice& choice) {
    std::string lowered(name);
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (lowered == "utf-8") {
        choice = EncodingChoice::Utf8;
    } else if (lowered == "utf-16") {
        choice = EncodingChoice::Utf16;
    } else if (lowered == "windows-1252") {
        choice = EncodingChoice::Windows1252;
    } else {
        // An unknown name, "utf8" without the hyphen included, leaves `choice` as it was.
        return false;
    }
    return true;
}

}  // namespace unicode
