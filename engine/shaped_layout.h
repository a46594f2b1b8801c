// A paragraph laid out through the shaper: its characters split into runs of one direction
// level and one script, each run shaped once, broken into lines on the logical text at the
// Unicode line-break opportunities without ever cutting a cluster, and each line reordered for
// display with its glyphs placed left to right at the shaper's positions. Made by the type
// engine (shaped_layout.cpp), kept by the view per paragraph, width and font.
#pragma once

#include <cstdint>
#include <vector>

// One glyph of a line, ready to draw: the wide cache's key and what makes the glyph, and the
// pen position from the line's left edge in 64ths of a subpixel (y upward from the baseline).
struct PlacedGlyph {
    std::uint64_t key = 0;
    std::uint32_t glyphIndex = 0;
    std::uint16_t faceSlot = 0;
    std::int32_t x64 = 0;
    std::int32_t y64 = 0;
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
