// Large blocks: every byte of a block is usable (small and huge-page sized, sizes not a
// multiple of a page), blocks of megabytes lie on 2 MiB boundaries, nothing is given for no
// bytes, and a released part takes no memory while the pages around it keep their bytes.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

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

// Whether each page of [start, start + bytes) (page aligned) is in memory.
std::vector<bool> residentPages(unsigned char* start, std::size_t bytes, std::size_t pageBytes) {
    std::vector<unsigned char> flags(bytes / pageBytes);
    EXPECT_EQ(::mincore(start, bytes, flags.data()), 0);
    std::vector<bool> resident;
    for (unsigned char flag : flags) resident.push_back((flag & 1) != 0);
    return resident;
}

TEST(LargeBlock, ReleasedPagesTakeNoMemoryAndTheirNeighboursKeepTheirBytes) {
    const auto pageBytes = std::size_t(::sysconf(_SC_PAGESIZE));
    const std::size_t bytes = 3 * kHugePageBytes;
    auto* block = static_cast<unsigned char*>(platform::allocateLargeBlock(bytes));
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5A, bytes);
    // A part that starts and ends inside pages: only the pages wholly inside it go.
    const std::size_t from = kHugePageBytes / 2 + 100;
    const std::size_t length = kHugePageBytes + 2 * pageBytes;
    platform::releaseLargeBlockPages(block + from, length);
    const std::vector<bool> resident = residentPages(block, bytes, pageBytes);
    const std::size_t firstWhole = (from + pageBytes - 1) / pageBytes;
    const std::size_t endWhole = (from + length) / pageBytes;
    for (std::size_t page = 0; page < resident.size(); ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(resident[page], page < firstWhole || page >= endWhole);
    }
    EXPECT_EQ(block[from - 1], 0x5A) << "the page the part starts in keeps its bytes";
    EXPECT_EQ(block[from + length], 0x5A) << "the page the part ends in keeps its bytes";
    EXPECT_EQ(block[bytes - 1], 0x5A);
    // The released pages are the block's still: written again, they hold what was written.
    block[from + pageBytes] = 0x11;
    EXPECT_EQ(block[from + pageBytes], 0x11);
    platform::releaseLargeBlockPages(block, 0);
    platform::releaseLargeBlockPages(nullptr, bytes);
    platform::freeLargeBlock(block);
}

}  // namespace
