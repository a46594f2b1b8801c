// The inline markup: two-byte escape codes (ESC and a capital letter) that pick one of the
// four type styles and antialiased or plain TrueType drawing for the characters after them.
// The state is process-wide and carried from paragraph to paragraph and document to document.
#pragma once

#include <cstdint>

#include "base/font_index.h"

constexpr char32_t kEscape = 27;
// ESC E at the start of a document switches the markup on.
constexpr char32_t kMarkupOnLetter = 'E';
constexpr std::int16_t kModeAntialiased = 'A';
constexpr std::int16_t kModeTrueType = 'T';

// Escape codes are parsed and attribute bytes made; set by the loader, never cleared.
inline std::int16_t markupEnabled = 0;
// The letter of the last ESC A or ESC T.
inline std::int16_t markupMode = kModeAntialiased;
// The style of the last ESC N, B, I or H: 0 normal, 1 bold, 2 italic, 3 bold italic.
inline std::int16_t markupStyle = 0;

// Puts the markup state back to its start values, as at the start of a run. For tests (each
// test begins from a fresh run) and for a program that starts over; the viewer never calls it.
void resetMarkupState();

// Removes the escape codes from the NUL-terminated `text` in place and gives each remaining
// character its font index in `attrs` (as many bytes as the text had characters); returns the
// number of characters left.
std::uint16_t parseMarkup(char32_t* text, std::uint8_t* attrs);
// The same for a Windows-1252 paragraph kept as its bytes.
std::uint16_t parseMarkup(char* text, std::uint8_t* attrs);
