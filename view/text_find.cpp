// Find's matching rule: with case ignored, each character of the text is folded as it is
// compared, so that a search reads the paragraph once and writes nothing; with case matched,
// a plain substring search of the library's own.
#include "view/text_find.h"

void TextFinder::setPattern(DocText pattern, bool matchCase) {
    matchCase_ = matchCase;
    pattern_.assign(pattern.begin(), pattern.end());
    if (!matchCase)
        for (DocChar& ch : pattern_) ch = foldCase(ch);
}

std::size_t TextFinder::nextMatch(DocText text, std::size_t from) const {
    const std::size_t n = pattern_.size();
    if (n == 0 || text.size() < n || from > text.size() - n) return DocText::npos;
    if (matchCase_) return text.find(pattern_, from);
    const DocChar first = pattern_[0];
    const std::size_t last = text.size() - n;
    for (std::size_t at = from; at <= last; ++at) {
        if (foldCase(text[at]) != first) continue;
        std::size_t k = 1;
        while (k < n && foldCase(text[at + k]) == pattern_[k]) ++k;
        if (k == n) return at;
    }
    return DocText::npos;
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
