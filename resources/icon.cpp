// The program's icon: one 32 × 32 image in the 16 standard colours — a page with a folded
// corner, a letter V in dark blue whose edges step through the grays the way the viewer's own
// type does, and a gray ramp along the foot of the page.
#include <array>

#include "resources/resource_data.h"

namespace {

constexpr int kIconSizePx = 32;

// One character per pixel: a hexadecimal digit is an index into the 16 standard colours
// (0 black, 4 dark blue, 7 light gray, 8 dark gray, F white); '.' is transparent.
constexpr const char* kIconArt[kIconSizePx] = {
    "................................",
    "....000000000000000000..........",
    "....0FFFFFFFFFFFFFFFF00.........",
    "....0FFFFFFFFFFFFFFFF070........",
    "....0FFFFFFFFFFFFFFFF0770.......",
    "....0FFFFFFFFFFFFFFFF07770......",
    "....0FF84448FFFFFFFFF077770.....",
    "....0FF74444FFFFFFFF70000000....",
    "....0FFF44447FFFFFFF8447FFF0....",
    "....0FFF74444FFFFFF7448FFFF0....",
    "....0FFFF44447FFFFF8447FFFF0....",
    "....0FFFF84448FFFFF444FFFFF0....",
    "....0FFFF744447FFF7447FFFFF0....",
    "....0FFFFF44448FFF844FFFFFF0....",
    "....0FFFFF74444FF7448FFFFFF0....",
    "....0FFFFFF44447F8447FFFFFF0....",
    "....0FFFFFF84448F444FFFFFFF0....",
    "....0FFFFFF744448447FFFFFFF0....",
    "....0FFFFFFF4444444FFFFFFFF0....",
    "....0FFFFFFF7444448FFFFFFFF0....",
    "....0FFFFFFFF444447FFFFFFFF0....",
    "....0FFFFFFFF84444FFFFFFFFF0....",
    "....0FFFFFFFF74444FFFFFFFFF0....",
    "....0FFFFFFFFFFFFFFFFFFFFFF0....",
    "....0FFFFFFFFFFFFFFFFFFFFFF0....",
    "....0FF00000888877777FFFFFF0....",
    "....0FF00000888877777FFFFFF0....",
    "....0FF00000888877777FFFFFF0....",
    "....0FFFFFFFFFFFFFFFFFFFFFF0....",
    "....0FFFFFFFFFFFFFFFFFFFFFF0....",
    "....000000000000000000000000....",
    "................................",
};

constexpr BYTE kTransparent = 0xFF;

constexpr BYTE pixelOf(char c) {
    if (c >= '0' && c <= '9') return BYTE(c - '0');
    if (c >= 'A' && c <= 'F') return BYTE(c - 'A' + 10);
    return kTransparent;
}

constexpr std::array<BYTE, kIconSizePx * kIconSizePx> decodeArt() {
    std::array<BYTE, kIconSizePx * kIconSizePx> pixels{};
    for (int y = 0; y < kIconSizePx; ++y)
        for (int x = 0; x < kIconSizePx; ++x) pixels[y * kIconSizePx + x] = pixelOf(kIconArt[y][x]);
    return pixels;
}

constexpr std::array<BYTE, kIconSizePx * kIconSizePx> kIconPixels = decodeArt();

}  // namespace

const IconImage programIcon = {kIconSizePx, kIconSizePx, kIconPixels.data()};
