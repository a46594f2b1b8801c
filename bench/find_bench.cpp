// Find's costs on the largest document the store holds (4500 paragraphs, about 1 MB): counting
// every match of a word, with and without case, beside `grep -c` (and `grep -ci`) of the same
// word on the same file, timed in the same iterations so that the ratio compares like with
// like; and finding a match far down and scrolling it into view beside thumbTo to the same
// depth.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_fixture.h"
#include "view/aa_browse.h"
#include "view/text_find.h"

extern char** environ;

namespace {

constexpr int kParagraphs = 4500;
constexpr int kParagraphChars = 232;  // 4500 x 233 bytes is just over 1 MB
constexpr int kPoints = 12;
// The word counted, one paragraph in kNeedleEvery holds it (as "Needle" every other time).
constexpr const char* kNeedle = "needle";
constexpr const char32_t* kNeedleText = U"needle";
constexpr int kNeedleEvery = 7;
// The far match: the only paragraph holding this word, near the end.
constexpr const char* kFarWord = "farthest";
constexpr const char32_t* kFarWordText = U"farthest";
constexpr int kFarParagraph = kParagraphs - 40;
constexpr double kFarFraction = double(kFarParagraph) / kParagraphs;

using Clock = std::chrono::steady_clock;

std::string document() {
    const char* words[] = {"gray ", "glyph ", "ramp ", "palette ", "line ", "buffer ",
                           "blit ", "subpixel ", "raster ", "count "};
    std::string text;
    text.reserve(std::size_t(kParagraphs) * (kParagraphChars + 1));
    for (int p = 0; p < kParagraphs; ++p) {
        std::string paragraph;
        if (p % kNeedleEvery == 0) paragraph += (p / kNeedleEvery) % 2 ? "Needle " : "needle ";
        if (p == kFarParagraph) paragraph += std::string(kFarWord) + " ";
        for (int w = p; paragraph.size() < std::size_t(kParagraphChars); ++w)
            paragraph += words[(w * 7 + p) % 10];
        paragraph.resize(kParagraphChars);
        text += paragraph + "\n";
    }
    return text;
}

// A view on a headless window with a real font and palette, holding the document from a file.
struct FindRig {
    bench::BenchDir dir{"find"};
    bench::PageWindow window;
    HWND hwnd = window.hwnd();
    aaBrowse view;
    std::filesystem::path file;

    FindRig() {
        if (!bench::prepareView(view, hwnd, "Liberation Serif", kPoints)) std::abort();
        file = dir.write("document.txt", document());
        if (!bench::openDocument(view, file)) std::abort();
    }

    // Runs grep with one option on the file, its output thrown away; false when it failed.
    bool grep(const char* option) const {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        char grepName[] = "grep";
        std::string optionText = option;
        std::string needle = kNeedle;
        std::string path = file.string();
        char* argv[] = {grepName, optionText.data(), needle.data(), path.data(), nullptr};
        pid_t child = 0;
        const int spawned = posix_spawnp(&child, "grep", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return false;
        int status = 0;
        return waitpid(child, &status, 0) == child && WIFEXITED(status);
    }
};

// Our count and grep's, one after the other in every iteration; the ratio is ours over grep's.
void countBesideGrep(benchmark::State& state, bool matchCase) {
    FindRig rig;
    TextFinder finder;
    finder.setPattern(kNeedleText, matchCase);
    double oursSeconds = 0, grepSeconds = 0;
    std::int32_t matches = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        matches = rig.view.countMatches(finder);
        benchmark::DoNotOptimize(matches);
        const auto t1 = Clock::now();
        if (!rig.grep(matchCase ? "-c" : "-ci")) state.SkipWithError("grep did not run");
        const auto t2 = Clock::now();
        oursSeconds += std::chrono::duration<double>(t1 - t0).count();
        grepSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["matches"] = matches;
    state.counters["ours_us"] = 1e6 * oursSeconds / n;
    state.counters["grep_us"] = 1e6 * grepSeconds / n;
    state.counters["ratio"] = grepSeconds > 0 ? oursSeconds / grepSeconds : 0;
}

void BM_CountIgnoringCaseBesideGrepCi(benchmark::State& state) { countBesideGrep(state, false); }
BENCHMARK(BM_CountIgnoringCaseBesideGrepCi)->Unit(benchmark::kMillisecond);

void BM_CountMatchingCaseBesideGrepC(benchmark::State& state) { countBesideGrep(state, true); }
BENCHMARK(BM_CountMatchingCaseBesideGrepC)->Unit(benchmark::kMillisecond);

// The first find of a text on a newly opened document, or the first thumbTo on one: each on a
// rig of its own, so that neither finds the other's counts or line measurements made.
double firstCallSeconds(bool find) {
    FindRig rig;
    TextFinder finder;
    finder.setPattern(kFarWordText, false);
    const auto t0 = Clock::now();
    const bool done = find ? rig.view.find(rig.hwnd, finder, true).found
                           : rig.view.thumbTo(rig.hwnd, kFarFraction) == kNoProblem;
    const auto t1 = Clock::now();
    return done ? std::chrono::duration<double>(t1 - t0).count() : -1;
}

// Finding the one match near the end from the top (select it, number it among all matches
// and scroll it into view) beside thumbTo to the same depth; the ratio is find's over
// thumbTo's. Each iteration repeats both, as Find Next from the top and a second drag of the
// thumb do: the document's match counts and its line measurements are both kept. The first
// calls on a new document (the search counting every paragraph, thumbTo measuring its lines)
// are reported beside each other as first_find_us and first_thumbTo_us.
void BM_FindFarBesideThumbTo(benchmark::State& state) {
    const double firstFind = firstCallSeconds(true);
    const double firstThumb = firstCallSeconds(false);
    if (firstFind < 0 || firstThumb < 0) state.SkipWithError("a first call failed");
    FindRig rig;
    TextFinder finder;
    finder.setPattern(kFarWordText, false);
    double findSeconds = 0, thumbSeconds = 0;
    for (auto _ : state) {
        rig.view.setTop(0, 0);
        rig.view.clearSelection();
        const auto t0 = Clock::now();
        if (!rig.view.find(rig.hwnd, finder, true).found) state.SkipWithError("no match");
        const auto t1 = Clock::now();
        rig.view.setTop(0, 0);
        if (rig.view.thumbTo(rig.hwnd, kFarFraction) != kNoProblem)
            state.SkipWithError("thumbTo failed");
        const auto t2 = Clock::now();
        findSeconds += std::chrono::duration<double>(t1 - t0).count();
        thumbSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["find_us"] = 1e6 * findSeconds / n;
    state.counters["thumbTo_us"] = 1e6 * thumbSeconds / n;
    state.counters["ratio"] = thumbSeconds > 0 ? findSeconds / thumbSeconds : 0;
    state.counters["first_find_us"] = 1e6 * firstFind;
    state.counters["first_thumbTo_us"] = 1e6 * firstThumb;
    state.counters["first_ratio"] = firstThumb > 0 ? firstFind / firstThumb : 0;
}
BENCHMARK(BM_FindFarBesideThumbTo)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
