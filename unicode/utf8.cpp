// UTF-8 decoding and encoding by the well-formed byte sequences of the Unicode standard
// (table 3-7): the second byte's range depends on the lead byte, which rules out overlong forms,
// surrogates and values above U+10FFFF without computing the code point first.
#include "unicode/utf8.h"

#include "unicode/cp1252.h"

namespace unicode {
namespace {

constexpr std::uint8_t kAsciiEnd = 0x80;
constexpr std::uint8_t kContinuationLow = 0x80;
constexpr std::uint8_t kContinuationHigh = 0xBF;
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kSurrogateFirst = 0xD800;
constexpr char32_t kSurrogateLast = 0xDFFF;

inline bool isContinuation(std::uint8_t b) {
    return b >= kContinuationLow && b <= kContinuationHigh;
}

// Length 1 makes the caller resume at the byte right after the lead, so bytes that followed a bad
// lead are decoded afresh and none is skipped.
DecodeStep invalid(std::uint8_t lead) { return {unicodeFrom1252(lead), 1, StepStatus::Invalid}; }

}  // namespace

// Reads bytes[0] unchecked, so available must be at least 1. The lead gives the length and top
// bits, and each later byte adds six more: E2 82 AC starts with c = 2, then 0x82, then 0x20AC.
DecodeStep decodeUtf8(const std::uint8_t* bytes, std::size_t available) {
    const std::uint8_t lead = bytes[0];
    if (lead < kAsciiEnd) return {lead, 1, StepStatus::Valid};
    int length = 0;
    char32_t c = 0;
    std::uint8_t secondLow = kContinuationLow, secondHigh = kContinuationHigh;
    // Leads C0 and C1 are left out because their two-byte forms could only spell values below
    // 0x80, which already fit one byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        if (lead == 0xE0) secondLow = 0xA0;   // below: overlong
        if (lead == 0xED) secondHigh = 0x9F;  // above: a surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        if (lead == 0xF0) secondLow = 0x90;   // below: overlong
        if (lead == 0xF4) secondHigh = 0x8F;  // above: beyond U+10FFFF
    } else {
        return invalid(lead);  // a continuation byte, C0, C1 or F5-FF
    }
    for (int k = 1; k < length; ++k) {
        // Tested per byte, after the earlier ones have passed, so Cut is returned only for a
        // prefix that can still become valid. E2 alone is Cut, but E2 41 is Invalid at once and
        // does not wait for more input.
        if (std::size_t(k) >= available) {
            return {0, std::uint8_t(available), StepStatus::Cut};
        }
        const std::uint8_t b = bytes[k];
        const bool inRange = k == 1 ? (b >= secondLow && b <= secondHigh) : isContinuation(b);
        if (!inRange) return invalid(lead);
        c = (c << 6) | (b & 0x3F);
    }
    return {c, std::uint8_t(length), StepStatus::Valid};
}

bool isValidUtf8(const std::uint8_t* bytes, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        if (bytes[i] < kAsciiEnd) {
            ++i;
            continue;
        }
        const DecodeStep step = decodeUtf8(bytes + i, n - i);
        if (step.status != StepStatus::Valid) return false;
        i += step.length;
    }
    return true;
}

int encodeUtf8(char32_t c, char* out) {
    // Replaced before the length is chosen, so a bad value takes the three-byte branch.
    if (c > kLastCodePoint || (c >= kSurrogateFirst && c <= kSurrogateLast)) {
        c = kReplacementCharacter;
    }
    if (c < 0x80) {
        out[0] = char(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = char(0xC0 | (c >> 6));
        out[1] = char(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = char(0xE0 | (c >> 12));
        out[1] = char(0x80 | ((c >> 6) & 0x3F));
        out[2] = char(0x80 | (c & 0x3F));
        return 3;
    }
    // Example: U+1F600 gives F0 9F 98 80.
    out[0] = char(0xF0 | (c >> 18));
    out[1] = char(0x80 | ((c >> 12) & 0x3F));
    out[2] = char(0x80 | ((c >> 6) & 0x3F));
    out[3] = char(0x80 | (c & 0x3F));
    return 4;
}

// Appends to out without clearing it. encodeUtf8 writes no terminating zero, so its returned count
// sets how much of the buffer is taken.
void appendUtf8(const char32_t* text, std::size_t n, std::string& out) {
    char bytes[kMaxUtf8Bytes];
    for (std::size_t i = 0; i < n; ++i) {
        if (text[i] < kAsciiEnd) {
            out.push_back(char(text[i]));
            continue;
        }
        out.append(bytes, std::size_t(encodeUtf8(text[i], bytes)));
    }
}

void Utf8Decoder::decode(const std::uint8_t* bytes, std::size_t n, std::u32string& out) {
    carry_.decode(bytes, n, out, [](const std::uint8_t* p, std::size_t available) {
        // ASCII, most of most texts, without the call.
        if (p[0] < kAsciiEnd) return DecodeStep{p[0], 1, StepStatus::Valid};
        return decodeUtf8(p, available);
    });
}

void Utf8Decoder::finish(std::u32string& out) {
    // Each pending byte becomes a character of its own: a text ending in E2 82 yields U+00E2 and
    // U+201A.
    for (int k = 0; k < carry_.count(); ++k) out.push_back(unicodeFrom1252(carry_.pending()[k]));
    // Without this, a second finish would append the same bytes again.
    carry_.clear();
}

}  // namespace unicode
