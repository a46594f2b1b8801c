// The view on right-to-left and mixed lines: the caret's Left and Right walk the places in the
// order the clusters show, its bar at the edge of its cluster, Home and End at the line's
// logical ends and the word moves in reading order; the accessible text's boxes and the
// character under a point are the clusters as shown; a word selected or moved over is whole
// clusters; the thumb passes shaped paragraphs without laying them out.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/shaped_layout.h"
#include "view/document_accessible.h"
#include "view_fixture.h"

namespace viewtest {
namespace {

using Move = aaBrowse::CaretMove;

constexpr char32_t kHebrewShalom[] = U"\u05E9\u05DC\u05D5\u05DD";  // 4 letters
constexpr char32_t kHebrewOlam[] = U"\u05E2\u05D5\u05DC\u05DD";
// Arabic with a shadda: one cluster of two characters.
constexpr char32_t kArabicWord[] = U"\u0627\u0644\u0639\u0631\u0628\u064A\u0651\u0629";

struct MixedLine {
    const char* what;
    std::u32string text;
    bool rightToLeft;  // the paragraph's direction
};

// One line each, a Latin word and a number inside a right-to-left text, and the other way.
const MixedLine kMixedLines[] = {
    {"Hebrew with a Latin word and a number",
     std::u32string(kHebrewShalom) + U" Vellumix 2026 " + kHebrewOlam, true},
    {"Arabic with a Latin word and a number",
     std::u32string(kArabicWord) + U" Vellumix 42 \u0646\u0635", true},
    {"Latin with a Hebrew word and a number",
     U"ab " + std::u32string(kHebrewShalom) + U" 12 cd", false},
};

class RightToLeftTest : public ViewFixture {
protected:
    void show(const std::u32string& text, int width = 500) {
        if (!hwnd) prepare(width, 200, "DejaVu Sans", 12);
        ASSERT_EQ(openFile(utf8Of(text)), kNoProblem);
        ASSERT_EQ(view.reDraw(hwnd), kNoProblem);
        paint();
        ASSERT_EQ(lastShowError, kNoProblem);
    }
    // Presses a move until the caret stays; the places it stopped at, the first one included.
    std::vector<std::int16_t> walk(Move move) {
        std::vector<std::int16_t> places{view.caret().offset};
        for (int guard = 0; guard < 200 && view.moveCaret(hwnd, move, false); ++guard)
            places.push_back(view.caret().offset);
        return places;
    }
    LONG barLeft() {
        RECT bar{};
        EXPECT_TRUE(view.caretBox(bar));
        return bar.left;
    }
    const ShapedLine& line(std::int16_t p = 0, std::int16_t start = 0) {
        const ShapedLine* shaped = view.shapedLine(p, start);
        EXPECT_NE(shaped, nullptr);
        static const ShapedLine none;
        return shaped ? *shaped : none;
    }
};

// The shown cluster that holds offset.
const ShownCluster* clusterHolding(const ShapedLine& line, int offset) {
    for (const ShownCluster& c : line.clusters)
        if (offset >= c.start && offset < c.end) return &c;
    return nullptr;
}

TEST_F(RightToLeftTest, RightWalksThePlacesAsShownAndLeftWalksThemBack) {
    for (const MixedLine& c : kMixedLines) {
        SCOPED_TRACE(c.what);
        show(c.text);
        view.setCaretBrowsing(true);
        const ShapedLine& shown = line();
        ASSERT_EQ(shown.start + shown.length, int(c.text.size()));  // one line
        view.placeCaret({0, 0});
        walk(Move::Left);
        const std::vector<std::int16_t> rightward = walk(Move::Right);
        // Every cluster's start and the paragraph's end, each once.
        std::set<std::int16_t> expected{std::int16_t(c.text.size())};
        for (const ShownCluster& cluster : shown.clusters) expected.insert(cluster.start);
        EXPECT_EQ(std::set<std::int16_t>(rightward.begin(), rightward.end()), expected);
        EXPECT_EQ(rightward.size(), expected.size());
        // The reading start is at the right end of a right-to-left line, the left of the other.
        EXPECT_EQ(c.rightToLeft ? rightward.back() : rightward.front(), 0);
        EXPECT_EQ(c.rightToLeft ? rightward.front() : rightward.back(), std::int16_t(c.text.size()));
        // The bar never goes left on the way, and stands at the edge its cluster begins at.
        LONG previous = -1;
        for (const std::int16_t offset : rightward) {
            view.placeCaret({0, offset});
            const LONG left = barLeft();
            EXPECT_GE(left, previous) << "at " << offset;
            previous = left;
            if (const ShownCluster* cluster = clusterHolding(shown, offset)) {
                const std::int32_t edge = cluster->rightToLeft ? cluster->rightPx : cluster->leftPx;
                EXPECT_EQ(left, kLeftMarginPx + shown.shiftPx + edge) << "at " << offset;
            }
        }
        std::vector<std::int16_t> leftward = walk(Move::Left);
        std::reverse(leftward.begin(), leftward.end());
        EXPECT_EQ(leftward, rightward);
    }
}

TEST_F(RightToLeftTest, HomeEndAndWordMovesFollowReadingOrder) {
    // "שלום Vellumix 2026 עולם": Ctrl+Left goes on to the next word as it is read, leftward.
    const MixedLine& hebrew = kMixedLines[0];
    show(hebrew.text);
    view.setCaretBrowsing(true);
    view.placeCaret({0, 2});
    view.moveCaret(hwnd, Move::LineStart, false);
    EXPECT_EQ(view.caret().offset, 0);
    const LONG startBar = barLeft();
    EXPECT_GT(startBar, kLeftMarginPx + view.textWidth() - 4);  // the line's right end
    view.moveCaret(hwnd, Move::LineEnd, false);
    EXPECT_EQ(view.caret().offset, std::int16_t(hebrew.text.size()));
    EXPECT_LT(barLeft(), startBar);

    // Word by word in reading order (inside the left-to-right "Vellumix 2026" that is
    // rightward), on to the last word at the line's left end.
    view.placeCaret({0, 0});
    LONG latinBar = 0;
    for (const std::int16_t next : {5, 14, 19}) {  // Vellumix, 2026, עולם
        view.moveCaret(hwnd, Move::WordLeft, false);
        EXPECT_EQ(view.caret().offset, next);
        if (next == 5) latinBar = barLeft();
    }
    EXPECT_LT(barLeft(), latinBar);
    view.moveCaret(hwnd, Move::WordRight, false);
    EXPECT_EQ(view.caret().offset, 14);
}

TEST_F(RightToLeftTest, LeftAndRightGoOverLineBreaksInReadingOrder) {
    // Words of two lengths in no regular order, so that the lines end at different places.
    std::u32string text;
    for (int i = 0; i < 24; ++i)
        text += (i * 7 % 5 < 2 ? std::u32string(kHebrewShalom) + kHebrewOlam + kHebrewShalom
                               : std::u32string(kHebrewOlam)) + U" ";
    show(text, 300);
    view.setCaretBrowsing(true);
    ASSERT_GT(view.linesIn(0), 1);
    const std::int16_t second = view.lineStart(0, 1);
    // Left walks the first line to its reading end, its leftmost place, before the blank it
    // broke at; one more Left goes on to the second line's right end, where it begins.
    view.placeCaret({0, 0});
    std::int32_t row = 0;
    std::int16_t end = 0;
    while (row == 0) {
        end = view.caret().offset;
        ASSERT_TRUE(view.moveCaret(hwnd, Move::Left, false));
        ASSERT_TRUE(view.pageRowOf(view.caret(), row));
    }
    EXPECT_EQ(end, second - 1);
    EXPECT_EQ(view.caret().offset, second);
    EXPECT_EQ(row, 1);
    EXPECT_GT(barLeft(), kLeftMarginPx + view.textWidth() - 4);
    // And Right from there comes back to the first line's left end.
    view.moveCaret(hwnd, Move::Right, false);
    EXPECT_EQ(view.caret().offset, end);
    ASSERT_TRUE(view.pageRowOf(view.caret(), row));
    EXPECT_EQ(row, 0);
    EXPECT_LT(barLeft(), kLeftMarginPx + view.textWidth() / 2);
    // Up and Down from a line's left end land on the line above or below, never on the start
    // of the one after it (which a broken line's end is).
    const std::int16_t lines = view.linesIn(0);
    for (std::int16_t k = 0; k + 1 < lines; ++k) {
        SCOPED_TRACE(k);
        for (const Move move : {Move::Down, Move::Up}) {
            const std::int16_t from = move == Move::Down ? k : std::int16_t(k + 1);
            view.placeCaret({0, std::int16_t(view.lineStart(0, std::int16_t(from + 1)) - 1)});
            view.moveCaret(hwnd, move, false);
            EXPECT_EQ(view.lineOfPlace(0, view.caret().offset), move == Move::Down ? k + 1 : k);
        }
    }
}

TEST_F(RightToLeftTest, AccessibleBoxesAndThePointAreTheClustersAsShown) {
    for (const MixedLine& c : kMixedLines) {
        SCOPED_TRACE(c.what);
        show(c.text + U"\nx\n");  // the paragraph's end is a line feed of the text
        DocumentAccessible accessible(view, nullptr);
        const ShapedLine& shown = line();
        const int row = view.rowHeight();
        for (const ShownCluster& cluster : shown.clusters) {
            const LONG left = kLeftMarginPx + shown.shiftPx + cluster.leftPx;
            const LONG right = kLeftMarginPx + shown.shiftPx + cluster.rightPx;
            for (int k = cluster.start; k < cluster.end; ++k) {
                RECT box{};
                ASSERT_TRUE(accessible.characterRect(k, box)) << k;
                EXPECT_EQ(box.left, left) << k;
                EXPECT_EQ(box.right, right) << k;
                EXPECT_EQ(box.top, 0);
                EXPECT_EQ(box.bottom, row);
            }
            EXPECT_EQ(accessible.offsetAtPoint(POINT{(left + right) / 2, row / 2}), cluster.start);
        }
        // The paragraph's end after its last character as read: left of it right to left.
        RECT end{};
        ASSERT_TRUE(accessible.characterRect(int(c.text.size()), end));
        RECT last{};
        ASSERT_TRUE(accessible.characterRect(int(c.text.size()) - 1, last));
        EXPECT_EQ(end.left, c.rightToLeft ? last.left : last.right);
        if (c.rightToLeft) {
            EXPECT_GE(shown.shiftPx + shown.widthPx, view.textWidth() - 4);  // at the right edge
        }
    }
}

TEST_F(RightToLeftTest, AWordIsWholeClusters) {
    struct Case {
        const char* what;
        std::u32string text;
    };
    const Case cases[] = {
        // Sara am is a letter of its own to the word rules, a vowel sign of the cluster on screen.
        {"a Thai vowel sign", U"\u0E19\u0E49\u0E33\u0E43\u0E08 \u0E14\u0E35"},
        {"a Devanagari conjunct", U"\u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F 12 ab"},
        {"Hebrew points", U"\u05E9\u05B8\u05DC\u05D5\u05B9\u05DD Vellumix"},
        {"Arabic with a shadda", std::u32string(kArabicWord) + U" 42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        show(c.text);
        const ShapedLine& shown = line();
        auto insideCluster = [&](int offset) {
            const ShownCluster* cluster = clusterHolding(shown, offset);
            return cluster && offset != cluster->start;
        };
        for (int i = 0; i < int(c.text.size()); ++i) {
            view.selectWordAt({0, std::int16_t(i)});
            const TextRange word = view.selection();
            EXPECT_FALSE(insideCluster(word.start.offset)) << "word at " << i;
            EXPECT_FALSE(insideCluster(word.end.offset)) << "word at " << i;
            EXPECT_LE(word.start.offset, i);
            EXPECT_GT(word.end.offset, i);
        }
        view.setCaretBrowsing(true);
        for (const Move move : {Move::WordRight, Move::WordLeft}) {
            view.placeCaret({0, std::int16_t(move == Move::WordRight ? 0 : c.text.size())});
            for (const std::int16_t offset : walk(move))
                EXPECT_FALSE(insideCluster(offset)) << "a word move stopped at " << offset;
        }
    }
}

TEST_F(RightToLeftTest, TheThumbLandsWhereTheScrollBarCountsAndOnARealLine) {
    std::u32string paragraph;
    for (int i = 0; i < 10; ++i) paragraph += std::u32string(kArabicWord) + U" 42 ";
    std::u32string text;
    for (int i = 0; i < 300; ++i) text += paragraph + U"\n";
    show(text, 400);
    for (const double fraction : {0.25, 0.5, 0.9}) {
        SCOPED_TRACE(fraction);
        ASSERT_EQ(view.thumbTo(hwnd, fraction), kNoProblem);
        paint();
        const std::int16_t top = view.topParagraph();
        ASSERT_LT(top, view.store()->count());
        EXPECT_EQ(view.lineStart(top, view.lineOf(top, view.topChar())), view.topChar());
        // The thumb stays where it was dropped, to a line of the estimate.
        const double expected = fraction * kScrollScale;
        const double linePositions = double(kScrollScale) / double(view.totalLines());
        EXPECT_NEAR(double(view.scrollPosition()), expected, 2 * linePositions + 1);
        const std::vector<std::uint8_t> moved = pixels();
        ASSERT_EQ(view.reDraw(hwnd), kNoProblem);
        paint();
        EXPECT_EQ(pixels(), moved);
    }
}

}  // namespace
}  // namespace viewtest
