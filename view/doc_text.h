// The one seam through which selection, copy and find read the document: a paragraph's
// characters as a string view of the store's character type (code points), the case folding
// find goes by and the word rule of the caret and the accessible text.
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

// A letter or digit as the caret's word moves and the accessible text's word units count
// them: letters and digits, the underscore, and every character beyond Latin-1 outside the
// blocks of punctuation and spaces. (A double-click goes by Unicode's word boundaries.)
inline bool isWordChar(DocChar ch) {
    if ((ch >= U'0' && ch <= U'9') || ch == U'_') return true;
    if ((ch >= U'a' && ch <= U'z') || (ch >= U'A' && ch <= U'Z')) return true;
    if (ch < 0xC0) return ch == 0xAA || ch == 0xB5 || ch == 0xBA;
    if (ch <= 0xFF) return ch != 0xD7 && ch != 0xF7;
    const bool punctuation = (ch >= 0x2000 && ch <= 0x206F) || (ch >= 0x3000 && ch <= 0x303F) ||
                             (ch >= 0xFF00 && ch <= 0xFF0F);
    return !punctuation;
}
