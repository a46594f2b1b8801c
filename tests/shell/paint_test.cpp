// The paint protocol: the text is shown again only when the window's content was lost or a
// command changed it; the paint guard against re-entry from a report's modal loop; the thumb.
#include "base/problem_report.h"
#include "engine/type_engine.h"
#include "platform/internal/surface.h"
#include "render/ramp_palette.h"
#include "resources/resource_ids.h"
#include "shell_fixture.h"

namespace {

class PaintTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        std::string path = writeLines("doc.txt", 60);
        start();
        ASSERT_EQ(window->openFileByName(path.c_str(), false), 0);
        pump();
        ASSERT_TRUE(shell.viewIsCurrent);
    }
    // Paints a black mark at the top left of the client area behind the view's back, as a
    // stand-in for text that a new show would draw over.
    void mark() {
        HDC hdc = GetDC(hwnd());
        HGDIOBJ brush = SelectObject(hdc, GetStockObject(BLACK_BRUSH));
        HGDIOBJ pen = SelectObject(hdc, GetStockObject(BLACK_PEN));
        Rectangle(hdc, 0, 0, 4, 4);
        SelectObject(hdc, brush);
        SelectObject(hdc, pen);
        ReleaseDC(hwnd(), hdc);
    }
    bool marked() const {
        return host::HeadlessHost::colourAt(*user::surfaceOf(shell.mainHwnd), 1, 1) == RGB(0, 0, 0);
    }
    bool updatePending() const {
        RECT rect;
        return GetUpdateRect(shell.mainHwnd, &rect, FALSE) != 0;
    }
};

TEST_F(PaintTest, PaletteRealisationRepaintsWithoutShowingTheTextAgain) {
    mark();
    gdi::resetSystemPalette();
    EXPECT_EQ(SendMessage(hwnd(), WM_QUERYNEWPALETTE, 0, 0), 1);
    EXPECT_TRUE(updatePending());  // invalidated without erasing
    UpdateWindow(hwnd());
    EXPECT_FALSE(updatePending());
    EXPECT_TRUE(marked());  // the paint did not show the view
    EXPECT_TRUE(shell.viewIsCurrent);
}

TEST_F(PaintTest, AnEraseMarksTheViewStaleAndThePaintShowsItAgain) {
    mark();
    InvalidateRect(hwnd(), nullptr, FALSE);
    EXPECT_NE(SendMessage(hwnd(), WM_ERASEBKGND, 0, 0), 0);
    EXPECT_FALSE(shell.viewIsCurrent);
    UpdateWindow(hwnd());
    EXPECT_TRUE(shell.viewIsCurrent);
    EXPECT_FALSE(marked());

    // Nothing to erase: the view stays current.
    EXPECT_EQ(SendMessage(hwnd(), WM_ERASEBKGND, 0, 0), 0);
    EXPECT_TRUE(shell.viewIsCurrent);
}

TEST_F(PaintTest, APaintArrivingWhileAShowsReportIsUpWaitsUntilTheReportIsClosed) {
    // Without a palette the engine cannot draw a line, so the show fails and reports from
    // inside the paint; the report's message box keeps dispatching messages meanwhile.
    std::unique_ptr<RampPalette> palette(window->view.engine()->detachPalette());
    ASSERT_TRUE(palette);
    bool inPaintInsideBox = false, pendingInsideBox = false, markedInsideBox = false;
    host->onMessageBox = [&](const host::HeadlessHost::MessageBoxRecord&) {
        inPaintInsideBox = shell.inPaint;
        mark();
        InvalidateRect(shell.mainHwnd, nullptr, FALSE);  // a paint for the modal loop to send
        pump();
        pendingInsideBox = updatePending();  // the re-entered paint returned without BeginPaint
        markedInsideBox = marked();
    };
    InvalidateRect(hwnd(), nullptr, TRUE);
    UpdateWindow(hwnd());
    EXPECT_EQ(reports(), (std::vector<std::string>{"Error from aaBrowse::show  Null Pointer"}));
    EXPECT_TRUE(inPaintInsideBox);
    EXPECT_TRUE(pendingInsideBox);
    EXPECT_TRUE(markedInsideBox);
    EXPECT_FALSE(shell.inPaint);
    EXPECT_TRUE(shell.viewIsCurrent);  // a failed show still counts as current

    // With the palette back, the waiting paint runs once the report is closed.
    host->onMessageBox = nullptr;
    ASSERT_EQ(window->view.engine()->attachPalette(palette.release()), 0);
    shell.viewIsCurrent = false;
    pump();
    EXPECT_FALSE(updatePending());
    EXPECT_TRUE(shell.viewIsCurrent);
    EXPECT_EQ(host->messageBoxes.size(), 1u);
}

TEST_F(PaintTest, MakeItShowDrawsNothingWhenTheEngineCannotGetReady) {
    std::unique_ptr<RampPalette> palette(window->view.engine()->detachPalette());
    mark();
    window->makeItShow(true);
    EXPECT_EQ(reports(),
              (std::vector<std::string>{"getReadyToPaint failed from makeItShow Null Pointer"}));
    EXPECT_TRUE(marked());
    EXPECT_FALSE(updatePending());  // nothing was invalidated

    // A palette that must be rebuilt is made first, and then the window is drawn.
    host->messageBoxes.clear();
    shell.paletteDirty = true;
    window->makeItShow(true);
    EXPECT_TRUE(host->messageBoxes.empty());
    EXPECT_FALSE(shell.paletteDirty);
    EXPECT_NE(window->view.engine()->palette(), nullptr);
    EXPECT_FALSE(marked());
}

TEST_F(PaintTest, MakeItShowDrawsOnlyWithADocumentAndAFont) {
    mark();
    shell.documentLoaded = false;
    window->makeItShow(true);
    EXPECT_TRUE(shell.viewIsCurrent);
    EXPECT_TRUE(marked());
    shell.documentLoaded = true;
    window->makeItShow(true);
    EXPECT_TRUE(shell.viewIsCurrent);  // drawn at once by UpdateWindow
    EXPECT_FALSE(marked());
}

TEST(ScrollThumb, PositionsMapToTheBarWithFourPixelsOfMargin) {
    struct Row {
        int position, height, thumb;
    } rows[] = {
        {4000, 100, 4000}, {10, 100, 200},   {4999, 100, 5000}, {5000, 100, 5000},
        {0, 100, 0},       {4990, 100, 4800}, {2500, 0, 2500},   {0, 0, 0},
        {2500, 399, 2493},
    };
    for (const Row& row : rows)
        EXPECT_EQ(thumbPosition(row.position, row.height), row.thumb)
            << row.position << " in " << row.height;
}

// The pages a plain document, the font dialog's bold choice and a markup document show first
// are what the same engines draw once all eight fonts are made: no font a page needs is missing
// when it is drawn, and the plain document made only its own style's antialiased font.
TEST_F(PaintTest, FirstPagesNeedOnlyTheirFontsAndDrawAsWithAllFontsMade) {
    const auto repaintedWithAllFonts = [&] {
        EXPECT_EQ(window->view.engine()->makeAllFonts(), kNoProblem);
        shell.viewIsCurrent = false;
        InvalidateRect(hwnd(), nullptr, FALSE);
        pump();
        return user::surfaceOf(hwnd())->pixels;
    };
    const TypeEngine* engine = window->view.engine();
    for (int i = 0; i < kFontCount; ++i) EXPECT_EQ(engine->fontMade(i), i == 0) << i;
    const std::vector<std::uint8_t> regular = user::surfaceOf(hwnd())->pixels;
    EXPECT_EQ(repaintedWithAllFonts(), regular);

    LOGFONT bold = shell.currentFont;
    bold.lfWeight = FW_BOLD;
    host->fontAnswers.push_back(host::HeadlessHost::FontAnswer{bold, 120});
    SendMessage(hwnd(), WM_COMMAND, IDM_FONTS, 0);
    pump();
    engine = window->view.engine();
    ASSERT_EQ(engine->defaultStyle(), 1);
    for (int i = 0; i < kFontCount; ++i) EXPECT_EQ(engine->fontMade(i), i == 1) << i;
    const std::vector<std::uint8_t> boldPage = user::surfaceOf(hwnd())->pixels;
    EXPECT_NE(boldPage, regular);
    EXPECT_EQ(repaintedWithAllFonts(), boldPage);

    const std::string markup = writeDocument(
        "styles.txt", "\x1b" "E\x1b" "A\x1bNregular \x1b" "Bbold \x1bIitalic \x1bT\x1bNplain\r\n");
    ASSERT_EQ(window->openFileByName(markup.c_str(), false), 0);
    pump();
    engine = window->view.engine();
    for (int i = 0; i < kStyleCount; ++i) EXPECT_TRUE(engine->fontMade(i)) << i;
    EXPECT_TRUE(engine->fontMade(kPlainFontOffset));
    const std::vector<std::uint8_t> markupPage = user::surfaceOf(hwnd())->pixels;
    EXPECT_EQ(repaintedWithAllFonts(), markupPage);
}

}  // namespace
