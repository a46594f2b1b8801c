// Composition of gray glyphs: ORs a block of prepared gray bytes into a line buffer, so that
// where two glyphs' ink boxes overlap neither erases the other. Knows nothing of fonts.
#pragma once

#include <cstdint>

// For each of rows rows, ORs blockWidth consecutive source bytes into the destination row, then
// moves the destination on by destStride and the source by sourceStride (a glyph's own width,
// or more for a block trimmed out of a wider image).
void orBlock(std::uint8_t* destination, int destStride, const std::uint8_t* source,
             int sourceStride, int blockWidth, int rows);
