// The bounded cache of wide glyphs: least recently used out once the bytes pass the bound,
// never a glyph the current line uses, and keys that keep fonts, faces and phases apart.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "base/font_index.h"
#include "base/units.h"
#include "engine/wide_glyph_cache.h"

namespace {

// Adds a glyph of `side` x `side` gray bytes under key.
void addGlyph(WideGlyphCache& cache, std::uint64_t key, int side) {
    GlyphRec& g = cache.add(key);
    g.width = std::int16_t(side);
    g.rows = std::int16_t(side);
    g.bits = new std::uint8_t[std::size_t(side) * side];
    std::memset(g.bits, 7, std::size_t(side) * side);
    cache.made(key);
}

TEST(WideGlyphCache, PutsOutTheLeastRecentlyUsedBeyondItsBound) {
    constexpr int kSide = 100;  // 10 000 gray bytes a glyph
    WideGlyphCache cache(45000);
    for (std::uint64_t k = 1; k <= 4; ++k) {
        cache.newLine();
        addGlyph(cache, k, kSide);
    }
    EXPECT_EQ(cache.count(), 4u);
    cache.newLine();
    ASSERT_NE(cache.find(1), nullptr);  // 1 is now the most recent, 2 the least
    addGlyph(cache, 5, kSide);
    EXPECT_EQ(cache.find(2), nullptr);
    for (std::uint64_t k : {1, 3, 4, 5}) EXPECT_NE(cache.find(k), nullptr) << k;
    EXPECT_LE(cache.bytes(), cache.capacityBytes());
    EXPECT_EQ(cache.find(5)->bits[0], 7);
}

TEST(WideGlyphCache, KeepsEveryGlyphTheCurrentLineUses) {
    WideGlyphCache cache(30000);
    cache.newLine();
    for (std::uint64_t k = 1; k <= 6; ++k) addGlyph(cache, k, 100);
    EXPECT_EQ(cache.count(), 6u) << "one line's glyphs stay, past the bound";
    cache.newLine();
    addGlyph(cache, 7, 100);
    EXPECT_LE(cache.bytes(), cache.capacityBytes());
    EXPECT_NE(cache.find(7), nullptr);
    EXPECT_EQ(cache.find(1), nullptr);
}

TEST(WideGlyphCache, KeysKeepFontsFacesGlyphsAndPhasesApart) {
    const std::uint64_t a = WideGlyphCache::keyOf(0, 0, 5);
    EXPECT_EQ(WideGlyphCache::keyOf(0, 0, 5, 0, 0), a) << "phase 0 is the key of every other path";
    // Every field at its extremes: no two combinations share a key.
    std::set<std::uint64_t> keys;
    std::size_t combinations = 0;
    for (int font = 0; font < kStyleCount; ++font)
        for (std::uint16_t face : {std::uint16_t(0), std::uint16_t(1), std::uint16_t(0xFFFF)})
            for (std::uint32_t glyph : {5u, 6u, 5u + (1u << 16), 0xFFFFFFFFu})
                for (int phaseX = 0; phaseX < units::kSubPerPx; ++phaseX)
                    for (int phaseY = 0; phaseY < units::kSubPerPx; ++phaseY, ++combinations)
                        keys.insert(WideGlyphCache::keyOf(font, face, glyph, phaseX, phaseY));
    EXPECT_EQ(keys.size(), combinations);
    WideGlyphCache cache;
    addGlyph(cache, a, 3);
    EXPECT_EQ(&cache.add(a), cache.find(a)) << "adding a kept key gives its record back";
    EXPECT_EQ(cache.count(), 1u);
}

}  // namespace
