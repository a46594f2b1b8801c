// One cached antialiased glyph: its gray image cropped to the ink, and where that image sits
// relative to the pen position. All lengths are screen pixels.
#pragma once

#include <cstdint>

struct GlyphRec {
    GlyphRec() = default;
    ~GlyphRec();
    GlyphRec(const GlyphRec&) = delete;
    GlyphRec& operator=(const GlyphRec&) = delete;

    std::int16_t code = -1;      // character code; -1 until the font's array assigns it
    std::int16_t left = 0;       // pen position to the ink box's left edge (negative: ink left of pen)
    std::int16_t top = 0;        // top of the character cell down to the ink box's top edge
    std::int16_t width = 0;      // bytes per row of bits: ink width rounded up to a multiple of 4
    std::int16_t rows = 0;       // rows of bits: the ink height
    std::uint8_t* bits = nullptr;  // rows x width gray levels 0..16; null until made, or no ink
    // Generated: a glyph without ink (a blank) has no bits, and must not be generated again
    // each time a line holds it.
    bool made = false;
};
