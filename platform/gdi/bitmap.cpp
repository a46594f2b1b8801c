// Bitmaps and the raster operations on them: CreateBitmap, CreateDIBSection (8- and 1-bit),
// SetBitmapBits, GetBitmapBits, BitBlt (SRCCOPY) between bitmaps and surfaces, MapBlt (the same
// copy through a caller's row mapping), and Rectangle. Every write is clipped to its
// destination and to the DC's clip region; every read stays inside its source.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdi/display.h"
#include "platform/gdi/target.h"

namespace gdi {
namespace {

constexpr int kMaxBitmapSidePx = 32767;
constexpr std::size_t kMaxBitmapBytes = std::size_t(256) << 20;

// The value a colour takes in a target: a palette index, or paper/ink in a 1-bit target.
int valueOf(const Target& t, COLORREF color) {
    return t.bitsPerPixel == 1 ? monoBit(color) : nearestIndex(color);
}

void copyPart(const Target& dst, const Target& src, const Box& part, std::int64_t shiftX,
              std::int64_t shiftY, int inkValue, int paperValue, int srcPaperIndex) {
    const int w = int(part.right - part.left);
    for (std::int64_t y = part.top; y < part.bottom; ++y) {
        const int sy = int(y + shiftY);
        const int sx0 = int(part.left + shiftX);
        const int dx0 = int(part.left);
        if (dst.bitsPerPixel == 8 && src.bitsPerPixel == 8) {
            std::memmove(dst.pixels + std::ptrdiff_t(y) * dst.bytesPerRow + dx0,
                         src.pixels + std::ptrdiff_t(sy) * src.bytesPerRow + sx0, std::size_t(w));
            continue;
        }
        for (int i = 0; i < w; ++i) {
            const int v = readPixel(src, sx0 + i, sy);
            int out = v;
            if (src.bitsPerPixel == 1 && dst.bitsPerPixel == 8) {
                out = v ? paperValue : inkValue;
            } else if (src.bitsPerPixel == 8 && dst.bitsPerPixel == 1) {
                out = v == srcPaperIndex ? 1 : 0;
            }
            writePixel(dst, dx0 + i, int(y), out);
        }
    }
}

}  // namespace

void fillBox(const Target& t, const Box& part, int value) {
    for (std::int64_t y = part.top; y < part.bottom; ++y) {
        if (t.bitsPerPixel == 8) {
            std::memset(t.pixels + std::ptrdiff_t(y) * t.bytesPerRow + part.left, value,
                        std::size_t(part.right - part.left));
        } else {
            for (std::int64_t x = part.left; x < part.right; ++x) {
                writePixel(t, int(x), int(y), value);
            }
        }
    }
}

}  // namespace gdi

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 8)) return nullptr;
    if (width <= 0 || height <= 0 || width > gdi::kMaxBitmapSidePx ||
        height > gdi::kMaxBitmapSidePx) {
        return nullptr;
    }
    const std::size_t rowBytes =
        bitsPerPixel == 1 ? std::size_t((width + 15) / 16) * 2 : std::size_t((width + 1) & ~1);
    if (rowBytes * std::size_t(height) > gdi::kMaxBitmapBytes) return nullptr;
    BitmapObject* bitmap = nullptr;
    try {
        bitmap = new BitmapObject(width, height, int(bitsPerPixel));
    } catch (const std::bad_alloc&) {
        return nullptr;  // the caller hears of it as a null handle, as from any failure here
    }
    if (bits) std::memcpy(bitmap->bits.data(), bits, bitmap->bits.size());
    return bitmap;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, void* section,
                         DWORD offset) {
    if (bits) *bits = nullptr;
    if (!info || !bits || section || offset != 0) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biCompression != BI_RGB ||
        h.biHeight >= 0) {
        return nullptr;
    }
    const bool palIndexes = h.biBitCount == 8 && usage == DIB_PAL_COLORS;
    const bool mono = h.biBitCount == 1 && usage == DIB_RGB_COLORS;
    if (!palIndexes && !mono) return nullptr;
    if (mono) {
        // The colour table follows the header (biSize bytes from its start); a 1-bit bitmap
        // here is black ink (0) on white paper (1), so the table must say exactly that.
        constexpr DWORD kMonoColours = 2;
        if (h.biClrUsed != 0 && h.biClrUsed != kMonoColours) return nullptr;
        const auto* table = reinterpret_cast<const RGBQUAD*>(
            reinterpret_cast<const std::uint8_t*>(info) + h.biSize);
        constexpr BYTE kFull = 255;
        auto is = [](const RGBQUAD& q, BYTE v) {
            return q.rgbRed == v && q.rgbGreen == v && q.rgbBlue == v;
        };
        if (!is(table[0], 0) || !is(table[1], kFull)) return nullptr;
    }
    const std::int64_t width = h.biWidth, height = -std::int64_t(h.biHeight);
    if (width <= 0 || width > gdi::kMaxBitmapSidePx || height > gdi::kMaxBitmapSidePx)
        return nullptr;
    // Rows of whole 32-bit words.
    constexpr std::int64_t kDibRowAlignBits = 32, kBitsPerByte = 8;
    const std::int64_t rowBits = width * h.biBitCount;
    const std::int64_t rowBytes =
        (rowBits + kDibRowAlignBits - 1) / kDibRowAlignBits * (kDibRowAlignBits / kBitsPerByte);
    if (std::uint64_t(rowBytes * height) > gdi::kMaxBitmapBytes) return nullptr;
    BitmapObject* bitmap = nullptr;
    try {
        bitmap = new BitmapObject(int(width), int(height), h.biBitCount);
        bitmap->bytesPerRow = int(rowBytes);
        bitmap->bits.assign(std::size_t(rowBytes * height), 0);
    } catch (const std::bad_alloc&) {
        delete bitmap;
        return nullptr;
    }
    // The bits never move: nothing resizes a bitmap's storage after this.
    *bits = bitmap->bits.data();
    return bitmap;
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD bytes, const void* bits) {
    if (!gdi::isLiveObject(bitmap) || bitmap->kind != GdiObject::Kind::Bitmap || !bits) return 0;
    const std::size_t n = std::min<std::size_t>(bytes, bitmap->bits.size());
    std::memcpy(bitmap->bits.data(), bits, n);
    return LONG(n);
}

LONG GetBitmapBits(HBITMAP bitmap, LONG bytes, void* bits) {
    if (!gdi::isLiveObject(bitmap) || bitmap->kind != GdiObject::Kind::Bitmap || !bits ||
        bytes <= 0) {
        return 0;
    }
    const std::size_t n = std::min<std::size_t>(std::size_t(bytes), bitmap->bits.size());
    std::memcpy(bits, bitmap->bits.data(), n);
    return LONG(n);
}

namespace gdi {
namespace {

// BitBlt's copy, with map (when not null) taking the place of the plain copy of each row of an
// 8-bit to 8-bit transfer.
BOOL blit(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy,
          RowMapProc map, const void* context) {
    if (width <= 0 || height <= 0) return TRUE;
    const Target dst = targetOf(dest);
    Target src = targetOf(source);
    if (!dst.pixels || !src.pixels) return TRUE;
    if (map != nullptr && (dst.bitsPerPixel != 8 || src.bitsPerPixel != 8)) return FALSE;

    const std::int64_t dx = deviceX(dest, x), dy = deviceY(dest, y);
    const std::int64_t srcX = deviceX(source, sx), srcY = deviceY(source, sy);
    const std::int64_t shiftX = srcX - dx, shiftY = srcY - dy;  // source = destination + shift
    // The destination area, limited to where the source has pixels.
    Box area{dx, dy, dx + width, dy + height};
    area = intersect(area, Box{-shiftX, -shiftY, src.widthPx - shiftX, src.heightPx - shiftY});

    // A copy within one buffer reads from a snapshot, so overlapping parts come out whole.
    std::vector<std::uint8_t> snapshot;
    if (src.pixels == dst.pixels) {
        snapshot.assign(src.pixels, src.pixels + std::ptrdiff_t(src.heightPx) * src.bytesPerRow);
        src.pixels = snapshot.data();
    }
    if (map != nullptr) {
        forEachClip(dest, dst, area, [&](const Box& part) {
            const std::size_t w = std::size_t(part.right - part.left);
            for (std::int64_t row = part.top; row < part.bottom; ++row) {
                map(dst.pixels + std::ptrdiff_t(row) * dst.bytesPerRow + part.left,
                    src.pixels + std::ptrdiff_t(row + shiftY) * src.bytesPerRow + part.left +
                        shiftX,
                    w, context);
            }
        });
        return TRUE;
    }
    // Colours matter only when the copy converts between depths: a mono source takes the
    // destination's text and background colours, an 8-bit source becomes mono by its own
    // background colour. Same-depth copies skip the searches.
    const bool monoToColour = src.bitsPerPixel == 1 && dst.bitsPerPixel == 8;
    const bool colourToMono = src.bitsPerPixel == 8 && dst.bitsPerPixel == 1;
    const int ink = monoToColour ? nearestIndex(dest->state.textColor) : 0;
    const int paper = monoToColour ? nearestIndex(dest->state.bkColor) : 1;
    const int srcPaper = colourToMono ? nearestIndex(source->state.bkColor) : 0;
    forEachClip(dest, dst, area, [&](const Box& part) {
        copyPart(dst, src, part, shiftX, shiftY, ink, paper, srcPaper);
    });
    return TRUE;
}

}  // namespace
}  // namespace gdi

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy,
            DWORD rop) {
    if (!dest || !source || rop != SRCCOPY) return FALSE;
    return gdi::blit(dest, x, y, width, height, source, sx, sy, nullptr, nullptr);
}

BOOL MapBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy,
            RowMapProc map, const void* context) {
    if (!dest || !source || map == nullptr) return FALSE;
    return gdi::blit(dest, x, y, width, height, source, sx, sy, map, context);
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    if (!hdc) return FALSE;
    const gdi::Target t = gdi::targetOf(hdc);
    std::int64_t l = gdi::deviceX(hdc, std::min(left, right));
    std::int64_t r = gdi::deviceX(hdc, std::max(left, right));
    std::int64_t tp = gdi::deviceY(hdc, std::min(top, bottom));
    std::int64_t b = gdi::deviceY(hdc, std::max(top, bottom));
    if (r - l < 1 || b - tp < 1 || !t.pixels) return TRUE;
    const HPEN pen = hdc->state.pen;
    const HBRUSH brush = hdc->state.brush;
    const bool outline = pen && !pen->hollow;
    // Without an outline the figure is one pixel smaller on the right and bottom.
    const gdi::Box interior = outline ? gdi::Box{l + 1, tp + 1, r - 1, b - 1}
                                      : gdi::Box{l, tp, r - 1, b - 1};
    if (brush && !brush->hollow && !interior.empty()) {
        const int v = gdi::valueOf(t, brush->color);
        gdi::forEachClip(hdc, t, interior, [&](const gdi::Box& p) { gdi::fillBox(t, p, v); });
    }
    if (outline) {
        const int v = gdi::valueOf(t, pen->color);
        const gdi::Box edges[4] = {{l, tp, r, tp + 1},
                                   {l, b - 1, r, b},
                                   {l, tp + 1, l + 1, b - 1},
                                   {r - 1, tp + 1, r, b - 1}};
        for (const gdi::Box& e : edges) {
            if (e.empty()) continue;
            gdi::forEachClip(hdc, t, e, [&](const gdi::Box& p) { gdi::fillBox(t, p, v); });
        }
    }
    return TRUE;
}
