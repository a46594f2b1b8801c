// UTF-8: decoding one character, a streaming decoder for text that arrives in blocks, and
// encoding. A byte that is not part of a well-formed sequence stands for its Windows-1252
// character, so nothing is dropped and a stray Windows-1252 byte in a UTF-8 text still shows.
// Pure functions; knows nothing of files or paragraphs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "unicode/block_carry.h"
#include "unicode/decode_step.h"

namespace unicode {

constexpr int kMaxUtf8Bytes = 4;

// The character at the front of `available` (> 0) bytes. Well-formed means the shortest form
// of a code point up to U+10FFFF that is not a surrogate: overlong forms, encoded surrogates,
// C0, C1 and F5-FF lead bytes are invalid, and then only the first byte is taken, as its
// Windows-1252 character. Cut: the bytes end inside a sequence that is well-formed so far.
DecodeStep decodeUtf8(const std::uint8_t* bytes, std::size_t available);

// True when `n` bytes are well-formed UTF-8 as a whole (a cut sequence at the end is not).
bool isValidUtf8(const std::uint8_t* bytes, std::size_t n);

// The UTF-8 form of a code point (a surrogate or a value above U+10FFFF gives U+FFFD's form);
// returns the number of bytes written to `out`.
int encodeUtf8(char32_t c, char* out);
// Appends the UTF-8 form of `n` code points.
void appendUtf8(const char32_t* text, std::size_t n, std::string& out);

// Decodes a text given in blocks: a sequence cut by the end of one block is kept and decoded
// whole with the next one. `finish` ends the text: a sequence still cut there is invalid, each
// of its bytes its Windows-1252 character.
class Utf8Decoder {
public:
    void decode(const std::uint8_t* bytes, std::size_t n, std::u32string& out);
    void finish(std::u32string& out);

private:
    BlockCarry<kMaxUtf8Bytes> carry_;
};

}  // namespace unicode
