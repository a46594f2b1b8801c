// Find's matching rule over one paragraph's characters: the search text, whether case
// matters, and the first match at or after an offset, the last before one, or the count of
// matches. Matches never overlap (the next search starts at the end of a match). Pure; knows
// nothing of the store's layout or the window.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "view/doc_text.h"

// Compared characters below this have a skip of their own; ASCII, where text spends its time.
constexpr DocChar kSkipTableSize = 0x80;

class TextFinder {
public:
    // An empty search text matches nothing.
    void setPattern(DocText pattern, bool matchCase);
    bool empty() const { return pattern_.empty(); }
    int patternLength() const { return int(pattern_.size()); }
    bool matchCase() const { return matchCase_; }
    // The search text as compared (folded when case is ignored).
    DocText pattern() const { return pattern_; }

    // The offset of the first match in text that starts at or after `from`; -1 for none.
    int findFrom(DocText text, int from) const;
    // The offset of the last match in text that ends at or before `end` (matches counted
    // from the text's start, as findFrom steps through them); -1 for none.
    int findBefore(DocText text, int end) const;
    // Matches in text that start before `end` (the whole text for a negative end).
    int count(DocText text, int end = -1) const;

private:
    // The offset of the first match at or after `from`; npos for none (and for an empty
    // search text).
    std::size_t nextMatch(DocText text, std::size_t from) const;

    // The skips by the text's ASCII characters, and the move after comparing a window.
    void buildSkips();
    template <bool kFold>
    std::size_t skipSearch(DocText text, std::size_t from) const;

    std::basic_string<DocChar> pattern_;  // folded when case is ignored
    bool matchCase_ = false;
    std::array<std::uint32_t, kSkipTableSize> skip_{};
    std::uint32_t skipAfterLast_ = 1;  // after a window ending in the pattern's last character
    bool patternBeyondAscii_ = false;  // some compared character is at or past kSkipTableSize
};
