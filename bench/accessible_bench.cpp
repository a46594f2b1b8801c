// What assistive technology costs the view, beside painting the same page: a page's text, the
// boxes of every character on the page, the line at an offset, the first question about a new
// document (which gathers the paragraph offsets) and the whole text at once, on a document of
// about a megabyte (4500 paragraphs of 230 characters) in an 800 x 600 window. The anchor is
// BM_PaintPage: the page those answers describe, drawn with a warm glyph cache.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "bench_fixture.h"
#include "view/aa_browse.h"
#include "view/document_accessible.h"

namespace {

constexpr int kPointSize = 12;
constexpr int kParagraphs = 4500;
constexpr int kParagraphChars = 230;
constexpr std::int16_t kMiddleParagraph = kParagraphs / 2;

// About a megabyte: kParagraphs paragraphs of kParagraphChars characters of prose.
std::string longDocument() {
    const std::string words = "gray glyphs ramp palette line buffer blit. ";
    std::string paragraph;
    while (paragraph.size() < std::size_t(kParagraphChars)) paragraph += words;
    paragraph.resize(kParagraphChars);
    std::string text;
    for (int i = 0; i < kParagraphs; ++i) text += paragraph + "\n";
    return text;
}

// A view on a headless window with a real font, a palette, the long document, and the page in
// the middle of it on the screen.
struct Rig {
    bench::BenchDir dir{"accessible"};
    bench::PageWindow window;
    HWND hwnd = window.hwnd();
    aaBrowse view;

    Rig() {
        if (!bench::prepareView(view, hwnd, "Liberation Serif", kPointSize)) std::abort();
        if (!bench::openDocument(view, dir.write("document.txt", longDocument()))) std::abort();
        view.placeTop(kMiddleParagraph, 0);
    }
};

void BM_PaintPage(benchmark::State& state) {
    Rig rig;
    HDC hdc = GetDC(rig.hwnd);
    rig.view.resetDrawRange();
    rig.view.show(hdc);  // warms the glyph cache
    for (auto _ : state) {
        rig.view.resetDrawRange();
        if (rig.view.show(hdc) != kNoProblem) state.SkipWithError("show failed");
    }
    ReleaseDC(rig.hwnd, hdc);
}
BENCHMARK(BM_PaintPage)->Unit(benchmark::kMicrosecond);

void BM_PageText(benchmark::State& state) {
    Rig rig;
    DocumentAccessible doc(rig.view, nullptr);
    std::int32_t start = 0, end = 0;
    for (auto _ : state) {
        doc.visibleRange(start, end);
        benchmark::DoNotOptimize(doc.text(start, end));
    }
    state.counters["characters"] = double(end - start);
}
BENCHMARK(BM_PageText)->Unit(benchmark::kMicrosecond);

void BM_PageBoxes(benchmark::State& state) {
    Rig rig;
    DocumentAccessible doc(rig.view, nullptr);
    std::int32_t start = 0, end = 0;
    doc.visibleRange(start, end);
    RECT box{};
    for (auto _ : state) {
        for (std::int32_t offset = start; offset < end; ++offset)
            benchmark::DoNotOptimize(doc.characterRect(offset, box));
    }
    state.counters["characters"] = double(end - start);
}
BENCHMARK(BM_PageBoxes)->Unit(benchmark::kMicrosecond);

void BM_LineAtOffset(benchmark::State& state) {
    Rig rig;
    DocumentAccessible doc(rig.view, nullptr);
    std::int32_t start = 0, end = 0, lineStart = 0, lineEnd = 0;
    doc.visibleRange(start, end);
    for (auto _ : state) {
        doc.unitAt((start + end) / 2, TextBoundary::Line, lineStart, lineEnd);
        benchmark::DoNotOptimize(doc.text(lineStart, lineEnd));
    }
}
BENCHMARK(BM_LineAtOffset)->Unit(benchmark::kMicrosecond);

// The first question about a document: its paragraph offsets are gathered then.
void BM_FirstQuestion(benchmark::State& state) {
    Rig rig;
    for (auto _ : state) {
        DocumentAccessible doc(rig.view, nullptr);
        benchmark::DoNotOptimize(doc.characterCount());
    }
}
BENCHMARK(BM_FirstQuestion)->Unit(benchmark::kMicrosecond);

void BM_WholeText(benchmark::State& state) {
    Rig rig;
    DocumentAccessible doc(rig.view, nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(doc.text(0, doc.characterCount()));
    state.counters["characters"] = double(doc.characterCount());
}
BENCHMARK(BM_WholeText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
