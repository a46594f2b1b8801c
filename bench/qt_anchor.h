// The anchor the Unicode and shaping benchmarks hold their first page beside: Qt's
// QPlainTextEdit showing the same file, and the peak memory of a first page measured in a child
// process of its own (the benchmark program run again as `--peak=KIND FILE`).
#pragma once

#include <QImage>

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

}  // namespace bench
