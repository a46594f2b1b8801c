// Selection and find on a real headless window: the matching rule, find over the document
// (order, wrapping, counts, layout breaks, paragraph ends), places under the pointer, word,
// paragraph and whole-document selection, the copied text, and the pictures of a selection.
#include <algorithm>
#include <string>
#include <vector>

#include "unicode/cp1252.h"
#include "view/doc_text.h"
#include "view/text_find.h"
#include "view_fixture.h"

namespace viewtest {
namespace {

// Windows-1252 bytes as the code points the store holds.
std::u32string cp(const char* bytes) {
    std::u32string out;
    for (const char* b = bytes; *b; ++b) out.push_back(unicode::unicodeFrom1252(std::uint8_t(*b)));
    return out;
}

TEST(TextFinderTest, MatchesByTheRuleOfTheCodePage) {
    struct Case {
        const char* text;
        const char* pattern;
        bool matchCase;
        int first;  // findFrom(text, 0)
        int count;
    } cases[] = {
        {"The cat and the CAT", "cat", false, 4, 2},
        {"The cat and the CAT", "cat", true, 4, 1},
        {"The cat and the CAT", "CAT", true, 16, 1},
        {"\xC9T\xC9 et \xE9t\xE9", "\xE9t\xE9", false, 0, 2},  // ÉTÉ / été
        {"\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF", false, 0, 1},  // Š Œ Ž Ÿ / š œ ž ÿ
        {"\xD7 \xF7", "\xF7", false, 2, 1},                     // × and ÷ are no letters
        {"aaaa", "aa", false, 0, 2},                            // matches never overlap
        {"short", "longer than it", false, -1, 0},
        {"anything", "", false, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
        TextFinder finder;
        finder.setPattern(cp(c.pattern), c.matchCase);
        EXPECT_EQ(finder.findFrom(cp(c.text), 0), c.first);
        EXPECT_EQ(finder.count(cp(c.text)), c.count);
    }
    TextFinder finder;
    finder.setPattern(U"ab", false);
    EXPECT_EQ(finder.findFrom(U"ab ab ab", 1), 3);
    EXPECT_EQ(finder.findBefore(U"ab ab ab", 7), 3);  // the last one that ends by 7
    EXPECT_EQ(finder.findBefore(U"ab ab ab", 1), -1);
    EXPECT_EQ(finder.count(U"ab ab ab", 4), 2);       // matches starting before 4
    EXPECT_EQ(finder.findFrom(U"ab", 9), -1);         // an offset past the end
}

TEST(TextFinderTest, IgnoringCaseFoldsEveryCasedScript) {
    struct Case {
        const char* what;
        std::u32string text;
        std::u32string pattern;
        int first;
    } cases[] = {
        {"Greek capital eta", U"\u0397 \u03B1\u03BD\u03AC\u03B3\u03BD\u03C9\u03C3\u03B7", U"\u03B7 \u03B1\u03BD", 0},
        {"Greek capitals with tonos", U"\u03C3\u03C7\u03AE\u03BC\u03B1", U"\u03A3\u03A7\u0389\u039C\u0391", 0},
        {"final sigma is sigma", U"\u03BB\u03CC\u03B3\u03BF\u03C2", U"\u039B\u038C\u0393\u039F\u03A3", 0},
        {"Cyrillic with yo", U"\u043E\u0431\u044A\u0451\u043C", U"\u041E\u0411\u042A\u0401\u041C", 0},
        {"Latin beyond the code page", U"\u0141\u00F3d\u017A", U"\u0142\u00D3D\u0179", 0},
        {"sharp s stays one character", U"Stra\u00DFe", U"STRA\u00DFE", 0},
        {"kana have no case", U"\u3072\u3089\u304C\u306A", U"\u30D2\u30E9", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextFinder finder;
        finder.setPattern(c.pattern, false);
        EXPECT_EQ(finder.findFrom(c.text, 0), c.first);
    }
}

// The skipping search against a plain fold-and-compare at every place: patterns that repeat
// their last character, overlap themselves, end in a letter of the other case, or hold
// characters beyond ASCII (and the Kelvin sign, which folds to an ASCII k).
TEST(TextFinderTest, SkippingFindsWhatComparingEveryPlaceFinds) {
    const std::u32string text =
        U"aaab abab ABAB xbaa ba\u212Aelvin kelvin \u03A3\u03B9\u03C3 \u03C3\u03B9\u03A3 ab";
    const std::u32string patterns[] = {U"ab",   U"aab",       U"abab", U"BA",    U"b",
                                       U"kel",  U"\u212Aelvin", U"lvin", U"\u03C3\u03B9",
                                       U"\u03C3", U"n \u03C3",   U"zz",   U"ab ab ab"};
    for (const bool matchCase : {false, true}) {
        for (const std::u32string& pattern : patterns) {
            TextFinder finder;
            finder.setPattern(pattern, matchCase);
            const auto same = [&](std::size_t at) {
                for (std::size_t k = 0; k < pattern.size(); ++k) {
                    const DocChar a = text[at + k], b = pattern[k];
                    if (matchCase ? a != b : foldCase(a) != foldCase(b)) return false;
                }
                return true;
            };
            for (std::size_t from = 0; from <= text.size(); ++from) {
                int expected = -1;
                for (std::size_t at = from; at + pattern.size() <= text.size(); ++at)
                    if (same(at)) {
                        expected = int(at);
                        break;
                    }
                EXPECT_EQ(finder.findFrom(text, int(from)), expected)
                    << "pattern of " << pattern.size() << " from " << from << " case " << matchCase;
            }
        }
    }
}
class SelectionTest : public ViewFixture {
protected:
    void show(const std::string& text, int width = 400, int height = 200) {
        prepare(width, height);
        ASSERT_EQ(openText(text), kNoProblem);
        redraw();
    }
    void redraw() {
        ASSERT_EQ(view.reDraw(hwnd), kNoProblem);
        paint();
        ASSERT_EQ(lastShowError, kNoProblem);
    }
    FindResult find(const char* pattern, bool forward = true, bool matchCase = false) {
        TextFinder finder;
        finder.setPattern(cp(pattern), matchCase);
        return view.find(hwnd, finder, forward);
    }
    void expectSelection(TextPos start, TextPos end) {
        const TextRange range = view.selection();
        EXPECT_EQ(range.start, start);
        EXPECT_EQ(range.end, end);
    }
};

TEST_F(SelectionTest, FindStepsThroughEveryMatchAndWrapsAtBothEnds) {
    show("alpha beta\nBeta gamma\n\nthe beta end\n");
    FindResult r = find("beta");
    EXPECT_TRUE(r.found);
    EXPECT_FALSE(r.wrapped);
    EXPECT_EQ(r.index, 1);
    EXPECT_EQ(r.total, 3);
    expectSelection({0, 6}, {0, 10});
    r = find("beta");
    EXPECT_EQ(r.index, 2);
    expectSelection({1, 0}, {1, 4});
    r = find("beta");
    EXPECT_EQ(r.index, 3);
    expectSelection({3, 4}, {3, 8});
    r = find("beta");
    EXPECT_TRUE(r.wrapped);
    EXPECT_EQ(r.index, 1);
    expectSelection({0, 6}, {0, 10});
    // Backwards from the first match wraps to the last.
    r = find("beta", false);
    EXPECT_TRUE(r.wrapped);
    EXPECT_EQ(r.index, 3);
    r = find("beta", false);
    EXPECT_EQ(r.index, 2);
    // Match case leaves only the small ones.
    EXPECT_EQ(find("Beta", true, true).total, 1);
}

TEST_F(SelectionTest, FindCrossesLayoutBreaksButNotParagraphEnds) {
    // One paragraph long enough to break into several lines of a narrow window.
    std::string words;
    for (int i = 0; i < 40; ++i) words += "word" + std::to_string(i) + " ";
    show(words + "\nsplit\nhere\n", 160, 300);
    ASSERT_GT(view.linesIn(0), 3);
    // A phrase that spans the first line break of the layout.
    const std::int16_t second = view.lineStart(0, 1);
    ASSERT_GT(second, 4);
    const std::string phrase = words.substr(std::size_t(second - 4), 8);
    const FindResult r = find(phrase.c_str());
    EXPECT_TRUE(r.found);
    expectSelection({0, std::int16_t(second - 4)}, {0, std::int16_t(second + 4)});
    EXPECT_FALSE(find("split here").found);
    EXPECT_FALSE(find("split\nhere").found);
}

TEST_F(SelectionTest, BadSearchesFindNothingAndKeepTheSelection) {
    show("one\ttwo three\n");
    view.setSelection({0, 0}, {0, 3});
    // The tab was read as blanks, so a search holding a tab cannot match.
    EXPECT_FALSE(find("one\ttwo").found);
    EXPECT_FALSE(find("").found);
    const std::string huge(10000, 'x');
    EXPECT_FALSE(find(huge.c_str()).found);
    expectSelection({0, 0}, {0, 3});
}

TEST_F(SelectionTest, AMatchFarDownIsShownWithContextAbove) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "line " + std::to_string(i) + "\n";
    show(text + "needle\n");
    ASSERT_TRUE(find("needle").found);
    EXPECT_EQ(view.topParagraph(), 300 - aaBrowse::kRevealContextLines);
    // A match already on the page does not move it.
    ASSERT_TRUE(find("line 299").found);
    EXPECT_EQ(view.topParagraph(), 300 - aaBrowse::kRevealContextLines);
}

TEST_F(SelectionTest, PlacesUnderThePointerAndWordsAndParagraphs) {
    show("Hello, wide world\nsecond paragraph\n");
    const std::int32_t row = view.rowHeight();
    EXPECT_EQ(view.positionAt(0, 1), (TextPos{0, 0}));
    EXPECT_EQ(view.positionAt(-50, -50), (TextPos{0, 0}));
    EXPECT_EQ(view.positionAt(390, 1), (TextPos{0, 17}));          // past the line's end
    EXPECT_EQ(view.positionAt(0, row + 1), (TextPos{1, 0}));
    EXPECT_EQ(view.positionAt(10, 150), (TextPos{1, 16}));         // below the last line
    // The middle of a character decides which edge is nearer.
    ASSERT_EQ(view.lineLength(0, 0), 17);
    const std::int32_t eLeft = kLeftMarginPx + view.charX()[1];
    const std::int32_t eRight = kLeftMarginPx + view.charX()[2];
    EXPECT_EQ(view.positionAt(eLeft + 1, 1), (TextPos{0, 1}));
    EXPECT_EQ(view.positionAt(eRight - 1, 1), (TextPos{0, 2}));

    struct Case {
        TextPos at;
        TextPos start, end;
    } words[] = {
        {{0, 2}, {0, 0}, {0, 5}},    // Hello
        {{0, 5}, {0, 5}, {0, 6}},    // the comma alone
        {{0, 6}, {0, 6}, {0, 7}},    // the blank
        {{0, 17}, {0, 12}, {0, 17}}, // the paragraph's end: its last word
    };
    for (const Case& c : words) {
        view.selectWordAt(c.at);
        expectSelection(c.start, c.end);
    }
    view.selectParagraphAt({1, 3});
    expectSelection({1, 0}, {1, 16});
    view.selectAll();
    expectSelection({0, 0}, {1, 16});
}

TEST_F(SelectionTest, SelectedTextIsUnicodeWithLineFeedsBetweenParagraphs) {
    show("caf\xE9 \x80" "5\n\nlast line\n");
    view.setSelection({2, 4}, {0, 2});  // backwards works as well
    EXPECT_EQ(view.selectedText(), U"f\u00E9 \u20AC5\n\nlast");
    view.selectAll();
    EXPECT_EQ(view.selectedText(), U"caf\u00E9 \u20AC5\n\nlast line");
    view.clearSelection();
    EXPECT_TRUE(view.selectedText().empty());
    // Places beyond the document are pulled into it.
    view.setSelection({-3, 0}, {99, 99});
    expectSelection({0, 0}, {2, 9});
    // A new document has nothing selected.
    ASSERT_EQ(openText("other\n"), kNoProblem);
    EXPECT_FALSE(view.hasSelection());
}

TEST_F(SelectionTest, SelectedTypeIsOnTheHighlightAndClearingRestoresThePage) {
    show("first line of text\nsecond line\nthird line\n");
    const std::vector<std::uint8_t> plain = pixels();
    const int row = view.rowHeight();
    view.setSelection({0, 6}, {1, 6});
    redraw();
    const std::vector<std::uint8_t> selected = pixels();
    // Only the first two rows change.
    EXPECT_NE(rows(selected, 0, row), rows(plain, 0, row));
    EXPECT_NE(rows(selected, row, 2 * row), rows(plain, row, 2 * row));
    EXPECT_EQ(rows(selected, 2 * row, 4 * row), rows(plain, 2 * row, 4 * row));
    // The highlight colour fills the selected part of a row, even past the text's end; the
    // part before the selection stays white.
    const gdi::Surface& surface = *user::surfaceOf(hwnd);
    EXPECT_EQ(host::HeadlessHost::colourAt(surface, 380, 1), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(host::HeadlessHost::colourAt(surface, 2, 1), RGB(255, 255, 255));
    // Selected type keeps its gray levels: more than the two ends of the ramp are used.
    std::vector<std::uint8_t> used;
    const int w = surfaceWidth();
    for (int y = 0; y < row; ++y)
        for (int x = kLeftMarginPx + view.charX()[0]; x < 300; ++x) used.push_back(selected[y * w + x]);
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    EXPECT_GT(used.size(), 4u);
    view.clearSelection();
    redraw();
    EXPECT_EQ(pixels(), plain);
}

TEST_F(SelectionTest, ScrollingWithASelectionLeavesThePageAsARedrawWould) {
    std::string withEmptyLines;
    for (int i = 0; i < 60; ++i)
        withEmptyLines += i % 3 == 0 ? "\n" : "Line " + std::to_string(i) + "\n";
    struct Case {
        const char* what;
        std::string text;
        TextPos anchor, active;
        std::vector<std::int16_t> moves;
    } cases[] = {
        {"text lines", numberedLines(80), {3, 2}, {40, 3}, {1, 3, -2, 7, -5}},
        {"empty lines among them", withEmptyLines, {2, 2}, {45, 3}, {1, 2, -1, 5, -3}},
    };
    prepare(400, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(openText(c.text), kNoProblem);
        view.setSelection(c.anchor, c.active);
        redraw();
        for (const std::int16_t n : c.moves) {
            SCOPED_TRACE(n);
            ASSERT_EQ(view.scroll(hwnd, 1, n), kNoProblem);
            paint();
            const std::vector<std::uint8_t> moved = pixels();
            ASSERT_EQ(view.reDraw(hwnd), kNoProblem);
            paint();
            EXPECT_EQ(pixels(), moved);
        }
    }
}

TEST_F(SelectionTest, ALineCutAtTheParagraphLimitIsCopiedAsTheFileHasIt) {
    const std::string longLine(kMaxParagraphChars + 3000, 'a');
    const std::string exactLine(kMaxParagraphChars, 'b');
    // A base letter and its combining acute straddling the limit: the cut moves before the
    // letter, and the pair becomes one composed character.
    const std::string markedLine = std::string(kMaxParagraphChars - 1, 'c') + "e\xCC\x81tail";
    struct Case {
        const char* what;
        std::string text;
        std::u32string copied;
    } cases[] = {
        {"longer than the limit", longLine + "\nnext\n",
         std::u32string(longLine.size(), U'a') + U"\nnext"},
        {"as long as the limit", exactLine + "\nnext\n",
         std::u32string(exactLine.size(), U'b') + U"\nnext"},
        {"cut before a combining mark", markedLine + "\nnext\n",
         std::u32string(kMaxParagraphChars - 1, U'c') + U"\u00E9tail\nnext"},
        {"without a line end at the end", longLine, std::u32string(longLine.size(), U'a')},
    };
    prepare(400, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(openText(c.text), kNoProblem);
        ASSERT_GE(view.store()->count(), 2);
        view.selectAll();
        EXPECT_EQ(view.selectedText(), c.copied);
    }
}

TEST_F(SelectionTest, EmptyLinesInsideASelectionShowASelectedBlankCell) {
    show("first line\n\n\nlast line\n");
    const std::vector<std::uint8_t> plain = pixels();
    const int row = view.rowHeight();
    const gdi::Surface& surface = *user::surfaceOf(hwnd);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF white = RGB(255, 255, 255);
    // The line ends of both empty lines are selected: a cell at the margin of each row, the
    // rest of the row white.
    view.setSelection({0, 6}, {3, 4});
    redraw();
    for (int r : {1, 2}) {
        SCOPED_TRACE(r);
        EXPECT_EQ(host::HeadlessHost::colourAt(surface, kLeftMarginPx, r * row + row / 2), highlight);
        EXPECT_EQ(host::HeadlessHost::colourAt(surface, kLeftMarginPx + 40, r * row + row / 2), white);
        EXPECT_EQ(host::HeadlessHost::colourAt(surface, kLeftMarginPx - 2, r * row + row / 2), white);
    }
    // A selection that ends where an empty line begins leaves that line clear.
    view.setSelection({0, 6}, {2, 0});
    redraw();
    EXPECT_EQ(host::HeadlessHost::colourAt(surface, kLeftMarginPx, row + row / 2), highlight);
    EXPECT_EQ(rows(pixels(), 2 * row, 3 * row), rows(plain, 2 * row, 3 * row));
    view.clearSelection();
    redraw();
    EXPECT_EQ(pixels(), plain);
}

TEST_F(SelectionTest, PicturesWithASelectionCanBeLookedAt) {
    show("Selected type is drawn on the desktop's highlight\n"
         "colour through a second ramp of the same palette,\n"
         "so it is as smooth as the rest of the page.\n", 420, 120);
    view.setSelection({0, 9}, {2, 12});
    redraw();
    const char* dir = std::getenv("VX_SCREENSHOT_DIR");
    if (dir == nullptr) GTEST_SKIP() << "VX_SCREENSHOT_DIR names where the picture goes";
    EXPECT_TRUE(host.writeWindowPng(hwnd, std::string(dir) + "/selection.png"));
    show("A selection across empty lines marks each line end\n\n"
         "with a selected blank cell,\n\n\nas the ends of its text lines.\n", 420, 160);
    view.setSelection({0, 12}, {5, 6});
    redraw();
    EXPECT_TRUE(host.writeWindowPng(hwnd, std::string(dir) + "/selection-empty-lines.png"));
}

}  // namespace
}  // namespace viewtest
