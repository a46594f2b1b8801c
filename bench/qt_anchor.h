// The anchor the Unicode and shaping benchmarks hold their first page beside: Qt's
// QPlainTextEdit showing the same file, and the peak memory of a first page measured in a child
// process of its own (the benchmark program run again as `--peak=KIND FILE`); and the main such
// a benchmark program runs.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace bench {

// The page both sides show: the type's face and size, and the page's size in pixels.
struct AnchorPage {
    const char* face;
    int points;
    int widthPx;
    int heightPx;
};

// A figure: each iteration shows the UTF-8 file's text in a new QPlainTextEdit of the page's
// size, in the page's type, and paints its first page offscreen.
void timeQtFirstPage(benchmark::State& state, const std::string& path, const AnchorPage& page);

// A figure: the peak resident memory (counter peakKiB) of a child process that shows the
// file's first page and nothing else, in QPlainTextEdit for kind "qt", else in the program.
void measurePeakMemory(benchmark::State& state, const char* kind, const std::string& path);

// The main of a benchmark program held beside the anchor. A Qt application lives in the
// process for every figure, as the program has one (offscreen unless QT_QPA_PLATFORM says
// otherwise). When argv is `self --peak=KIND FILE` this is the child of measurePeakMemory: it
// shows FILE's first page (with ownFirstPage for a KIND other than "qt"), prints its own peak
// memory in KiB and returns 0 when the page was shown. Otherwise it runs the benchmarks.
int runBesideQt(int argc, char** argv, const AnchorPage& page,
                const std::function<bool(const char* path)>& ownFirstPage);

}  // namespace bench
