// Global memory blocks: sizes, zero fill, lock counts, refusals of stale handles, and failures
// that tests can ask for.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/kernel.h"

namespace {

TEST(GlobalMemory, BlockLifecycle) {
    HGLOBAL block = GlobalAlloc(GHND, 100);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 100u);
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(bytes[i], 0) << i;
    std::memset(bytes, 0xAB, 100);
    EXPECT_EQ(GlobalLock(block), bytes) << "blocks never move";
    EXPECT_EQ(GlobalUnlock(block), TRUE) << "still locked once";
    EXPECT_EQ(GlobalUnlock(block), FALSE);
    EXPECT_EQ(GlobalFree(block), nullptr);
    // The handle is gone: every call refuses it instead of touching freed memory.
    EXPECT_EQ(GlobalFree(block), block);
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalSize(block), 0u);

    HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GlobalSize(empty), 0u);
    EXPECT_EQ(GlobalFree(empty), nullptr);
    EXPECT_EQ(GlobalFree(nullptr), nullptr);
}

TEST(GlobalMemory, TestsCanMakeAllocationsFail) {
    platform::failNextGlobalAllocs(2);
    EXPECT_EQ(GlobalAlloc(GHND, 10), nullptr);
    EXPECT_EQ(GlobalAlloc(GHND, 10), nullptr);
    HGLOBAL block = GlobalAlloc(GHND, 10);
    EXPECT_NE(block, nullptr);
    GlobalFree(block);
}

}  // namespace
