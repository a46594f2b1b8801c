// The anchor the Unicode and shaping benchmarks hold their first page beside: Qt's
// QPlainTextEdit showing the same file, and the peak memory of a first page measured in a child
// process of its own (the benchmark program run again as `--peak=KIND FILE`).
#pragma once

#include <QImage>

#include <functional>
#include <string>

namespace bench {

// A QPlainTextEdit of page's size with the UTF-8 file's text in face at points, its first page
// painted into page; false when the file cannot be read.
bool qtFirstPage(const std::string& path, const char* face, int points, QImage& page);

// The peak resident memory, in KiB, of `self --peak=kind path` (the child prints its own
// high-water mark: a spawned child's rusage would start from ours), or -1 when it failed.
double childPeakKiB(const char* self, const char* kind, const std::string& path);

// This process's own peak resident memory in KiB (VmHWM), or -1.
double ownPeakKiB();

// The child's side of childPeakKiB: when argv is `self --peak=KIND FILE`, shows FILE's first
// page — in a QPlainTextEdit of pageWidthPx × pageHeightPx in face at points for KIND "qt",
// else with ownFirstPage — prints this process's peak memory and returns the exit code (0 when
// the page was shown); -1 when this is not such a run.
int runPeakChild(int argc, char** argv, const char* face, int points, int pageWidthPx,
                 int pageHeightPx, const std::function<bool(const char* path)>& ownFirstPage);

}  // namespace bench
