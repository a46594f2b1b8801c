// The main window's accessible text on the headless host, read as a client reads it: asked for
// with WM_GETOBJECT, the document's text in logical order, units around offsets, character
// boxes held against the pixels the view drew, the character under a point, the visible range,
// the selection both ways, a document replaced under a reader, and out-of-range questions.
#include <algorithm>

#include "resources/resource_ids.h"
#include "shell_fixture.h"
#include "store/text_container.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

class AccessibleTextTest : public ShellTest {
protected:
    // Opens a UTF-8 file with the bytes given.
    void open(std::string_view bytes) {
        const std::string path = writeDocument("doc.txt", bytes);
        ASSERT_EQ(window->openFileByName(path.c_str(), false), 0);
        pump();
        doc = AccessibleTextOf(hwnd());
        ASSERT_NE(doc, nullptr);
    }
    std::u32string unit(std::int32_t offset, TextBoundary boundary) {
        std::int32_t start = 0, end = 0;
        if (!doc->unitAt(offset, boundary, start, end)) return U"<none>";
        return doc->text(start, end);
    }
    // Whether any pixel of box (client pixels) on the window's surface is not white.
    bool inked(const RECT& box) {
        const gdi::Surface* surface = user::surfaceOf(hwnd());
        if (!surface) return false;
        for (LONG y = std::max<LONG>(box.top, 0); y < std::min<LONG>(box.bottom, surface->height); ++y)
            for (LONG x = std::max<LONG>(box.left, 0); x < std::min<LONG>(box.right, surface->width); ++x)
                if (host::HeadlessHost::colourAt(*surface, int(x), int(y)) != kWhite) return true;
        return false;
    }

    AccessibleText* doc = nullptr;
};

TEST_F(AccessibleTextTest, TheDocumentIsOneTextOfCodePointsJoinedByLineFeeds) {
    start();
    // "caf\xC3\xA9" is é; q with a combining acute stays two code points after normalising.
    open("Alpha beta. Gamma?\ncaf\xC3\xA9 q\xCC\x81 \xE2\x82\xAC\n\nlast");
    const std::u32string whole = U"Alpha beta. Gamma?\ncaf\u00E9 q\u0301 \u20AC\n\nlast";
    EXPECT_EQ(doc->characterCount(), std::int32_t(whole.size()));
    EXPECT_EQ(doc->text(0, doc->characterCount()), whole);
    // Out of range is clipped, or empty when nothing is left.
    EXPECT_EQ(doc->text(-50, 5), U"Alpha");
    EXPECT_EQ(doc->text(whole.size() - 4, 1 << 30), U"last");
    EXPECT_EQ(doc->text(8, 3), U"");
    EXPECT_EQ(doc->text(1 << 30, 1 << 30), U"");

    const std::int32_t q = std::int32_t(whole.find(U'q'));
    const struct {
        std::int32_t offset;
        TextBoundary boundary;
        std::u32string want;
    } cases[] = {
        {0, TextBoundary::Character, U"A"},
        {q + 1, TextBoundary::Character, U"q\u0301"},  // the mark is part of its letter
        {2, TextBoundary::Word, U"Alpha "},
        {5, TextBoundary::Word, U"Alpha "},  // the blank after a word is the word's
        {10, TextBoundary::Word, U". "},  // punctuation is a word of its own, with its blanks
        {18, TextBoundary::Word, U"\n"},  // a paragraph's end is a word of its own
        {3, TextBoundary::Sentence, U"Alpha beta. "},
        {14, TextBoundary::Sentence, U"Gamma?\n"},
        {q, TextBoundary::Paragraph, U"caf\u00E9 q\u0301 \u20AC\n"},
        {std::int32_t(whole.size()) - 5, TextBoundary::Paragraph, U"\n"},  // the empty one
        {std::int32_t(whole.size()), TextBoundary::Word, U"last"},  // the end: the last unit
        {-1, TextBoundary::Word, U"<none>"},
        {std::int32_t(whole.size()) + 1, TextBoundary::Line, U"<none>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unit(c.offset, c.boundary), c.want)
            << "offset " << c.offset << " unit " << int(c.boundary);
    }
}

TEST_F(AccessibleTextTest, WordsFollowUnicodeWordBoundaries) {
    start();
    open("don't \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE 3.14 x");
    const struct {
        std::int32_t offset;
        std::u32string want;
    } cases[] = {
        {3, U"don't "},                    // the apostrophe inside a word
        {7, U"\u65E5\u672C\u8A9E"},     // a run of kanji
        {9, U"\u306E "},                  // the kana after it
        {11, U"3.14 "},                    // a number with its separator
    };
    for (const auto& c : cases) EXPECT_EQ(unit(c.offset, TextBoundary::Word), c.want) << c.offset;
}

TEST_F(AccessibleTextTest, LinesAreTheLinesOnTheScreenNow) {
    start();
    std::string words;
    for (int i = 0; i < 40; ++i) words += "word" + std::to_string(i) + " ";
    open(words + "\nshort");
    host::HeadlessHost::resizeClient(hwnd(), 320, 300);
    pump();
    aaBrowse& view = window->view;
    ASSERT_GT(view.linesIn(0), 2);
    const std::int32_t second = view.lineStart(0, 1), third = view.lineStart(0, 2);
    std::int32_t start = 0, end = 0;
    ASSERT_TRUE(doc->unitAt(second + 1, TextBoundary::Line, start, end));
    EXPECT_EQ(start, second);
    EXPECT_EQ(end, third);
    // A wider window lays out other lines, and the answer follows it.
    host::HeadlessHost::resizeClient(hwnd(), 900, 300);
    pump();
    ASSERT_TRUE(doc->unitAt(second + 1, TextBoundary::Line, start, end));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, view.lineStart(0, 1));
    EXPECT_EQ(unit(doc->characterCount() - 1, TextBoundary::Line), U"short");
}

TEST_F(AccessibleTextTest, CharacterBoxesAreWhereTheViewDrewThem) {
    start();
    open("Alpha beta gamma\nsecond line with Wide letters\n");
    aaBrowse& view = window->view;
    const std::int32_t w = std::int32_t(std::u32string_view(U"Alpha beta gamma\nsecond line with ").size());
    RECT box{};
    ASSERT_TRUE(doc->characterRect(w, box));  // the W on the second line
    view.lineLength(1, 0);
    const std::int32_t k = w - 17;
    EXPECT_EQ(box.left, kLeftMarginPx + view.charX()[k]);
    EXPECT_EQ(box.right, kLeftMarginPx + view.charX()[k + 1]);
    EXPECT_EQ(box.top, view.rowHeight());
    EXPECT_EQ(box.bottom, 2 * view.rowHeight());
    EXPECT_TRUE(inked(box));
    // A blank's box holds no ink, and the point at a box's middle is that character.
    RECT blank{};
    ASSERT_TRUE(doc->characterRect(5, blank));
    EXPECT_FALSE(inked(blank));
    EXPECT_EQ(doc->offsetAtPoint(POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2}), w);
    // Points outside every line, and offsets outside the text, have no answer.
    EXPECT_EQ(doc->offsetAtPoint(POINT{2, 2}), -1);
    EXPECT_EQ(doc->offsetAtPoint(POINT{box.left, -1}), -1);
    EXPECT_EQ(doc->offsetAtPoint(POINT{100000, 2}), -1);
    EXPECT_EQ(doc->offsetAtPoint(POINT{box.left, 10 * view.rowHeight()}), -1);
    EXPECT_FALSE(doc->characterRect(-1, box));
    EXPECT_FALSE(doc->characterRect(doc->characterCount(), box));
    EXPECT_EQ(box.right - box.left, 0);
}

TEST_F(AccessibleTextTest, OnlyThePageIsVisibleAndScrolledOffCharactersHaveNoBox) {
    start();
    open("x");
    const std::string path = writeLines("many.txt", 200);
    ASSERT_EQ(window->openFileByName(path.c_str(), false), 0);
    pump();
    aaBrowse& view = window->view;
    // The offset of the line below the page: every paragraph above it with its line feed.
    std::int16_t p = 0, c = 0;
    view.linesDown(view.linesPerPage(), p, c);
    ASSERT_EQ(c, 0);
    std::int32_t below = 0;
    for (std::int16_t q = 0; q < p; ++q) below += view.store()->paragraphs()[q].length + 1;
    std::int32_t first = -1, last = -1;
    doc->visibleRange(first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, below);
    RECT box{};
    EXPECT_TRUE(doc->characterRect(below - 2, box));
    EXPECT_EQ(box.bottom, view.linesPerPage() * view.rowHeight());
    EXPECT_FALSE(doc->characterRect(below, box));
    for (int i = 0; i < 3; ++i) SendMessage(hwnd(), WM_VSCROLL, SB_LINEDOWN, 0);
    pump();
    EXPECT_FALSE(doc->characterRect(0, box));
    doc->visibleRange(first, last);
    EXPECT_EQ(first, view.store()->paragraphs()[0].length + view.store()->paragraphs()[1].length +
                         view.store()->paragraphs()[2].length + 3);
    ASSERT_TRUE(doc->characterRect(first, box));
    EXPECT_EQ(box.top, 0);
    // A client can bring a character onto the page.
    doc->scrollTo(doc->characterCount() - 1);
    ASSERT_TRUE(doc->characterRect(doc->characterCount() - 1, box));
    const auto scrolled = std::count_if(host->accessibleEvents.begin(), host->accessibleEvents.end(),
                                        [](const auto& e) { return e.event == AccessibleEvent::Scrolled; });
    EXPECT_GE(scrolled, 4);
}

TEST_F(AccessibleTextTest, BlanksKeptPastTheRightEdgeAreClippedToTheWindow) {
    start();
    // A run of blanks longer than the line stays on the line it breaks, beyond the window.
    open("word" + std::string(400, ' ') + "next");
    const LONG clientRightPx = window->view.clientRect().right;
    RECT box{};
    std::int32_t lastOnScreen = -1;
    for (std::int32_t offset = 4; offset < 404; ++offset) {
        if (!doc->characterRect(offset, box)) break;
        EXPECT_LE(box.right, clientRightPx) << offset;
        EXPECT_LT(box.left, box.right) << offset;
        lastOnScreen = offset;
    }
    EXPECT_GT(lastOnScreen, 4);
    EXPECT_LT(lastOnScreen, 403);
    EXPECT_FALSE(doc->characterRect(403, box));
    EXPECT_EQ(box.right - box.left, 0);
    // The word after the blanks starts the next line.
    ASSERT_TRUE(doc->characterRect(404, box));
    EXPECT_EQ(box.top, window->view.rowHeight());
}

TEST_F(AccessibleTextTest, TheSelectionReadsAndSetsBothWays) {
    start();
    open("Alpha beta gamma\nsecond line\n");
    std::int32_t s = 0, e = 0;
    EXPECT_FALSE(doc->selection(s, e));
    EXPECT_EQ(s, -1);
    host->accessibleEvents.clear();
    ASSERT_TRUE(doc->setSelection(20, 6));  // either order
    EXPECT_TRUE(window->view.hasSelection());
    EXPECT_EQ(window->view.selection().start, (TextPos{0, 6}));
    EXPECT_EQ(window->view.selection().end, (TextPos{1, 3}));
    ASSERT_TRUE(doc->selection(s, e));
    EXPECT_EQ(doc->text(s, e), U"beta gamma\nsec");
    ASSERT_EQ(host->accessibleEvents.size(), 1u);
    EXPECT_EQ(host->accessibleEvents[0].event, AccessibleEvent::SelectionChanged);
    // The selected characters are drawn in the selection's colours now.
    RECT box{};
    ASSERT_TRUE(doc->characterRect(7, box));
    EXPECT_NE(host::HeadlessHost::colourAt(*user::surfaceOf(hwnd()), int(box.left), int(box.top + 1)),
              kWhite);
    // A selection made with the pointer reads back through the same object.
    SendMessage(hwnd(), WM_COMMAND, IDM_SELECTALL, 0);
    ASSERT_TRUE(doc->selection(s, e));
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, doc->characterCount());
    EXPECT_EQ(host->accessibleEvents.back().event, AccessibleEvent::SelectionChanged);
    // Offsets far outside are clipped; an empty range clears.
    ASSERT_TRUE(doc->setSelection(-10, 1 << 30));
    ASSERT_TRUE(doc->selection(s, e));
    EXPECT_EQ(e, doc->characterCount());
    ASSERT_TRUE(doc->setSelection(3, 3));
    EXPECT_FALSE(doc->selection(s, e));
}

TEST_F(AccessibleTextTest, AReplacedDocumentIsNeverReadStale) {
    start();
    open("first document, rather long\nwith two paragraphs");
    const std::int32_t before = doc->characterCount();
    std::int32_t s = 0, e = 0;
    ASSERT_TRUE(doc->unitAt(before - 2, TextBoundary::Paragraph, s, e));
    host->accessibleEvents.clear();
    const std::string path = writeDocument("other.txt", "short");
    ASSERT_EQ(window->openFileByName(path.c_str(), false), 0);
    pump();
    ASSERT_FALSE(host->accessibleEvents.empty());
    EXPECT_EQ(host->accessibleEvents.front().event, AccessibleEvent::TextReplaced);
    // The same object, asked again, answers for the new text; old offsets are out of range.
    EXPECT_EQ(AccessibleTextOf(hwnd()), doc);
    EXPECT_EQ(doc->characterCount(), 5);
    EXPECT_EQ(doc->text(0, before), U"short");
    EXPECT_EQ(doc->text(s, e), U"");
    EXPECT_FALSE(doc->unitAt(before - 2, TextBoundary::Paragraph, s, e));
    RECT box{};
    EXPECT_FALSE(doc->characterRect(before - 2, box));
}

TEST_F(AccessibleTextTest, MarkupIsRemovedFromTheText) {
    start();
    SendMessage(hwnd(), WM_COMMAND, IDM_LOOKATTHIS, 0);
    pump();
    doc = AccessibleTextOf(hwnd());
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(window->view.store()->hasMarkup());
    const std::u32string text = doc->text(0, doc->characterCount());
    ASSERT_FALSE(text.empty());
    EXPECT_TRUE(std::none_of(text.begin(), text.end(),
                             [](char32_t ch) { return ch < 0x20 && ch != U'\n'; }));
}

TEST_F(AccessibleTextTest, AWindowWithoutADocumentAnswersNothing) {
    start();
    SendMessage(hwnd(), WM_COMMAND, IDM_SELECTALL, 0);
    doc = AccessibleTextOf(hwnd());
    ASSERT_NE(doc, nullptr);
    std::int32_t s = 0, e = 0;
    RECT box{};
    EXPECT_EQ(doc->characterCount(), 0);
    EXPECT_EQ(doc->text(0, 10), U"");
    EXPECT_FALSE(doc->unitAt(0, TextBoundary::Line, s, e));
    EXPECT_FALSE(doc->characterRect(0, box));
    EXPECT_EQ(doc->offsetAtPoint(POINT{20, 5}), -1);
    EXPECT_FALSE(doc->setSelection(0, 3));
    EXPECT_EQ(AccessibleTextOf(nullptr), nullptr);
    // Another object id is not this one.
    EXPECT_EQ(SendMessage(hwnd(), WM_GETOBJECT, 0, 0), 0);
}

TEST_F(AccessibleTextTest, TheWholeMegabyteAtOnce) {
    start();
    const std::string path = writeLines("big.txt", 4400, 230);
    ASSERT_EQ(window->openFileByName(path.c_str(), false), 0);
    pump();
    doc = AccessibleTextOf(hwnd());
    const std::int32_t count = doc->characterCount();
    ASSERT_GT(count, 1000000);
    const std::u32string all = doc->text(0, count);
    EXPECT_EQ(std::int32_t(all.size()), count);
    EXPECT_EQ(std::count(all.begin(), all.end(), U'\n'), window->view.store()->count() - 1);
    EXPECT_EQ(doc->text(count - 3, count + 100).size(), 3u);
}

}  // namespace
