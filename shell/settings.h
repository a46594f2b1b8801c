// The settings file vellumix.ini: every section and key the program reads or writes, each
// through the platform's profile functions, one key at a time. Nothing here keeps a copy of the
// file; a missing file or key gives the default.
#pragma once

#include "platform/win.h"

inline constexpr const char kSettingsFile[] = "vellumix.ini";

// Size of the buffers LastColor and LastFont are read into, NUL included.
constexpr int kSettingValueSize = 99;

// The face and size of a start without settings, and of a start whose stored font cannot be
// made.
inline constexpr const char kDefaultFaceName[] = "Times New Roman";
constexpr int kDefaultPointSize = 10;

// Section Settings.
int readShowSplashText();                      // 0 when absent
// LastPointSize: `defaultPoints` when absent or when the stored number is not a size the
// shell's 16-bit point size holds (1 to 32767); every such number gets that one answer.
int readLastPointSize(int defaultPoints);
// The text colour from LastColor: true with `color` set when the value holds three numbers;
// each number gives its low 8 bits.
bool readLastColor(COLORREF& color);
// The face of LastFont, cut to fit a LOGFONT's face name; "Times New Roman" when empty.
void readLastFont(char (&faceName)[LF_FACESIZE]);
void writeLastPointSize(int points);
void writeLastFont(const char* faceName);
void writeLastColor(COLORREF color);

// Section Files: entry i (0..3) is kept under LastFile(i + 1).
void readRecentFileSetting(int index, char* buffer, int size);
void writeRecentFileSetting(int index, const char* name);

// The pattern "%d %d %d" over outside text, without the undefined behaviour of an overflowing
// "%d": reads three decimal integers (blanks before each, an optional sign) and reports whether
// all three were there. Digits beyond what a long holds are ignored.
bool parseThreeNumbers(const char* text, long (&numbers)[3]);
