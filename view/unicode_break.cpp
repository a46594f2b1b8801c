// Line ends of Unicode documents, from the break opportunities of the unicode/ folder. Only
// the characters up to the first one after the break point (and after a run of spaces there)
// are looked at: the rules decide a break from the characters on both sides of it.
#include "view/unicode_break.h"

#include <vector>

#include "unicode/line_breaks.h"

namespace {

constexpr char32_t kSpace = U' ';
// Lines are short next to this; a longer window goes to the heap.
constexpr int kStackWindow = 512;

}  // namespace

std::int16_t unicodeLineBreak(const char32_t* text, std::int16_t remaining, std::int16_t fitted) {
    if (fitted >= remaining) return remaining;
    if (fitted <= 0) return 0;
    // Spaces where the width runs out hang past it, as the blanks of wordBreak do.
    int spacesEnd = fitted;
    while (spacesEnd < remaining && text[spacesEnd] == kSpace) ++spacesEnd;
    if (spacesEnd >= remaining) return remaining;
    const int window = spacesEnd + 1;  // the character after the break decides it too

    unicode::BreakAfter onStack[kStackWindow];
    std::vector<unicode::BreakAfter> onHeap;
    unicode::BreakAfter* breaks = onStack;
    if (window > kStackWindow) {
        onHeap.resize(std::size_t(window));
        breaks = onHeap.data();
    }
    unicode::findLineBreaks(text, std::size_t(window), breaks);

    // breaks[i] is about the place after character i; the window's last answer is only its end.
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
