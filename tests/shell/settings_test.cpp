// The settings file as the window reads it at creation and writes it after a font or colour
// has been chosen: defaults without a file, the colour's three numbers, the face name's limit.
#include <cstring>

#include "engine/type_engine.h"
#include "shell/settings.h"
#include "shell_fixture.h"
#include "support/test_support.h"

namespace {

TEST_F(ShellTest, WithoutASettingsFileTheWindowUsesTimesNewRoman10PointsBlackAndNoRecentFiles) {
    ASSERT_FALSE(vxtest::exists(config.settingsDir() + "/vellumix.ini"));
    start();
    EXPECT_STREQ(shell.currentFont.lfFaceName, "Times New Roman");
    EXPECT_EQ(shell.pointSize, 10);
    EXPECT_EQ(shell.currentFont.lfHeight, -13);  // 10 points at 96 pixels per inch
    EXPECT_EQ(shell.currentFont.lfWeight, FW_NORMAL);
    EXPECT_EQ(shell.currentFont.lfOutPrecision, 7);
    EXPECT_EQ(shell.currentFont.lfQuality, PROOF_QUALITY);
    EXPECT_EQ(shell.currentFont.lfPitchAndFamily, VARIABLE_PITCH);
    EXPECT_EQ(shell.textColor, RGB(0, 0, 0));
    EXPECT_EQ(window->recentCount, 0);
    EXPECT_EQ(readShowSplashText(), 0);
    // Reading wrote nothing.
    EXPECT_FALSE(vxtest::exists(config.settingsDir() + "/vellumix.ini"));
}

TEST_F(ShellTest, LastColorNeedsThreeNumbersAndTakesTheirLow8Bits) {
    struct Row {
        const char* value;
        COLORREF color;
    } rows[] = {
        {"255 0 0", RGB(255, 0, 0)},  {"255 0", RGB(0, 0, 0)},      {"256 0 0", RGB(0, 0, 0)},
        {"0 128 255", RGB(0, 128, 255)}, {"", RGB(0, 0, 0)},        {"red", RGB(0, 0, 0)},
        {"1,2,3", RGB(0, 0, 0)},      {"-1 0 0", RGB(255, 0, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        setSetting("Settings", "LastColor", row.value);
        shell.textColor = RGB(0, 0, 0);
        COLORREF color = RGB(0, 0, 0);
        if (readLastColor(color)) shell.textColor = color;
        EXPECT_EQ(shell.textColor, row.color);
    }
    // A number too long for any integer is read without overflow, as a large positive one.
    long numbers[3] = {};
    EXPECT_TRUE(parseThreeNumbers("99999999999999999999999 0 0", numbers));
    EXPECT_GT(numbers[0], 0);
}

TEST_F(ShellTest, RedLastColorGivesRedTextInTheWindow) {
    setSetting("Settings", "LastColor", "255 0 0");
    start();
    EXPECT_EQ(shell.textColor, RGB(255, 0, 0));
}

TEST_F(ShellTest, LastFontEmptyGivesTimesNewRomanAndALongOneIsCutToTheFaceName) {
    setSetting("Settings", "LastFont", "");
    start();
    EXPECT_STREQ(shell.currentFont.lfFaceName, "Times New Roman");

    std::string longFace(40, 'F');
    setSetting("Settings", "LastFont", longFace.c_str());
    setSetting("Settings", "LastPointSize", "14");
    window->readFontSettings();
    EXPECT_EQ(std::string(shell.currentFont.lfFaceName), std::string(31, 'F'));
    EXPECT_EQ(shell.pointSize, 14);
    EXPECT_EQ(shell.currentFont.lfHeight, -19);
}

// Every stored size gets a font at start: a number the point size cannot hold is taken as
// absent, and a size the fonts cannot be made at gives way to the default face and size. The
// stored keys stay as they were.
TEST_F(ShellTest, AStoredFontThatCannotBeMadeStartsWithTheDefaultFont) {
    start();
    struct Row {
        const char* points;
        const char* face;
    } rows[] = {
        {"5000", "Times New Roman"}, {"32767", "Times New Roman"},  {"40000", "Times New Roman"},
        {"100000", "Times New Roman"}, {"99999999999999999999", "Times New Roman"},
        {"0", "Times New Roman"},    {"-12", "Times New Roman"},    {"5000", "DejaVu Sans"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.points) + " " + row.face);
        setSetting("Settings", "LastPointSize", row.points);
        setSetting("Settings", "LastFont", row.face);
        window->readFontSettings();
        ASSERT_EQ(window->defaultFont(), kNoProblem);
        EXPECT_EQ(shell.pointSize, 10);
        EXPECT_EQ(shell.currentFont.lfHeight, -13);
        EXPECT_STREQ(shell.currentFont.lfFaceName, "Times New Roman");
        EXPECT_EQ(setting("Settings", "LastPointSize"), row.points);
        EXPECT_EQ(setting("Settings", "LastFont"), row.face);
    }
    // A size that can be made is kept, in a stored face.
    setSetting("Settings", "LastPointSize", "36");
    setSetting("Settings", "LastFont", "DejaVu Sans");
    window->readFontSettings();
    ASSERT_EQ(window->defaultFont(), kNoProblem);
    EXPECT_EQ(shell.pointSize, 36);
    EXPECT_STREQ(shell.currentFont.lfFaceName, "DejaVu Sans");

    // The whole start, which used to end the program with "Cannot defaultFont".
    window.reset();
    setSetting("Settings", "LastPointSize", "32767");
    window = std::make_unique<MainWindow>();
    EXPECT_TRUE(shell.fontReady);
    EXPECT_TRUE(reports().empty());
    EXPECT_EQ(shell.pointSize, 10);
    EXPECT_NE(window->view.engine(), nullptr);
}

TEST_F(ShellTest, ChoosingAFontOf12PointsWritesLastPointSize12AndTheFace) {
    start();
    LOGFONT chosen = shell.currentFont;
    chosen.lfHeight = -16;  // 12 points at 96 pixels per inch
    std::strcpy(chosen.lfFaceName, "DejaVu Sans");
    chosen.lfWeight = FW_BOLD;
    host->fontAnswers.push_back(host::HeadlessHost::FontAnswer{chosen, 120});
    SendMessage(hwnd(), WM_COMMAND, 203, 0);

    ASSERT_EQ(host->fontDialogsShown, 1);
    EXPECT_TRUE(host->messageBoxes.empty()) << host->messageBoxes[0].text;
    EXPECT_EQ(setting("Settings", "LastPointSize"), "12");
    EXPECT_EQ(setting("Settings", "LastFont"), "DejaVu Sans");
    EXPECT_STREQ(shell.currentFont.lfFaceName, "DejaVu Sans");
    EXPECT_EQ(shell.currentFont.lfHeight, -16);
    EXPECT_EQ(shell.currentFont.lfWeight, FW_BOLD);
    EXPECT_EQ(shell.currentFont.lfOutPrecision, 7);  // the fields the dialog does not own stay

    // The dialog was offered from the current font, with the program's flags and limits.
    EXPECT_EQ(shell.fontDialog.Flags, 0x63441u);
    EXPECT_EQ(shell.fontDialog.nSizeMin, 2);
    EXPECT_EQ(shell.fontDialog.nSizeMax, 24);
    EXPECT_EQ(shell.fontDialog.lStructSize, 46u);
}

TEST_F(ShellTest, CancelledFontDialogChangesNothingAndFailuresShowTheirTexts) {
    start();
    host->fontAnswers.push_back(std::nullopt);
    SendMessage(hwnd(), WM_COMMAND, 203, 0);
    EXPECT_TRUE(host->messageBoxes.empty());
    EXPECT_EQ(setting("Settings", "LastFont"), "<absent>");

    struct Row {
        DWORD error;
        const char* text;
    } rows[] = {
        {0x2000, "ChooseFont error - Choose Font Codes"},
        {0x2001, "ChooseFont error - No Fonts"},
        {0x2002, "ChooseFont error - Max Less Than Min"},
        {0x0002, "ChooseFont error 2"},
        {0xFFFF, "ChooseFont error 65535"},
    };
    for (const Row& row : rows) {
        host->messageBoxes.clear();
        host->fontDialogError = row.error;
        SendMessage(hwnd(), WM_COMMAND, 203, 0);
        ASSERT_EQ(host->messageBoxes.size(), 1u) << row.text;
        EXPECT_EQ(host->messageBoxes[0].text, row.text);
    }
    EXPECT_STREQ(shell.currentFont.lfFaceName, "Times New Roman");
}

TEST_F(ShellTest, AFontTheEngineCannotMakeIsReportedAndChangesNothing) {
    start();
    LOGFONT chosen = shell.currentFont;
    chosen.lfHeight = -30000;  // far beyond what the work rasters may grow to
    host->fontAnswers.push_back(host::HeadlessHost::FontAnswer{chosen, 225000});
    SendMessage(hwnd(), WM_COMMAND, 203, 0);
    EXPECT_EQ(reports(), (std::vector<std::string>{"Couldn't Make Font"}));
    EXPECT_EQ(shell.currentFont.lfHeight, -13);
    EXPECT_EQ(setting("Settings", "LastPointSize"), "<absent>");
    EXPECT_EQ(setting("Settings", "LastFont"), "<absent>");
}

TEST_F(ShellTest, NewPaletteWithoutAFontIsReportedAndStaysDirty) {
    start();
    window->view.releaseFont();
    shell.paletteDirty = true;
    EXPECT_EQ(window->newPalette(), 0);
    EXPECT_EQ(reports(), (std::vector<std::string>{"newPalette when no font defined"}));
    EXPECT_TRUE(shell.paletteDirty);
}

TEST_F(ShellTest, ChoosingTheSameColourWritesNothingAndANewOneIsWrittenAndShown) {
    std::string path = writeLines("doc.txt", 10);
    start();
    ASSERT_EQ(window->openFileByName(path.c_str(), false), 0);
    pump();
    host->colorAnswers.push_back(RGB(0, 0, 0));
    SendMessage(hwnd(), WM_COMMAND, 211, 0);
    EXPECT_EQ(setting("Settings", "LastColor"), "<absent>");
    EXPECT_FALSE(shell.paletteDirty);

    // The dialog gets the current colour and the program's 16 custom colours.
    EXPECT_EQ(shell.colorDialog.rgbResult, RGB(0, 0, 0));
    EXPECT_EQ(shell.colorDialog.lpCustColors, shell.customColors.data());
    EXPECT_EQ(shell.colorDialog.Flags, CC_RGBINIT);
    EXPECT_EQ(shell.customColors[1], RGB(128, 0, 0));
    EXPECT_EQ(shell.customColors[15], RGB(255, 255, 255));

    host->colorAnswers.push_back(RGB(0, 0, 255));
    SendMessage(hwnd(), WM_COMMAND, 211, 0);
    EXPECT_EQ(setting("Settings", "LastColor"), "0 0 255");
    EXPECT_EQ(shell.textColor, RGB(0, 0, 255));
    EXPECT_FALSE(shell.paletteDirty);  // rebuilt by the redraw
    // Some pixel of the text is now pure blue.
    const gdi::Surface& surface = *user::surfaceOf(hwnd());
    bool blue = false;
    for (int y = 0; y < surface.height && !blue; ++y)
        for (int x = 0; x < surface.width && !blue; ++x)
            blue = host::HeadlessHost::colourAt(surface, x, y) == RGB(0, 0, 255);
    EXPECT_TRUE(blue);
    EXPECT_TRUE(host->messageBoxes.empty());
}

}  // namespace
