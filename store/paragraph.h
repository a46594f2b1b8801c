// One paragraph of a document: its characters (code points, decoded by the text source) and,
// for a markup document, one font index per character.
#pragma once

#include <cstdint>
#include <memory>

#include "base/error_code.h"
#include "base/font_index.h"

struct Paragraph {
    std::unique_ptr<char32_t[]> text;       // length characters and a NUL; null when empty
    std::unique_ptr<std::uint8_t[]> attrs;  // length font indexes; null without markup
    std::uint16_t length = 0;
    // The source's line goes on in the next paragraph: this one was cut at the paragraph limit,
    // not ended by a line end (so that copied text joins the two as the file has them).
    bool continues = false;

    // Stores `count` characters (parsed for escape codes while the markup is on); 6 "New
    // Failed" when a block is refused. Null characters or a count of 0 make it empty.
    ErrorCode setText(const char32_t* characters, std::uint16_t count);
};

// What the engine is handed to measure, cache or draw: the characters of one paragraph from an
// offset to its end and, in a markup document, their font indexes (null otherwise). A view of
// the store's text, valid while the store holds the paragraph.
struct ParagraphText {
    const char32_t* text = nullptr;     // null: no such paragraph, or the offset is at its end
    const FontIndex* attrs = nullptr;   // one per character of text; null without markup
    int length = 0;                     // characters from text to the paragraph's end
};
