// The shell's process-wide state: the handful of values and flags through which start-up, the
// message handling, the settings, the ways of opening a document and the font and colour choice
// cooperate. One instance per process; its member initialisers are the values at start.
#pragma once

#include <array>
#include <cstdint>

#include "platform/win.h"
#include "shell/settings.h"
#include "unicode/encoding.h"

struct DropGroup;

// Sizes of the shell's text buffers, in bytes with their NUL.
constexpr int kClassNameSize = 14;
constexpr int kTitleSize = 80;
constexpr int kPathBufferSize = 256;
constexpr int kCustomColorCount = 16;

// The custom colours the Color dialog starts with: the 16 standard colours.
constexpr std::array<COLORREF, kCustomColorCount> kStandardColors = {
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255),
};

struct ShellState {
    // Start-up (stored by WinMain and the MainWindow constructor).
    HINSTANCE appInstance = nullptr;
    HINSTANCE prevInstance = nullptr;
    int cmdShow = SW_SHOWNORMAL;
    HACCEL accelerators = nullptr;
    HWND mainHwnd = nullptr;
    char className[kClassNameSize] = {};

    // Paint protocol and readiness.
    bool fontReady = false;       // a type engine exists for the current font
    bool documentLoaded = false;  // a document has been handed to the view
    bool viewIsCurrent = true;    // the window shows the current state
    bool paletteDirty = true;     // the palette object must be rebuilt from the colours
    bool sizeChanged = true;      // the next show re-lays out the view first
    bool inPaint = false;         // a WM_PAINT is being handled
    // The caret is on: the keys that move it reach the window before the accelerators.
    bool caretBrowsing = false;

    // Font and colour.
    std::int16_t pointSize = kDefaultPointSize;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF backColor = RGB(255, 255, 255);  // nothing changes it
    LOGFONT currentFont = {};
    LOGFONT dialogFont = {};
    CHOOSEFONT fontDialog = {};
    CHOOSECOLOR colorDialog = {};
    std::array<COLORREF, kCustomColorCount> customColors = kStandardColors;

    // The Open dialog; the record persists so the next dialog starts from the last choice.
    OPENFILENAME openDialog = {};
    char initialDir[kPathBufferSize] = {};
    char fileName[kPathBufferSize] = {};
    char fileTitle[kPathBufferSize] = {};
    char filterBuffer[kPathBufferSize] = {};
    bool openDialogPending = true;

    bool recentSeparatorPending = true;  // no separator before the recent files yet
    // How documents opened by name are read: detection, or the command line's --encoding=.
    unicode::EncodingChoice encodingChoice = unicode::EncodingChoice::Detect;
    DropGroup* dropList = nullptr;       // dropped-file groups, newest first
};

// The one shell state of the process.
extern ShellState shell;
