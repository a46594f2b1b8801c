// TextOut: a run of Windows-1252 characters drawn with the hinted bilevel glyphs of the DC's
// font, top-left aligned (the cell top lies the ascent above the baseline). Into a 1-bit
// bitmap only the ink bits change; onto 8-bit pixels opaque cells come first.
#include "platform/gdi.h"
#include "platform/gdi/display.h"
#include "platform/gdi/font_instance.h"
#include "platform/gdi/target.h"

namespace gdi {
namespace {

// Eight glyph bits starting at bit `bit` of a row (the row's spare byte makes the look-ahead
// safe for every bit inside the glyph's width).
inline unsigned glyphByte(const std::uint8_t* row, int bit) {
    const unsigned pair = (unsigned(row[bit >> 3]) << 8) | row[(bit >> 3) + 1];
    return (pair >> (8 - (bit & 7))) & 0xFFu;
}

// Ink of one glyph row into a 1-bit row, a byte at a time: ink clears bits (or sets them when
// the text colour is light).
void inkRow1(std::uint8_t* dst, int dstX, const std::uint8_t* src, int srcX, int width,
             bool inkIsPaper) {
    for (int i = 0; i < width; i += 8) {
        unsigned bits = glyphByte(src, srcX + i);
        const int n = width - i < 8 ? width - i : 8;
        bits &= 0xFFu << (8 - n) & 0xFFu;
        if (!bits) continue;
        const int x = dstX + i;
        const int shift = x & 7;
        std::uint8_t* d = dst + (x >> 3);
        const std::uint8_t first = std::uint8_t(bits >> shift);
        const std::uint8_t second = std::uint8_t((bits << (8 - shift)) & 0xFFu);
        if (inkIsPaper) {
            *d |= first;
            if (second) d[1] |= second;
        } else {
            *d &= std::uint8_t(~first);
            if (second) d[1] &= std::uint8_t(~second);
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
}  // namespace gdi

BOOL TextOut(HDC hdc, int x, int y, const char* text, int count) {
    if (!hdc || count < 0 || (count > 0 && !text)) return FALSE;
    gdi::FontInstance* font = gdi::fontOf(hdc);
    if (!font) return FALSE;
    if (count == 0) return TRUE;
    const gdi::Target t = gdi::targetOf(hdc);
    if (!t.pixels) return TRUE;

    const auto* codes = reinterpret_cast<const unsigned char*>(text);
    const std::int64_t left = gdi::deviceX(hdc, x);
    const std::int64_t top = gdi::deviceY(hdc, y);
    const std::int64_t baseline = top + font->ascentPx;
    const gdi::DcState& s = hdc->state;

    if (t.bitsPerPixel == 8 && s.bkMode == OPAQUE) {
        std::int64_t width = 0;
        for (int i = 0; i < count; ++i) width += font->advancePx[codes[i]];
        const gdi::Box cells{left, top, left + width, top + font->ascentPx + font->descentPx};
        const int paper = gdi::nearestIndex(s.bkColor);
        gdi::forEachClip(hdc, t, cells, [&](const gdi::Box& p) { gdi::fillBox(t, p, paper); });
    }

    const bool mono = t.bitsPerPixel == 1;
    const bool inkIsPaper = mono && gdi::monoBit(s.textColor) == 1;
    const std::uint8_t ink = mono ? 0 : gdi::nearestIndex(s.textColor);
    std::int64_t pen = left;
    for (int i = 0; i < count; ++i) {
        const gdi::FontInstance::Glyph& g = font->glyph(codes[i]);
        if (!g.bits.empty()) {
            const std::int64_t gx = pen + g.leftPx, gy = baseline - g.topPx;
            const gdi::Box box{gx, gy, gx + g.widthPx, gy + g.rows};
            gdi::forEachClip(hdc, t, box, [&](const gdi::Box& p) {
                const int srcX = int(p.left - gx);
                const int width = int(p.right - p.left);
                for (std::int64_t row = p.top; row < p.bottom; ++row) {
                    const std::uint8_t* src =
                        g.bits.data() + std::ptrdiff_t(row - gy) * g.bytesPerRow;
                    std::uint8_t* dst = t.pixels + std::ptrdiff_t(row) * t.bytesPerRow;
                    if (mono) {
                        gdi::inkRow1(dst, int(p.left), src, srcX, width, inkIsPaper);
                    } else {
                        gdi::inkRow8(dst, int(p.left), src, srcX, width, ink);
                    }
                }
            });
        }
        pen += font->advancePx[codes[i]];
    }
    return TRUE;
}
