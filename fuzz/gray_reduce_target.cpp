// Fuzz target: the 4 x 4 reduction, the ink box and the glyph crop over any mono raster and any
// cell, inside or larger than the rasters. Each gray pixel must be the count of ink subpixels of
// its own block (so the levels add up to the inked subpixels), nothing outside the reduced area
// may be written, the ink box must be the box of the non-zero pixels, and the crop must keep
// every inked pixel of the cell at its place relative to the pen, ink lifted above the pen row
// folded into that row.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/gray_reduce.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/targets.h"

namespace vxfuzz {
namespace {

constexpr int kBlockRows = 4;
constexpr int kBlockCols = 4;
constexpr int kBitsPerByte = 8;
constexpr int kGrayPerMonoByte = 2;
constexpr int kMaxMonoRowBytes = 96;  // wider than a word step many times over
constexpr int kMaxGrayRows = 48;
// A cell may reach this far past the rasters (and be negative by as much).
constexpr int kCellOverreach = 8;
constexpr int kRowAlign = 4;
constexpr std::uint8_t kMaxLevel = 16;
// One pitch choice in this many is the engine's own (two gray pixels per mono byte).
constexpr int kPitchChoices = 4;
// A pen byte less this bias is the pen position, so that it can lie on either side.
constexpr int kPenBias = 128;

int inkAt(const std::vector<std::uint8_t>& mono, int rowBytes, int x, int y) {
    const std::uint8_t byte = mono[std::size_t(y) * rowBytes + x / kBitsPerByte];
    return ((byte >> (kBitsPerByte - 1 - x % kBitsPerByte)) & 1) == 0 ? 1 : 0;  // 0 is ink
}

// Ink hinting lifted above the pen row, as the crop first treats it: each column's ink above the
// pen row is added into the pen row, what a pixel cannot take going on to the pixel below, and
// the rows above are cleared. Only when the pen row lies inside the cell and some ink is above.
void foldModel(std::vector<std::uint8_t>& gray, int pitch, int cols, int rows, int penY) {
    if (penY <= 0 || penY >= rows || cols <= 0) return;
    bool lifted = false;
    for (int y = 0; y < penY; ++y)
        for (int x = 0; x < cols; ++x) lifted = lifted || gray[std::size_t(y) * pitch + x] != 0;
    if (!lifted) return;
    for (int x = 0; x < cols; ++x) {
        int carry = 0;
        for (int y = 0; y < penY; ++y) {
            carry += gray[std::size_t(y) * pitch + x];
            gray[std::size_t(y) * pitch + x] = 0;
        }
        for (int y = penY; y < rows && carry > 0; ++y) {
            std::uint8_t& level = gray[std::size_t(y) * pitch + x];
            const int taken = std::min(carry, kMaxLevel - level);
            level = std::uint8_t(level + taken);
            carry -= taken;
        }
    }
}

// The inclusive box of the non-zero pixels of rows 0..rows-1, columns 0..cols-1; left < 0 when
// there are none.
InkBox boxOf(const std::vector<std::uint8_t>& gray, int pitch, int cols, int rows) {
    InkBox box{-1, -1, -1, -1};
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            if (gray[std::size_t(y) * pitch + x] == 0) continue;
            if (box.left < 0 || x < box.left) box.left = x;
            if (box.top < 0) box.top = y;
            box.right = std::max(box.right, x);
            box.bottom = y;
        }
    }
    return box;
}

}  // namespace

void grayReduce(const std::uint8_t* data, std::size_t size) {
    InputReader in(data, size);
    const int monoRowBytes = 1 + in.byte() % kMaxMonoRowBytes;
    // The engine's gray rows are two pixels per mono byte; other pitches are legal too.
    const int pitchChoice = in.byte() % kPitchChoices;
    const int grayPitch = pitchChoice == 0 ? kGrayPerMonoByte * monoRowBytes
                                           : 1 + in.byte() % (kGrayPerMonoByte * kMaxMonoRowBytes);
    const int grayRows = 1 + in.byte() % kMaxGrayRows;
    const int cellCols = int(in.byte() % (grayPitch + 2 * kCellOverreach)) - kCellOverreach;
    const int cellRows = int(in.byte() % (grayRows + 2 * kCellOverreach)) - kCellOverreach;
    const int penX = int(in.byte()) - kPenBias;
    const int penY = int(in.byte()) - kPenBias;
    const std::uint8_t fill = in.byte();

    // Exactly as large as the rasters' description says, so that any access past them shows.
    const int monoRows = kBlockRows * grayRows;
    std::vector<std::uint8_t> mono(std::size_t(monoRows) * monoRowBytes, fill);
    const std::string_view bytes = in.rest();
    std::memcpy(mono.data(), bytes.data(), std::min(bytes.size(), mono.size()));
    std::vector<std::uint8_t> gray(std::size_t(grayRows) * grayPitch, 0);
    const GrayRasters rasters{mono.data(), monoRowBytes, gray.data(), grayPitch, grayRows};

    const ReducedInk reduced = reduceToGray(rasters, cellCols, cellRows);
    const int rows = std::max(0, std::min(cellRows, grayRows));
    const int byteCols = std::min((std::max(cellCols, 0) + 1) / kGrayPerMonoByte,
                                  std::min(monoRowBytes, grayPitch / kGrayPerMonoByte));
    const int reducedCols = kGrayPerMonoByte * byteCols;
    long levels = 0, subpixels = 0;
    for (int y = 0; y < grayRows; ++y) {
        for (int x = 0; x < grayPitch; ++x) {
            const std::uint8_t got = gray[std::size_t(y) * grayPitch + x];
            int want = 0;
            if (y < rows && x < reducedCols) {
                for (int dy = 0; dy < kBlockRows; ++dy)
                    for (int dx = 0; dx < kBlockCols; ++dx)
                        want += inkAt(mono, monoRowBytes, kBlockCols * x + dx, kBlockRows * y + dy);
            }
            if (!expect(got == want && got <= kMaxLevel,
                        "gray (%d, %d) is %d, its block holds %d ink subpixels (cell %d x %d, "
                        "pitch %d, mono row %d bytes)", x, y, int(got), want, cellCols, cellRows,
                        grayPitch, monoRowBytes)) {
                return;
            }
            levels += got;
        }
    }
    for (int y = 0; y < kBlockRows * rows; ++y)
        for (int x = 0; x < kBlockCols * reducedCols; ++x) subpixels += inkAt(mono, monoRowBytes, x, y);
    expect(levels == subpixels, "the levels add up to %ld, %ld subpixels are inked", levels, subpixels);

    // The ink box over the cell's part of the gray raster.
    const int scanCols = std::max(0, std::min(cellCols, grayPitch));
    const InkBox found = boxOf(gray, grayPitch, scanCols, rows);
    const InkBox box = inkBox(rasters, cellCols, cellRows);
    const bool inked = found.left >= 0;
    const InkBox want = inked ? found : InkBox{};
    expect(box.left == want.left && box.top == want.top && box.right == want.right &&
               box.bottom == want.bottom,
           "ink box (%d, %d, %d, %d), the pixels give (%d, %d, %d, %d)", box.left, box.top,
           box.right, box.bottom, want.left, want.top, want.right, want.bottom);
    // The box the reduction found on the way is the same one.
    expect(reduced.inked == inked &&
               (!inked || (reduced.box.left == want.left && reduced.box.top == want.top &&
                           reduced.box.right == want.right && reduced.box.bottom == want.bottom)),
           "the reduction found ink %d in (%d, %d, %d, %d), the pixels give %d in (%d, %d, %d, %d)",
           int(reduced.inked), reduced.box.left, reduced.box.top, reduced.box.right,
           reduced.box.bottom, int(inked), want.left, want.top, want.right, want.bottom);

    // The crop works on the raster with lifted ink folded down.
    std::vector<std::uint8_t> folded = gray;
    if (inked && found.top < penY) foldModel(folded, grayPitch, scanCols, rows, penY);
    const InkBox kept = boxOf(folded, grayPitch, scanCols, rows);
    const int left = kept.left, top = kept.top, right = kept.right, bottom = kept.bottom;
    GlyphRec glyph;
    const ErrorCode stored = storeGlyph(rasters, glyph, 'g', cellCols, cellRows, penX, penY);
    if (!expect(stored == kNoProblem, "storeGlyph gives %d", int(stored))) return;
    if (!expect(gray == folded, "the raster after the crop is not the raster with its lifted ink "
                                "folded into the pen row %d", penY)) {
        return;
    }
    if (!inked) {
        expect(glyph.bits == nullptr && glyph.width == 0 && glyph.rows == 0,
               "a cell without ink has a glyph image");
        return;
    }
    if (!expect(glyph.bits != nullptr, "the ink of a cell from (%d, %d) to (%d, %d) is not kept", left,
                top, right, bottom)) {
        return;
    }
    expect(glyph.width % kRowAlign == 0 && glyph.width >= right - left + 1 &&
               glyph.width < right - left + 1 + kRowAlign && glyph.rows == bottom - top + 1 &&
               glyph.left == left - penX && glyph.top == top - penY,
           "glyph %d x %d at (%d, %d) for ink (%d, %d)-(%d, %d), pen (%d, %d)", glyph.width,
           glyph.rows, glyph.left, glyph.top, left, top, right, bottom, penX, penY);
    for (int y = 0; y < glyph.rows; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            const std::uint8_t got = glyph.bits[std::size_t(y) * glyph.width + x];
            const int gx = left + x, gy = top + y;
            const std::uint8_t source =
                gx <= right ? folded[std::size_t(gy) * grayPitch + gx] : std::uint8_t(0);
            if (!expect(got == source, "the crop's pixel (%d, %d) is %d, the cell's %d", x, y,
                        int(got), int(source))) {
                return;
            }
        }
    }
}

}  // namespace vxfuzz
