// User-perceived characters (Unicode's extended grapheme clusters): where a text may be cut so
// that a base letter keeps the combining marks after it. Pure functions over code points.
#pragma once

#include <cstddef>

namespace unicode {

// Where `n` (> 0) code points may be cut when `next` follows them, so that no user-perceived
// character is cut in two: n when `next` begins a new one; else the index where the one that
// text[n - 1] belongs to begins; 0 when that one begins at text[0] (the text is one character
// that `next` continues).
std::size_t clusterCut(const char32_t* text, std::size_t n, char32_t next);

}  // namespace unicode
