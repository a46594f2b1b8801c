// One opened face at one size: its metrics in pixels, its advance widths (each measured once,
// when first asked for), its bilevel glyph images (rendered on first use) and glyphs drawn
// from the outline straight into 1-bit rows. Logical fonts asking for the same face, size and
// simulation share one instance. Internal to gdi/; hides FreeType from its users.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win_types.h"

namespace gdi {

constexpr int kCodeCount = 256;  // Windows-1252 codes
constexpr char32_t kLastCodePoint = 0x10FFFF;

class FontInstance {
public:
    // A hinted monochrome glyph image: rows of `bytesPerRow` bytes, most significant bit
    // leftmost, 1 = ink. Each row has one spare zero byte at its end so that a reader may
    // fetch a byte beyond the last ink byte. Offsets are from the pen on the baseline,
    // `topPx` upward as in the font.
    struct Glyph {
        bool rendered = false;
        int leftPx = 0;
        int topPx = 0;
        int widthPx = 0;
        int rows = 0;
        int bytesPerRow = 0;
        std::vector<std::uint8_t> bits;
    };

    struct Source {
        std::string path;
        int faceIndex = 0;
        long emSize26_6 = 0;  // the character size given to FreeType, 26.6 pixels
        bool embolden = false;
        bool oblique = false;
    };

    ~FontInstance();

    bool hasOutlines = false;
    int ascentPx = 0;   // from the baseline up to the cell top
    int descentPx = 0;  // from the baseline down to the cell bottom
    TEXTMETRIC textMetric{};
    OUTLINETEXTMETRIC outlineMetric{};
    Source source;

    // The hinted advance of one code, measured the first time it is asked for. Measuring
    // loads the glyph with hinting, the costly part of a font, so only the codes some text
    // uses are ever measured: a font that is made but never measured (a style the document
    // does not use) costs nothing, and one that shows ASCII text never loads the rest.
    int advanceOf(std::uint8_t code) {
        const int advance = advancePx_[code];
        if (advance < 0) [[unlikely]] return measureAdvance(code);
        return advance;
    }
    // The hinted advance of every code, the codes not measured yet measured now.
    const std::array<int, kCodeCount>& advances() {
        if (unmeasuredAdvances_ > 0) measureAdvances();
        return advancePx_;
    }
    // The advances so far, kUnmeasured for a code not measured yet; for loops that test each
    // entry and call advanceOf only for those.
    const int* advancesSoFar() const { return advancePx_.data(); }
    static constexpr int kUnmeasured = -1;
    // Whether any advance has been measured, and whether the one of a code has (for checks
    // that a path leaves them alone, or measures only what it needs).
    bool advancesMeasured() const { return unmeasuredAdvances_ < kCodeCount; }
    bool advanceMeasured(std::uint8_t code) const { return advancePx_[code] != kUnmeasured; }
    // The image of a code (the face's missing-glyph shape for a code it does not cover).
    const Glyph& glyph(std::uint8_t code);

    // Where the glyph of a character comes from: this face when it has the character, else
    // the first face of the fallback chain that has it (opened at the same size, with the
    // simulations that give this instance's style), else this face's missing-glyph box.
    struct CharGlyph {
        FontInstance* face = nullptr;  // this instance or one of its fallback instances
        std::uint16_t faceSlot = 0;    // 0: this face; k > 0: the k-th face of the chain
        std::uint32_t glyphIndex = 0;  // in that face
        int advancePx = 0;             // of that glyph in that face
        bool missing = false;          // no face has the character: glyph 0 of this face
        int code1252 = -1;             // drawn from this face's Windows-1252 table by this code
    };
    CharGlyph charGlyph(char32_t c);
    // The image of a glyph of this face by its index. Images of glyphs beyond the
    // Windows-1252 table are kept in a bounded store: a reference lasts until the next call.
    const Glyph& glyphByIndex(std::uint32_t index);
    // The image that draws a character (see charGlyph).
    const Glyph& glyphOf(const CharGlyph& where);
    // The glyph index that draws a code in this face (0, the missing glyph, for a code it
    // does not cover).
    std::uint32_t glyphIndexOf(std::uint8_t code) const;

    // A 1-bit raster drawn into in place: top-down rows of bytesPerRow bytes, most significant
    // bit leftmost.
    struct MonoRows {
        std::uint8_t* bits = nullptr;
        std::ptrdiff_t bytesPerRow = 0;
        int widthPx = 0;
        int heightPx = 0;
    };
    // Pixel rectangle, right and bottom exclusive.
    struct PixelBox {
        std::int64_t left = 0, top = 0, right = 0, bottom = 0;
    };
    enum class DirectDraw {
        kDrawn,        // drawn; `inked` holds the part of the raster it may have changed
        kNothing,      // nothing of the glyph lies in the raster (or it has no ink)
        kUseImage,     // not drawable from an outline here: draw its image instead
    };
    // Draws glyph `index` of this face from its outline straight into the rows, its pen at
    // (penXPx, baselinePx) of the raster, with the bits its image would ink: ink clears bits
    // when inkClears, else sets them; every other bit stays. The same pixels as inking the
    // glyph's image there, without rendering or keeping the image.
    DirectDraw drawOutlineInto(std::uint32_t index, const MonoRows& rows, std::int64_t penXPx,
                               std::int64_t baselinePx, bool inkClears, PixelBox& inked);
    // The instance of a face slot as charGlyph names it: this one for 0, else the fallback
    // face opened at this size (null when the chain has no such face or it does not open).
    FontInstance* faceInSlot(std::uint16_t faceSlot);

    struct Impl;
    std::unique_ptr<Impl> impl;
    // The shaping library's font object for this face at this size, made on first use by
    // the shaping calls; released before impl, whose face it reads.
    std::shared_ptr<void> shapingFont;

private:
    // Measures the advance of code and gives it to every code drawn by the same glyph (the
    // missing glyph serves many); returns it.
    int measureAdvance(std::uint8_t code);
    void measureAdvances();

    std::array<Glyph, kCodeCount> glyphs_{};
    // Pixels, never negative once measured; kUnmeasured until then.
    std::array<int, kCodeCount> advancePx_ = unmeasuredTable();
    int unmeasuredAdvances_ = kCodeCount;
    static constexpr std::array<int, kCodeCount> unmeasuredTable() {
        std::array<int, kCodeCount> table{};
        table.fill(kUnmeasured);
        return table;
    }
};

// The instance a logical font draws with, opened on first use; null when no face opens.
FontInstance* resolveFont(HFONT font);

// A logical font bound to one font file instead of a fontconfig match (tests use it for faces
// that fontconfig does not list, such as bitmap-only ones).
HFONT createFontFromFile(const std::string& path, int faceIndex, LONG lfHeight);

// Lets go of the instances kept open after their fonts were deleted, so that the next font of
// any size starts from nothing: its advances measured, its glyph images rendered again. For
// benchmarks and tests that need a cold start; fonts still alive keep their instances.
void forgetRecentInstances();

// The Unicode character of a Windows-1252 code; 0 for the five codes it leaves undefined.
char32_t unicodeOf1252(std::uint8_t code);
// The Windows-1252 code that draws a character: its code page byte, and for the C1 controls
// of the five undefined codes that code; -1 for any other character.
int codeOf1252(char32_t c);

}  // namespace gdi
