// What keeping lifted ink inside the line's cell costs at start: the engine's own raster work
// for every pre-cached glyph (codes 32..255, four styles) with the fold of ink above the pen
// row, beside the same work without it (the crop told the pen lies at the raster's top, so it
// finds nothing above it), over monochrome images drawn once beforehand. The platform's
// drawing is left out of both, so the ratio is an upper bound of the start-up cost. The faces
// are two whose accented capitals rise above the cell and one whose glyphs do not.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench_fixture.h"
#include "engine/gray_reduce.h"
#include "engine/type_engine.h"
#include "platform/gdi.h"
#include "hosts/headless/headless_host.h"
#include "render/memory_dc.h"
#include "base/units.h"

namespace {

constexpr int kFirstCode = 32;
constexpr int kLastCode = 255;
constexpr int kMonoBitsPerByte = 8;

struct FaceSize {
    const char* face;
    int points;
};
constexpr FaceSize kFaces[] = {{"Liberation Mono", 12}, {"DejaVu Sans", 8}, {"Times New Roman", 10}};

std::unique_ptr<TypeEngine> makeEngine(const FaceSize& fs) {
    return bench::makeEngine(bench::fontOfPoints(fs.face, fs.points));
}

// One glyph's monochrome image as the platform drew it, with its cell and pen in gray pixels.
struct Drawn {
    std::vector<std::uint8_t> mono;
    std::int32_t cellCols, cellRows, penX, penY;
};

// Work rasters of the engine's sizes, owned by the benchmark: the engine keeps its own private.
struct Rasters {
    std::vector<std::uint8_t> mono;
    std::vector<std::uint8_t> gray;
    GrayRasters view;
};

Rasters rastersLike(const TypeEngine& engine) {
    Rasters r;
    r.mono.assign(engine.monoSize(), 0);
    r.gray.assign(std::size_t(engine.graySize()), 0);
    r.view = GrayRasters{r.mono.data(), engine.grayPitch() * units::kSubPerPx / kMonoBitsPerByte,
                         r.gray.data(), engine.grayPitch(), engine.grayRows()};
    return r;
}

// Draws every pre-cached glyph once as the engine does (paper, then the character in black with
// its cell's corner at the font's origin) into a 1-bit bitmap of the engine's raster size.
std::vector<Drawn> drawAll(const TypeEngine& engine) {
    std::vector<Drawn> drawn;
    const int widthSub = engine.grayPitch() * units::kSubPerPx;
    const int heightSub = engine.grayRows() * units::kSubPerPx;
    HBITMAP mono = CreateBitmap(widthSub, heightSub, 1, 1, nullptr);
    HDC dc = makeMemoryDC(nullptr);
    std::vector<std::uint8_t> paper(engine.monoSize(), 0xFF), bits(engine.monoSize());
    HGDIOBJ oldBitmap = SelectObject(dc, reinterpret_cast<HGDIOBJ>(mono));
    for (int style = 0; style < kStyleCount; ++style) {
        const FontRec& rec = engine.fonts()[style];
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(rec.hFont));
        for (int code = std::max<int>(kFirstCode, rec.firstChar);
             code <= std::min<int>(kLastCode, rec.lastChar); ++code) {
            SetBitmapBits(mono, LONG(paper.size()), paper.data());
            const char ch = static_cast<char>(code);
            TextOut(dc, rec.originX, rec.originY, &ch, 1);
            GetBitmapBits(mono, LONG(bits.size()), bits.data());
            drawn.push_back({bits, units::subToPx(rec.cellWidth), units::subToPx(rec.cellHeight),
                             units::subToPx(rec.originX), units::subToPx(rec.originY)});
        }
    }
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    DeleteObject(reinterpret_cast<HGDIOBJ>(mono));
    return drawn;
}

// One pass of the engine's raster work over every drawn glyph; returns its time.
double passSeconds(Rasters& rasters, const std::vector<Drawn>& drawn, bool fold) {
    const auto start = std::chrono::steady_clock::now();
    for (const Drawn& d : drawn) {
        std::memcpy(rasters.mono.data(), d.mono.data(), d.mono.size());
        std::memset(rasters.gray.data(), 0, rasters.gray.size());
        reduceToGray(rasters.view, d.cellCols, d.cellRows);
        GlyphRec glyph;
        // A pen at the raster's top has nothing above it: the same crop, without the fold.
        storeGlyph(rasters.view, glyph, 0, d.cellCols, d.cellRows, d.penX, fold ? d.penY : 0);
        benchmark::DoNotOptimize(glyph.bits);
        delete[] glyph.bits;
        glyph.bits = nullptr;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both passes in every iteration, in alternating order, so that a busy machine slows both
// alike; the ratio is the figure, the anchor being the work without the fold.
void startRasterWork(benchmark::State& state) {
    host::HeadlessHost host;
    auto engine = makeEngine(kFaces[state.range(0)]);
    if (!engine) {
        state.SkipWithError("no engine");
        return;
    }
    const std::vector<Drawn> drawn = drawAll(*engine);
    Rasters rasters = rastersLike(*engine);
    double without = 0, with = 0;
    bool foldFirst = false;
    for (auto _ : state) {
        if (foldFirst) with += passSeconds(rasters, drawn, true);
        without += passSeconds(rasters, drawn, false);
        if (!foldFirst) with += passSeconds(rasters, drawn, true);
        foldFirst = !foldFirst;
    }
    const double iterations = double(state.iterations());
    state.SetLabel(std::string(kFaces[state.range(0)].face) + " " +
                   std::to_string(kFaces[state.range(0)].points) + ", " +
                   std::to_string(drawn.size()) + " glyphs");
    state.counters["without_us"] = without / iterations * 1e6;
    state.counters["with_us"] = with / iterations * 1e6;
    state.counters["with/without"] = without > 0 ? with / without : 0;
}

}  // namespace

BENCHMARK(startRasterWork)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
