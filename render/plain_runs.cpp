// The plain-run list of one line: appended while the line is composed, read back after the
// blit to draw each run with TextOut.
#include "render/plain_runs.h"

void addPlainRun(PlainRun* runs, std::int16_t& count, std::int16_t& cursor, int x, int y,
                 int start, int font, int length) {
    if (count < 0 || count >= kMaxPlainRuns) return;
    runs[count] = PlainRun{static_cast<std::int16_t>(x),
                           static_cast<std::int16_t>(y - kPlainRunRaisePx),
                           static_cast<std::int16_t>(start), static_cast<std::int16_t>(font),
                           static_cast<std::int16_t>(length)};
    ++count;
    cursor = 0;
}

int nextPlainRun(const PlainRun* runs, std::int16_t count, std::int16_t& cursor, int& x, int& y,
                 int& start, int& font, int& length) {
    if (count <= 0 || cursor < 0 || cursor >= count) {
        cursor = 0;
        return 0;
    }
    const PlainRun& run = runs[cursor];
    x = run.x;
    y = run.y;
    start = run.start;
    font = run.font;
    length = run.length;
    ++cursor;
    return count - cursor;
}
