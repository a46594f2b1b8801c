// File primitives: regular files open, read and position; anything else fails at once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/kernel.h"
#include "support/test_support.h"

namespace {

// Exercises the _lopen family on real files in a temporary folder and on handles that were never
// opened. One handle carries the position that seeks and reads share, so the order of the calls in
// the first test matters.
TEST(FilePrimitives, ReadsARegularFileAndMeasuresItsLength) {
    vxtest::TempDir dir;
    const std::string path = dir.file("doc.txt");
    ASSERT_TRUE(vxtest::writeFile(path, std::string("hello\0world", 11)));
    const HFILE file = _lopen(path.c_str(), OF_READ | OF_SHARE_DENY_WRITE);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_GT(file, 2) << "a handle is never a standard stream";
    // Origin 2 is the end and the result is the new position, so this yields the length. Seeking
    // to 6 then lands on the 'w', past the embedded zero byte.
    EXPECT_EQ(_llseek(file, 0, 2), 11);
    EXPECT_EQ(_llseek(file, 6, 0), 6);
    char bytes[16] = {};
    EXPECT_EQ(_lread(file, bytes, sizeof bytes), 5u);  // only what is left
    EXPECT_EQ(std::string(bytes, 5), "world");
    EXPECT_EQ(_lread(file, bytes, sizeof bytes), 0u);
    EXPECT_EQ(_llseek(file, 0, 0), 0);
    EXPECT_EQ(_lread(file, bytes, 11), 11u);
    EXPECT_EQ(std::string(bytes, 11), std::string("hello\0world", 11));
    EXPECT_EQ(_llseek(file, 0, 7), -1) << "unknown origin";
    EXPECT_EQ(_lclose(file), 0);
}

TEST(FilePrimitives, NonRegularFilesAndMissingFilesFailAtOnce) {
    vxtest::TempDir dir;
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string missing = dir.file("missing.txt");
    // Opening a FIFO for reading normally waits for a writer, so a plain open would hang here; the
    // clock catches refusals that come late.
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& path : {dir.path(), fifo, std::string("/dev/zero"), missing,
                                    std::string()}) {
        EXPECT_EQ(_lopen(path.c_str(), OF_READ | OF_SHARE_DENY_WRITE), HFILE_ERROR) << path;
    }
    EXPECT_EQ(_lopen(nullptr, OF_READ), HFILE_ERROR);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(FilePrimitives, BadHandlesFailWithoutHarm) {
    char byte;
    // The count is unsigned, so failure shows as the largest value, not as a negative one.
    EXPECT_EQ(_lread(HFILE_ERROR, &byte, 1), UINT(-1));
    EXPECT_EQ(_llseek(HFILE_ERROR, 0, 0), -1);
    EXPECT_EQ(_lclose(HFILE_ERROR), HFILE_ERROR);
}

}  // namespace
