// The type engine: the eight fonts made from the one face and size the user chose (each made
// when first needed: a plain document's page needs only its own style's antialiased font), the
// work rasters in which antialiased glyphs are generated, the glyph cache and the gray-to-palette
// table. Measurement, fitting and drawing of lines are its operations too (line_fit.cpp,
// line_draw.cpp), built on the stages of render/ and its line composer; it is handed the text
// it works on (ParagraphText) and never moves the store's cursor.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/error_code.h"
#include "base/font_index.h"
#include "engine/font_rec.h"
#include "engine/glyph_rec.h"
#include "engine/raster_size.h"
#include "engine/wide_glyph_cache.h"
#include "platform/user.h"
#include "platform/win_types.h"
#include "render/line_composer.h"
#include "render/plain_runs.h"
#include "render/ramp_palette.h"

struct GrayRasters;
struct ParagraphText;
struct ReducedInk;
struct ShapedParagraph;
struct ShapedLine;

class TypeEngine {
public:
    // Takes the font choice (its lpLogFont and hDC are read during the call only), makes the
    // fonts the first page needs (the default style's antialiased font; all four antialiased
    // fonts for a document with markup) and sizes the rasters; the first failure goes to error,
    // and the object can always be destroyed. Every other font is made when first used, and a
    // failure then is returned by the operation that needed it.
    TypeEngine(const CHOOSEFONT& choice, std::int16_t mixedStyles, ErrorCode& error);
    ~TypeEngine();
    TypeEngine(const TypeEngine&) = delete;
    TypeEngine& operator=(const TypeEngine&) = delete;

    // Stores whether the document uses markup; a document with markup has the four antialiased
    // fonts made now (their failure is returned), the rasters grown to their cells. The average
    // width keeps the size chosen at construction; lineHeight follows the flag at once.
    ErrorCode setMixedStyles(std::int16_t flag);
    // The engine holds at most one palette: 21 "Need To Release" for a second one.
    ErrorCode attachPalette(RampPalette* newPalette);
    // Hands the palette (or null) back to the caller, who then owns it.
    RampPalette* detachPalette();
    // Fills grayToIndex from the palette for the device of hdc; 8 when nothing was copied.
    ErrorCode getReadyToPaint(HDC hdc);
    // Average character width in tenths of a screen pixel.
    std::int16_t avgCharWidth() const { return avgCharWidth10_; }

    // Glyph cache. length -1: text ends with a zero byte. Fonts 4..7 have no glyphs: 0 at once.
    // The bytes are Windows-1252 codes.
    ErrorCode cacheString(const char* text, int font, int length);
    // The same for characters: a Windows-1252 character gets the glyph of its code, any other
    // one a glyph in the bounded cache of wide glyphs, made now when it is not kept there.
    ErrorCode cacheString(const char32_t* text, int font, int length);
    // Every code from firstChar to min(lastCode, lastChar); sets precachedUpTo.
    ErrorCode cacheRange(int lastCode, int font);
    // The first length characters of paragraph, in their own style runs (plain runs skipped).
    ErrorCode cacheParagraph(const ParagraphText& paragraph, int length);

    // How many of the first length characters of line fit maxWidth screen pixels, and where
    // each starts (positions[k] relative to the line start, screen pixels). Non-zero when the
    // line was measured. positions needs room for length entries.
    BOOL fitLine(const ParagraphText& line, int length, int maxWidth, std::int16_t& count,
                 std::int16_t* positions, SIZE& size);
    // The advance of ch in font, in screen pixels: an antialiased font's subpixels rounded as
    // every position is. 0 for a Windows-1252 control character the font does not have.
    std::int32_t advancePx(int font, char32_t ch) const;
    // The count of a plain line (no markup, the default style) without its positions: what
    // fitLine counts for the first length characters of text against maxWidth, cut before the
    // first character after the first that starts at or beyond maxWidth. For breaking
    // paragraphs into lines, which needs no device context and no positions kept.
    std::int16_t fitPlainCount(const char32_t* text, int length, int maxWidth);
    // The same count for a Windows-1252 paragraph still kept as its bytes: what fitPlainCount
    // gives for the code points the bytes stand for, without widening them.
    std::int16_t fitPlainCount(const std::uint8_t* bytes, int length, int maxWidth);
    // Line pitch in screen pixels: the sizing font's box height, rounded up.
    std::int16_t lineHeight() const;
    // Draws the first length characters of line with their left edge at (x, y) of hdc, at the
    // positions fitLine gave for a line of width pixels. rowsShown: how many rows of the line's
    // picture from its top go onto hdc, for a caller that draws the next line over the rest
    // (0: all of them).
    ErrorCode drawLine(HDC hdc, int x, int y, const ParagraphText& line, int length,
                       const std::int16_t* positions, int width, int rowsShown = 0);
    // The same with the columns of `selected` (pixels from the line's start) shown selected:
    // their type and background through the palette's selection ramp.
    ErrorCode drawLine(HDC hdc, int x, int y, const ParagraphText& line, int length,
                       const std::int16_t* positions, int width, ColumnSpan selected,
                       int rowsShown = 0);

    // ---- Text through the shaper (shaped_layout.cpp) ----
    // Lays out the n characters of a paragraph for lines of widthPx screen pixels: shaped by
    // runs of one level, one script and one font, broken into lines by clusters at the Unicode
    // break opportunities, each line reordered for display. attrs: a markup paragraph's font
    // index per character (null: the default style throughout); a plain TrueType index is
    // shaped and drawn in the antialiased font of its style, as a shaped line has no plain
    // runs.
    ErrorCode layoutShaped(const char32_t* text, int n, int widthPx, ShapedParagraph& out,
                           const FontIndex* attrs = nullptr);
    // Draws one line of such a paragraph with its left edge at (x, y) of hdc in a text area of
    // width pixels, the columns of the selectedCount spans (pixels from the line's left edge,
    // in any order) shown selected; rowsShown as for drawLine. Each glyph comes from the font
    // it was shaped in, that font's cell top at the line's top as on every other line, so a
    // line of mixed styles has the pitch and baselines a markup line has.
    ErrorCode drawShapedLine(HDC hdc, int x, int y, const ShapedLine& line, int width,
                             const ColumnSpan* selected, int selectedCount, int rowsShown = 0);

    // ---- Pure rules of the font choice ----
    // defaultStyle for a logical font: 400 italic 2, 700 upright 1, 700 italic 3, else 0.
    static std::int16_t styleFromChoice(const LOGFONT& logFont);
    // lfWeight and lfItalic of logFont for style 0..3.
    static void applyStyle(LOGFONT& logFont, int style);
    // avgCharWidth10 for the extent of the 24-character width sample in subpixels.
    static std::int16_t avgWidthFromSample(std::int32_t sampleExtentSub);
    // The font that sizes the rasters, the average width and the line pitch.
    int sizingFont() const { return mixedStyles_ ? 3 : defaultStyle_; }

    // ---- State, read-only (names of the design) ----
    // The kFontCount fonts, every one made first (what it needs is known only to the caller).
    const FontRec* fonts() const {
        makeAllFonts();
        return fonts_;
    }
    // The same fonts open to change: tests of the pitch and fitting rules set synthetic
    // metrics through it. Program code reads the fonts through the engine's operations.
    FontRec* fonts() {
        makeAllFonts();
        return fonts_;
    }
    // Makes every font not made yet; the first failure in font order.
    ErrorCode makeAllFonts() const;
    // Whether font index (0..7) has been made, successfully or not.
    bool fontMade(int index) const { return (fontsMade_ >> (index & (kFontCount - 1))) & 1U; }
    const CHOOSEFONT& fontChoice() const { return fontChoice_; }
    const LOGFONT& logFont() const { return logFont_; }
    const std::uint8_t* grayToIndex() const { return grayToIndex_; }
    std::int16_t defaultStyle() const { return defaultStyle_; }
    std::int16_t mixedStyles() const { return mixedStyles_; }
    std::int16_t precachedUpTo() const { return precachedUpTo_; }
    RampPalette* palette() const { return palette_; }
    std::int32_t glyphBatches() const { return glyphBatches_; }
    std::int16_t grayPitch() const { return grayPitch_; }
    std::int16_t grayRows() const { return grayRows_; }
    std::int32_t graySize() const { return graySize_; }
    std::uint32_t monoSize() const { return monoSize_; }
    // Bytes per row of the mono raster: whole 32-bit words, as its bitmap keeps them.
    std::int32_t monoRowBytes() const { return monoRowBytes_; }
    const std::uint8_t* grayRaster() const { return grayRaster_; }
    const std::uint8_t* monoBits() const { return monoBits_; }
    // The plain runs of the line drawn last.
    const PlainRun* plainRuns() const { return plainRuns_; }
    std::int16_t plainRunCount() const { return plainRunCount_; }
    // The owner of the line buffer and the line bitmap.
    const LineComposer& lineComposer() const { return composer_; }
    // The glyphs of characters beyond Windows-1252.
    const WideGlyphCache& wideGlyphs() const { return wideGlyphs_; }

private:
    // ---- Steps ----
    ErrorCode buildFonts(HDC hdc);
    // Font index (0..7) made from the choice in its style and kind when it has not been; the
    // outcome of that one attempt, which later calls return again. Callable from the measuring
    // paths (const): a new antialiased font marks the rasters for fitRasters.
    ErrorCode ensureFont(int index) const;
    // ensureFont, and the rasters grown to the font's cell: for the paths that draw glyphs.
    ErrorCode useFont(int index);
    // The four antialiased fonts made, the rasters grown to them: for text with markup, which
    // may use any style (text without it uses the default style's, made at construction).
    ErrorCode useStyleFonts();
    // The rasters sized for the sizing font's box and every antialiased font made so far;
    // reallocated only when that size differs from the current one.
    ErrorCode fitRasters();
    // Generates one glyph of font 0..3 in hdc (font and monoBitmap selected); 0 at once when
    // the glyph exists.
    ErrorCode makeGlyph(HDC hdc, int code, int font, GlyphRec& glyph);
    // The same for a character beyond Windows-1252, drawn through the platform's wide text.
    ErrorCode makeWideGlyph(HDC hdc, char32_t c, int font, GlyphRec& glyph);
    // A glyph of a shaped line by face slot and glyph index, by the same steps, its origin
    // phaseXSub, phaseYSub subpixels (0..3) right of and below a screen pixel's corner.
    ErrorCode makeIndexGlyph(HDC hdc, std::uint16_t faceSlot, std::uint32_t glyphIndex,
                             int phaseXSub, int phaseYSub, int font, GlyphRec& glyph);
    // The glyph steps shared by both: paper, draw(hdc) of the character, reduction, crop.
    template <typename Draw>
    ErrorCode renderGlyph(HDC hdc, int code, int font, GlyphRec& glyph, Draw draw);
    // The mono raster is paper outside monoInk_. Before a glyph is drawn into it (hdc has it
    // selected) the rows of monoInk_ become paper and hdc starts collecting the bounds of its
    // drawing; after, monoInk_ is what hdc drew, with the box [left, right) x [top, bottom)
    // that noteMonoInk is told the engine wrote itself: the one glyph's ink, in mono pixels.
    void beginMonoDraw(HDC hdc);
    void endMonoDraw(HDC hdc);
    void noteMonoInk(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
    // The gray levels and ink box of the glyph just drawn, from the blocks under monoInk_
    // alone (the rest of the cell made 0 when ink lies above the pen row penY, which folds it
    // down). Blocks that hold all of monoInk_ are made paper again as they are counted, and
    // monoInk_ is then empty.
    ReducedInk reduceInk(const GrayRasters& rasters, std::int32_t cellCols, std::int32_t cellRows,
                         std::int32_t penY);
    // The glyphs of length characters in font (0..3) in one batch; with `oneLineEach` every
    // glyph may put out any other of the wide cache, else the glyphs of the current line stay.
    ErrorCode cacheCharacters(const char32_t* text, int font, int length, bool oneLineEach);
    // A character beyond Windows-1252 in one of the fonts: its advance in the font's own
    // units and the key of its glyph, asked of the platform once per font and character.
    struct WideChar {
        std::int32_t advance = 0;
        std::uint64_t key = 0;
    };
    const WideChar& wideChar(int font, char32_t c) const;
    // The advance of any character in font, in the font's own units.
    std::int32_t advanceOf(int font, char32_t c) const {
        // The font is made by the caller's entry point (ensureFont), out of this loop's way.
        if (c < kAsciiEnd) [[likely]] return fonts_[font & (kFontCount - 1)].advancesByCode().byCode[c];
        return advanceBeyondAscii(font, c);
    }
    // advanceOf for a character from U+0080 on, kept out of the measuring loops.
    [[gnu::noinline]] std::int32_t advanceBeyondAscii(int font, char32_t c) const;
    // fitPlainCount over code points or Windows-1252 bytes.
    template <typename Char>
    std::int16_t fitPlainCountOf(const Char* text, int length, int maxWidth);
    // The Windows-1252 code of a character, -1 for one beyond the code page.
    static int windows1252Code(char32_t c);
    static constexpr char32_t kAsciiEnd = 0x80;
    // One run of one font against available units of that font: count and positions in the
    // font's own units, and the extent of the counted characters (the font's text height).
    // Non-zero when the font's text height is known.
    BOOL measureRun(const char32_t* text, int n, std::int32_t available, std::int16_t& count,
                    std::int32_t* positions, SIZE& size, int font) const;
    void addPlainRun(int x, int y, int start, int font, int length);
    int nextPlainRun(int& x, int& y, int& start, int& font, int& length);
    // The glyph blocks of the antialiased characters go to the composer, the plain runs to
    // plainRuns; glyphs of text without markup are generated here when first met.
    ErrorCode gatherLine(const char32_t* text, const std::uint8_t* attrs, int length, int x,
                         int y, const std::int16_t* positions);
    // TextOut of the plain runs gathered for the line, in the palette's foreground colour.
    // lineX is the line's left edge in hdc.
    void drawPlainRuns(HDC hdc, const char32_t* text, int lineX, const ColumnSpan* selected);
    // The shared body of both drawLine forms; selected is null for a line without selection.
    ErrorCode drawLineSpan(HDC hdc, int x, int y, const ParagraphText& line, int length,
                           const std::int16_t* positions, int width, const ColumnSpan* selected,
                           int rowsShown);

    // Positions of one run in the font's own units, before conversion (32-bit: a wide line in
    // subpixels does not fit 16 bits).
    std::vector<std::int32_t> runPositions_;
    LineComposer composer_;

    // ---- State ----
    PlainRun plainRuns_[kMaxPlainRuns] = {};
    std::int16_t plainRunCount_ = 0;
    std::int16_t plainRunCursor_ = 0;
    CHOOSEFONT fontChoice_ = {};  // private copy; its lpLogFont points at logFont_
    LOGFONT logFont_ = {};        // private copy of the chosen logical font
    std::uint8_t grayToIndex_[18] = {};  // palette index per gray level 0..16
    std::uint8_t selectedToIndex_[18] = {};  // the same through the selection's ramp
    // Made when first needed, from const measuring paths too (ensureFont).
    mutable FontRec fonts_[kFontCount];
    mutable std::uint8_t fontsMade_ = 0;  // one bit per font: made (or tried and failed)
    mutable ErrorCode fontErrors_[kFontCount] = {};  // each font's outcome when it was made
    // An antialiased font was made since the rasters were sized last.
    mutable bool rastersStale_ = false;
    RasterSize rasterSize_;  // the size the rasters have now; all zero before the first
    std::int16_t rasterFont_ = 0;  // the sizing font at construction: its box sizes the rasters
    std::int16_t defaultStyle_ = 0;     // style of text without markup, 0..3
    std::int16_t avgCharWidth10_ = 1;   // tenths of a screen pixel
    std::uint32_t monoSize_ = 0;        // bytes of monoBits_
    HBITMAP monoBitmap_ = nullptr;      // 1-bit work raster, subpixels; a DIB section
    std::uint8_t* grayRaster_ = nullptr;  // gray work raster, one byte per screen pixel
    // The bits of monoBitmap_ themselves (owned by the bitmap): glyphs are drawn into them
    // and counted from them in place.
    std::uint8_t* monoBits_ = nullptr;
    std::int32_t monoRowBytes_ = 0;     // bytes per row of monoBits_
    std::int32_t monoRows_ = 0;         // rows of monoBits_
    std::int32_t monoCols_ = 0;         // pixels per row of monoBits_
    RECT monoInk_{0, 0, 0, 0};          // where monoBits_ may hold ink (mono pixels); empty: none
    std::int16_t grayPitch_ = 0;        // bytes per row of grayRaster_
    std::int16_t grayRows_ = 0;         // rows of grayRaster_; also the height of a line bitmap
    std::int32_t graySize_ = 0;         // grayPitch_ x grayRows_
    std::int16_t mixedStyles_ = 0;      // the document shown uses markup
    std::int16_t precachedUpTo_ = 0;    // last code cacheRange generated; 0 until then
    RampPalette* palette_ = nullptr;    // the attached palette, owned
    std::int32_t glyphBatches_ = 0;     // batches of glyph generation begun, one memory DC each
    // Characters beyond Windows-1252 met so far, per font, and their glyphs.
    mutable std::unordered_map<char32_t, WideChar> wideChars_[kFontCount];
    WideGlyphCache wideGlyphs_;
};
