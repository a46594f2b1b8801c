// Text between the forms the platform and its hosts hand each other: the host's UTF-8, the
// program's Windows-1252 bytes (the code page's table is platform/cp1252.h) and wide text
// (whole code points). A byte of malformed UTF-8 stands for its Windows-1252 character, so
// nothing is dropped. Inline conversions only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cp1252.h"

namespace platform::text {

// The code points of UTF-8 text: well-formed sequences (shortest forms, no surrogates, up to
// U+10FFFF) decoded, any other byte its Windows-1252 character.
inline std::u32string codePointsOfUtf8(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const std::size_t n = utf8.size();
    for (std::size_t i = 0; i < n;) {
        const std::uint8_t lead = p[i];
        int length = 0;
        std::uint8_t low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) length = 2;
        if (lead >= 0xE0 && lead <= 0xEF) length = 3;
        if (lead >= 0xF0 && lead <= 0xF4) length = 4;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
        char32_t c = length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        bool ok = length > 0 && i + std::size_t(length) <= n;
        for (int k = 1; ok && k < length; ++k) {
            const std::uint8_t b = p[i + std::size_t(k)];
            ok = k == 1 ? (b >= low && b <= high) : (b >= 0x80 && b <= 0xBF);
            c = (c << 6) | (b & 0x3F);
        }
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
        } else if (ok) {
            out.push_back(c);
            i += std::size_t(length);
        } else {
            out.push_back(cp1252::toUnicode(lead));
            ++i;
        }
    }
    return out;
}

// UTF-8 text as Windows-1252 bytes; a character the code page lacks becomes '?'.
inline std::string windows1252OfUtf8(std::string_view utf8) {
    std::string out;
    for (char32_t c : codePointsOfUtf8(utf8)) {
        const int b = cp1252::fromUnicode(c);
        out.push_back(b >= 0 ? char(b) : '?');
    }
    return out;
}

// Code points up to a NUL or maxChars of them, as UTF-8. A surrogate or a number past
// U+10FFFF is outside data gone wrong: it becomes U+FFFD rather than an invalid byte sequence.
inline std::string utf8OfCodePoints(const char32_t* text, std::size_t maxChars) {
    constexpr char32_t kReplacementCharacter = 0xFFFD;
    constexpr char32_t kFirstSurrogate = 0xD800, kLastSurrogate = 0xDFFF;
    constexpr char32_t kLastCodePoint = 0x10FFFF;
    std::string out;
    for (std::size_t i = 0; i < maxChars && text[i] != 0; ++i) {
        char32_t cp = text[i];
        if ((cp >= kFirstSurrogate && cp <= kLastSurrogate) || cp > kLastCodePoint)
            cp = kReplacementCharacter;
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

// Windows-1252 bytes up to a NUL or maxBytes of them, as UTF-8.
inline std::string utf8Of1252(const char* bytes, std::size_t maxBytes) {
    std::u32string wide;
    for (std::size_t i = 0; i < maxBytes && bytes[i] != 0; ++i)
        wide.push_back(cp1252::toUnicode(std::uint8_t(bytes[i])));
    return utf8OfCodePoints(wide.data(), wide.size());
}

}  // namespace platform::text
