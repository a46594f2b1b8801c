// A paragraph laid out through the shaper: its characters split into runs of one direction
// level and one script, each run shaped once, broken into lines on the logical text at the
// Unicode line-break opportunities without ever cutting a cluster, and each line reordered for
// display with its glyphs placed left to right at the shaper's positions. Made by the type
// engine (shaped_layout.cpp), kept by the view per paragraph, width and font.
#pragma once

#include <cstdint>
#include <vector>

// One glyph of a line, ready to draw: the wide cache's key (which holds the glyph's font and
// phase) and what makes the glyph, and its origin in subpixels from the line's left edge (xSub) and below
// the baseline (ySub). The origin is the shaper's position summed exactly along the line and
// rounded once, so the glyphs keep the shaper's total advance however long the line. The glyph
// is drawn with its origin phaseXSub, phaseYSub subpixels inside the screen pixel
// (floor(xSub / 4), floor(ySub / 4)); a character no face has is drawn at phase 0 in the
// nearest pixel, as every other path draws it.
struct PlacedGlyph {
    std::uint64_t key = 0;
    std::uint32_t glyphIndex = 0;
    std::uint16_t faceSlot = 0;
    std::uint8_t font = 0;       // the antialiased font 0..3 it was shaped in and is drawn from
    std::uint8_t phaseXSub = 0;  // 0..3
    std::uint8_t phaseYSub = 0;  // 0..3
    std::int32_t xSub = 0;
    std::int32_t ySub = 0;
};

// The cluster of a line's characters as shown: where it lies across the line, in screen
// pixels from the line's left edge (right > left), in visual order.
struct ShownCluster {
    std::int16_t start = 0;  // logical offset in the paragraph of its first character
    std::int16_t end = 0;    // and after its last
    std::int32_t leftPx = 0;
    std::int32_t rightPx = 0;
    bool rightToLeft = false;
};

struct ShapedLine {
    std::int16_t start = 0;   // logical offset of the line's first character
    std::int16_t length = 0;  // characters, blanks hanging past the width included
    std::int32_t widthPx = 0;  // of its glyphs
    std::int32_t shiftPx = 0;  // where its left edge lies in the text area (right alignment)
    std::vector<PlacedGlyph> glyphs;
    std::vector<ShownCluster> clusters;
};

struct ShapedParagraph {
    bool rightToLeft = false;  // the paragraph's direction, by its first strong character
    std::vector<ShapedLine> lines;
};
