// Shaped paragraphs in the view: the lines of a paragraph join up to it and never cut a
// cluster (a long Arabic paragraph without a space included), every line inside the width; a
// right-to-left paragraph shows against the right edge; a selection across a change of
// direction is one logical range drawn in two pieces; a face without the script falls back
// and every character is drawn; a markup document's right-to-left paragraphs are shaped
// with their styles, in reading order, and copied as their logical text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/shaped_layout.h"
#include "engine/type_engine.h"
#include "store/markup.h"
#include "view_fixture.h"

namespace viewtest {
namespace {

constexpr char32_t kArabicWord[] = U"\u0627\u0644\u0639\u0631\u0628\u064A\u0651\u0629";
constexpr char32_t kHebrewWord[] = U"\u05E9\u05B8\u05DC\u05D5\u05B9\u05DD";

class ShapedViewTest : public ViewFixture {
protected:
    void show(const std::u32string& text) {
        ASSERT_EQ(openFile(utf8Of(text)), kNoProblem);
        ASSERT_EQ(view.reDraw(hwnd), kNoProblem);
        paint();
        ASSERT_EQ(lastShowError, kNoProblem);
    }
    // The leftmost and rightmost non-white columns of the first row of text.
    std::pair<int, int> inkColumns(int rowTop, int rowBottom) const {
        const gdi::Surface& surface = *user::surfaceOf(hwnd);
        int left = surface.width, right = -1;
        for (int y = rowTop; y < rowBottom; ++y)
            for (int x = 0; x < surface.width; ++x)
                if (host::HeadlessHost::colourAt(surface, x, y) != RGB(255, 255, 255)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return {left, right};
    }
};

TEST_F(ShapedViewTest, LinesJoinUpToTheParagraphNeverSplitAClusterAndStayInsideTheWidth) {
    prepare(300, 400, "DejaVu Sans", 12);
    std::u32string words, noSpace;
    for (int i = 0; i < 30; ++i) words += std::u32string(kArabicWord) + U" 12 ";
    // The longest paragraph the store keeps, Arabic letters and marks without a space.
    while (noSpace.size() + 8 <= std::size_t(16382)) noSpace += kArabicWord;
    for (const std::u32string& text : {words, noSpace}) {
        ShapedParagraph layout;
        ASSERT_EQ(view.engine()->layoutShaped(text.data(), int(text.size()), view.textWidth(),
                                              layout),
                  kNoProblem);
        ASSERT_GT(layout.lines.size(), 1u);
        EXPECT_TRUE(layout.rightToLeft);
        int next = 0;
        for (const ShapedLine& line : layout.lines) {
            ASSERT_EQ(line.start, next);
            ASSERT_GT(line.length, 0);
            next = line.start + line.length;
            // The line's clusters share out exactly its characters; no cluster starts on a
            // mark (shadda U+0651 stays with its letter).
            int covered = 0;
            for (const ShownCluster& c : line.clusters) {
                EXPECT_GE(c.start, line.start);
                EXPECT_LE(c.end, next);
                EXPECT_NE(text[std::size_t(c.start)], U'\u0651');
                covered += c.end - c.start;
            }
            EXPECT_EQ(covered, line.length);
            // Only the blanks hanging at the end may pass the width.
            EXPECT_LE(line.shiftPx + line.widthPx, view.textWidth() + 1);
            EXPECT_GE(line.shiftPx, 0);
        }
        EXPECT_EQ(next, int(text.size()));
    }
    // The view breaks the paragraph the same way.
    show(words);
    std::int16_t lines = view.linesIn(0);
    EXPECT_GT(lines, 1);
    EXPECT_EQ(view.lineStart(0, lines), std::int16_t(words.size()));
}

TEST_F(ShapedViewTest, RightToLeftParagraphsShowAgainstTheRightEdgeLeftToRightOnesTheLeft) {
    prepare(500, 200, "DejaVu Sans", 12);
    const int row = view.rowHeight();
    show(std::u32string(kHebrewWord) + U" 2026\n" + U"Hebrew " + kHebrewWord + U" inside\n");
    const auto [rtlLeft, rtlRight] = inkColumns(0, row);
    const auto [ltrLeft, ltrRight] = inkColumns(row, 2 * row);
    const int textRight = kLeftMarginPx + view.textWidth();
    EXPECT_GT(rtlLeft, 250);
    EXPECT_GE(rtlRight, textRight - 4);
    EXPECT_LE(rtlRight, textRight + 2);
    EXPECT_LE(ltrLeft, kLeftMarginPx + 2);
    EXPECT_LT(ltrRight, 300);
}

TEST_F(ShapedViewTest, SelectionAcrossAChangeOfDirectionIsOneRangeInTwoPieces) {
    prepare(500, 200, "DejaVu Sans", 12);
    // "ab שלום cd": characters 1..4 are "b", the blank and the first two Hebrew letters. On
    // screen the Hebrew word runs right to left, so its first letters are at its right end,
    // away from the "b": two highlighted pieces with unselected Hebrew between them.
    const std::u32string text = U"ab \u05E9\u05DC\u05D5\u05DD cd";
    show(text);
    view.setSelection({0, 1}, {0, 5});
    ASSERT_EQ(view.reDraw(hwnd), kNoProblem);
    paint();
    const gdi::Surface& surface = *user::surfaceOf(hwnd);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    int pieces = 0;
    bool inPiece = false;
    for (int x = 0; x < surface.width; ++x) {
        const bool selected = host::HeadlessHost::colourAt(surface, x, 1) == highlight;
        if (selected && !inPiece) ++pieces;
        inPiece = selected;
    }
    EXPECT_EQ(pieces, 2);
    // Copy gives the logical text.
    EXPECT_EQ(view.selectedText(), text.substr(1, 4));
}

TEST_F(ShapedViewTest, AwkwardParagraphsShowWholeWithAGlyphForEveryCharacter) {
    prepare(400, 300, "DejaVu Sans", 12);
    std::u32string nested;
    for (int i = 0; i < 200; ++i) nested += U'\u202B';
    nested += U"ab \u05D0\u05D1 cd";
    for (int i = 0; i < 200; ++i) nested += U'\u202C';
    struct Case {
        const char* what;
        std::u32string text;
    };
    const Case cases[] = {
        {"unpaired direction controls", U"\u202Cab\u2069 \u202B\u05D0\u05D1 cd \u2067ef"},
        {"200 nested embeddings", nested},
        {"a combining mark first", U"\u0301abc \u05D0"},
        {"a vowel sign first", U"\u093F\u0915 \u0915\u093F"},
        {"ten scripts on one line",
         U"Latin \u0395\u03BB \u0420\u0443 \u05E2\u05D1 \u0639\u0631 \u0939\u093F "
         U"\u0E44\u0E17 \u6F22\u5B57 \u3042\u3044 \u10E5\u10D0"},
    };
    for (const Case& c : cases) {
        show(c.text + U"\n");
        const std::int16_t lines = view.linesIn(0);
        EXPECT_EQ(view.lineStart(0, lines), std::int16_t(c.text.size())) << c.what;
        ShapedParagraph layout;
        ASSERT_EQ(view.engine()->layoutShaped(c.text.data(), int(c.text.size()),
                                              view.textWidth(), layout),
                  kNoProblem)
            << c.what;
        for (const ShapedLine& line : layout.lines)
            for (const PlacedGlyph& g : line.glyphs)
                EXPECT_NE(g.glyphIndex, 0u) << c.what << ": a character without a glyph";
    }
}

TEST_F(ShapedViewTest, ACharacterNoFaceHasShowsInkInItsPlace) {
    // No installed face has Hangul syllables: in a shaped line the syllable shows the face's
    // missing glyph (or its box), never blank space.
    prepare(400, 100, "DejaVu Sans", 12);
    const std::u32string text = U"\u05D0\u05D1 \uD55C \u05D2";
    show(text + U"\n");
    ShapedParagraph layout;
    ASSERT_EQ(view.engine()->layoutShaped(text.data(), int(text.size()), view.textWidth(), layout),
              kNoProblem);
    const ShapedLine& line = layout.lines.at(0);
    const auto missing = std::find_if(line.clusters.begin(), line.clusters.end(),
                                      [](const ShownCluster& c) { return c.start == 3; });
    ASSERT_NE(missing, line.clusters.end());
    const int left = kLeftMarginPx + line.shiftPx + missing->leftPx;
    const int right = kLeftMarginPx + line.shiftPx + missing->rightPx;
    ASSERT_GT(right, left);
    const gdi::Surface& surface = *user::surfaceOf(hwnd);
    int inked = 0;
    for (int y = 0; y < view.rowHeight(); ++y)
        for (int x = left; x < right; ++x)
            inked += host::HeadlessHost::colourAt(surface, x, y) != RGB(255, 255, 255);
    EXPECT_GT(inked, 10);
}

TEST_F(ShapedViewTest, APointOnAShapedLineIsTheNearerLogicalEdgeOfItsCluster) {
    prepare(500, 200, "DejaVu Sans", 12);
    // "ab שלום cd": on screen "ab " then the Hebrew letters from the last (ם, 6) to the first
    // (ש, 3), then " cd".
    const std::u32string text = U"ab \u05E9\u05DC\u05D5\u05DD cd";
    show(text);
    ShapedParagraph layout;
    ASSERT_EQ(view.engine()->layoutShaped(text.data(), int(text.size()), view.textWidth(), layout),
              kNoProblem);
    ASSERT_EQ(layout.lines.size(), 1u);
    const ShapedLine& line = layout.lines[0];
    auto clusterOf = [&](int start) {
        for (const ShownCluster& c : line.clusters)
            if (c.start == start) return c;
        ADD_FAILURE() << "no cluster at " << start;
        return ShownCluster{};
    };
    const int y = view.rowHeight() / 2;
    auto at = [&](int px) { return view.positionAt(kLeftMarginPx + px, y).offset; };
    const ShownCluster vav = clusterOf(5);  // ו, inside the Hebrew word
    EXPECT_TRUE(vav.rightToLeft);
    EXPECT_EQ(at(vav.leftPx + 1), 6);   // its left half: after it in reading order
    EXPECT_EQ(at(vav.rightPx - 1), 5);  // its right half: before it
    const ShownCluster b = clusterOf(1);
    EXPECT_FALSE(b.rightToLeft);
    EXPECT_EQ(at(b.leftPx + 1), 1);
    EXPECT_EQ(at(b.rightPx - 1), 2);
    EXPECT_EQ(at(-5), 0);
    EXPECT_EQ(at(line.widthPx + 20), int(text.size()));

    // A right-to-left paragraph: its right end is its start.
    show(std::u32string(kHebrewWord) + U"\n");
    EXPECT_EQ(at(view.textWidth() - 1), 0);
}

TEST_F(ShapedViewTest, MarkupParagraphsAreShapedInTheirStylesAndKeepReadingOrder) {
    resetMarkupState();
    prepare(500, 200, "DejaVu Sans", 12);
    constexpr char32_t kEsc = U'\x1b';
    const std::u32string esc(1, kEsc);
    // Arabic with its second word bold and a number; Hebrew with two letters of its first
    // word italic (a change of style inside a right-to-left run); Latin with a bold word,
    // which needs no shaping.
    const std::u32string arabicFirst = U"\u0627\u0644\u0633\u0644\u0627\u0645 ";
    const std::u32string arabicBold = U"\u0639\u0644\u064A\u0643\u0645";
    const std::u32string arabic = arabicFirst + arabicBold + U" 2026";
    const std::u32string hebrew = U"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD";
    const std::u32string document =
        esc + U"E" + esc + U"A" + esc + U"N" + arabicFirst + esc + U"B" + arabicBold + esc +
        U"N 2026\n" + hebrew.substr(0, 1) + esc + U"I" + hebrew.substr(1, 2) + esc + U"N" +
        hebrew.substr(3) + U"\nPlain " + esc + U"Bbold" + esc + U"N words\n";
    show(document);
    ASSERT_EQ(view.store()->count(), 3);

    // The Arabic paragraph: shaped, its first word the glyphs the engine gives that word
    // without markup (joined forms, the lam-alef ligature: fewer glyphs than letters), its
    // bold word from the bold font.
    const ShapedLine* arabicLine = view.shapedLine(0, 0);
    ASSERT_NE(arabicLine, nullptr);
    ShapedParagraph word;
    ASSERT_EQ(view.engine()->layoutShaped(arabicFirst.data(), int(arabicFirst.size()),
                                          view.textWidth(), word),
              kNoProblem);
    std::vector<std::uint32_t> wordGlyphs, lineGlyphs;
    for (const PlacedGlyph& g : word.lines.at(0).glyphs) wordGlyphs.push_back(g.glyphIndex);
    int boldGlyphs = 0;
    for (const PlacedGlyph& g : arabicLine->glyphs) {
        lineGlyphs.push_back(g.font == 0 ? g.glyphIndex : 0);
        boldGlyphs += g.font == 1;
    }
    EXPECT_LT(wordGlyphs.size(), arabicFirst.size());
    EXPECT_NE(std::search(lineGlyphs.begin(), lineGlyphs.end(), wordGlyphs.begin(),
                          wordGlyphs.end()),
              lineGlyphs.end());
    EXPECT_GE(boldGlyphs, int(arabicBold.size()));

    // The Hebrew paragraph: every cluster right to left, their logical starts falling from
    // left to right across the line, the italic letters among them from the italic font.
    const ShapedLine* hebrewLine = view.shapedLine(1, 0);
    ASSERT_NE(hebrewLine, nullptr);
    ASSERT_EQ(hebrewLine->clusters.size(), hebrew.size());
    for (std::size_t k = 0; k < hebrewLine->clusters.size(); ++k) {
        const ShownCluster& c = hebrewLine->clusters[k];
        EXPECT_TRUE(c.rightToLeft);
        EXPECT_EQ(c.start, int(hebrew.size() - 1 - k)) << "cluster " << k << " out of order";
        if (k > 0) {
            EXPECT_GE(c.leftPx, hebrewLine->clusters[k - 1].rightPx);
        }
    }
    int italicGlyphs = 0;
    for (const PlacedGlyph& g : hebrewLine->glyphs) italicGlyphs += g.font == 2;
    EXPECT_EQ(italicGlyphs, 2);

    // Markup without a script that needs shaping keeps the one-glyph path.
    EXPECT_EQ(view.shapedLine(2, 0), nullptr);

    // Both right-to-left paragraphs show against the right edge.
    const int row = view.rowHeight();
    const int textRight = kLeftMarginPx + view.textWidth();
    for (int p = 0; p < 2; ++p) {
        const auto [left, right] = inkColumns(p * row, (p + 1) * row);
        EXPECT_GT(left, 250) << "paragraph " << p;
        EXPECT_GE(right, textRight - 4) << "paragraph " << p;
        EXPECT_LE(right, textRight + 2) << "paragraph " << p;
    }
    // Copy gives the logical text, without the escape codes.
    view.setSelection({0, 0}, {1, std::int16_t(hebrew.size())});
    EXPECT_EQ(view.selectedText(), arabic + U"\n" + hebrew);
    resetMarkupState();
}

}  // namespace
}  // namespace viewtest
