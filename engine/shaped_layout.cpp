// Laying out and drawing a paragraph through the shaper: direction levels and script runs
// from unicode/, each run shaped once by the platform (ShapeRunExW) in its own font (the
// default style's, or in a markup paragraph the style of its characters) with the runs beside
// it of its level and script as context, so that letters join across a change of style; lines
// fitted by clusters and broken at the Unicode break opportunities on the logical text, each
// line reordered and its glyphs placed at the shaper's positions. Glyphs are made by the same
// 4x method as every other and kept in the wide cache by face and glyph index.
#include <algorithm>
#include <cstring>
#include <memory>

#include "base/units.h"
#include "engine/gray_reduce.h"
#include "engine/shaped_layout.h"
#include "engine/type_engine.h"
#include "platform/gdi.h"
#include "render/memory_dc.h"
#include "unicode/bidi.h"
#include "unicode/clusters.h"
#include "unicode/line_breaks.h"
#include "unicode/scripts.h"

namespace {

constexpr int kShapedUnitsPerSub = 64;  // the shaper's positions: 64ths of a subpixel
constexpr char32_t kSpace = U' ';
// Each side of the line gets a third of the line height as room for overhanging ink, as for
// every other line.
constexpr int kMarginDivisor = 3;

// A noncharacter, which no face maps: drawn, it shows a face's missing glyph.
constexpr char32_t kNoFaceHasIt = 0xFFFE;
constexpr int kShapedUnitsShift = 6;  // log2 of kShapedUnitsPerSub
static_assert(1 << kShapedUnitsShift == kShapedUnitsPerSub);
// Glyphs a run is first given room for per character: a conjunct or a split vowel sign gives
// more glyphs than characters, rarely more than this; a larger need is asked again.
constexpr std::size_t kGlyphsPerCharacter = 2;
constexpr std::size_t kSpareGlyphs = 8;

// A shaper position (64ths of a subpixel) to the nearest subpixel, halves up (an arithmetic
// shift, so that a negative offset rounds as a positive one).
std::int32_t shapedToSub(std::int32_t v64) {
    return (v64 + kShapedUnitsPerSub / 2) >> kShapedUnitsShift;
}

// The same in screen pixels: to the nearest subpixel, then as every position is.
std::int32_t shapedToPx(std::int32_t v64) { return units::subToPx(shapedToSub(v64)); }

// Where inside its screen pixel an origin lies, in subpixels 0..3 (also for a negative one).
std::uint8_t phaseOf(std::int32_t sub) {
    return std::uint8_t(sub & (units::kSubPerPx - 1));
}

// A glyph of a shaped line at the shaper's pen position and offsets (64ths of a subpixel,
// y upward): its origin in subpixels, y downward, and its phase there. Glyph 0 of the font's
// own face stands for a character no face has, which is made as every other path makes it,
// at phase 0, and so keeps the key it has there.
PlacedGlyph placeGlyph(int font, const SHAPEDGLYPH& g, std::int32_t pen64) {
    PlacedGlyph placed;
    placed.glyphIndex = g.glyphIndex;
    placed.faceSlot = g.faceSlot;
    placed.font = std::uint8_t(font);
    placed.xSub = shapedToSub(pen64 + g.xOffset);
    placed.ySub = shapedToSub(-g.yOffset);
    const bool noFaceHasIt = g.faceSlot == 0 && g.glyphIndex == 0;
    placed.phaseXSub = noFaceHasIt ? 0 : phaseOf(placed.xSub);
    placed.phaseYSub = noFaceHasIt ? 0 : phaseOf(placed.ySub);
    placed.key = WideGlyphCache::keyOf(font, g.faceSlot, g.glyphIndex, placed.phaseXSub,
                                       placed.phaseYSub);
    return placed;
}

// The screen pixel a placed glyph's image is drawn from: its origin less the phase the image
// was made at, rounded as every position is. For a glyph made at its own phase that is the
// pixel the origin lies in; for one made at phase 0 the pixel nearest the origin.
std::int32_t imagePx(std::int32_t originSub, std::uint8_t phaseSub) {
    return units::subToPx(originSub - phaseSub);
}

// A memory DC with a font selected (and the mono raster, when given) for the length of a
// layout or of a line's glyphs; everything selected is put back when it ends.
class FontDc {
public:
    FontDc(HFONT font, HBITMAP raster) : dc_(makeMemoryDC(nullptr)) {
        if (dc_ == nullptr) return;
        select(font);
        if (raster != nullptr) previousBitmap_ = SelectObject(dc_, raster);
    }
    ~FontDc() {
        if (dc_ == nullptr) return;
        if (previousBitmap_ != nullptr) SelectObject(dc_, previousBitmap_);
        SelectObject(dc_, GetStockObject(SYSTEM_FONT));
        DeleteDC(dc_);
    }
    FontDc(const FontDc&) = delete;
    FontDc& operator=(const FontDc&) = delete;
    HDC dc() const { return dc_; }
    // Selects font unless it is selected already (the runs of a line mostly share one).
    void select(HFONT font) {
        if (dc_ == nullptr || font == selected_) return;
        SelectObject(dc_, font);
        selected_ = font;
    }

private:
    HDC dc_;
    HGDIOBJ previousBitmap_ = nullptr;
    HFONT selected_ = nullptr;
};

// The antialiased font a character of a shaped paragraph is shaped and drawn in: its markup
// style, or the default style without markup. A plain TrueType index takes the antialiased
// font of its style, so that a word whose style letter changes between the two kinds stays
// one run and joins as the font says.
int shapingFontOf(const FontIndex* attrs, int i, int defaultFont) {
    return attrs != nullptr ? attrs[i] & (kStyleCount - 1) : defaultFont;
}

// Shapes text[start, end) into glyphs whose clusters are paragraph offsets, with
// text[contextStart, contextEnd) (which holds it) as the context the shaper looks at; false on
// failure.
bool shapeRange(HDC dc, const char32_t* text, int contextStart, int contextEnd, int start,
                int end, unicode::ScriptTag script, bool rightToLeft,
                std::vector<SHAPEDGLYPH>& out) {
    const int count = end - start;
    const int contextCount = contextEnd - contextStart;
    const int runStart = start - contextStart;
    const BOOL rtl = rightToLeft ? TRUE : FALSE;
    out.resize(std::size_t(count) * kGlyphsPerCharacter + kSpareGlyphs);
    int n = ShapeRunExW(dc, text + contextStart, contextCount, runStart, count, script, rtl,
                        out.data(), int(out.size()));
    if (n > int(out.size())) {
        out.resize(std::size_t(n));
        n = ShapeRunExW(dc, text + contextStart, contextCount, runStart, count, script, rtl,
                        out.data(), int(out.size()));
    }
    if (n < 0 || n > int(out.size())) {
        out.clear();
        return false;
    }
    out.resize(std::size_t(n));
    for (SHAPEDGLYPH& g : out) g.cluster += start;
    return true;
}

// A run of one level, one script and one font, shaped once for the whole paragraph.
// Its context is the stretch of the paragraph of the same level and script around it (the
// items beside it in other fonts), which the shaper looks at so that letters join across a
// change of style.
struct Item {
    int start = 0;
    int end = 0;
    unicode::BidiLevel level = 0;
    unicode::ScriptTag script = unicode::kScriptCommon;
    int font = 0;  // antialiased, 0..3
    std::vector<SHAPEDGLYPH> glyphs;  // left to right
    int contextStart = 0;
    int contextEnd = 0;
};

// What the line fitting needs of each character of the paragraph.
struct CharInfo {
    std::int32_t advance64 = 0;  // of its cluster, on the cluster's first character
    bool clusterStart = false;
    bool unsafeBefore = false;   // cutting before it needs a new shaping
    int item = 0;
};

}  // namespace

ErrorCode TypeEngine::layoutShaped(const char32_t* text, int n, int widthPx,
                                   ShapedParagraph& out, const FontIndex* attrs) {
    out = ShapedParagraph{};
    if (text == nullptr || n < 1) return kNoProblem;
    if (attrs != nullptr)
        if (ErrorCode error = useStyleFonts(); error != kNoProblem) return error;
    const int defaultFont = defaultStyle_ & (kStyleCount - 1);
    FontDc dc(fonts_[shapingFontOf(attrs, 0, defaultFont)].hFont, nullptr);
    if (dc.dc() == nullptr) return kGdiFailed;

    unicode::ParagraphLevels levels;
    // Without memory for the levels the paragraph stays in its direction's one level.
    unicode::paragraphLevels(text, std::size_t(n), levels);
    out.rightToLeft = levels.direction == unicode::Direction::RightToLeft;
    const std::vector<unicode::ScriptRun> scripts = unicode::scriptRuns(text, std::size_t(n));

    // Items: cut wherever the level, the script or the font changes.
    std::vector<Item> items;
    std::vector<CharInfo> chars(static_cast<std::size_t>(n));
    std::size_t run = 0;
    for (int i = 0; i < n; ++i) {
        while (run + 1 < scripts.size() && std::size_t(i) >= scripts[run].start + scripts[run].length)
            ++run;
        const unicode::BidiLevel level = levels.levels[std::size_t(i)];
        const bool sameRun = !items.empty() && items.back().level == level &&
                             items.back().script == scripts[run].script &&
                             i != int(scripts[run].start);
        // A combining mark that continues the user-perceived character before it stays in
        // that character's font: the shaper places a mark only on a base of its own run, and
        // breaks a syllable cut before one (a dotted circle for a base).
        const bool keepsItsBase = sameRun && unicode::isCombiningMark(text[i]) &&
                                  unicode::clusterCut(text, std::size_t(i), text[i]) !=
                                      std::size_t(i);
        const int font = keepsItsBase ? items.back().font : shapingFontOf(attrs, i, defaultFont);
        if (!sameRun || items.back().font != font) {
            if (!items.empty()) items.back().end = i;
            items.push_back(Item{i, n, level, scripts[run].script, font, {}});
        }
        chars[std::size_t(i)].item = int(items.size() - 1);
    }
    // Each item's context: the items beside it of its level and script.
    for (std::size_t k = 0; k < items.size();) {
        std::size_t last = k;
        while (last + 1 < items.size() && items[last + 1].level == items[k].level &&
               items[last + 1].script == items[k].script)
            ++last;
        for (std::size_t j = k; j <= last; ++j) {
            items[j].contextStart = items[k].start;
            items[j].contextEnd = items[last].end;
        }
        k = last + 1;
    }
    for (Item& item : items) {
        dc.select(fonts_[item.font].hFont);
        if (!shapeRange(dc.dc(), text, item.contextStart, item.contextEnd, item.start, item.end,
                        item.script, unicode::isRightToLeft(item.level), item.glyphs))
            return kGdiFailed;
        for (const SHAPEDGLYPH& g : item.glyphs) {
            CharInfo& c = chars[std::size_t(g.cluster)];
            c.clusterStart = true;
            c.advance64 += g.advance;
            if (g.unsafeToBreak) c.unsafeBefore = true;
        }
        chars[std::size_t(item.start)].clusterStart = true;
    }

    std::vector<unicode::BreakAfter> breaks(static_cast<std::size_t>(n));
    unicode::findLineBreaks(text, std::size_t(n), breaks.data());
    const std::int64_t limit64 = std::int64_t(units::pxToSub(widthPx)) * kShapedUnitsPerSub;
    auto nextCluster = [&](int i) {
        for (++i; i < n && !chars[std::size_t(i)].clusterStart;) ++i;
        return i;
    };

    for (int start = 0; start < n;) {
        // Whole clusters while they fit; the first always goes on the line.
        std::int64_t sum = 0;
        int fitted = start;
        for (int c = start; c < n;) {
            const int next = nextCluster(c);
            const std::int64_t w = chars[std::size_t(c)].advance64;
            if (fitted > start && sum + w > limit64) break;
            sum += w;
            fitted = next;
            c = next;
        }
        int end = fitted;
        if (fitted < n) {
            int mustEnd = -1;
            for (int i = start; i + 1 < fitted; ++i) {
                if (breaks[std::size_t(i)] == unicode::BreakAfter::Must) {
                    mustEnd = i + 1;
                    break;
                }
            }
            // Spaces where the width runs out hang past it, as on every other line.
            int spacesEnd = fitted;
            while (spacesEnd < n && text[spacesEnd] == kSpace) ++spacesEnd;
            if (mustEnd > 0) {
                end = mustEnd;
            } else if (spacesEnd >= n) {
                end = n;
            } else if ((spacesEnd > fitted || text[fitted - 1] == kSpace) &&
                       breaks[std::size_t(spacesEnd - 1)] != unicode::BreakAfter::No) {
                end = spacesEnd;
            } else {
                for (int e = fitted; e > start; --e) {
                    if (chars[std::size_t(e)].clusterStart &&
                        breaks[std::size_t(e - 1)] != unicode::BreakAfter::No) {
                        end = e;
                        break;
                    }
                }
            }
        } else {
            for (int i = start; i + 1 < n; ++i) {
                if (breaks[std::size_t(i)] == unicode::BreakAfter::Must) {
                    end = i + 1;
                    break;
                }
            }
        }
        // A line ends between clusters, whichever rule chose the place: a blank the shaper
        // joined with a mark after it takes the mark along.
        while (end < n && !chars[std::size_t(end)].clusterStart) ++end;
        // The line [start, end) placed: false when shaping failed.
        auto place = [&](int lineEnd, ShapedLine& line) -> bool {
            const int end = lineEnd;
            line = ShapedLine{};
            line.start = std::int16_t(start);
            line.length = std::int16_t(end - start);

            // The line in display order: runs of visual slots with one item, one level and
            // adjacent logical offsets.
            std::vector<unicode::BidiLevel> lineLevels;
            std::vector<std::int32_t> visual;
            unicode::reorderLine(text, levels, std::size_t(start), std::size_t(end - start),
                                 lineLevels, visual);
            std::int32_t pen64 = 0;
            std::vector<SHAPEDGLYPH> reshaped;
            std::vector<int> clusterStarts;
            for (std::size_t k = 0; k < visual.size();) {
                const int first = visual[k];
                const int item = chars[std::size_t(first)].item;
                const unicode::BidiLevel level = lineLevels[std::size_t(first - start)];
                const int step = unicode::isRightToLeft(level) ? -1 : 1;
                std::size_t j = k + 1;
                while (j < visual.size() && visual[j] == visual[j - 1] + step &&
                       chars[std::size_t(visual[j])].item == item &&
                       lineLevels[std::size_t(visual[j] - start)] == level)
                    ++j;
                const int lo = std::min(first, visual[j - 1]);
                const int hi = std::max(first, visual[j - 1]) + 1;
                const Item& it = items[std::size_t(item)];
                const bool rtl = unicode::isRightToLeft(level);
                // What the piece's letters see on this line: the item's context, cut at the
                // line's ends (the next line starts afresh). In another direction than the
                // item's (a blank at the line's end, at the paragraph's level) it has none.
                const bool itemDirection = rtl == unicode::isRightToLeft(it.level);
                const int contextStart = itemDirection ? std::max(it.contextStart, start) : lo;
                const int contextEnd = itemDirection ? std::min(it.contextEnd, end) : hi;
                // The run's glyphs can be taken from the item's when both ends are places
                // where the item's clusters meet and the font allows the cut, in the item's
                // direction: an end of the item where the line keeps what the item was shaped
                // beside, or a place inside it that is safe to break; a run cut inside a
                // cluster (by a change of level at the line's end) is shaped again too.
                auto cutsCleanly = [&](int at) {
                    if (at == it.start) return contextStart == it.contextStart;
                    if (at == it.end) return contextEnd == it.contextEnd;
                    return chars[std::size_t(at)].clusterStart &&
                           !chars[std::size_t(at)].unsafeBefore;
                };
                const bool safe = itemDirection && cutsCleanly(lo) && cutsCleanly(hi);
                const std::vector<SHAPEDGLYPH>* glyphs = &it.glyphs;
                if (!safe) {
                    // The font joins or reorders across the cut: the piece is shaped again
                    // with what this line holds around it.
                    dc.select(fonts_[it.font].hFont);
                    if (!shapeRange(dc.dc(), text, contextStart, contextEnd, lo, hi, it.script,
                                    rtl, reshaped))
                        return false;
                    glyphs = &reshaped;
                }
                // The clusters as these glyphs have them (a piece shaped again may merge
                // characters the whole item kept apart): each ends where the next begins.
                clusterStarts.clear();
                for (const SHAPEDGLYPH& g : *glyphs)
                    if (g.cluster >= lo && g.cluster < hi) clusterStarts.push_back(g.cluster);
                std::sort(clusterStarts.begin(), clusterStarts.end());
                int clusterAt = -1;
                for (const SHAPEDGLYPH& g : *glyphs) {
                    if (g.cluster < lo || g.cluster >= hi) continue;
                    if (g.cluster != clusterAt) {
                        clusterAt = g.cluster;
                        const auto after = std::upper_bound(clusterStarts.begin(),
                                                            clusterStarts.end(), g.cluster);
                        const int next = after == clusterStarts.end() ? hi : *after;
                        line.clusters.push_back(ShownCluster{std::int16_t(g.cluster),
                                                             std::int16_t(next), shapedToPx(pen64),
                                                             shapedToPx(pen64), rtl});
                    }
                    line.glyphs.push_back(placeGlyph(it.font, g, pen64));
                    pen64 += g.advance;
                    line.clusters.back().rightPx = shapedToPx(pen64);
                }
                k = j;
            }
            line.widthPx = shapedToPx(pen64);
            if (out.rightToLeft) {
                // Aligned to the right edge; the blanks that hang past the width lie left of it.
                std::int32_t hangingPx = 0;
                for (const ShownCluster& c : line.clusters) {
                    if (c.start >= fitted && text[c.start] == kSpace) hangingPx += c.rightPx - c.leftPx;
                }
                line.shiftPx = widthPx - line.widthPx + hangingPx;
            }
            return true;
        };
        ShapedLine line;
        if (!place(end, line)) return kGdiFailed;
        // Pieces shaped again where the cut was unsafe may come out wider (a letter's final
        // form for its medial one): the line gives back whole clusters until it fits.
        auto visibleWidth = [&](const ShapedLine& l) {
            std::int32_t hanging = 0;
            for (const ShownCluster& c : l.clusters)
                if (c.start >= fitted && text[c.start] == kSpace) hanging += c.rightPx - c.leftPx;
            return l.widthPx - hanging;
        };
        while (visibleWidth(line) > widthPx) {
            int last = end - 1;
            while (last > start && !chars[std::size_t(last)].clusterStart) --last;
            if (last <= start) break;
            end = last;
            if (!place(end, line)) return kGdiFailed;
        }
        out.lines.push_back(std::move(line));
        start = end;
    }
    return kNoProblem;
}

ErrorCode TypeEngine::makeIndexGlyph(HDC hdc, std::uint16_t faceSlot, std::uint32_t glyphIndex,
                                     int phaseXSub, int phaseYSub, int font, GlyphRec& glyph) {
    if (glyph.made) return kNoProblem;
    if (font < 0 || font >= kStyleCount) return kBadParam;
    if (phaseXSub < 0 || phaseXSub >= units::kSubPerPx || phaseYSub < 0 ||
        phaseYSub >= units::kSubPerPx)
        return kBadParam;
    if (monoBits_ == nullptr || grayRaster_ == nullptr || monoBitmap_ == nullptr)
        return kNullPointer;
    const FontRec& rec = fonts_[font];
    // The steps of every glyph: paper, the glyph drawn black at the cell's origin moved by its
    // phase straight into the raster's bits, the 4 x 4 count and the crop. The cell's origin
    // lies on a screen pixel's corner (its margins are whole pixels), so the image's origin
    // lies phase subpixels into the pixel it is placed from: the same ink as the glyph at
    // phase 0, moved.
    beginMonoDraw(hdc);
    GlyphOutW(hdc, rec.originX + phaseXSub, rec.originY + phaseYSub, faceSlot, glyphIndex);
    endMonoDraw(hdc);
    const GrayRasters rasters{monoBits_, monoRowBytes_, grayRaster_, grayPitch_, grayRows_};
    // A glyph moved right may reach one pixel past the cell, which the rasters hold where they
    // are wider than it (the reduction keeps to them); the room below the lowest descender
    // takes a move down. Only the blocks under the drawing's bounds are counted, and the crop
    // takes the ink box the count found.
    const std::int32_t cellCols = units::subToPx(rec.cellWidth) + (phaseXSub > 0 ? 1 : 0);
    const std::int32_t cellRows = units::subToPx(rec.cellHeight);
    const std::int32_t penY = units::subToPx(rec.originY);
    const ReducedInk ink = reduceInk(rasters, cellCols, cellRows, penY);
    constexpr int kNoCode = -1;  // found by its key, not by a code of the font's range
    const ErrorCode stored = storeGlyph(rasters, glyph, kNoCode, cellCols, cellRows,
                                        units::subToPx(rec.originX), penY, ink);
    glyph.made = stored == kNoProblem;
    return stored;
}

ErrorCode TypeEngine::drawShapedLine(HDC hdc, int x, int y, const ShapedLine& line, int width,
                                     const ColumnSpan* selected, int selectedCount,
                                     int rowsShown) {
    if (palette_ == nullptr) return kNullPointer;
    if (ErrorCode error = composer_.begin(width, grayRows_, grayRows_ / kMarginDivisor);
        error != kNoProblem)
        return error;
    // A shaped line has no plain runs: none of an earlier line may be taken for its own.
    plainRunCount_ = 0;
    plainRunCursor_ = 0;
    wideGlyphs_.newLine();
    // One memory DC for every glyph of the line not yet made, opened at the first of them.
    std::unique_ptr<FontDc> batch;
    for (const PlacedGlyph& g : line.glyphs) {
        GlyphRec* glyph = wideGlyphs_.find(g.key);
        if (glyph == nullptr) {
            const int font = g.font & (kStyleCount - 1);
            if (!batch) {
                batch = std::make_unique<FontDc>(fonts_[font].hFont, monoBitmap_);
                ++glyphBatches_;
            }
            if (batch->dc() == nullptr) return kGdiFailed;
            // The face slot and glyph index name a glyph of the font the run was shaped in.
            batch->select(fonts_[font].hFont);
            GlyphRec& made = wideGlyphs_.add(g.key);
            // Glyph 0 of the font's own face stands for a character no face has: made as the
            // unshaped path makes it (the face's missing glyph, or a box where that is blank),
            // so that both paths show a missing character alike under the same key.
            const ErrorCode error =
                g.faceSlot == 0 && g.glyphIndex == 0
                    ? makeWideGlyph(batch->dc(), kNoFaceHasIt, font, made)
                    : makeIndexGlyph(batch->dc(), g.faceSlot, g.glyphIndex, g.phaseXSub,
                                     g.phaseYSub, font, made);
            wideGlyphs_.made(g.key);
            if (error != kNoProblem) return error;
            glyph = wideGlyphs_.find(g.key);
        }
        if (glyph == nullptr || glyph->bits == nullptr) continue;
        composer_.addBlock(glyph->bits, glyph->width, glyph->rows,
                           line.shiftPx + imagePx(g.xSub, g.phaseXSub) + glyph->left,
                           glyph->top + imagePx(g.ySub, g.phaseYSub));
    }
    if (selected != nullptr && selectedCount > 0)
        composer_.compose(grayToIndex_, selectedToIndex_, selected, selectedCount);
    else
        composer_.compose(grayToIndex_);
    return composer_.blit(hdc, x, y, rowsShown);
}
