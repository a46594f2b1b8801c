// A 1-bit scan converter for glyph outlines: a hinted, placed outline drawn into a 1-bit
// bitmap of known size with exactly the bits FreeType's monochrome raster gives it (its rounding,
// arc splitting and dropout rules), each pass done once with room for the whole glyph. Internal
// to gdi/; knows nothing of fonts, instances or rasters beyond the bitmap it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace gdi {

class MonoScanConverter {
public:
    // Top-down rows of `pitch` bytes (pitch > 0), most significant bit leftmost, 1 = ink; the
    // outline's origin is the bitmap's bottom-left corner, y upward, as FreeType places it.
    struct Bitmap {
        std::uint8_t* bits = nullptr;
        std::ptrdiff_t pitch = 0;
        int widthPx = 0;
        int rows = 0;
    };
    enum class Result {
        kDrawn,     // the outline's ink is ORed into the bitmap
        kNotExact,  // nothing was drawn: the outline is one this converter cannot draw exactly
                    // as FreeType does (its raster would overflow, an error, coordinates beyond
                    // its limits); draw it with FreeType's raster instead
    };
    // Ink is only ever set: bits already set stay set, and are read by the dropout rules as
    // FreeType's raster reads them.
    Result draw(const FT_Outline& outline, const Bitmap& target);

    // One scan direction's edge crossings: kept between draws so that a draw allocates nothing
    // once the converter has seen a glyph as large.
    struct Profile {
        std::int64_t x = 0;      // crossing on the scanline being swept
        std::int64_t offset = 0;  // index of its next crossing in `crossings`
        std::int64_t height = 0;  // scanlines it crosses (left to sweep, during the sweep)
        std::int64_t start = 0;   // its lowest scanline
        std::int64_t countL = 0;  // scanlines until it starts; during the sweep a dropout mark
        int next = -1;            // the profile after it in its contour (-1: none)
        unsigned flags = 0;       // dropout mode (low 3 bits), direction and overshoots
    };
    struct Profiles {
        std::vector<std::int64_t> crossings;
        std::vector<Profile> list;
        std::vector<std::int64_t> turns;  // scanlines where profiles start or end, sorted
        // One bit a scanline, from the lowest turn up: where the turns are marked before they
        // are read out in order. All clear between draws.
        std::vector<std::uint64_t> turnMarks;
        int count = 0;                    // finished profiles (list may hold a spare one)
    };

    // A profile in a sweep's active list: its crossing on the scanline being swept and where
    // the next one is stored. 32 bits suffice for the rest: a pass holds fewer profiles than
    // FreeType's 2048-word pool has room for headers, and fewer crossings than it has words;
    // a profile crosses at most the bitmap's side, under 2^15, in scanlines.
    struct Active {
        std::int64_t x;
        std::int32_t at;        // index of its next crossing in `crossings`
        std::int32_t height;    // scanlines left to sweep
        std::uint16_t profile;  // index in `list`
        std::uint8_t mode;      // dropout mode
        bool marked;            // its span on this scanline waits for the dropout rules
    };

private:
    Profiles vertical_, horizontal_;
    // Profiles not yet entered, chained by the scanline they start on: firstWaiting_[s] is the
    // first profile made of those starting on the pass's lowest turn + s (-1: none; all -1
    // between draws), waiting_[k] the one made next after k on the same scanline.
    std::vector<int> firstWaiting_;
    std::vector<int> waiting_;
    std::vector<Active> rising_, falling_;
    std::vector<std::int32_t> dropouts_;  // a band's spans left to the dropout rules
};

}  // namespace gdi
