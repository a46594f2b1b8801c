// Widening the window to the document's usual line: the arithmetic on its own, and on a real
// window (maximized, empty document, the height kept).
#include <array>

#include "engine/type_engine.h"
#include "shell/auto_size.h"
#include "shell_fixture.h"

namespace {

std::array<std::uint16_t, kParagraphLengthEntries> counts(
    std::initializer_list<std::pair<int, int>> lengthsAndCounts) {
    std::array<std::uint16_t, kParagraphLengthEntries> c{};
    for (auto [length, count] : lengthsAndCounts) c[length] = std::uint16_t(count);
    return c;
}

TEST(AutoSize, UsualParagraphLengthIsWhat95PercentDoNotExceed) {
    EXPECT_EQ(usualParagraphLength(counts({}).data()), -1);  // an empty document
    EXPECT_EQ(usualParagraphLength(counts({{80, 50}}).data()), 80);
    EXPECT_EQ(usualParagraphLength(counts({{10, 95}, {200, 5}}).data()), 10);
    EXPECT_EQ(usualParagraphLength(counts({{10, 94}, {200, 6}}).data()), 200);
    // The open-ended last entry gives the longest length that occurs instead.
    EXPECT_EQ(usualParagraphLength(counts({{255, 3}}).data()), 255);
    EXPECT_EQ(usualParagraphLength(counts({{20, 1}, {255, 60}}).data()), 255);
    EXPECT_EQ(usualParagraphLength(counts({{1, 1}}).data()), 1);
    // Large counts do not overflow the 95 percent product.
    EXPECT_EQ(usualParagraphLength(counts({{60, 65535}, {61, 65535}}).data()), 61);
}

TEST(AutoSize, WidenedWidthFollowsTheUsualLineWithinScreenAndLimit) {
    struct Row {
        int usual, avg10, screen, window, client;
        std::optional<int> width;
    } rows[] = {
        {80, 60, 640, 400, 376, 516},     // the worked example: 82 characters of 6 pixels + 24
        {80, 60, 3840, 400, 376, 516},    // a wide screen: (3840 - 24) × 10 overflows 16 bits
        {80, 60, 640, 600, 576, {}},      // already wide enough: the window only grows
        {98, 60, 640, 400, 376, 612},     // fit − p = 2: no room added
        {99, 60, 640, 400, 376, 618},
        {100, 60, 640, 400, 376, {}},     // the usual line is as long as 100 characters
        {120, 60, 640, 400, 376, {}},     // longer than fits: the width stays
        {-1, 60, 640, 400, 376, {}},      // no paragraphs: one character, narrower than now
        {80, 0, 640, 400, 376, {}},       // no average width: nothing to divide by
        {40, 75, 1024, 300, 276, 339},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.usual << " chars, avg " << row.avg10 << ", screen "
                                        << row.screen << ", window " << row.window);
        auto width = widenedWindowWidth(row.usual, row.avg10, {row.screen, row.window, row.client});
        EXPECT_EQ(width, row.width);
    }
}

TEST_F(ShellTest, AutoSizeWidensTheWindowKeepingItsHeightAndLeavesAMaximizedOneAlone) {
    std::string wide = writeLines("wide.txt", 40, 95);
    start();
    RECT before;
    GetWindowRect(hwnd(), &before);
    ASSERT_EQ(window->openFileByName(wide.c_str(), false), 0);
    RECT after;
    GetWindowRect(hwnd(), &after);
    int avg10 = window->view.engine()->avgCharWidth();
    RECT client;
    GetClientRect(hwnd(), &client);
    int frame = (after.right - after.left) - client.right;
    EXPECT_EQ(after.right - after.left, 97 * avg10 / 10 + frame);  // 95 characters and 2 of room
    EXPECT_GT(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    EXPECT_EQ(window->view.clientRect().right, client.right);

    // Maximized: neither the window nor the view's rectangle is touched.
    ShowWindow(hwnd(), SW_MAXIMIZE);
    RECT zoomed;
    GetWindowRect(hwnd(), &zoomed);
    window->view.setClientRect(RECT{0, 0, 123, 45});
    EXPECT_EQ(window->autoSize(), 0);
    RECT still;
    GetWindowRect(hwnd(), &still);
    EXPECT_EQ(still.right - still.left, zoomed.right - zoomed.left);
    EXPECT_EQ(window->view.clientRect().right, 123);
}

TEST_F(ShellTest, AutoSizeLeavesTheWidthOfAnEmptyDocumentAndOfShortLines) {
    std::string blank = writeDocument("blank.txt", "\n\n\n");
    std::string narrow = writeLines("narrow.txt", 10, 20);
    start();
    RECT before;
    GetWindowRect(hwnd(), &before);
    ASSERT_EQ(window->openFileByName(blank.c_str(), false), 0);
    ASSERT_EQ(window->openFileByName(narrow.c_str(), false), 0);
    RECT after;
    GetWindowRect(hwnd(), &after);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
}

}  // namespace
