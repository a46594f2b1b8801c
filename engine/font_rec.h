// One of the engine's eight fonts: its handle, character range, font box, advance widths and,
// for an antialiased font, its glyph records and the cell of the 4x raster its glyphs are drawn
// in. Lengths are in the font's own pixels: subpixels for an antialiased font, screen pixels
// for a plain one.
#pragma once

#include <cstdint>

#include "base/error_code.h"
#include "engine/glyph_rec.h"
#include "platform/win_types.h"
#include "render/measure_run.h"

// A font box with y growing upward (top > bottom), in the font's own pixels.
struct FontBox {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// The cell of the 4x raster one antialiased font's glyphs are drawn in, in subpixels: the font
// box plus a margin, the character cell's top-left corner drawn at (originX, originY).
struct GlyphCell {
    std::int32_t cellWidth = 0;
    std::int32_t cellHeight = 0;
    std::int32_t originX = 0;
    std::int32_t originY = 0;
};

// The cell for a font box (bottom already lowered by 4): the box rounded up plus a margin of
// about a twelfth of its larger side, the origin at the margin whatever the size.
GlyphCell cellForBox(const FontBox& boxSub);

// The same cell made to hold every glyph's ink whole: where the box reaches further left of
// the pen, or further above the cell's top (ascentSub above the baseline), than the margin
// allows, the origin moves in by the overhang and the cell grows to keep the rest.
GlyphCell fitCellToInk(GlyphCell cell, const FontBox& boxSub, std::int32_t ascentSub);

class FontRec {
public:
    // The letters of the markup codes that choose the two kinds.
    static constexpr std::int16_t kAntialiased = 65;  // 'A'
    static constexpr std::int16_t kPlain = 84;        // 'T'

    FontRec() = default;
    ~FontRec();
    FontRec(const FontRec&) = delete;
    FontRec& operator=(const FontRec&) = delete;

    // Creates the font from a copy of logFont (antialiased: at scale times the height) and
    // reads its metrics, advances and, for an antialiased font, its cell and glyph array.
    ErrorCode makeFont(const LOGFONT& logFont, std::int16_t scale, std::int16_t kind);
    // Antialiased fonts: scales the copy's height, measures the cell and origin. Its result is
    // informative only; makeFont goes on whatever it says.
    ErrorCode measureCell(LOGFONT& copy);
    // Character range, box, box height (and glyph array) of the font selected in hdc.
    ErrorCode readMetrics(HDC hdc);
    // Reads the advance widths of the whole range at once. 8 "GDI Failed" or 6 "New Failed"
    // when they cannot be read; the advances are then 0.
    ErrorCode readAdvances() const;
    // Reads the advances of the ASCII codes of the range, once, when the font is first
    // measured: a font the document never measures (a style it does not use) costs no
    // measuring. The measuring loops read those from the table; a code from 128 on is read
    // on its own when first asked for (advanceOf). A failure leaves zeros, not retries.
    ErrorCode readAsciiAdvances() const;
    // The font box of the font selected in hdc, bottom lowered by 4.
    static ErrorCode readFontBox(HDC hdc, FontBox& box);
    // A fresh array of n empty glyph records with codes firstChar + i.
    ErrorCode allocGlyphs(std::int32_t n);

    // Whether code lies in firstChar..lastChar (and so has an advance and a glyph record).
    bool hasCode(std::int32_t code) const { return code >= firstChar && code <= lastChar; }
    // The advance of code in the font's own pixels; 0 for a code outside the range.
    std::int32_t advanceOf(std::uint8_t code) const {
        if (code >= kAsciiEnd && !highCodeRead(code)) [[unlikely]] readHighAdvance(code);
        return advancesByCode().of(code);
    }
    // The advances by code, the ASCII ones read first when they have not been; a code from
    // 128 on is in the table once advanceOf or readAdvances has read it (0 until then).
    const AdvanceTable& advancesByCode() const {
        if (!asciiAdvancesRead) readAsciiAdvances();
        return advanceTable;
    }
    // The glyph record of code, or null when the font has none for it.
    GlyphRec* glyphOf(std::uint8_t code) const {
        return (glyphs != nullptr && hasCode(code)) ? &glyphs[code - firstChar] : nullptr;
    }

    std::int16_t kind = 0;
    GlyphRec* glyphs = nullptr;   // glyphCount records; antialiased fonts only
    std::int16_t glyphCount = 0;  // lastChar - firstChar + 1
    std::int16_t firstChar = 0;
    std::int16_t lastChar = 0;
    FontBox box;                  // otmrcFontBox with 4 subtracted from its bottom
    std::int32_t boxHeight = 0;   // |top - bottom| + 1 of box
    // The height the platform gives any text of the font (ascent plus descent), read once when
    // the font is made so that measuring a line needs no device context; textHeightKnown is
    // false when the platform could not tell it.
    std::int32_t textHeight = 0;
    bool textHeightKnown = false;
    // The advance cache, filled as the codes are first measured.
    mutable std::int32_t* advances = nullptr;  // glyphCount advance widths, 0 until read
    mutable AdvanceTable advanceTable;  // the same by character code, 0 outside the range
    mutable bool asciiAdvancesRead = false;
    // Codes 128..255 read so far, one bit each.
    static constexpr int kAsciiEnd = 128;
    mutable std::uint64_t highCodesRead[2] = {0, 0};
    HFONT hFont = nullptr;
    std::int16_t scale = 0;       // 4 antialiased, 1 plain
    std::int32_t originX = 0;     // where the cell's top-left corner is drawn in the 4x raster
    std::int32_t originY = 0;
    std::int32_t cellWidth = 0;   // part of the 4x raster that holds one glyph
    std::int32_t cellHeight = 0;

private:
    bool highCodeRead(std::uint8_t code) const {
        const int bit = code - kAsciiEnd;
        return (highCodesRead[bit >> 6] >> (bit & 63)) & 1;
    }
    // Reads the advances of codes first..last (within the range) into the cache and table.
    ErrorCode readAdvanceSpan(std::int32_t first, std::int32_t last) const;
    // advanceOf for a code from 128 on not read yet, kept out of the measuring paths.
    [[gnu::noinline]] void readHighAdvance(std::uint8_t code) const;
    // The cache array, made (all zeros) when first needed.
    ErrorCode ensureAdvanceArray() const;
};
