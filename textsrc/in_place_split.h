// Splitting a Windows-1252 text kept as bytes where it lies: the paragraph at the start of a
// span of the text's own bytes (read there whole) becomes its kept form in place, so that a
// document is read once into the store's memory and never copied. Knows nothing of the store.
#pragma once

#include <cstddef>
#include <cstdint>

#include "textsrc/text_src.h"

namespace textsrc {

// Takes the paragraph that starts at `bytes[0]`, of the `n` bytes of a Windows-1252 text that
// follow (`dataEnds`: the text ends after them), when its kept form fits where it lies: a line
// end closes it within capacity - 2 characters and it does not open with a TAB. Then its TABs
// become blanks and its line end the NUL after it, in place, `facts` are what
// TextSrc::readParagraphBytes gives for the same paragraph and the result is the bytes it
// took (its text, its line end and that end's partner). Otherwise 0, with the bytes and
// `facts` left alone: the paragraph is readParagraphBytes's to read (a leading TAB's blanks
// take more room than the TAB, and a split or a paragraph the end of the data closes takes a
// NUL where the text has a character).
std::size_t splitBytesInPlace(std::uint8_t* bytes, std::size_t n, bool dataEnds,
                              std::uint16_t capacity, ParagraphFacts& facts);

}  // namespace textsrc
