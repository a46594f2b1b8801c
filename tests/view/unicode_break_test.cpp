// Line ends of Unicode documents: where a line of `fitted` characters ends by Unicode's
// line-breaking rules, as a table of texts and widths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unicode/line_breaks.h"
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

// Where the lines of `text` start when every line holds at most `width` characters, each line
// ended by unicodeLineBreak as the view ends it, one line after the other.
std::vector<int> lineStartsByView(const std::u32string& text, int width) {
    std::vector<int> starts;
    for (int start = 0; start < int(text.size());) {
        const int remaining = int(text.size()) - start;
        const int onLine = unicodeLineBreak(text.data() + start, std::int16_t(remaining),
                                            std::int16_t(std::min(width, remaining)));
        if (onLine <= 0) break;
        starts.push_back(start);
        start += onLine;
    }
    return starts;
}

// The same lines chosen from the break opportunities of the whole paragraph, found at once.
std::vector<int> lineStartsByParagraph(const std::u32string& text, int width) {
    const int n = int(text.size());
    std::vector<unicode::BreakAfter> breaks(text.size());
    unicode::findLineBreaks(text.data(), text.size(), breaks.data());
    const auto opportunity = [&](int after) { return breaks[std::size_t(after)] != unicode::BreakAfter::No; };
    std::vector<int> starts;
    for (int start = 0; start < n;) {
        starts.push_back(start);
        const int fitted = std::min(width, n - start);
        int end = start + fitted;
        if (end < n) {
            int spacesEnd = end;
            while (spacesEnd < n && text[std::size_t(spacesEnd)] == U' ') ++spacesEnd;
            int must = -1;
            for (int i = start; i + 1 < end && must < 0; ++i) {
                if (breaks[std::size_t(i)] == unicode::BreakAfter::Must) must = i + 1;
            }
            if (spacesEnd >= n) {
                end = n;
            } else if (must >= 0) {
                end = must;
            } else if ((spacesEnd > end || text[std::size_t(end - 1)] == U' ') && opportunity(spacesEnd - 1)) {
                end = spacesEnd;
            } else {
                int last = end - 1;
                while (last >= start && !opportunity(last)) --last;
                if (last >= start) end = last + 1;
            }
        }
        start = end;
    }
    return starts;
}

// Line after line, the view ends each line where the breaks of the whole paragraph say, at
// every width, on texts where a break depends on the characters around it.
TEST(UnicodeLineBreak, LinesEndWhereTheWholeParagraphsBreaksSayAtEveryWidth) {
    struct Case {
        const char* what;
        std::u32string text;
        // Narrower lines cut a word; the line after a cut starts inside the word, and the
        // dictionary that finds Thai words then sees only the rest of the run.
        int narrowest = 1;
    };
    const Case cases[] = {
        {"hyphens", U"well-known twenty-first-century self-aware co-op -5 \u2010x \u2013 y"},
        {"quotes and brackets",
         U"He said \"stop\" and \u00AB non \u00BB then \u201Cquoted \u2014 words\u201D ( paren ) [x] end."},
        {"numbers", U"Pay $1,234.56 or 12% by 2026-12-22, 3.14 \u00B1 0.01 \u20AC 5 (1) 10/20 \u2116 7"},
        {"Chinese and Japanese",
         U"\u65E5\u672C\u8A9E\u306E\u6587\u7AE0\u306F\u300C\u62EC\u5F27\u300D\u3084\u3001\u53E5\u8AAD"
         U"\u70B9\u3002\u3067\u6539\u884C\u3055\u308C\u308B\u3002\u4E2D\u6587\u4E5F\u662F\u8FD9\u6837"
         U"\uFF01\u30AB\u30BF\u30AB\u30CA\u30FC\u3063\u3066"},
        {"Thai", U"\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22\u0E44\u0E21\u0E48\u0E21\u0E35\u0E0A"
                 U"\u0E48\u0E2D\u0E07\u0E27\u0E48\u0E32\u0E07\u0E23\u0E30\u0E2B\u0E27\u0E48\u0E32"
                 U"\u0E07\u0E04\u0E33 \u0E41\u0E15\u0E48\u0E21\u0E35\u0E23\u0E30\u0E2B\u0E27\u0E48"
                 U"\u0E32\u0E07\u0E1B\u0E23\u0E30\u0E42\u0E22\u0E04",
         7},
        {"emoji with joiners and modifiers",
         U"family \U0001F468\u200D\U0001F469\u200D\U0001F467 and \U0001F44D\U0001F3FD thumbs "
         U"\U0001F3F3\uFE0F\u200D\U0001F308 flag\U0001F600\U0001F600"},
        {"regional indicators",
         U"flags \U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA\U0001F1EF\U0001F1F5 here \U0001F1FA\U0001F1F8"},
        {"spaces at the width", U"a    b     c  d      e  \u00A0 f\u200Bg   h"},
        {"combining marks", U"e\u0301te\u0301 cafe\u0301 a\u0308\u0323b x\u0301\u0302y"},
        // (Not spaces after a mandatory break: a line starting with them reads as the start of a
        // paragraph, where the rules allow no break after leading spaces.)
        {"mandatory breaks", U"line\u2028next\u000Bthird\u000Cfourth \u2029fifth"},
        {"a long word", U"Donaudampfschifffahrtsgesellschaftskapit\u00E4n und so weiter"},
    };
    for (const Case& c : cases) {
        for (int width = c.narrowest; width <= int(c.text.size()) + 1; ++width) {
            EXPECT_EQ(lineStartsByView(c.text, width), lineStartsByParagraph(c.text, width))
                << c.what << ", " << width << " characters a line";
        }
    }
}

// Text rewritten where a line was measured before is read again: the answer follows the
// characters now there, not the ones kept from before.
TEST(UnicodeLineBreak, TextRewrittenInPlaceIsBrokenAsItNowReads) {
    std::u32string text = U"alpha beta gamma delta";
    ASSERT_EQ(unicodeLineBreak(text.data(), std::int16_t(text.size()), 13), 11);
    text = U"alpha-beta\u00A0gamma delta";
    EXPECT_EQ(unicodeLineBreak(text.data(), std::int16_t(text.size()), 13), 6);
    // The same characters from the second line on, with other characters before them.
    std::u32string paragraph = U"one two three four five six";
    ASSERT_EQ(unicodeLineBreak(paragraph.data(), std::int16_t(paragraph.size()), 10), 8);
    const char32_t* second = paragraph.data() + 8;
    const auto rest = std::int16_t(paragraph.size() - 8);
    ASSERT_EQ(unicodeLineBreak(second, rest, 9), 6);  // "three " of "three fou"
    paragraph.replace(0, 8, U"\u300C\u300C\u300C\u300C\u300C\u300C\u300C\u300C");
    EXPECT_EQ(unicodeLineBreak(second, rest, 9), 6);
    paragraph[15] = U'-';  // "three f-ur"
    EXPECT_EQ(unicodeLineBreak(second, rest, 9), 8);
}

}  // namespace
