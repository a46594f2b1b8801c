// The object behind an HGLOBAL, shared by global memory and loaded resources within kernel/.
// A resource block refers to data compiled into the program and owns nothing.
#pragma once

#include <cstddef>

#include "platform/kernel.h"

struct GlobalBlock {
    unsigned char* data = nullptr;  // owned unless `resource` is set
    std::size_t bytes = 0;          // the size asked for (resources: the entry's size)
    UINT flags = 0;
    int lockCount = 0;
    bool resource = false;
};

namespace kernel {
// Every block handed out and not yet freed; a handle that is not here is refused, so a stale or
// doubled free fails instead of corrupting memory.
bool isLiveBlock(HGLOBAL block);
HGLOBAL registerBlock(GlobalBlock* block);
void unregisterBlock(HGLOBAL block);
}  // namespace kernel
