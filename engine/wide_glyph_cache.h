// The glyphs of characters beyond the Windows-1252 set: made on first use by the same 4x
// method, found by (antialiased font, face, glyph index), and kept in a cache bounded by its
// bytes, least recently used out. Glyphs used since the last newLine are never put out, so a
// line being composed keeps every glyph it points at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

#include "base/units.h"
#include "engine/glyph_rec.h"

// The default bound of the cache.
constexpr std::size_t kWideGlyphCacheBytes = std::size_t(64) << 20;

class WideGlyphCache {
public:
    // A glyph's key: the antialiased font 0..3, the face slot of the platform's fallback chain
    // (0 the font's own face), the glyph's index in that face and, for a glyph of a shaped
    // line, its phase: how many subpixels (0..3) right of and below a screen pixel's corner
    // its origin lies. Phase 0 is the key a character's glyph has on every other path.
    static std::uint64_t keyOf(int font, std::uint16_t faceSlot, std::uint32_t glyphIndex,
                               int phaseXSub = 0, int phaseYSub = 0) {
        return (std::uint64_t(phaseYSub & kPhaseMask) << kPhaseYShift) |
               (std::uint64_t(phaseXSub & kPhaseMask) << kPhaseXShift) |
               (std::uint64_t(font) << kFontShift) | (std::uint64_t(faceSlot) << kFaceShift) |
               glyphIndex;
    }

    explicit WideGlyphCache(std::size_t capacityBytes = kWideGlyphCacheBytes)
        : capacityBytes_(capacityBytes) {}
    WideGlyphCache(const WideGlyphCache&) = delete;
    WideGlyphCache& operator=(const WideGlyphCache&) = delete;

    // The glyph of key, now the most recently used; null when it is not kept.
    GlyphRec* find(std::uint64_t key);
    // The same without counting it as used.
    const GlyphRec* peek(std::uint64_t key) const;
    // A fresh empty record for key, the most recently used, for the caller to make; call
    // `made` once its bits are there so that they count.
    GlyphRec& add(std::uint64_t key);
    // Counts the bytes of a record add gave, then puts out the least recently used glyphs
    // while the cache holds more than its bound (never one used since newLine).
    void made(std::uint64_t key);
    // Begins a new line: the glyphs used so far may be put out again.
    void newLine() { ++line_; }

    std::size_t bytes() const { return bytes_; }
    std::size_t count() const { return index_.size(); }
    std::size_t capacityBytes() const { return capacityBytes_; }

private:
    // Bits of a key: the glyph index in 0..31, the face slot in 32..47, the font in 48..49,
    // the phases in 52..53 (across) and 54..55 (down).
    static constexpr int kFaceShift = 32;
    static constexpr int kFontShift = 48;
    static constexpr int kPhaseXShift = 52;
    static constexpr int kPhaseYShift = 54;
    static constexpr int kPhaseMask = units::kSubPerPx - 1;
    static_assert((units::kSubPerPx & kPhaseMask) == 0, "a phase takes whole bits");

    struct Entry {
        std::uint64_t key = 0;
        GlyphRec glyph;
        std::size_t bytes = 0;
        std::uint64_t line = 0;  // the line that used it last
    };
    void touch(std::list<Entry>::iterator it);

    std::size_t capacityBytes_;
    std::size_t bytes_ = 0;
    std::uint64_t line_ = 0;
    std::list<Entry> recent_;  // most recently used first
    std::unordered_map<std::uint64_t, std::list<Entry>::iterator> index_;
};
