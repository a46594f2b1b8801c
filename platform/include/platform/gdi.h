// The platform's graphics services: the emulated 8-bit palette display, device contexts,
// bitmaps, fonts (TrueType through FreeType and fontconfig), text and palettes.
#pragma once

#include <cstddef>

#include "platform/win_types.h"

// ---- Device capabilities and stock objects -------------------------------------------------
int GetDeviceCaps(HDC hdc, int index);
HGDIOBJ GetStockObject(int which);

// ---- Device contexts -----------------------------------------------------------------------
HDC CreateCompatibleDC(HDC reference);  // null: compatible with the screen
BOOL DeleteDC(HDC hdc);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);  // returns the previous object of that kind
BOOL DeleteObject(HGDIOBJ object);
// The object types are opaque outside gdi/, so a typed handle does not convert to HGDIOBJ by
// itself; these overloads take each kind directly (same meaning as the HGDIOBJ forms).
HGDIOBJ SelectObject(HDC hdc, HFONT font);
HGDIOBJ SelectObject(HDC hdc, HBITMAP bitmap);
HGDIOBJ SelectObject(HDC hdc, HBRUSH brush);
HGDIOBJ SelectObject(HDC hdc, HPEN pen);
BOOL DeleteObject(HFONT font);
BOOL DeleteObject(HBITMAP bitmap);
BOOL DeleteObject(HBRUSH brush);
BOOL DeleteObject(HPEN pen);
BOOL DeleteObject(HPALETTE palette);
int SaveDC(HDC hdc);                // returns the saved level (> 0), 0 on failure
BOOL RestoreDC(HDC hdc, int level);  // level < 0: relative to the current level
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF SetBkColor(HDC hdc, COLORREF color);
int SetBkMode(HDC hdc, int mode);
int SetROP2(HDC hdc, int mode);
int SetMapMode(HDC hdc, int mode);
BOOL SetWindowOrg(HDC hdc, int x, int y);
BOOL SetViewportOrg(HDC hdc, int x, int y);

// ---- Bitmaps -------------------------------------------------------------------------------
// bitsPerPixel 1: rows of whole 16-bit words, most significant bit leftmost, 1 paper (white),
// 0 ink (black). bitsPerPixel 8: one byte per pixel, a physical palette index, rows of whole
// 16-bit words. bits may be null (contents then all 0).
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
LONG SetBitmapBits(HBITMAP bitmap, DWORD bytes, const void* bits);
LONG GetBitmapBits(HBITMAP bitmap, LONG bytes, void* bits);
// A bitmap whose bits the caller reads and writes in place (*bits points at them while the
// bitmap lives), so that drawing into it needs no SetBitmapBits or GetBitmapBits copy. What is
// offered: BI_RGB, one plane, rows top-down (a negative biHeight), rows of whole 32-bit words,
// and either
// - 8 bits per pixel with DIB_PAL_COLORS (each byte a physical palette index, as in an 8-bit
//   CreateBitmap; (width + 3) & ~3 bytes a row), or
// - 1 bit per pixel with DIB_RGB_COLORS and a colour table of two entries (biClrUsed 0 or 2,
//   the table right after the header as usual), entry 0 black and entry 1 white: the layout
//   of a 1-bit CreateBitmap (most significant bit leftmost, 1 paper, 0 ink), with
//   (width + 31) / 32 * 4 bytes a row. The table is required to say so, as another would ask
//   for colours this display's 1-bit bitmaps do not have.
// Anything else, or a hSection, gives null. Contents start at 0.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, void* section,
                         DWORD offset);
// SRCCOPY from a memory DC onto any DC. Clipped to the destination (and to a paint DC's region).
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop);
// A caller's mapping of the bytes of one row as they are copied: writes count bytes at dest,
// one for each of the count bytes at source; context is the caller's own.
using RowMapProc = void (*)(BYTE* dest, const BYTE* source, std::size_t count,
                            const void* context);
// The copy BitBlt makes from an 8-bit memory DC onto an 8-bit DC, clipped alike, with every row
// passed through map: for a caller whose bitmap holds values of its own (gray levels, say)
// that become palette indices as they land, so that each byte is written once. FALSE without
// map, or for a source or destination that is not 8-bit.
BOOL MapBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy,
            RowMapProc map, const void* context);
// Fills with the selected brush and outlines with the selected pen (right and bottom exclusive).
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
// The bounding rectangle of what a DC's drawing calls wrote, kept while accumulation is
// enabled (it starts disabled and empty). SetBoundsRect: DCB_RESET empties the rectangle,
// DCB_ACCUMULATE adds *rect (logical coordinates) to it, DCB_ENABLE and DCB_DISABLE switch
// accumulation; returns the state before the call (DCB_SET or DCB_RESET for a rectangle that
// held something or not, with DCB_ENABLE or DCB_DISABLE), 0 for a bad DC. Only pixels a call
// may change count (for transparent text, the boxes of its glyph images, not its cells), and
// whatever the clip or the target's edges cut away is left out.
UINT SetBoundsRect(HDC hdc, const RECT* rect, UINT flags);
// The rectangle in logical coordinates (all 0 when empty); DCB_RESET in flags empties it
// afterwards. Returns DCB_SET when it holds something, DCB_RESET when empty, 0 for a bad DC or
// a null rect.
UINT GetBoundsRect(HDC hdc, RECT* rect, UINT flags);

// ---- Fonts and text ------------------------------------------------------------------------
HFONT CreateFontIndirect(const LOGFONT* logFont);
// With size 0 and a null buffer returns the size of the record; 0 for a font without outlines.
UINT GetOutlineTextMetrics(HDC hdc, UINT size, OUTLINETEXTMETRIC* metrics);
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics);
// Advance widths in pixels of the selected font for codes first..last (Windows-1252).
BOOL GetCharWidth(HDC hdc, UINT first, UINT last, int* widths);
BOOL GetTextExtentPoint(HDC hdc, const char* text, int count, SIZE* size);
// Top-left alignment: the cell's top lies `ascent` above the baseline. Into a 1-bit bitmap the
// ink is 0 bits; onto a window the cells are opaque in the background colour (OPAQUE mode) and
// the ink takes the nearest palette colour of the text colour.
BOOL TextOut(HDC hdc, int x, int y, const char* text, int count);

// ---- Text beyond Windows-1252 ------------------------------------------------------------
// A wide character on this platform is a whole code point (char32_t), so no character is ever
// split into two units. A character the font's face lacks is drawn from the face fontconfig
// offers for it in the same style and size, with that face's advance; one no face has shows
// the font's missing-glyph box with its advance. Control characters (C0, DEL, C1) never come
// from another face. Windows-1252 characters give the same advances and ink as the 8-bit calls.

// Advance widths in pixels of the selected font for the code points first..last.
BOOL GetCharWidth32W(HDC hdc, UINT first, UINT last, int* widths);
BOOL GetTextExtentPoint32W(HDC hdc, const char32_t* text, int count, SIZE* size);
// As TextOut, for code points.
BOOL TextOutW(HDC hdc, int x, int y, const char32_t* text, int count);

// Which face and glyph draw a character in the selected font: faceSlot 0 is the font's own
// face, k > 0 the k-th face of its fallback chain; with `missing` set no face has the
// character and glyph 0 of the font's face (its missing-glyph box) stands for it. Two
// characters with the same slot and glyph index look the same in this font.
struct CHARGLYPH {
    WORD faceSlot;
    DWORD glyphIndex;
    int advance;  // pixels
    BOOL missing;
};
BOOL GetCharGlyphW(HDC hdc, char32_t c, CHARGLYPH* glyph);

// ---- Shaped text ------------------------------------------------------------------------
// One glyph of a shaped run. Positions are in 64ths of a pixel of the selected font (for the
// engine's fonts, made at four times the screen size, 64ths of a subpixel); y is upward.
struct SHAPEDGLYPH {
    DWORD glyphIndex;   // in the face of faceSlot (as CHARGLYPH: 0 the font's own face)
    WORD faceSlot;
    int cluster;        // offset in the run's text of the first character of its cluster
    LONG advance;       // how far the pen moves after the glyph
    LONG xOffset;       // where the glyph is drawn from the pen
    LONG yOffset;
    BOOL unsafeToBreak;  // cutting the text before this glyph's cluster needs a new shaping
};
// Shapes `count` code points of one script (its ISO 15924 tag, 'Arab' = 0x41726162) and one
// direction with the selected font's layout tables, each character from the face that
// CHARGLYPH names for it (a combining mark and a joiner from its base's). The glyphs go to
// `glyphs` in visual order, left to right; returns how many there are. When that is more than
// `capacity`, nothing is written and the count is returned, for a larger buffer. A face
// without the script's tables gives each character its own glyph, never none; -1 on failure
// (no font selected, bad arguments, no memory).
int ShapeRunW(HDC hdc, const char32_t* text, int count, DWORD scriptTag, BOOL rightToLeft,
              SHAPEDGLYPH* glyphs, int capacity);
// As ShapeRunW, for the run context[runStart, runStart + runCount) of a longer text in
// logical order, of the same script and direction (say a word whose middle letter is in
// another style): the characters around the run are its context, looked at but not shaped,
// so that the run's letters take the forms their neighbours give them (an Arabic letter its
// joining form). Clusters are offsets from runStart. -1 also when the run lies outside the
// context.
int ShapeRunExW(HDC hdc, const char32_t* context, int contextCount, int runStart, int runCount,
                DWORD scriptTag, BOOL rightToLeft, SHAPEDGLYPH* glyphs, int capacity);
// Draws one glyph of the selected font by face slot and glyph index, as TextOutW draws a
// character: the pen at x, the cell's top at y.
BOOL GlyphOutW(HDC hdc, int x, int y, WORD faceSlot, DWORD glyphIndex);

// ---- Palettes ------------------------------------------------------------------------------
HPALETTE CreatePalette(const LOGPALETTE* palette);
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground);
UINT RealizePalette(HDC hdc);  // number of system palette entries that changed
UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, PALETTEENTRY* entries);
COLORREF GetNearestColor(HDC hdc, COLORREF color);
