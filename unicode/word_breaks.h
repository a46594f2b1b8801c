// Word boundaries by Unicode's text segmentation rules (UAX #29), for selecting a word with a
// double-click: letters with their apostrophes and marks, numbers with their separators, runs
// of blanks, and each mark of punctuation alone. Pure functions of a text.
#pragma once

#include <cstddef>

namespace unicode {

// The characters [begin, end) of one word.
struct WordSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Fills breakAfter[i] for each of `n` characters: true where a word ends after character i
// (always for the last one). Beyond the library's rules, a run of blanks is one word, and so
// is a run of Han ideographs or of Hiragana (the rules alone part every one of them, where a
// reader of Japanese sees runs of kanji and kana).
void findWordBreaks(const char32_t* text, std::size_t n, bool* breakAfter);

// The word that holds character `at` of the n characters of text (at < n); an empty span for
// an empty text or an `at` past its end.
WordSpan wordAt(const char32_t* text, std::size_t n, std::size_t at);

}  // namespace unicode
