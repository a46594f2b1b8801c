// Glyph generation benchmark: the engine's cacheRange of codes 32..255 in the four
// antialiased styles at 13, 16, 24 and 32 pixels, beside FreeType's own antialiased rendering of
// the same glyphs at screen size and FreeType's monochrome rendering at four times the size
// (the floor of drawing at 4x and counting blocks). Figures are glyphs per second and seconds
// per glyph.
//
// The platform keeps the last font sizes open after their fonts are deleted, so the engine's
// figure is taken twice: "cold" (a fresh engine whose fonts the platform has let go of) and
// "warm" (the same glyphs generated again by fresh records, in fonts already open). Both pay
// for the 4x hinted load and drawing of every glyph: the platform draws 1-bit text straight
// from the outline and keeps no image of it. Sizes are in pixels (the em height).
//
// rasterOurs and rasterFreeType time the 4x drawing alone, on the same hinted and placed
// outlines: the platform's scan converter beside FreeType's monochrome raster.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench_fixture.h"
#include "engine/type_engine.h"
#include "platform/gdi.h"
#include "platform/gdi/font_instance.h"
#include "platform/gdi/mono_raster.h"
#include "hosts/headless/headless_host.h"

namespace {

constexpr int kFirstCode = 32;
constexpr int kLastCode = 255;
constexpr const char* kFace = "Times New Roman";

std::unique_ptr<TypeEngine> makeEngine(int sizePx) {
    return bench::makeEngine(bench::fontOfPixels(kFace, sizePx));
}

// Frees every generated glyph of the antialiased fonts, so that they are generated again.
void forgetGlyphs(TypeEngine& engine) {
    for (int style = 0; style < kStyleCount; ++style) {
        FontRec& font = engine.fonts()[style];
        for (int i = 0; i < font.glyphCount; ++i) {
            delete[] font.glyphs[i].bits;
            font.glyphs[i].bits = nullptr;
            font.glyphs[i].made = false;
        }
    }
}

int codesPerStyle(const TypeEngine& engine, int style) {
    const FontRec& f = engine.fonts()[style];
    return std::max(0, std::min<int>(kLastCode, f.lastChar) - std::max<int>(kFirstCode, f.firstChar) + 1);
}

ErrorCode cacheAllStyles(TypeEngine& engine) {
    for (int style = 0; style < kStyleCount; ++style) {
        const ErrorCode error = engine.cacheRange(kLastCode, style);
        if (error != kNoProblem) return error;
    }
    return kNoProblem;
}

void engineCold(benchmark::State& state) {
    host::HeadlessHost host;
    const int sizePx = int(state.range(0));
    long glyphs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Nothing of an earlier repetition may be found again: every glyph is rendered anew.
        gdi::forgetRecentInstances();
        auto engine = makeEngine(sizePx);
        if (!engine) {
            state.SkipWithError("no engine");
            return;
        }
        for (int style = 0; style < kStyleCount; ++style) glyphs += codesPerStyle(*engine, style);
        state.ResumeTiming();
        if (cacheAllStyles(*engine) != kNoProblem) state.SkipWithError("cacheRange failed");
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["glyphs/s"] = benchmark::Counter(double(glyphs), benchmark::Counter::kIsRate);
    state.counters["s/glyph"] = benchmark::Counter(
        double(glyphs), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void engineWarm(benchmark::State& state) {
    host::HeadlessHost host;
    auto engine = makeEngine(int(state.range(0)));
    if (!engine) {
        state.SkipWithError("no engine");
        return;
    }
    cacheAllStyles(*engine);
    long glyphs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        forgetGlyphs(*engine);
        state.ResumeTiming();
        cacheAllStyles(*engine);
        for (int style = 0; style < kStyleCount; ++style) glyphs += codesPerStyle(*engine, style);
    }
    state.counters["glyphs/s"] = benchmark::Counter(double(glyphs), benchmark::Counter::kIsRate);
    state.counters["s/glyph"] = benchmark::Counter(
        double(glyphs), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// FreeType rendering of the same faces and codes: the face files and sizes the platform
// opened for the engine's fonts (screen size: the plain fonts 4..7; 4x: the antialiased 0..3).
struct FreeTypeFaces {
    FT_Library library = nullptr;
    std::vector<FT_Face> faces;
    std::vector<std::vector<FT_UInt>> indexes;
    ~FreeTypeFaces() {
        for (FT_Face f : faces) FT_Done_Face(f);
        if (library) FT_Done_FreeType(library);
    }
    bool open(const TypeEngine& engine, int firstFont) {
        if (FT_Init_FreeType(&library) != 0) return false;
        for (int style = 0; style < kStyleCount; ++style) {
            const gdi::FontInstance* inst = gdi::resolveFont(engine.fonts()[firstFont + style].hFont);
            if (inst == nullptr) return false;
            FT_Face face = nullptr;
            if (FT_New_Face(library, inst->source.path.c_str(), inst->source.faceIndex, &face) != 0)
                return false;
            faces.push_back(face);
            if (FT_Set_Char_Size(face, 0, inst->source.emSize26_6, 72, 72) != 0) return false;
            std::vector<FT_UInt> codes;
            const FontRec& f = engine.fonts()[style];
            for (int c = std::max<int>(kFirstCode, f.firstChar); c <= std::min<int>(kLastCode, f.lastChar); ++c) {
                const char32_t u = gdi::unicodeOf1252(std::uint8_t(c));
                codes.push_back(u ? FT_Get_Char_Index(face, u) : 0);
            }
            indexes.push_back(std::move(codes));
        }
        return true;
    }
};

void freetypeRender(benchmark::State& state, int firstFont, FT_Int32 loadFlags, FT_Render_Mode mode) {
    host::HeadlessHost host;
    auto engine = makeEngine(int(state.range(0)));
    FreeTypeFaces ft;
    if (!engine || !ft.open(*engine, firstFont)) {
        state.SkipWithError("no faces");
        return;
    }
    long glyphs = 0;
    for (auto _ : state) {
        for (std::size_t s = 0; s < ft.faces.size(); ++s) {
            for (FT_UInt index : ft.indexes[s]) {
                if (FT_Load_Glyph(ft.faces[s], index, loadFlags) == 0)
                    FT_Render_Glyph(ft.faces[s]->glyph, mode);
                benchmark::DoNotOptimize(ft.faces[s]->glyph->bitmap.buffer);
            }
            glyphs += long(ft.indexes[s].size());
        }
    }
    state.counters["glyphs/s"] = benchmark::Counter(double(glyphs), benchmark::Counter::kIsRate);
    state.counters["s/glyph"] = benchmark::Counter(
        double(glyphs), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void freetypeNativeAA(benchmark::State& state) {
    freetypeRender(state, kPlainFontOffset, FT_LOAD_DEFAULT, FT_RENDER_MODE_NORMAL);
}
void freetypeMono4x(benchmark::State& state) {
    freetypeRender(state, 0, FT_LOAD_TARGET_MONO, FT_RENDER_MODE_MONO);
}

// The 4x outlines of the engine's glyphs, hinted and placed in their pixel boxes, each with a
// cleared bitmap of its box's size (rows padded to whole 8-byte words, as the draw path's).
struct PlacedOutlines {
    struct Placed {
        FT_Outline outline{};
        int widthPx = 0, rows = 0;
        std::ptrdiff_t pitch = 0;
        std::vector<std::uint8_t> bits;
    };
    FreeTypeFaces ft;
    std::vector<Placed> glyphs;
    ~PlacedOutlines() {
        for (Placed& p : glyphs) FT_Outline_Done(ft.library, &p.outline);
    }
    bool load(const TypeEngine& engine) {
        constexpr int kWordBytes = 8, kBitsPerByte = 8;
        constexpr FT_Pos kPixel26_6 = 64;
        if (!ft.open(engine, 0)) return false;
        for (std::size_t s = 0; s < ft.faces.size(); ++s) {
            for (FT_UInt index : ft.indexes[s]) {
                FT_GlyphSlot slot = ft.faces[s]->glyph;
                if (FT_Load_Glyph(ft.faces[s], index, FT_LOAD_TARGET_MONO) != 0 ||
                    slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->bitmap.width == 0 || slot->bitmap.rows == 0)
                    continue;
                Placed p;
                if (FT_Outline_New(ft.library, slot->outline.n_points, slot->outline.n_contours, &p.outline) != 0)
                    return false;
                FT_Outline_Copy(&slot->outline, &p.outline);
                p.widthPx = int(slot->bitmap.width);
                p.rows = int(slot->bitmap.rows);
                FT_Outline_Translate(&p.outline, -FT_Pos(slot->bitmap_left) * kPixel26_6,
                                     FT_Pos(p.rows - slot->bitmap_top) * kPixel26_6);
                p.pitch = (p.widthPx + kWordBytes * kBitsPerByte - 1) / (kWordBytes * kBitsPerByte) * kWordBytes;
                p.bits.assign(std::size_t(p.pitch) * std::size_t(p.rows), 0);
                glyphs.push_back(std::move(p));
            }
        }
        return true;
    }
};

template <typename Draw>
void rasterAlone(benchmark::State& state, Draw draw) {
    host::HeadlessHost host;
    auto engine = makeEngine(int(state.range(0)));
    PlacedOutlines placed;
    if (!engine || !placed.load(*engine)) {
        state.SkipWithError("no faces");
        return;
    }
    long glyphs = 0;
    for (auto _ : state) {
        for (PlacedOutlines::Placed& p : placed.glyphs) {
            std::fill(p.bits.begin(), p.bits.end(), std::uint8_t(0));
            if (!draw(placed.ft.library, p)) {
                state.SkipWithError("an outline was not drawn");
                return;
            }
            benchmark::DoNotOptimize(p.bits.data());
        }
        glyphs += long(placed.glyphs.size());
    }
    state.counters["glyphs/s"] = benchmark::Counter(double(glyphs), benchmark::Counter::kIsRate);
    state.counters["s/glyph"] = benchmark::Counter(
        double(glyphs), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void rasterOurs(benchmark::State& state) {
    gdi::MonoScanConverter converter;
    rasterAlone(state, [&converter](FT_Library, PlacedOutlines::Placed& p) {
        // Every outline of these faces is one the converter draws itself.
        return converter.draw(p.outline, {p.bits.data(), p.pitch, p.widthPx, p.rows}) ==
               gdi::MonoScanConverter::Result::kDrawn;
    });
}
void rasterFreeType(benchmark::State& state) {
    rasterAlone(state, [](FT_Library library, PlacedOutlines::Placed& p) {
        FT_Bitmap target{};
        target.rows = unsigned(p.rows);
        target.width = unsigned(p.widthPx);
        target.pitch = int(p.pitch);
        target.buffer = p.bits.data();
        target.num_grays = 2;
        target.pixel_mode = FT_PIXEL_MODE_MONO;
        return FT_Outline_Get_Bitmap(library, &p.outline, &target) == 0;
    });
}

}  // namespace

BENCHMARK(engineCold)->Arg(13)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(engineWarm)->Arg(13)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(freetypeNativeAA)->Arg(13)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(freetypeMono4x)->Arg(13)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(rasterOurs)->Arg(13)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(rasterFreeType)->Arg(13)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
