// Windows-1252, the code page of the platform's 8-bit text (CF_TEXT, TextOut, the find record):
// the one table between its 256 bytes and the code points they stand for, for the platform and
// for every part above it. Bytes 0x00-0x7F and 0xA0-0xFF are the code points of the same value;
// only 0x80-0x9F need the table.
#pragma once

#include <cstdint>

namespace cp1252 {

inline constexpr std::uint8_t kHighFirst = 0x80;
inline constexpr std::uint8_t kHighLast = 0x9F;
inline constexpr int kHighCount = kHighLast - kHighFirst + 1;

// The code points of 0x80-0x9F. The five bytes the code page leaves unassigned (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) keep their own value, a C1 control, so every byte has a character of its
// own and the map can be reversed without loss.
inline constexpr char16_t kHigh[kHighCount] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The highest code point a byte stands for (U+2122, the trade mark sign, at 0x99).
inline constexpr char32_t kHighestMapped = 0x2122;

// The code point of a byte.
constexpr char32_t toUnicode(std::uint8_t byte) {
    return byte >= kHighFirst && byte <= kHighLast ? char32_t(kHigh[byte - kHighFirst])
                                                   : char32_t(byte);
}

// True for the five bytes the code page leaves unassigned.
constexpr bool isUnassigned(std::uint8_t byte) {
    return byte >= kHighFirst && byte <= kHighLast && kHigh[byte - kHighFirst] == byte;
}

// The byte of a code point, or -1 when the code page has none for it. A search of the 32
// table entries: for occasional use (a clipboard text); a part that asks for every character
// keeps a reverse table made from kHigh.
constexpr int fromUnicode(char32_t c) {
    constexpr char32_t kByteEnd = 0x100;
    if (c < kHighFirst || (c > kHighLast && c < kByteEnd)) return int(c);
    for (int k = 0; k < kHighCount; ++k) {
        if (kHigh[k] == c) return kHighFirst + k;
    }
    return -1;
}

}  // namespace cp1252
