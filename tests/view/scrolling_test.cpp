// Scrolling on a real headless window: what moves on the surface, what is drawn afterwards,
// where the top line ends up, the guards, and the scroll bar's scale.
#include <algorithm>

#include "view_fixture.h"

namespace viewtest {
namespace {

class ScrollingTest : public ViewFixture {
protected:
    // A window of exactly `rows` rows of the 12 pt face (plus a few pixels of a partial row).
    void prepareRows(int rows, int width = 400) {
        openWindow(width, 100);
        ASSERT_EQ(chooseFont("Liberation Serif", 12), kNoProblem);
        attachPalette();
        const int rowHeight = view.engine()->lineHeight();
        user::resizeClient(hwnd, width, rows * rowHeight + 5, false);
        user::pumpMessages();
        RECT rect{};
        GetClientRect(hwnd, &rect);
        ASSERT_EQ(view.setClientRect(rect), kNoProblem);
        ASSERT_EQ(view.linesPerPage(), rows);
    }

    void openAndShow(const std::string& text) {
        ASSERT_EQ(openText(text), kNoProblem);
        ASSERT_EQ(view.reDraw(hwnd), kNoProblem);
        paint();
        ASSERT_EQ(lastShowError, kNoProblem);
    }

    void expectTop(std::int16_t paragraph, std::int16_t offset) {
        EXPECT_EQ(view.topParagraph(), paragraph);
        EXPECT_EQ(view.topChar(), offset);
    }
};

TEST_F(ScrollingTest, LineDownMovesTheSurfaceAndDrawsOnlyTheNewRow) {
    prepareRows(20);
    openAndShow(numberedLines(60));
    const int rh = view.rowHeight();
    const std::vector<std::uint8_t> before = pixels();

    ASSERT_EQ(view.lineDown(hwnd), kNoProblem);
    expectTop(1, 0);
    std::int16_t p = 0, c = 0;
    std::int32_t count = 0, y = 0;
    view.getDrawRange(p, c, count, y);
    EXPECT_EQ(p, 20);  // the line that follows the old page
    EXPECT_EQ(c, 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(y, 19 * rh);
    // The kept rows moved up by one row; the strip below them was filled white at once.
    const std::vector<std::uint8_t> scrolled = pixels();
    EXPECT_EQ(rows(scrolled, 0, 19 * rh), rows(before, rh, 20 * rh));
    const std::vector<std::uint8_t> strip = rows(scrolled, 19 * rh, 20 * rh + 5);
    EXPECT_TRUE(std::all_of(strip.begin(), strip.end(), [](auto v) { return v == kWhiteIndex; }));

    paint();
    ASSERT_EQ(lastShowError, kNoProblem);
    ASSERT_FALSE(host.changedRects.empty());
    for (const RECT& r : host.changedRects) EXPECT_GE(r.top, 19 * rh);
    const std::vector<std::uint8_t> afterScroll = pixels();
    EXPECT_NE(rows(afterScroll, 19 * rh, 20 * rh), rows(scrolled, 19 * rh, 20 * rh));

    // The same top drawn from scratch gives the same pixels.
    ASSERT_EQ(view.reDraw(hwnd), kNoProblem);
    paint();
    EXPECT_EQ(pixels(), afterScroll);
}

TEST_F(ScrollingTest, LineUpDrawsTheRowThatCameIntoViewAtTheTop) {
    prepareRows(20);
    openAndShow(numberedLines(60));
    ASSERT_EQ(view.scroll(hwnd, 1, 5), kNoProblem);
    paint();
    ASSERT_EQ(view.lineUp(hwnd), kNoProblem);
    expectTop(4, 0);
    std::int16_t p = 0, c = 0;
    std::int32_t count = 0, y = 0;
    view.getDrawRange(p, c, count, y);
    EXPECT_EQ(p, 4);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(y, 0);
}

TEST_F(ScrollingTest, EveryRelativeMoveLeavesTheWindowAsAFullRedrawWould) {
    prepareRows(20);
    openAndShow(numberedLines(80));
    // Within a page the old pixels are moved; beyond a page the page is drawn whole.
    for (const std::int16_t n : {1, 3, 19, 25, -1, -4, -19, -30, 2}) {
        SCOPED_TRACE(n);
        ASSERT_EQ(view.toTop(hwnd), kNoProblem);
        ASSERT_EQ(view.scroll(hwnd, 1, 30), kNoProblem);
        paint();
        expectTop(30, 0);
        ASSERT_EQ(view.scroll(hwnd, 1, n), kNoProblem);
        expectTop(std::int16_t(30 + n), 0);
        paint();
        const std::vector<std::uint8_t> moved = pixels();
        ASSERT_EQ(view.reDraw(hwnd), kNoProblem);
        paint();
        EXPECT_EQ(pixels(), moved);
    }
}

TEST_F(ScrollingTest, PageUpNearTheTopMovesOnlyByTheLinesAbove) {
    prepareRows(20);
    openAndShow(numberedLines(60));
    ASSERT_EQ(view.scroll(hwnd, 1, 2), kNoProblem);
    paint();
    ASSERT_EQ(view.pageUp(hwnd), kNoProblem);  // 19 asked, 2 lie above
    expectTop(0, 0);
    std::int16_t p = 0, c = 0;
    std::int32_t count = 0, y = 0;
    view.getDrawRange(p, c, count, y);
    EXPECT_EQ(count, 2);
    paint();
    const std::vector<std::uint8_t> afterScroll = pixels();
    ASSERT_EQ(view.reDraw(hwnd), kNoProblem);
    paint();
    EXPECT_EQ(pixels(), afterScroll);  // the window shows the page of the new top
}

TEST_F(ScrollingTest, ToBottomShowsTheLastPage) {
    prepareRows(20);
    openAndShow(numberedLines(50));
    ASSERT_EQ(view.toBottom(hwnd), kNoProblem);
    expectTop(30, 0);
    ASSERT_EQ(view.toTop(hwnd), kNoProblem);
    expectTop(0, 0);

    openAndShow(numberedLines(10));
    ASSERT_EQ(view.toBottom(hwnd), kNoProblem);
    expectTop(0, 0);
}

TEST_F(ScrollingTest, GuardsAtTheTopTheBottomAndWithoutADocument) {
    prepareRows(20);
    // No document: only reDraw and toTop repaint.
    for (auto move : {&aaBrowse::lineDown, &aaBrowse::lineUp, &aaBrowse::pageDown,
                      &aaBrowse::pageUp, &aaBrowse::toBottom}) {
        paint();
        ASSERT_EQ((view.*move)(hwnd), kNoProblem);
        EXPECT_TRUE(updateRegionEmpty());
    }
    ASSERT_EQ(view.toTop(hwnd), kNoProblem);
    EXPECT_FALSE(updateRegionEmpty());
    paint();
    ASSERT_EQ(view.reDraw(hwnd), kNoProblem);
    EXPECT_FALSE(updateRegionEmpty());

    // At the top, moving up does nothing and repaints nothing.
    openAndShow(numberedLines(30));
    const std::vector<std::uint8_t> atTop = pixels();
    ASSERT_EQ(view.lineUp(hwnd), kNoProblem);
    ASSERT_EQ(view.pageUp(hwnd), kNoProblem);
    EXPECT_TRUE(updateRegionEmpty());
    EXPECT_EQ(pixels(), atTop);
    expectTop(0, 0);

    // The top may reach the last paragraph, a one-line one, and goes no further.
    for (int i = 0; i < 40; ++i) ASSERT_EQ(view.lineDown(hwnd), kNoProblem);
    expectTop(29, 0);
    paint();
    ASSERT_EQ(view.lineDown(hwnd), kNoProblem);
    EXPECT_TRUE(updateRegionEmpty());
    expectTop(29, 0);
}

TEST_F(ScrollingTest, LastLongParagraphScrollsUntilItsLastLine) {
    prepareRows(5, 300);
    std::string tail;
    for (int i = 0; i < 60; ++i) tail += "word" + std::to_string(i) + " ";
    openAndShow("first\n" + tail + "\n");
    const std::int16_t lines = view.linesIn(1);
    ASSERT_GE(lines, 4);  // at least a page less one line
    for (int i = 0; i < lines + 10; ++i) ASSERT_EQ(view.lineDown(hwnd), kNoProblem);
    expectTop(1, view.lineStart(1, std::int16_t(lines - 1)));
}

TEST_F(ScrollingTest, PageDownWithOneRowIsARedraw) {
    prepareRows(1);
    openAndShow(numberedLines(10));
    ASSERT_EQ(view.pageDown(hwnd), kNoProblem);
    expectTop(0, 0);
    std::int16_t p = 0, c = 0;
    std::int32_t count = 0, y = 0;
    view.getDrawRange(p, c, count, y);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(y, 0);
    EXPECT_FALSE(updateRegionEmpty());
}

TEST_F(ScrollingTest, ThumbAndScrollPositionUseTheEstimate) {
    prepareRows(20);
    openAndShow(numberedLines(1000));
    ASSERT_EQ(view.totalLines(), 1000u);
    ASSERT_EQ(view.thumbTo(hwnd, 0.5), kNoProblem);
    expectTop(500, 0);
    EXPECT_EQ(view.scrollPosition(), 2500u);
    ASSERT_EQ(view.thumbTo(hwnd, 0.0), kNoProblem);
    expectTop(0, 0);
    EXPECT_EQ(view.scrollPosition(), 0u);

    openAndShow(numberedLines(100));
    view.setTop(10, view.topChar());
    EXPECT_EQ(view.scrollPosition(), 500u);
    view.setTop(view.store()->count(), view.topChar());  // the end
    EXPECT_EQ(view.scrollPosition(), 5000u);
}

// Narrow letters fit far more characters on a line than the average-width estimate counts, so
// the estimate runs well past the real end; the thumb at the bottom must still show text.
TEST_F(ScrollingTest, ThumbBeyondTheRealEndShowsTheLastPage) {
    prepareRows(20);
    std::string narrow;
    const std::size_t length = std::size_t(view.charsPerLine()) * 3 / 2;  // two lines' worth
    while (narrow.size() < length) narrow += "il ";
    narrow.resize(length);
    std::string text;
    for (int i = 0; i < 100; ++i) text += narrow + "\n";
    openAndShow(text);
    ASSERT_EQ(view.linesIn(0), 1);          // each paragraph is one real line...
    ASSERT_EQ(view.totalLines(), 200u);       // ...estimated at two
    ASSERT_EQ(view.toBottom(hwnd), kNoProblem);
    const std::int16_t lastP = view.topParagraph(), lastC = view.topChar();
    ASSERT_EQ(lastP, 80);

    struct Case {
        double fraction;
        std::int16_t paragraph;  // 200 x fraction, but never past the real end
    };
    for (const Case& c : {Case{1.0, lastP}, Case{0.6, lastP}, Case{0.45, 90}, Case{0.35, 70}}) {
        SCOPED_TRACE(c.fraction);
        ASSERT_EQ(view.thumbTo(hwnd, c.fraction), kNoProblem);
        expectTop(c.paragraph, c.paragraph == lastP ? lastC : 0);
        paint();
        ASSERT_EQ(lastShowError, kNoProblem);
        // The first row holds ink: the window is never left blank.
        const auto surface = pixels();
        const auto firstRow = rows(surface, 0, view.rowHeight());
        EXPECT_NE(std::count(firstRow.begin(), firstRow.end(), kWhiteIndex),
                  std::ptrdiff_t(firstRow.size()));
    }
}

// A target inside the document is the new top even on the last page's lines: pulling it back
// to the last page would put the top 17 lines above the thumb and make the thumb jump.
TEST_F(ScrollingTest, ThumbToALineOfTheLastPageKeepsThatLine) {
    prepareRows(20);
    openAndShow(numberedLines(30));
    ASSERT_EQ(view.totalLines(), 30u);
    ASSERT_EQ(view.thumbTo(hwnd, 0.9), kNoProblem);
    expectTop(27, 0);
    EXPECT_EQ(view.scrollPosition(), 4500u);
    ASSERT_EQ(view.thumbTo(hwnd, 1.0), kNoProblem);  // line 30 is the end: the last page
    expectTop(10, 0);
}

TEST_F(ScrollingTest, ThumbReachesEveryPartOfADocumentBeyond32767Lines) {
    prepareRows(20, 160);
    // Paragraphs of about ten lines each: 4000 of them estimate well beyond 32767 lines.
    std::string paragraph;
    while (paragraph.size() < 10 * std::size_t(view.charsPerLine()))
        paragraph += "gray levels ";
    std::string text;
    for (int i = 0; i < 4000; ++i) text += paragraph + "\n";
    ASSERT_EQ(openFile(text), kNoProblem);
    ASSERT_GT(view.totalLines(), 40000u);

    ASSERT_EQ(view.thumbTo(hwnd, 0.8), kNoProblem);  // beyond line 32767, before the end
    const std::int16_t p = view.topParagraph(), c = view.topChar();
    EXPECT_GT(p, 3000);  // not a wrapped or clamped line number
    view.setTop(0, 0);
    std::int16_t expectP = 0, expectC = 0;
    view.linesDown(std::int32_t(view.totalLines() * 0.8), expectP, expectC);
    ASSERT_GT(view.totalLines() * 0.8, 32767.0);
    ASSERT_LT(expectP, 3990);  // a line well before the last page
    EXPECT_EQ(p, expectP);
    EXPECT_EQ(c, expectC);

    ASSERT_EQ(view.toBottom(hwnd), kNoProblem);
    std::int16_t endP = 0, endC = 0;  // the top is a page above the end
    view.linesDown(20, endP, endC);
    EXPECT_EQ(endP, view.store()->count());
    view.linesDown(19, endP, endC);
    EXPECT_LT(endP, view.store()->count());
    EXPECT_EQ(view.scrollPosition() / 10, 499u);
}

}  // namespace
}  // namespace viewtest
