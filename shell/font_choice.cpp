// The font the program shows: the record read from the settings at window creation, the first
// type engine made from it, the Fonts command with its common dialog, the keys that step the
// point size, and the widening of the window to the document's usual line after a new
// document or font.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/problem_report.h"
#include "engine/type_engine.h"
#include "shell/auto_size.h"
#include "shell/main_window.h"
#include "shell/settings.h"
#include "shell/shell_state.h"
#include "store/text_container.h"

namespace {

constexpr int kPointsPerInch = 72;
constexpr DWORD kChooseFontSize = 46;
// Scalable TrueType screen fonts of the ANSI character set, 2 to 24 points, no simulated bold
// or italic, starting from the LOGFONT handed in.
constexpr DWORD kFontDialogFlags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_ANSIONLY |
                                   CF_NOSIMULATIONS | CF_LIMITSIZE | CF_SCALABLEONLY | CF_TTONLY;
static_assert(kFontDialogFlags == 0x63441);
constexpr int kSmallestPoints = 2;
constexpr int kLargestPoints = 24;
// The record's out-precision: TrueType faces only.
constexpr BYTE kFontOutPrecision = OUT_TT_ONLY_PRECIS;
static_assert(kFontOutPrecision == 7);
constexpr int kErrorTextSize = 64;

void chooseFontErrorText(DWORD error, char (&text)[kErrorTextSize]) {
    switch (error) {
        case CFERR_CHOOSEFONTCODES:
            std::snprintf(text, sizeof text, "ChooseFont error - Choose Font Codes");
            break;
        case CFERR_NOFONTS: std::snprintf(text, sizeof text, "ChooseFont error - No Fonts"); break;
        case CFERR_MAXLESSTHANMIN:
            std::snprintf(text, sizeof text, "ChooseFont error - Max Less Than Min");
            break;
        default: std::snprintf(text, sizeof text, "ChooseFont error %ld", long(error)); break;
    }
}

// The record's height for a size in points on the screen: negative, a character height.
LONG fontHeightFor(int points) {
    HDC screen = GetDC(nullptr);
    const LONG height = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), kPointsPerInch);
    ReleaseDC(nullptr, screen);
    return height;
}

}  // namespace

void MainWindow::readFontSettings() {
    shell.fontDialog = CHOOSEFONT{};
    shell.currentFont = LOGFONT{};

    shell.pointSize = std::int16_t(readLastPointSize(shell.pointSize));
    if (COLORREF color = 0; readLastColor(color)) shell.textColor = color;
    shell.currentFont.lfHeight = fontHeightFor(shell.pointSize);

    LOGFONT& font = shell.currentFont;
    font.lfWidth = 0;
    font.lfEscapement = 0;
    font.lfOrientation = 0;
    font.lfWeight = FW_NORMAL;
    font.lfItalic = 0;
    font.lfUnderline = 0;
    font.lfStrikeOut = 0;
    font.lfCharSet = ANSI_CHARSET;
    font.lfOutPrecision = kFontOutPrecision;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = PROOF_QUALITY;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_DONTCARE;
    readLastFont(font.lfFaceName);
}

void MainWindow::prepareFontDialog() {
    CHOOSEFONT& dialog = shell.fontDialog;
    dialog.lStructSize = kChooseFontSize;
    dialog.hwndOwner = hwnd;
    dialog.lpLogFont = &shell.dialogFont;
    dialog.Flags = kFontDialogFlags;
    dialog.lpfnHook = nullptr;
    dialog.hInstance = shell.appInstance;
    dialog.nFontType = SCREEN_FONTTYPE;
    dialog.nSizeMin = kSmallestPoints;
    dialog.nSizeMax = kLargestPoints;
    shell.dialogFont = shell.currentFont;
}

ErrorCode MainWindow::defaultFont() {
    ErrorCode code = makeCurrentFont();
    // A stored face or size the fonts cannot be made at would otherwise stop every start until
    // the file is edited by hand: the default face and size come next. The stored keys stay
    // until the user chooses a font.
    const bool stored = std::strcmp(shell.currentFont.lfFaceName, kDefaultFaceName) != 0 ||
                        shell.pointSize != kDefaultPointSize;
    if (code != kNoProblem && stored) {
        std::snprintf(shell.currentFont.lfFaceName, LF_FACESIZE, "%s", kDefaultFaceName);
        shell.pointSize = kDefaultPointSize;
        shell.currentFont.lfHeight = fontHeightFor(shell.pointSize);
        code = makeCurrentFont();
    }
    if (code != kNoProblem) return code;
    shell.fontReady = true;
    return newPalette();
}

ErrorCode MainWindow::makeCurrentFont() {
    prepareFontDialog();
    shell.fontDialog.hDC = GetDC(hwnd);
    const ErrorCode code = view.setFont(shell.fontDialog);
    // The device context is released on the failure path too.
    ReleaseDC(hwnd, shell.fontDialog.hDC);
    shell.fontDialog.hDC = nullptr;
    return code;
}

void MainWindow::cmChooseFont() {
    prepareFontDialog();
    HDC hdc = GetDC(hwnd);
    shell.fontDialog.hDC = hdc;
    BOOL chosen = ChooseFont(&shell.fontDialog);
    int points = -MulDiv(shell.dialogFont.lfHeight, kPointsPerInch, GetDeviceCaps(hdc, LOGPIXELSY));

    if (!chosen) {
        ReleaseDC(hwnd, hdc);
        shell.fontDialog.hDC = nullptr;
        DWORD error = CommDlgExtendedError();
        if (error == 0) return;  // the user cancelled
        char text[kErrorTextSize];
        chooseFontErrorText(error, text);
        reportProblem(text, kNoProblem);
        return;
    }

    applyChosenFont(hdc, points);
}

void MainWindow::changePointSize(int points) {
    points = std::clamp(points, kSmallestPoints, kLargestPoints);
    if (points == shell.pointSize || !shell.fontReady) return;
    // The record the font dialog would start from, with only the height changed: the same
    // face, weight and slant at the new size.
    prepareFontDialog();
    HDC hdc = GetDC(hwnd);
    shell.fontDialog.hDC = hdc;
    shell.dialogFont.lfHeight = -MulDiv(points, GetDeviceCaps(hdc, LOGPIXELSY), kPointsPerInch);
    applyChosenFont(hdc, points);
}

void MainWindow::applyChosenFont(HDC hdc, int points) {
    ErrorCode made = view.setFont(shell.fontDialog);
    ReleaseDC(hwnd, hdc);
    shell.fontDialog.hDC = nullptr;
    if (made != kNoProblem) {
        reportProblem("Couldn't Make Font", kNoProblem);
        return;
    }
    shell.pointSize = std::int16_t(points);
    // Weight and italic are shown but not stored: the next run starts with the regular style.
    std::memcpy(shell.currentFont.lfFaceName, shell.dialogFont.lfFaceName, LF_FACESIZE);
    shell.currentFont.lfWeight = shell.dialogFont.lfWeight;
    shell.currentFont.lfItalic = shell.dialogFont.lfItalic;
    shell.currentFont.lfHeight = shell.dialogFont.lfHeight;
    shell.currentFont.lfWidth = shell.dialogFont.lfWidth;
    writeLastPointSize(points);
    writeLastFont(shell.currentFont.lfFaceName);

    if (ErrorCode code = autoSize(); code != kNoProblem) {
        reportProblem("Cannot autoSize", code);
        return;
    }
    shell.fontReady = true;
    if (ErrorCode code = view.reDraw(hwnd); code != kNoProblem) {
        reportProblem("Cannot reDraw", code);
        return;
    }
    makeItShow(true);
}

ErrorCode MainWindow::autoSize() {
    if (IsZoomed(hwnd)) return kNoProblem;

    if (view.store() && view.engine()) {
        std::int32_t usual = usualParagraphLength(view.store()->lengthCounts());
        HDC hdc = GetDC(hwnd);
        std::int32_t screenPx = GetDeviceCaps(hdc, HORZRES);
        ReleaseDC(hwnd, hdc);
        RECT window = {}, client = {};
        GetWindowRect(hwnd, &window);
        GetClientRect(hwnd, &client);
        WindowWidths widths = {screenPx, window.right - window.left, client.right - client.left};
        if (auto width = widenedWindowWidth(usual, view.engine()->avgCharWidth(), widths)) {
            // The window moves left as far as needed to keep its right edge on the screen.
            std::int32_t x = window.left;
            if (std::int32_t overhang = screenPx - x - *width; overhang < 0) x += overhang;
            MoveWindow(hwnd, x, window.top, *width, window.bottom - window.top, TRUE);
        }
    }

    RECT client = {};
    GetClientRect(hwnd, &client);
    view.setClientRect(client);
    return kNoProblem;
}
