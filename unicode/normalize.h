// Normalisation Form C, so that a letter written as a base and a combining accent is stored as
// the one precomposed character a font has a glyph for. Markup codes (ESC and the character
// after it) and every other control below 0x20 stay exactly where and what they are: text is
// normalised between them. Pure functions over code points.
#pragma once

#include <cstddef>
#include <string>

namespace unicode {

// False when NFC may change a text that holds this character (a combining mark, a character
// with a canonical decomposition, one that can combine with the character before it); true
// for the characters NFC never touches, which include everything below U+0300.
bool isNfcStable(char32_t c);

// True when NFC leaves all `n` code points as they are (each isNfcStable).
bool isNfcStableText(const char32_t* text, std::size_t n);

// The normaliser's own answer, from its data, to whether `c` is a character nfc_inert.h lists
// (a starter of U+0800..U+FFFF, assigned, its own NFC form, composing with no character before
// or after it): what that table is held to. Slow, a second or so for the whole range: it puts
// the character beside every character that can be the second of a canonical composition.
bool isNfcInertByData(char32_t c);

// The same data's answer to whether `c` is a two-byte character nfc_inert.h lets a kept
// paragraph hold (a starter of U+0080..U+07FF, assigned, its own NFC form, composing with no
// character before it; it may compose with a combining mark after it, none of which is kept).
bool isNfcKeptTwoByteByData(char32_t c);

// Appends the NFC form of `n` code points to `out`. Returns false only when the normaliser had
// no memory; the text is then appended as it is.
bool appendNfc(const char32_t* text, std::size_t n, std::u32string& out);

}  // namespace unicode
