// What keeping lifted ink inside the line's cell costs at start: the engine's own raster work
// for every pre-cached glyph (codes 32..255, four styles) with the fold of ink above the pen
// row, beside the same work without it, over monochrome images drawn once beforehand. The
// platform's drawing is left out of both, so the ratio is an upper bound of the start-up cost.
// The faces are those whose accented capitals rise above the cell, and one whose glyphs do not.
#include <benchmark/benchmark.h>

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

void rasterWork(benchmark::State& state, bool fold) {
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
    long glyphs = 0;
    for (auto _ : state) {
        for (const Drawn& d : drawn) {
            std::memcpy(engine->monoBits, d.mono.data(), d.mono.size());
            std::memset(engine->grayRaster, 0, std::size_t(engine->graySize));
            reduceToGray(rasters, d.cellCols, d.cellRows);
            if (fold) foldAbovePen(rasters, d.cellCols, d.cellRows, d.penY);
            GlyphRec glyph;
            storeGlyph(rasters, glyph, 0, d.cellCols, d.cellRows, d.penX, d.penY);
            benchmark::DoNotOptimize(glyph.bits);
            delete[] glyph.bits;
            glyph.bits = nullptr;
        }
        glyphs += long(drawn.size());
    }
    state.SetLabel(std::string(kFaces[state.range(0)].face) + " " +
                   std::to_string(kFaces[state.range(0)].points));
    state.counters["glyphs/s"] = benchmark::Counter(double(glyphs), benchmark::Counter::kIsRate);
}

void withoutFold(benchmark::State& state) { rasterWork(state, false); }
void withFold(benchmark::State& state) { rasterWork(state, true); }

}  // namespace

BENCHMARK(withoutFold)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(withFold)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
