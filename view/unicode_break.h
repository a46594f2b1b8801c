// Where a line of a Unicode document ends: the last break opportunity of Unicode's
// line-breaking rules among the characters that fit, with the spaces at the break kept on the
// line even past the width. Windows-1252 documents keep the blank rule of wordBreak.
#pragma once

#include <cstdint>

// Characters on the line, given that `fitted` of the `remaining` characters at `text` fit its
// width: all of them when they all fit; up to the first mandatory break among the fitted ones;
// else up to the last allowed break (with the run of spaces there); else `fitted`, cutting a
// word wider than the line where it stops fitting.
std::int16_t unicodeLineBreak(const char32_t* text, std::int16_t remaining, std::int16_t fitted);
