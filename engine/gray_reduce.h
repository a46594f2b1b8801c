// The pure stages of glyph generation: counting each 4 x 4 block of a 1-bit raster into one
// gray level 0..16, keeping ink inside the line's cell, finding the ink box of the gray image,
// and cropping it into a glyph record.
// Work on plain buffers; know nothing of fonts or device contexts.
#pragma once

#include <cstdint>

#include "base/error_code.h"
#include "engine/glyph_rec.h"

// The work rasters as the stages see them. mono: rows of monoRowBytes bytes, most significant
// bit leftmost, 1 paper and 0 ink, at least 4 x grayRows rows. gray: grayRows rows of grayPitch
// bytes, one gray level per screen pixel.
struct GrayRasters {
    const std::uint8_t* mono = nullptr;
    std::int32_t monoRowBytes = 0;
    std::uint8_t* gray = nullptr;
    std::int32_t grayPitch = 0;
    std::int32_t grayRows = 0;
};

// Inclusive bounds of the non-zero gray pixels; all 0 for a cell without ink.
struct InkBox {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// What a reduction found: whether the cell holds ink, and if so its ink box, as inkBox gives
// it for the same cell.
struct ReducedInk {
    bool inked = false;
    InkBox box;
};

// Counts the cell's blocks into gray rows 0..cellRows-1 from the rasters' top-left corner, a
// whole mono byte (two gray pixels) at a time, and finds the cell's ink box on the way. Every
// gray pixel it covers is written, 0 for paper, so the gray raster needs no clearing before.
// An odd cellCols writes one column more (not part of the box). A cell larger than the rasters
// is reduced only where it lies inside them.
ReducedInk reduceToGray(const GrayRasters& rasters, std::int32_t cellCols, std::int32_t cellRows);
// The same reduction without vector instructions, as a target without SSE2 runs it: the same
// gray pixels and the same result, to hold the vector form against.
ReducedInk reduceToGrayPortable(const GrayRasters& rasters, std::int32_t cellCols,
                                std::int32_t cellRows);
// The same reduction, which also makes every mono byte it reads paper again: paperAfter is
// rasters.mono's own bytes, writable. The bytes read are the first (cellCols + 1) / 2 of each
// of the first 4 x cellRows mono rows, as far as the rasters reach.
ReducedInk reduceToGrayClearing(const GrayRasters& rasters, std::int32_t cellCols,
                                std::int32_t cellRows, std::uint8_t* paperAfter);

// Ink that hinting lifted above the pen row (the top of the line's cell, and so of the line
// buffer) is added into the pen row column by column, and the rows above it are cleared; what
// a pixel cannot take beyond full coverage goes on to the pixel below. The glyph keeps all its
// ink and its place on the baseline, and the line pitch and buffer stay what the font box
// gives. Rows 0..penY-1 of columns 0..cellCols-1 are looked at; a cell without ink there is
// left as it is. Returns whether ink moved.
bool foldAbovePen(const GrayRasters& rasters, std::int32_t cellCols, std::int32_t cellRows,
                  std::int32_t penY);

// The ink box of gray rows 0..cellRows-1, columns 0..cellCols-1.
InkBox inkBox(const GrayRasters& rasters, std::int32_t cellCols, std::int32_t cellRows);

// Sets glyph.code and, when the cell has ink (in any pixel, the top-left one included), crops
// it into glyph.bits (rows padded with zeros to a multiple of 4 bytes), placed relative to the
// pen position (penX, penY) in gray pixels. Ink above the pen row is first folded into it
// (foldAbovePen), so the glyph's top is never above the pen. A cell without ink leaves bits null
// and the other fields 0.
ErrorCode storeGlyph(const GrayRasters& rasters, GlyphRec& glyph, std::int32_t code,
                     std::int32_t cellCols, std::int32_t cellRows, std::int32_t penX,
                     std::int32_t penY);
// The same for a cell whose ink the reduction has already found.
ErrorCode storeGlyph(const GrayRasters& rasters, GlyphRec& glyph, std::int32_t code,
                     std::int32_t cellCols, std::int32_t cellRows, std::int32_t penX,
                     std::int32_t penY, const ReducedInk& ink);
