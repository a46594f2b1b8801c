// Line ends of Unicode documents, from the break opportunities of the unicode/ folder. A line
// looks at its characters up to the first one after the break point (and after a run of spaces
// there), or to the end of a run of Thai reaching past it: the rules decide a break from the
// characters on both sides of it, the dictionary from the whole run. The opportunities read
// are kept for a few lines, so that the same line measured again (the layout counts a
// paragraph's lines, the paint then ends each line it draws) takes them without asking the
// rules again. Reading further ahead would not pay: every character would still be read once,
// and the last line of a paragraph, which mostly fits whole, needs none.
#include "view/unicode_break.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "unicode/line_breaks.h"

namespace {

constexpr char32_t kSpace = U' ';
// Stretches kept per thread: a page's paragraphs are counted and painted one after the other,
// a long one a few stretches at a time.
constexpr std::size_t kKeptStretches = 8;

// The opportunities of a stretch of a paragraph read from a line start (a line's, or a line's
// and more: a line that starts inside it at an opportunity takes them too). breaks[i] is about the
// place after text[i]; all but the last are those of the whole paragraph from `start` on (the
// last one is only the stretch's end).
struct KeptBreaks {
    const char32_t* start = nullptr;
    std::u32string text;  // the characters read, as they were
    std::vector<unicode::BreakAfter> breaks;
    std::uint64_t lastUse = 0;
};

struct BreakKeeper {
    std::array<KeptBreaks, kKeptStretches> stretches;
    std::uint64_t uses = 0;
};

BreakKeeper& keeper() {
    thread_local BreakKeeper kept;
    return kept;
}

// The opportunities after text[0, context - 1) from a kept stretch, when one was read from
// these same characters and its opportunities there are those of a text read from `text` on
// (it starts here, or it has an opportunity just before `text` after which the breaks do not
// look back); null otherwise. Only text[0, context) is read: what lies before `text` may be
// gone.
const unicode::BreakAfter* keptBreaks(const char32_t* text, std::size_t context) {
    BreakKeeper& kept = keeper();
    const auto at = reinterpret_cast<std::uintptr_t>(text);
    for (KeptBreaks& stretch : kept.stretches) {
        const auto from = reinterpret_cast<std::uintptr_t>(stretch.start);
        if (stretch.start == nullptr || at < from || (at - from) % sizeof(char32_t) != 0) continue;
        const std::size_t offset = (at - from) / sizeof(char32_t);
        const std::size_t size = stretch.text.size();
        if (offset >= size || context > size - offset) continue;
        if (offset > 0 && (stretch.breaks[offset - 1] == unicode::BreakAfter::No ||
                           !unicode::lineBreaksRestartBetween(stretch.text[offset - 1], text[0]))) {
            continue;
        }
        if (std::memcmp(stretch.text.data() + offset, text, context * sizeof(char32_t)) != 0) continue;
        stretch.lastUse = ++kept.uses;
        return stretch.breaks.data() + offset;
    }
    return nullptr;
}

// Reads the opportunities of the first `length` characters at `text` into the stretch used
// least lately, and returns them.
const unicode::BreakAfter* readBreaks(const char32_t* text, std::size_t length) {
    BreakKeeper& kept = keeper();
    KeptBreaks& stretch = *std::min_element(
        kept.stretches.begin(), kept.stretches.end(),
        [](const KeptBreaks& a, const KeptBreaks& b) { return a.lastUse < b.lastUse; });
    stretch.start = text;
    stretch.text.assign(text, length);
    stretch.breaks.resize(length);
    unicode::findLineBreaks(text, length, stretch.breaks.data());
    stretch.lastUse = ++kept.uses;
    return stretch.breaks.data();
}

}  // namespace

std::int16_t unicodeLineBreak(const char32_t* text, std::int16_t remaining, std::int16_t fitted) {
    if (fitted >= remaining) return remaining;
    if (fitted <= 0) return 0;
    // Spaces where the width runs out hang past it, as the blanks of wordBreak do.
    int spacesEnd = fitted;
    while (spacesEnd < remaining && text[spacesEnd] == kSpace) ++spacesEnd;
    if (spacesEnd >= remaining) return remaining;

    // breaks[i] is needed for i < spacesEnd.
    const auto available = std::size_t(remaining);
    const std::size_t context = unicode::lineBreakContext(text, std::size_t(spacesEnd), available);
    const unicode::BreakAfter* breaks = keptBreaks(text, context);
    if (breaks == nullptr) breaks = readBreaks(text, context);

    for (int i = 0; i + 1 < fitted; ++i) {
        if (breaks[i] == unicode::BreakAfter::Must) return std::int16_t(i + 1);
    }
    if (spacesEnd > fitted || text[fitted - 1] == kSpace) {
        if (breaks[spacesEnd - 1] != unicode::BreakAfter::No) return std::int16_t(spacesEnd);
    }
    for (int i = fitted - 1; i >= 0; --i) {
        if (breaks[i] != unicode::BreakAfter::No) return std::int16_t(i + 1);
    }
    return fitted;
}
