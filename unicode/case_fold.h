// Case folding one character at a time, so that a search that ignores case finds Greek,
// Cyrillic and every other cased script as it finds Latin. Pure functions.
#pragma once

namespace unicode {

// The character c is compared as when case is ignored: its Unicode case folding where that is
// one character (Σ and ς fold to σ, É to é), its lowercase form where folding would make more
// than one (ß stays ß, so that positions in the text stay one to one), c itself otherwise.
char32_t foldCaseSimple(char32_t c);

}  // namespace unicode
