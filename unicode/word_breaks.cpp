// Word boundaries through libunibreak's word breaking, with the runs of blanks, Han and
// Hiragana joined afterwards.
#include "unicode/word_breaks.h"

#include <wordbreak.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace unicode {

namespace {

static_assert(sizeof(char32_t) == sizeof(utf32_t));

// The library reads U+FFFF as the end of its text; U+FFFD is as much a word of its own.
constexpr char32_t kLibraryEnd = 0xFFFF;
constexpr char32_t kReplacement = 0xFFFD;

// The kinds of character whose runs are joined into one word after the library's rules.
enum class RunKind { None, Blank, Han, Hiragana };

RunKind runKindOf(char32_t c) {
    // Horizontal blanks: the space, the tab, the no-break space and the spaces of U+2000..200A,
    // U+202F, U+205F and the ideographic space (the later rule WB3d joins these).
    if (c == U' ' || c == U'\t' || c == 0x00A0 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
        c == 0x205F || c == 0x3000)
        return RunKind::Blank;
    // Han: the unified ideographs with their extensions and compatibility forms, and the
    // iteration and closing marks that behave as ideographs (々, 〆, 〇).
    if ((c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
        (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3FFFF) || c == 0x3005 ||
        c == 0x3006 || c == 0x3007)
        return RunKind::Han;
    // Hiragana with its iteration marks (ゝ ゞ); Katakana is joined by the library's own rules.
    if ((c >= 0x3041 && c <= 0x3096) || (c >= 0x3099 && c <= 0x309F)) return RunKind::Hiragana;
    return RunKind::None;
}

}  // namespace

void findWordBreaks(const char32_t* text, std::size_t n, bool* breakAfter) {
    if (n == 0) return;
    // The library's tables are set up once for the process.
    static const bool initialised = [] {
        init_wordbreak();
        return true;
    }();
    (void)initialised;
    std::vector<char> answers(n);
    if (std::find(text, text + n, kLibraryEnd) != text + n) {
        std::u32string copy(text, n);
        std::replace(copy.begin(), copy.end(), kLibraryEnd, kReplacement);
        set_wordbreaks_utf32(reinterpret_cast<const utf32_t*>(copy.data()), n, nullptr,
                             answers.data());
    } else {
        set_wordbreaks_utf32(reinterpret_cast<const utf32_t*>(text), n, nullptr, answers.data());
    }
    for (std::size_t i = 0; i < n; ++i) breakAfter[i] = answers[i] != WORDBREAK_NOBREAK;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const RunKind kind = runKindOf(text[i]);
        if (kind != RunKind::None && kind == runKindOf(text[i + 1])) breakAfter[i] = false;
    }
    breakAfter[n - 1] = true;
}

WordSpan wordAt(const char32_t* text, std::size_t n, std::size_t at) {
    if (n == 0 || at >= n) return {};
    WordSpan span{at, at + 1};
    std::unique_ptr<bool[]> breakAfter(new (std::nothrow) bool[n]);
    if (!breakAfter) return span;  // no room to look: the character alone
    findWordBreaks(text, n, breakAfter.get());
    while (span.begin > 0 && !breakAfter[span.begin - 1]) --span.begin;
    while (span.end < n && !breakAfter[span.end - 1]) ++span.end;
    return span;
}

}  // namespace unicode
