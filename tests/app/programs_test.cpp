// The installed programs run as processes without a display: help and version on standard
// output with exit 0, a wrong command line as one line on standard error with exit 2, and
// vellumix-render's PNG files, thumbnails and failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

#include "support/test_support.h"

namespace {

struct ProcessRun {
    std::string out, err;
    int exitCode = -1;
};

// Runs `command` through the shell with no display to reach (a viewer that tried to open a
// window would fail), capturing both streams.
ProcessRun run(const std::string& command) {
    vxtest::TempDir dir;
    const std::string errFile = dir.file("stderr");
    const std::string full = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb " + command +
                             " 2>'" + errFile + "'";
    ProcessRun result;
    if (FILE* pipe = popen(full.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
        const int status = pclose(pipe);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::ifstream err(errFile);
    result.err.assign(std::istreambuf_iterator<char>(err), {});
    return result;
}

std::string quoted(const std::string& word) { return "'" + word + "'"; }

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Width and height from a PNG's header, or (0, 0).
std::pair<int, int> pngSize(const std::string& bytes) {
    constexpr std::size_t kHeaderEnd = 24;
    if (bytes.size() < kHeaderEnd || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    auto be32 = [&](std::size_t at) {
        return int((unsigned char)bytes[at]) << 24 | int((unsigned char)bytes[at + 1]) << 16 |
               int((unsigned char)bytes[at + 2]) << 8 | int((unsigned char)bytes[at + 3]);
    };
    return {be32(16), be32(20)};
}

const std::string kRender = VX_RENDER_PROGRAM;
const std::string kSample = std::string(VX_SOURCE_DIR) + "/samples/reading-on-screen.txt";

#ifdef VX_VIEWER_PROGRAM
TEST(ViewerProgram, HelpVersionAndRefusalsNeedNoDisplay) {
    const std::string viewer = VX_VIEWER_PROGRAM;
    ProcessRun r = run(viewer + " --version");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "vellumix 1.0.0\n");
    EXPECT_EQ(r.err, "");

    r = run(viewer + " --help");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.rfind("Usage: vellumix", 0), 0u);

    r = run(viewer + " --no-such-option");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// The start-up benchmark's switch: with VELLUMIX_EXIT_AFTER_FIRST_PAINT=1 the viewer shows its
// document on Qt's offscreen screen, says when the first page was on it, and ends with 0.
TEST(ViewerProgram, ReportsTheFirstPaintAndEndsWhenAsked) {
    const std::string viewer = VX_VIEWER_PROGRAM;
    vxtest::TempDir home;
    const std::string environment = "env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=" +
                                    quoted(home.path()) + " XDG_RUNTIME_DIR=" +
                                    quoted(home.path()) + " VELLUMIX_EXIT_AFTER_FIRST_PAINT=1 ";
    // A viewer that did not end by itself would wait for its window to close: the timeout
    // turns that into a failure.
    const ProcessRun r = run(environment + "timeout 60 " + viewer + " " + quoted(kSample));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string tag = "first-paint-ms ";
    const std::size_t at = r.err.find(tag);
    ASSERT_NE(at, std::string::npos) << r.err;
    ASSERT_TRUE(at == 0 || r.err[at - 1] == '\n') << "the report is a line of its own: " << r.err;
    const std::size_t end = r.err.find('\n', at);
    ASSERT_NE(end, std::string::npos) << r.err;
    char* parsedEnd = nullptr;
    const std::string value = r.err.substr(at + tag.size(), end - at - tag.size());
    const double ms = std::strtod(value.c_str(), &parsedEnd);
    EXPECT_EQ(*parsedEnd, '\0') << "one number of milliseconds: " << value;
    EXPECT_GT(ms, 0.0);
    EXPECT_LT(ms, 60000.0);
    EXPECT_EQ(r.err.find(tag, end), std::string::npos) << "reported once: " << r.err;
}
#endif

TEST(RenderProgram, WritesPagesAndThumbnails) {
    vxtest::TempDir dir;
    ProcessRun r = run(kRender + " --width 300 --height 200 -o " + quoted(dir.file("page.png")) + " " +
                quoted(kSample));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(pngSize(readAll(dir.file("page.png"))), std::make_pair(300, 200));

    // Standard output carries the same PNG as the file.
    r = run(kRender + " --width 300 --height 200 -o - " + quoted(kSample));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, readAll(dir.file("page.png")));

    r = run(kRender + " -s 128 -o " + quoted(dir.file("thumb.png")) + " " +
            quoted("file://" + kSample));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(pngSize(readAll(dir.file("thumb.png"))), std::make_pair(96, 128));

    r = run(kRender + " --all --width 500 --height 400 -o " + quoted(dir.file("all.png")) + " " +
            quoted(kSample));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(pngSize(readAll(dir.file("all-1.png"))), std::make_pair(500, 400));
    EXPECT_FALSE(readAll(dir.file("all-2.png")).empty());
    int pages = 1;
    while (!readAll(dir.file("all-" + std::to_string(pages + 1) + ".png")).empty()) ++pages;
    // Asking for the page after the last fails and writes nothing.
    r = run(kRender + " --width 500 --height 400 --page " + std::to_string(pages + 1) + " -o " +
            quoted(dir.file("past.png")) + " " + quoted(kSample));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("fewer than"), std::string::npos) << r.err;
    EXPECT_TRUE(readAll(dir.file("past.png")).empty());
}

TEST(RenderProgram, FailuresAreReportedAndLeaveNoFile) {
    vxtest::TempDir dir;
    ProcessRun r = run(kRender + " -o " + quoted(dir.file("x.png")) + " " + quoted(dir.file("missing.txt")));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("vellumix-render: "), std::string::npos);
    EXPECT_TRUE(readAll(dir.file("x.png")).empty());

    // A folder that cannot be written to: an error, not a crash or half a file.
    r = run(kRender + " -o " + quoted(dir.file("no/such/folder.png")) + " " + quoted(kSample));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("cannot create"), std::string::npos) << r.err;

    // The document named as the output (here through a link) is refused and kept.
    const std::string text = "a document that must survive\n";
    ASSERT_TRUE(vxtest::writeFile(dir.file("doc.txt"), text));
    ASSERT_EQ(symlink(dir.file("doc.txt").c_str(), dir.file("link.png").c_str()), 0);
    r = run(kRender + " -o " + quoted(dir.file("link.png")) + " " + quoted(dir.file("doc.txt")));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("is the document itself"), std::string::npos) << r.err;
    EXPECT_EQ(readAll(dir.file("doc.txt")), text);

    r = run(kRender + " --size 99 " + quoted(kSample));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;

    r = run(kRender + " --version");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "vellumix-render 1.0.0\n");
}

}  // namespace
