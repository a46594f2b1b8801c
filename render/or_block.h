// Composition of gray glyphs: ORs a block of prepared gray bytes into a line buffer, so that
// where two glyphs' ink boxes overlap neither erases the other. Knows nothing of fonts.
#pragma once

#include <cstdint>

// For each of rows rows, ORs blockWidth consecutive source bytes into the destination row and
// moves the destination on by destStride; the source rows follow one another directly.
void orBlock(std::uint8_t* destination, const std::uint8_t* source, int destStride,
             int blockWidth, int rows);

// The same with a source stride of its own, for a block trimmed out of a wider image.
void orBlockStrided(std::uint8_t* destination, int destStride, const std::uint8_t* source,
                    int sourceStride, int blockWidth, int rows);
