// Painting on a real headless window: which rows a show fills, the white erase, and whole
// pages of type in every font at three sizes, written as PNG files for a person to look at.
#include <algorithm>
#include <set>

#include "unicode/cp1252.h"
#include "view_fixture.h"

namespace viewtest {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

class PaintingTest : public ViewFixture {
protected:
    // Whether any pixel of rows [from, to) differs from white.
    bool inked(int from, int to) const {
        const std::vector<std::uint8_t> band = rows(pixels(), from, to);
        return std::any_of(band.begin(), band.end(), [](auto v) { return v != kWhiteIndex; });
    }

    // The draw range shown on a white window straight from the view, with no erase message
    // (whose handler would set the client rectangle from the window again).
    std::vector<std::uint8_t> shownOnWhite() {
        HDC hdc = GetDC(hwnd);
        HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(WHITE_BRUSH));
        HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(WHITE_PEN));
        RECT client{};
        GetClientRect(hwnd, &client);
        Rectangle(hdc, client.left, client.top, client.right, client.bottom);
        SelectObject(hdc, oldBrush);
        SelectObject(hdc, oldPen);
        SetBkColor(hdc, kWhite);
        view.resetDrawRange();
        EXPECT_EQ(view.show(hdc), kNoProblem);
        ReleaseDC(hwnd, hdc);
        return pixels();
    }
};

TEST_F(PaintingTest, ShowFillsTheRowsOfTheDocumentAndLeavesTheRestWhite) {
    prepare(400, 400);
    ASSERT_GE(view.linesPerPage(), 10);
    const int rh = view.rowHeight();
    const int lineBitmapRows = view.engine()->grayRows();

    showDocument("One line.\nAnother line.\nA third line.\n");
    for (int row = 0; row < 3; ++row) EXPECT_TRUE(inked(row * rh, (row + 1) * rh)) << row;
    EXPECT_FALSE(inked(2 * rh + lineBitmapRows, view.clientHeight() - 1));
    std::int16_t p = 0, c = 0;
    std::int32_t count = 0, y = 0;
    view.getDrawRange(p, c, count, y);
    EXPECT_EQ(count, view.linesPerPage());  // a later unprepared paint draws a whole page

    // An empty first paragraph is a blank first row.
    showDocument("\nSecond row.\n");
    EXPECT_FALSE(inked(0, rh));
    EXPECT_TRUE(inked(rh, 2 * rh));
}

TEST_F(PaintingTest, FirstPageOfAMarkupDocumentIsThePageEveryLaterPaintShows) {
    // Markup changes the line pitch: this face and size have a taller one with markup, so the
    // page opened as plain text holds more rows than the markup page.
    prepare(777, 500, "Liberation Sans", 14);
    const std::int32_t plainPitch = view.rowHeight();
    std::string text = "\x1b" "E\x1b" "A\x1b" "N";
    for (int p = 0; p < 40; ++p)
        text += "Antialiased words \x1b" "Tthen plain TrueType gjpqy \x1b" "Aand gray again.\n";
    ASSERT_EQ(openText(text), kNoProblem);
    ASSERT_NE(view.engine()->lineHeight(), plainPitch);
    EXPECT_EQ(view.rowHeight(), view.engine()->lineHeight());
    EXPECT_EQ(view.linesPerPage(), view.clientHeight() / view.rowHeight());

    // The page from the top, painted on white straight after opening and again later, must
    // be the same picture: whole lines of the markup pitch, whatever pitch came before.
    const std::vector<std::uint8_t> first = shownOnWhite();
    const std::vector<std::uint8_t> second = shownOnWhite();
    const int width = surfaceWidth();
    int firstDifferentRow = -1;
    for (std::size_t i = 0; i < first.size() && firstDifferentRow < 0; ++i)
        if (first[i] != second[i]) firstDifferentRow = int(i / std::size_t(width));
    EXPECT_EQ(firstDifferentRow, -1) << "pages differ from row " << firstDifferentRow;
}

TEST_F(PaintingTest, EraseFillsOnlyAPendingUpdateWithWhite) {
    prepare(300, 200);
    paint();
    EXPECT_EQ(view.eraseUpdate(hwnd), 0);  // nothing to erase

    HDC hdc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(hdc, GetStockObject(BLACK_BRUSH));
    Rectangle(hdc, 0, 0, 300, 200);
    SelectObject(hdc, old);
    ReleaseDC(hwnd, hdc);
    const RECT strip{0, 50, 300, 80};
    InvalidateRect(hwnd, &strip, FALSE);
    EXPECT_NE(view.eraseUpdate(hwnd), 0);
    EXPECT_FALSE(inked(50, 80));
    EXPECT_TRUE(inked(0, 50));
    EXPECT_TRUE(inked(80, 200));
}

TEST_F(PaintingTest, WithoutDocumentOrFontShowDrawsNothing) {
    openWindow(200, 100);
    HDC hdc = GetDC(hwnd);
    EXPECT_EQ(view.show(hdc), kNoProblem);  // no engine, no store
    ASSERT_EQ(chooseFont("Liberation Serif", 12), kNoProblem);
    EXPECT_EQ(view.show(hdc), kNoProblem);  // an engine, still no store
    ReleaseDC(hwnd, hdc);
    EXPECT_FALSE(inked(0, 100));
}

TEST_F(PaintingTest, TinyAndVeryWideWindowsPaintSafely) {
    const std::string text = "A paragraph long enough to need several lines in a narrow window, "
                             "with words of every length: a an the type antialiased.\n\nEnd.\n";
    // Narrower than the margins: no line has room, every row stays blank.
    prepare(100, 40);
    ASSERT_EQ(openText(text), kNoProblem);
    ASSERT_EQ(view.setClientRect(RECT{0, 0, 12, 40}), kNoProblem);
    ASSERT_LE(view.textWidth(), 0);
    ASSERT_EQ(view.reDraw(hwnd), kNoProblem);
    paint();
    EXPECT_EQ(lastShowError, kNoProblem);
    ASSERT_EQ(view.lineDown(hwnd), kNoProblem);
    ASSERT_EQ(view.toBottom(hwnd), kNoProblem);
    paint();
    EXPECT_EQ(lastShowError, kNoProblem);

    // Wider than 3276 pixels: the estimate and the line buffer need more than 16 bits.
    DestroyWindow(hwnd);
    hwnd = nullptr;
    view.releaseFont();
    prepare(4000, 120);
    showDocument(text);
    EXPECT_GT(view.textWidth(), 3276);
    EXPECT_GT(view.engine()->lineComposer().lineBufferSize(), 65520u);
    EXPECT_EQ(view.linesIn(0), 1);
    EXPECT_TRUE(inked(0, view.rowHeight()));
    EXPECT_EQ(view.totalLines(), 3u);
}

// Every font of the engine, one per row, then a row mixing both kinds of type.
std::string allFontsDocument() {
    const std::string esc = "\x1b";
    std::string text = esc + "E" + esc + "A" + esc + "N";
    // Each row is short enough to stay one line at 24 points.
    text += "Antialiased normal type\n";
    text += esc + "BAntialiased bold type\n";
    text += esc + "IAntialiased italic type\n";
    text += esc + "HAntialiased bold italic\n";
    text += esc + "T" + esc + "NPlain TrueType normal\n";
    text += esc + "BPlain TrueType bold\n";
    text += esc + "IPlain TrueType italic\n";
    text += esc + "HPlain TrueType bold italic\n";
    text += esc + "A" + esc + "NMixed: antialiased, " + esc + "Tplain TrueType, " + esc +
            "A" + esc + "Bbold again " + esc + "N(0123456789).\n";
    text += "\n" + esc + "NA longer paragraph wraps at the width of the window: every line is "
            "measured again from the start of its paragraph, broken at a blank, and composed "
            "from cached gray glyphs through a ramp of seventeen colours.\n";
    return text;
}

const char kPlainDocument[] =
    "Vellumix shows plain text in type it makes itself.\n"
    "\n"
    "Each character is drawn at four times its size into a one-bit raster; every block of "
    "four by four subpixels is counted into one of seventeen gray levels, and lines are "
    "composed from the cached gray glyphs.\n"
    "Punctuation and figures: \"quotes\", (parentheses), 1234567890 & ?!;:.\n"
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz\n";

TEST_F(PaintingTest, PagesOfEveryFontAtThreeSizesAsPng) {
    for (const int points : {10, 12, 24}) {
        SCOPED_TRACE(points);
        if (hwnd) DestroyWindow(hwnd);
        hwnd = nullptr;
        view.releaseFont();
        prepare(720, 520, "Liberation Serif", points);
        const int rh = view.rowHeight();

        showDocument(allFontsDocument());
        ASSERT_TRUE(host.writeWindowPng(
            hwnd, outputPath("view_markup_" + std::to_string(points) + "pt.png")));
        // Rows 0..3 are antialiased: gray ramp colours between white and black.
        for (int row = 0; row < 4; ++row) {
            std::set<COLORREF> colours = coloursIn(row * rh, (row + 1) * rh);
            int intermediate = 0;
            for (COLORREF c : colours) {
                EXPECT_TRUE(GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c))
                    << std::hex << c;
                if (c != kWhite && c != kBlack) ++intermediate;
            }
            EXPECT_GE(intermediate, 5) << "row " << row;
        }
        // Rows 4..7 are plain TrueType: only the two end colours.
        for (int row = 4; row < 8; ++row) {
            const std::set<COLORREF> colours = coloursIn(row * rh, (row + 1) * rh);
            EXPECT_EQ(colours, (std::set<COLORREF>{kWhite, kBlack})) << "row " << row;
        }

        showDocument(kPlainDocument);
        ASSERT_TRUE(host.writeWindowPng(
            hwnd, outputPath("view_plain_" + std::to_string(points) + "pt.png")));
        int intermediate = 0;
        for (COLORREF c : coloursIn(0, rh))
            if (c != kWhite && c != kBlack) ++intermediate;
        EXPECT_GE(intermediate, 5);
    }
}

TEST_F(PaintingTest, BlanksKeptPastTheWidthNeverUseAnotherLinesPositions) {
    // A markup line whose break keeps plain-type blanks past the fitted width: the blanks form
    // a plain run whose opaque cells must follow the line's own characters. Whatever charX
    // held before, the painted line must come out the same.
    prepare(400, 200);
    bool found = false;
    for (int words = 1; words < 60 && !found; ++words) {
        for (int wide = 1; wide < 9 && !found; ++wide) {
            std::string text = "\x1b" "E";
            for (int j = 0; j < words; ++j) text += "ab ";
            text += std::string(wide, 'm') + " \x1bT          \x1b" "Acd ef gh ij kl mn op qr\r\n";
            ASSERT_EQ(openText(text), kNoProblem);
            view.store()->gotoParagraph(0);
            view.store()->setCurChar(0);
            std::vector<std::int16_t> positions(kCharXCapacity);
            std::int16_t fitted = 0;
            SIZE size{};
            ASSERT_TRUE(view.engine()->fitLine(view.store()->cursorText(), view.store()->paragraphs()[0].length,
                                             view.textWidth(), fitted, positions.data(), size));
            const std::int16_t w = view.lineLength(0, 0);
            view.store()->setCurChar(0);
            const std::uint8_t* attrs = view.store()->getAttrs();
            if (!(attrs && w > fitted && fitted > 0 && attrs[fitted] >= 4 && attrs[fitted - 1] < 4))
                continue;
            found = true;
            std::vector<std::uint8_t> first[2];
            for (int trial = 0; trial < 2; ++trial) {
                std::fill(view.charX(), view.charX() + kCharXCapacity, trial == 0 ? 20 : 200);
                InvalidateRect(hwnd, nullptr, TRUE);
                view.resetDrawRange();
                paint();
                first[trial] = rows(pixels(), 0, view.rowHeight());
            }
            EXPECT_EQ(first[0], first[1]) << words << " words, " << wide << " wide";
        }
    }
    EXPECT_TRUE(found) << "no line kept plain blanks past its width";
}

// The paint takes each line's end from the lines the layout keeps. Right after the width
// changes those were measured at the old width, and a top left where a line started then need
// not start a line now: either way the page must be the one a view laid out at the new width
// shows.
TEST_F(PaintingTest, APaintAfterAWidthChangeShowsTheLinesOfTheNewWidth) {
    struct Case {
        const char* what;
        std::u32string paragraph;  // repeated into a document of a few long paragraphs
    };
    const Case cases[] = {
        {"Windows-1252", U"The gray glyphs of a ramp palette,   composed in\ta line buffer "
                         U"and blitted caf\u00E9s na\u00EFve \u2014 at once "},
        {"UTF-8", U"Gr\u00FC\u00DFe \u2014 \u03B1\u03B2\u03B3 well-known \u201Cquoted\u201D "
                  U"words \u65E5\u672C\u8A9E\u306E\u6587\u7AE0 \u0434\u0430 again "},
    };
    prepare(430, 300);
    const RECT wide{0, 0, 430, 300};
    const RECT narrow{0, 0, 290, 300};
    for (const Case& c : cases) {
        std::u32string text;
        for (int p = 0; p < 4; ++p) {
            for (int i = 0; i < 5; ++i) text += c.paragraph;
            text += U"\n";
        }
        const bool utf8 = std::string(c.what) == "UTF-8";
        const auto documentOf = [utf8](const std::u32string& t) {
            if (utf8) return utf8Of(t);
            std::string bytes;
            for (char32_t ch : t) bytes += char(unicode::windows1252From(ch));
            return bytes;
        };
        // The page of a view that met only the narrow width.
        ASSERT_EQ(view.setClientRect(narrow), kNoProblem);
        ASSERT_EQ(openText(documentOf(text)), kNoProblem);
        ASSERT_EQ(view.store()->encoding() == unicode::Encoding::Windows1252, !utf8) << c.what;
        const std::vector<std::uint8_t> laidOutNarrow = shownOnWhite();

        // Laid out wide, then painted narrow before anything measured the lines again.
        ASSERT_EQ(view.setClientRect(wide), kNoProblem);
        ASSERT_EQ(openText(documentOf(text)), kNoProblem);
        ASSERT_GT(view.linesIn(0), 2) << c.what;
        const std::int16_t secondWide = view.lineStart(0, 1);
        shownOnWhite();
        ASSERT_EQ(view.setClientRect(narrow), kNoProblem);
        EXPECT_TRUE(shownOnWhite() == laidOutNarrow) << c.what << ": top at the start";

        // The top where the second wide line started, which starts no narrow line: the page
        // is that of the document from there, laid out narrow.
        bool startsNarrowLine = false;
        for (std::int16_t k = 0; k < view.linesIn(0); ++k)
            startsNarrowLine = startsNarrowLine || view.lineStart(0, k) == secondWide;
        ASSERT_FALSE(startsNarrowLine) << c.what;
        view.setTop(0, secondWide);
        const std::vector<std::uint8_t> fromSecondWide = shownOnWhite();
        ASSERT_EQ(openText(documentOf(text.substr(std::size_t(secondWide)))), kNoProblem);
        EXPECT_TRUE(shownOnWhite() == fromSecondWide) << c.what << ": top inside a line";
    }
}

}  // namespace
}  // namespace viewtest
