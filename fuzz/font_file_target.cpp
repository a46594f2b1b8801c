// Fuzz target: a TrueType face from outside. The input's bytes replace the file of a small face
// the project ships, which fontconfig knows by its family name; the engine then makes its eight
// fonts from that name exactly as for a face the user chose. It must either refuse the face with
// one of the codes construction documents or make every glyph, fit and draw a line of every
// style; never read or write outside its buffers. The platform's scan converter draws each of
// the face's outlines as FreeType's raster does, or leaves it to FreeType.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/type_engine.h"
#include "fuzz/font_choice.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/targets.h"
#include "platform/gdi.h"
#include "platform/gdi/font_instance.h"
#include "platform/gdi/mono_raster.h"
#include "render/ramp_palette.h"
#include "store/markup.h"
#include "store/text_container.h"
#include "textsrc/string_src.h"

namespace vxfuzz {
namespace {

constexpr int kPointSize = 12;
constexpr int kLastCode = 255;
constexpr std::uint8_t kMaxLevel = 16;
constexpr int kGlyphRowAlign = 4;
constexpr int kLineWidthPx = 320;
constexpr int kLineLeftPx = 10;
// The target bitmap a line is drawn into: wider and taller than any line of the sample.
constexpr int kTargetWidthPx = 400;
constexpr int kTargetHeightPx = 256;
// The scan converter's check: the first glyphs of the face at a screen and a 4x size (26.6),
// each in its own pixel box up to a bounded size.
constexpr long kCheckedGlyphs = 64;
constexpr long kCheckedEms26_6[] = {16 * 64, 64 * 64};
constexpr long kCheckedBoxSidePx = 512;
constexpr long kPixel26_6 = 64;
constexpr long kBitsPerByte = 8;
// Every style in both kinds, and characters from all over the code range.
constexpr char kSample[] =
    "\x1b" "E\x1b" "A\x1b" "NHamburg \x1b" "Bfonts \x1b" "Iquiver \x1b" "HZebra "
    "\x1b" "T\x1b" "Nplain \x1b" "Bbold \x1b" "Iitalic \x1b" "Hboth \x1b" "A\x1b" "N"
    "0123 !?@ \xC4\xD6\xDC\xE9\xF1 \x80\x99\xFF\r\n";

// Replaces the face file whole (rename), so that no font still open sees its bytes change.
bool replaceFace(const std::string& bytes) {
    const std::string path = environment().fontDir + "/" + kFuzzFaceFileName;
    const std::string temp = path + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

// Once per process, with the shipped face in place: the family must lead to the private file,
// or the target would be drawing some other face.
void expectFaceFound() {
    static const bool checked = [] {
        replaceFace(fuzzFaceBytes());
        const LOGFONT lf = fontOf(kFuzzFaceFamily, kPointSize);
        HFONT font = CreateFontIndirect(&lf);
        gdi::FontInstance* instance = font ? gdi::resolveFont(font) : nullptr;
        const std::string path = instance ? instance->source.path : std::string();
        expect(path == environment().fontDir + "/" + kFuzzFaceFileName,
               "the family \"%s\" leads to \"%s\", not the shipped face", kFuzzFaceFamily,
               path.c_str());
        if (font) DeleteObject(font);
        return true;
    }();
    (void)checked;
}

bool isConstructionCode(ErrorCode code) {
    return code == kNoProblem || code == kNewFailed || code == kNullPointer ||
           code == kGdiFailed || code == kFontTooBig;
}

void expectGlyphs(const TypeEngine& engine, int font) {
    const FontRec& rec = engine.fonts()[font];
    for (int i = 0; i < rec.glyphCount; ++i) {
        const GlyphRec& g = rec.glyphs[i];
        if (g.bits == nullptr) continue;
        if (!expect(g.width > 0 && g.width % kGlyphRowAlign == 0 && g.rows > 0,
                    "font %d code %d: a glyph of %d x %d", font, int(g.code), g.width, g.rows)) {
            return;
        }
        for (long k = 0; k < long(g.width) * g.rows; ++k) {
            if (!expect(g.bits[k] <= kMaxLevel, "font %d code %d: level %d", font, int(g.code),
                        int(g.bits[k]))) {
                return;
            }
        }
    }
}

// Draws each checked outline with the scan converter and with FreeType's raster into equal
// bitmaps. Where FreeType draws it, the converter must give the same bits or leave it to
// FreeType (nothing drawn); where FreeType refuses it, the converter must leave it too.
void expectScanConverterAgrees(const std::string& path) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return;
    FT_Face face = nullptr;
    gdi::MonoScanConverter converter;
    if (FT_New_Face(library, path.c_str(), 0, &face) == 0) {
        for (long em : kCheckedEms26_6) {
            if (FT_Set_Char_Size(face, 0, em, 72, 72) != 0) continue;
            for (long g = 0; g < std::min<long>(face->num_glyphs, kCheckedGlyphs); ++g) {
                if (FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_TARGET_MONO) != 0) continue;
                FT_GlyphSlot slot = face->glyph;
                const long width = long(slot->bitmap.width), rows = long(slot->bitmap.rows);
                if (slot->format != FT_GLYPH_FORMAT_OUTLINE || width == 0 || rows == 0 ||
                    width > kCheckedBoxSidePx || rows > kCheckedBoxSidePx) {
                    continue;
                }
                const long pitch = (width + kBitsPerByte - 1) / kBitsPerByte;
                std::vector<std::uint8_t> theirs(std::size_t(pitch * rows), 0), ours(theirs.size(), 0);
                FT_Outline_Translate(&slot->outline, -slot->bitmap_left * kPixel26_6,
                                     (rows - slot->bitmap_top) * kPixel26_6);
                FT_Bitmap target{};
                target.rows = unsigned(rows);
                target.width = unsigned(width);
                target.pitch = int(pitch);
                target.buffer = theirs.data();
                target.num_grays = 2;
                target.pixel_mode = FT_PIXEL_MODE_MONO;
                const FT_Error error = FT_Outline_Get_Bitmap(library, &slot->outline, &target);
                const auto result =
                    converter.draw(slot->outline, {ours.data(), pitch, int(width), int(rows)});
                if (result == gdi::MonoScanConverter::Result::kNotExact) {
                    expect(std::all_of(ours.begin(), ours.end(), [](std::uint8_t b) { return b == 0; }),
                           "glyph %ld at %ld: left to FreeType with ink drawn", g, em);
                } else if (expect(error == 0, "glyph %ld at %ld: FreeType refuses (%d) what ours drew", g, em,
                                  int(error))) {
                    expect(ours == theirs, "glyph %ld at %ld: the scan converter's bits differ", g, em);
                }
            }
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
}

}  // namespace

void fontFile(const std::uint8_t* data, std::size_t size) {
    environment();
    expectFaceFound();
    if (!expect(replaceFace(std::string(reinterpret_cast<const char*>(data), size)),
                "cannot write the face file")) {
        return;
    }
    expectScanConverterAgrees(environment().fontDir + "/" + kFuzzFaceFileName);
    LOGFONT lf = fontOf(kFuzzFaceFamily, kPointSize);
    CHOOSEFONT choice{};
    choice.lStructSize = sizeof choice;
    choice.lpLogFont = &lf;
    choice.hDC = CreateCompatibleDC(nullptr);
    ErrorCode error = -1;
    auto engine = std::make_unique<TypeEngine>(choice, 1, error);
    DeleteDC(choice.hDC);
    if (!expect(isConstructionCode(error), "the engine refuses the face with %d", int(error)) ||
        error != kNoProblem) {
        return;
    }
    expect(engine->lineHeight() > 0, "a line pitch of %d", int(engine->lineHeight()));
    for (int font = 0; font < kStyleCount; ++font) {
        const ErrorCode cached = engine->cacheRange(kLastCode, font);
        if (!expect(cached == kNoProblem, "caching font %d gives %d", font, int(cached))) return;
        expectGlyphs(*engine, font);
    }

    resetMarkupState();
    auto* source = new StringSrc;
    source->open(kSample);
    TextContainer store(source);
    resetMarkupState();
    if (!expect(store.count() == 1 && store.hasMarkup(), "the sample loads as one markup paragraph")) return;
    engine->attachPalette(new RampPalette());
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP target = CreateBitmap(kTargetWidthPx, kTargetHeightPx, 1, 8, nullptr);
    const HGDIOBJ previous = SelectObject(dc, target);
    expect(engine->getReadyToPaint(dc) == kNoProblem, "getReadyToPaint");
    const int length = store.paragraphs()[0].length;
    std::vector<std::int16_t> positions(std::size_t(length) + 1, 0);
    const ParagraphText line = store.paragraphText(0, 0);
    std::int16_t fitted = 0;
    SIZE extent{};
    if (expect(engine->fitLine(line, length, kLineWidthPx, fitted, positions.data(), extent),
               "fitting the sample fails") &&
        expect(fitted >= 0 && fitted <= length, "%d of %d characters fit", fitted, length)) {
        const ErrorCode drawn =
            engine->drawLine(dc, kLineLeftPx, 0, line, fitted, positions.data(), kLineWidthPx);
        expect(drawn == kNoProblem || drawn == kFontTooBig, "drawing the sample gives %d", int(drawn));
    }
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(target);
}

}  // namespace vxfuzz
