// Fixtures of the graphics tests: a logical-font builder, the folder for pictures, a 1-bit
// raster with a font selected, and a face opened with FreeType itself to hold the platform's
// results against. The screen under test is the headless host's (hosts/headless).
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <ostream>
#include <string>
#include <vector>

#include "platform/gdi.h"

namespace gditest {

// A logical font of the given face, height and style.
LOGFONT logFont(const char* face, LONG lfHeight, LONG weight = FW_NORMAL, bool italic = false);

// The folder for pictures a person may look at ($VX_TEST_OUTPUT_DIR, else the build's).
std::string outputDir();

// A face and the height its logical font asks for, the parameter of the per-face tests.
struct FaceSize {
    const char* face;
    LONG lfHeight;
};
inline void PrintTo(const FaceSize& p, std::ostream* os) { *os << p.face << " " << p.lfHeight; }

// A memory DC with a font selected and a 1-bit raster of paper (1 bits), w x h pixels, rows
// of rowBytes bytes (whole 16-bit words), most significant bit leftmost.
struct Raster {
    int w, h, rowBytes;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap;
    HGDIOBJ oldBitmap, oldFont;
    Raster(int w, int h, HFONT font);
    ~Raster();
    Raster(const Raster&) = delete;
    Raster& operator=(const Raster&) = delete;

    void clear();
    std::vector<BYTE> bits() const;
    // Whether pixel (x, y) of an image `bits` gave is ink.
    bool inkAt(const std::vector<BYTE>& image, int x, int y) const {
        const BYTE b = image[std::size_t(y) * std::size_t(rowBytes) + std::size_t(x / 8)];
        return !((b >> (7 - x % 8)) & 1);
    }
    // The number of ink pixels.
    int inked() const;
};

// A face file opened with FreeType at a size (26.6 points at 72 dpi, so pixels) with its
// Unicode map selected; face() is null when it cannot be opened.
class FreeTypeFace {
public:
    FreeTypeFace(const std::string& path, long faceIndex, long emSize26_6);
    // The face the platform resolved a font to, at the font's size.
    explicit FreeTypeFace(HFONT font);
    ~FreeTypeFace();
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    FT_Face face() const { return face_; }

private:
    void open(const std::string& path, long faceIndex, long emSize26_6);
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// Whether pixel (u, v) of a monochrome FreeType bitmap is set; false outside it.
inline bool monoBitAt(const FT_Bitmap& bitmap, int u, int v) {
    if (u < 0 || v < 0 || u >= int(bitmap.width) || v >= int(bitmap.rows)) return false;
    const unsigned char* row = bitmap.buffer + v * bitmap.pitch;
    return (row[u / 8] >> (7 - u % 8)) & 1;
}

}  // namespace gditest
