// Build-time tool: writes the program's own 32 × 32 icon for the desktop's icon theme, as PNG
// files at 1, 2, 4 and 8 times its size (each icon pixel a square of whole pixels, so the
// design stays crisp) and as an SVG of the same pixels.
//
//   vx_icon_export OUTDIR      writes OUTDIR/icon-32.png ... icon-256.png and OUTDIR/icon.svg
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "resources/resource_data.h"

namespace {

constexpr int kScales[] = {1, 2, 4, 8};
constexpr int kColourCount = 16;
// Marks a pixel that is left unpainted: zero alpha in the PNG files, no rectangle in the SVG.
constexpr unsigned char kTransparentIndex = 0xFF;
constexpr int kBytesPerRgbaPixel = 4;
constexpr unsigned char kOpaque = 0xFF;

struct Rgb {
    unsigned char r, g, b;
};

// The 16 standard colours the icon's indices name.
constexpr Rgb kStandardColours[kColourCount] = {
    {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
    {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
    {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

// The second test makes indices 16 to 254 invisible too, so an index that passes can be used to
// look up kStandardColours without running past its end.
bool visible(unsigned char index) { return index != kTransparentIndex && index < kColourCount; }

bool writePng(const IconImage& icon, int scale, const std::string& path) {
    const int width = icon.width * scale, height = icon.height * scale;
    // Zero fill makes every pixel start with alpha 0, so the loop can simply skip the invisible
    // ones.
    std::vector<unsigned char> rgba(std::size_t(width) * std::size_t(height) * kBytesPerRgbaPixel, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Integer division maps a square of output pixels back to one icon pixel: at scale 4,
            // x 4 to 7 with y 0 to 3 all read column 1 of row 0.
            const unsigned char index = icon.pixels[(y / scale) * icon.width + x / scale];
            if (!visible(index)) continue;
            unsigned char* p = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * kBytesPerRgbaPixel];
            p[0] = kStandardColours[index].r;
            p[1] = kStandardColours[index].g;
            p[2] = kStandardColours[index].b;
            p[3] = kOpaque;
        }
    }
    // libpng's simplified API needs the structure zeroed and its version set before the write
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    // The 0 asks for no conversion to 8 bits, as the samples are bytes already. The positive
    // stride means the top row comes first, and RGBA needs no colour map, hence the null.
    const int ok = png_image_write_to_file(&image, path.c_str(), 0, rgba.data(),
                                           png_int_32(width * kBytesPerRgbaPixel), nullptr);
    png_image_free(&image);
    return ok != 0;
}

// One rectangle per run of equal pixels along a row.
bool writeSvg(const IconImage& icon, const std::string& path) {
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (!out) return false;
    std::fprintf(out,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" "
                 "viewBox=\"0 0 %d %d\" shape-rendering=\"crispEdges\">\n",
                 icon.width, icon.height, icon.width, icon.height);
    for (int y = 0; y < icon.height; ++y) {
        int x = 0;
        while (x < icon.width) {
            const unsigned char index = icon.pixels[y * icon.width + x];
            // Runs join equal indices: a row of 3, 3, 3, 0xFF, 5 gives a rectangle at x 0 of width
            // 3 and one at x 4 of width 1. Starting at 1 guarantees that x advances.
            int run = 1;
            while (x + run < icon.width && icon.pixels[y * icon.width + x + run] == index) ++run;
            if (visible(index)) {
                const Rgb& c = kStandardColours[index];
                std::fprintf(out, "  <rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"1\" fill=\"#%02x%02x%02x\"/>\n",
                             x, y, run, c.r, c.g, c.b);
            }
            x += run;
        }
    }
    std::fprintf(out, "</svg>\n");
    // Closing flushes what stdio still buffers, so a failure of that last write, such as a full
    // disk, also returns false.
    return std::fclose(out) == 0;
}

}  // namespace

// Exits with 2 for wrong usage and 1 at the first file that fails; files written before it stay.
// OUTDIR must already exist, since nothing here creates it.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vx_icon_export OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    for (int scale : kScales) {
        const std::string path = dir + "/icon-" + std::to_string(programIcon.width * scale) + ".png";
        if (!writePng(programIcon, scale, path)) {
            std::fprintf(stderr, "vx_icon_export: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    if (!writeSvg(programIcon, dir + "/icon.svg")) {
        std::fprintf(stderr, "vx_icon_export: cannot write %s/icon.svg\n", dir.c_str());
        return 1;
    }
    return 0;
}
