// Window surfaces and regions: the 8-bit pixels of a client area and the rectangle sets that
// update regions and clipping are made of. Regions keep their rectangles disjoint, so a
// drawing call that visits each rectangle touches every pixel at most once.
#include <algorithm>
#include <cstdint>
#include <new>

#include "platform/internal/surface.h"

namespace gdi {
namespace {

constexpr int kMaxSurfaceSidePx = 16384;
constexpr std::uint8_t kFreshPixel = 255;  // white, the last static colour

bool isEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

RECT intersection(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

}  // namespace

void Surface::resize(int w, int h) {
    w = std::clamp(w, 0, kMaxSurfaceSidePx);
    h = std::clamp(h, 0, kMaxSurfaceSidePx);
    std::vector<std::uint8_t> next;
    try {
        next.assign(std::size_t(w) * std::size_t(h), kFreshPixel);
    } catch (const std::bad_alloc&) {
        return;  // no memory for the new size: the surface keeps its old pixels and size
    }
    const int keepW = std::min(w, width), keepH = std::min(h, height);
    for (int y = 0; y < keepH; ++y) {
        std::copy_n(pixels.begin() + std::ptrdiff_t(y) * width, keepW,
                    next.begin() + std::ptrdiff_t(y) * w);
    }
    pixels = std::move(next);
    width = w;
    height = h;
}

void Region::add(const RECT& r) {
    if (isEmpty(r)) return;
    subtract(r);
    rects_.push_back(r);
}

void Region::intersect(const RECT& r) {
    std::vector<RECT> kept;
    kept.reserve(rects_.size());
    for (const RECT& q : rects_) {
        const RECT i = intersection(q, r);
        if (!isEmpty(i)) kept.push_back(i);
    }
    rects_ = std::move(kept);
}

void Region::subtract(const RECT& r) {
    if (isEmpty(r)) return;
    std::vector<RECT> kept;
    kept.reserve(rects_.size() + 4);
    for (const RECT& q : rects_) {
        const RECT i = intersection(q, r);
        if (isEmpty(i)) {
            kept.push_back(q);
            continue;
        }
        // Up to four pieces of q around i: the band above, the band below, and the parts
        // left and right of i between them.
        if (q.top < i.top) kept.push_back(RECT{q.left, q.top, q.right, i.top});
        if (i.bottom < q.bottom) kept.push_back(RECT{q.left, i.bottom, q.right, q.bottom});
        if (q.left < i.left) kept.push_back(RECT{q.left, i.top, i.left, i.bottom});
        if (i.right < q.right) kept.push_back(RECT{i.right, i.top, q.right, i.bottom});
    }
    rects_ = std::move(kept);
}

void Region::offset(int dx, int dy) {
    // Saturating, so that a huge offset moves rectangles far away instead of wrapping round.
    auto moved = [](LONG v, int d) {
        return LONG(std::clamp<std::int64_t>(std::int64_t(v) + d, INT32_MIN, INT32_MAX));
    };
    for (RECT& q : rects_) {
        q.left = moved(q.left, dx);
        q.right = moved(q.right, dx);
        q.top = moved(q.top, dy);
        q.bottom = moved(q.bottom, dy);
    }
    std::erase_if(rects_, isEmpty);
}

RECT Region::bounds() const {
    if (rects_.empty()) return RECT{0, 0, 0, 0};
    RECT b = rects_.front();
    for (const RECT& q : rects_) {
        b.left = std::min(b.left, q.left);
        b.top = std::min(b.top, q.top);
        b.right = std::max(b.right, q.right);
        b.bottom = std::max(b.bottom, q.bottom);
    }
    return b;
}

bool Region::contains(int x, int y) const {
    for (const RECT& q : rects_) {
        if (x >= q.left && x < q.right && y >= q.top && y < q.bottom) return true;
    }
    return false;
}

}  // namespace gdi
