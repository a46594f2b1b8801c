// Windows-1252 and Unicode for the program: the code page's 256 bytes and the code points they
// stand for, by the platform's one table of the code page (platform/cp1252.h). Pure functions;
// knows nothing of fonts or documents.
#pragma once

#include <cstdint>

namespace unicode {

// The code point of a Windows-1252 byte. The five bytes the code page leaves unassigned (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) become the C1 control of the same value, so every byte has a
// character of its own and the map can be reversed without loss.
char32_t unicodeFrom1252(std::uint8_t byte);

// The Windows-1252 byte of a code point, or -1 when the code page has none for it.
int windows1252From(char32_t c);

// True for the five bytes the code page leaves unassigned.
bool isUnassignedIn1252(std::uint8_t byte);

}  // namespace unicode
