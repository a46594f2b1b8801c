// Resources: an instance owns a table of resource entries compiled into the program; lookups
// match names and types without regard to case, or by number (MAKEINTRESOURCE, or "#n").
// Loading a resource gives a block that refers to the compiled data; nothing is copied.
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_set>

#include "platform/kernel/global_block.h"

struct InstanceObject {
    const ResourceEntry* entries = nullptr;
    std::size_t count = 0;
};

namespace {

std::unordered_set<HINSTANCE>& liveInstances() {
    static std::unordered_set<HINSTANCE> instances;
    return instances;
}

bool isLiveInstance(HINSTANCE instance) {
    return instance != nullptr && liveInstances().count(instance) != 0;
}

// The number a name stands for: a MAKEINTRESOURCE value, or a string "#n" of decimal digits.
// Returns false for a plain name.
bool numericId(const char* name, unsigned& id) {
    if (IS_INTRESOURCE(name)) {
        id = unsigned(reinterpret_cast<std::uintptr_t>(name));
        return true;
    }
    if (name[0] != '#' || name[1] == '\0') return false;
    unsigned value = 0;
    for (const char* p = name + 1; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        value = value * 10 + unsigned(*p - '0');
        if (value > 0xFFFF) return false;
    }
    id = value;
    return true;
}

bool equalNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 'a' + 'A');
        if (x != y) return false;
        if (x == '\0') return true;
    }
}

// Whether two resource names (or types) denote the same thing. A null name matches nothing.
bool sameName(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return false;
    unsigned idA = 0, idB = 0;
    const bool numA = numericId(a, idA), numB = numericId(b, idB);
    if (numA || numB) return numA && numB && idA == idB;
    return equalNoCase(a, b);
}

// An HRSRC is the address of the entry itself, handed out opaque.
HRSRC toHandle(const ResourceEntry* entry) {
    return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(entry));
}
const ResourceEntry* toEntry(HRSRC resource) {
    return reinterpret_cast<const ResourceEntry*>(resource);
}

// Whether `resource` is one of the entries of `instance`.
bool belongsTo(HINSTANCE instance, HRSRC resource) {
    if (!isLiveInstance(instance) || resource == nullptr) return false;
    const ResourceEntry* entry = toEntry(resource);
    for (std::size_t i = 0; i < instance->count; ++i) {
        if (&instance->entries[i] == entry) return true;
    }
    return false;
}

}  // namespace

namespace platform {

HINSTANCE createInstance(const ResourceEntry* entries, std::size_t count) {
    auto* instance = new (std::nothrow) InstanceObject;
    if (instance == nullptr) return nullptr;
    instance->entries = entries;
    instance->count = entries == nullptr ? 0 : count;
    liveInstances().insert(instance);
    return instance;
}

void destroyInstance(HINSTANCE instance) {
    if (!isLiveInstance(instance)) return;
    liveInstances().erase(instance);
    delete instance;
}

const ResourceEntry* findResourceEntry(HINSTANCE instance, const char* type, const char* name) {
    if (!isLiveInstance(instance)) return nullptr;
    for (std::size_t i = 0; i < instance->count; ++i) {
        const ResourceEntry& entry = instance->entries[i];
        if (sameName(entry.type, type) && sameName(entry.name, name)) return &entry;
    }
    return nullptr;
}

}  // namespace platform

HRSRC FindResource(HINSTANCE instance, const char* name, const char* type) {
    return toHandle(platform::findResourceEntry(instance, type, name));
}

HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource) {
    if (!belongsTo(instance, resource)) return nullptr;
    const ResourceEntry* entry = toEntry(resource);
    auto* block = new (std::nothrow) GlobalBlock;
    if (block == nullptr) return nullptr;
    block->data = static_cast<unsigned char*>(const_cast<void*>(entry->data));
    block->bytes = entry->size;
    block->resource = true;
    return kernel::registerBlock(block);
}

void* LockResource(HGLOBAL resource) {
    if (!kernel::isLiveBlock(resource) || !resource->resource) return nullptr;
    ++resource->lockCount;
    return resource->data;
}

BOOL UnlockResource(HGLOBAL resource) {
    if (!kernel::isLiveBlock(resource) || !resource->resource) return FALSE;
    if (resource->lockCount > 0) --resource->lockCount;
    return resource->lockCount > 0 ? TRUE : FALSE;  // TRUE: still locked
}

// FALSE when the block was released, TRUE when the handle was not a loaded resource.
BOOL FreeResource(HGLOBAL resource) {
    if (!kernel::isLiveBlock(resource) || !resource->resource) return TRUE;
    kernel::unregisterBlock(resource);
    delete resource;
    return FALSE;
}

DWORD SizeofResource(HINSTANCE instance, HRSRC resource) {
    if (!belongsTo(instance, resource)) return 0;
    return DWORD(toEntry(resource)->size);
}

int LoadString(HINSTANCE instance, UINT id, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    buffer[0] = '\0';
    if (id > 0xFFFF) return 0;
    const ResourceEntry* entry = platform::findResourceEntry(instance, RT_STRING, MAKEINTRESOURCE(id));
    if (entry == nullptr || entry->data == nullptr) return 0;
    const char* text = static_cast<const char*>(entry->data);
    const std::size_t length = std::strlen(text);
    const std::size_t copied = length < std::size_t(size - 1) ? length : std::size_t(size - 1);
    std::memcpy(buffer, text, copied);
    buffer[copied] = '\0';
    return int(copied);
}
