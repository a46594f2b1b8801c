// A slow statement of the decoding paragraph reader's rules, one character at a time over the
// whole text, for the oracles to hold the buffered reader against: UTF-8 (a byte outside a
// well-formed shortest-form sequence, an encoded surrogate or a sequence cut by the end of the
// data stands for its Windows-1252 character), UTF-16 (an unpaired surrogate and an odd final
// byte are U+FFFD), Windows-1252; then the paragraph rules of the byte splitter over
// characters, the split counting characters, and NFC for a paragraph whose NFC form fits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "unicode/encoding.h"

namespace vxfuzz {

struct RefWideParagraph {
    std::u32string text;     // the characters as stored, NULs included
    std::uint32_t next = 0;  // byte position just after the paragraph and its line end
};

// The paragraphs of `bytes` in `encoding`, the text starting after `bomBytes`.
std::vector<RefWideParagraph> splitDecodedParagraphs(std::string_view bytes,
                                                     unicode::Encoding encoding,
                                                     std::size_t bomBytes, std::size_t capacity);

}  // namespace vxfuzz
