// The memory source: its own copy of a NUL-terminated text, at most kMaxStringSrcBytes bytes.
#include "textsrc/string_src.h"

#include <algorithm>
#include <cstring>
#include <new>

StringSrc::StringSrc() = default;

StringSrc::~StringSrc() = default;

ErrorCode StringSrc::open(const char* text) {
    close();
    bufferStart = 0;
    bufferCount = 0;  // what the buffer held belongs to the previous text
    forgetEncoding();
    size = 0;
    cut = false;
    if (text == nullptr) return kNullPointer;
    // Counted in 32 bits and only then clamped, so a long text keeps its first
    // kMaxStringSrcBytes bytes; nothing past the clamp is looked at.
    const std::uint32_t length = std::uint32_t(::strnlen(text, kMaxStringSrcBytes + 1));
    if (length == 0) return kEmptyStream;
    const std::uint32_t kept = std::min(length, kMaxStringSrcBytes);
    data.reset(new (std::nothrow) char[kept + 1]);
    if (!data) return kNullPointer;
    std::memcpy(data.get(), text, kept);
    data[kept] = '\0';
    size = kept;
    cut = kept < length;
    isOpen = 1;
    return kNoProblem;
}

void StringSrc::close() {
    data.reset();
    isOpen = 0;
}

std::uint32_t StringSrc::seek(std::uint32_t position) { return std::min(position, size); }

std::int16_t StringSrc::read(std::uint32_t position, char* destination, std::uint16_t count) {
    if (position >= size || !data) return -1;
    if (size - position < count) count = std::uint16_t(size - position);
    if (count > 0) std::memcpy(destination, data.get() + position, count);
    return std::int16_t(count);
}
