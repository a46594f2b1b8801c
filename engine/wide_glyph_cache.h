// The glyphs of characters beyond the Windows-1252 set: made on first use by the same 4x
// method, found by (antialiased font, face, glyph index), and kept in a cache bounded by its
// bytes, least recently used out. Glyphs used since the last newLine are never put out, so a
// line being composed keeps every glyph it points at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

#include "engine/glyph_rec.h"

// The default bound of the cache.
constexpr std::size_t kWideGlyphCacheBytes = std::size_t(64) << 20;

class WideGlyphCache {
public:
    // A glyph's key: the antialiased font 0..3, the face slot of the platform's fallback chain
    // (0 the font's own face) and the glyph's index in that face.
    static std::uint64_t keyOf(int font, std::uint16_t faceSlot, std::uint32_t glyphIndex) {
        return (std::uint64_t(font) << 48) | (std::uint64_t(faceSlot) << 32) | glyphIndex;
    }

    explicit WideGlyphCache(std::size_t capacityBytes = kWideGlyphCacheBytes)
        : capacityBytes_(capacityBytes) {}
    WideGlyphCache(const WideGlyphCache&) = delete;
    WideGlyphCache& operator=(const WideGlyphCache&) = delete;

    // The glyph of key, now the most recently used; null when it is not kept.
    GlyphRec* find(std::uint64_t key);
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
