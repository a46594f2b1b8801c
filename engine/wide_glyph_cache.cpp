// The bounded cache of wide glyphs: a list in order of use and an index into it.
#include "engine/wide_glyph_cache.h"

namespace {
// What keeping one glyph costs beyond its gray bytes: the list node and the index entry.
constexpr std::size_t kEntryOverheadBytes = sizeof(void*) * 8 + 64;
}  // namespace

void WideGlyphCache::touch(std::list<Entry>::iterator it) {
    it->line = line_;
    if (it != recent_.begin()) recent_.splice(recent_.begin(), recent_, it);
}

GlyphRec* WideGlyphCache::find(std::uint64_t key) {
    auto found = index_.find(key);
    if (found == index_.end()) return nullptr;
    touch(found->second);
    return &found->second->glyph;
}

const GlyphRec* WideGlyphCache::peek(std::uint64_t key) const {
    auto found = index_.find(key);
    return found == index_.end() ? nullptr : &found->second->glyph;
}

GlyphRec& WideGlyphCache::add(std::uint64_t key) {
    if (auto found = index_.find(key); found != index_.end()) {
        touch(found->second);
        return found->second->glyph;
    }
    recent_.emplace_front();
    Entry& entry = recent_.front();
    entry.key = key;
    entry.line = line_;
    entry.bytes = kEntryOverheadBytes;
    bytes_ += entry.bytes;
    index_.emplace(key, recent_.begin());
    return entry.glyph;
}

void WideGlyphCache::made(std::uint64_t key) {
    auto found = index_.find(key);
    if (found == index_.end()) return;
    Entry& entry = *found->second;
    const GlyphRec& g = entry.glyph;
    const std::size_t gray = g.bits ? std::size_t(g.width) * std::size_t(g.rows) : 0;
    bytes_ += kEntryOverheadBytes + gray - entry.bytes;
    entry.bytes = kEntryOverheadBytes + gray;
    while (bytes_ > capacityBytes_ && !recent_.empty() && recent_.back().line != line_) {
        bytes_ -= recent_.back().bytes;
        index_.erase(recent_.back().key);
        recent_.pop_back();
    }
}
