// Caret browsing through the main window's message loop on the headless host: F7, the moves by
// character, word, line and page, Shift extending the selection, the page following the caret,
// the caret kept across a font and a width change, its bar in the text colour, and the keys
// doing what they always did with the caret off.
#include <functional>

#include "resources/resource_ids.h"
#include "shell_fixture.h"

namespace {

class CaretBrowsingTest : public ShellTest {
protected:
    void openText(std::string_view bytes) {
        const std::string path = writeDocument("doc.txt", bytes);
        ASSERT_EQ(window->openFileByName(path.c_str(), false), 0);
        pump();
    }
    // A key through the message loop, so that the accelerators see it as they would.
    void key(WPARAM vk, bool shift = false, bool control = false) {
        host->script.push_back([=] { user::keyDown(shell.mainHwnd, vk, shift, control, false); });
        runMessageLoop();
    }
    TextPos caret() const { return window->view.caret(); }
    TextPos top() const { return TextPos{window->view.topParagraph(), window->view.topChar()}; }
    std::size_t eventsOf(AccessibleEvent kind) const {
        return std::size_t(std::count_if(host->accessibleEvents.begin(), host->accessibleEvents.end(),
                                         [&](const auto& e) { return e.event == kind; }));
    }
    // The client surface's pixels, to compare whole pictures.
    std::vector<std::uint8_t> picture() const {
        const gdi::Surface* surface = user::surfaceOf(hwnd());
        return surface ? surface->pixels : std::vector<std::uint8_t>{};
    }
};

TEST_F(CaretBrowsingTest, F7ShowsABarInTheTextColourAndTheSamePageWithoutIt) {
    start();
    openText("Alpha beta gamma\nsecond line here\n");
    const std::vector<std::uint8_t> before = picture();
    key(VK_F7);
    ASSERT_TRUE(window->view.caretBrowsing());
    EXPECT_EQ(caret(), (TextPos{0, 0}));
    EXPECT_EQ(eventsOf(AccessibleEvent::CaretMoved), 1u);
    RECT bar{};
    ASSERT_TRUE(window->view.caretBox(bar));
    EXPECT_EQ(bar.left, kLeftMarginPx);
    EXPECT_EQ(bar.bottom - bar.top, window->view.rowHeight());
    const gdi::Surface& surface = *user::surfaceOf(hwnd());
    for (LONG y = bar.top; y < bar.bottom; ++y)
        EXPECT_EQ(host::HeadlessHost::colourAt(surface, int(bar.left), int(y)), RGB(0, 0, 0)) << y;
    EXPECT_NE(picture(), before);
    key(VK_F7);
    EXPECT_FALSE(window->view.caretBrowsing());
    EXPECT_EQ(picture(), before);  // byte for byte the page it was
}

TEST_F(CaretBrowsingTest, KeysMoveByCharacterWordLineAndToTheEnds) {
    start();
    // q with a combining acute is one character to the caret.
    openText("Alpha beta, gamma\nq\xCC\x81z line here\n\nlast line");
    key(VK_F7);
    const struct {
        WPARAM vk;
        bool control;
        TextPos want;
    } steps[] = {
        {VK_RIGHT, false, {0, 1}},   {VK_RIGHT, true, {0, 6}},  {VK_RIGHT, true, {0, 12}},
        {VK_LEFT, true, {0, 6}},     {VK_LEFT, false, {0, 5}},  {VK_END, false, {0, 17}},
        {VK_RIGHT, false, {1, 0}},   {VK_RIGHT, false, {1, 2}},  // past the mark with its letter
        // Down keeps the column, here beyond the shorter lines' ends; below the last line is
        // the document's end.
        {VK_LEFT, false, {1, 0}},    {VK_LEFT, false, {0, 17}}, {VK_DOWN, false, {1, 13}},
        {VK_DOWN, false, {2, 0}},    {VK_DOWN, false, {3, 9}},  {VK_DOWN, false, {3, 9}},
        {VK_HOME, true, {0, 0}},     {VK_LEFT, false, {0, 0}},  {VK_END, true, {3, 9}},
        {VK_HOME, false, {3, 0}},    {VK_UP, false, {2, 0}},    {VK_UP, false, {1, 0}},
    };
    for (const auto& s : steps) {
        key(s.vk, false, s.control);
        EXPECT_EQ(caret(), s.want) << "key " << s.vk << (s.control ? " with Ctrl" : "");
    }
}

TEST_F(CaretBrowsingTest, CtrlArrowsGoByUnicodeWords) {
    start();
    // An apostrophe inside a word keeps it whole; kanji and kana runs are words of their own;
    // punctuation and blanks are stepped over.
    openText("don't \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE8\xA1\x8C"
             "\xE3\x81\xAF, next");
    key(VK_F7);
    key(VK_HOME, false, true);
    const std::int16_t right[] = {6, 9, 10, 11, 14, 18};
    for (std::int16_t want : right) {
        key(VK_RIGHT, false, true);
        EXPECT_EQ(caret(), (TextPos{0, want})) << "Ctrl+Right to " << want;
    }
    const std::int16_t left[] = {14, 11, 10, 9, 6, 0};
    for (std::int16_t want : left) {
        key(VK_LEFT, false, true);
        EXPECT_EQ(caret(), (TextPos{0, want})) << "Ctrl+Left to " << want;
    }
}

TEST_F(CaretBrowsingTest, UpAndDownKeepTheColumn) {
    start();
    openText("Alpha beta gamma delta\nshort\nAnother long line of text\n");
    key(VK_F7);
    for (int i = 0; i < 3; ++i) key(VK_RIGHT, false, true);  // the start of "delta"
    ASSERT_EQ(caret(), (TextPos{0, 17}));
    RECT bar{};
    ASSERT_TRUE(window->view.caretBox(bar));
    const LONG column = bar.left;
    key(VK_DOWN);
    EXPECT_EQ(caret(), (TextPos{1, 5}));  // a shorter line: its end
    key(VK_DOWN);
    EXPECT_EQ(caret(), window->view.positionAt(column, 2 * window->view.rowHeight() + 1));
    key(VK_UP);
    key(VK_UP);
    EXPECT_EQ(caret(), (TextPos{0, 17}));
}

TEST_F(CaretBrowsingTest, ShiftExtendsTheSelectionAndAPlainMoveDropsIt) {
    start();
    openText("Alpha beta gamma\nsecond line here\n");
    key(VK_F7);
    host->accessibleEvents.clear();
    key(VK_RIGHT, true);
    key(VK_RIGHT, true);
    key(VK_RIGHT, true, true);
    EXPECT_EQ(window->view.selection().start, (TextPos{0, 0}));
    EXPECT_EQ(window->view.selection().end, (TextPos{0, 6}));
    EXPECT_EQ(host->primarySelection, "Alpha ");
    key(VK_DOWN, true);
    EXPECT_EQ(window->view.selection().end, caret());
    EXPECT_EQ(caret().paragraph, 1);
    // Back past the anchor: the selection turns round it.
    key(VK_HOME, true, true);
    EXPECT_EQ(window->view.selection().start, (TextPos{0, 0}));
    EXPECT_FALSE(window->view.hasSelection());
    key(VK_END, true);
    EXPECT_EQ(window->view.selection().end, (TextPos{0, 16}));
    key(VK_LEFT);
    EXPECT_FALSE(window->view.hasSelection());
    EXPECT_EQ(caret(), (TextPos{0, 15}));
    EXPECT_EQ(eventsOf(AccessibleEvent::SelectionChanged), 7u);
    EXPECT_EQ(eventsOf(AccessibleEvent::CaretMoved), 7u);
}

TEST_F(CaretBrowsingTest, AClickOrSelectAllTakesTheCaretAlong) {
    start();
    openText("Alpha beta gamma\nsecond line here\n");
    key(VK_F7);
    const std::int32_t row = window->view.rowHeight();
    user::mouseButton(hwnd(), true, 400, row + row / 2, false, false);
    user::mouseButton(hwnd(), false, 400, row + row / 2, false, false);
    pump();
    EXPECT_EQ(caret(), (TextPos{1, 16}));
    key(VK_LEFT, false, true);
    EXPECT_EQ(caret(), (TextPos{1, 12}));
    key('A', false, true);
    EXPECT_EQ(caret(), (TextPos{1, 16}));
    EXPECT_EQ(window->view.selection().start, (TextPos{0, 0}));
}

TEST_F(CaretBrowsingTest, ThePageFollowsTheCaret) {
    start();
    const std::string path = writeLines("many.txt", 300);
    ASSERT_EQ(window->openFileByName(path.c_str(), false), 0);
    pump();
    aaBrowse& view = window->view;
    key(VK_F7);
    const std::int32_t page = view.linesPerPage();
    ASSERT_GT(page, 3);
    for (int i = 0; i < page - 1; ++i) key(VK_DOWN);
    EXPECT_EQ(top(), (TextPos{0, 0}));
    key(VK_DOWN);
    EXPECT_EQ(top(), (TextPos{1, 0}));  // one line at a time at the bottom
    std::int32_t row = 0;
    ASSERT_TRUE(view.pageRowOf(caret(), row));
    EXPECT_EQ(row, page - 1);
    key(VK_NEXT);
    EXPECT_EQ(top(), (TextPos{std::int16_t(page), 0}));  // a page less one line
    EXPECT_EQ(caret().paragraph, 2 * page - 1);
    key(VK_END, false, true);
    ASSERT_TRUE(view.pageRowOf(caret(), row));
    EXPECT_EQ(caret().paragraph, view.store() ? 299 : -1);
    key(VK_HOME, false, true);
    EXPECT_EQ(top(), (TextPos{0, 0}));
    EXPECT_GE(eventsOf(AccessibleEvent::Scrolled), 4u);
}

TEST_F(CaretBrowsingTest, TheCaretKeepsItsPlaceAcrossAFontAndAWidthChange) {
    start();
    std::string words;
    for (int i = 0; i < 60; ++i) words += "word" + std::to_string(i) + " ";
    openText(words + "\nend");
    key(VK_F7);
    for (int i = 0; i < 25; ++i) key(VK_RIGHT, false, true);
    const TextPos at = caret();
    ASSERT_EQ(at.paragraph, 0);
    SendMessage(hwnd(), WM_COMMAND, IDM_FONTLARGER, 0);
    pump();
    EXPECT_EQ(caret(), at);
    RECT bar{};
    EXPECT_TRUE(window->view.caretBox(bar));
    host::HeadlessHost::resizeClient(hwnd(), 360, 300);
    pump();
    EXPECT_EQ(caret(), at);
    key(VK_RIGHT);
    EXPECT_EQ(caret(), (TextPos{0, std::int16_t(at.offset + 1)}));
    std::int32_t row = 0;
    EXPECT_TRUE(window->view.pageRowOf(caret(), row));
}

TEST_F(CaretBrowsingTest, WithTheCaretOffTheKeysScrollAsBefore) {
    start();
    const std::string path = writeLines("many.txt", 300);
    ASSERT_EQ(window->openFileByName(path.c_str(), false), 0);
    pump();
    key(VK_RIGHT);
    key(VK_RIGHT, false, true);
    EXPECT_EQ(top(), (TextPos{0, 0}));
    EXPECT_FALSE(window->view.hasSelection());
    key(VK_DOWN);
    EXPECT_EQ(top(), (TextPos{1, 0}));
    key(VK_END);
    EXPECT_GT(top().paragraph, 250);
    key(VK_HOME);
    EXPECT_EQ(top(), (TextPos{0, 0}));
    EXPECT_EQ(eventsOf(AccessibleEvent::CaretMoved), 0u);
    // With the caret on and off again, the same keys scroll once more.
    key(VK_F7);
    key(VK_F7);
    key(VK_DOWN);
    EXPECT_EQ(top(), (TextPos{1, 0}));
}

}  // namespace
