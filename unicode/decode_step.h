// One character decoded from the front of a byte buffer: what the UTF-8 and UTF-16 decoders
// return, so that a reader walking a buffer knows how many bytes the character took and
// whether the buffer ended inside it.
#pragma once

#include <cstdint>

namespace unicode {

enum class StepStatus : std::uint8_t {
    Valid,    // a well-formed sequence of `length` bytes
    Invalid,  // not well-formed: `length` bytes stand for the replacement character `c`
    Cut       // the bytes end inside a sequence that may still be well-formed; nothing decoded
};

struct DecodeStep {
    char32_t c = 0;
    std::uint8_t length = 0;  // bytes taken; for Cut, the bytes that were there
    StepStatus status = StepStatus::Valid;
};

// The character that stands for an unpaired UTF-16 surrogate or a final odd byte.
constexpr char32_t kReplacementCharacter = 0xFFFD;

}  // namespace unicode
