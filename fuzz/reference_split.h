// A slow statement of the paragraph rules of the text sources, byte by byte, for the oracles
// to hold the fast reader against: line ends CR LF, LF CR, CR or LF; a TAB opening a paragraph
// becomes five spaces and any other TAB one space; NUL, ESC and every other byte are kept; a
// paragraph holds at most capacity - 2 characters and a longer line goes on as the next one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vxfuzz {

// What happens to Ctrl+Z (end-of-text mark) and NUL bytes at the end of the data.
enum class EndMarkRule {
    // A run of Ctrl+Z and NUL bytes that ends the data is not text, wherever it begins.
    DropTrailingRun,
    // Only a single Ctrl+Z that is all of the last paragraph is dropped.
    DropLoneCtrlZ,
    // The run is dropped from the last paragraph only: where it is longer than a paragraph
    // holds, the paragraphs of it before the last are kept as text.
    DropRunFromLastParagraph,
};

struct RefParagraph {
    std::string text;        // the characters as stored, NULs included
    std::uint32_t next = 0;  // source position just after the paragraph and its line end
};

std::vector<RefParagraph> splitParagraphs(std::string_view bytes, std::size_t capacity,
                                          EndMarkRule rule);

}  // namespace vxfuzz
