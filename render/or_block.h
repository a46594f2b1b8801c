// Composition of gray glyphs: ORs a block of prepared gray bytes into a line buffer, so that
// where two glyphs' ink boxes overlap neither erases the other. Knows nothing of fonts.
#pragma once

#include <cstddef>
#include <cstdint>

// For each of rows rows, ORs blockWidth consecutive source bytes into the destination row, then
// moves the destination on by destStride and the source by sourceStride (a glyph's own width,
// or more for a block trimmed out of a wider image).
void orBlock(std::uint8_t* destination, int destStride, const std::uint8_t* source,
             int sourceStride, int blockWidth, int rows);

// A glyph's gray block placed in a buffer: `rows` rows of `width` bytes from `source` (rows
// `sourceStride` apart) go to column x, row y.
struct GrayBlock {
    const std::uint8_t* source = nullptr;
    int sourceStride = 0;
    int x = 0, y = 0, width = 0, rows = 0;
};
// orBlock of each of count blocks into buffer (rows destStride apart), every one inside it:
// one call for a line's blocks, so that each block's OR is dispatched without a call of its
// own.
void orBlocks(std::uint8_t* buffer, int destStride, const GrayBlock* blocks, std::size_t count);
