// A text source over a file on disk, read a block at a time (never whole) through the
// platform's file primitives.
#pragma once

#include <cstdint>

#include "platform/win_types.h"
#include "textsrc/text_src.h"

// Bytes of the file name buffer, NUL included.
constexpr int kPathNameSize = 1280;

class FileSrc : public TextSrc {
public:
    FileSrc();
    ~FileSrc() override;

    // Opens the file for reading with writers excluded. 8 "Null Pointer" when the file cannot
    // be opened, is not a regular file, or its name does not fit pathName.
    ErrorCode open(const char* fileName) override;
    void close() override;
    std::uint32_t seek(std::uint32_t position) override;
    std::int16_t read(std::uint32_t position, char* destination, std::uint16_t count) override;
    // One read of the whole count (the platform's read goes on until it has it or the file ends).
    std::size_t readBytes(std::uint32_t position, char* destination, std::size_t count) override;

    HFILE handle = 0;                    // the open file; 0 when none
    char pathName[kPathNameSize] = {};  // the name given to open

private:
    // Where the open file's own position stands, so that reading on from where the last read
    // ended takes no seek; kUnknownPosition after a failure or without a file.
    static constexpr std::uint32_t kUnknownPosition = UINT32_MAX;
    std::uint32_t filePosition_ = kUnknownPosition;
};
