// UTF-16 in either byte order: decoding one character and a streaming decoder for text that
// arrives in blocks. Results for malformed text: an unpaired surrogate (a high one not followed
// by a low one, or a low one alone) is U+FFFD and takes its own two bytes only; an odd byte at
// the very end of the text is U+FFFD. Pure functions; knows nothing of files or paragraphs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "unicode/block_carry.h"
#include "unicode/decode_step.h"

namespace unicode {

enum class ByteOrder : std::uint8_t { LittleEndian, BigEndian };

// The character at the front of `available` (> 0) bytes: 2 bytes, or 4 for a surrogate pair.
// Cut: fewer than 2 bytes, or a high surrogate whose partner is not there yet.
DecodeStep decodeUtf16(const std::uint8_t* bytes, std::size_t available, ByteOrder order);

// Decodes a text given in blocks: a code unit or surrogate pair cut by the end of one block is
// decoded whole with the next one. `finish` ends the text (see above for what is left cut).
class Utf16Decoder {
public:
    explicit Utf16Decoder(ByteOrder order) : order_(order) {}
    void decode(const std::uint8_t* bytes, std::size_t n, std::u32string& out);
    void finish(std::u32string& out);

private:
    static constexpr int kMaxUtf16Bytes = 4;  // a surrogate pair
    ByteOrder order_;
    BlockCarry<kMaxUtf16Bytes> carry_;
};

}  // namespace unicode
