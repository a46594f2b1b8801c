// Line ends of Unicode documents, from the break opportunities of the unicode/ folder. A line
// looks at its characters up to the first one after the break point (and after a run of spaces
// there), or to the end of a run of Thai reaching past it: the rules decide a break from the
// characters on both sides of it, the dictionary from the whole run. Each line is ended once,
// when the layout counts its paragraph's lines (the paint takes the ends the layout keeps), so
// nothing read is kept. Reading further ahead would not pay: every character would still be
// read once, and the last line of a paragraph, which mostly fits whole, needs none.
#include "view/unicode_break.h"

#include <cstdint>
#include <vector>

#include "unicode/line_breaks.h"

namespace {

constexpr char32_t kSpace = U' ';
// Opportunities read on the stack; a line's window is mostly far shorter, a longer one (a
// long line, a long run of Thai) goes to the heap.
constexpr std::size_t kStackWindow = 512;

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
    unicode::BreakAfter onStack[kStackWindow];
    std::vector<unicode::BreakAfter> onHeap;
    unicode::BreakAfter* breaks = onStack;
    if (context > kStackWindow) {
        onHeap.resize(context);
        breaks = onHeap.data();
    }
    unicode::findLineBreaks(text, context, breaks);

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
