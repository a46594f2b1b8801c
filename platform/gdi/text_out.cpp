// TextOut, TextOutW and GlyphOutW: a run of Windows-1252 characters or of code points (or one
// glyph by its index) drawn with the hinted bilevel glyphs of the DC's font (and its fallback
// faces), top-left aligned (the cell top lies the ascent above the baseline). Into a 1-bit
// bitmap only the ink bits change (drawn straight from the outline); onto 8-bit pixels opaque
// cells come first.
#include <bit>
#include <cstring>

#include "platform/gdi.h"
#include "platform/gdi/display.h"
#include "platform/gdi/font_instance.h"
#include "platform/gdi/target.h"

namespace gdi {
namespace {

// Glyph and 1-bit rows are moved 56 bits at a time: a big-endian 64-bit word puts the
// leftmost pixel in its top bit, and 56 bits shifted by up to 7 for the destination's bit
// offset still fit one word.
constexpr int kChunkBits = 56;
constexpr int kWordBytes = 8;

inline std::uint64_t fromBigEndian(std::uint64_t v) {
    if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(v);
    return v;
}

// Up to eight bytes at p as a big-endian word, reading only the `available` bytes there.
inline std::uint64_t loadBits(const std::uint8_t* p, std::ptrdiff_t available) {
    if (available >= kWordBytes) {
        std::uint64_t v;
        std::memcpy(&v, p, kWordBytes);
        return fromBigEndian(v);
    }
    std::uint64_t v = 0;
    for (std::ptrdiff_t k = 0; k < available; ++k) v |= std::uint64_t(p[k]) << (56 - 8 * k);
    return v;
}

// Ink of one glyph row into a 1-bit row: ink clears bits (or sets them when the text colour is
// light), every other bit stays. `srcAvailable` bytes may be read from src, `dstRowBytes` is
// the destination row's length; the pixels [dstX, dstX + width) lie inside it. Inlined into
// the row loop: a glyph at four times the size has a hundred rows of a few words each, and a
// call per row cost about a sixth of drawing them.
[[gnu::always_inline]] inline void inkRow1(std::uint8_t* dst, std::ptrdiff_t dstRowBytes,
                                           int dstX, const std::uint8_t* src,
                                           std::ptrdiff_t srcAvailable, int srcX, int width,
                                           bool inkIsPaper) {
    for (int i = 0; i < width; i += kChunkBits) {
        const int n = width - i < kChunkBits ? width - i : kChunkBits;
        const int sbit = srcX + i;
        std::uint64_t bits = loadBits(src + (sbit >> 3), srcAvailable - (sbit >> 3)) << (sbit & 7);
        bits &= ~std::uint64_t(0) << (64 - n);
        if (!bits) continue;
        const int x = dstX + i;
        const int shift = x & 7;
        bits >>= shift;
        std::uint8_t* d = dst + (x >> 3);
        if (dstRowBytes - (x >> 3) >= kWordBytes) {
            // A whole word: the bytes around the ink get their own bits back unchanged.
            std::uint64_t w;
            std::memcpy(&w, d, kWordBytes);
            w = fromBigEndian(w);
            w = inkIsPaper ? (w | bits) : (w & ~bits);
            w = fromBigEndian(w);
            std::memcpy(d, &w, kWordBytes);
            continue;
        }
        const int bytes = (shift + n + 7) >> 3;
        for (int k = 0; k < bytes; ++k) {
            const std::uint8_t b = std::uint8_t(bits >> (56 - 8 * k));
            if (inkIsPaper) {
                d[k] |= b;
            } else {
                d[k] &= std::uint8_t(~b);
            }
        }
    }
}

void inkRow8(std::uint8_t* dst, int dstX, const std::uint8_t* src, int srcX, int width,
             std::uint8_t index) {
    for (int i = 0; i < width; ++i) {
        const int b = srcX + i;
        if ((src[b >> 3] >> (7 - (b & 7))) & 1) dst[dstX + i] = index;
    }
}

}  // namespace

// Which face draws a glyph, and its index there.
struct GlyphSource {
    FontInstance* face = nullptr;
    std::uint32_t index = 0;
};

// Draws `count` glyphs from the pen at (x, y): advanceAt(i) is the advance of glyph i,
// glyphAt(i) its image and sourceAt(i) where it comes from, all in the DC's font.
template <typename AdvanceAt, typename GlyphAt, typename SourceAt>
BOOL drawGlyphs(HDC hdc, gdi::FontInstance* font, int x, int y, int count, AdvanceAt advanceAt,
                GlyphAt glyphAt, SourceAt sourceAt) {
    const gdi::Target t = gdi::targetOf(hdc);
    if (!t.pixels) return TRUE;

    const std::int64_t left = gdi::deviceX(hdc, x);
    const std::int64_t top = gdi::deviceY(hdc, y);
    const std::int64_t baseline = top + font->ascentPx;
    const gdi::DcState& s = hdc->state;

    if (t.bitsPerPixel == 8 && s.bkMode == OPAQUE) {
        std::int64_t width = 0;
        for (int i = 0; i < count; ++i) width += advanceAt(i);
        const gdi::Box cells{left, top, left + width, top + font->ascentPx + font->descentPx};
        const int paper = gdi::nearestIndex(s.bkColor);
        gdi::forEachClip(hdc, t, cells, [&](const gdi::Box& p) { gdi::fillBox(t, p, paper); });
    }

    const bool mono = t.bitsPerPixel == 1;
    const bool inkIsPaper = mono && gdi::monoBit(s.textColor) == 1;
    const std::uint8_t ink = mono ? 0 : gdi::nearestIndex(s.textColor);
    // A 1-bit bitmap without a clip region takes each glyph straight from its outline into
    // its rows: the same bits as inking the image, with no image rendered, kept or copied.
    const bool direct = mono && !hdc->hasClip;
    const FontInstance::MonoRows rows{t.pixels, t.bytesPerRow, t.widthPx, t.heightPx};
    std::int64_t pen = left;
    // The pen moves on after every character but the last, so a lone character is drawn
    // without measuring the font.
    for (int i = 0; i < count; ++i) {
        if (direct) {
            const GlyphSource source = sourceAt(i);
            FontInstance::PixelBox inked;
            const FontInstance::DirectDraw drawn =
                source.face->drawOutlineInto(source.index, rows, pen, baseline, !inkIsPaper, inked);
            if (drawn == FontInstance::DirectDraw::kDrawn && hdc->accumulateBounds) {
                unionInto(hdc->bounds, RECT{LONG(inked.left), LONG(inked.top), LONG(inked.right),
                                            LONG(inked.bottom)});
            }
            if (drawn != FontInstance::DirectDraw::kUseImage) {
                if (i + 1 < count) pen += advanceAt(i);
                continue;
            }
        }
        const gdi::FontInstance::Glyph& g = glyphAt(i);
        if (!g.bits.empty()) {
            const std::int64_t gx = pen + g.leftPx, gy = baseline - g.topPx;
            const gdi::Box box{gx, gy, gx + g.widthPx, gy + g.rows};
            gdi::forEachClip(hdc, t, box, [&](const gdi::Box& p) {
                const int srcX = int(p.left - gx);
                const int width = int(p.right - p.left);
                for (std::int64_t row = p.top; row < p.bottom; ++row) {
                    const std::ptrdiff_t srcOffset = std::ptrdiff_t(row - gy) * g.bytesPerRow;
                    const std::uint8_t* src = g.bits.data() + srcOffset;
                    std::uint8_t* dst = t.pixels + std::ptrdiff_t(row) * t.bytesPerRow;
                    if (mono) {
                        gdi::inkRow1(dst, t.bytesPerRow, int(p.left), src,
                                     std::ptrdiff_t(g.bits.size()) - srcOffset, srcX, width,
                                     inkIsPaper);
                    } else {
                        gdi::inkRow8(dst, int(p.left), src, srcX, width, ink);
                    }
                }
            });
        }
        if (i + 1 < count) pen += advanceAt(i);
    }
    return TRUE;
}

}  // namespace gdi

BOOL TextOut(HDC hdc, int x, int y, const char* text, int count) {
    if (!hdc || count < 0 || (count > 0 && !text)) return FALSE;
    gdi::FontInstance* font = gdi::fontOf(hdc);
    if (!font) return FALSE;
    if (count == 0) return TRUE;
    const auto* codes = reinterpret_cast<const unsigned char*>(text);
    return gdi::drawGlyphs(
        hdc, font, x, y, count, [&](int i) { return font->advanceOf(codes[i]); },
        [&](int i) -> const gdi::FontInstance::Glyph& { return font->glyph(codes[i]); },
        [&](int i) { return gdi::GlyphSource{font, font->glyphIndexOf(codes[i])}; });
}

BOOL TextOutW(HDC hdc, int x, int y, const char32_t* text, int count) {
    if (!hdc || count < 0 || (count > 0 && !text)) return FALSE;
    gdi::FontInstance* font = gdi::fontOf(hdc);
    if (!font) return FALSE;
    if (count == 0) return TRUE;
    return gdi::drawGlyphs(
        hdc, font, x, y, count, [&](int i) { return font->charGlyph(text[i]).advancePx; },
        [&](int i) -> const gdi::FontInstance::Glyph& {
            return font->glyphOf(font->charGlyph(text[i]));
        },
        [&](int i) {
            const gdi::FontInstance::CharGlyph where = font->charGlyph(text[i]);
            return gdi::GlyphSource{where.face, where.glyphIndex};
        });
}

BOOL GlyphOutW(HDC hdc, int x, int y, WORD faceSlot, DWORD glyphIndex) {
    if (!hdc) return FALSE;
    gdi::FontInstance* font = gdi::fontOf(hdc);
    if (!font) return FALSE;
    gdi::FontInstance* face = font->faceInSlot(faceSlot);
    if (!face) return FALSE;
    // The cell's top is the selected font's, whichever face the glyph comes from.
    return gdi::drawGlyphs(
        hdc, font, x, y, 1, [](int) { return 0; },
        [&](int) -> const gdi::FontInstance::Glyph& { return face->glyphByIndex(glyphIndex); },
        [&](int) { return gdi::GlyphSource{face, glyphIndex}; });
}
