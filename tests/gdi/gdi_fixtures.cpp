// Fixtures of the graphics tests (see gdi_fixtures.h).
#include "gdi_fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/gdi/font_instance.h"

namespace gditest {
namespace {
constexpr BYTE kPaperByte = 0xFF;
constexpr int kWordBits = 16, kWordBytes = 2;
constexpr FT_UInt kDpi = 72;  // points are pixels
}  // namespace

LOGFONT logFont(const char* face, LONG lfHeight, LONG weight, bool italic) {
    LOGFONT lf{};
    lf.lfHeight = lfHeight;
    lf.lfWeight = weight;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    // A face name too long for lfFaceName is cut to fit and still ends in a null.
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face);
    return lf;
}

std::string outputDir() {
    const char* env = std::getenv("VX_TEST_OUTPUT_DIR");
    // An empty variable counts as unset, so the build's folder is used.
    std::string dir = env && *env ? env : VX_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(dir);
    return dir;
}

// Rows round up to whole 16-bit words, the layout SetBitmapBits and GetBitmapBits use: w = 17
// gives (17 + 15) / 16 = 2 words, so 4 bytes.
Raster::Raster(int w, int h, HFONT font)
    : w(w), h(h), rowBytes(((w + kWordBits - 1) / kWordBits) * kWordBytes) {
    bitmap = CreateBitmap(w, h, 1, 1, nullptr);
    oldBitmap = SelectObject(dc, bitmap);
    oldFont = SelectObject(dc, font);
    // CreateBitmap with null bits leaves the pixels undefined, so they are set to paper here.
    clear();
}

// The old objects go back first, since a bitmap still selected into a DC cannot be deleted. The
// font stays the caller's to delete.
Raster::~Raster() {
    SelectObject(dc, oldBitmap);
    SelectObject(dc, oldFont);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

void Raster::clear() {
    std::vector<BYTE> paper(std::size_t(rowBytes) * std::size_t(h), kPaperByte);
    SetBitmapBits(bitmap, DWORD(paper.size()), paper.data());
}

std::vector<BYTE> Raster::bits() const {
    std::vector<BYTE> out(std::size_t(rowBytes) * std::size_t(h));
    GetBitmapBits(bitmap, LONG(out.size()), out.data());
    return out;
}

int Raster::inked() const {
    int n = 0;
    // Ink is a 0 bit, so each byte is inverted before counting; the BYTE cast drops the high bits
    // that ~ sets after promotion to int. 0xFE counts as 1.
    for (BYTE b : bits()) n += __builtin_popcount(unsigned(BYTE(~b)));
    return n;
}

FreeTypeFace::FreeTypeFace(const std::string& path, long faceIndex, long emSize26_6) {
    open(path, faceIndex, emSize26_6);
}

FreeTypeFace::FreeTypeFace(HFONT font) {
    const gdi::FontInstance* inst = gdi::resolveFont(font);
    // EXPECT_NE records the failure but carries on, so the null check below is still needed.
    EXPECT_NE(inst, nullptr) << "the font resolves to a face";
    if (inst != nullptr) open(inst->source.path, inst->source.faceIndex, inst->source.emSize26_6);
}

void FreeTypeFace::open(const std::string& path, long faceIndex, long emSize26_6) {
    if (FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
        return;
    }
    if (FT_New_Face(library_, path.c_str(), faceIndex, &face_) != 0) {
        face_ = nullptr;
        return;
    }
    // Width 0 means the same as the height. At 72 dpi, 768 (12 * 64) gives 12 pixels per em.
    FT_Set_Char_Size(face_, 0, emSize26_6, kDpi, kDpi);
    FT_Select_Charmap(face_, FT_ENCODING_UNICODE);
}

FreeTypeFace::~FreeTypeFace() {
    // The face goes first, because FT_Done_FreeType also destroys the library's remaining faces.
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
}

}  // namespace gditest
