// Find's matching rule: with case ignored, each character of the text is folded as it is
// compared, so that a search writes nothing; either way the search skips along the text by
// the last character under the pattern, reading only part of a paragraph that holds no match.
#include "view/text_find.h"

namespace {

// The character as compared: folded when case is ignored.
template <bool kFold>
DocChar compared(DocChar ch) {
    if constexpr (kFold) return foldCase(ch);
    return ch;
}

}  // namespace

void TextFinder::setPattern(DocText pattern, bool matchCase) {
    matchCase_ = matchCase;
    pattern_.assign(pattern.begin(), pattern.end());
    if (!matchCase)
        for (DocChar& ch : pattern_) ch = foldCase(ch);
    buildSkips();
}

void TextFinder::buildSkips() {
    const std::size_t n = pattern_.size();
    patternBeyondAscii_ = false;
    skipAfterLast_ = std::uint32_t(n);
    if (n == 0) return;
    // The skip by a compared character: from its last place before the pattern's end to
    // that end, or the whole length.
    std::array<std::uint32_t, kSkipTableSize> byCompared;
    byCompared.fill(std::uint32_t(n));
    const DocChar wantLast = pattern_[n - 1];
    for (std::size_t j = 0; j < n; ++j) {
        const DocChar ch = pattern_[j];
        if (ch >= kSkipTableSize) patternBeyondAscii_ = true;
        else if (j + 1 < n) byCompared[ch] = std::uint32_t(n - 1 - j);
        if (j + 1 < n && ch == wantLast) skipAfterLast_ = std::uint32_t(n - 1 - j);
    }
    for (DocChar raw = 0; raw < kSkipTableSize; ++raw) {
        const DocChar ch = matchCase_ ? raw : foldCase(raw);
        skip_[raw] = ch == wantLast ? 0 : byCompared[ch];
    }
}

// The leftmost match at or after `from`, skipping by the character under the window's last
// place: a window whose last character does not occur earlier in the pattern moves on by
// the whole pattern, so a search reads a fraction of the text. The skips are looked up by
// the text's own ASCII character (both cases of a letter share one when case is ignored),
// a zero skip marking the pattern's last character, where the window is compared. Needs
// text.size() >= pattern.size() and from <= text.size() - pattern.size().
template <bool kFold>
std::size_t TextFinder::skipSearch(DocText text, std::size_t from) const {
    const std::size_t n = pattern_.size();
    const std::size_t last = text.size() - n;
    const DocChar* chars = text.data();
    const DocChar* want = pattern_.data();
    const DocChar wantLast = want[n - 1];
    for (std::size_t at = from; at <= last;) {
        const DocChar raw = chars[at + n - 1];
        std::size_t step = 0;
        if (raw < kSkipTableSize) {
            step = skip_[raw];
        } else {
            // Beyond ASCII the compared character is looked up: one that folds into ASCII
            // takes that character's skip; others move by one when the pattern holds such
            // characters (no table for them), by the whole pattern when it holds none.
            const DocChar tail = compared<kFold>(raw);
            if (tail == wantLast) step = 0;
            else if (tail < kSkipTableSize) step = skip_[tail];
            else step = patternBeyondAscii_ ? 1 : n;
        }
        if (step != 0) {
            at += step;
            continue;
        }
        std::size_t k = 0;
        while (k + 1 < n && compared<kFold>(chars[at + k]) == want[k]) ++k;
        if (k + 1 == n) return at;
        at += skipAfterLast_;
    }
    return DocText::npos;
}

std::size_t TextFinder::nextMatch(DocText text, std::size_t from) const {
    const std::size_t n = pattern_.size();
    if (n == 0 || text.size() < n || from > text.size() - n) return DocText::npos;
    return matchCase_ ? skipSearch<false>(text, from) : skipSearch<true>(text, from);
}

int TextFinder::findFrom(DocText text, int from) const {
    if (from < 0 || std::size_t(from) > text.size()) return -1;
    const std::size_t at = nextMatch(text, std::size_t(from));
    return at == DocText::npos ? -1 : int(at);
}

int TextFinder::findBefore(DocText text, int end) const {
    const std::size_t n = pattern_.size();
    int last = -1;
    for (std::size_t at = nextMatch(text, 0); at != DocText::npos && at + n <= std::size_t(end);
         at = nextMatch(text, at + n))
        last = int(at);
    return last;
}

int TextFinder::count(DocText text, int end) const {
    const std::size_t limit = end < 0 ? text.size() : std::size_t(end);
    int matches = 0;
    for (std::size_t at = nextMatch(text, 0); at != DocText::npos && at < limit;
         at = nextMatch(text, at + pattern_.size()))
        ++matches;
    return matches;
}
