// The Windows-1252 code page as Unicode: the one table the program reads when it hands its
// 8-bit text to something that speaks Unicode (the clipboard). Pure data; knows nothing of
// fonts or windows.
#pragma once

#include <cstdint>

// The code points of bytes 0x80..0x9F; the five bytes the code page leaves unassigned keep the
// C1 control of the same value, so that nothing is lost on the way.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
// The first byte the table covers and the first byte past it (Latin-1 again from there).
constexpr std::uint8_t kWindows1252HighFirst = 0x80;
constexpr std::uint8_t kWindows1252HighEnd = 0xA0;

// The Unicode character of one Windows-1252 byte.
constexpr char16_t unicodeOf1252(std::uint8_t byte) {
    if (byte >= kWindows1252HighFirst && byte < kWindows1252HighEnd)
        return kWindows1252High[byte - kWindows1252HighFirst];
    return char16_t(byte);
}
