// Line ends of Unicode documents: where a line of `fitted` characters ends by Unicode's
// line-breaking rules, as a table of texts and widths.
#include <gtest/gtest.h>

#include <string>

#include "view/unicode_break.h"

namespace {

TEST(UnicodeLineBreak, LastOpportunityAmongTheFittedCharacters) {
    struct Case {
        const char* what;
        std::u32string text;
        int fitted;
        int onLine;
    };
    const Case cases[] = {
        {"all fit", U"hello world", 11, 11},
        {"none fit", U"hello world", 0, 0},
        {"inside the second word", U"hello world", 8, 6},
        {"the last fitting character is a space", U"hello  world", 6, 7},
        {"spaces where the width runs out hang", U"hello   world", 5, 8},
        {"a word wider than the line is cut", U"abcdefghij", 4, 4},
        {"after a hyphen", U"well-known words", 8, 5},
        {"between ideographs", U"\u65E5\u672C\u8A9E\u306E\u6587", 3, 3},
        {"not before a full stop", U"\u65E5\u672C\u3002\u8A9E", 2, 1},
        {"not after an opening bracket", U"\u65E5\u300C\u672C", 2, 1},
        {"no break at a no-break space", U"xy a\u00A0b", 5, 3},
        {"a mandatory break inside the line", U"ab\u2028cd ef", 6, 3},
        {"spaces to the end of the text", U"abc   ", 4, 6},
        {"no break before an exclamation mark after a space", U"ab !cd", 3, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unicodeLineBreak(c.text.data(), std::int16_t(c.text.size()), std::int16_t(c.fitted)),
                  c.onLine)
            << c.what;
    }
}

TEST(UnicodeLineBreak, ALongLineLooksBeyondTheStackWindow) {
    std::u32string text(1000, U'x');
    text[700] = U' ';
    EXPECT_EQ(unicodeLineBreak(text.data(), std::int16_t(text.size()), 900), 701);
    EXPECT_EQ(unicodeLineBreak(text.data(), std::int16_t(text.size()), 600), 600);
}

}  // namespace
