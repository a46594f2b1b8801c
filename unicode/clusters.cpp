// Grapheme cluster boundaries through utf8proc. A boundary may depend on what came before
// (pairs of regional indicators, emoji joined by ZWJ, consonants joined by a virama), so the
// stateful rule is run forward from the last place where a boundary holds whatever came before.
#include "unicode/clusters.h"

#include <utf8proc.h>

namespace unicode {
namespace {

// Nothing below the first combining mark joins the character before it or the one after it,
// except CR LF, which a paragraph never holds.
constexpr char32_t kFirstCombiningMark = 0x300;

int boundClassOf(char32_t c) { return utf8proc_get_property(utf8proc_int32_t(c))->boundclass; }

// A boundary between a and b that holds whatever came before a: the pair rule says so and
// neither side is one the earlier characters could change (a regional indicator, the emoji
// after a ZWJ, a mark or ZWJ that carries an emoji or a joined consonant along).
bool certainBoundary(char32_t a, char32_t b) {
    if (!utf8proc_grapheme_break(utf8proc_int32_t(a), utf8proc_int32_t(b))) return false;
    const int before = boundClassOf(a), after = boundClassOf(b);
    return before != UTF8PROC_BOUNDCLASS_EXTEND && before != UTF8PROC_BOUNDCLASS_ZWJ &&
           before != UTF8PROC_BOUNDCLASS_REGIONAL_INDICATOR &&
           after != UTF8PROC_BOUNDCLASS_REGIONAL_INDICATOR &&
           after != UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC;
}

}  // namespace

std::size_t clusterCut(const char32_t* text, std::size_t n, char32_t next) {
    if (n == 0) return 0;
    if (text[n - 1] < kFirstCombiningMark && next < kFirstCombiningMark) return n;
    // The last certain boundary before text[n - 1] (or the text's start): the stateful rule
    // may start afresh there.
    std::size_t from = n - 1;
    while (from > 0 && !certainBoundary(text[from - 1], text[from])) --from;
    utf8proc_int32_t state = 0;
    std::size_t start = from;  // where the character being scanned begins
    for (std::size_t i = from; i + 1 < n; ++i) {
        if (utf8proc_grapheme_break_stateful(utf8proc_int32_t(text[i]),
                                             utf8proc_int32_t(text[i + 1]), &state)) {
            start = i + 1;
        }
    }
    if (utf8proc_grapheme_break_stateful(utf8proc_int32_t(text[n - 1]), utf8proc_int32_t(next),
                                         &state)) {
        return n;
    }
    return start;
}

}  // namespace unicode
