// The one seam through which selection, copy and find read the document: a paragraph's
// characters as a string view of the store's character type (code points), and the case
// folding find goes by.
#pragma once

#include <cstdint>
#include <string_view>

#include "unicode/case_fold.h"

class TextContainer;

using DocChar = char32_t;
using DocText = std::basic_string_view<DocChar>;

// The characters of paragraph p (empty for an empty paragraph or one that does not exist).
DocText paragraphChars(const TextContainer& store, int p);

// The Unicode character a document character stands for.
inline char32_t codePointOf(DocChar ch) { return ch; }

// The character find compares when case is ignored: ASCII letters here, where every search
// spends its time, and everything else by Unicode's case folding of one character.
inline DocChar foldCase(DocChar ch) {
    if (ch < 0x80) return ch >= U'A' && ch <= U'Z' ? ch + (U'a' - U'A') : ch;
    return unicode::foldCaseSimple(ch);
}
