// A text source over its own copy of a NUL-terminated text held in memory (the demonstration
// text, pasted clipboard text).
#pragma once

#include <memory>

#include "textsrc/text_src.h"

// The most bytes of a text a memory source keeps (one 64 KB segment less its header).
constexpr std::uint32_t kMaxStringSrcBytes = 65520;

class StringSrc : public TextSrc {
public:
    StringSrc();
    ~StringSrc() override;

    // Copies the text (at most kMaxStringSrcBytes bytes of it). 8 "Null Pointer" for a null
    // text or a refused copy, 17 "Empty Stream" for an empty one.
    ErrorCode open(const char* text) override;
    void close() override;
    std::uint32_t seek(std::uint32_t position) override;
    std::int16_t read(std::uint32_t position, char* destination, std::uint16_t count) override;

    std::unique_ptr<char[]> data;  // the copy, NUL-terminated; null when closed
    bool cut = false;              // the last text opened was longer than the copy keeps
};
