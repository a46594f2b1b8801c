// Windows-1252 and Unicode over the platform's table of the code page, with a reverse table of
// its own, as measuring a line asks for the byte of every character.
#include "unicode/cp1252.h"

#include "platform/cp1252.h"

namespace unicode {
namespace {

constexpr int kByteCount = 256;

// Byte + 1 for every code point up to the highest one mapped, 0 for one the code page lacks:
// the reverse map in one lookup.
struct ReverseTable {
    std::uint16_t plusOne[cp1252::kHighestMapped + 1] = {};
    constexpr ReverseTable() {
        for (int b = 0; b < kByteCount; ++b) plusOne[cp1252::toUnicode(std::uint8_t(b))] = std::uint16_t(b + 1);
    }
};
constexpr ReverseTable kReverse;

}  // namespace

char32_t unicodeFrom1252(std::uint8_t byte) { return cp1252::toUnicode(byte); }

int windows1252From(char32_t c) {
    if (c > cp1252::kHighestMapped) return -1;
    return int(kReverse.plusOne[c]) - 1;
}

bool isUnassignedIn1252(std::uint8_t byte) { return cp1252::isUnassigned(byte); }

}  // namespace unicode
