// Fixtures of the type engine tests.
#include "engine_fixture.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/gdi/font_instance.h"
#include "textsrc/string_src.h"

namespace enginetest {

namespace {
constexpr int kScreenDpi = 96;
constexpr int kPointsPerInch = 72;
}  // namespace

LOGFONT chosenFont(const char* face, int points, LONG weight, bool italic) {
    LOGFONT lf{};
    // A negative height asks for the character height without internal leading: 12 points give
    // -(12 * 96 / 72) = -16 pixels.
    lf.lfHeight = -MulDiv(points, kScreenDpi, kPointsPerInch);
    lf.lfWeight = weight;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfQuality = PROOF_QUALITY;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face);
    return lf;
}

std::unique_ptr<TypeEngine> makeEngine(const LOGFONT& font, std::int16_t mixedStyles,
                                       ErrorCode& error) {
    // CHOOSEFONT takes a pointer to a mutable LOGFONT, hence the copy. The copy, the choice and
    // the DC all end with this function, so they serve the engine only during its construction.
    LOGFONT copy = font;
    CHOOSEFONT choice{};
    choice.lStructSize = sizeof choice;
    choice.lpLogFont = &copy;
    choice.hDC = CreateCompatibleDC(nullptr);
    auto engine = std::make_unique<TypeEngine>(choice, mixedStyles, error);
    DeleteDC(choice.hDC);
    return engine;
}

// The literals are split because E and A are hex digits and would otherwise be read as part of the
// \x1b escape.
std::string markupDocument(const std::string& body) { return "\x1b" "E\x1b" "A\x1b" "N" + body; }

std::unique_ptr<TextContainer> storeOf(const std::string& text) {
    auto* source = new StringSrc();
    // ASSERT_EQ cannot be used in a function that returns a value, so a failed open is recorded
    // and the store is still built.
    EXPECT_EQ(source->open(text.c_str()), kNoProblem);
    return std::make_unique<TextContainer>(source);
}

// Counts the set pixels of FreeType's own monochrome rendering, a reference independent of the
// engine. A blank glyph gives 0; -1 means that no rendering was made.
long freetypeInk(HFONT font, std::uint8_t code) {
    gdi::FontInstance* inst = gdi::resolveFont(font);
    // Emboldening and slanting are not applied below, so the count would not match a font that
    // needs them.
    if (inst == nullptr || inst->source.embolden || inst->source.oblique) return -1;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    long ink = -1;
    if (FT_Init_FreeType(&library) != 0) return -1;
    if (FT_New_Face(library, inst->source.path.c_str(), inst->source.faceIndex, &face) == 0 &&
        FT_Set_Char_Size(face, 0, inst->source.emSize26_6, 72, 72) == 0) {
        const char32_t unicode = gdi::unicodeOf1252(code);
        // A code without a Unicode value uses glyph 0, the font's missing-glyph shape.
        const FT_UInt index = unicode ? FT_Get_Char_Index(face, unicode) : 0;
        if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) == 0 &&
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) == 0) {
            const FT_Bitmap& bm = face->glyph->bitmap;
            ink = 0;
            for (unsigned y = 0; y < bm.rows; ++y) {
                // Rows are `pitch` bytes apart, which may be negative; the signed cast keeps the
                // product from wrapping. The leftmost pixel is the high bit: x = 10 is byte 1,
                // shifted by 5.
                const unsigned char* row = bm.buffer + std::ptrdiff_t(y) * bm.pitch;
                for (unsigned x = 0; x < bm.width; ++x) ink += (row[x / 8] >> (7 - x % 8)) & 1;
            }
        }
    }
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ink;
}

long graySum(const GlyphRec& glyph) {
    long sum = 0;
    if (glyph.bits == nullptr) return 0;
    // Rows follow each other without padding, one byte a pixel.
    for (int i = 0; i < glyph.width * glyph.rows; ++i) sum += glyph.bits[i];
    return sum;
}

int grayMax(const GlyphRec& glyph) {
    int most = 0;
    if (glyph.bits == nullptr) return 0;
    for (int i = 0; i < glyph.width * glyph.rows; ++i) most = std::max<int>(most, glyph.bits[i]);
    return most;
}

std::string outputDir() {
    const char* env = std::getenv("VX_TEST_OUTPUT_DIR");
    // An empty variable counts as unset, and the compiled-in folder is used.
    std::string dir = (env && *env) ? env : VX_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(dir);
    return dir;
}

bool writeGrayPng(const std::string& path, int width, int height,
                  const std::vector<std::uint8_t>& pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_GRAY;
    // The 0 turns off conversion to 8 bits, and the row stride equals the width, so `pixels` must
    // hold width * height bytes.
    const bool ok = png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), width,
                                            nullptr) != 0;
    png_image_free(&image);
    return ok;
}

}  // namespace enginetest
