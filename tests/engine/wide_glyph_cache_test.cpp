// The bounded cache of wide glyphs: least recently used out once the bytes pass the bound,
// never a glyph the current line uses, and keys that keep fonts and faces apart.
#include <gtest/gtest.h>

#include <cstring>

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

TEST(WideGlyphCache, KeysKeepFontsFacesAndGlyphsApart) {
    const std::uint64_t a = WideGlyphCache::keyOf(0, 0, 5);
    for (std::uint64_t other : {WideGlyphCache::keyOf(1, 0, 5), WideGlyphCache::keyOf(0, 1, 5),
                                WideGlyphCache::keyOf(0, 0, 6),
                                WideGlyphCache::keyOf(0, 0, 5 + (1u << 16))}) {
        EXPECT_NE(a, other);
    }
    WideGlyphCache cache;
    addGlyph(cache, a, 3);
    EXPECT_EQ(&cache.add(a), cache.find(a)) << "adding a kept key gives its record back";
    EXPECT_EQ(cache.count(), 1u);
}

}  // namespace
