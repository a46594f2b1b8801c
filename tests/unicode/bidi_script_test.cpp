// Direction and scripts: a paragraph's direction, the levels and visual order of a line with
// both directions, mirrored brackets, the script runs a paragraph is shaped in and which text
// leaves the path that draws one glyph per character. Each as a table of texts and answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unicode/bidi.h"
#include "unicode/scripts.h"

namespace {

using unicode::Direction;

// Hebrew alef bet gimel, Arabic alef lam, and a few controls by name.
constexpr char32_t kAlef = U'\u05D0', kBet = U'\u05D1', kGimel = U'\u05D2';
constexpr char32_t kArabicAlef = U'\u0627', kArabicLam = U'\u0644';
constexpr char32_t kRle = U'\u202B', kPdf = U'\u202C', kRli = U'\u2067', kPdi = U'\u2069';

// One row of a table: a text, what it shows, and the answer it must give.
template <typename Answer>
struct TextCase {
    const char* what;
    std::u32string text;
    Answer answer;
};

std::vector<std::int32_t> visualOrder(const std::u32string& text) {
    unicode::ParagraphLevels paragraph;
    EXPECT_TRUE(unicode::paragraphLevels(text.data(), text.size(), paragraph));
    std::vector<unicode::BidiLevel> levels;
    std::vector<std::int32_t> order;
    EXPECT_TRUE(unicode::reorderLine(text.data(), paragraph, 0, text.size(), levels, order));
    return order;
}

TEST(Bidi, ParagraphDirectionIsTheFirstStrongCharacterOutsideIsolates) {
    const TextCase<Direction> cases[] = {
        {"Latin", U"abc", Direction::LeftToRight},
        {"Hebrew after digits and blanks", std::u32string(U"12 ") + kAlef + U"b",
         Direction::RightToLeft},
        {"Arabic letter", std::u32string(1, kArabicAlef) + U"x", Direction::RightToLeft},
        {"Latin before Hebrew", std::u32string(U"a") + kAlef, Direction::LeftToRight},
        {"no strong character", U"123 !?", Direction::LeftToRight},
        {"empty", U"", Direction::LeftToRight},
        {"Hebrew inside an isolate is skipped",
         std::u32string(1, kRli) + kAlef + kPdi + U"a", Direction::LeftToRight},
        {"unmatched isolate hides the rest", std::u32string(1, kRli) + kAlef,
         Direction::LeftToRight},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unicode::paragraphDirection(c.text.data(), c.text.size()), c.answer) << c.what;
    }
}

TEST(Bidi, LineReorderedRightToLeftRunsReversedNumbersKeptTrailingBlanksAtTheEnd) {
    // "ab אבג 12 c": the Hebrew run with the number after it shows right to left inside the
    // left-to-right line; the number keeps its own digit order.
    const std::u32string mixed = std::u32string(U"ab ") + kAlef + kBet + kGimel + U" 12 c";
    const std::vector<std::int32_t> expected = {0, 1, 2, 7, 8, 6, 5, 4, 3, 9, 10};
    EXPECT_EQ(visualOrder(mixed), expected);

    // A right-to-left paragraph: the visual line begins with the logical end.
    const std::u32string rtl = std::u32string(1, kAlef) + kBet + U" ab";
    EXPECT_EQ(visualOrder(rtl), (std::vector<std::int32_t>{3, 4, 2, 1, 0}));

    // L1: blanks at the end of a right-to-left paragraph's line go to its (visual) left.
    unicode::ParagraphLevels paragraph;
    const std::u32string trailing = std::u32string(U"a") + kAlef + U"  ";
    ASSERT_TRUE(unicode::paragraphLevels(trailing.data(), trailing.size(), paragraph));
    std::vector<unicode::BidiLevel> levels;
    std::vector<std::int32_t> order;
    ASSERT_TRUE(unicode::reorderLine(trailing.data(), paragraph, 0, trailing.size(), levels, order));
    EXPECT_EQ(paragraph.direction, Direction::LeftToRight);
    EXPECT_EQ(levels, (std::vector<unicode::BidiLevel>{0, 1, 0, 0}));
}

TEST(Bidi, ALineOfAParagraphUsesTheParagraphsLevelsAndGivesParagraphOffsets) {
    // Two lines of one Hebrew paragraph: each is reordered alone, its offsets the paragraph's.
    const std::u32string text = std::u32string(1, kAlef) + kBet + U" " + kGimel + kAlef;
    unicode::ParagraphLevels paragraph;
    ASSERT_TRUE(unicode::paragraphLevels(text.data(), text.size(), paragraph));
    std::vector<unicode::BidiLevel> levels;
    std::vector<std::int32_t> order;
    ASSERT_TRUE(unicode::reorderLine(text.data(), paragraph, 3, 2, levels, order));
    EXPECT_EQ(order, (std::vector<std::int32_t>{4, 3}));
    ASSERT_TRUE(unicode::reorderLine(text.data(), paragraph, 0, 3, levels, order));
    EXPECT_EQ(order, (std::vector<std::int32_t>{2, 1, 0}));
}

TEST(Bidi, UnpairedAndDeeplyNestedControlsGiveLevelsForEveryCharacter) {
    // A closing control with no opening one, an opening one never closed, and 200 nested
    // embeddings (past the deepest level the algorithm allows): every character gets a level,
    // none beyond the deepest, and the line's order is a permutation of its characters.
    std::u32string nested;
    for (int i = 0; i < 200; ++i) nested += kRle;
    nested += U"ab";
    nested += kAlef;
    for (int i = 0; i < 200; ++i) nested += kPdf;
    // Embeddings past the deepest level, then overrides and isolates that overflow too: the
    // mix the direction library reads out of bounds on when handed it whole.
    std::u32string overflowing(58, kRle);
    overflowing += U"\u202E\u202E\u2068\u202A\u202A\u202D\u202E\u2067\u2069\u0603\u2069";
    // Deep embeddings, then a closing isolate control with no isolate open, which closes
    // nothing, and more embeddings past the deepest level.
    std::u32string unmatched(60, kRle);
    unmatched += U"\u200F\u2069\u202B\u202B\u202A\u202D\u2067\u2069";
    const std::u32string texts[] = {std::u32string(1, kPdf) + U"ab" + kPdi,
                                    std::u32string(1, kRle) + U"ab" + kAlef, nested, overflowing,
                                    unmatched};
    constexpr unicode::BidiLevel kDeepestLevel = 126;
    for (const std::u32string& text : texts) {
        unicode::ParagraphLevels paragraph;
        ASSERT_TRUE(unicode::paragraphLevels(text.data(), text.size(), paragraph));
        ASSERT_EQ(paragraph.levels.size(), text.size());
        for (unicode::BidiLevel level : paragraph.levels) EXPECT_LE(level, kDeepestLevel);
        std::vector<std::int32_t> order = visualOrder(text);
        std::sort(order.begin(), order.end());
        for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], std::int32_t(i));
    }
}

TEST(Bidi, MirroredBrackets) {
    EXPECT_EQ(unicode::mirroredChar(U'('), U')');
    EXPECT_EQ(unicode::mirroredChar(U'['), U']');
    EXPECT_EQ(unicode::mirroredChar(U'\u00AB'), U'\u00BB');
    EXPECT_EQ(unicode::mirroredChar(U'a'), U'a');
}

TEST(Scripts, RunsByScriptWithCommonAndInheritedJoiningTheirNeighbours) {
    using unicode::scriptTag;
    struct Run {
        std::size_t start, length;
        unicode::ScriptTag script;
    };
    const TextCase<std::vector<Run>> cases[] = {
        {"Latin only", U"ab, 12", {{0, 6, scriptTag("Latn")}}},
        {"leading digits take the first script",
         std::u32string(U"12 ") + kArabicAlef + kArabicLam,
         {{0, 5, scriptTag("Arab")}}},
        {"blank between scripts stays with the run before it",
         std::u32string(U"ab ") + kArabicAlef + U" cd",
         {{0, 3, scriptTag("Latn")}, {3, 2, scriptTag("Arab")}, {5, 2, scriptTag("Latn")}}},
        {"a combining mark is inherited from its base", U"\u0915\u093F\u0301x",
         {{0, 3, scriptTag("Deva")}, {3, 1, scriptTag("Latn")}}},
        {"a mark at the paragraph's start", U"\u0301abc", {{0, 4, scriptTag("Latn")}}},
        {"nothing but common", U"1 2", {{0, 3, unicode::kScriptCommon}}},
    };
    for (const auto& c : cases) {
        const auto runs = unicode::scriptRuns(c.text.data(), c.text.size());
        ASSERT_EQ(runs.size(), c.answer.size()) << c.what;
        for (std::size_t k = 0; k < runs.size(); ++k) {
            EXPECT_EQ(runs[k].start, c.answer[k].start) << c.what << " run " << k;
            EXPECT_EQ(runs[k].length, c.answer[k].length) << c.what << " run " << k;
            EXPECT_EQ(runs[k].script, c.answer[k].script) << c.what << " run " << k;
        }
    }
}

TEST(Scripts, TextsThatLeaveTheOneGlyphPerCharacterPath) {
    const TextCase<bool> cases[] = {
        {"Windows-1252 letters", U"Caf\u00E9 \u20AC 1\u00BD", false},
        {"Greek, Cyrillic, Japanese, Hangul", U"\u03B1\u0436\u65E5\u672C\uD55C", false},
        {"Arabic", U"x\u0627", true},
        {"Hebrew", U"\u05D0", true},
        {"Devanagari", U"\u0928\u092E", true},
        {"Thai", U"\u0E01", true},
        {"Tibetan", U"\u0F40", true},
        {"a mark NFC leaves apart", U"q\u0301", true},
        {"a direction control", U"a\u202Eb", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unicode::textNeedsShapedPath(c.text.data(), c.text.size()), c.answer) << c.what;
    }
    EXPECT_TRUE(unicode::scriptNeedsShaping(unicode::scriptOf(U'\u0D15')));  // Malayalam
    EXPECT_FALSE(unicode::scriptNeedsShaping(unicode::scriptOf(U'\u4E00')));
}

}  // namespace
