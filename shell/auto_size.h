// The arithmetic of widening the window to the document's usual line: which paragraph length
// 95 percent of the paragraphs do not exceed, and how wide a window shows it. Pure functions
// over numbers; autoSize in font_choice.cpp applies them to the window.
#pragma once

#include <cstdint>
#include <optional>

// Entries of the paragraph-length counters: c[i] counts paragraphs of i bytes (i < 255),
// c[255] those of 255 bytes or more; c[0] is not used.
constexpr int kParagraphLengthEntries = 256;

// The paragraph length, in characters, that 95 percent of the counted paragraphs do not exceed;
// -1 when no paragraph was counted. `counts` has kParagraphLengthEntries entries.
std::int32_t usualParagraphLength(const std::uint16_t* counts);

struct WindowWidths {
    std::int32_t screenPx;  // HORZRES
    std::int32_t windowPx;  // window rectangle, frame included
    std::int32_t clientPx;  // client rectangle
};

// The window width that shows lines of `usualLength` characters of average width
// `avgCharWidth10` (tenths of a pixel), at most 100 characters and within the screen; nothing
// when the window should keep its width (already wide enough, the line does not fit, or the
// font has no width). Products are 32-bit, so wide screens give the right width.
std::optional<std::int32_t> widenedWindowWidth(std::int32_t usualLength,
                                               std::int32_t avgCharWidth10,
                                               const WindowWidths& widths);
