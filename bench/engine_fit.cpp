// Line fitting benchmark: fitLine over paragraphs of 1000 characters (the whole paragraph in
// one wide line, and one 600-pixel line of it, with and without markup) beside a plain loop
// summing the same characters' advances, the least any measurement by advances can cost.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/type_engine.h"
#include "platform/gdi.h"
#include "hosts/headless/headless_host.h"
#include "store/text_container.h"
#include "textsrc/string_src.h"

namespace {

// Times line fitting on one prepared paragraph against a bare loop over the advance table. Each
// benchmark builds its own fixture before its timed loop, so making the engine, reading the
// advances and loading the text are not measured. The loops then work on the same text in every
// iteration and report characters per second, which makes lines of different lengths comparable.
constexpr int kParagraphChars = 1000;
// Kept under 32767, the largest x a 16-bit position can hold.
constexpr int kWideLinePx = 30000;  // holds the whole paragraph
constexpr int kWindowLinePx = 600;

std::string paragraph() {
    static const char* words[] = {"the ", "quick ", "brown ", "fox ", "jumps ", "over ",
                                  "a ", "lazy ", "dog; ", "Pack ", "my ", "box ", "with ",
                                  "five ", "dozen ", "liquor ", "jugs. "};
    std::string text;
    // Whole words are added until the size is reached, 17 being the number of words in the table;
    // the resize then cuts the last one to leave exactly 1000 characters.
    for (int i = 0; text.size() < std::size_t(kParagraphChars); ++i) text += words[i % 17];
    text.resize(kParagraphChars);
    return text;
}

// A markup paragraph: every fifth word in another style, some in plain TrueType.
std::string markupParagraph() {
    // The literals are split after \x1b where A, B or E follows, because those are hex digits and
    // would be read as part of the escape. I, N and T are not, so they can follow directly.
    static const char* codes[] = {"\x1b" "A\x1bN", "\x1b" "B", "\x1bI", "\x1bN", "\x1bT", "\x1b" "A"};
    std::string body;
    int visible = 0, word = 0;
    for (char ch : paragraph()) {
        body += ch;
        ++visible;
        // The code goes in after the space, so it takes effect from the next word: word 5 picks
        // codes[1], word 25 codes[5], and word 30 starts again at codes[0].
        if (ch == ' ' && ++word % 5 == 0) body += codes[(word / 5) % 6];
        if (visible == kParagraphChars) break;
    }
    return "\x1b" "E\x1b" "A\x1bN" + body;
}

struct Fixture {
    // Declared first so that the host exists before the engine and store are made and outlives
    // them both.
    host::HeadlessHost host;
    std::unique_ptr<TypeEngine> engine;
    std::unique_ptr<TextContainer> store;
    std::vector<std::int16_t> positions = std::vector<std::int16_t>(kParagraphChars + 1);
    int length = 0;

    explicit Fixture(const std::string& text) {
        LOGFONT lf{};
        lf.lfHeight = -16;
        lf.lfWeight = FW_NORMAL;
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "Times New Roman");
        CHOOSEFONT choice{};
        choice.lpLogFont = &lf;
        choice.hDC = CreateCompatibleDC(nullptr);
        ErrorCode error = 0;
        engine = std::make_unique<TypeEngine>(choice, 1, error);
        DeleteDC(choice.hDC);
        // Every font's advances are read now, so the timed loops find the tables filled; the plain
        // loop indexes one directly.
        for (int i = 0; i < kFontCount; ++i) engine->fonts()[i].readAdvances();
        auto* source = new StringSrc();
        source->open(text.c_str());
        store = std::make_unique<TextContainer>(source);
        // The cursor is put at the start of the first paragraph, which is where cursorText is read
        // from in the timed loop.
        store->gotoParagraph(0);
        store->setCurChar(0);
        length = store->paragraphs()[0].length;
    }
};

void fitLine(benchmark::State& state, bool markup, int widthPx) {
    Fixture f(markup ? markupParagraph() : paragraph());
    long chars = 0;
    for (auto _ : state) {
        std::int16_t count = 0;
        SIZE size{};
        benchmark::DoNotOptimize(
            f.engine->fitLine(f.store->cursorText(), f.length, widthPx, count, f.positions.data(), size));
        // Only the characters that fitted are counted, so the narrow line's rate is not inflated
        // by the rest of the paragraph.
        chars += count;
    }
    state.counters["chars/s"] = benchmark::Counter(double(chars), benchmark::Counter::kIsRate);
}

void fitWholeParagraph(benchmark::State& state) { fitLine(state, false, kWideLinePx); }
void fitWholeMarkupParagraph(benchmark::State& state) { fitLine(state, true, kWideLinePx); }
void fitWindowLine(benchmark::State& state) { fitLine(state, false, kWindowLinePx); }

// The anchor: the advances of the same 1000 characters summed in a plain loop.
void sumAdvances(benchmark::State& state) {
    Fixture f(paragraph());
    const FontRec& font = f.engine->fonts()[0];
    const char32_t* text = f.store->getText();
    long chars = 0;
    for (auto _ : state) {
        std::int32_t x = 0;
        for (int i = 0; i < f.length; ++i) {
            // The position is stored before the advance is added: advances of 8 and 7 give
            // positions 0 and 8, and x ends at 15. The table starts at firstChar, hence the
            // subtraction.
            f.positions[i] = static_cast<std::int16_t>(x);
            x += font.advances[std::int32_t(text[i]) - font.firstChar];
        }
        benchmark::DoNotOptimize(x);
        // Makes the stores into positions count as observed, so the compiler cannot drop them from
        // the loop.
        benchmark::ClobberMemory();
        chars += f.length;
    }
    state.counters["chars/s"] = benchmark::Counter(double(chars), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(fitWholeParagraph);
BENCHMARK(fitWholeMarkupParagraph);
BENCHMARK(fitWindowLine);
BENCHMARK(sumAdvances);
BENCHMARK_MAIN();
