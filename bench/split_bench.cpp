// Splitting a document into paragraphs: a 1 MB Windows-1252 file of 4499 lines read by the
// paragraph reader alone (into one paragraph buffer of code points) and loaded whole into the
// paragraph store, beside the anchor: the same file read in the same blocks, its line ends
// found with memchr and each line copied once into one block, which gives the same
// paragraphs in bytes; and the same split widened into four-byte characters, the least a
// store of code points writes. Figures are bytes per second of the file. The store takes
// fresh blocks for every load (huge pages where the system gives them), as a program's first
// load does; the anchors write into memory the allocator hands back warm.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "hosts/headless/headless_host.h"
#include "store/text_container.h"
#include "textsrc/file_src.h"

namespace {

constexpr std::size_t kDocumentBytes = 1000000;
constexpr int kDocumentLines = 4499;

// A settings folder of its own, and the document written once for every benchmark.
struct Document {
    std::filesystem::path dir;
    std::string path;
    std::size_t bytes = 0;

    Document() {
        dir = std::filesystem::temp_directory_path() / ("vx-split-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        const std::string words = "the gray glyphs of a ramp palette, composed in a line buffer; ";
        const std::size_t lineBytes = kDocumentBytes / kDocumentLines - 1;
        std::string line;
        while (line.size() < lineBytes) line += words;
        line.resize(lineBytes);
        std::string text;
        for (int i = 0; i < kDocumentLines; ++i) text += line + "\n";
        path = (dir / "document.txt").string();
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        bytes = text.size();
    }
    ~Document() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

Document& document() {
    static Document d;
    return d;
}

FileSrc* openSource() {
    auto* source = new FileSrc();
    if (source->open(document().path.c_str()) != kNoProblem) std::abort();
    return source;
}

void readerAlone(benchmark::State& state) {
    std::unique_ptr<FileSrc> source(openSource());
    std::unique_ptr<char32_t[]> line(new char32_t[kParagraphBufferSize]);
    long paragraphs = 0;
    for (auto _ : state) {
        std::uint32_t position = 0;
        std::int16_t endFlag = 0;
        for (;;) {
            position = source->readParagraphW(position, line.get(), kParagraphBufferSize, endFlag);
            if (endFlag) break;
            ++paragraphs;
        }
        benchmark::DoNotOptimize(line.get());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(document().bytes));
    state.counters["paragraphs"] = double(paragraphs) / double(state.iterations());
}

void storeLoad(benchmark::State& state) {
    host::HeadlessHost host;
    long paragraphs = 0;
    for (auto _ : state) {
        TextContainer store(openSource());
        paragraphs += store.count();
        benchmark::DoNotOptimize(store.paragraphs());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(document().bytes));
    state.counters["paragraphs"] = double(paragraphs) / double(state.iterations());
}

// The anchor: the same blocks, memchr for the line ends, one copy of each line into one block
// taken for the whole document, each line NUL-terminated.
void memchrSplit(benchmark::State& state) {
    std::unique_ptr<FileSrc> source(openSource());
    long paragraphs = 0;
    for (auto _ : state) {
        std::unique_ptr<char[]> text(new char[document().bytes + kParagraphBufferSize]);
        char* out = text.get();
        std::uint32_t position = 0;
        for (;;) {
            const std::int16_t got = source->fillBuffer(position);
            if (got <= 0) break;
            const char* block = source->buffer.get();
            const char* end = block + got;
            const char* p = block;
            while (const void* found = std::memchr(p, '\n', std::size_t(end - p))) {
                const auto* lineEnd = static_cast<const char*>(found);
                const std::size_t n = std::size_t(lineEnd - p);
                std::memcpy(out, p, n);
                out[n] = '\0';
                out += n + 1;
                ++paragraphs;
                p = lineEnd + 1;
            }
            position += std::uint32_t(p - block);  // a line cut by the block is read again
            if (p == block) break;
        }
        benchmark::DoNotOptimize(text.get());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(document().bytes));
    state.counters["paragraphs"] = double(paragraphs) / double(state.iterations());
}

// A second anchor, for what a store of code points must at least do: the same split, each
// line widened once into one block of four-byte characters (the store's form of a
// Windows-1252 text), so that the store's figure can be read against the memory it writes.
void memchrSplitWide(benchmark::State& state) {
    std::unique_ptr<FileSrc> source(openSource());
    long paragraphs = 0;
    for (auto _ : state) {
        std::unique_ptr<char32_t[]> text(new char32_t[document().bytes + kParagraphBufferSize]);
        char32_t* out = text.get();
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
                for (std::size_t k = 0; k < n; ++k) out[k] = p[k];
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
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(document().bytes));
    state.counters["paragraphs"] = double(paragraphs) / double(state.iterations());
}

}  // namespace

BENCHMARK(readerAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(storeLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(memchrSplit)->Unit(benchmark::kMicrosecond);
BENCHMARK(memchrSplitWide)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
