// Logical fonts: CreateFontIndirect, the font instances behind them (face found through
// fontconfig, sized with FreeType, metrics and advances measured once), and the metric calls
// GetOutlineTextMetrics, GetTextMetrics, GetCharWidth and GetTextExtentPoint.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <tuple>
#include <unordered_map>

#include "platform/cp1252.h"
#include "platform/gdi.h"
#include "platform/gdi/display.h"
#include "platform/gdi/font_instance.h"
#include "platform/gdi/font_library.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/mono_raster.h"

#include <freetype/ftoutln.h>
#include <freetype/ftsizes.h>
#include <freetype/ftsynth.h>
#include <freetype/tttables.h>

namespace gdi {

// Hinted for a bilevel rasteriser: the same flags serve measuring and drawing, so advances
// and ink always agree.
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_MONO;

struct FontInstance::Impl {
    std::shared_ptr<OpenFace> face;
    FT_Size size = nullptr;
    FT_Matrix matrix{0x10000, 0, 0, 0x10000};
    bool embolden = false;
    bool oblique = false;
    bool unicodeMap = false;  // the face's character map is Unicode (not a symbol map)
    bool asciiComplete = false;  // every printable ASCII character has a glyph of this face
    std::array<FT_UInt, kCodeCount> glyphIndex{};

    // Characters beyond the Windows-1252 table, resolved once each.
    std::unordered_map<char32_t, CharGlyph> wideChars;
    // Images of glyphs beyond the table, with their bytes: emptied when full.
    std::unordered_map<FT_UInt, Glyph> wideGlyphs;
    std::size_t wideGlyphBytes = 0;
    // The fallback chain of this face's family and style, and the instances opened from it
    // (by chain position; null until first needed or when the face does not open).
    // The chain is sorted on first need: most fonts never draw a character their face lacks.
    const FallbackChain* chain = nullptr;
    std::string chainFamily;
    bool chainBold = false;
    bool chainItalic = false;
    bool hasChain = false;  // the instance may fall back (fallback instances themselves do not)
    std::vector<std::unique_ptr<FontInstance>> fallbacks;
    std::vector<bool> fallbackTried;
    // The bitmap a glyph is drawn into on its way into a 1-bit raster's rows. All zero
    // between draws (FreeType's raster only sets bits): each draw gives back zeros as it reads
    // the ink out, so no draw clears it first. It only grows.
    std::vector<std::uint8_t> directBits;

    ~Impl() {
        if (size) FT_Done_Size(size);
    }

    // Loads a glyph at this instance's size with the simulations applied; false on error.
    bool load(FT_UInt index) {
        FT_Face f = face->face;
        // Instances of one face share its FreeType face: its size changes only when another
        // instance loaded last.
        if (f->size != size && FT_Activate_Size(size) != 0) return false;
        // The shear is the face's transform for this load alone (the face is shared with the
        // instances that do not slant): FreeType applies it to the hinted outline, as a
        // transform of the outline after the load would, and then places the pixel box for
        // the slanted outline, the box its own rendering gives it. A horizontal advance
        // stays what it was.
        if (oblique) FT_Set_Transform(f, &matrix, nullptr);
        const bool loaded = FT_Load_Glyph(f, index, kLoadFlags) == 0;
        if (oblique) FT_Set_Transform(f, nullptr, nullptr);
        if (!loaded) return false;
        if (embolden) {
            FT_GlyphSlot_Embolden(f->glyph);
            if (f->glyph->format == FT_GLYPH_FORMAT_OUTLINE) placeMonoBox(f->glyph);
        }
        return true;
    }
    // The synthetic bold grows the outline beyond the pixel box the load placed: the box is
    // placed again for the grown outline, as FreeType's monochrome rendering places it. Each
    // side of the outline's control box goes to the nearest pixel edge, a left or bottom side
    // half-way between going down and a right or top side up, so that the box holds every
    // pixel whose centre the outline may cover; a box that comes out empty across gains a
    // pixel on the side its two roundings leaned to.
    static void placeMonoBox(FT_GlyphSlot slot) {
        constexpr FT_Pos kHalfDown = 31, kHalfUp = 32, kPixelMask = 63;
        constexpr int kShift = 6;  // 26.6 to whole pixels
        // A box beyond any raster's side is not drawn: no ink.
        constexpr FT_Pos kMaxSidePx = 0x7FFF;
        FT_BBox cbox;
        FT_Outline_Get_CBox(&slot->outline, &cbox);
        auto sides = [&](FT_Pos min, FT_Pos max, FT_Pos& low, FT_Pos& high) {
            low = (min + kHalfDown) >> kShift;
            high = (max + kHalfUp) >> kShift;
            if (low != high) return;
            const FT_Pos lean = ((min + kHalfDown) & kPixelMask) - kHalfDown +
                                ((max + kHalfUp) & kPixelMask) - kHalfUp;
            if (lean < 0) {
                --low;
            } else {
                ++high;
            }
        };
        FT_Pos left, right, bottom, top;
        sides(cbox.xMin, cbox.xMax, left, right);
        sides(cbox.yMin, cbox.yMax, bottom, top);
        FT_Bitmap& box = slot->bitmap;
        if (right - left > kMaxSidePx || top - bottom > kMaxSidePx) {
            box.width = box.rows = 0;
            return;
        }
        constexpr int kBitsPerByte = 8;
        slot->bitmap_left = FT_Int(left);
        slot->bitmap_top = FT_Int(top);
        box.width = unsigned(right - left);
        box.rows = unsigned(top - bottom);
        box.pitch = int((box.width + kBitsPerByte - 1) / kBitsPerByte);
        box.pixel_mode = FT_PIXEL_MODE_MONO;
    }
};

namespace {

constexpr int kFirstPrintable = 32;
constexpr long kDefaultEm26_6 = 16 * 64;  // lfHeight 0: a 16-pixel em (12 points at 96 dpi)
constexpr long kMaxEm26_6 = 4096L * 64;   // larger requests are refused
constexpr FT_ULong kSymbolBase = 0xF000;  // symbol fonts map code c at U+F000 + c
constexpr BYTE kDefaultChar = 0x1F;       // below the range: a missing code shows .notdef
constexpr BYTE kBreakChar = 0x20;
constexpr BYTE TMPF_VARIABLE_PITCH = 0x01;  // set for variable pitch, as the flag's name belies
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;
constexpr int kEmboldenDivisor = 24;  // FreeType's synthetic bold strength: em / 24
constexpr int kBoldWeight = 700;
constexpr int kNormalWeight = 400;
constexpr int kBoldFromWeight = 600;
// Bytes of glyph images beyond the Windows-1252 table that one instance keeps.
constexpr std::size_t kWideGlyphStoreBytes = 4u << 20;
constexpr char32_t kC0End = 0x20, kDelete = 0x7F, kC1Last = 0x9F;


long round26_6(FT_Pos v) { return long((v + 32) >> 6); }
long floor26_6(FT_Pos v) { return long(v >> 6); }
long ceil26_6(FT_Pos v) { return long((v + 63) >> 6); }

using InstanceKey = std::tuple<std::string, int, long, bool, bool>;
std::map<InstanceKey, std::weak_ptr<FontInstance>>& instanceCache() {
    static auto* cache = new std::map<InstanceKey, std::weak_ptr<FontInstance>>;
    return *cache;
}

// The instances used last stay open after their fonts are deleted: a font is commonly made,
// measured, deleted and made again at once (measuring a cell first), and measuring the
// advances of a face is the costly part of making a font.
constexpr std::size_t kRecentInstances = 16;
std::deque<std::shared_ptr<FontInstance>>& recentInstances() {
    static auto* recent = new std::deque<std::shared_ptr<FontInstance>>;
    return *recent;
}
void keepRecent(const std::shared_ptr<FontInstance>& inst) {
    auto& recent = recentInstances();
    auto it = std::find(recent.begin(), recent.end(), inst);
    if (it != recent.end()) recent.erase(it);
    recent.push_front(inst);
    if (recent.size() > kRecentInstances) recent.pop_back();
}

void copyName(char* out, std::size_t size, const char* text) {
    std::snprintf(out, size, "%s", text ? text : "");
}

// The 26.6 character size that gives the LOGFONT's height: a negative height is the em, a
// positive one the cell (ascent + descent).
long emSizeFor(FT_Face f, LONG lfHeight) {
    if (lfHeight == 0) return kDefaultEm26_6;
    const long long h = lfHeight < 0 ? -static_cast<long long>(lfHeight) : lfHeight;
    if (h > kMaxEm26_6 / 64) return -1;
    if (lfHeight < 0 || !FT_IS_SCALABLE(f)) return long(h * 64);
    long cellUnits = 0;
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF) cellUnits = long(os2->usWinAscent) + os2->usWinDescent;
    if (cellUnits <= 0) cellUnits = long(f->ascender) - f->descender;
    if (cellUnits <= 0) cellUnits = f->units_per_EM;
    const long long em = (h * 64 * f->units_per_EM + cellUnits / 2) / cellUnits;
    return long(std::clamp<long long>(em, 64, kMaxEm26_6));
}

// A bitmap-only face: the strike whose height is nearest to the request (both 26.6).
bool selectStrike(FT_Face f, long em26_6) {
    if (f->num_fixed_sizes <= 0) return false;
    int best = 0;
    long bestDiff = -1;
    for (int i = 0; i < f->num_fixed_sizes; ++i) {
        const long diff = std::labs(long(f->available_sizes[i].y_ppem) - em26_6);
        if (bestDiff < 0 || diff < bestDiff) {
            bestDiff = diff;
            best = i;
        }
    }
    return FT_Select_Size(f, best) == 0;
}

// Control characters have no glyph of their own and never come from another face.
bool isControl(char32_t c) { return c < kC0End || (c >= kDelete && c <= kC1Last); }

void mapCodes(FT_Face f, FontInstance::Impl& impl) {
    const bool unicode = FT_Select_Charmap(f, FT_ENCODING_UNICODE) == 0;
    impl.unicodeMap = unicode;
    const bool symbol = !unicode && FT_Select_Charmap(f, FT_ENCODING_MS_SYMBOL) == 0;
    for (int c = 0; c < kCodeCount; ++c) {
        const char32_t u = unicodeOf1252(std::uint8_t(c));
        FT_UInt gi = 0;
        if (unicode && (u != 0 || c == 0)) gi = FT_Get_Char_Index(f, u);
        if (symbol) gi = FT_Get_Char_Index(f, kSymbolBase + FT_ULong(c));
        impl.glyphIndex[c] = c == 0 ? 0 : gi;
    }
    constexpr int kFirstPrintableAscii = 0x20, kLastPrintableAscii = 0x7E;
    impl.asciiComplete = true;
    for (int c = kFirstPrintableAscii; c <= kLastPrintableAscii; ++c) {
        if (impl.glyphIndex[c] == 0) impl.asciiComplete = false;
    }
}

void fillMetrics(FontInstance& inst) {
    FontInstance::Impl& impl = *inst.impl;
    FT_Face f = impl.face->face;
    const FT_Size_Metrics& m = impl.size->metrics;
    const bool scalable = FT_IS_SCALABLE(f);
    const TT_OS2* os2 =
        scalable ? static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2)) : nullptr;
    if (os2 && os2->version == 0xFFFF) os2 = nullptr;
    const TT_HoriHeader* hhea =
        scalable ? static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(f, FT_SFNT_HHEA)) : nullptr;
    const TT_Header* head =
        scalable ? static_cast<const TT_Header*>(FT_Get_Sfnt_Table(f, FT_SFNT_HEAD)) : nullptr;
    const TT_Postscript* post =
        scalable ? static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(f, FT_SFNT_POST)) : nullptr;
    auto scaleY = [&](FT_Long units) { return FT_MulFix(units, m.y_scale); };
    auto scaleX = [&](FT_Long units) { return FT_MulFix(units, m.x_scale); };

    // Cell: usWinAscent and usWinDescent of the OS/2 table, else the horizontal header.
    if (scalable) {
        if (os2 && long(os2->usWinAscent) + os2->usWinDescent > 0) {
            inst.ascentPx = int(round26_6(scaleY(os2->usWinAscent)));
            inst.descentPx = int(round26_6(scaleY(os2->usWinDescent)));
        } else {
            inst.ascentPx = int(round26_6(scaleY(f->ascender)));
            inst.descentPx = int(round26_6(scaleY(-f->descender)));
        }
    } else {
        inst.ascentPx = int(round26_6(m.ascender));
        inst.descentPx = int(round26_6(-m.descender));
    }
    const long emPx = round26_6(inst.source.emSize26_6);
    const int cellPx = inst.ascentPx + inst.descentPx;

    int first = -1, last = -1;
    for (int c = kFirstPrintable; c < kCodeCount; ++c) {
        if (impl.glyphIndex[c] == 0) continue;
        if (first < 0) first = c;
        last = c;
    }
    if (first < 0) first = last = kFirstPrintable;

    // The widest advance the face declares, scaled: the hinted advances are measured only
    // when asked for, and nothing that reads the metrics needs them to be exact here.
    int maxAdvance = 0;
    if (hhea) {
        maxAdvance = int(round26_6(scaleX(hhea->advance_Width_Max)));
    } else {
        for (int c = first; c <= last; ++c) maxAdvance = std::max(maxAdvance, inst.advanceOf(std::uint8_t(c)));
    }

    TEXTMETRIC& tm = inst.textMetric;
    tm = TEXTMETRIC{};
    tm.tmHeight = cellPx;
    tm.tmAscent = inst.ascentPx;
    tm.tmDescent = inst.descentPx;
    tm.tmInternalLeading = std::max<LONG>(0, LONG(cellPx - emPx));
    if (hhea && os2) {
        const long lineUnits = long(hhea->Ascender) - hhea->Descender + hhea->Line_Gap;
        const long cellUnits = long(os2->usWinAscent) + os2->usWinDescent;
        tm.tmExternalLeading = std::max<LONG>(0, LONG(round26_6(scaleY(lineUnits - cellUnits))));
    }
    tm.tmAveCharWidth = os2 && os2->xAvgCharWidth > 0 ? LONG(round26_6(scaleX(os2->xAvgCharWidth)))
                                                       : inst.advanceOf('x');
    tm.tmMaxCharWidth = maxAdvance;
    const bool realBold = (f->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    int weight = os2 && os2->usWeightClass > 0 ? os2->usWeightClass
                                               : (realBold ? kBoldWeight : kNormalWeight);
    if (impl.embolden) weight = kBoldWeight;
    tm.tmWeight = weight;
    tm.tmDigitizedAspectX = kBaseDpi;
    tm.tmDigitizedAspectY = kBaseDpi;
    tm.tmFirstChar = BYTE(first);
    tm.tmLastChar = BYTE(last);
    tm.tmDefaultChar = kDefaultChar;
    tm.tmBreakChar = kBreakChar;
    tm.tmItalic = ((f->style_flags & FT_STYLE_FLAG_ITALIC) || impl.oblique) ? 1 : 0;
    tm.tmPitchAndFamily = BYTE((FT_IS_FIXED_WIDTH(f) ? 0 : TMPF_VARIABLE_PITCH) |
                               (scalable ? TMPF_VECTOR : 0) |
                               (FT_IS_SFNT(f) && scalable ? TMPF_TRUETYPE : 0));
    tm.tmCharSet = ANSI_CHARSET;

    inst.hasOutlines = scalable;
    OUTLINETEXTMETRIC& otm = inst.outlineMetric;
    otm = OUTLINETEXTMETRIC{};
    if (!scalable) return;
    otm.otmSize = sizeof(OUTLINETEXTMETRIC);
    otm.otmTextMetrics = tm;
    otm.otmEMSquare = f->units_per_EM;
    if (os2) {
        otm.otmAscent = LONG(round26_6(scaleY(os2->sTypoAscender)));
        otm.otmDescent = LONG(round26_6(scaleY(os2->sTypoDescender)));
        otm.otmLineGap = UINT(std::max<long>(0, round26_6(scaleY(os2->sTypoLineGap))));
    } else {
        otm.otmAscent = LONG(round26_6(scaleY(f->ascender)));
        otm.otmDescent = LONG(round26_6(scaleY(f->descender)));
    }
    if (post) otm.otmItalicAngle = LONG((post->italicAngle * 10) / 0x10000);
    if (hhea) {
        otm.otmMacAscent = LONG(round26_6(scaleY(hhea->Ascender)));
        otm.otmMacDescent = LONG(round26_6(scaleY(hhea->Descender)));
        otm.otmMacLineGap = UINT(std::max<long>(0, round26_6(scaleY(hhea->Line_Gap))));
    }
    if (head) otm.otmusMinimumPPEM = head->Lowest_Rec_PPEM;

    // The face's bounding box at this size, rounded outward, y upward.
    FT_BBox box = f->bbox;
    FT_Pos xMin = scaleX(box.xMin), xMax = scaleX(box.xMax);
    const FT_Pos yMin = scaleY(box.yMin), yMax = scaleY(box.yMax);
    if (impl.oblique) {  // the shear moves x by xy × y: the corners of the box set the bounds
        const FT_Pos a = FT_MulFix(yMin, impl.matrix.xy), b = FT_MulFix(yMax, impl.matrix.xy);
        xMin += std::min(a, b);
        xMax += std::max(a, b);
    }
    otm.otmrcFontBox = RECT{LONG(floor26_6(xMin)), LONG(ceil26_6(yMax)), LONG(ceil26_6(xMax)),
                            LONG(floor26_6(yMin))};
    if (impl.embolden) {  // the synthetic stroke grows the ink in every direction
        const long grow = ceil26_6(scaleY(f->units_per_EM) / kEmboldenDivisor);
        otm.otmrcFontBox.left -= grow;
        otm.otmrcFontBox.bottom -= grow;
        otm.otmrcFontBox.right += grow;
        otm.otmrcFontBox.top += grow;
    }
    const std::string family = f->family_name ? f->family_name : "";
    const std::string style = f->style_name ? f->style_name : "";
    copyName(otm.otmFamilyName, sizeof otm.otmFamilyName, family.c_str());
    copyName(otm.otmStyleName, sizeof otm.otmStyleName, style.c_str());
    const std::string full = style.empty() || style == "Regular" ? family : family + " " + style;
    copyName(otm.otmFullName, sizeof otm.otmFullName, full.c_str());
}

// A face at a 26.6 em size with the match's simulations. A fallback instance only draws and
// measures glyphs by index: it needs no table, advances or metrics of its own.
std::unique_ptr<FontInstance> buildInstance(const FaceMatch& match,
                                            std::shared_ptr<OpenFace> face, long em,
                                            bool fallback) {
    auto inst = std::make_unique<FontInstance>();
    inst->impl = std::make_unique<FontInstance::Impl>();
    FontInstance::Impl& impl = *inst->impl;
    impl.face = face;
    impl.embolden = match.embolden;
    impl.oblique = match.oblique;
    impl.matrix = match.matrix;
    inst->source = FontInstance::Source{match.path, match.faceIndex, em, match.embolden,
                                        match.oblique};
    FT_Face f = face->face;
    if (FT_New_Size(f, &impl.size) != 0) {
        impl.size = nullptr;
        return nullptr;
    }
    if (FT_Activate_Size(impl.size) != 0) return nullptr;
    const bool sized = FT_IS_SCALABLE(f) ? FT_Set_Char_Size(f, 0, em, 72, 72) == 0
                                         : selectStrike(f, em);
    if (!sized) return nullptr;
    mapCodes(f, impl);
    if (fallback) return inst;
    fillMetrics(*inst);
    impl.hasChain = true;
    impl.chainFamily = f->family_name ? f->family_name : "";
    impl.chainBold = inst->textMetric.tmWeight >= kBoldFromWeight;
    impl.chainItalic = inst->textMetric.tmItalic != 0;
    return inst;
}

std::shared_ptr<FontInstance> openInstance(const FaceMatch& match, LONG lfHeight) {
    std::shared_ptr<OpenFace> face = openFace(match.path, match.faceIndex);
    if (!face) return nullptr;
    const long em = emSizeFor(face->face, lfHeight);
    if (em <= 0) return nullptr;
    const InstanceKey key{match.path, match.faceIndex, em, match.embolden, match.oblique};
    auto& cache = instanceCache();
    if (auto it = cache.find(key); it != cache.end()) {
        if (auto alive = it->second.lock()) {
            keepRecent(alive);
            return alive;
        }
    }
    std::shared_ptr<FontInstance> inst = buildInstance(match, std::move(face), em, false);
    if (!inst) return nullptr;
    cache[key] = inst;
    keepRecent(inst);
    return inst;
}

// The hinted advance of a glyph by index, as measureAdvances gives it for the table.
int advanceOfIndex(FontInstance::Impl& impl, FT_UInt index) {
    if (!impl.load(index)) return 0;
    return std::max(0, int(round26_6(impl.face->face->glyph->advance.x)));
}

constexpr FT_Pos kPixel26_6 = 64;

// Sizes an empty glyph image of widthPx x rows pixels, all bits clear (no ink).
void sizeImage(FontInstance::Glyph& g, int widthPx, int rows) {
    g.widthPx = widthPx;
    g.rows = rows;
    const int inkBytes = (widthPx + 7) / 8;
    g.bytesPerRow = inkBytes + 1;  // one spare byte for readers that fetch a byte ahead
    g.bits.assign(std::size_t(g.bytesPerRow) * std::size_t(g.rows), 0);
}

// The scan converter outlines are drawn with, one for each thread that draws: its profile
// store grows to the largest glyph drawn and stays, so that drawing allocates nothing.
MonoScanConverter& scanConverter() {
    thread_local MonoScanConverter converter;
    return converter;
}

// Draws a placed outline into a 1-bit bitmap (pitch > 0, all of it the glyph's box) with
// FreeType's monochrome bits: by our converter, which is faster, or by FreeType's raster for an
// outline the converter leaves to it (it then has drawn nothing). False when neither can draw it.
bool drawMonoOutline(FT_Library library, FT_Outline& outline, const FT_Bitmap& target) {
    const MonoScanConverter::Bitmap bitmap{target.buffer, target.pitch, int(target.width),
                                           int(target.rows)};
    if (scanConverter().draw(outline, bitmap) == MonoScanConverter::Result::kDrawn) return true;
    FT_Bitmap copy = target;
    return FT_Outline_Get_Bitmap(library, &outline, &copy) == 0;
}

// An outline drawn straight into the image's own rows, in the pixel box the load placed for
// mono rendering (the box FreeType's own mono rendering uses): no FreeType bitmap buffer is
// allocated and nothing is copied. The outline is moved so that the box's bottom-left corner
// is the origin, and moved back after. False when FreeType cannot draw it.
bool rasterizeOutline(FT_GlyphSlot slot, FontInstance::Glyph& g) {
    const FT_Bitmap& box = slot->bitmap;
    if (box.pixel_mode != FT_PIXEL_MODE_MONO) return false;
    g.leftPx = slot->bitmap_left;
    g.topPx = slot->bitmap_top;
    if (box.width == 0 || box.rows == 0) return true;
    sizeImage(g, int(box.width), int(box.rows));
    FT_Bitmap target{};
    target.rows = box.rows;
    target.width = box.width;
    target.pitch = g.bytesPerRow;  // positive: the top row comes first, as in the image
    target.buffer = g.bits.data();
    target.num_grays = 2;
    target.pixel_mode = FT_PIXEL_MODE_MONO;
    const FT_Pos dx = -FT_Pos(g.leftPx) * kPixel26_6;
    const FT_Pos dy = FT_Pos(g.rows - g.topPx) * kPixel26_6;
    FT_Outline_Translate(&slot->outline, dx, dy);
    const bool drawn = drawMonoOutline(slot->library, slot->outline, target);
    FT_Outline_Translate(&slot->outline, -dx, -dy);
    if (drawn) return true;
    g.bits.clear();
    g.widthPx = g.rows = g.bytesPerRow = 0;
    return false;
}

// A mono glyph image from the glyph slot after a load; an empty image when it has no ink.
void renderSlot(FT_GlyphSlot slot, FontInstance::Glyph& g) {
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && rasterizeOutline(slot, g)) return;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) {
        return;
    }
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_MONO || bm.width == 0 || bm.rows == 0) return;
    g.leftPx = slot->bitmap_left;
    g.topPx = slot->bitmap_top;
    sizeImage(g, int(bm.width), int(bm.rows));
    const int inkBytes = (g.widthPx + 7) / 8;
    const int pitch = bm.pitch;
    for (int y = 0; y < g.rows; ++y) {
        const unsigned char* src =
            pitch >= 0 ? bm.buffer + std::ptrdiff_t(y) * pitch
                       : bm.buffer + std::ptrdiff_t(g.rows - 1 - y) * -pitch;
        std::memcpy(g.bits.data() + std::ptrdiff_t(y) * g.bytesPerRow, src, std::size_t(inkBytes));
    }
}

}  // namespace

void forgetRecentInstances() { recentInstances().clear(); }

char32_t unicodeOf1252(std::uint8_t code) {
    // An unassigned byte has no character to look a glyph up by.
    return cp1252::isUnassigned(code) ? 0 : cp1252::toUnicode(code);
}

FontInstance::~FontInstance() = default;

int FontInstance::measureAdvance(std::uint8_t code) {
    const FT_UInt index = impl->glyphIndex[code];
    const int advance = advanceOfIndex(*impl, index);
    for (int c = 0; c < kCodeCount; ++c) {
        if (impl->glyphIndex[c] == index && advancePx_[c] == kUnmeasured) {
            advancePx_[c] = advance;
            --unmeasuredAdvances_;
        }
    }
    return advance;
}

void FontInstance::measureAdvances() {
    for (int c = 0; c < kCodeCount && unmeasuredAdvances_ > 0; ++c) advanceOf(std::uint8_t(c));
}

const FontInstance::Glyph& FontInstance::glyph(std::uint8_t code) {
    Glyph& g = glyphs_[code];
    if (g.rendered) return g;
    g.rendered = true;
    if (impl->load(impl->glyphIndex[code]))
        renderSlot(impl->face->face->glyph, g);
    return g;
}

std::uint32_t FontInstance::glyphIndexOf(std::uint8_t code) const { return impl->glyphIndex[code]; }

FontInstance::DirectDraw FontInstance::drawOutlineInto(std::uint32_t index, const MonoRows& r,
                                                       std::int64_t penXPx, std::int64_t baselinePx,
                                                       bool inkClears, PixelBox& inked) {
    Impl& im = *impl;
    if (!im.load(index)) return DirectDraw::kUseImage;
    FT_GlyphSlot slot = im.face->face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
        return DirectDraw::kUseImage;
    if (slot->bitmap.width == 0 || slot->bitmap.rows == 0) return DirectDraw::kNothing;
    // The box the load placed, from the pen: the image's box. The raster clips to it, and
    // where a dropout pixel would fall outside it puts it inside, so the drawing may not
    // use another box; a glyph the raster's edge cuts is drawn from its image.
    const std::int64_t left = penXPx + slot->bitmap_left, top = baselinePx - slot->bitmap_top;
    const std::int64_t right = left + std::int64_t(slot->bitmap.width);
    const std::int64_t bottom = top + std::int64_t(slot->bitmap.rows);
    if (right <= 0 || bottom <= 0 || left >= r.widthPx || top >= r.heightPx) return DirectDraw::kNothing;
    if (left < 0 || top < 0 || right > r.widthPx || bottom > r.heightPx) return DirectDraw::kUseImage;

    // FreeType's bitmaps start on a whole byte: the glyph is drawn into a bitmap of whole
    // raster bytes from the one holding its left pixel, ending at its right pixel, and its
    // bytes are combined with the raster's in place, no bit shifted. Pixels the raster set
    // left of the box would have gone elsewhere in the image's own box: then the image draws.
    constexpr int kBitsPerByte = 8;
    constexpr unsigned kAllBits = 0xFF;
    constexpr std::ptrdiff_t kWordBytes = 8;  // bytes combined at a time
    const std::ptrdiff_t firstByte = std::ptrdiff_t(left / kBitsPerByte);
    const std::ptrdiff_t endByte = std::ptrdiff_t((right + kBitsPerByte - 1) / kBitsPerByte);
    const std::ptrdiff_t bytesPerRow = endByte - firstByte;
    // The bitmap's rows are whole words, combined a word at a time; its bytes beyond the
    // glyph's stay 0, so a word that passes the glyph's last byte changes nothing there.
    const std::ptrdiff_t words = (bytesPerRow + kWordBytes - 1) / kWordBytes;
    const std::ptrdiff_t pitch = words * kWordBytes;
    const int rows = int(bottom - top);
    const std::size_t drawnBytes = std::size_t(pitch) * std::size_t(rows);
    if (im.directBits.size() < drawnBytes) im.directBits.resize(drawnBytes, 0);
    // Leaving before the ink is read out: the bytes the raster may have set are zeroed again.
    auto abandon = [&] {
        std::memset(im.directBits.data(), 0, drawnBytes);
        return DirectDraw::kUseImage;
    };
    FT_Bitmap target{};
    target.rows = unsigned(rows);
    target.width = unsigned(right - std::int64_t(firstByte) * kBitsPerByte);
    target.pitch = int(pitch);
    target.buffer = im.directBits.data();
    target.num_grays = 2;
    target.pixel_mode = FT_PIXEL_MODE_MONO;
    // The bitmap's origin is its bottom-left corner, y upward. The outline is not moved
    // back: the slot is loaded afresh for every use.
    FT_Outline_Translate(&slot->outline,
                         FT_Pos(penXPx - std::int64_t(firstByte) * kBitsPerByte) * kPixel26_6,
                         FT_Pos(bottom - baselinePx) * kPixel26_6);
    if (!drawMonoOutline(slot->library, slot->outline, target)) return abandon();
    const std::uint8_t firstInside = std::uint8_t(kAllBits >> (left % kBitsPerByte));
    const int lastBits = int(right % kBitsPerByte);
    const std::uint8_t lastInside =
        std::uint8_t(lastBits == 0 ? kAllBits : (kAllBits << (kBitsPerByte - lastBits)) & kAllBits);
    std::uint8_t* ink = im.directBits.data();
    for (int y = 0; y < rows; ++y) {
        if (ink[std::ptrdiff_t(y) * pitch] & ~firstInside) return abandon();
        // Nothing beyond the right pixel is ink, whatever the last byte's spare bits hold.
        ink[std::ptrdiff_t(y) * pitch + bytesPerRow - 1] &= lastInside;
    }
    // Whole words as far as the raster's row has room for them, the rest byte by byte; every
    // word and byte of ink read is zeroed again. The raster sets no byte past a row's
    // bytesPerRow, so the bytes no loop reads are still zero.
    const std::ptrdiff_t wordsInRow = std::min(words, (r.bytesPerRow - firstByte) / kWordBytes);
    constexpr std::uint64_t kNoInk = 0;
    auto combine = [&](auto op) {
        for (int y = 0; y < rows; ++y, ink += pitch) {
            std::uint8_t* dst = r.bits + std::ptrdiff_t(top + y) * r.bytesPerRow + firstByte;
            for (std::ptrdiff_t w = 0; w < wordsInRow; ++w) {
                std::uint64_t inkWord, bits;
                std::memcpy(&inkWord, ink + w * kWordBytes, kWordBytes);
                std::memcpy(ink + w * kWordBytes, &kNoInk, kWordBytes);
                std::memcpy(&bits, dst + w * kWordBytes, kWordBytes);
                bits = op(bits, inkWord);
                std::memcpy(dst + w * kWordBytes, &bits, kWordBytes);
            }
            for (std::ptrdiff_t k = wordsInRow * kWordBytes; k < bytesPerRow; ++k) {
                dst[k] = std::uint8_t(op(std::uint64_t(dst[k]), std::uint64_t(ink[k])));
                ink[k] = 0;
            }
        }
    };
    if (inkClears) {
        combine([](std::uint64_t bits, std::uint64_t inkBits) { return bits & ~inkBits; });
    } else {
        combine([](std::uint64_t bits, std::uint64_t inkBits) { return bits | inkBits; });
    }
    inked = PixelBox{left, top, right, bottom};
    return DirectDraw::kDrawn;
}

int codeOf1252(char32_t c) {
    if (c > cp1252::kHighestMapped) return -1;
    return cp1252::fromUnicode(c);
}

// The advance charGlyph gives, out of the measuring loops.
[[gnu::noinline]] int wideAdvance(FontInstance& inst, char32_t c) { return inst.charGlyph(c).advancePx; }
// A code's advance measured for the first time, out of the measuring loops.
[[gnu::noinline]] int measuredAdvance(FontInstance& inst, std::uint8_t code) { return inst.advanceOf(code); }

FontInstance::CharGlyph FontInstance::charGlyph(char32_t c) {
    const int code = codeOf1252(c);
    if (code >= 0 && (impl->glyphIndex[code] != 0 || isControl(c))) {
        const FT_UInt index = impl->glyphIndex[code];
        return CharGlyph{this, 0, index, advanceOf(std::uint8_t(code)), index == 0, code};
    }
    Impl& im = *impl;
    if (auto it = im.wideChars.find(c); it != im.wideChars.end()) return it->second;

    CharGlyph found{this, 0, 0, 0, true, -1};
    const bool drawable = c <= kLastCodePoint && !isControl(c);
    const FT_UInt own = drawable && im.unicodeMap ? FT_Get_Char_Index(im.face->face, c) : 0;
    if (own != 0) {
        found = CharGlyph{this, 0, own, advanceOfIndex(im, own), false, -1};
    } else if (drawable && im.hasChain) {
        if (!im.chain) im.chain = &fallbackChain(im.chainFamily, im.chainBold, im.chainItalic);
        const FallbackChain& chain = *im.chain;
        if (im.fallbacks.empty()) {
            im.fallbacks.resize(chain.faces.size());
            im.fallbackTried.assign(chain.faces.size(), false);
        }
        for (int k = chain.faceFor(c); k >= 0; k = chain.faceFor(c, std::size_t(k) + 1)) {
            const FaceMatch& m = chain.faces[std::size_t(k)].match;
            if (m.path == source.path && m.faceIndex == source.faceIndex) continue;
            if (!im.fallbackTried[std::size_t(k)]) {
                im.fallbackTried[std::size_t(k)] = true;
                if (auto face = openFace(m.path, m.faceIndex)) {
                    im.fallbacks[std::size_t(k)] =
                        buildInstance(m, std::move(face), source.emSize26_6, true);
                }
            }
            FontInstance* fallback = im.fallbacks[std::size_t(k)].get();
            if (!fallback || !fallback->impl->unicodeMap) continue;
            const FT_UInt index = FT_Get_Char_Index(fallback->impl->face->face, c);
            if (index == 0) continue;
            found = CharGlyph{fallback, std::uint16_t(k + 1), index,
                              advanceOfIndex(*fallback->impl, index), false, -1};
            break;
        }
    }
    if (found.missing) found.advancePx = advanceOfIndex(im, 0);
    im.wideChars.emplace(c, found);
    return found;
}

const FontInstance::Glyph& FontInstance::glyphByIndex(std::uint32_t index) {
    Impl& im = *impl;
    if (auto it = im.wideGlyphs.find(index); it != im.wideGlyphs.end()) return it->second;
    Glyph g;
    g.rendered = true;
    if (im.load(index)) renderSlot(im.face->face->glyph, g);
    const std::size_t bytes = g.bits.size() + sizeof(Glyph);
    if (im.wideGlyphBytes + bytes > kWideGlyphStoreBytes) {
        im.wideGlyphs.clear();
        im.wideGlyphBytes = 0;
    }
    im.wideGlyphBytes += bytes;
    return im.wideGlyphs.emplace(index, std::move(g)).first->second;
}

const FontInstance::Glyph& FontInstance::glyphOf(const CharGlyph& where) {
    if (where.code1252 >= 0) return where.face->glyph(std::uint8_t(where.code1252));
    return where.face->glyphByIndex(where.glyphIndex);
}

FontInstance* FontInstance::faceInSlot(std::uint16_t faceSlot) {
    if (faceSlot == 0) return this;
    Impl& im = *impl;
    if (!im.hasChain) return nullptr;
    if (!im.chain) im.chain = &fallbackChain(im.chainFamily, im.chainBold, im.chainItalic);
    const std::size_t k = std::size_t(faceSlot) - 1;
    if (k >= im.chain->faces.size()) return nullptr;
    if (im.fallbacks.empty()) {
        im.fallbacks.resize(im.chain->faces.size());
        im.fallbackTried.assign(im.chain->faces.size(), false);
    }
    if (!im.fallbackTried[k]) {
        im.fallbackTried[k] = true;
        const FaceMatch& m = im.chain->faces[k].match;
        if (auto face = openFace(m.path, m.faceIndex))
            im.fallbacks[k] = buildInstance(m, std::move(face), source.emSize26_6, true);
    }
    return im.fallbacks[k].get();
}

FT_Face freetypeFaceOf(FontInstance& instance) {
    return instance.impl && instance.impl->face ? instance.impl->face->face : nullptr;
}

FontInstance* resolveFont(HFONT font) {
    if (!font) return nullptr;
    if (!font->resolved) {
        font->resolved = true;
        FaceMatch match;
        const LOGFONT& lf = font->logFont;
        char name[LF_FACESIZE + 1] = {};
        std::memcpy(name, lf.lfFaceName, LF_FACESIZE);  // may lack its NUL
        if (matchFace(name, lf.lfWeight, lf.lfItalic != 0, match)) {
            font->instance = openInstance(match, lf.lfHeight);
        }
    }
    return font->instance.get();
}

HFONT createFontFromFile(const std::string& path, int faceIndex, LONG lfHeight) {
    LOGFONT lf{};
    lf.lfHeight = lfHeight;
    FaceMatch match;
    match.path = path;
    match.faceIndex = faceIndex;
    std::shared_ptr<FontInstance> inst = openInstance(match, lfHeight);
    if (!inst) return nullptr;
    auto* font = new FontObject(lf, false);
    font->resolved = true;
    font->instance = std::move(inst);
    return font;
}

}  // namespace gdi

FontObject::FontObject(const LOGFONT& logFont, bool stock)
    : GdiObject(Kind::Font, stock), logFont(logFont) {}
FontObject::~FontObject() = default;

HFONT CreateFontIndirect(const LOGFONT* logFont) {
    if (!logFont) return nullptr;
    auto* font = new FontObject(*logFont, false);
    // Resolved now, so that a face that cannot be opened fails here, where callers check.
    if (!gdi::resolveFont(font)) {
        delete font;
        return nullptr;
    }
    return font;
}

UINT GetOutlineTextMetrics(HDC hdc, UINT size, OUTLINETEXTMETRIC* metrics) {
    gdi::FontInstance* inst = gdi::fontOf(hdc);
    if (!inst || !inst->hasOutlines) return 0;
    if (!metrics) return sizeof(OUTLINETEXTMETRIC);
    const UINT n = std::min<UINT>(size, sizeof(OUTLINETEXTMETRIC));
    if (n == 0) return 0;
    std::memcpy(metrics, &inst->outlineMetric, n);
    return n;
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics) {
    gdi::FontInstance* inst = gdi::fontOf(hdc);
    if (!inst || !metrics) return FALSE;
    *metrics = inst->textMetric;
    return TRUE;
}

BOOL GetCharWidth(HDC hdc, UINT first, UINT last, int* widths) {
    gdi::FontInstance* inst = gdi::fontOf(hdc);
    if (!inst || !widths || first > last || last >= UINT(gdi::kCodeCount)) return FALSE;
    // Only the codes asked for are measured.
    for (UINT c = first; c <= last; ++c) widths[c - first] = inst->advanceOf(std::uint8_t(c));
    return TRUE;
}

BOOL GetTextExtentPoint(HDC hdc, const char* text, int count, SIZE* size) {
    gdi::FontInstance* inst = gdi::fontOf(hdc);
    if (!inst || !size || count < 0 || (count > 0 && !text)) return FALSE;
    size->cy = inst->ascentPx + inst->descentPx;
    // No text asks only for the height: the advances (each a hinted glyph load) wait until
    // a character is measured.
    if (count == 0) {
        size->cx = 0;
        return TRUE;
    }
    // Four running sums, so that the additions of neighbouring characters do not wait for
    // one another; the table stays in a register-held pointer for the whole loop, and only a
    // code not measured yet leaves it (the table's entries change in place).
    const int* advances = inst->advancesSoFar();
    const auto* codes = reinterpret_cast<const unsigned char*>(text);
    auto advanceOf = [&](unsigned char code) {
        const int advance = advances[code];
        if (advance < 0) [[unlikely]] return gdi::measuredAdvance(*inst, code);
        return advance;
    };
    long sum0 = 0, sum1 = 0, sum2 = 0, sum3 = 0;
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        sum0 += advanceOf(codes[i]);
        sum1 += advanceOf(codes[i + 1]);
        sum2 += advanceOf(codes[i + 2]);
        sum3 += advanceOf(codes[i + 3]);
    }
    for (; i < count; ++i) sum0 += advanceOf(codes[i]);
    size->cx = LONG(sum0 + sum1 + sum2 + sum3);
    return TRUE;
}

BOOL GetCharWidth32W(HDC hdc, UINT first, UINT last, int* widths) {
    gdi::FontInstance* inst = gdi::fontOf(hdc);
    if (!inst || !widths || first > last || last > UINT(gdi::kLastCodePoint)) return FALSE;
    for (UINT c = first; c <= last; ++c) widths[c - first] = inst->charGlyph(char32_t(c)).advancePx;
    return TRUE;
}

BOOL GetTextExtentPoint32W(HDC hdc, const char32_t* text, int count, SIZE* size) {
    gdi::FontInstance* inst = gdi::fontOf(hdc);
    if (!inst || !size || count < 0 || (count > 0 && !text)) return FALSE;
    size->cy = inst->ascentPx + inst->descentPx;
    // No text asks only for the height (how fonts learn their text height): the advances
    // wait until a character is measured.
    if (count == 0) {
        size->cx = 0;
        return TRUE;
    }
    // With every printable ASCII character in the face, an ASCII character's advance is the
    // table's, as charGlyph would give it; four running sums, as for the 8-bit text.
    constexpr char32_t kAsciiEnd = 0x80;
    const int* advances = inst->advancesSoFar();
    const char32_t tableEnd = inst->impl->asciiComplete ? kAsciiEnd : 0;
    auto advanceOf = [&](char32_t c) {
        if (c < tableEnd) [[likely]] {
            const int advance = advances[c];
            if (advance >= 0) [[likely]] return advance;
        }
        return gdi::wideAdvance(*inst, c);
    };
    long sum0 = 0, sum1 = 0, sum2 = 0, sum3 = 0;
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        sum0 += advanceOf(text[i]);
        sum1 += advanceOf(text[i + 1]);
        sum2 += advanceOf(text[i + 2]);
        sum3 += advanceOf(text[i + 3]);
    }
    for (; i < count; ++i) sum0 += advanceOf(text[i]);
    const long sum = sum0 + sum1 + sum2 + sum3;
    size->cx = LONG(sum);
    return TRUE;
}

BOOL GetCharGlyphW(HDC hdc, char32_t c, CHARGLYPH* glyph) {
    gdi::FontInstance* inst = gdi::fontOf(hdc);
    if (!inst || !glyph) return FALSE;
    const gdi::FontInstance::CharGlyph g = inst->charGlyph(c);
    *glyph = CHARGLYPH{g.faceSlot, g.glyphIndex, g.advancePx, g.missing ? TRUE : FALSE};
    return TRUE;
}
