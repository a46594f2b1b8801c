// The 1-bit scan converter for glyph outlines (see mono_raster.h). Each scan direction turns
// the outline into profiles — runs of an edge's crossings with successive scanlines, one per
// monotonic stretch — and then sweeps the scanlines, filling between each rising and falling
// profile and placing dropout pixels; the second direction (columns) only adds the pixels the
// first may miss. Scanlines pass through pixel centres: coordinates are moved by half a pixel
// so that centres fall on whole units. Every rounding step, the arc splitting and the order in
// which profiles meet are FreeType's, so that the bits are its bits.
#include "platform/gdi/mono_raster.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace gdi {
namespace {

using Pos = std::int64_t;  // a coordinate in the converter's units (1 << bits per pixel)

constexpr int kInputFractionBits = 6;  // 26.6 outline coordinates
constexpr int kLowPrecisionBits = 6;   // 1/64 pixel, the ordinary case
constexpr int kHighPrecisionBits = 12;  // 1/4096 pixel, asked for by small hinted glyphs
// An arc of at least this height (in the converter's units: half a pixel, or 1/16 of a pixel
// in high precision) is split before its crossings are taken from its chord.
constexpr Pos kLowSplitStep = 32, kHighSplitStep = 256;
// A span at most a pixel plus this much wide, with neither end on a pixel centre, is drawn as
// one pixel: it absorbs the small errors of the arc approximation.
constexpr Pos kLowJitter = 2, kHighJitter = 30;
// Outlines reaching beyond this (26.6) are refused by FreeType's rendering.
constexpr Pos kOutlineLimit26_6 = 0x1000000;
// The sweep counts scanlines in 16 bits.
constexpr int kMaxSidePx = 0x7FFF;
// Profiles are clipped to the bitmap, so their turns lie within its side and one past it; a
// wider spread (none is expected) is sorted instead of marked in a table.
constexpr std::int64_t kMaxTurnSpan = kMaxSidePx + 1;
// Arcs waiting on the splitting stack, as FreeType's fixed stack holds them.
constexpr int kStackedArcs = 32;
constexpr int kConicDegree = 2, kCubicDegree = 3;
// FreeType's raster works in a pool of 2048 words (16 KiB): each profile takes 8 words of
// header and one per crossing, each scanline where profiles start or end one more. An outline
// whose pass would not fit is drawn by FreeType, which then draws it in bands; the margin keeps
// this estimate on the safe side of FreeType's own checks.
constexpr std::int64_t kPoolWords = 2048;
constexpr std::int64_t kProfileWords = 8;
constexpr std::int64_t kPoolMarginWords = 32;

// Profile flags: the dropout mode in the low bits, then the direction and whether its ends
// overshoot their scanline by half a pixel or more.
constexpr unsigned kModeMask = 7;
constexpr unsigned kFlowUp = 0x08;
constexpr unsigned kOvershootTop = 0x10;
constexpr unsigned kOvershootBottom = 0x20;
// Dropout modes: simple (0) or smart (4), stubs included or excluded (+1); 2 is none.
constexpr unsigned kSimpleWithStubs = 0, kSimpleNoStubs = 1, kNoDropouts = 2;
constexpr unsigned kSmartWithStubs = 4, kSmartNoStubs = 5;
constexpr unsigned kExcludeStubs = 1;

// Point tags: the curve kind in the low two bits; a first point may carry a dropout mode.
constexpr unsigned kTagKindMask = 3;
constexpr unsigned kTagOn = 1, kTagConic = 0, kTagCubic = 2;
constexpr unsigned kTagHasScanMode = 4;
constexpr int kTagScanModeShift = 5;

constexpr unsigned kAllBits = 0xFF, kLowSevenBits = 0x7F, kLeftBit = 0x80;
constexpr int kBitsPerByteShift = 3, kBitInByteMask = 7;
constexpr Pos kWordBytes = 8, kWordBits = 64;
constexpr std::uint64_t kAllWordBits = ~std::uint64_t(0);

// A word's bytes in big-endian order, and back: the order pixels lie in a row.
std::uint64_t toBigEndian(std::uint64_t w) {
    if constexpr (std::endian::native == std::endian::little) return __builtin_bswap64(w);
    return w;
}

struct Precision {
    int bits;
    Pos one;     // a pixel
    Pos half;
    Pos scale;   // from 26.6
    Pos step;
    Pos jitter;

    constexpr explicit Precision(bool high)
        : bits(high ? kHighPrecisionBits : kLowPrecisionBits),
          one(Pos(1) << bits),
          half(one >> 1),
          scale(one >> kInputFractionBits),
          step(high ? kHighSplitStep : kLowSplitStep),
          jitter(high ? kHighJitter : kLowJitter) {}

    constexpr Pos floor(Pos x) const { return x & -one; }
    constexpr Pos ceiling(Pos x) const { return (x + one - 1) & -one; }
    constexpr Pos trunc(Pos x) const { return x >> bits; }
    constexpr Pos frac(Pos x) const { return x & (one - 1); }
    // Pixel centres onto whole units.
    constexpr Pos scaled(Pos x26_6) const { return x26_6 * scale - half; }
    constexpr bool bottomOvershoot(Pos x) const { return ceiling(x) - x >= half; }
    constexpr bool topOvershoot(Pos x) const { return x - floor(x) >= half; }
    // The pixel centre nearer the middle of a dropout span; a span centred between two
    // centres takes the lower one whatever the precision.
    constexpr Pos smart(Pos p, Pos q) const {
        constexpr Pos kAlmostOne = 63, kOneDivisor = 64;
        return floor((p + q + one * kAlmostOne / kOneDivisor) >> 1);
    }
};

// a * b / c on magnitudes, rounded to nearest (round = true) or truncated, the sign applied
// after; c == 0 gives the largest 32-bit value, as FreeType's own helpers do.
Pos mulDivMagnitude(Pos a, Pos b, Pos c, bool round) {
    constexpr std::uint64_t kDivideByZero = 0x7FFFFFFF;
    bool negative = false;
    auto magnitude = [&negative](Pos v) {
        if (v < 0) {
            negative = !negative;
            return std::uint64_t(0) - std::uint64_t(v);
        }
        return std::uint64_t(v);
    };
    const std::uint64_t ua = magnitude(a), ub = magnitude(b), uc = magnitude(c);
    const std::uint64_t d = uc > 0 ? (ua * ub + (round ? uc >> 1 : 0)) / uc : kDivideByZero;
    return negative ? -Pos(d) : Pos(d);
}

struct Point {
    Pos x, y;
};

enum class State { kUnknown, kAscending, kDescending };

// Turns the outline into one direction's profiles (rows; or columns, x and y swapped), clipped
// to the scanlines [minY, maxY]. False when the outline is not one FreeType's raster draws
// here (an error, or a pass that would overflow its pool).
class Decomposer {
public:
    Decomposer(const Precision& p, MonoScanConverter::Profiles& out, unsigned& dropMode,
               Pos minY, Pos maxY)
        : p_(p), out_(out), dropMode_(dropMode), minY_(minY), maxY_(maxY) {}

    bool convert(const FT_Outline& outline, bool flipped);

private:
    using Profile = MonoScanConverter::Profile;

    Profile& current() { return out_.list[std::size_t(cur_)]; }
    // Whether profiles so far and this many crossings stay inside FreeType's pool.
    bool fitsPool(std::int64_t crossings) const {
        return (std::int64_t(out_.count) + 2) * kProfileWords + crossings + kPoolMarginWords < kPoolWords;
    }
    // Room for n more crossings; null when the pass would not fit FreeType's pool, which then
    // draws the outline in bands: such an outline is left to FreeType, and the converter's
    // memory stays bounded by the pool's size whatever the outline.
    Pos* reserve(std::int64_t n) {
        demand_ = std::max(demand_, top_ + n);
        if (!fitsPool(demand_)) return nullptr;
        const std::size_t need = std::size_t(top_ + n + 1);
        if (out_.crossings.size() < need) out_.crossings.resize(std::max(need, out_.crossings.size() * 2));
        return out_.crossings.data();
    }
    bool newProfile(State state, bool overshoot);
    bool endProfile(bool overshoot);
    bool lineUp(Pos x1, Pos y1, Pos x2, Pos y2, Pos miny, Pos maxy);
    bool lineDown(Pos x1, Pos y1, Pos x2, Pos y2, Pos miny, Pos maxy);
    template <int kDegree, bool kFalling, bool kHigh>
    bool bezier(const Point* arc, int level, Pos miny, Pos maxy);
    template <int kDegree>
    bool bezierUp(const Point* arc, int level) {
        return p_.bits == kHighPrecisionBits ? bezier<kDegree, false, true>(arc, level, minY_, maxY_)
                                             : bezier<kDegree, false, false>(arc, level, minY_, maxY_);
    }
    template <int kDegree>
    bool bezierDown(const Point* arc, int level);
    bool lineTo(Pos x, Pos y);
    bool conicTo(Pos cx, Pos cy, Pos x, Pos y);
    bool cubicTo(Pos cx1, Pos cy1, Pos cx2, Pos cy2, Pos x, Pos y);
    bool contour(const FT_Outline& outline, int first, int last, bool flipped);
    bool finish();

    const Precision& p_;
    MonoScanConverter::Profiles& out_;
    unsigned& dropMode_;
    const Pos minY_, maxY_;
    std::int64_t top_ = 0;     // crossings stored
    std::int64_t demand_ = 0;  // the most crossings the pool was asked to hold at once
    int cur_ = 0;              // the profile being built
    int contourFirst_ = -1;    // the first profile of the contour being decomposed
    bool started_ = false;     // a profile has been made
    bool fresh_ = false;       // the current profile has no start scanline yet
    bool joint_ = false;       // the last crossing stored lies on the last point, on a scanline
    State state_ = State::kUnknown;
    Pos lastX_ = 0, lastY_ = 0;
};

bool Decomposer::newProfile(State state, bool overshoot) {
    started_ = true;
    Profile& c = current();
    c.start = 0;
    c.height = 0;
    c.offset = top_;
    c.next = -1;
    c.flags = dropMode_;
    if (state == State::kAscending) {
        c.flags |= kFlowUp;
        if (overshoot) c.flags |= kOvershootBottom;
    } else {
        if (overshoot) c.flags |= kOvershootTop;
    }
    if (contourFirst_ < 0) contourFirst_ = cur_;
    state_ = state;
    fresh_ = true;
    joint_ = false;
    return true;
}

bool Decomposer::endProfile(bool overshoot) {
    const std::int64_t h = top_ - current().offset;
    if (h < 0) return false;
    if (h > 0) {
        Profile& c = current();
        c.height = h;
        if (overshoot) c.flags |= (c.flags & kFlowUp) ? kOvershootTop : kOvershootBottom;
        const int old = cur_;
        ++cur_;
        if (out_.list.size() <= std::size_t(cur_)) out_.list.resize(std::size_t(cur_) + 1);
        current() = Profile{};
        current().offset = top_;
        out_.list[std::size_t(old)].next = cur_;
        ++out_.count;
        if (!fitsPool(top_)) return false;
    }
    joint_ = false;
    return true;
}

bool Decomposer::lineUp(Pos x1, Pos y1, Pos x2, Pos y2, Pos miny, Pos maxy) {
    Pos dx = x2 - x1;
    const Pos dy = y2 - y1;
    if (dy <= 0 || y2 < miny || y1 > maxy) return true;
    Pos e1, f1, e2, f2;
    if (y1 < miny) {
        x1 += mulDivMagnitude(dx, miny - y1, dy, true);
        e1 = p_.trunc(miny);
        f1 = 0;
    } else {
        e1 = p_.trunc(y1);
        f1 = p_.frac(y1);
    }
    if (y2 > maxy) {
        e2 = p_.trunc(maxy);
        f2 = 0;
    } else {
        e2 = p_.trunc(y2);
        f2 = p_.frac(y2);
    }
    if (f1 > 0) {
        // The segment starts above a scanline: its first crossing is on the next one.
        if (e1 == e2) return true;
        x1 += mulDivMagnitude(dx, p_.one - f1, dy, true);
        e1 += 1;
    } else if (joint_) {
        // The crossing on the start point was stored by the segment before.
        --top_;
        joint_ = false;
    }
    joint_ = f2 == 0;
    if (fresh_) {
        current().start = e1;
        fresh_ = false;
    }
    std::int64_t size = e2 - e1 + 1;
    Pos* pool = reserve(size);
    if (!pool) return false;
    // x advances by ix + rx / dy a scanline: the whole part each step, the remainder carried.
    // One division gives both (dy > 0; |dx| * one stays far inside 64 bits).
    const Pos run = p_.one * (dx > 0 ? dx : -dx);
    Pos ix = run / dy;
    const Pos rx = run % dy;
    if (dx > 0) {
        dx = 1;
    } else {
        ix = -ix;
        dx = -1;
    }
    Pos* out = pool + top_;  // through a local: the pool's words could alias top_
    top_ += size;
    if (rx == 0) {
        // Vertical, or a whole number of units a scanline: no remainder to carry.
        for (std::int64_t k = 0; k < size; ++k) out[k] = x1 + k * ix;
        return true;
    }
    // The carry is taken without a branch: the remainder's sign says when it has made a whole
    // unit, which on a slanted segment changes from scanline to scanline unpredictably.
    constexpr int kSignShift = int(sizeof(Pos)) * 8 - 1;
    Pos ax = -dy;
    for (std::int64_t k = 0; k < size; ++k) {
        out[k] = x1;
        ax += rx;
        const Pos carry = ~(ax >> kSignShift);  // all ones once ax >= 0
        ax -= dy & carry;
        x1 += ix + (dx & carry);
    }
    return true;
}

// A falling segment is a rising one mirrored: its crossings are stored from the top down.
bool Decomposer::lineDown(Pos x1, Pos y1, Pos x2, Pos y2, Pos miny, Pos maxy) {
    const bool fresh = fresh_;
    const bool ok = lineUp(x1, -y1, x2, -y2, -maxy, -miny);
    if (fresh && !fresh_) current().start = -current().start;
    return ok;
}

// Splits the arc at arc[0..degree] (end first) into two at arc[0..2 * degree], the first half
// on top.
void splitArc(int degree, Point* base) {
    if (degree == kConicDegree) {
        auto split = [](Pos& p0, Pos& p1, Pos& p2, Pos& p3, Pos& p4) {
            p4 = p2;
            const Pos a = p0 + p1, b = p1 + p2;
            p3 = b >> 1;
            p2 = (a + b) >> 2;
            p1 = a >> 1;
        };
        split(base[0].x, base[1].x, base[2].x, base[3].x, base[4].x);
        split(base[0].y, base[1].y, base[2].y, base[3].y, base[4].y);
        return;
    }
    auto split = [](Pos& p0, Pos& p1, Pos& p2, Pos& p3, Pos& p4, Pos& p5, Pos& p6) {
        constexpr int kEighthShift = 3, kQuarterShift = 2;
        p6 = p3;
        Pos a = p0 + p1;
        const Pos b = p1 + p2;
        Pos c = p2 + p3;
        p5 = c >> 1;
        c += b;
        p4 = c >> kQuarterShift;
        p1 = a >> 1;
        a += b;
        p2 = a >> kQuarterShift;
        p3 = (a + c) >> kEighthShift;
    };
    split(base[0].x, base[1].x, base[2].x, base[3].x, base[4].x, base[5].x, base[6].x);
    split(base[0].y, base[1].y, base[2].y, base[3].y, base[4].y, base[5].y, base[6].y);
}

// Exact a * b / c truncated towards zero for the crossing of a short arc piece: 0 <= b < c <
// 2^kPieceDivisorBits and |a| < 2^kPieceSpanBits. Then |a| * b < 2^(kPieceSpanBits +
// kPieceDivisorBits), and ceil(2^kReciprocalShift / c) * n / 2^kReciprocalShift, truncated, is
// n / c truncated for every n with n * c < 2^kReciprocalShift: the reciprocal's excess
// (below c / 2^kReciprocalShift per unit of n) stays under the distance to the next whole.
constexpr int kPieceDivisorBits = 8;  // c < the high-precision split step
constexpr int kPieceSpanBits = 32;
constexpr int kReciprocalShift = kPieceSpanBits + 2 * kPieceDivisorBits;
static_assert(kHighSplitStep <= (Pos(1) << kPieceDivisorBits) && kLowSplitStep <= kHighSplitStep);

struct PieceReciprocals {
    std::uint64_t of[std::size_t(1) << kPieceDivisorBits] = {};
    constexpr PieceReciprocals() {
        for (std::uint64_t c = 1; c < (std::uint64_t(1) << kPieceDivisorBits); ++c)
            of[c] = ((std::uint64_t(1) << kReciprocalShift) + c - 1) / c;
    }
};
constexpr PieceReciprocals kPieceReciprocals;

[[gnu::always_inline]] inline Pos mulDivPiece(Pos a, Pos b, Pos c) {
    // The sign as a mask (all ones for a < 0), applied without a branch: an arc's pieces
    // run left and right in turn from one arc to the next.
    constexpr int kSignShift = int(sizeof(Pos)) * 8 - 1;
    const std::uint64_t sign = std::uint64_t(a >> kSignShift);
    const std::uint64_t magnitude = (std::uint64_t(a) ^ sign) - sign;
    if (magnitude >> kPieceSpanBits) [[unlikely]]
        return mulDivMagnitude(a, b, c, false);
    using Wide = unsigned __int128;
    const std::uint64_t n = magnitude * std::uint64_t(b);
    const auto q = std::uint64_t((Wide(n) * kPieceReciprocals.of[std::size_t(c)]) >> kReciprocalShift);
    return Pos((q ^ sign) - sign);
}

// Halves one coordinate of the arc q[0..degree] (start first) at its parameter's middle: q
// becomes the first half, second[] takes the second half's controls and end (its start is
// the first half's end). Every value is the floor of its exact halving, as FreeType rounds.
template <int kDegree>
[[gnu::always_inline]] inline void halveArc(Pos* q, Pos* second) {
    if constexpr (kDegree == kConicDegree) {
        const Pos a = q[2] + q[1], b = q[1] + q[0];
        second[0] = a >> 1;
        second[1] = q[2];
        q[1] = b >> 1;
        q[2] = (a + b) >> 2;
    } else {
        constexpr int kEighthShift = 3, kQuarterShift = 2;
        const Pos a = q[3] + q[2], b = q[2] + q[1], c = q[1] + q[0];
        const Pos nearEnd = a + b, nearStart = b + c;
        second[0] = nearEnd >> kQuarterShift;
        second[1] = a >> 1;
        second[2] = q[3];
        q[1] = c >> 1;
        q[2] = nearStart >> kQuarterShift;
        q[3] = (nearEnd + nearStart) >> kEighthShift;
    }
}

// The crossings of a rising arc (after the flip of y for a falling one) with the scanlines
// it meets: halved at its parameter's middle until each piece is less than a split step
// high, each piece's crossing taken from its chord. The arc being halved is kept in
// registers; the second halves wait on a small stack of their controls and ends (their start
// is the end of the piece before them). `level` is the depth of the stack the arc came from,
// for the same limit on halvings as FreeType's fixed stack. The precision is a constant here:
// the pixel and the split step become immediates, which leaves the loop's state in registers.
template <int kDegree, bool kFalling, bool kHigh>
bool Decomposer::bezier(const Point* arc, int level, Pos miny, Pos maxy) {
    constexpr int kLastHalving = kStackedArcs - 2;  // the deepest level an arc may be halved at
    // px/py[0] is the start (the lowest point), px/py[kDegree] the end.
    Pos px[kDegree + 1], py[kDegree + 1];
    for (int k = 0; k <= kDegree; ++k) {
        px[k] = arc[kDegree - k].x;
        py[k] = kFalling ? -arc[kDegree - k].y : arc[kDegree - k].y;
    }
    const Pos y1Arc = py[0], y2Arc = py[kDegree];
    if (y2Arc < miny || y1Arc > maxy) return true;
    Pos e2 = p_.floor(y2Arc);
    if (e2 > maxy) e2 = maxy;
    Pos e0 = miny, e;
    // The crossings go through locals: the pool's words could alias the decomposer's own.
    std::int64_t top = top_;
    bool joint = joint_;
    Pos* pool = reserve(0);
    if (!pool) return false;
    if (y1Arc < miny) {
        e = miny;
    } else {
        e = p_.ceiling(y1Arc);
        e0 = e;
        if (p_.frac(y1Arc) == 0) {
            if (joint) {
                --top;
                joint = false;
            }
            pool[top++] = px[0];
            e += p_.one;
        }
    }
    top_ = top;
    joint_ = joint;
    if (fresh_) {
        current().start = p_.trunc(e0);
        fresh_ = false;
    }
    if (e2 < e) return true;
    pool = reserve(p_.trunc(e2 - e) + 1);
    if (!pool) return false;
    constexpr Pos one = Pos(1) << (kHigh ? kHighPrecisionBits : kLowPrecisionBits);
    constexpr Pos step = kHigh ? kHighSplitStep : kLowSplitStep;
    const int waitingLimit = kLastHalving - level;  // halvings waiting when no more are allowed
    struct Waiting {
        Pos x[kDegree], y[kDegree];  // controls and end
    };
    Waiting waiting[kStackedArcs];
    int waitingCount = 0;
    Pos* out = pool + top_;
    // The second half of an arc just halved.
    Pos sx[kDegree], sy[kDegree];
    auto takeSecond = [&] {
        px[0] = px[kDegree];
        py[0] = py[kDegree];
        for (int k = 0; k < kDegree; ++k) {
            px[k + 1] = sx[k];
            py[k + 1] = sy[k];
        }
    };
    for (;;) {
        joint = false;
        if (py[kDegree] > e) {
            // Down to the piece that crosses scanline e: each halving keeps the first half
            // when it ends past e (the second waits on the stack) and goes on with the second
            // when it ends short of it (the first has no crossing, and its second half would
            // only be stacked to be taken back at once). A first half ending exactly on e
            // stores that end as its crossing, whatever its height.
            bool onScanline = false;
            while (py[kDegree] - py[0] >= step) {
                if (waitingCount > waitingLimit) return false;
                halveArc<kDegree>(px, sx);
                halveArc<kDegree>(py, sy);
                const Pos m = py[kDegree];
                if (m == e) [[unlikely]] {
                    onScanline = true;
                    break;
                }
                if (m > e) {
                    Waiting& w = waiting[waitingCount++];
                    for (int k = 0; k < kDegree; ++k) {
                        w.x[k] = sx[k];
                        w.y[k] = sy[k];
                    }
                } else {
                    takeSecond();
                }
            }
            if (onScanline) {
                joint = true;
                *out++ = px[kDegree];
                e += one;
                if (e > e2) break;
                takeSecond();
                continue;
            }
            const Pos y1 = py[0];
            *out++ = px[0] + mulDivPiece(px[kDegree] - px[0], e - y1, py[kDegree] - y1);
            e += one;
        } else if (py[kDegree] == e) {
            joint = true;
            *out++ = px[kDegree];
            e += one;
        }
        if (waitingCount == 0 || e > e2) break;
        const Waiting& w = waiting[--waitingCount];
        px[0] = px[kDegree];
        py[0] = py[kDegree];
        for (int k = 0; k < kDegree; ++k) {
            px[k + 1] = w.x[k];
            py[k + 1] = w.y[k];
        }
    }
    top_ = out - pool;
    joint_ = joint;
    return true;
}

// A falling arc is a rising one mirrored: its crossings are stored from the top down.
template <int kDegree>
bool Decomposer::bezierDown(const Point* arc, int level) {
    const bool fresh = fresh_;
    const bool ok = p_.bits == kHighPrecisionBits ? bezier<kDegree, true, true>(arc, level, -maxY_, -minY_)
                                                  : bezier<kDegree, true, false>(arc, level, -maxY_, -minY_);
    if (fresh && !fresh_) current().start = -current().start;
    return ok;
}

bool Decomposer::lineTo(Pos x, Pos y) {
    switch (state_) {
    case State::kUnknown:
        if (y > lastY_) {
            newProfile(State::kAscending, p_.bottomOvershoot(lastY_));
        } else if (y < lastY_) {
            newProfile(State::kDescending, p_.topOvershoot(lastY_));
        }
        break;
    case State::kAscending:
        if (y < lastY_) {
            if (!endProfile(p_.topOvershoot(lastY_))) return false;
            newProfile(State::kDescending, p_.topOvershoot(lastY_));
        }
        break;
    case State::kDescending:
        if (y > lastY_) {
            if (!endProfile(p_.bottomOvershoot(lastY_))) return false;
            newProfile(State::kAscending, p_.bottomOvershoot(lastY_));
        }
        break;
    }
    if (state_ == State::kAscending) {
        if (!lineUp(lastX_, lastY_, x, y, minY_, maxY_)) return false;
    } else if (state_ == State::kDescending) {
        if (!lineDown(lastX_, lastY_, x, y, minY_, maxY_)) return false;
    }
    lastX_ = x;
    lastY_ = y;
    return true;
}

bool Decomposer::conicTo(Pos cx, Pos cy, Pos x, Pos y) {
    Point arcs[kConicDegree * kStackedArcs + 1];
    const Point* stackEnd = arcs + kConicDegree * kStackedArcs + 1;
    Point* arc = arcs;
    arc[2] = {lastX_, lastY_};
    arc[1] = {cx, cy};
    arc[0] = {x, y};
    Pos x3 = x, y3 = y;
    do {
        const Pos y1 = arc[2].y, y2 = arc[1].y;
        y3 = arc[0].y;
        x3 = arc[0].x;
        const Pos ymin = std::min(y1, y3), ymax = std::max(y1, y3);
        if (y2 < ymin || y2 > ymax) {
            // Not monotonic in y: split until each part is.
            if (arc + 2 * kConicDegree >= stackEnd) return false;
            splitArc(kConicDegree, arc);
            arc += kConicDegree;
        } else if (y1 == y3) {
            arc -= kConicDegree;
        } else {
            const State state = y1 < y3 ? State::kAscending : State::kDescending;
            if (state_ != state) {
                const bool o = state == State::kAscending ? p_.bottomOvershoot(y1) : p_.topOvershoot(y1);
                if (state_ != State::kUnknown && !endProfile(o)) return false;
                newProfile(state, o);
            }
            const int level = int(arc - arcs) / kConicDegree;
            const bool ok = state == State::kAscending
                                ? bezierUp<kConicDegree>(arc, level)
                                : bezierDown<kConicDegree>(arc, level);
            if (!ok) return false;
            arc -= kConicDegree;
        }
    } while (arc >= arcs);
    lastX_ = x3;
    lastY_ = y3;
    return true;
}

bool Decomposer::cubicTo(Pos cx1, Pos cy1, Pos cx2, Pos cy2, Pos x, Pos y) {
    Point arcs[kCubicDegree * kStackedArcs + 1];
    const Point* stackEnd = arcs + kCubicDegree * kStackedArcs + 1;
    Point* arc = arcs;
    arc[3] = {lastX_, lastY_};
    arc[2] = {cx1, cy1};
    arc[1] = {cx2, cy2};
    arc[0] = {x, y};
    Pos x4 = x, y4 = y;
    do {
        const Pos y1 = arc[3].y, y2 = arc[2].y, y3 = arc[1].y;
        y4 = arc[0].y;
        x4 = arc[0].x;
        const Pos ymin1 = std::min(y1, y4), ymax1 = std::max(y1, y4);
        const Pos ymin2 = std::min(y2, y3), ymax2 = std::max(y2, y3);
        if (ymin2 < ymin1 || ymax2 > ymax1) {
            if (arc + 2 * kCubicDegree >= stackEnd) return false;
            splitArc(kCubicDegree, arc);
            arc += kCubicDegree;
        } else if (y1 == y4) {
            arc -= kCubicDegree;
        } else {
            const State state = y1 <= y4 ? State::kAscending : State::kDescending;
            if (state_ != state) {
                const bool o = state == State::kAscending ? p_.bottomOvershoot(y1) : p_.topOvershoot(y1);
                if (state_ != State::kUnknown && !endProfile(o)) return false;
                newProfile(state, o);
            }
            const int level = int(arc - arcs) / kCubicDegree;
            const bool ok = state == State::kAscending
                                ? bezierUp<kCubicDegree>(arc, level)
                                : bezierDown<kCubicDegree>(arc, level);
            if (!ok) return false;
            arc -= kCubicDegree;
        }
    } while (arc >= arcs);
    lastX_ = x4;
    lastY_ = y4;
    return true;
}

bool Decomposer::contour(const FT_Outline& o, int first, int last, bool flipped) {
    auto scaled = [&](int k) {
        Point v{p_.scaled(o.points[k].x), p_.scaled(o.points[k].y)};
        if (flipped) std::swap(v.x, v.y);
        return v;
    };
    auto kind = [&](int k) { return unsigned(static_cast<unsigned char>(o.tags[k])) & kTagKindMask; };
    int limit = last;
    Point start = scaled(first);
    const Point lastPoint = scaled(last);
    const unsigned firstTag = static_cast<unsigned char>(o.tags[first]);
    if (firstTag & kTagHasScanMode) dropMode_ = firstTag >> kTagScanModeShift;
    int point = first;
    if (kind(first) == kTagCubic) return false;
    if (kind(first) == kTagConic) {
        // A contour starting off the curve starts at its last point when that is on the
        // curve, else half-way between the two.
        if (kind(last) == kTagOn) {
            start = lastPoint;
            --limit;
        } else {
            start = {(start.x + lastPoint.x) / 2, (start.y + lastPoint.y) / 2};
        }
        --point;
    }
    lastX_ = start.x;
    lastY_ = start.y;
    while (point < limit) {
        ++point;
        const unsigned tag = kind(point);
        if (tag == kTagOn) {
            const Point v = scaled(point);
            if (!lineTo(v.x, v.y)) return false;
            continue;
        }
        if (tag == kTagConic) {
            Point control = scaled(point);
            for (;;) {
                if (point >= limit) {
                    if (!conicTo(control.x, control.y, start.x, start.y)) return false;
                    return true;
                }
                ++point;
                const unsigned nextTag = kind(point);
                const Point v = scaled(point);
                if (nextTag == kTagOn) {
                    if (!conicTo(control.x, control.y, v.x, v.y)) return false;
                    break;
                }
                if (nextTag != kTagConic) return false;
                // Two controls in a row: the on-curve point between them is implied.
                const Point middle{(control.x + v.x) / 2, (control.y + v.y) / 2};
                if (!conicTo(control.x, control.y, middle.x, middle.y)) return false;
                control = v;
            }
            continue;
        }
        // A cubic arc: two controls, then its end (the contour's start when it closes it).
        if (point + 1 > limit || kind(point + 1) != kTagCubic) return false;
        point += 2;
        const Point c1 = scaled(point - 2), c2 = scaled(point - 1);
        if (point <= limit) {
            const Point v = scaled(point);
            if (!cubicTo(c1.x, c1.y, c2.x, c2.y, v.x, v.y)) return false;
            continue;
        }
        return cubicTo(c1.x, c1.y, c2.x, c2.y, start.x, start.y);
    }
    return lineTo(start.x, start.y);
}

bool Decomposer::convert(const FT_Outline& o, bool flipped) {
    out_.list.assign(1, Profile{});
    out_.turns.clear();
    out_.count = 0;
    int first = 0;
    for (int i = 0; i < o.n_contours; ++i) {
        state_ = State::kUnknown;
        contourFirst_ = -1;
        const int last = o.contours[i];
        if (!contour(o, first, last, flipped)) return false;
        first = last + 1;
        // A contour closing on a scanline in the same direction it started: the crossing on
        // its start point was stored at both ends.
        if (p_.frac(lastY_) == 0 && lastY_ >= minY_ && lastY_ <= maxY_ && contourFirst_ >= 0 &&
            (out_.list[std::size_t(contourFirst_)].flags & kFlowUp) == (current().flags & kFlowUp)) {
            --top_;
        }
        const int lastProfile = cur_;
        const bool o2 = top_ != current().offset && (current().flags & kFlowUp)
                            ? p_.topOvershoot(lastY_)
                            : p_.bottomOvershoot(lastY_);
        if (!endProfile(o2)) return false;
        if (contourFirst_ >= 0) out_.list[std::size_t(lastProfile)].next = contourFirst_;
    }
    return finish();
}

bool Decomposer::finish() {
    const int n = out_.count;
    if (n <= 1 || !started_) {
        // One profile alone encloses nothing: FreeType draws nothing for it.
        out_.count = 0;
        return true;
    }
    // Every profile from its lowest scanline up; the lowest start and the highest end (one past
    // a profile's top) bound the turns.
    std::int64_t lowest = INT64_MAX, highest = INT64_MIN;
    for (int k = 0; k < n; ++k) {
        Profile& p = out_.list[std::size_t(k)];
        if (!(p.flags & kFlowUp)) {
            p.start -= p.height - 1;
            p.offset += p.height - 1;
        }
        lowest = std::min(lowest, p.start);
        highest = std::max(highest, p.start + p.height);
    }
    std::vector<std::int64_t>& turns = out_.turns;
    if (highest - lowest <= kMaxTurnSpan) {
        // The turns sorted and unique without a sort: each marked in a table of one bit a
        // scanline, which is read out in order and left clear.
        const auto words = std::size_t((highest - lowest) / kWordBits + 1);
        std::vector<std::uint64_t>& marks = out_.turnMarks;
        if (marks.size() < words) marks.resize(words, 0);
        auto mark = [&marks, lowest](std::int64_t line) {
            const auto at = std::uint64_t(line - lowest);
            marks[std::size_t(at / kWordBits)] |= std::uint64_t(1) << (at % kWordBits);
        };
        for (int k = 0; k < n; ++k) {
            const Profile& p = out_.list[std::size_t(k)];
            mark(p.start);
            mark(p.start + p.height);
        }
        for (std::size_t w = 0; w < words; ++w) {
            std::uint64_t bits = marks[w];
            marks[w] = 0;
            for (; bits != 0; bits &= bits - 1) {
                turns.push_back(lowest + std::int64_t(w) * kWordBits + std::countr_zero(bits));
            }
        }
    } else {
        for (int k = 0; k < n; ++k) {
            const Profile& p = out_.list[std::size_t(k)];
            turns.push_back(p.start);
            turns.push_back(p.start + p.height);
        }
        std::sort(turns.begin(), turns.end());
        turns.erase(std::unique(turns.begin(), turns.end()), turns.end());
    }
    const std::int64_t words = (std::int64_t(n) + 2) * kProfileWords + std::max(demand_, top_) +
                               std::int64_t(turns.size()) + kPoolMarginWords;
    return words < kPoolWords;
}

using Profile = MonoScanConverter::Profile;
using Bitmap = MonoScanConverter::Bitmap;

// Sweeps one direction's profiles: rows (vertical) fill spans; columns (horizontal) add the
// span ends that fall on pixel centres and the dropouts. The active profiles are kept as
// compact entries (MonoScanConverter::Active) in two lists, rising and falling, each ordered by
// its crossing on the current scanline; the n-th rising profile pairs with the n-th falling one.
// The precision is a constant of each instance, so that its shifts and masks are immediate.
template <bool kColumns, bool kHigh>
class Sweep {
public:
    using Active = MonoScanConverter::Active;

    Sweep(MonoScanConverter::Profiles& pr, const Bitmap& t, std::vector<int>& firstWaiting,
          std::vector<int>& waiting, std::vector<Active>& rising, std::vector<Active>& falling,
          std::vector<std::int32_t>& dropouts)
        : pr_(pr), list_(pr.list.data()), crossings_(pr.crossings.data()), t_(t), firstWaiting_(firstWaiting),
          waiting_(waiting), rising_(rising), falling_(falling), dropouts_(dropouts) {}

    void run();

private:
    // Moves every profile of a list on to its next crossing (rising profiles store theirs
    // upward, falling ones downward) and keeps the list ordered by it. Crossings move little
    // from one scanline to the next, so the list is nearly ordered already: an insertion pass
    // fused with the advance costs one comparison per profile when nothing passes another. It
    // is stable: profiles that meet keep their order, which the pairing of equal crossings
    // and the dropout rules' neighbours depend on.
    template <int kStep>
    void advance(std::vector<Active>& list) {
        Active* a = list.data();
        const std::size_t n = list.size();
        for (std::size_t i = 0; i < n; ++i) {
            Active moved = a[i];
            moved.x = crossings_[moved.at];
            moved.at += kStep;
            --moved.height;
            std::size_t j = i;
            for (; j > 0 && a[j - 1].x > moved.x; --j) a[j] = a[j - 1];
            a[j] = moved;
        }
    }
    // Profiles join their list after every one whose crossing on the last scanline is not
    // beyond their own, which is taken as 0 until their first advance; those starting together
    // in the order they were made. `first` heads the chain of those starting on this scanline
    // and is left empty.
    void enter(int& first) {
        std::size_t ups = 0, downs = 0;
        for (int k = first; k >= 0; k = waiting_[std::size_t(k)]) ++((list_[k].flags & kFlowUp) ? ups : downs);
        Active* up = open(rising_, ups);
        Active* down = open(falling_, downs);
        for (int k = first; k >= 0; k = waiting_[std::size_t(k)]) {
            const Profile& p = list_[k];
            const Active entry{0, std::int32_t(p.offset), std::int32_t(p.height), std::uint16_t(k),
                               std::uint8_t(p.flags & kModeMask), false};
            *((p.flags & kFlowUp) ? up++ : down++) = entry;
        }
        first = -1;
    }
    // Room for `count` entries before the list's first crossing beyond 0.
    static Active* open(std::vector<Active>& list, std::size_t count) {
        if (count == 0) return nullptr;
        const std::size_t size = list.size();
        std::size_t at = 0;
        while (at < size && list[at].x <= 0) ++at;
        list.resize(size + count);
        Active* a = list.data();
        std::memmove(a + at + count, a + at, (size - at) * sizeof(Active));
        return a + at;
    }
    static void dropFinished(std::vector<Active>& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [](const Active& a) { return a.height == 0; }),
                   list.end());
    }
    std::uint8_t* rowFromBottom(Pos row) const { return t_.bits + (t_.rows - 1 - row) * t_.pitch; }
    void setPixel(Pos column, Pos row) const {
        rowFromBottom(row)[column >> kBitsPerByteShift] |= std::uint8_t(kLeftBit >> (column & kBitInByteMask));
    }
    bool pixelSet(Pos column, Pos row) const {
        return rowFromBottom(row)[column >> kBitsPerByteShift] & (kLeftBit >> (column & kBitInByteMask));
    }
    // The extent across the scanlines: columns for rows, rows for columns.
    Pos across() const { return kColumns ? t_.rows : t_.widthPx; }
    void fill(std::uint8_t* row, Pos x1, Pos x2, unsigned mode) const;
    void markEnds(Pos column, Pos x1, Pos x2) const;
    void drop(Pos y, Pos x1, Pos x2, const Active& left, std::int32_t leftHeight, const Active& right) const;
    void sweepLine(Pos y);
    // Whether a list keeps its order on the band's next `lines` scanlines: each profile's
    // crossings not beyond the next one's.
    template <int kStep>
    bool keepsOrder(const std::vector<Active>& list, Pos lines) const;
    void sweepBand(Pos y, Pos lines);
    void columnSpans(Pos y, Pos lines, const Pos* up, const Pos* down, unsigned mode, std::size_t pair,
                     std::size_t pairs);

    static constexpr Precision p_{kHigh};
    MonoScanConverter::Profiles& pr_;
    const Profile* list_;
    const Pos* crossings_;
    const Bitmap& t_;
    std::vector<int>& firstWaiting_;
    std::vector<int>& waiting_;
    std::vector<Active>& rising_;
    std::vector<Active>& falling_;
    std::vector<std::int32_t>& dropouts_;
};

// Fills a row's span between two crossings (x1 <= x2): the pixels whose centres lie within it;
// a span just over a pixel wide with neither end on a centre gets only its first pixel.
template <bool kColumns, bool kHigh>
void Sweep<kColumns, kHigh>::fill(std::uint8_t* row, Pos x1, Pos x2, unsigned mode) const {
    Pos e1 = p_.ceiling(x1), e2 = p_.floor(x2);
    // Tested as one condition, without a branch for each part: the parts are cheap and a span's
    // width is unpredictable.
    const bool narrow = (mode != kNoDropouts) & (x2 - x1 - p_.one <= p_.jitter) & (e1 != x1) & (e2 != x2);
    e2 = narrow ? e1 : e2;
    e1 = p_.trunc(e1);
    e2 = p_.trunc(e2);
    const Pos width = t_.widthPx;
    if (e2 < 0 || e1 >= width) return;
    e1 = std::max<Pos>(e1, 0);
    e2 = std::min<Pos>(e2, width - 1);
    const Pos c1 = e1 >> kBitsPerByteShift;
    // A span within eight bytes of the row, from its first byte or else the row's last eight,
    // is ORed in as one word: pixels are most significant bit first, so the word is read
    // big-endian. Bytes of the word beyond the span get zeros ORed in, which leaves them as
    // they were.
    if (t_.pitch >= kWordBytes) {
        const Pos at = std::min(c1, t_.pitch - kWordBytes);  // the word's first byte
        const Pos firstBit = e1 - (at << kBitsPerByteShift), lastBit = e2 - (at << kBitsPerByteShift);
        if (lastBit < kWordBits) {
            const std::uint64_t bits = (kAllWordBits >> firstBit) & (kAllWordBits << (kWordBits - 1 - lastBit));
            std::uint8_t* wordAt = row + at;
            std::uint64_t word;
            std::memcpy(&word, wordAt, kWordBytes);
            word = toBigEndian(toBigEndian(word) | bits);
            std::memcpy(wordAt, &word, kWordBytes);
            return;
        }
    }
    Pos c2 = (e2 >> kBitsPerByteShift) - c1;
    const auto f1 = std::uint8_t(kAllBits >> (e1 & kBitInByteMask));
    const auto f2 = std::uint8_t(~(kLowSevenBits >> (e2 & kBitInByteMask)));
    std::uint8_t* target = row + c1;
    if (c2 == 0) {
        *target |= std::uint8_t(f1 & f2);
        return;
    }
    target[0] |= f1;
    while (--c2 > 0) *++target = std::uint8_t(kAllBits);
    target[1] |= f2;
}

// A column's span adds only its ends that lie exactly on a pixel centre: the row sweep may
// miss those where the outline runs along a row of centres. Everything else in the span the
// rows have drawn already.
template <bool kColumns, bool kHigh>
void Sweep<kColumns, kHigh>::markEnds(Pos column, Pos x1, Pos x2) const {
    if (p_.frac(x1) == 0) {
        const Pos row = p_.trunc(x1);
        if (row >= 0 && row < t_.rows) setPixel(column, row);
    }
    if (p_.frac(x2) == 0) {
        const Pos row = p_.trunc(x2);
        if (row >= 0 && row < t_.rows) setPixel(column, row);
    }
}

// Decides a span found within one pixel and on no centre (x1 <= x2), once every span of its
// scanline is drawn.
template <bool kColumns, bool kHigh>
void Sweep<kColumns, kHigh>::drop(Pos y, Pos x1, Pos x2, const Active& leftActive, std::int32_t leftHeight,
                                  const Active& rightActive) const {
    const Profile& left = list_[leftActive.profile];
    const Profile& right = list_[rightActive.profile];
    const int leftIndex = leftActive.profile, rightIndex = rightActive.profile;
    Pos e1 = p_.ceiling(x1);
    const Pos e2 = p_.floor(x2);
    Pos pxl = e1;
    if (e1 > e2) {
        // No pixel centre inside: a dropout, drawn only when the span lies within one pixel.
        if (e1 != e2 + p_.one) return;
        const unsigned mode = leftActive.mode;
        switch (mode) {
        case kSimpleWithStubs:
            pxl = e2;
            break;
        case kSmartWithStubs:
            pxl = p_.smart(x1, x2);
            break;
        case kSimpleNoStubs:
        case kSmartNoStubs:
            // A stub: the tip of a contour's two profiles meeting at its top or bottom, drawn
            // only when its end overshoots the scanline and it covers half a pixel.
            if (left.next == rightIndex && leftHeight <= 0 &&
                !((left.flags & kOvershootTop) && x2 - x1 >= p_.half)) {
                return;
            }
            if (right.next == leftIndex && left.start == y &&
                !((left.flags & kOvershootBottom) && x2 - x1 >= p_.half)) {
                return;
            }
            pxl = (mode & ~kExcludeStubs) == kSimpleWithStubs ? e2 : p_.smart(x1, x2);
            break;
        default:
            return;
        }
        // A dropout pixel that would fall outside the bitmap goes to the one inside.
        if (pxl < 0) {
            pxl = e1;
        } else if (p_.trunc(pxl) >= across()) {
            pxl = e2;
        }
        // Nothing to add when the other pixel beside the span is already ink.
        const Pos other = p_.trunc(pxl == e1 ? e2 : e1);
        if (other >= 0 && other < across() &&
            (kColumns ? pixelSet(y, other) : pixelSet(other, y))) {
            return;
        }
    }
    const Pos at = p_.trunc(pxl);
    if (at >= 0 && at < across()) {
        if constexpr (kColumns) {
            setPixel(y, at);
        } else {
            setPixel(at, y);
        }
    }
}

// One scanline: every pair's span, then the dropouts among them.
template <bool kColumns, bool kHigh>
void Sweep<kColumns, kHigh>::sweepLine(Pos y) {
    const std::size_t pairs = std::min(rising_.size(), falling_.size());
    Active* rising = rising_.data();
    Active* falling = falling_.data();
    std::uint8_t* row = kColumns ? nullptr : rowFromBottom(y);
    const Pos whole = -p_.one;
    bool dropouts = false;
    for (std::size_t i = 0; i < pairs; ++i) {
        Active& l = rising[i];
        Active& r = falling[i];
        Pos x1 = l.x, x2 = r.x;
        if (x1 > x2) std::swap(x1, x2);
        if (p_.frac(x1) != 0 && p_.frac(x2) != 0 && (x1 & whole) == (x2 & whole)) {
            // Both ends inside the same pixel, short of its centre or past it: no centre lies
            // between them, and whether a pixel is drawn is decided after every span of the
            // line. The pair keeps its ends in order for that.
            if (l.mode != kNoDropouts) {
                l.x = x1;
                r.x = x2;
                l.marked = true;
                dropouts = true;
            }
            continue;
        }
        if constexpr (kColumns) {
            markEnds(y, x1, x2);
        } else {
            fill(row, x1, x2, l.mode);
        }
    }
    if (!dropouts) return;
    for (std::size_t i = 0; i < pairs; ++i) {
        Active& l = rising[i];
        if (!l.marked) continue;
        l.marked = false;
        drop(y, l.x, falling[i].x, l, l.height, falling[i]);
    }
}

template <bool kColumns, bool kHigh>
template <int kStep>
bool Sweep<kColumns, kHigh>::keepsOrder(const std::vector<Active>& list, Pos lines) const {
    // A falling profile stores the band's crossings below its entry's, a rising one above: read
    // from the lowest address, two neighbours' run over the same scanlines in the same order. A
    // crossing beyond the next profile's makes their difference negative, and with it the OR of
    // all differences (crossings stay far inside 62 bits), which needs no branch a scanline.
    const Pos shift = kStep > 0 ? 0 : 1 - lines;
    for (std::size_t j = 1; j < list.size(); ++j) {
        const Pos* a = crossings_ + list[j - 1].at + shift;
        const Pos* b = crossings_ + list[j].at + shift;
        Pos differences = 0;
        for (Pos k = 0; k < lines; ++k) differences |= b[k] - a[k];
        if (differences < 0) return false;
    }
    return true;
}

// One pair's spans down a column band, its crossings `up[k]` and `down[-k]` on the band's k-th
// scanline. Only a span end exactly on a pixel centre, or (with dropouts) a span within one
// pixel, which the dropout rules decide later, can add a pixel; the rows have drawn the rest,
// and most spans are neither. Runs of scanlines are tested for both at once without branches
// (the test may flag a span it need not: a span across 0 is taken as within one pixel), and
// only a flagged run is looked at span by span.
template <bool kColumns, bool kHigh>
void Sweep<kColumns, kHigh>::columnSpans(Pos y, Pos lines, const Pos* up, const Pos* down, unsigned mode,
                                         std::size_t pair, std::size_t pairs) {
    constexpr Pos kRunLines = 8;
    constexpr Pos fraction = p_.one - 1, whole = -p_.one;
    const Pos withinMask = mode != kNoDropouts ? ~Pos(0) : 0;
    for (Pos from = 0; from < lines; from += kRunLines) {
        const Pos to = std::min(lines, from + kRunLines);
        // Negative once some end has no fraction or some span lies within one pixel.
        auto flag = [&](Pos k) {
            const Pos x1 = up[k], x2 = down[-k];
            return ((x1 & fraction) - 1) | ((x2 & fraction) - 1) | ((((x1 ^ x2) & whole) - 1) & withinMask);
        };
        Pos flagged = 0;
        for (Pos k = from; k < to; ++k) flagged |= flag(k);
        if (flagged >= 0) continue;
        for (Pos k = from; k < to; ++k) {
            if (flag(k) >= 0) continue;
            Pos x1 = up[k], x2 = down[-k];
            if (x1 > x2) std::swap(x1, x2);
            if (p_.frac(x1) != 0 && p_.frac(x2) != 0 && (x1 & whole) == (x2 & whole)) {
                if (mode != kNoDropouts) dropouts_.push_back(std::int32_t(k * Pos(pairs) + Pos(pair)));
            } else {
                markEnds(y + k, x1, x2);
            }
        }
    }
}

// A band whose lists keep their order all through, swept a pair at a time down its scanlines:
// the pairing is the same on every scanline, and a span only touches its own scanline, so the
// spans may be drawn in any order. The dropout rules read the pixels of their own scanline
// that its spans and the dropouts before set: they are decided after every span of the band,
// a scanline at a time and on each in pair order, which leaves them what they would read
// sweeping a scanline at a time. The lists hold the band's first scanline on entry and its
// last on return.
template <bool kColumns, bool kHigh>
void Sweep<kColumns, kHigh>::sweepBand(Pos y, Pos lines) {
    const std::size_t pairs = std::min(rising_.size(), falling_.size());
    const Pos whole = -p_.one;
    dropouts_.clear();
    // The crossings of the band's first scanline: the lists' entries point one past them.
    auto first = [this](const Active& a, int step) { return crossings_ + a.at - step; };
    for (std::size_t i = 0; i < pairs; ++i) {
        const Active& l = rising_[i];
        const Pos* up = first(l, 1);
        const Pos* down = first(falling_[i], -1);
        const unsigned mode = l.mode;
        if constexpr (kColumns) {
            columnSpans(y, lines, up, down, mode, i, pairs);
            continue;
        }
        Pos rowAt = (t_.rows - 1 - y) * t_.pitch;  // the scanline's row in the bitmap, in bytes
        for (Pos k = 0; k < lines; ++k) {
            Pos x1 = up[k], x2 = down[-k];
            if (x1 > x2) std::swap(x1, x2);
            if (p_.frac(x1) != 0 && p_.frac(x2) != 0 && (x1 & whole) == (x2 & whole)) {
                if (mode != kNoDropouts) dropouts_.push_back(std::int32_t(k * Pos(pairs) + Pos(i)));
            } else {
                fill(t_.bits + rowAt, x1, x2, mode);
            }
            rowAt -= t_.pitch;
        }
    }
    if (!dropouts_.empty()) {
        std::sort(dropouts_.begin(), dropouts_.end());
        for (const std::int32_t key : dropouts_) {
            const Pos k = key / Pos(pairs);
            const std::size_t i = std::size_t(key % Pos(pairs));
            const Active& l = rising_[i];
            const Active& r = falling_[i];
            Pos x1 = first(l, 1)[k], x2 = first(r, -1)[-k];
            if (x1 > x2) std::swap(x1, x2);
            drop(y + k, x1, x2, l, std::int32_t(l.height - k), r);
        }
    }
    // On to the band's last scanline, as the lists would stand after sweeping it: a pair
    // whose span there waited for the dropout rules holds its ends in order.
    const auto last = std::int32_t(lines - 1);
    for (Active& a : rising_) {
        a.at += last;
        a.height -= last;
        a.x = crossings_[a.at - 1];
    }
    for (Active& a : falling_) {
        a.at -= last;
        a.height -= last;
        a.x = crossings_[a.at + 1];
    }
    for (std::size_t i = 0; i < pairs; ++i) {
        Active& l = rising_[i];
        Active& r = falling_[i];
        const Pos x1 = std::min(l.x, r.x), x2 = std::max(l.x, r.x);
        if (l.mode != kNoDropouts && p_.frac(x1) != 0 && p_.frac(x2) != 0 && (x1 & whole) == (x2 & whole)) {
            l.x = x1;
            r.x = x2;
        }
    }
}

template <bool kColumns, bool kHigh>
void Sweep<kColumns, kHigh>::run() {
    const int n = pr_.count;
    if (n == 0) return;
    // Profiles chained by the scanline they start on, each chain in the order they were made,
    // which is the order they join their lists in. Every start is a turn, and every chain is
    // emptied at its turn, which leaves the table empty for the next pass.
    const std::vector<std::int64_t>& turns = pr_.turns;
    const Pos lowest = turns.front();
    const auto scanlines = std::size_t(turns.back() - lowest + 1);
    if (firstWaiting_.size() < scanlines) firstWaiting_.resize(scanlines, -1);
    waiting_.resize(std::size_t(n));
    for (int k = n - 1; k >= 0; --k) {
        int& first = firstWaiting_[std::size_t(list_[k].start - lowest)];
        waiting_[std::size_t(k)] = first;
        first = k;
    }
    rising_.clear();
    falling_.clear();
    // The turns run from the lowest start to the scanline past the highest end; a band
    // between two turns has the same profiles all through.
    Pos y = lowest;
    for (std::size_t t = 1; t < turns.size(); ++t) {
        enter(firstWaiting_[std::size_t(y - lowest)]);
        const Pos bandEnd = turns[t];
        advance<1>(rising_);
        advance<-1>(falling_);
        // Outlines rarely cross themselves: most bands keep the order their first scanline
        // gives the lists, and are swept without ordering them again.
        const Pos rest = bandEnd - y - 1;
        if (rest > 0 && keepsOrder<1>(rising_, rest) && keepsOrder<-1>(falling_, rest)) {
            sweepBand(y, rest + 1);
            y = bandEnd;
        } else {
            for (;;) {
                sweepLine(y);
                if (++y >= bandEnd) break;
                advance<1>(rising_);
                advance<-1>(falling_);
            }
        }
        dropFinished(rising_);
        dropFinished(falling_);
    }
}

}  // namespace

MonoScanConverter::Result MonoScanConverter::draw(const FT_Outline& o, const Bitmap& target) {
    if (o.n_points == 0 || o.n_contours <= 0) return Result::kDrawn;
    if (!o.contours || !o.points || !o.tags) return Result::kNotExact;
    if (o.n_points != o.contours[o.n_contours - 1] + 1) return Result::kNotExact;
    if (target.widthPx <= 0 || target.rows <= 0) return Result::kDrawn;
    if (!target.bits || target.pitch <= 0) return Result::kNotExact;
    if (target.widthPx > kMaxSidePx || target.rows > kMaxSidePx) return Result::kNotExact;
    // Contours in order, each of at least one point.
    for (int i = 0, previous = -1; i < o.n_contours; previous = o.contours[i], ++i) {
        if (o.contours[i] <= previous) return Result::kNotExact;
    }
    for (int k = 0; k < o.n_points; ++k) {
        const FT_Vector& v = o.points[k];
        if (v.x < -kOutlineLimit26_6 || v.x > kOutlineLimit26_6 || v.y < -kOutlineLimit26_6 ||
            v.y > kOutlineLimit26_6) {
            return Result::kNotExact;
        }
    }
    const Precision p((o.flags & FT_OUTLINE_HIGH_PRECISION) != 0);
    unsigned dropMode = kNoDropouts;
    if (!(o.flags & FT_OUTLINE_IGNORE_DROPOUTS)) {
        dropMode = (o.flags & FT_OUTLINE_SMART_DROPOUTS) ? kSmartWithStubs : kSimpleWithStubs;
        if (!(o.flags & FT_OUTLINE_INCLUDE_STUBS)) dropMode += kExcludeStubs;
    }
    // Both directions are decomposed before anything is drawn, so that an outline left to
    // FreeType finds the bitmap as it was. The column pass starts with the dropout mode the
    // row pass's contours left.
    const bool columns = !(o.flags & FT_OUTLINE_SINGLE_PASS);
    Decomposer rows(p, vertical_, dropMode, 0, Pos(target.rows - 1) * p.one);
    if (!rows.convert(o, false)) return Result::kNotExact;
    if (columns) {
        Decomposer cols(p, horizontal_, dropMode, 0, Pos(target.widthPx - 1) * p.one);
        if (!cols.convert(o, true)) return Result::kNotExact;
    }
    if (p.bits == kHighPrecisionBits) {
        Sweep<false, true>(vertical_, target, firstWaiting_, waiting_, rising_, falling_, dropouts_).run();
        if (columns) {
            Sweep<true, true>(horizontal_, target, firstWaiting_, waiting_, rising_, falling_, dropouts_).run();
        }
    } else {
        Sweep<false, false>(vertical_, target, firstWaiting_, waiting_, rising_, falling_, dropouts_).run();
        if (columns) {
            Sweep<true, false>(horizontal_, target, firstWaiting_, waiting_, rising_, falling_, dropouts_).run();
        }
    }
    return Result::kDrawn;
}

}  // namespace gdi
