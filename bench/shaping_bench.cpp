// The first page of a 1 MB Arabic document (paragraphs of Arabic with Latin words and
// numbers), from opening the file to the painted page on a headless window with a fresh engine
// (its glyphs made and its paragraphs shaped anew), beside Qt's QPlainTextEdit showing the same
// file in the same face (its first page painted offscreen) in the same run; the same page
// painted again by the same view (the kept layouts: nothing is shaped again); and the peak
// memory of each, run alone in a child process of its own (this program with --peak=KIND FILE).
#include <benchmark/benchmark.h>

#include <string>

#include "bench_fixture.h"
#include "qt_anchor.h"
#include "store/text_container.h"
#include "unicode/utf8.h"
#include "view/aa_browse.h"

namespace {

constexpr std::size_t kDocumentBytes = 1u << 20;
constexpr int kPoints = 12;
constexpr char kFace[] = "DejaVu Sans";
// The page both sides show, ours and the Qt anchor's.
constexpr bench::AnchorPage kPage{kFace, kPoints, bench::kPageWidthPx, bench::kPageHeightPx};

// The document's folder and the configuration home, for the whole run (the child processes of
// --peak read from it too).
const bench::BenchDir& workDir() {
    static const bench::BenchDir dir("shaping");
    return dir;
}

std::string utf8Of(const std::u32string& text) {
    std::string out;
    unicode::appendUtf8(text.data(), text.size(), out);
    return out;
}

// About 1 MB of Arabic paragraphs with Latin words and numbers, LF line ends.
const std::string& documentPath() {
    static const std::string path = [] {
        const std::u32string paragraph =
            U"\u064A\u0642\u0631\u0623 \u0623\u0643\u062B\u0631 \u0645\u0646 400 "
            U"\u0645\u0644\u064A\u0648\u0646 \u0634\u062E\u0635 \u0647\u0630\u0647 "
            U"\u0627\u0644\u0644\u063A\u0629\u060C \u0648\u064A\u0643\u062A\u0628 "
            U"\u0627\u0644\u0646\u0627\u0633 \"Vellumix 1.0\" \u0628\u0627\u0644\u062D"
            U"\u0631\u0648\u0641 \u0627\u0644\u0644\u0627\u062A\u064A\u0646\u064A\u0629 "
            U"\u062F\u0627\u062E\u0644 \u0627\u0644\u0646\u0635 \u0627\u0644\u0639\u0631"
            U"\u0628\u064A. \u0627\u0644\u0633\u0639\u0631 25 \u062F\u0648\u0644\u0627"
            U"\u0631\u064B\u0627 (\u062D\u0648\u0627\u0644\u064A 92 \u062F\u0631\u0647"
            U"\u0645\u064B\u0627). ";
        const std::string block = utf8Of(paragraph + paragraph + paragraph + U"\n");
        std::string text;
        while (text.size() < kDocumentBytes) text += block;
        return workDir().write("arabic.txt", text).string();
    }();
    return path;
}

// Each first page makes its own font and engine on the page window.
struct Rig : bench::FirstPageRig {
    Rig() : FirstPageRig(workDir(), kFace, kPoints) {}
};

void BM_FirstPage(benchmark::State& state) {
    const std::string& path = documentPath();
    Rig rig;
    for (auto _ : state) {
        if (!rig.firstPage(path)) state.SkipWithError("first page failed");
    }
    state.counters["paragraphs"] = rig.view()->store()->count();
    state.counters["wideGlyphs"] = double(rig.view()->engine()->wideGlyphs().count());
    state.counters["wideGlyphKiB"] = double(rig.view()->engine()->wideGlyphs().bytes()) / 1024.0;
}
BENCHMARK(BM_FirstPage)->Unit(benchmark::kMillisecond);

void BM_Repaint(benchmark::State& state) {
    Rig rig;
    if (!rig.firstPage(documentPath())) state.SkipWithError("first page failed");
    for (auto _ : state) {
        if (!rig.repaint()) state.SkipWithError("repaint failed");
    }
}
BENCHMARK(BM_Repaint)->Unit(benchmark::kMillisecond);

// The thumb dragged to the middle of the Arabic document just opened (every paragraph above
// the middle is passed, none of them shown), and the move to its last page.
void BM_AbsoluteMoveFirst(benchmark::State& state) {
    const bool toBottom = state.range(0) == 1;
    Rig rig;
    for (auto _ : state) {
        state.PauseTiming();
        const bool opened = rig.firstPage(documentPath());
        state.ResumeTiming();
        const ErrorCode moved =
            toBottom ? rig.view()->toBottom(rig.hwnd()) : rig.view()->thumbTo(rig.hwnd(), 0.5);
        if (!opened || moved != kNoProblem) state.SkipWithError("the move failed");
    }
    state.counters["topParagraph"] = rig.view()->topParagraph();
    state.counters["scrollPosition"] = rig.view()->scrollPosition();
}
BENCHMARK(BM_AbsoluteMoveFirst)->ArgName("thumbHalf_toBottom")->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond);

void BM_QPlainTextEditFirstPage(benchmark::State& state) {
    bench::timeQtFirstPage(state, documentPath(), kPage);
}
BENCHMARK(BM_QPlainTextEditFirstPage)->Unit(benchmark::kMillisecond);

void BM_PeakMemory(benchmark::State& state) {
    static const char* kinds[] = {"vellumix", "qt"};
    bench::measurePeakMemory(state, kinds[state.range(0)], documentPath());
}
BENCHMARK(BM_PeakMemory)->ArgName("vellumix_qt")->DenseRange(0, 1)->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runBesideQt(argc, argv, kPage,
                              [](const char* path) { return Rig().firstPage(path); });
}
