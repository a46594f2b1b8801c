// The page renderer draws what the viewer's client area shows: for documents plain and with
// markup, in several faces, sizes, colours and client sizes, the first page and the page after
// one Page Down are compared pixel by pixel with the viewer's window on the headless host.
#include <cstdio>

#include "../shell/shell_fixture.h"
#include "app/render/page_renderer.h"
#include "hosts/headless/headless_host.h"
#include "resources/resource_ids.h"
#include "store/markup.h"

namespace {

struct PageCase {
    const char* name;
    const char* face;  // nullptr: the viewer's default
    int points;
    COLORREF colour;
    int widthPx, heightPx;
    bool markup;
};

// A document of numbered paragraphs, long enough for several pages; with markup it mixes the
// four styles and plain TrueType runs.
std::string documentText(bool markup) {
    std::string text = markup ? "\x1B" "E" : "";
    for (int i = 1; i <= 80; ++i) {
        if (markup) text += i % 3 == 0 ? "\x1B" "B" : i % 3 == 1 ? "\x1BI" : "\x1BT\x1BH";
        text += "Paragraph " + std::to_string(i) +
                " holds enough words to wrap across the width of the page at least once, "
                "with\ttabs and    blanks in it.";
        if (markup) text += "\x1B" "A\x1BN";
        text += i % 7 == 0 ? "\n\n" : "\n";
    }
    return text;
}

void PrintTo(const PageCase& c, std::ostream* out) { *out << c.name; }

std::vector<COLORREF> pictureColours(const PagePicture& picture) {
    std::vector<COLORREF> colours;
    for (std::size_t i = 0; i + 2 < picture.rgb.size(); i += 3)
        colours.push_back(RGB(picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]));
    return colours;
}

// The window's client area as the screen shows it; empty when it has no surface.
std::vector<COLORREF> clientColours(HWND hwnd) {
    PagePicture client;
    if (!host::HeadlessHost::clientRgb(hwnd, client.widthPx, client.heightPx, client.rgb))
        return {};
    return pictureColours(client);
}

// The first pixel where two pictures differ, for the failure message.
std::string firstDifference(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b,
                            int widthPx) {
    if (a.size() != b.size()) return "sizes differ";
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return "first at (" + std::to_string(int(i) % widthPx) + ", " +
                   std::to_string(int(i) / widthPx) + ")";
    return "none";
}

class RendererMatchesViewer : public ShellTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(RendererMatchesViewer, FirstAndSecondPage) {
    const PageCase& c = GetParam();
    const std::string path = writeDocument("doc.txt", documentText(c.markup));
    PageStyle style;
    if (c.face) {
        style.faceName = c.face;
        setSetting("Settings", "LastFont", c.face);
    }
    style.pointSize = c.points;
    style.textColor = c.colour;
    style.widthPx = c.widthPx;
    style.heightPx = c.heightPx;
    setSetting("Settings", "LastPointSize", std::to_string(c.points).c_str());
    char colour[32];
    std::snprintf(colour, sizeof colour, "%d %d %d", GetRValue(c.colour), GetGValue(c.colour),
                  GetBValue(c.colour));
    setSetting("Settings", "LastColor", colour);

    // The viewer: the document opened, the window's client area given the page's size.
    resetMarkupState();
    start();
    ASSERT_EQ(window->openFileByName(path.c_str(), false), kNoProblem);
    pump();
    const SIZE got = host::HeadlessHost::resizeClient(hwnd(), c.widthPx, c.heightPx);
    ASSERT_EQ(got.cx, c.widthPx);
    ASSERT_EQ(got.cy, c.heightPx);
    pump();
    const std::vector<COLORREF> viewerFirst = clientColours(hwnd());
    SendMessage(hwnd(), WM_COMMAND, IDM_PAGEDOWN, 0);
    pump();
    const std::vector<COLORREF> viewerSecond = clientColours(hwnd());
    ASSERT_NE(viewerFirst, viewerSecond) << "the document must have a second page";

    resetMarkupState();
    PageRenderer renderer;
    ASSERT_EQ(renderer.open(style, path.c_str()), kNoProblem);
    PagePicture picture;
    ASSERT_EQ(renderer.render(picture), kNoProblem);
    ASSERT_EQ(picture.widthPx, c.widthPx);
    ASSERT_EQ(picture.heightPx, c.heightPx);
    const std::vector<COLORREF> first = pictureColours(picture);
    EXPECT_TRUE(first == viewerFirst) << firstDifference(first, viewerFirst, c.widthPx);

    ErrorCode error = kNoProblem;
    ASSERT_TRUE(renderer.nextPage(error));
    ASSERT_EQ(error, kNoProblem);
    ASSERT_EQ(renderer.render(picture), kNoProblem);
    const std::vector<COLORREF> second = pictureColours(picture);
    EXPECT_TRUE(second == viewerSecond) << firstDifference(second, viewerSecond, c.widthPx);
    EXPECT_TRUE(reports().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Pages, RendererMatchesViewer,
    ::testing::Values(PageCase{"DefaultFacePlain", nullptr, 10, RGB(0, 0, 0), 420, 360, false},
                      PageCase{"SansLargeBlue", "DejaVu Sans", 14, RGB(20, 40, 160), 640, 500, false},
                      PageCase{"SerifSmallMarkup", "Liberation Serif", 8, RGB(120, 0, 0), 500, 420, true},
                      PageCase{"MarkupDefault", nullptr, 12, RGB(0, 0, 0), 380, 330, true}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

TEST_F(ShellTest, RendererWalksEveryPageAndStopsAtTheLast) {
    const std::string path = writeLines("doc.txt", 100);
    PageStyle style;
    style.widthPx = 400;
    style.heightPx = 300;
    PageRenderer renderer;
    ASSERT_EQ(renderer.open(style, path.c_str()), kNoProblem);
    int pages = 1;
    ErrorCode error = kNoProblem;
    while (renderer.nextPage(error) && pages < 1000) ++pages;
    EXPECT_EQ(error, kNoProblem);
    EXPECT_GT(pages, 3);
    EXPECT_LT(pages, 100);
    PagePicture last;
    EXPECT_EQ(renderer.render(last), kNoProblem);
}

TEST_F(ShellTest, RendererRefusesWhatItCannotShow) {
    PageRenderer renderer;
    PageStyle style;
    EXPECT_NE(renderer.open(style, files.file("missing.txt").c_str()), kNoProblem);
    style.pointSize = 30;
    EXPECT_EQ(renderer.open(style, writeLines("a.txt", 3).c_str()), kBadParam);
    PagePicture picture;
    EXPECT_EQ(renderer.render(picture), kNullPointer);  // nothing open
}

TEST(PageReduction, HalvingAveragesBlocks) {
    PagePicture picture;
    picture.widthPx = 3;
    picture.heightPx = 2;
    // Row 0: black, white, gray 100; row 1: white, white, gray 100.
    picture.rgb = {0, 0, 0, 255, 255, 255, 100, 100, 100, 255, 255, 255, 255, 255, 255, 100, 100, 100};
    const PagePicture half = halved(picture, 1);
    ASSERT_EQ(half.widthPx, 2);
    ASSERT_EQ(half.heightPx, 1);
    EXPECT_EQ(half.rgb, (std::vector<std::uint8_t>{191, 191, 191, 100, 100, 100}));
}

}  // namespace
