// Where a device context's drawing lands: the pixel buffer of its bitmap or surface, the
// device-space clip rectangles, and the logical-to-device mapping. Every drawing call goes
// through `forEachClip`, the one place that keeps writes inside the buffer. Internal to gdi/.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/gdi/gdi_objects.h"

namespace gdi {

struct Target {
    std::uint8_t* pixels = nullptr;  // null: nothing to draw into
    int widthPx = 0;
    int heightPx = 0;
    std::ptrdiff_t bytesPerRow = 0;
    int bitsPerPixel = 8;  // 1 or 8
};

// A rectangle in 64-bit device coordinates, so that any int arithmetic of the callers'
// coordinates is exact; right and bottom exclusive.
struct Box {
    std::int64_t left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return left >= right || top >= bottom; }
};

inline Box intersect(const Box& a, const Box& b) {
    return Box{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
}

inline Target targetOf(HDC hdc) {
    Target t;
    if (!hdc) return t;
    if (hdc->kind == DeviceContext::Kind::Memory) {
        BitmapObject* b = hdc->state.bitmap;
        if (!b || b->bits.empty()) return t;
        t = Target{b->bits.data(), b->widthPx, b->heightPx, b->bytesPerRow, b->bitsPerPixel};
    } else if (hdc->surface && !hdc->surface->pixels.empty()) {
        Surface* s = hdc->surface;
        t = Target{s->pixels.data(), s->width, s->height, s->width, 8};
    }
    return t;
}

// Logical (MM_TEXT) to device coordinates.
inline std::int64_t deviceX(HDC hdc, std::int64_t x) {
    return x - hdc->state.windowOrg.x + hdc->state.viewportOrg.x;
}
inline std::int64_t deviceY(HDC hdc, std::int64_t y) {
    return y - hdc->state.windowOrg.y + hdc->state.viewportOrg.y;
}

// Grows `d` to hold `r` (an empty `d` becomes `r`).
inline void unionInto(RECT& d, const RECT& r) {
    if (d.left >= d.right || d.top >= d.bottom) {
        d = r;
        return;
    }
    d.left = std::min(d.left, r.left);
    d.top = std::min(d.top, r.top);
    d.right = std::max(d.right, r.right);
    d.bottom = std::max(d.bottom, r.bottom);
}

// Calls f(Box) for each non-empty part of `area` that lies inside the target and inside the
// DC's clip region; the parts are disjoint. Records what was visited as drawn on a surface DC
// and in the DC's bounds while they accumulate.
template <typename F>
void forEachClip(HDC hdc, const Target& t, const Box& area, F&& f) {
    if (!t.pixels) return;
    const Box inside = intersect(area, Box{0, 0, t.widthPx, t.heightPx});
    if (inside.empty()) return;
    auto visit = [&](const Box& part) {
        f(part);
        const RECT r{LONG(part.left), LONG(part.top), LONG(part.right), LONG(part.bottom)};
        if (hdc->kind == DeviceContext::Kind::Surface) unionInto(hdc->drawn, r);
        if (hdc->accumulateBounds) unionInto(hdc->bounds, r);
    };
    if (!hdc->hasClip) {
        visit(inside);
        return;
    }
    for (const RECT& r : hdc->clip.rects()) {
        const Box part = intersect(inside, Box{r.left, r.top, r.right, r.bottom});
        if (!part.empty()) visit(part);
    }
}

// Pixel access for the general (format-converting) paths.
inline int readPixel(const Target& t, int x, int y) {
    const std::uint8_t* row = t.pixels + std::ptrdiff_t(y) * t.bytesPerRow;
    if (t.bitsPerPixel == 1) return (row[x >> 3] >> (7 - (x & 7))) & 1;
    return row[x];
}
inline void writePixel(const Target& t, int x, int y, int value) {
    std::uint8_t* row = t.pixels + std::ptrdiff_t(y) * t.bytesPerRow;
    if (t.bitsPerPixel == 1) {
        const std::uint8_t mask = std::uint8_t(0x80 >> (x & 7));
        row[x >> 3] = value ? std::uint8_t(row[x >> 3] | mask) : std::uint8_t(row[x >> 3] & ~mask);
    } else {
        row[x] = std::uint8_t(value);
    }
}

// Fills part of a target with one value (a palette index, or 0/1 for a 1-bit target).
void fillBox(const Target& t, const Box& part, int value);

}  // namespace gdi
