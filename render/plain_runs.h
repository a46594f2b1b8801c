// The plain TrueType runs of the line being drawn: stretches of characters in fonts 4..7 that
// are not composed but drawn with TextOut over the blitted line. A fixed list of 200; runs
// beyond it are dropped without notice, as a line never holds that many in practice.
#pragma once

#include <cstdint>

struct PlainRun {
    std::int16_t x;       // screen x of the run's first character
    std::int16_t y;       // screen y for TextOut (line top - 2)
    std::int16_t start;   // index of the run's first character within the line
    std::int16_t font;    // font index 4..7
    std::int16_t length;  // characters in the run
};

constexpr std::int16_t kMaxPlainRuns = 200;

// TextOut draws a plain run this many pixels above the line's top, so that the plain cell's
// baseline meets the antialiased one.
constexpr std::int16_t kPlainRunRaisePx = 2;

// Appends a run (stored y = y - 2) and resets the cursor; a full list drops the run.
void addPlainRun(PlainRun* runs, std::int16_t& count, std::int16_t& cursor, int x, int y,
                 int start, int font, int length);
// Reads the run at the cursor and returns how many are left after it; with none to read it
// resets the cursor and returns 0 without output.
int nextPlainRun(const PlainRun* runs, std::int16_t count, std::int16_t& cursor, int& x, int& y,
                 int& start, int& font, int& length);
