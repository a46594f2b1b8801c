// Word boundaries as a double-click sees them: the word around a character in Latin text with
// its punctuation, Greek, Japanese runs of kanji, hiragana and katakana, and numbers with their
// separators; the edges of a text and the library's end character.
#include <gtest/gtest.h>

#include <string>

#include "unicode/word_breaks.h"

namespace {

// The word around character `at`, as text.
std::u32string wordAround(const std::u32string& text, std::size_t at) {
    // The span is half-open, with end one past the last character, so end - begin is the count
    // substr wants.
    const unicode::WordSpan span = unicode::wordAt(text.data(), text.size(), at);
    return text.substr(span.begin, span.end - span.begin);
}

// The row with U+FFFF asks for index 4, beyond that character, so it fails if the search stops
// there and the words after it are lost.
TEST(WordBreaks, TheWordAroundACharacter) {
    struct Case {
        const char* what;
        std::u32string text;
        // Counted in code points from 0. In "pi is 3.14159." index 8 is the 1 after the decimal
        // point, and the word runs from 6 up to 13. A point or comma between digits joins them;
        // the last point stays out because no digit follows it.
        std::size_t at;
        std::u32string word;
    } cases[] = {
        {"a Latin word", U"Hello, wide world", 2, U"Hello"},
        {"a comma alone", U"Hello, wide world", 5, U","},
        {"a run of blanks is one", U"a   b", 2, U"   "},
        {"an apostrophe inside a word", U"it's l'\u00E9cran", 2, U"it's"},
        {"accented letters", U"l'\u00E9cran est", 3, U"l'\u00E9cran"},
        {"quotes stay out", U"\u00AB \u00E9 \u00BB", 0, U"\u00AB"},
        {"a hyphen parts words", U"dix-sept", 1, U"dix"},
        {"Greek with tonos", U"\u0397 \u03B1\u03BD\u03AC\u03B3\u03BD\u03C9\u03C3\u03B7 \u03C3\u03C4\u03B7\u03BD", 4,
         U"\u03B1\u03BD\u03AC\u03B3\u03BD\u03C9\u03C3\u03B7"},
        {"Greek ends at a colon", U"\u03B5\u03C5\u03B4\u03B9\u03AC\u03BA\u03C1\u03B9\u03C4\u03BF\u03B9: \u03AC", 1,
         U"\u03B5\u03C5\u03B4\u03B9\u03AC\u03BA\u03C1\u03B9\u03C4\u03BF\u03B9"},
        {"a run of kanji", U"\u65E5\u672C\u8A9E\u306E\u884C", 1, U"\u65E5\u672C\u8A9E"},
        {"a run of hiragana", U"\u6587\u5B57\u3082\u6ED1\u3089\u304B\u306B\u898B", 5,
         U"\u3089\u304B\u306B"},
        {"a run of katakana with its long mark", U"\u3082\u30AB\u30BF\u30AB\u30CA\u30FC\u3082", 3,
         U"\u30AB\u30BF\u30AB\u30CA\u30FC"},
        {"an ideographic full stop alone", U"\u8AAD\u3080\u3002\u76EE", 2, U"\u3002"},
        {"a number with a decimal point", U"pi is 3.14159.", 8, U"3.14159"},
        {"a number with thousands", U"1,000,000 km", 4, U"1,000,000"},
        {"letters and digits together", U"mp3 files", 0, U"mp3"},
        {"a trailing point stays out", U"ends 42.", 7, U"."},
        {"the library's end character", std::u32string(U"ab") + char32_t(0xFFFF) + U"cd", 4, U"cd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(wordAround(c.text, c.at), c.word);
    }
}

TEST(WordBreaks, EdgesOfTheText) {
    const std::u32string text = U"one";
    EXPECT_EQ(wordAround(text, 0), U"one");
    EXPECT_EQ(wordAround(text, 2), U"one");
    // Index 3 is the length of the text, so no character stands there. The span has to be empty,
    // wherever it lies.
    const unicode::WordSpan past = unicode::wordAt(text.data(), text.size(), 3);
    EXPECT_EQ(past.begin, past.end);
    // An empty text may come as a null pointer; the answer is again an empty span.
    const unicode::WordSpan none = unicode::wordAt(nullptr, 0, 0);
    EXPECT_EQ(none.begin, none.end);
    bool breaks[3] = {};
    // Fills one flag per character, true where a word ends after it, so the array needs as many
    // places as the text has characters.
    unicode::findWordBreaks(text.data(), text.size(), breaks);
    EXPECT_FALSE(breaks[0]);
    EXPECT_FALSE(breaks[1]);
    EXPECT_TRUE(breaks[2]);
}

}  // namespace
