// One paragraph of a document: its characters (code points, decoded by the text source, or
// the bytes of a Windows-1252 paragraph or a simple UTF-8 one until it is first asked for) and, for a markup
// document, one font index per character, all lent from the store's blocks.
#pragma once

#include <cstdint>
#include <memory>

#include "base/font_index.h"

// A pointer into a block the paragraph store owns: it never frees what it points at, and it
// is moved, never copied, with the table entry that holds it.
struct NotOwned {
    template <typename T>
    void operator()(T*) const {}
};
template <typename T>
using LentArray = std::unique_ptr<T[], NotOwned>;

class TextContainer;

struct Paragraph {
    LentArray<const std::uint8_t> attrs;  // length font indexes; null without markup
    std::uint16_t length = 0;
    // No line end closed this paragraph: it was cut at the paragraph limit and the source's
    // line goes on in the next one (or it is the document's last line, which has none), so
    // copied text joins the two as the file has them.
    bool continues = false;

private:
    // The characters are read through the store (paragraphText, gotoParagraph, getText),
    // which widens a paragraph's bytes into code points the first time they are
    // asked for and keeps the code points here, so a paragraph is widened once and what was
    // lent stays where it is.
    friend class TextContainer;
    union Stored {
        const char32_t* wide;  // when widened: length code points and a NUL; null when empty
        // When not: byteLength_ bytes and a NUL, one Windows-1252 byte a character, or the
        // UTF-8 of length characters (ASCII, two-byte sequences and NFC-inert three-byte ones).
        const char* bytes;
    } stored_{nullptr};
    bool widened_ = true;
    std::uint16_t byteBlock_ = 0;   // the store's byte block that holds `bytes`
    std::uint16_t byteLength_ = 0;  // bytes of the text at `bytes`, its NUL not counted
};

// What the engine is handed to measure, cache or draw: the characters of one paragraph from an
// offset to its end and, in a markup document, their font indexes (null otherwise). A view of
// the store's text, valid while the store holds the paragraph.
struct ParagraphText {
    const char32_t* text = nullptr;     // null: no such paragraph, or the offset is at its end
    const FontIndex* attrs = nullptr;   // one per character of text; null without markup
    int length = 0;                     // characters from text to the paragraph's end
};
