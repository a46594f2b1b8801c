// Text sources: one read interface over a document's bytes, with the buffered reader that
// splits them into paragraphs at line ends. Knows nothing of the paragraph store or windows.
#pragma once

#include <cstdint>
#include <memory>

#include "base/error_code.h"

// Bytes of the read buffer; the source is read in blocks of this size.
constexpr std::uint16_t kReadBufferSize = 24576;
// Characters a paragraph-opening TAB becomes; a TAB anywhere else becomes one space.
constexpr int kLeadingTabSpaces = 5;

class TextSrc {
public:
    TextSrc();
    virtual ~TextSrc();
    TextSrc(const TextSrc&) = delete;
    TextSrc& operator=(const TextSrc&) = delete;

    // Opens the source on `what` (a file name or a text, as the kind says); 0 on success.
    virtual ErrorCode open(const char* what);
    virtual void close();
    // Moves to `position`; returns the position reached.
    virtual std::uint32_t seek(std::uint32_t position);
    // Copies up to `count` bytes from `position`; returns the number copied, or -1 when the
    // position is at or past the end (or the read failed).
    virtual std::int16_t read(std::uint32_t position, char* destination, std::uint16_t count);

    // Refills the read buffer from `position`; returns the new bufferCount.
    std::int16_t fillBuffer(std::uint32_t position);
    // Reads the paragraph that starts at `position` into `destination` (NUL-terminated, at
    // most capacity - 2 characters) and returns the position after it and its line end. At
    // the end of the data `endFlag` becomes 1 and the destination an empty string. Line ends
    // are CR LF, LF CR, CR or LF; a leading TAB becomes five spaces, any other TAB one space.
    std::uint32_t readParagraph(std::uint32_t position, char* destination,
                                std::uint16_t capacity, std::int16_t& endFlag);

    // Public so that the store and tests can look; only the source changes them.
    std::uint32_t size = 0;          // bytes in the source; set by open
    std::int16_t isOpen = 0;         // 1 after a successful open, 0 after close
    std::unique_ptr<char[]> buffer;  // kReadBufferSize bytes, or null when refused
    std::uint16_t bufferSize = 0;    // kReadBufferSize, or 0 without a buffer
    std::uint32_t bufferStart = 0;   // source position of buffer[0]
    std::int16_t bufferCount = 0;    // valid bytes in buffer; -1 after a refill found no data
};
