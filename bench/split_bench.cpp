// Splitting a document into paragraphs: 1 MB files of 4499 lines read by the paragraph reader
// alone (into one paragraph buffer, as the store reads them: bytes for Windows-1252 and for
// UTF-8 paragraphs of letters below U+0300, which the store keeps as bytes, code points for the
// rest) and loaded whole into the paragraph store,
// in Windows-1252, in UTF-8 Latin (French and German, an accented letter every few words), in
// UTF-8 Japanese (three bytes a character), and in typeset UTF-8 Latin (the same words with
// curly quotes, apostrophes and en dashes every few words, which the store keeps as bytes)
// beside the same typeset text with one arrow closing each line (U+2190, which composes with
// a slash after it and so sends the line down the decoding path, as every typeset line went
// before the store kept such characters as bytes), and in UTF-8 Russian and Greek (two bytes a
// letter, kept as bytes). The reader alone is also timed decoding a paragraph it does not keep
// from its start again (as it did before it went on from the bytes already checked), beside
// going on from there. Beside the anchor on the Windows-1252 file: the
// same file read in the same blocks, its line ends found with memchr and each line copied once
// into one block, which gives the same paragraphs in bytes; and the same split widened into
// four-byte characters, the least a store of code points writes. Figures are bytes per second
// of the file. The store takes fresh blocks for every load (huge pages where the system gives
// them), as a program's first load does; the anchors write into memory the allocator hands
// back warm. What the store holds of each document, as it is read and once all of it has been
// asked for, is counted beside the code points of its text.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "bench_fixture.h"
#include "prose_samples.h"
#include "hosts/headless/headless_host.h"
#include "store/text_container.h"
#include "textsrc/file_src.h"
#include "textsrc/plain_run.h"
#include "unicode/utf8.h"

namespace {

constexpr std::size_t kDocumentBytes = 1000000;
constexpr int kDocumentLines = 4499;

enum DocumentKind : int {
    kWindows1252 = 0,
    kUtf8Latin = 1,
    kUtf8Japanese = 2,
    kUtf8Typeset = 3,
    kUtf8TypesetDecoded = 4,
    kUtf8Russian = 5,
    kUtf8Greek = 6,
    kDocumentKinds = 7
};

// The benchmarks' argument, the document kind, by name.
constexpr char kKindNames[] =
    "windows1252_utf8Latin_utf8Japanese_utf8Typeset_typesetDecoded_utf8Russian_utf8Greek";
// The character that closes each line of the decoded typeset document.
constexpr char32_t kDecodedCloser = U'\u2190';

// One line of about kDocumentBytes / kDocumentLines bytes of `words` in UTF-8 (or as bytes),
// cut at a character boundary, `closer` (when not 0) after it; kDocumentLines of them, each
// ended by LF.
std::string documentOf(const std::u32string& words, bool utf8, char32_t closer = 0) {
    const std::size_t lineBytes = kDocumentBytes / kDocumentLines - 1;
    std::string line;
    for (std::size_t i = 0; line.size() < lineBytes; i = (i + 1) % words.size()) {
        if (utf8) {
            unicode::appendUtf8(&words[i], 1, line);
        } else {
            line += char(words[i]);
        }
    }
    if (closer != 0) unicode::appendUtf8(&closer, 1, line);
    std::string text;
    for (int i = 0; i < kDocumentLines; ++i) text += line + "\n";
    return text;
}

// The three documents, written once for every benchmark in a folder of their own.
struct Documents {
    bench::BenchDir dir{"split"};
    std::string path[kDocumentKinds];
    std::size_t bytes[kDocumentKinds] = {};

    Documents() {
        const std::u32string typeset =
            U"Les \u201Clettres\u201D accentu\u00E9es restent \u00E0 leur place \u2013 m\u00EAme "
            U"\u00E0 petite taille; l\u2019\u0153il y lit \u201Cruhig\u201D et s\u2019y repose \u2013 "
            U"\u00DCberg\u00E4nge wirken gleichm\u00E4\u00DFig. ";
        const std::string texts[kDocumentKinds] = {
            documentOf(U"the gray glyphs of a ramp palette, composed in a line buffer; ", false),
            documentOf(U"Les lettres accentu\u00E9es restent \u00E0 leur place, m\u00EAme "
                       U"\u00E0 petite taille; \u00DCberg\u00E4nge wirken ruhig und "
                       U"gleichm\u00E4\u00DFig. ",
                       true),
            documentOf(U"\u753B\u9762\u3067\u9577\u3044\u6587\u7AE0\u3092\u8AAD\u3080\u3068"
                       U"\u3001\u76EE\u306F\u3059\u3050\u306B\u75B2\u308C\u307E\u3059\u3002",
                       true),
            documentOf(typeset, true),
            documentOf(typeset, true, kDecodedCloser),
            documentOf(bench::kRussianProse, true),
            documentOf(bench::kGreekProse, true),
        };
        const char* names[kDocumentKinds] = {"windows-1252.txt",  "utf8-latin.txt",         "utf8-japanese.txt",
                                             "utf8-typeset.txt",  "utf8-typeset-decoded.txt", "utf8-russian.txt",
                                             "utf8-greek.txt"};
        for (int k = 0; k < kDocumentKinds; ++k) {
            path[k] = dir.write(names[k], texts[k]).string();
            bytes[k] = texts[k].size();
        }
    }
};

Documents& documents() {
    static Documents d;
    return d;
}

FileSrc* openSource(int kind) {
    auto* source = new FileSrc();
    if (source->open(documents().path[kind].c_str()) != kNoProblem) std::abort();
    return source;
}

// Bytes of the file per second and paragraphs per pass, for every benchmark of the file.
void report(benchmark::State& state, int kind, long paragraphs) {
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(documents().bytes[kind]));
    state.counters["paragraphs"] = double(paragraphs) / double(state.iterations());
}

// The reader as the store uses it: a Windows-1252 file read as its bytes; a UTF-8 one tried
// as kept bytes a paragraph at a time and decoded into code points where they are not taken,
// from where the bytes stopped or (kFromStart) from the paragraph's start again.
template <bool kFromStart>
void readParagraphs(benchmark::State& state) {
    const int kind = int(state.range(0));
    std::unique_ptr<FileSrc> source(openSource(kind));
    std::unique_ptr<char32_t[]> line(new char32_t[kParagraphBufferSize]);
    // Room for a UTF-8 paragraph kept as bytes, three bytes a character at most.
    std::unique_ptr<char[]> bytes(new char[textsrc::kMaxKeptUtf8BytesPerChar * std::size_t(kParagraphBufferSize)]);
    long paragraphs = 0;
    for (auto _ : state) {
        std::uint32_t position = 0;
        std::int16_t endFlag = 0;
        for (;;) {
            bool kept = false;
            CheckedUtf8Start checked;
            if (kind == kWindows1252) {
                position = source->readParagraphBytes(position, bytes.get(), kParagraphBufferSize, endFlag);
                kept = true;
            } else {
                position = source->readParagraphUtf8Bytes(position, bytes.get(), kParagraphBufferSize, endFlag,
                                                          nullptr, kept, &checked);
            }
            if (!kept) {
                position = source->readParagraphW(position, line.get(), kParagraphBufferSize, endFlag, nullptr,
                                                  kFromStart ? nullptr : &checked);
            }
            if (endFlag) break;
            ++paragraphs;
        }
        benchmark::DoNotOptimize(line.get());
        benchmark::DoNotOptimize(bytes.get());
    }
    report(state, kind, paragraphs);
}

void readerAlone(benchmark::State& state) { readParagraphs<false>(state); }
void readerDecodingFromStart(benchmark::State& state) { readParagraphs<true>(state); }

void storeLoad(benchmark::State& state) {
    const int kind = int(state.range(0));
    host::HeadlessHost host;
    long paragraphs = 0;
    for (auto _ : state) {
        TextContainer store(openSource(kind));
        paragraphs += store.count();
        benchmark::DoNotOptimize(store.paragraphs());
    }
    report(state, kind, paragraphs);
}

// Bytes the allocator has handed out and not had back, mapped blocks included.
double heapKiB() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / 1024.0;
}

// The process's resident memory, from /proc/self/statm (0 where it cannot be read).
double residentKiB() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return 0;
    unsigned long sizePages = 0, residentPages = 0;
    const int got = std::fscanf(statm, "%lu %lu", &sizePages, &residentPages);
    std::fclose(statm);
    return got == 2 ? double(residentPages) * double(sysconf(_SC_PAGESIZE)) / 1024.0 : 0;
}

// What the store holds of each document: after loading, after the first page's paragraphs
// have been asked for, and after every paragraph has (as a find through the whole document
// does); beside the code points of the document's paragraphs with their NULs, which is what
// a store of code points holds in its text blocks at the least.
void storeMemory(benchmark::State& state) {
    constexpr int kFirstPageParagraphs = 30;
    const int kind = int(state.range(0));
    host::HeadlessHost host;
    double loaded = 0, firstPage = 0, everything = 0, codePoints = 0, residentLoaded = 0, residentAll = 0;
    for (auto _ : state) {
        const double before = heapKiB();
        const double residentBefore = residentKiB();
        TextContainer store(openSource(kind));
        loaded = heapKiB() - before;
        residentLoaded = residentKiB() - residentBefore;
        for (int p = 0; p < kFirstPageParagraphs; ++p) benchmark::DoNotOptimize(store.paragraphText(p, 0).text);
        firstPage = heapKiB() - before;
        std::size_t characters = 0;
        for (int p = 0; p < store.count(); ++p) {
            benchmark::DoNotOptimize(store.paragraphText(p, 0).text);
            characters += store.paragraphs()[p].length + 1u;
        }
        everything = heapKiB() - before;
        residentAll = residentKiB() - residentBefore;
        codePoints = double(characters * sizeof(char32_t)) / 1024.0;
    }
    state.counters["loadedKiB"] = loaded;
    state.counters["firstPageKiB"] = firstPage;
    state.counters["allAskedKiB"] = everything;
    state.counters["loadedResidentKiB"] = residentLoaded;
    state.counters["allAskedResidentKiB"] = residentAll;
    state.counters["codePointsKiB"] = codePoints;
}

// The anchors: the Windows-1252 file's blocks, memchr for the line ends, one copy of each
// line into one block taken for the whole document, each line NUL-terminated. Char is char
// (the paragraphs in bytes) or char32_t (each byte widened once into a four-byte character,
// the store's form of a Windows-1252 text, so that the store's figure can be read against the
// memory it writes).
template <typename Char>
void memchrSplitInto(benchmark::State& state) {
    std::unique_ptr<FileSrc> source(openSource(kWindows1252));
    long paragraphs = 0;
    for (auto _ : state) {
        std::unique_ptr<Char[]> text(new Char[documents().bytes[kWindows1252] + kParagraphBufferSize]);
        Char* out = text.get();
        std::uint32_t position = 0;
        for (;;) {
            const std::int16_t got = source->fillBuffer(position);
            if (got <= 0) break;
            const auto* block = reinterpret_cast<const unsigned char*>(source->buffer.get());
            const unsigned char* end = block + got;
            const unsigned char* p = block;
            while (const void* found = std::memchr(p, '\n', std::size_t(end - p))) {
                const auto* lineEnd = static_cast<const unsigned char*>(found);
                const std::size_t n = std::size_t(lineEnd - p);
                if constexpr (sizeof(Char) == 1) {
                    std::memcpy(out, p, n);
                } else {
                    for (std::size_t k = 0; k < n; ++k) out[k] = p[k];
                }
                out[n] = 0;
                out += n + 1;
                ++paragraphs;
                p = lineEnd + 1;
            }
            position += std::uint32_t(p - block);  // a line cut by the block is read again
            if (p == block) break;
        }
        benchmark::DoNotOptimize(text.get());
    }
    report(state, kWindows1252, paragraphs);
}

void memchrSplit(benchmark::State& state) { memchrSplitInto<char>(state); }
void memchrSplitWide(benchmark::State& state) { memchrSplitInto<char32_t>(state); }

}  // namespace

BENCHMARK(readerAlone)->ArgName(kKindNames)->DenseRange(0, kDocumentKinds - 1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(readerDecodingFromStart)->ArgName(kKindNames)->Arg(kUtf8TypesetDecoded)->Unit(benchmark::kMicrosecond);
BENCHMARK(storeLoad)->ArgName(kKindNames)->DenseRange(0, kDocumentKinds - 1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(storeMemory)->ArgName(kKindNames)->DenseRange(0, kDocumentKinds - 1)
    ->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(memchrSplit)->Unit(benchmark::kMicrosecond);
BENCHMARK(memchrSplitWide)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
