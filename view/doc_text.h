// The one seam through which selection, copy and find read the document: a paragraph's
// characters as a string view of the store's character type (code points), the case folding
// find goes by and the words of the caret and the accessible text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>

#include "unicode/case_fold.h"
#include "unicode/word_breaks.h"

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

// A character that starts a word rather than what separates words: letters and digits, the
// underscore, and every character beyond Latin-1 outside the blocks of punctuation and
// spaces. Where words begin and end is Unicode's word boundaries (WordSegments); this only
// tells a word from the blanks and punctuation between words.
inline bool isWordChar(DocChar ch) {
    if ((ch >= U'0' && ch <= U'9') || ch == U'_') return true;
    if ((ch >= U'a' && ch <= U'z') || (ch >= U'A' && ch <= U'Z')) return true;
    if (ch < 0xC0) return ch == 0xAA || ch == 0xB5 || ch == 0xBA;
    if (ch <= 0xFF) return ch != 0xD7 && ch != 0xF7;
    const bool punctuation = (ch >= 0x2000 && ch <= 0x206F) || (ch >= 0x3000 && ch <= 0x303F) ||
                             (ch >= 0xFF00 && ch <= 0xFF0F);
    return !punctuation;
}

// A paragraph cut at Unicode's word boundaries (the words a double-click selects), for the
// caret's word moves and the accessible text's word units. Made for one question and
// dropped: a paragraph is at most 16382 characters.
class WordSegments {
public:
    explicit WordSegments(DocText text)
        : n_(text.size()), breakAfter_(n_ ? new (std::nothrow) bool[n_] : nullptr) {
        if (breakAfter_) unicode::findWordBreaks(text.data(), n_, breakAfter_.get());
    }
    // The first character of the segment that holds character i (i < size). Without room
    // for the boundaries every character is a segment of its own.
    std::size_t startOf(std::size_t i) const {
        if (!breakAfter_) return i;
        while (i > 0 && !breakAfter_[i - 1]) --i;
        return i;
    }
    // One past the last character of the segment that holds character i (i < size).
    std::size_t endOf(std::size_t i) const {
        if (!breakAfter_) return i + 1;
        while (i + 1 < n_ && !breakAfter_[i]) ++i;
        return i + 1;
    }

private:
    std::size_t n_;
    std::unique_ptr<bool[]> breakAfter_;
};
