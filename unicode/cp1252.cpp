// Windows-1252 and Unicode: bytes 0x00-0x7F and 0xA0-0xFF are the code points of the same
// value; only the 32 bytes 0x80-0x9F need a table.
#include "unicode/cp1252.h"

namespace unicode {
namespace {

constexpr std::uint8_t kHighFirst = 0x80;
constexpr std::uint8_t kHighLast = 0x9F;
constexpr int kHighCount = kHighLast - kHighFirst + 1;

// 0x80-0x9F; an unassigned byte keeps its own value (a C1 control).
constexpr char16_t kHigh[kHighCount] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The highest code point a Windows-1252 byte stands for (U+2122, the trade mark sign).
constexpr char32_t kHighestMapped = 0x2122;

// Byte + 1 for every code point up to kHighestMapped, 0 for one the code page lacks: the
// reverse map in one lookup, as measuring a line asks it for every character.
struct ReverseTable {
    std::uint16_t plusOne[kHighestMapped + 1] = {};
    constexpr ReverseTable() {
        for (int b = 0; b < 256; ++b) {
            const char32_t c = (b >= kHighFirst && b <= kHighLast) ? kHigh[b - kHighFirst] : char32_t(b);
            plusOne[c] = std::uint16_t(b + 1);
        }
    }
};
constexpr ReverseTable kReverse;

}  // namespace

char32_t unicodeFrom1252(std::uint8_t byte) {
    if (byte >= kHighFirst && byte <= kHighLast) return kHigh[byte - kHighFirst];
    return byte;
}

int windows1252From(char32_t c) {
    if (c > kHighestMapped) return -1;
    return int(kReverse.plusOne[c]) - 1;
}

bool isUnassignedIn1252(std::uint8_t byte) {
    return byte >= kHighFirst && byte <= kHighLast && kHigh[byte - kHighFirst] == byte;
}

}  // namespace unicode
