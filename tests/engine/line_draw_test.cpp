// Line rendering on a headless window: composition, translation through the ramp, the blit,
// plain TrueType runs over it, buffer reuse, trimming of overhanging ink and wide windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/units.h"
#include "platform/internal/host_bridge.h"
#include "platform/user.h"
#include "window_engine_fixture.h"

namespace enginetest {
namespace {

// Lines drawn into a window, and the places of their pixels.
class LineTest : public WindowEngineTest {
protected:
    // Fits and draws paragraph p of store (from its start) at (x, y) in a line of width px.
    ErrorCode drawParagraph(TextContainer& store, int p, int x, int y, int width, int* fitted = nullptr,
                            const ColumnSpan* selected = nullptr, int rowsShown = 0) {
        store.gotoParagraph(p);
        store.setCurChar(0);
        const int length = store.paragraphs()[p].length;
        positions.assign(std::size_t(length) + 1, 0);
        std::int16_t count = 0;
        SIZE size{};
        EXPECT_TRUE(engine->fitLine(store.cursorText(), length, width, count, positions.data(), size));
        if (fitted) *fitted = count;
        if (selected)
            return engine->drawLine(hdc, x, y, store.cursorText(), count, positions.data(), width,
                                    *selected, rowsShown);
        return engine->drawLine(hdc, x, y, store.cursorText(), count, positions.data(), width,
                                rowsShown);
    }

    const gdi::Surface& surface() const { return *user::surfaceOf(hwnd); }
    std::uint8_t pixel(int x, int y) const {
        const gdi::Surface& s = surface();
        return s.pixels[std::size_t(y) * s.width + x];
    }
    // The set of palette indices in a rectangle of the surface.
    std::set<int> indicesIn(int left, int top, int right, int bottom) const {
        std::set<int> seen;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) seen.insert(pixel(x, y));
        return seen;
    }
    std::vector<std::uint8_t> rowsOf(int top, int bottom) const {
        const gdi::Surface& s = surface();
        return std::vector<std::uint8_t>(s.pixels.begin() + std::ptrdiff_t(top) * s.width,
                                         s.pixels.begin() + std::ptrdiff_t(bottom) * s.width);
    }
    int ink() const { return engine->grayToIndex()[16]; }
    int paper() const { return engine->grayToIndex()[0]; }

    std::vector<std::int16_t> positions;
};

TEST_F(LineTest, AntialiasedTextUsesTheRampAndGeneratesGlyphsOnDemand) {
    openWindow(400, 100, chosenFont("Times New Roman", 12));
    auto store = storeOf("Hamburgefonstiv");
    ASSERT_EQ(engine->precachedUpTo(), 0);
    ASSERT_EQ(drawParagraph(*store, 0, 20, 10, 360), kNoProblem);
    EXPECT_NE(engine->fonts()[0].glyphOf('H')->bits, nullptr);  // made while drawing
    const std::set<int> seen = indicesIn(0, 0, 400, 100);
    EXPECT_TRUE(seen.count(ink()));
    EXPECT_TRUE(seen.count(paper()));
    int ramp = 0;
    for (int level = 1; level < 16; ++level) ramp += seen.count(engine->grayToIndex()[level]);
    EXPECT_GE(ramp, 10);  // intermediate levels of the ramp are on the screen
    for (int index : seen) {
        bool known = false;
        for (int level = 0; level <= 16; ++level) known |= engine->grayToIndex()[level] == index;
        EXPECT_TRUE(known) << index;
    }
}

TEST_F(LineTest, PlainRunsAreDrawnOverTheLineInTheTwoEndColours) {
    openWindow(400, 100, chosenFont("Times New Roman", 12), 1);
    // Attributes 4, 4, 5, 0.
    auto store = storeOf(markupDocument("\x1bTHH\x1b" "BW\x1b" "A\x1bNM"));
    ASSERT_EQ(engine->cacheString("M", 0, -1), kNoProblem);
    int fitted = 0;
    ASSERT_EQ(drawParagraph(*store, 0, 30, 20, 300, &fitted), kNoProblem);
    ASSERT_EQ(fitted, 4);
    ASSERT_EQ(engine->plainRunCount(), 2);
    const PlainRun& first = engine->plainRuns()[0];
    const PlainRun& second = engine->plainRuns()[1];
    EXPECT_EQ((std::vector<int>{first.x, first.y, first.start, first.font, first.length}),
              (std::vector<int>{30, 18, 0, 4, 2}));
    EXPECT_EQ((std::vector<int>{second.x, second.y, second.start, second.font, second.length}),
              (std::vector<int>{30 + positions[2], 18, 2, 5, 1}));
    // The plain characters show only paper and ink; the composed M shows the ramp.
    const int plainRight = 30 + positions[3];
    for (int index : indicesIn(30, 18, plainRight - 1, 40))
        EXPECT_TRUE(index == ink() || index == paper()) << index;
    int ramp = 0;
    for (int index : indicesIn(plainRight, 18, plainRight + 16, 40))
        ramp += index != ink() && index != paper();
    EXPECT_GT(ramp, 0);
}

// A line of a style and of a plain TrueType run an engine has not made yet is drawn as an
// engine with all eight fonts made draws it.
TEST_F(LineTest, FontsFirstNeededByALineAreMadeForItAndDrawItAsEver) {
    auto store = storeOf(markupDocument("Hm\x1b" "BHm\x1bTHm\x1b" "A\x1bNHm"));
    openWindow(300, 60, chosenFont("DejaVu Sans", 12));
    ASSERT_EQ(drawParagraph(*store, 0, 10, 10, 280), kNoProblem);
    EXPECT_TRUE(engine->fontMade(1) && engine->fontMade(5));
    EXPECT_FALSE(engine->fontMade(2) || engine->fontMade(4));
    const std::vector<std::uint8_t> lazy = rowsOf(0, 60);

    TearDown();
    openWindow(300, 60, chosenFont("DejaVu Sans", 12));
    ASSERT_EQ(engine->makeAllFonts(), kNoProblem);
    ASSERT_EQ(drawParagraph(*store, 0, 10, 10, 280), kNoProblem);
    EXPECT_EQ(rowsOf(0, 60), lazy);
    EXPECT_TRUE(indicesIn(0, 0, 300, 60).count(ink()));
}

TEST_F(LineTest, SpacesPaintOnlyTheBackgroundAndUnknownCodesKeepTheirNeighboursPlaces) {
    openWindow(300, 120, chosenFont("DejaVu Sans", 12));
    auto spaces = storeOf("        ");
    for (int x = 0; x < 300; ++x)
        for (int y = 0; y < 120; ++y) ASSERT_EQ(pixel(x, y), 255);  // the window starts white
    ASSERT_EQ(drawParagraph(*spaces, 0, 20, 10, 200), kNoProblem);
    EXPECT_EQ(indicesIn(0, 0, 300, 120), std::set<int>{paper()});

    // "ab" and "a\x01b": the control character takes no room and draws nothing.
    auto plain = storeOf("ab\r\na\x01" "b");
    ASSERT_EQ(drawParagraph(*plain, 0, 20, 10, 200), kNoProblem);
    const auto once = rowsOf(10, 10 + engine->grayRows());
    ASSERT_EQ(drawParagraph(*plain, 1, 20, 10, 200), kNoProblem);
    EXPECT_EQ(rowsOf(10, 10 + engine->grayRows()), once);
}

TEST_F(LineTest, ConsecutiveLinesReuseTheBufferUntilTheWidthChanges) {
    openWindow(500, 200, chosenFont("Times New Roman", 10));
    auto store = storeOf("first line\r\nsecond line");
    ASSERT_EQ(drawParagraph(*store, 0, 10, 0, 400), kNoProblem);
    const std::uint8_t* buffer = engine->lineComposer().lineBuffer();
    const HBITMAP bitmap = engine->lineComposer().lineBitmap();
    const int margin = engine->grayRows() / 3;
    // Rows of the line's width and its margins, padded to whole 32-bit words.
    auto bufferBytes = [&](int widthPx) {
        return std::uint32_t((widthPx + 2 * margin + 3) / 4 * 4 * engine->grayRows());
    };
    EXPECT_EQ(engine->lineComposer().lineBufferSize(), bufferBytes(400));
    ASSERT_EQ(drawParagraph(*store, 1, 10, engine->lineHeight(), 400), kNoProblem);
    EXPECT_EQ(engine->lineComposer().lineBuffer(), buffer);
    EXPECT_EQ(engine->lineComposer().lineBitmap(), bitmap);
    ASSERT_EQ(drawParagraph(*store, 1, 10, 2 * engine->lineHeight(), 300), kNoProblem);
    EXPECT_EQ(engine->lineComposer().lineBufferSize(), bufferBytes(300));
}

TEST_F(LineTest, ALinesPictureDependsOnlyOnItsOwnTextNotOnTheLinesBefore) {
    // The engine keeps its buffer and bitmap between lines and clears only what the last
    // line inked; every line must still come out as a fresh engine draws it.
    openWindow(500, 120, chosenFont("Times New Roman", 14));
    auto store = storeOf("Hamburgefonstiv WAVE fly\r\ni\r\n        \r\ngjpqy|\r\nHamburg");
    // Selected lines (a span of rows > 0) compose only their box too, so they are mixed in:
    // a span over ink, one past the text's end, one of fewer rows than the line, and one
    // reaching beyond the line's width; and lines that show only their top rows (the next
    // line covering the rest), which compose only those.
    struct Step {
        int paragraph, x, width;
        RGBTriple background;
        ColumnSpan selected{};
        int rowsShown = 0;
    };
    const RGBTriple white{255, 255, 255}, tinted{240, 230, 200};
    const Step steps[] = {{0, 20, 440, white},
                          {1, 200, 440, white},
                          {0, 20, 440, white, {30, 120, 40}},
                          {2, 20, 440, white},
                          {3, 60, 440, white, {0, 400, 12}},
                          {3, 60, 440, white},
                          {4, 20, 440, white, {300, 900, 40}},
                          {3, 20, 440, white, {}, 14},
                          {0, 20, 440, white, {10, 200, 14}, 14},
                          {3, 20, 440, white},
                          {0, 20, 440, tinted},
                          {4, 20, 440, tinted},
                          {1, 20, 440, tinted, {0, 20, 40}},
                          {3, 20, 240, tinted},
                          {3, 20, 240, tinted, {}, 9},
                          {0, 20, 440, tinted}};
    const int y = 20;
    for (const Step& step : steps) {
        if (engine->palette()->background.toColorRef() != step.background.toColorRef()) {
            engine->palette()->setBackground(step.background);
            ASSERT_EQ(engine->getReadyToPaint(hdc), kNoProblem);
        }
        const ColumnSpan* span = step.selected.rows > 0 ? &step.selected : nullptr;
        ASSERT_EQ(drawParagraph(*store, step.paragraph, step.x, y, step.width, nullptr, span,
                                step.rowsShown),
                  kNoProblem);
        const auto kept = rowsOf(y, y + engine->grayRows());

        ErrorCode error = -1;
        auto fresh = makeEngine(chosenFont("Times New Roman", 14), 0, error);
        ASSERT_EQ(error, kNoProblem);
        auto* palette = new RampPalette();
        palette->setBackground(step.background);
        ASSERT_EQ(fresh->attachPalette(palette), kNoProblem);
        ASSERT_EQ(fresh->getReadyToPaint(hdc), kNoProblem);
        std::swap(engine, fresh);
        ASSERT_EQ(drawParagraph(*store, step.paragraph, step.x, y, step.width, nullptr, span,
                                step.rowsShown),
                  kNoProblem);
        std::swap(engine, fresh);
        EXPECT_EQ(rowsOf(y, y + engine->grayRows()), kept) << "paragraph " << step.paragraph;
    }
}

TEST_F(LineTest, ALineShownInItsTopRowsIsTheWholePictureThereAndLeavesTheRowsBelowAlone) {
    // A line shown in its own rows (its pitch) is its whole picture there, and the rows of its
    // buffer below them (the next line's place) keep what the window held.
    openWindow(400, 120, chosenFont("Times New Roman", 14));
    auto store = storeOf("gjpqy Hamburg |");
    const int x = 40, y = 20, width = 320;
    const int rows = engine->grayRows(), shown = engine->lineHeight();
    ASSERT_LT(shown, rows);
    // The columns the line's buffer covers, its margins included, in rows [top, bottom).
    const int margin = rows / 3;
    auto lineArea = [&](int top, int bottom) {
        std::vector<std::uint8_t> area;
        for (int r = top; r < bottom; ++r)
            for (int c = x - margin; c < x + width + margin; ++c) area.push_back(pixel(c, r));
        return area;
    };
    ASSERT_EQ(drawParagraph(*store, 0, x, y, width), kNoProblem);
    const auto whole = lineArea(y, y + shown);
    HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(BLACK_BRUSH));
    Rectangle(hdc, 0, 0, 400, 120);
    SelectObject(hdc, oldBrush);
    ASSERT_EQ(drawParagraph(*store, 0, x, y, width, nullptr, nullptr, shown), kNoProblem);
    EXPECT_EQ(lineArea(y, y + shown), whole);
    EXPECT_EQ(indicesIn(0, y + shown, 400, y + rows), std::set<int>{pixel(0, 0)})
        << "the rows below are as the window held them";
}

TEST_F(LineTest, RefusesWithoutPaletteDrawsNothingWithoutTextAndNeverPastTheParagraph) {
    openWindow(200, 60, chosenFont("Times New Roman", 10));
    auto store = storeOf("x");
    store->gotoParagraph(0);
    std::int16_t pos[1] = {0};
    store->setCurChar(5);  // past the text
    EXPECT_EQ(engine->drawLine(hdc, 0, 0, store->cursorText(), 1, pos, 100), kNoProblem);
    EXPECT_EQ(engine->lineComposer().lineBuffer(), nullptr);
    // More characters than the paragraph holds: only its one character (and its one position)
    // is read.
    store->setCurChar(0);
    EXPECT_EQ(engine->drawLine(hdc, 0, 0, store->cursorText(), 50, pos, 100), kNoProblem);
    delete engine->detachPalette();
    store->setCurChar(0);
    EXPECT_EQ(engine->drawLine(hdc, 0, 0, store->cursorText(), 1, pos, 100), kNullPointer);
}

TEST_F(LineTest, InkBeyondTheBufferIsTrimmedAndOverlapsShowFullInk) {
    openWindow(300, 100, chosenFont("Times New Roman", 24, 700, true));
    auto store = storeOf("WWWW");
    store->gotoParagraph(0);
    store->setCurChar(0);
    // Positions far outside the line on both sides, and four glyphs on top of each other.
    for (const std::vector<std::int16_t>& at :
         {std::vector<std::int16_t>{-400, -60, 290, 3000}, std::vector<std::int16_t>{5, 5, 5, 5},
          std::vector<std::int16_t>{-32768, 32767, 0, -1}}) {
        EXPECT_EQ(engine->drawLine(hdc, 10, 5, store->cursorText(), 4, at.data(), 60), kNoProblem);
    }
    for (int index : indicesIn(0, 0, 300, 100)) {
        bool known = false;
        for (int level = 0; level <= 16; ++level) known |= engine->grayToIndex()[level] == index;
        EXPECT_TRUE(known) << index;
    }
}

TEST_F(LineTest, WideWindowsPaintAndOnlyAbsurdWidthsAreTooBig) {
    openWindow(2560, 80, chosenFont("Times New Roman", 14));
    auto store = storeOf(std::string(300, 'n'));
    // A maximised window on a 2560-pixel screen: more than 65520 bytes of line buffer.
    ASSERT_EQ(drawParagraph(*store, 0, 10, 0, 2540), kNoProblem);
    EXPECT_GT(engine->lineComposer().lineBufferSize(), 65520u);
    store->gotoParagraph(0);
    store->setCurChar(0);
    std::int16_t pos[1] = {0};
    const int absurd = (16 << 20) / engine->grayRows() + 1;
    EXPECT_EQ(engine->drawLine(hdc, 0, 0, store->cursorText(), 1, pos, absurd), kFontTooBig);
}

// A window with lines in the four antialiased styles and the four plain ones at three sizes,
// in a coloured text, above a 17-step ramp of the palette, for a person to look at.
// The ink of one character drawn at kMissingX, a space after it (where the line gives its
// advance): the ink's bounding box on the surface and whether the box's centre is paper (a
// hollow shape).
struct CharacterInk {
    bool any = false;
    int left = 0, top = 0, right = 0, bottom = 0;  // inclusive
    bool hollow = false;
    int advance = 0;
    std::vector<std::uint8_t> rows;
};
constexpr int kMissingX = 20, kMissingY = 10;

class MissingGlyphTest : public LineTest {
protected:
    CharacterInk inkOf(const std::string& document) {
        CharacterInk ink;
        auto store = storeOf(document + " ");
        EXPECT_EQ(store->paragraphs()[0].length, 2);
        EXPECT_EQ(drawParagraph(*store, 0, kMissingX, kMissingY, 200), kNoProblem);
        ink.advance = positions[1] - positions[0];
        const int bottom = kMissingY + engine->grayRows();
        ink.rows = rowsOf(kMissingY, bottom);
        for (int y = kMissingY; y < bottom; ++y) {
            for (int x = 0; x < surface().width; ++x) {
                if (pixel(x, y) == paper()) continue;
                ink.left = ink.any ? std::min(ink.left, x) : x;
                ink.right = ink.any ? std::max(ink.right, x) : x;
                ink.top = ink.any ? std::min(ink.top, y) : y;
                ink.bottom = y;
                ink.any = true;
            }
        }
        ink.hollow = ink.any && pixel((ink.left + ink.right) / 2, (ink.top + ink.bottom) / 2) == paper();
        return ink;
    }
    // True when no face the platform can find maps c, in the engine's first font.
    bool noFaceHas(char32_t c) {
        HDC dc = CreateCompatibleDC(nullptr);
        LOGFONT lf = engine->logFont();
        HFONT font = CreateFontIndirect(&lf);
        HGDIOBJ old = SelectObject(dc, font);
        CHARGLYPH g{};
        const bool missing = GetCharGlyphW(dc, c, &g) && g.missing;
        SelectObject(dc, old);
        DeleteObject(font);
        DeleteDC(dc);
        return missing;
    }
};

// U+E000, a private use character no installed face maps, in UTF-8.
constexpr char kPrivateUseUtf8[] = "\xEE\x80\x80";
constexpr char32_t kPrivateUse = 0xE000;
// Windows-1252 0x81, a code the code page leaves unassigned: drawn as the face's glyph 0.
constexpr char kUnassigned1252[] = "\x81";

TEST_F(MissingGlyphTest, ACharacterNoFaceHasShowsABoxWhereTheFacesMissingGlyphIsBlank) {
    // Liberation Serif's missing glyph has no outline.
    openWindow(300, 120, chosenFont("Liberation Serif", 24));
    ASSERT_TRUE(noFaceHas(kPrivateUse)) << "an installed face maps U+E000; pick another character";
    const CharacterInk own = inkOf(kUnassigned1252);
    EXPECT_FALSE(own.any) << "a Windows-1252 code keeps the face's own (blank) glyph";
    const CharacterInk box = inkOf(kPrivateUseUtf8);
    ASSERT_TRUE(box.any) << "the character is not shown as a space";
    EXPECT_TRUE(box.hollow);
    EXPECT_GT(box.advance, 0);
    EXPECT_EQ(box.advance, own.advance) << "the box keeps the missing glyph's advance";
    EXPECT_GT(box.left, kMissingX);
    EXPECT_LT(box.right, kMissingX + box.advance);
    EXPECT_GT(box.bottom - box.top, box.advance / 2) << "a box, not a line";
}

TEST_F(MissingGlyphTest, ACharacterNoFaceHasShowsTheFacesOwnMissingGlyphWhereItHasOne) {
    // Liberation Mono's missing glyph is a drawn box: the character looks exactly like it.
    openWindow(300, 120, chosenFont("Liberation Mono", 24));
    ASSERT_TRUE(noFaceHas(kPrivateUse)) << "an installed face maps U+E000; pick another character";
    const CharacterInk own = inkOf(kUnassigned1252);
    ASSERT_TRUE(own.any);
    const CharacterInk wide = inkOf(kPrivateUseUtf8);
    EXPECT_EQ(wide.advance, own.advance);
    EXPECT_EQ(wide.rows, own.rows);
}

TEST_F(LineTest, WritesAPictureOfStylesSizesAndTheRamp) {
    openWindow(640, 420, chosenFont("Times New Roman", 10), 1, RGBTriple{0, 0, 160});
    int y = 8;
    for (int points : {10, 12, 24}) {
        ErrorCode error = -1;
        RampPalette* palette = engine->detachPalette();
        engine = makeEngine(chosenFont("Times New Roman", points), 1, error);
        ASSERT_EQ(error, kNoProblem);
        engine->attachPalette(palette);
        ASSERT_EQ(engine->getReadyToPaint(hdc), kNoProblem);
        auto store = storeOf(markupDocument(
            "Normal \x1b" "BBold \x1bIItalic \x1bHBold italic\x1bN\r\n"
            "\x1bTNormal \x1b" "BBold \x1bIItalic \x1bHBold italic\x1b" "A\x1bN"));
        for (int p = 0; p < 2; ++p) {
            store->gotoParagraph(p);
            store->setCurChar(0);
            ASSERT_EQ(engine->cacheParagraph(store->cursorText(), store->paragraphs()[p].length), kNoProblem);
            ASSERT_EQ(drawParagraph(*store, p, 12, y, 616), kNoProblem);
            y += engine->lineHeight();
        }
    }
    // The ramp: one block a gray level, blitted from an 8-bit bitmap of palette indices.
    constexpr int kBlockW = 36, kBlockH = 40;
    std::vector<std::uint8_t> rampBits(std::size_t(17 * kBlockW) * kBlockH);
    for (int yy = 0; yy < kBlockH; ++yy)
        for (int xx = 0; xx < 17 * kBlockW; ++xx)
            rampBits[std::size_t(yy) * 17 * kBlockW + xx] = engine->grayToIndex()[xx / kBlockW];
    HBITMAP ramp = CreateBitmap(17 * kBlockW, kBlockH, 1, 8, rampBits.data());
    ASSERT_NE(ramp, nullptr);
    HDC memory = CreateCompatibleDC(hdc);
    HGDIOBJ previous = SelectObject(memory, reinterpret_cast<HGDIOBJ>(ramp));
    EXPECT_TRUE(BitBlt(hdc, 10, 370, 17 * kBlockW, kBlockH, memory, 0, 0, SRCCOPY));
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(reinterpret_cast<HGDIOBJ>(ramp));
    const std::string path = outputDir() + "/engine_lines_and_ramp.png";
    ASSERT_TRUE(host::HeadlessHost::writePng(surface(), path));
    EXPECT_TRUE(std::filesystem::exists(path));
    std::set<int> levels;
    for (int level = 0; level <= 16; ++level) levels.insert(engine->grayToIndex()[level]);
    EXPECT_EQ(levels.size(), 17u);  // 17 distinct colours on the screen
}

}  // namespace
}  // namespace enginetest

namespace enginetest {
namespace {

// Random paragraphs of every byte value, with and without markup, fitted and drawn at widths
// from none to wide: nothing is read or written out of bounds (the sanitizer build checks),
// every call succeeds and the fitted count never exceeds the paragraph.
TEST_F(LineTest, RandomParagraphsFitAndDrawAtAnyWidth) {
    openWindow(700, 120, chosenFont("DejaVu Sans", 12), 1);
    std::uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    std::string document = markupDocument("");
    const char codes[] = "ABHINT";
    for (int p = 0; p < 40; ++p) {
        const int length = int(next() % 300) + 1;
        for (int i = 0; i < length; ++i) {
            std::uint8_t ch = std::uint8_t(next() % 255 + 1);
            if (ch == '\r' || ch == '\n') ch = ' ';
            if (ch == 27) {
                document += '\x1b';
                ch = std::uint8_t(codes[next() % 6]);
            }
            document += char(ch);
        }
        document += "\r\n";
    }
    auto store = storeOf(document);
    ASSERT_EQ(store->hasMarkup(), 1);
    for (int p = 0; p < store->count(); ++p) {
        store->gotoParagraph(p);
        store->setCurChar(0);
        ASSERT_EQ(engine->cacheParagraph(store->cursorText(), store->paragraphs()[p].length), kNoProblem);
        for (int width : {-5, 0, 1, 37, 300, 660}) {
            const int length = store->paragraphs()[p].length;
            if (length == 0) continue;
            store->setCurChar(0);
            positions.assign(std::size_t(length) + 1, 0);
            std::int16_t count = 0;
            SIZE size{};
            engine->fitLine(store->cursorText(), length, width, count, positions.data(), size);
            ASSERT_GE(count, 0);
            ASSERT_LE(count, length);
            ASSERT_EQ(engine->drawLine(hdc, 20, 10, store->cursorText(), count, positions.data(), width),
                      kNoProblem);
        }
    }
}

}  // namespace
}  // namespace enginetest
