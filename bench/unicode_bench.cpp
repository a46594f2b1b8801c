// The first page of 1 MB documents, from opening the file to the painted page on a headless
// window with a fresh engine (the glyphs of the page made anew): Latin text in UTF-8 beside
// the same text in Windows-1252, and Japanese in UTF-8 beside Qt's QPlainTextEdit showing the
// same file (its first page painted offscreen) in the same run; the Latin text typeset (curly
// quotes, apostrophes and en dashes every few words, kept as bytes) beside the same typeset
// text with one arrow closing each paragraph (U+2190, which composes with a slash after it and
// so sends the paragraph down the decoding path, as every typeset paragraph went before the
// store kept such characters as bytes); Russian and Greek prose (two bytes a letter). Peak
// memory of each, run alone in a child process of its own (this program with --peak=KIND
// FILE), as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench_fixture.h"
#include "prose_samples.h"
#include "platform/gdi/font_instance.h"
#include "qt_anchor.h"
#include "store/text_container.h"
#include "unicode/cp1252.h"
#include "unicode/utf8.h"
#include "view/aa_browse.h"

namespace {

constexpr std::size_t kDocumentBytes = 1u << 20;
constexpr int kPoints = 12;
constexpr char kFace[] = "Liberation Serif";
// The page both sides show, ours and the Qt anchor's.
constexpr bench::AnchorPage kPage{kFace, kPoints, bench::kPageWidthPx, bench::kPageHeightPx};

// The documents' folder, for the whole run (the child processes of --peak read from it too).
const bench::BenchDir& workDir() {
    static const bench::BenchDir dir("unicode");
    return dir;
}

std::string writeDocument(const std::string& name, const std::string& bytes) {
    return workDir().write(name, bytes).string();
}

std::string utf8Of(const std::u32string& text) {
    std::string out;
    unicode::appendUtf8(text.data(), text.size(), out);
    return out;
}

// About 1 MB of French and German prose with CR LF line ends, as code points.
std::u32string latinText() {
    const std::u32string paragraphs[] = {
        U"La lecture \u00E0 l'\u00E9cran est un exercice de patience. Chaque lettre, dessin\u00E9e "
        U"quatre fois plus grande puis r\u00E9duite en dix-sept nuances de gris, garde sa forme : "
        U"les accents restent \u00E0 leur place, m\u00EAme \u00E0 petite taille.\r\n",
        U"Wer lange am Bildschirm liest, merkt schnell, wie m\u00FCde die Augen werden. Weiche "
        U"Kanten helfen: \u00DCberg\u00E4nge und Umlaute erscheinen ruhig und gleichm\u00E4\u00DFig, "
        U"Zeile f\u00FCr Zeile, Absatz f\u00FCr Absatz.\r\n",
    };
    std::u32string text;
    std::size_t bytes = 0;
    for (int i = 0; bytes < kDocumentBytes; ++i) {
        text += paragraphs[i % 2];
        bytes += utf8Of(paragraphs[i % 2]).size();
    }
    return text;
}

// The Latin text typeset: its apostrophes curled, and every few words one in curly quotes, one
// with a curled apostrophe after it, one after an en dash; each paragraph closed by `closer`
// before its line end when that is not 0.
std::u32string typesetText(char32_t closer) {
    constexpr int kQuotedEvery = 3, kApostropheEvery = 5, kDashEvery = 7;
    const std::u32string latin = latinText();
    std::u32string text;
    int word = 0;
    for (std::size_t i = 0; i < latin.size();) {
        const std::size_t end = std::min(latin.find_first_of(U" \r\n", i), latin.size());
        if (end == i) {
            if (latin[i] == U'\r' && closer != 0) text += closer;
            text += latin[i++];
            continue;
        }
        std::u32string w = latin.substr(i, end - i);
        for (char32_t& c : w) {
            if (c == U'\'') c = U'\u2019';
        }
        ++word;
        if (word % kQuotedEvery == 0) w = U"\u201C" + w + U"\u201D";
        if (word % kApostropheEvery == 0) w += U"\u2019";
        if (word % kDashEvery == 0) w = U"\u2013 " + w;
        text += w;
        i = end;
    }
    return text;
}

// About 1 MB of Japanese: paragraphs of a few sentences, no spaces.
std::string japaneseDocument() {
    const std::u32string sentence =
        U"\u753B\u9762\u3067\u9577\u3044\u6587\u7AE0\u3092\u8AAD\u3080\u3068\u3001\u76EE\u306F"
        U"\u3059\u3050\u306B\u75B2\u308C\u307E\u3059\u3002\u6587\u5B57\u3092\u56DB\u500D\u306E"
        U"\u5927\u304D\u3055\u3067\u63CF\u304D\u3001\u5341\u4E03\u6BB5\u968E\u306E\u7070\u8272"
        U"\u306B\u3059\u308B\u3068\u3001\u6F22\u5B57\u3082\u30AB\u30BF\u30AB\u30CA\u3082\u6ED1"
        U"\u3089\u304B\u306B\u898B\u3048\u307E\u3059\u3002";
    std::string text;
    while (text.size() < kDocumentBytes) text += utf8Of(sentence + sentence + sentence + U"\r\n");
    return text;
}

// About 1 MB of one sentence of prose repeated, a paragraph of four sentences a line.
std::string proseDocument(const char32_t* sentence) {
    const std::u32string s(sentence);
    std::string text;
    while (text.size() < kDocumentBytes) text += utf8Of(s + s + s + s + U"\r\n");
    return text;
}

// The documents by kind, the benchmarks' argument.
enum : int { kLatin1252, kLatinUtf8, kJapanese, kTypeset, kTypesetDecoded, kRussian, kGreek, kDocumentKinds };
constexpr char kKindNames[] = "latin1252_latinUtf8_japanese_typeset_typesetDecoded_russian_greek";
// The character that closes each paragraph of the decoded typeset document.
constexpr char32_t kDecodedCloser = U'\u2190';

const std::string& documentPath(int kind) {
    static const std::string latin1252 = [] {
        std::string bytes;
        for (char32_t c : latinText()) bytes += char(unicode::windows1252From(c));
        return writeDocument("latin-1252.txt", bytes);
    }();
    static const std::string latinUtf8 = writeDocument("latin-utf8.txt", utf8Of(latinText()));
    static const std::string japanese = writeDocument("japanese.txt", japaneseDocument());
    static const std::string typeset = writeDocument("typeset-utf8.txt", utf8Of(typesetText(0)));
    static const std::string typesetDecoded =
        writeDocument("typeset-decoded-utf8.txt", utf8Of(typesetText(kDecodedCloser)));
    static const std::string russian = writeDocument("russian-utf8.txt", proseDocument(bench::kRussianProse));
    static const std::string greek = writeDocument("greek-utf8.txt", proseDocument(bench::kGreekProse));
    const std::string* paths[kDocumentKinds] = {&latin1252, &latinUtf8, &japanese, &typeset,
                                                &typesetDecoded, &russian, &greek};
    return *paths[kind];
}

// Each first page makes its own font and engine on the page window.
struct Rig : bench::FirstPageRig {
    Rig() : FirstPageRig(workDir(), kFace, kPoints) {}
};

void BM_FirstPage(benchmark::State& state) {
    const std::string& path = documentPath(int(state.range(0)));
    Rig rig;
    for (auto _ : state) {
        if (!rig.firstPage(path)) state.SkipWithError("first page failed");
    }
    state.counters["paragraphs"] = rig.view()->store()->count();
    state.counters["wideGlyphs"] = double(rig.view()->engine()->wideGlyphs().count());
}
BENCHMARK(BM_FirstPage)->ArgName(kKindNames)->DenseRange(0, kDocumentKinds - 1)
    ->Unit(benchmark::kMillisecond);

// The same first page as a process that has drawn nothing yet shows it: the last view and its
// fonts let go of and the platform's recently used font instances with them before each page
// (untimed), so that every glyph of the page is rendered anew from its outline, not taken from
// an instance an earlier page left open.
void BM_FirstPageColdFonts(benchmark::State& state) {
    const std::string& path = documentPath(int(state.range(0)));
    Rig rig;
    for (auto _ : state) {
        state.PauseTiming();
        rig.dropView();
        gdi::forgetRecentInstances();
        state.ResumeTiming();
        if (!rig.firstPage(path)) state.SkipWithError("first page failed");
    }
}
BENCHMARK(BM_FirstPageColdFonts)->ArgName(kKindNames)->DenseRange(0, kDocumentKinds - 1)
    ->Unit(benchmark::kMillisecond);

void BM_QPlainTextEditFirstPage(benchmark::State& state) {
    bench::timeQtFirstPage(state, documentPath(2), kPage);
}
BENCHMARK(BM_QPlainTextEditFirstPage)->Unit(benchmark::kMillisecond);

// Ours on each document, and Qt's on the Japanese one.
void BM_PeakMemory(benchmark::State& state) {
    struct Run {
        const char* program;
        int kind;
    };
    static const Run runs[] = {{"vellumix", kLatin1252}, {"vellumix", kLatinUtf8}, {"vellumix", kJapanese},
                               {"qt", kJapanese},        {"vellumix", kTypeset},   {"vellumix", kTypesetDecoded}};
    const Run& run = runs[state.range(0)];
    bench::measurePeakMemory(state, run.program, documentPath(run.kind));
}
BENCHMARK(BM_PeakMemory)->ArgName("latin1252_latinUtf8_japanese_qtJapanese_typeset_typesetDecoded")
    ->DenseRange(0, 5)
    ->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runBesideQt(argc, argv, kPage,
                              [](const char* path) { return Rig().firstPage(path); });
}
