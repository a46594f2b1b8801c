// Shaping a run of text with HarfBuzz on the same FreeType faces the glyphs are drawn from,
// at the same size: the run split where the face changes along the fallback chain, each piece
// shaped in its face with the text around it as context, the glyphs put together left to
// right. The only file of the platform that sees HarfBuzz.
#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/gdi.h"
#include "platform/gdi/font_instance.h"
#include "platform/gdi/font_library.h"
#include "platform/gdi/gdi_objects.h"

namespace gdi {

namespace {

constexpr char32_t kZeroWidthNonJoiner = 0x200C, kZeroWidthJoiner = 0x200D;
constexpr char32_t kVariationSelectorsFirst = 0xFE00, kVariationSelectorsLast = 0xFE0F;
// The stroke the glyph loader adds to an emboldened face's glyphs, as a fraction of the em
// (FreeType's synthetic bold: em / 24). The outline grows by it to the right and up, and each
// glyph's advance (when it has one) by the same.
constexpr long kEmboldenDivisor = 24;

// What the shaper is told of an emboldened face, beyond its tables: the stroke in the shaping
// font's units (64ths of a pixel), added to every glyph's advance that is not zero (a mark's
// stays zero) and to its ink box, so that shaped bold glyphs keep the room their ink needs.
void emboldenedAdvances(hb_font_t* font, void* fontData, unsigned count,
                        const hb_codepoint_t* firstGlyph, unsigned glyphStride,
                        hb_position_t* firstAdvance, unsigned advanceStride, void*) {
    hb_font_get_glyph_h_advances(hb_font_get_parent(font), count, firstGlyph, glyphStride,
                                 firstAdvance, advanceStride);
    const auto stroke = hb_position_t(reinterpret_cast<std::intptr_t>(fontData));
    auto* advance = reinterpret_cast<std::uint8_t*>(firstAdvance);
    for (unsigned k = 0; k < count; ++k, advance += advanceStride) {
        hb_position_t& a = *reinterpret_cast<hb_position_t*>(advance);
        if (a != 0) a += stroke;
    }
}

hb_position_t emboldenedAdvance(hb_font_t* font, void* fontData, hb_codepoint_t glyph, void*) {
    hb_position_t advance = 0;
    emboldenedAdvances(font, fontData, 1, &glyph, 0, &advance, 0, nullptr);
    return advance;
}

hb_bool_t emboldenedExtents(hb_font_t* font, void* fontData, hb_codepoint_t glyph,
                            hb_glyph_extents_t* extents, void*) {
    if (!hb_font_get_glyph_extents(hb_font_get_parent(font), glyph, extents)) return false;
    const auto stroke = hb_position_t(reinterpret_cast<std::intptr_t>(fontData));
    if (extents->width != 0) extents->width += stroke;
    if (extents->height != 0) {  // HarfBuzz's y runs up: the top rises, the height (negative) grows
        extents->y_bearing += stroke;
        extents->height -= stroke;
    }
    return true;
}

// The font functions of an emboldened face, made once and kept for the process.
hb_font_funcs_t* emboldenedFuncs() {
    static hb_font_funcs_t* funcs = [] {
        hb_font_funcs_t* f = hb_font_funcs_create();
        hb_font_funcs_set_glyph_h_advances_func(f, emboldenedAdvances, nullptr, nullptr);
        hb_font_funcs_set_glyph_h_advance_func(f, emboldenedAdvance, nullptr, nullptr);
        hb_font_funcs_set_glyph_extents_func(f, emboldenedExtents, nullptr, nullptr);
        hb_font_funcs_make_immutable(f);
        return f;
    }();
    return funcs;
}

// The shaping font of an instance: its FreeType face's tables, scaled to its em in 64ths of
// a pixel, so that positions come out in the units of SHAPEDGLYPH. Null without a face.
hb_font_t* shapingFontOf(FontInstance& inst) {
    if (inst.shapingFont) return static_cast<hb_font_t*>(inst.shapingFont.get());
    FT_Face face = freetypeFaceOf(inst);
    if (face == nullptr) return nullptr;
    hb_face_t* tables = hb_ft_face_create_referenced(face);
    hb_font_t* font = hb_font_create(tables);
    hb_face_destroy(tables);
    if (font == hb_font_get_empty()) return nullptr;
    const int scale = int(inst.source.emSize26_6);
    hb_font_set_scale(font, scale, scale);
    if (inst.source.embolden) {
        // The tables' advances, as the glyph loader draws them: wider by the stroke. The
        // child font asks its parent (the tables) for everything else.
        hb_font_t* bold = hb_font_create_sub_font(font);
        hb_font_destroy(font);
        if (bold == hb_font_get_empty()) return nullptr;
        const std::intptr_t stroke = inst.source.emSize26_6 / kEmboldenDivisor;
        hb_font_set_funcs(bold, emboldenedFuncs(), reinterpret_cast<void*>(stroke), nullptr);
        font = bold;
    }
    inst.shapingFont = std::shared_ptr<void>(font, [](void* f) {
        hb_font_destroy(static_cast<hb_font_t*>(f));
    });
    return font;
}

// A character that belongs with the one before it in whatever face that one comes from.
bool followsItsBase(char32_t c) {
    if (c == kZeroWidthJoiner || c == kZeroWidthNonJoiner) return true;
    if (c >= kVariationSelectorsFirst && c <= kVariationSelectorsLast) return true;
    const hb_unicode_general_category_t category =
        hb_unicode_general_category(hb_unicode_funcs_get_default(), hb_codepoint_t(c));
    return category == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
           category == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

// A stretch of the run drawn from one face.
struct FacePiece {
    int start = 0;
    int count = 0;
    std::uint16_t faceSlot = 0;
};

std::vector<FacePiece> facePieces(FontInstance& font, const char32_t* text, int count) {
    std::vector<FacePiece> pieces;
    for (int i = 0; i < count; ++i) {
        std::uint16_t slot = 0;
        if (i > 0 && followsItsBase(text[i])) {
            slot = pieces.back().faceSlot;
        } else {
            const FontInstance::CharGlyph g = font.charGlyph(text[i]);
            slot = g.missing ? 0 : g.faceSlot;
        }
        if (pieces.empty() || pieces.back().faceSlot != slot) pieces.push_back({i, 0, slot});
        ++pieces.back().count;
    }
    return pieces;
}

struct BufferDeleter {
    void operator()(hb_buffer_t* b) const { hb_buffer_destroy(b); }
};

}  // namespace
}  // namespace gdi

int ShapeRunW(HDC hdc, const char32_t* text, int count, DWORD scriptTag, BOOL rightToLeft,
              SHAPEDGLYPH* glyphs, int capacity) {
    return ShapeRunExW(hdc, text, count, 0, count, scriptTag, rightToLeft, glyphs, capacity);
}

int ShapeRunExW(HDC hdc, const char32_t* context, int contextCount, int runStart, int runCount,
                DWORD scriptTag, BOOL rightToLeft, SHAPEDGLYPH* glyphs, int capacity) {
    if (!hdc) return -1;
    gdi::FontInstance* font = gdi::fontOf(hdc);
    if (!font || contextCount < 0 || runStart < 0 || runCount < 0 ||
        runStart > contextCount || runCount > contextCount - runStart ||
        (contextCount > 0 && !context) || capacity < 0 || (capacity > 0 && !glyphs))
        return -1;
    if (runCount == 0) return 0;
    const char32_t* text = context + runStart;
    std::unique_ptr<hb_buffer_t, gdi::BufferDeleter> buffer(hb_buffer_create());
    if (!hb_buffer_allocation_successful(buffer.get())) return -1;
    const hb_script_t script = hb_script_from_iso15924_tag(hb_tag_t(scriptTag));
    const hb_direction_t direction = rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR;

    // Each piece shaped in its face; the pieces follow each other left to right in logical
    // order for a left-to-right run and in reverse for a right-to-left one.
    std::vector<gdi::FacePiece> pieces = gdi::facePieces(*font, text, runCount);
    if (rightToLeft) std::reverse(pieces.begin(), pieces.end());
    std::vector<SHAPEDGLYPH> shaped;
    shaped.reserve(std::size_t(runCount));
    for (const gdi::FacePiece& piece : pieces) {
        gdi::FontInstance* face = font->faceInSlot(piece.faceSlot);
        hb_font_t* hbFont = face ? gdi::shapingFontOf(*face) : nullptr;
        std::uint16_t slot = piece.faceSlot;
        if (hbFont == nullptr) {  // a fallback that does not open: the font's own face
            slot = 0;
            hbFont = gdi::shapingFontOf(*font);
            if (hbFont == nullptr) return -1;
        }
        hb_buffer_clear_contents(buffer.get());
        // The whole context is looked at, so that letters join across a change of face and
        // across the ends of the run. Clusters come back as offsets in the context.
        hb_buffer_add_codepoints(buffer.get(), reinterpret_cast<const hb_codepoint_t*>(context),
                                 contextCount, unsigned(runStart + piece.start), piece.count);
        hb_buffer_set_script(buffer.get(), script);
        hb_buffer_set_direction(buffer.get(), direction);
        hb_buffer_set_cluster_level(buffer.get(), HB_BUFFER_CLUSTER_LEVEL_MONOTONE_GRAPHEMES);
        hb_buffer_guess_segment_properties(buffer.get());
        hb_shape(hbFont, buffer.get(), nullptr, 0);
        if (!hb_buffer_allocation_successful(buffer.get())) return -1;
        unsigned n = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer.get(), &n);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer.get(), nullptr);
        for (unsigned k = 0; k < n; ++k) {
            const bool unsafe =
                (hb_glyph_info_get_glyph_flags(&info[k]) & HB_GLYPH_FLAG_UNSAFE_TO_BREAK) != 0;
            shaped.push_back(SHAPEDGLYPH{DWORD(info[k].codepoint), WORD(slot),
                                         int(info[k].cluster) - runStart, LONG(pos[k].x_advance),
                                         LONG(pos[k].x_offset), LONG(pos[k].y_offset),
                                         unsafe ? TRUE : FALSE});
        }
    }
    const int total = int(shaped.size());
    if (total <= capacity) std::copy(shaped.begin(), shaped.end(), glyphs);
    return total;
}
