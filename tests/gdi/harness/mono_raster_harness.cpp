// The long check of the platform's 1-bit scan converter: every glyph of the faces named on the
// command line, at every screen size of a range drawn at four times that size, plain, slanted
// and emboldened as the platform simulates styles, at all eight placements in a byte, drawn by
// the converter and by FreeType's monochrome raster into equal bitmaps. Prints what it compared
// and every glyph that differs; exits 1 on any difference. Too slow for ctest: run by hand,
//   mono_raster_harness [--sizes FIRST-LAST] [--step PX] FACE_FILE...
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/mono_raster.h"

namespace {

constexpr int kOversample = 4;       // the engine draws glyphs at four times the screen size
constexpr int kPhases = 8;           // a glyph's left pixel may fall on any bit of a byte
constexpr long kPixel26_6 = 64;
constexpr int kPitchWords = 8;       // rows padded to whole 8-byte words, as the draw path's
constexpr FT_Fixed kObliqueShear = 0x3333;  // the slant fontconfig gives a face without italic
constexpr int kDefaultFirstPx = 8, kDefaultLastPx = 72;

enum class Style { kPlain, kOblique, kBold };
constexpr Style kStyles[] = {Style::kPlain, Style::kOblique, Style::kBold};
const char* styleName(Style s) { return s == Style::kPlain ? "plain" : s == Style::kOblique ? "oblique" : "bold"; }

struct Counts {
    long compared = 0, differing = 0, leftToFreeType = 0, freeTypeFailed = 0;
};

// The pixel box of the emboldened outline, placed as the platform places it.
void boldBox(FT_GlyphSlot slot, long& left, long& top, long& width, long& rows) {
    FT_BBox cbox;
    FT_Outline_Get_CBox(&slot->outline, &cbox);
    auto sides = [](FT_Pos min, FT_Pos max, long& low, long& high) {
        low = (min + 31) >> 6;
        high = (max + 32) >> 6;
        if (low != high) return;
        const FT_Pos lean = ((min + 31) & 63) - 31 + ((max + 32) & 63) - 32;
        if (lean < 0) --low; else ++high;
    };
    long right, bottom;
    sides(cbox.xMin, cbox.xMax, left, right);
    sides(cbox.yMin, cbox.yMax, bottom, top);
    width = right - left;
    rows = top - bottom;
}

void compareGlyph(FT_Library lib, FT_Face face, FT_UInt index, Style style, int sizePx,
                  gdi::MonoScanConverter& ours, Counts& counts, const char* file) {
    FT_Matrix shear{0x10000, kObliqueShear, 0, 0x10000};
    if (style == Style::kOblique) FT_Set_Transform(face, &shear, nullptr);
    const bool loaded = FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) == 0;
    if (style == Style::kOblique) FT_Set_Transform(face, nullptr, nullptr);
    FT_GlyphSlot slot = face->glyph;
    if (!loaded || slot->format != FT_GLYPH_FORMAT_OUTLINE) return;
    long left = slot->bitmap_left, top = slot->bitmap_top, width = slot->bitmap.width, rows = slot->bitmap.rows;
    if (style == Style::kBold) {
        FT_GlyphSlot_Embolden(slot);
        boldBox(slot, left, top, width, rows);
    }
    if (width <= 0 || rows <= 0 || width > 0x7000 || rows > 0x7000) return;
    for (int phase = 0; phase < kPhases; ++phase) {
        const long w = width + phase;
        const long pitch = ((w + 7) / 8 + kPitchWords - 1) / kPitchWords * kPitchWords;
        std::vector<std::uint8_t> theirs(std::size_t(pitch * rows), 0), mine(theirs.size(), 0);
        const FT_Pos dx = (phase - left) * kPixel26_6, dy = (rows - top) * kPixel26_6;
        FT_Outline_Translate(&slot->outline, dx, dy);
        FT_Bitmap bm{};
        bm.rows = unsigned(rows);
        bm.width = unsigned(w);
        bm.pitch = int(pitch);
        bm.buffer = theirs.data();
        bm.num_grays = 2;
        bm.pixel_mode = FT_PIXEL_MODE_MONO;
        const FT_Error error = FT_Outline_Get_Bitmap(lib, &slot->outline, &bm);
        const auto result = ours.draw(slot->outline, {mine.data(), pitch, int(w), int(rows)});
        FT_Outline_Translate(&slot->outline, -dx, -dy);
        if (result == gdi::MonoScanConverter::Result::kNotExact) {
            ++counts.leftToFreeType;
            continue;
        }
        ++counts.compared;
        if (error != 0) {
            ++counts.freeTypeFailed;
            ++counts.differing;
            std::printf("DIFF %s glyph %u %dpx %s phase %d: FreeType failed (%d), ours drew\n", file, index,
                        sizePx, styleName(style), phase, error);
            continue;
        }
        if (theirs != mine) {
            ++counts.differing;
            long bits = 0;
            for (std::size_t k = 0; k < mine.size(); ++k) bits += __builtin_popcount(unsigned(mine[k] ^ theirs[k]));
            std::printf("DIFF %s glyph %u %dpx %s phase %d: %ld bits\n", file, index, sizePx, styleName(style),
                        phase, bits);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    int firstPx = kDefaultFirstPx, lastPx = kDefaultLastPx, stepPx = 1;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sizes") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%d-%d", &firstPx, &lastPx) != 2 || firstPx < 1 || lastPx < firstPx) {
                std::fprintf(stderr, "mono_raster_harness: --sizes wants FIRST-LAST, e.g. 8-72\n");
                return 2;
            }
        } else if (std::strcmp(argv[i], "--step") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%d", &stepPx) != 1 || stepPx < 1) {
                std::fprintf(stderr, "mono_raster_harness: --step wants a positive number of pixels\n");
                return 2;
            }
        } else {
            files.emplace_back(argv[i]);
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: mono_raster_harness [--sizes FIRST-LAST] [--step PX] FACE_FILE...\n");
        return 2;
    }
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return 2;
    gdi::MonoScanConverter ours;
    Counts total;
    for (const std::string& file : files) {
        FT_Face face = nullptr;
        if (FT_New_Face(lib, file.c_str(), 0, &face) != 0) {
            std::fprintf(stderr, "mono_raster_harness: cannot open %s\n", file.c_str());
            return 2;
        }
        Counts counts;
        for (int px = firstPx; px <= lastPx; px += stepPx) {
            if (FT_Set_Char_Size(face, 0, FT_F26Dot6(px) * kOversample * kPixel26_6, 72, 72) != 0) continue;
            for (FT_UInt g = 0; g < FT_UInt(face->num_glyphs); ++g) {
                for (Style s : kStyles) compareGlyph(lib, face, g, s, px, ours, counts, file.c_str());
            }
        }
        std::printf("%s: %ld glyph drawings compared (%ld glyphs x sizes %d-%d x 3 styles x %d placements, "
                    "step %d, %ld differing, %ld left to FreeType's raster\n",
                    file.c_str(), counts.compared, long(face->num_glyphs), firstPx, lastPx, kPhases, stepPx,
                    counts.differing, counts.leftToFreeType);
        total.compared += counts.compared;
        total.differing += counts.differing;
        total.leftToFreeType += counts.leftToFreeType;
        FT_Done_Face(face);
    }
    std::printf("total: %ld compared, %ld differing, %ld left to FreeType's raster\n", total.compared,
                total.differing, total.leftToFreeType);
    FT_Done_FreeType(lib);
    return total.differing == 0 ? 0 : 1;
}
