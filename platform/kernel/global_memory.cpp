// Global memory blocks: heap blocks behind handles, with lock counts. The program locks a block
// to reach its bytes; this platform never moves a block, so the address stays the same.
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_set>

#include "platform/kernel/global_block.h"

namespace {

std::unordered_set<HGLOBAL>& liveBlocks() {
    static std::unordered_set<HGLOBAL> blocks;
    return blocks;
}

int pendingAllocFailures = 0;

}  // namespace

namespace kernel {

bool isLiveBlock(HGLOBAL block) { return block != nullptr && liveBlocks().count(block) != 0; }

HGLOBAL registerBlock(GlobalBlock* block) {
    liveBlocks().insert(block);
    return block;
}

void unregisterBlock(HGLOBAL block) { liveBlocks().erase(block); }

}  // namespace kernel

namespace platform {
void failNextGlobalAllocs(int count) { pendingAllocFailures = count < 0 ? 0 : count; }
}  // namespace platform

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
    if (pendingAllocFailures > 0) {
        --pendingAllocFailures;
        return nullptr;
    }
    // A block of 0 bytes is valid and has an address; it just holds nothing.
    const std::size_t allocated = bytes == 0 ? 1 : std::size_t(bytes);
    void* data = (flags & GMEM_ZEROINIT) ? std::calloc(allocated, 1) : std::malloc(allocated);
    if (data == nullptr) return nullptr;
    auto* block = new (std::nothrow) GlobalBlock;
    if (block == nullptr) {
        std::free(data);
        return nullptr;
    }
    block->data = static_cast<unsigned char*>(data);
    block->bytes = bytes;
    block->flags = flags;
    return kernel::registerBlock(block);
}

void* GlobalLock(HGLOBAL block) {
    if (!kernel::isLiveBlock(block)) return nullptr;
    ++block->lockCount;
    return block->data;
}

BOOL GlobalUnlock(HGLOBAL block) {
    if (!kernel::isLiveBlock(block)) return FALSE;
    if (block->lockCount > 0) --block->lockCount;
    return block->lockCount > 0 ? TRUE : FALSE;  // TRUE: still locked
}

HGLOBAL GlobalFree(HGLOBAL block) {
    if (block == nullptr) return nullptr;
    if (!kernel::isLiveBlock(block) || block->resource) return block;  // refused
    kernel::unregisterBlock(block);
    std::free(block->data);
    delete block;
    return nullptr;
}

DWORD GlobalSize(HGLOBAL block) {
    if (!kernel::isLiveBlock(block)) return 0;
    return DWORD(block->bytes);
}
