// Large blocks: every byte of a block is usable (small and huge-page sized, sizes not a
// multiple of a page), blocks of megabytes lie on 2 MiB boundaries, and nothing is given for
// no bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/kernel.h"

namespace {

constexpr std::size_t kHugePageBytes = std::size_t(2) << 20;

TEST(LargeBlock, EveryByteIsUsableAndLargeBlocksAreAligned) {
    for (const std::size_t bytes : {std::size_t(1), std::size_t(4096), std::size_t(kHugePageBytes - 1),
                                    std::size_t(kHugePageBytes), std::size_t(5 * kHugePageBytes + 12345)}) {
        SCOPED_TRACE(bytes);
        auto* block = static_cast<unsigned char*>(platform::allocateLargeBlock(bytes));
        ASSERT_NE(block, nullptr);
        if (bytes >= kHugePageBytes) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kHugePageBytes, 0u);
        }
        std::memset(block, 0xA5, bytes);
        EXPECT_EQ(block[0], 0xA5);
        EXPECT_EQ(block[bytes - 1], 0xA5);
        platform::freeLargeBlock(block);
    }
    EXPECT_EQ(platform::allocateLargeBlock(0), nullptr);
    EXPECT_EQ(platform::allocateLargeBlock(SIZE_MAX), nullptr) << "a size that cannot be rounded";
    platform::freeLargeBlock(nullptr);
}

}  // namespace
