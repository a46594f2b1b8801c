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

#include "engine/gray_reduce.h"
#include "engine/type_engine.h"
#include "platform/gdi.h"
#include "platform/host/headless/headless_host.h"
#include "render/memory_dc.h"
#include "render/units.h"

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
    LOGFONT lf{};
    lf.lfHeight = -MulDiv(fs.points, 96, 72);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = ANSI_CHARSET;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", fs.face);
    CHOOSEFONT choice{};
    choice.lpLogFont = &lf;
    choice.hDC = CreateCompatibleDC(nullptr);
    ErrorCode error = 0;
    auto engine = std::make_unique<TypeEngine>(choice, 0, error);
    DeleteDC(choice.hDC);
    if (error != kNoProblem) engine.reset();
    return engine;
}

// One glyph's monochrome image as the platform drew it, with its cell and pen in gray pixels.
struct Drawn {
    std::vector<std::uint8_t> mono;
    std::int32_t cellCols, cellRows, penX, penY;
};

// Draws every pre-cached glyph once through the engine and keeps the monochrome images.
std::vector<Drawn> drawAll(TypeEngine& engine) {
    std::vector<Drawn> drawn;
    HDC dc = makeMemoryDC(nullptr);
    for (int style = 0; style < kStyleCount; ++style) {
        const FontRec& rec = engine.fonts[style];
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(rec.hFont));
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(engine.monoBitmap));
        for (int code = std::max<int>(kFirstCode, rec.firstChar);
             code <= std::min<int>(kLastCode, rec.lastChar); ++code) {
            GlyphRec scratch;
            engine.makeGlyph(dc, code, style, scratch);
            delete[] scratch.bits;
            scratch.bits = nullptr;
            drawn.push_back({std::vector<std::uint8_t>(engine.monoBits, engine.monoBits + engine.monoSize),
                             units::subToPx(rec.cellWidth), units::subToPx(rec.cellHeight),
                             units::subToPx(rec.originX), units::subToPx(rec.originY)});
        }
    }
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteDC(dc);
    return drawn;
}

// One pass of the engine's raster work over every drawn glyph; returns its time.
double passSeconds(TypeEngine& engine, const GrayRasters& rasters, const std::vector<Drawn>& drawn,
                   bool fold) {
    const auto start = std::chrono::steady_clock::now();
    for (const Drawn& d : drawn) {
        std::memcpy(engine.monoBits, d.mono.data(), d.mono.size());
        std::memset(engine.grayRaster, 0, std::size_t(engine.graySize));
        reduceToGray(rasters, d.cellCols, d.cellRows);
        GlyphRec glyph;
        // A pen at the raster's top has nothing above it: the same crop, without the fold.
        storeGlyph(rasters, glyph, 0, d.cellCols, d.cellRows, d.penX, fold ? d.penY : 0);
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
    const GrayRasters rasters{engine->monoBits,
                              engine->grayPitch * units::kSubPerPx / kMonoBitsPerByte,
                              engine->grayRaster, engine->grayPitch, engine->grayRows};
    double without = 0, with = 0;
    bool foldFirst = false;
    for (auto _ : state) {
        if (foldFirst) with += passSeconds(*engine, rasters, drawn, true);
        without += passSeconds(*engine, rasters, drawn, false);
        if (!foldFirst) with += passSeconds(*engine, rasters, drawn, true);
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
