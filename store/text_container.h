// The paragraph store: one document as a table of paragraphs, loaded whole from a text source
// in the constructor, with the cursor through which the view and the type engine exchange
// text, and the paragraph-length counts that size the window.
#pragma once

#include <cstdint>
#include <memory>

#include "base/error_code.h"
#include "base/text_limits.h"
#include "store/paragraph.h"

class TextSrc;

// Table entries the store may ever hold (one 64 KB segment of entries).
constexpr std::uint16_t kMaxTableEntries = 5440;
// The table starts at this many entries and grows by kTableGrowth; the step after 4500
// would pass kMaxTableEntries, so a document holds at most 4500 paragraphs.
constexpr std::uint16_t kInitialTableEntries = 2500;
constexpr std::uint16_t kTableGrowth = 1000;
// The skip text is looked for in the first kSkipSearchBytes bytes of the document.
constexpr std::uint16_t kSkipSearchBytes = 15000;
// Entries of lengthCounts; the last one counts every paragraph of 255 bytes or more.
constexpr int kLengthCountEntries = 256;

class TextContainer {
public:
    // Takes ownership of `source` (an opened source, or null for an empty store), reads it to
    // the end, closes and deletes it. A loading problem is reported, not returned; whatever
    // was loaded stays usable.
    explicit TextContainer(TextSrc* source);
    ~TextContainer();
    TextContainer(const TextContainer&) = delete;
    TextContainer& operator=(const TextContainer&) = delete;

    ErrorCode load();
    // Makes room for `entries` table entries: 18 "Too Many" above kMaxTableEntries (also for
    // a negative number), 19 "Bad Param" below 1, 6 "New Failed" when refused.
    ErrorCode reserve(int entries);

    // Moves the cursor to paragraph `index` and returns its text (null for an empty one);
    // null, with the cursor left alone, when there is no such paragraph.
    const char* gotoParagraph(int index);
    // The characters / font indexes at the cursor; null when the cursor is past the text (or,
    // for attributes, the document has no markup or the paragraph no attribute bytes).
    const char* getText() const;
    const std::uint8_t* getAttrs() const;

    std::unique_ptr<Paragraph[]> paragraphs;  // capacity entries
    std::uint16_t capacity = 0;
    std::uint16_t count = 0;  // paragraphs loaded
    TextSrc* source = nullptr;  // owned while loading; null once loading has finished
    // Entry k < 255: paragraphs read with k bytes; entry 255: with 255 or more. Empty lines
    // are not counted.
    std::uint16_t lengthCounts[kLengthCountEntries] = {};
    std::uint16_t curParagraph = 0;
    std::uint16_t curChar = 0;
    std::int16_t hasMarkup = 0;  // the document began with ESC E

private:
    std::uint32_t skipPosition(ErrorCode& error);
    const Paragraph* cursorParagraph() const;
};
