// Large blocks: memory the program fills once from start to end (the paragraph store's text).
// Fresh memory costs a page fault for every page first written; a block placed on a huge-page
// boundary and advised for huge pages takes one fault per 2 MiB instead of one per 4 KiB, which
// is most of the cost of filling a fresh block of several megabytes.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "platform/kernel.h"

namespace {

// The size of a transparent huge page on x86-64 and most other 64-bit systems; on a system
// with another size the advice still applies to what aligns.
constexpr std::size_t kHugePageBytes = std::size_t(2) << 20;

}  // namespace

namespace platform {

void* allocateLargeBlock(std::size_t bytes) {
    if (bytes == 0) return nullptr;
    if (bytes < kHugePageBytes) return std::malloc(bytes);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    if (rounded < bytes) return nullptr;  // the rounding overflowed
    void* block = std::aligned_alloc(kHugePageBytes, rounded);
    // Only advice: where the system has no huge pages the block works as any other.
    if (block != nullptr) ::madvise(block, rounded, MADV_HUGEPAGE);
    return block;
}

void freeLargeBlock(void* block) { std::free(block); }

void releaseLargeBlockPages(void* start, std::size_t bytes) {
    if (start == nullptr || bytes == 0) return;
    const auto pageBytes = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(start);
    if (begin + bytes < begin) return;  // a range that wraps is no part of a block
    // Only pages wholly inside the range: a page at either end may hold a neighbour's bytes.
    const std::uintptr_t first = (begin + pageBytes - 1) / pageBytes * pageBytes;
    const std::uintptr_t end = (begin + bytes) / pageBytes * pageBytes;
    if (first >= end) return;
    // Only advice: where the system declines, the pages stay as they are.
    ::madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}

}  // namespace platform
