// How much text one paragraph can hold: the store reads each paragraph into a buffer of
// kParagraphBufferSize bytes, and the text source splits longer lines to fit it. Every line the
// view lays out is part of one paragraph, so these bound a line as well.
#pragma once

#include <cstdint>

// Bytes of the store's paragraph buffer.
constexpr std::uint16_t kParagraphBufferSize = 16384;
// Characters a paragraph holds at most: the buffer less its line end's two bytes.
constexpr int kMaxParagraphChars = kParagraphBufferSize - 2;
// The longest line the view can lay out is the longest paragraph.
constexpr int kMaxLineChars = kMaxParagraphChars;
