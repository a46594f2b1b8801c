// The one seam through which selection, copy and find read the document: a paragraph's
// characters as a string view of the store's character type, the character's Unicode code
// point, and the case folding find compares with. Only this header knows that the store holds
// Windows-1252 bytes; text held as code points changes DocChar and the three functions here.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/windows1252.h"

class TextContainer;

using DocChar = char;
using DocText = std::basic_string_view<DocChar>;

// The characters of paragraph p (empty for an empty paragraph or one that does not exist).
DocText paragraphChars(const TextContainer& store, int p);

// The Unicode character a document character stands for.
inline char32_t codePointOf(DocChar ch) {
    return unicodeOf1252(static_cast<std::uint8_t>(ch));
}

namespace doc_text_detail {

// Capital letters of Windows-1252 that are not ASCII: their small letters sit 0x10 above
// (Š Œ Ž) or, from À to Þ less the multiplication sign, 0x20 above; Ÿ folds to ÿ.
constexpr std::array<DocChar, 256> makeFoldTable() {
    std::array<DocChar, 256> table{};
    for (int b = 0; b < 256; ++b) {
        int folded = b;
        if (b >= 'A' && b <= 'Z') folded = b + ('a' - 'A');
        if (b >= 0xC0 && b <= 0xDE && b != 0xD7) folded = b + 0x20;
        if (b == 0x8A || b == 0x8C || b == 0x8E) folded = b + 0x10;
        if (b == 0x9F) folded = 0xFF;
        table[std::size_t(b)] = static_cast<DocChar>(folded);
    }
    return table;
}

inline constexpr std::array<DocChar, 256> kFoldTable = makeFoldTable();

}  // namespace doc_text_detail

// The character find compares when case is ignored: every capital letter of the code page
// becomes its small letter, everything else stays.
inline DocChar foldCase(DocChar ch) {
    return doc_text_detail::kFoldTable[static_cast<std::uint8_t>(ch)];
}

// Letters and digits of the code page, and the underscore: what a double-click selects as one
// word. Blanks and punctuation are words of their own kind.
inline bool isWordChar(DocChar ch) {
    const auto b = static_cast<std::uint8_t>(ch);
    if ((b >= '0' && b <= '9') || b == '_') return true;
    if (foldCase(ch) != ch) return true;  // a capital letter
    if (b >= 'a' && b <= 'z') return true;
    if (b >= 0xDF && b != 0xF7) return true;  // ß and the small letters from à to ÿ
    return b == 0x83 || b == 0x9A || b == 0x9C || b == 0x9E || b == 0xAA || b == 0xB5 ||
           b == 0xBA;
}
