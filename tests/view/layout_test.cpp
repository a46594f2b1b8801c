// The view's layout on a real font: page geometry from the client rectangle and the row
// height, the line-count estimates, line breaking, moving by lines, fonts and pre-caching.
#include <cstring>

#include "support/test_support.h"
#include "view_fixture.h"

namespace viewtest {
namespace {

class LayoutTest : public ViewFixture {
protected:
    // A font size of the face whose line pitch is exactly rowHeightPx (searched, since the
    // pitch comes from the face's own box).
    LOGFONT fontWithRowHeight(int rowHeightPx) {
        for (const char* face : {"Liberation Serif", "Liberation Sans", "DejaVu Sans",
                                 "Liberation Mono", "DejaVu Serif"}) {
            for (int heightPx = rowHeightPx / 2; heightPx <= rowHeightPx; ++heightPx) {
                LOGFONT lf = logFontFor(face, 12);
                lf.lfHeight = -heightPx;
                if (chooseFont(lf) != kNoProblem) continue;
                if (view.engine()->lineHeight() == rowHeightPx) return lf;
                if (view.engine()->lineHeight() > rowHeightPx) break;
            }
        }
        ADD_FAILURE() << "no size of the face has a row height of " << rowHeightPx;
        return logFontFor("Liberation Serif", 12);
    }

    // What fitLine gives for the rest of paragraph p from start, without the word break.
    std::int16_t fittedAt(std::int16_t p, std::int16_t start) {
        view.store()->gotoParagraph(p);
        view.store()->setCurChar(start);
        std::vector<std::int16_t> positions(kCharXCapacity);
        std::int16_t count = 0;
        SIZE size{};
        EXPECT_TRUE(view.engine()->fitLine(view.store()->cursorText(),
                                         view.store()->paragraphs()[p].length - start,
                                         view.textWidth(), count, positions.data(), size));
        return count;
    }

    const char32_t* paragraphText(std::int16_t p) { return view.store()->paragraphText(p, 0).text; }

    // The characters the paint's measurement fits on the line of paragraph p at start: fitLine's
    // count, at least the first character, cut before the first character that starts at the
    // width or beyond.
    std::int16_t fittedAndCutAt(std::int16_t p, std::int16_t start) {
        const ParagraphText line = view.store()->paragraphText(p, start);
        std::vector<std::int16_t> positions(kCharXCapacity);
        std::int16_t count = 0;
        SIZE size{};
        EXPECT_TRUE(view.engine()->fitLine(line, view.store()->paragraphs()[p].length - start,
                                           view.textWidth(), count, positions.data(), size));
        count = std::max<std::int16_t>(count, 1);
        for (std::int16_t k = 1; k < count; ++k)
            if (positions[std::size_t(k)] >= view.textWidth()) return k;
        return count;
    }

    // Line starts of paragraph p the slow way: lineLength one line after the other.
    std::vector<std::int16_t> measuredStarts(std::int16_t p) {
        std::vector<std::int16_t> starts;
        std::int16_t start = 0;
        for (std::int16_t w = view.lineLength(p, 0); w > 0; w = view.lineLength(p, start)) {
            starts.push_back(start);
            start = std::int16_t(start + w);
        }
        return starts;
    }

    // The line that holds offset, stepping through the lines with lineLength: the first whose
    // end lies beyond it; the number of lines past the last one; 0 in an empty paragraph.
    std::int16_t lineOfMeasured(std::int16_t p, std::int16_t offset) {
        const std::int16_t length = std::int16_t(view.store()->paragraphs()[p].length);
        if (offset < 1 || length < 1) return 0;
        if (offset > length) return view.linesIn(p);
        std::int16_t n = 0;
        std::int16_t start = 0;
        for (std::int16_t w = view.lineLength(p, 0); w > 0; w = view.lineLength(p, start)) {
            start = std::int16_t(start + w);
            if (offset < start) return n;
            ++n;
        }
        return n;
    }

    // Every paragraph's kept lines agree with lineLength: count, starts, and the line of every
    // offset.
    void expectKeptLinesMatchMeasurement(const char* where) {
        for (std::int16_t p = 0; p < view.store()->count(); ++p) {
            const std::vector<std::int16_t> starts = measuredStarts(p);
            const std::int16_t length = std::int16_t(view.store()->paragraphs()[p].length);
            ASSERT_EQ(view.linesIn(p), std::max<std::int16_t>(std::int16_t(starts.size()), 1))
                << where << ", paragraph " << p;
            for (std::size_t k = 0; k < starts.size(); ++k) {
                ASSERT_EQ(view.lineStart(p, std::int16_t(k)), starts[k]) << where << ", " << p;
                ASSERT_EQ(view.lineBreak(p, starts[k]), view.lineLength(p, starts[k]))
                    << where << ", paragraph " << p << " line " << k;
                // The paint measures each line's positions but takes its end from the kept
                // lines, which a plain paragraph counts without positions: both must fit the
                // same characters.
                const ParagraphText line = view.store()->paragraphText(p, starts[k]);
                if (line.attrs == nullptr) {
                    const std::int16_t counted = view.engine()->fitPlainCount(
                        line.text, length - starts[k], view.textWidth());
                    ASSERT_EQ(std::max<std::int16_t>(counted, 1), fittedAndCutAt(p, starts[k]))
                        << where << ", paragraph " << p << " line " << k;
                }
            }
            for (std::int16_t offset = 0; offset <= length + 1; ++offset) {
                ASSERT_EQ(view.lineOf(p, offset), lineOfMeasured(p, offset))
                    << where << ", paragraph " << p << " offset " << offset;
            }
        }
    }
};

TEST(WordBreak, BreaksAtTheLastBlankAndKeepsBlanksOnTheUpperLine) {
    struct Case {
        const char* text;
        std::int16_t fitted;
        std::int16_t expected;
        const char* why;
    };
    const Case cases[] = {
        {"all of it fits", 14, 14, "the rest of the paragraph fits"},
        {"all of it fits", 20, 14, "more room than characters"},
        {"two words", 0, 0, "nothing fits"},
        {"two words", 6, 4, "break after the blank before the word that does not fit"},
        {"two    words", 5, 7, "the run of blanks stays on the upper line"},
        {"two\t \twords", 4, 6, "TABs count as blanks"},
        {"unbreakableword more", 8, 8, "a word wider than the line is cut at the fitted count"},
        {"end   ", 4, 6, "blanks up to the end of the paragraph"},
    };
    for (const Case& c : cases) {
        const std::u32string text = vxtest::wideOf(c.text);
        EXPECT_EQ(aaBrowse::wordBreak(text.data(), std::int16_t(text.size()), c.fitted),
                  c.expected)
            << c.why << ": \"" << c.text << "\" fitted " << c.fitted;
    }
}

TEST_F(LayoutTest, PageGeometryFollowsTheClientRectangleAndRowHeight) {
    openWindow(484, 399);
    const RECT rect{0, 0, 484, 399};

    fontWithRowHeight(20);
    ASSERT_EQ(view.setClientRect(rect), kNoProblem);
    EXPECT_EQ(view.rowHeight(), 20);
    EXPECT_EQ(view.textWidth(), 464);  // 484 - 10 - 6 - 3 = 465, down to a multiple of 4
    EXPECT_EQ(view.clientHeight(), 400);
    EXPECT_EQ(view.linesPerPage(), 20);

    fontWithRowHeight(45);
    ASSERT_EQ(view.setClientRect(rect), kNoProblem);
    EXPECT_EQ(view.rowHeight(), 45);
    EXPECT_EQ(view.textWidth(), (484 - 33) / 4 * 4);  // margin 15 and a right margin of 15
    EXPECT_EQ(view.linesPerPage(), 8);

    // A window lower than one row has no whole line, and an inverted one has no height.
    ASSERT_EQ(view.setClientRect(RECT{0, 0, 484, 30}), kNoProblem);
    EXPECT_EQ(view.linesPerPage(), 0);
    ASSERT_EQ(view.setClientRect(RECT{0, 100, 484, 0}), kNoProblem);
    EXPECT_EQ(view.clientHeight(), 0);
    EXPECT_EQ(view.linesPerPage(), 0);
}

TEST_F(LayoutTest, EstimatesCountCharactersPerLineIn32Bits) {
    prepare(484, 399);
    ASSERT_EQ(openText(std::string(122, 'x') + "\n" + std::string(123, 'y') + "\n\nz\n"),
              kNoProblem);
    EXPECT_EQ(view.estimateLines(0, 61), 2u);
    EXPECT_EQ(view.estimateLines(1, 61), 3u);
    EXPECT_EQ(view.estimateLines(2, 61), 1u);  // an empty paragraph is one line
    EXPECT_EQ(view.estimateLines(3, 61), 1u);

    const std::int32_t avg = view.engine()->avgCharWidth();
    EXPECT_EQ(view.charsPerLine(), view.textWidth() * 10 / avg - 3);
    EXPECT_EQ(view.totalLines(), view.estimateTotalLines());

    // Beyond 3276 pixels the product textWidth x 10 no longer fits 16 bits.
    ASSERT_EQ(view.setClientRect(RECT{0, 0, 5000, 399}), kNoProblem);
    EXPECT_GT(view.textWidth(), 3276);
    EXPECT_EQ(view.charsPerLine(), std::int32_t(std::int64_t(view.textWidth()) * 10 / avg - 3));
    EXPECT_GT(view.charsPerLine(), 300);
    // The width changed, so the estimate was made again.
    const std::int32_t cpl = view.charsPerLine();
    EXPECT_EQ(view.totalLines(), (122 + cpl - 1) / cpl + (123 + cpl - 1) / cpl + 2u);
}

TEST_F(LayoutTest, ShortParagraphIsOneLineAndALongWordIsCut) {
    prepare(300, 200);
    const std::string word(80, 'W');
    ASSERT_EQ(openText("A short paragraph.\n" + word + "\n"), kNoProblem);

    EXPECT_EQ(view.linesIn(0), 1);
    EXPECT_EQ(view.lineLength(0, 0), 18);

    const std::int16_t fitted = fittedAt(1, 0);
    ASSERT_GT(fitted, 0);
    ASSERT_LT(fitted, 80);
    EXPECT_EQ(view.lineLength(1, 0), fitted);
    EXPECT_EQ(view.lineStart(1, 1), fitted);
    EXPECT_EQ(view.lineLength(0, 18), 0);   // at the end of the paragraph
    EXPECT_EQ(view.lineLength(7, 0), 0);    // a paragraph that does not exist
}

// Every character in a style run of its own: each such run counts as fitting whatever the
// room left, so without a limit of its own the whole paragraph lands on one line and runs out
// of the window.
TEST_F(LayoutTest, OneCharacterStyleRunsStillBreakAtTheLineWidth) {
    prepare(300, 200);
    constexpr int kChars = 300;
    std::string text = "\x1b" "E";
    for (int i = 0; i < kChars; ++i) text += (i % 2 ? "\x1b" "T" "x" : "\x1b" "A" "x");
    ASSERT_EQ(openText(text + "\n"), kNoProblem);
    ASSERT_TRUE(view.store()->hasMarkup());
    ASSERT_EQ(view.store()->paragraphs()[0].length, kChars);

    const std::int16_t lines = view.linesIn(0);
    EXPECT_GT(lines, 3);
    int placed = 0;
    for (std::int16_t k = 0; k < lines; ++k) {
        SCOPED_TRACE(k);
        const std::int16_t start = view.lineStart(0, k);
        const std::int16_t w = view.lineLength(0, start);
        ASSERT_GT(w, 0);
        for (std::int16_t c = 0; c < w; ++c) EXPECT_LT(view.charX()[c], view.textWidth());
        placed += w;
    }
    EXPECT_EQ(placed, kChars);  // nothing lost at a break
}

// A line whose first character is wider than the line still takes that character: otherwise
// the paragraph's lines end there and the rest of its text is never shown.
TEST_F(LayoutTest, EveryLineTakesAtLeastOneCharacterSoAllTextIsReached) {
    struct Case {
        const char* face;
        int points;
        std::string text;  // one paragraph, markup allowed
        std::int32_t textWidthPx;
        std::int16_t length;  // of the paragraph without its markup codes
    };
    const Case cases[] = {
        {"Nimbus Roman", 36, "\x1b" "E" "\x1b" "H" "Be NUL here", 64, 11},  // "N" wider than 64 px
        {"Liberation Serif", 36, "WWW WWW", 12, 7},  // no character fits at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        prepare(300, 200, c.face, c.points);
        ASSERT_EQ(openText(c.text + "\n"), kNoProblem);
        ASSERT_EQ(view.store()->paragraphs()[0].length, c.length);
        // The narrowest window whose lines are textWidthPx wide (the margins grow with the
        // type's size).
        for (int clientPx = c.textWidthPx; view.textWidth() != c.textWidthPx &&
                                           clientPx < c.textWidthPx * 4 + 200; ++clientPx)
            ASSERT_EQ(view.setClientRect(RECT{0, 0, clientPx, 200}), kNoProblem);
        ASSERT_EQ(view.textWidth(), c.textWidthPx);
        const std::int16_t lines = view.linesIn(0);
        int placed = 0;
        for (std::int16_t k = 0; k < lines; ++k) {
            const std::int16_t start = view.lineStart(0, k);
            const std::int16_t w = view.lineLength(0, start);
            ASSERT_GT(w, 0) << "line " << k;
            EXPECT_EQ(view.charX()[0], 0);
            EXPECT_EQ(view.lineOf(0, start), k);
            placed += w;
        }
        EXPECT_EQ(placed, c.length) << "every character is on a line";
        DestroyWindow(hwnd);
        hwnd = nullptr;
    }
}

TEST_F(LayoutTest, LineFunctionsAgreeOverEveryOffsetOfALongParagraph) {
    prepare(360, 300);
    std::string paragraph;
    const char* words[] = {"antialiased", "type", "is", "made", "at", "four",  "times",
                           "its",         "size", "and", "then", "counted", "into",
                           "seventeen",   "levels", "of", "gray"};
    for (int i = 0; paragraph.size() < 3000; ++i) {
        paragraph += words[i % 17];
        paragraph += (i % 7 == 3) ? "   " : (i % 11 == 5) ? "\t " : " ";
    }
    ASSERT_EQ(openText("Before.\n" + paragraph + "\n\nAfter.\n"), kNoProblem);
    const std::int16_t p = 1;
    const std::int16_t length = std::int16_t(view.store()->paragraphs()[p].length);
    const char32_t* text = paragraphText(p);

    const std::int16_t lines = view.linesIn(p);
    ASSERT_GT(lines, 10);
    std::vector<std::int16_t> starts;
    for (std::int16_t k = 0; k <= lines; ++k) starts.push_back(view.lineStart(p, k));
    EXPECT_EQ(starts.front(), 0);
    EXPECT_EQ(starts.back(), length);  // the line after the last starts at the end
    EXPECT_EQ(view.lineStart(p, std::int16_t(lines + 5)), length);

    for (std::int16_t k = 0; k < lines; ++k) {
        const std::int16_t s = starts[k];
        const std::int16_t w = view.lineLength(p, s);
        ASSERT_GT(w, 0);
        EXPECT_EQ(s + w, starts[k + 1]);
        if (k > 0) {
            EXPECT_NE(text[s], ' ') << "line " << k << " starts with a blank";
        }
        // Only the blanks kept at a break may reach past the width.
        const std::int16_t fitted = fittedAt(p, s);
        for (std::int16_t i = fitted; i < w; ++i)
            EXPECT_TRUE(text[s + i] == ' ' || text[s + i] == '\t') << "line " << k;
        if (k + 1 < lines) {
            EXPECT_TRUE(text[s + w - 1] == ' ' || text[s + w - 1] == '\t') << "line " << k;
        }
    }
    for (std::int16_t offset = 0; offset < length; ++offset) {
        const std::int16_t k = view.lineOf(p, offset);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, lines);
        ASSERT_LE(starts[k], offset);
        ASSERT_LT(offset, starts[k + 1]) << "offset " << offset;
    }
    EXPECT_EQ(view.lineOf(p, length), lines);
    EXPECT_EQ(view.lineOf(2, 0), 0);  // an empty paragraph
    EXPECT_EQ(view.linesIn(2), 1);
}

TEST_F(LayoutTest, LinesDownAndUpWalkAcrossParagraphsAndClamp) {
    prepare(300, 200);
    std::string longParagraph;
    for (int i = 0; i < 40; ++i) longParagraph += "word" + std::to_string(i) + " ";
    ASSERT_EQ(openText("First line.\n" + longParagraph + "\n\nLast line.\n"), kNoProblem);
    const std::int16_t count = view.store()->count();
    ASSERT_EQ(count, 4);
    const std::int16_t longLines = view.linesIn(1);
    ASSERT_GT(longLines, 2);
    std::int16_t p = -1, c = -1;

    view.linesDown(2, p, c);  // over the first paragraph into the second line of the long one
    EXPECT_EQ(p, 1);
    EXPECT_EQ(c, view.lineStart(1, 1));
    view.linesDown(1 + longLines, p, c);
    EXPECT_EQ(p, 2);
    EXPECT_EQ(c, 0);
    view.linesDown(1 + longLines + 2, p, c);
    EXPECT_EQ(p, count);  // past the end: the end position
    EXPECT_EQ(c, 0);

    view.linesUp(1, p, c);  // from (0, 0)
    EXPECT_EQ(p, 0);
    EXPECT_EQ(c, 0);

    view.setTop(3, view.topChar());  // the last line of the last paragraph
    view.setTop(view.topParagraph(), 0);
    view.linesDown(1, p, c);
    EXPECT_EQ(p, count);
    EXPECT_EQ(c, 0);

    view.setTop(count, view.topChar());  // the end
    view.linesUp(1, p, c);
    EXPECT_EQ(p, 3);
    EXPECT_EQ(c, 0);
    view.linesUp(2 + 1, p, c);  // the blank paragraph, then the last line of the long one
    EXPECT_EQ(p, 1);
    EXPECT_EQ(c, view.lineStart(1, std::int16_t(longLines - 1)));
    view.linesUp(1000, p, c);
    EXPECT_EQ(p, 0);
    EXPECT_EQ(c, 0);

    // Down and back up by the same count lands where it started.
    view.setTop(1, view.topChar());
    view.setTop(view.topParagraph(), view.lineStart(1, 1));
    view.linesDown(3, p, c);
    view.setTop(p, view.topChar());
    view.setTop(view.topParagraph(), c);
    view.linesUp(3, p, c);
    EXPECT_EQ(p, 1);
    EXPECT_EQ(c, view.lineStart(1, 1));
}

TEST_F(LayoutTest, DocumentsAndFontsReplaceWhatTheViewOwns) {
    prepare(400, 300);
    EXPECT_EQ(view.setTextSource(nullptr), kNullPointer);

    // A plain document pre-caches nothing: its glyphs are made as its lines are drawn.
    ASSERT_EQ(openText("plain text\n"), kNoProblem);
    EXPECT_EQ(view.engine()->precachedUpTo(), 0);
    EXPECT_EQ(view.engine()->fonts()[view.engine()->defaultStyle()].glyphOf('p')->bits, nullptr);
    EXPECT_EQ(view.totalLines(), 1u);

    // A new font keeps the palette: it moves from the old engine to the new one.
    RampPalette* palette = view.engine()->palette();
    ASSERT_NE(palette, nullptr);
    const TypeEngine* oldEngine = view.engine();
    ASSERT_EQ(chooseFont("DejaVu Sans", 14), kNoProblem);
    EXPECT_NE(view.engine(), oldEngine);
    EXPECT_EQ(view.engine()->palette(), palette);
    EXPECT_EQ(view.engine()->precachedUpTo(), 0);  // plain: nothing pre-cached after a font change

    // A font that cannot be made leaves the old engine in place.
    const TypeEngine* kept = view.engine();
    LOGFONT bad = logFontFor("Liberation Serif", 12);
    bad.lfHeight = -100000;
    EXPECT_NE(chooseFont(bad), kNoProblem);
    EXPECT_EQ(view.engine(), kept);
}

TEST_F(LayoutTest, DocumentWithoutParagraphsIsRefusedButKeptAndSafeToUse) {
    prepare(400, 300);
    ASSERT_EQ(openText(numberedLines(30)), kNoProblem);
    view.setTop(20, view.topChar());
    // The skip text is on the last line, so nothing of the document is left.
    const std::filesystem::path settings = std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) /
                                           "vellumix" / "vellumix.ini";
    std::filesystem::create_directories(settings.parent_path());
    {
        std::FILE* file = std::fopen(settings.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("[SkipPast]\nStrToSkipPast=THE END\n", file);
        std::fclose(file);
    }
    const ErrorCode error = openText("one\ntwo\nTHE END\n");
    std::filesystem::remove(settings);
    EXPECT_EQ(error, kNewFailed);
    ASSERT_NE(view.store(), nullptr);
    EXPECT_EQ(view.store()->count(), 0);
    EXPECT_EQ(view.topParagraph(), 0);

    for (auto move : {&aaBrowse::lineDown, &aaBrowse::lineUp, &aaBrowse::pageDown,
                      &aaBrowse::toBottom, &aaBrowse::reDraw}) {
        EXPECT_EQ((view.*move)(hwnd), kNoProblem);
    }
    EXPECT_EQ(view.thumbTo(hwnd, 0.7), kNoProblem);
    EXPECT_EQ(view.scrollPosition(), 0u);
    paint();
    EXPECT_EQ(lastShowError, kNoProblem);
}

TEST_F(LayoutTest, MarkupDocumentPrecachesEveryStyleUnderTheWaitCursor) {
    prepare(400, 300);
    const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    SetCursor(arrow);
    host.cursorHistory.clear();
    ASSERT_EQ(openText("\x1b" "E\x1b" "A\x1b" "Nnormal \x1b" "Bbold \x1b" "Iitalic \x1b"
                       "Hjoint \x1b" "T\x1b" "Nplain\n"),
              kNoProblem);
    ASSERT_TRUE(view.store()->hasMarkup());
    const HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    ASSERT_GE(host.cursorHistory.size(), 2u);
    EXPECT_EQ(host.cursorHistory.front(), wait);
    EXPECT_EQ(host.cursorHistory.back(), arrow);
    EXPECT_NE(view.engine()->fonts()[1].glyphOf('b')->bits, nullptr);
    EXPECT_NE(view.engine()->fonts()[2].glyphOf('c')->bits, nullptr);
    EXPECT_NE(view.engine()->fonts()[3].glyphOf('j')->bits, nullptr);
    EXPECT_NE(view.engine()->fonts()[0].glyphOf('e')->bits, nullptr);  // the frequent letters
    EXPECT_EQ(view.engine()->fonts()[1].glyphOf('x')->bits, nullptr);  // not in the document

    // A font change pre-caches a markup document again, in the new engine.
    ASSERT_EQ(chooseFont("Liberation Sans", 11), kNoProblem);
    EXPECT_NE(view.engine()->fonts()[3].glyphOf('j')->bits, nullptr);
}

TEST_F(LayoutTest, KeptLinesMatchTheMeasurementAndFollowWidthFontAndDocument) {
    prepare(430, 300);
    // Long words, runs of blanks at the breaks, tabs, one word wider than any line, empty
    // paragraphs and a paragraph of one character.
    std::string prose;
    for (int i = 0; i < 12; ++i) {
        prose += "The gray glyphs of a ramp palette,   composed in\ta line buffer and blitted ";
        prose += std::string(std::size_t(i * 7), 'w') + " at once.\n\nx\n";
    }
    prose += std::string(300, 'm') + "\n";
    ASSERT_EQ(openText(prose), kNoProblem);
    expectKeptLinesMatchMeasurement("430 pixels");

    // A narrower window, then another font: the kept lines are measured again.
    RECT narrow{0, 0, 250, 300};
    ASSERT_EQ(view.setClientRect(narrow), kNoProblem);
    expectKeptLinesMatchMeasurement("250 pixels");
    ASSERT_EQ(chooseFont("DejaVu Sans", 15), kNoProblem);
    ASSERT_EQ(view.setClientRect(narrow), kNoProblem);
    expectKeptLinesMatchMeasurement("another font");

    // Another document (the new store may take the old one's place in memory), and one with
    // markup, whose style runs take the whole measurement.
    ASSERT_EQ(openText("short\nlines\nnow, and one that is a little longer than that\n"), kNoProblem);
    expectKeptLinesMatchMeasurement("another document");
    ASSERT_EQ(openText("\x1B" "E" "plain \x1B" "Bbold\x1B" "N and \x1B" "Iitalic\x1B" "N and "
                       "\x1B" "Tplain TrueType\x1B" "A again, long enough to take several lines "
                       "of the narrow window\n"),
              kNoProblem);
    expectKeptLinesMatchMeasurement("markup");

    // A UTF-8 document: characters beyond Windows-1252, broken by Unicode's rules.
    std::string utf8;
    for (int i = 0; i < 6; ++i)
        utf8 += "Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x94 \xCE\xB1\xCE\xB2\xCE\xB3 na\xC3\xAFve "
                "caf\xC3\xA9s, \xD0\xB4\xD0\xB0 \xE2\x80\x9Cquoted\xE2\x80\x9D words again\n";
    ASSERT_EQ(openText(utf8), kNoProblem);
    expectKeptLinesMatchMeasurement("UTF-8");
}

TEST_F(LayoutTest, WindowsTextKeptAsBytesBreaksAsItsCodePointsDo) {
    prepare(330, 300);
    // Characters from the code page's upper half, whose advances are looked up through the
    // code page (the euro sign, em dashes, an ellipsis, curly quotes, the trade mark; e acute,
    // an unassigned byte, a no-break space that is no blank), blanks at the breaks and a word
    // of em dashes wider than the line.
    std::string text;
    for (int i = 0; i < 20; ++i) {
        text += "Caf\xE9s \x80" "5 na\xEFve\xA0words, \x81odd   bytes\tand ";
        text += std::string(std::size_t(i * 9), '\x97') + " \x85\x93quoted\x94\x99 r\xE9sum\xE9 \xE6 ends.\n\n";
    }
    ASSERT_EQ(openText(text), kNoProblem);
    ASSERT_EQ(view.store()->encoding(), unicode::Encoding::Windows1252);
    const std::int16_t count = std::int16_t(view.store()->count());
    std::vector<std::vector<std::int16_t>> fromBytes{std::size_t(count)};
    for (std::int16_t p = 0; p < count; ++p) {
        const bool kept = view.store()->bytesIfKept(p) != nullptr;
        ASSERT_EQ(kept, view.store()->paragraphs()[p].length > 0) << "paragraph " << p;
        for (std::int16_t k = 0; k < view.linesIn(p); ++k)
            fromBytes[std::size_t(p)].push_back(view.lineStart(p, k));
        EXPECT_EQ(view.store()->bytesIfKept(p) != nullptr, kept) << "measuring widened " << p;
    }
    // Every paragraph widened, the lines measured again on the code points.
    for (std::int16_t p = 0; p < count; ++p) {
        ASSERT_NE(paragraphText(p) == nullptr, view.store()->paragraphs()[p].length > 0);
        EXPECT_EQ(view.store()->bytesIfKept(p), nullptr);
    }
    RECT other{0, 0, 250, 300};
    ASSERT_EQ(view.setClientRect(other), kNoProblem);
    RECT same{0, 0, 330, 300};
    ASSERT_EQ(view.setClientRect(same), kNoProblem);
    for (std::int16_t p = 0; p < count; ++p) {
        std::vector<std::int16_t> fromCodePoints;
        for (std::int16_t k = 0; k < view.linesIn(p); ++k)
            fromCodePoints.push_back(view.lineStart(p, k));
        EXPECT_EQ(fromCodePoints, fromBytes[std::size_t(p)]) << "paragraph " << p;
    }
    expectKeptLinesMatchMeasurement("widened");
}

}  // namespace
}  // namespace viewtest
