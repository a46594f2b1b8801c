// One paragraph of a document: its characters and, for a markup document, one font index per
// character.
#pragma once

#include <cstdint>
#include <memory>

#include "base/error_code.h"
#include "base/font_index.h"

// Releases a paragraph's block when the paragraph owns it; a block the paragraph only borrows
// (from the text store of its document, which releases all its paragraphs' text at once) is
// left alone.
struct ParagraphBlockRelease {
    bool owned = true;
    template <typename T>
    void operator()(T* block) const {
        if (owned) delete[] block;
    }
};

struct Paragraph {
    // length characters and a NUL; null when empty
    std::unique_ptr<char[], ParagraphBlockRelease> text;
    // length font indexes; null without markup
    std::unique_ptr<std::uint8_t[], ParagraphBlockRelease> attrs;
    std::uint16_t length = 0;

    // Stores `count` bytes (parsed for escape codes while the markup is on); 6 "New Failed"
    // when a block is refused. Null bytes or a count of 0 make the paragraph empty.
    ErrorCode setText(const char* bytes, std::uint16_t count);
    // Takes `count` characters that already lie NUL-terminated in `bytes` without copying
    // them, and `attrs` (room for count font indexes, used while the markup is on); both stay
    // owned by whoever handed them in and must outlive the paragraph's use of them. The escape
    // codes are parsed in place, as setText does on its copy.
    void borrowText(char* bytes, std::uint8_t* attrs, std::uint16_t count);

private:
    // The length after the markup's escape codes are removed from text (when the switch is
    // on); a paragraph of nothing but codes holds no blocks.
    void finishText(std::uint16_t count);
};

// What the engine is handed to measure, cache or draw: the characters of one paragraph from an
// offset to its end and, in a markup document, their font indexes (null otherwise). A view of
// the store's text, valid while the store holds the paragraph.
struct ParagraphText {
    const char* text = nullptr;         // null: no such paragraph, or the offset is at its end
    const FontIndex* attrs = nullptr;   // one per character of text; null without markup
    int length = 0;                     // characters from text to the paragraph's end
};
