// Find's matching rule: the paragraph is folded once into a scratch buffer when case is
// ignored, so that every search is a plain substring search of the library's own.
#include "view/text_find.h"

void TextFinder::setPattern(DocText pattern, bool matchCase) {
    matchCase_ = matchCase;
    pattern_.assign(pattern.begin(), pattern.end());
    if (!matchCase)
        for (DocChar& ch : pattern_) ch = foldCase(ch);
}

DocText TextFinder::compared(DocText text) const {
    if (matchCase_) return text;
    scratch_.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) scratch_[i] = foldCase(text[i]);
    return DocText(scratch_);
}

int TextFinder::findFrom(DocText text, int from) const {
    if (pattern_.empty() || from < 0 || std::size_t(from) > text.size()) return -1;
    if (text.size() - std::size_t(from) < pattern_.size()) return -1;
    const DocText haystack = compared(text);
    const std::size_t at = haystack.find(pattern_, std::size_t(from));
    return at == DocText::npos ? -1 : int(at);
}

int TextFinder::findBefore(DocText text, int end) const {
    if (pattern_.empty() || text.size() < pattern_.size()) return -1;
    const DocText haystack = compared(text);
    const std::size_t n = pattern_.size();
    int last = -1;
    for (std::size_t at = haystack.find(pattern_); at != DocText::npos && at + n <= std::size_t(end);
         at = haystack.find(pattern_, at + n))
        last = int(at);
    return last;
}

int TextFinder::count(DocText text, int end) const {
    if (pattern_.empty() || text.size() < pattern_.size()) return 0;
    const DocText haystack = compared(text);
    const std::size_t limit = end < 0 ? haystack.size() : std::size_t(end);
    int matches = 0;
    for (std::size_t at = haystack.find(pattern_); at != DocText::npos && at < limit;
         at = haystack.find(pattern_, at + pattern_.size()))
        ++matches;
    return matches;
}
