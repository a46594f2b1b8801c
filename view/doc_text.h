// The one seam through which selection, copy and find read the document: a paragraph's
// characters as a string view of the store's character type (code points), and the case
// folding and word rule find and double-click go by. Case folding is Windows-1252-aware for
// now (ASCII, Latin-1 and the code page's other letters), kept in foldCase alone so that a
// full Unicode folding can replace it.
#pragma once

#include <cstdint>
#include <string_view>

class TextContainer;

using DocChar = char32_t;
using DocText = std::basic_string_view<DocChar>;

// The characters of paragraph p (empty for an empty paragraph or one that does not exist).
DocText paragraphChars(const TextContainer& store, int p);

// The Unicode character a document character stands for.
inline char32_t codePointOf(DocChar ch) { return ch; }

// The character find compares when case is ignored: every capital letter of Windows-1252
// becomes its small letter (A-Z, À-Þ without ×, Š Œ Ž Ÿ), everything else stays.
inline DocChar foldCase(DocChar ch) {
    if (ch >= U'A' && ch <= U'Z') return ch + (U'a' - U'A');
    if (ch < 0xC0) return ch;
    if (ch <= 0xDE) return ch == 0xD7 ? ch : ch + 0x20;
    switch (ch) {
        case 0x0160: return 0x0161;  // Š
        case 0x0152: return 0x0153;  // Œ
        case 0x017D: return 0x017E;  // Ž
        case 0x0178: return 0x00FF;  // Ÿ
        default: return ch;
    }
}

// What a double-click selects as one word: letters and digits, the underscore, and every
// character beyond Latin-1 outside the blocks of punctuation and spaces. Blanks and
// punctuation are words of their own kind.
inline bool isWordChar(DocChar ch) {
    if ((ch >= U'0' && ch <= U'9') || ch == U'_') return true;
    if ((ch >= U'a' && ch <= U'z') || (ch >= U'A' && ch <= U'Z')) return true;
    if (ch < 0xC0) return ch == 0xAA || ch == 0xB5 || ch == 0xBA;
    if (ch <= 0xFF) return ch != 0xD7 && ch != 0xF7;
    const bool punctuation = (ch >= 0x2000 && ch <= 0x206F) || (ch >= 0x3000 && ch <= 0x303F) ||
                             (ch >= 0xFF00 && ch <= 0xFF0F);
    return !punctuation;
}
