// Storing a paragraph: a private copy of its characters, with escape codes turned into font indexes
// while the process-wide markup switch is on.
#include "store/paragraph.h"

#include <algorithm>
#include <new>

#include "store/markup.h"

ErrorCode Paragraph::setText(const char32_t* characters, std::uint16_t count) {
    text.reset();
    attrs.reset();
    length = 0;
    if (characters == nullptr || count == 0) return kNoProblem;
    text.reset(new (std::nothrow) char32_t[std::size_t(count) + 1]);
    if (!text) return kNewFailed;
    if (markupEnabled) {
        attrs.reset(new (std::nothrow) std::uint8_t[count]);
        if (!attrs) {
            text.reset();
            return kNewFailed;
        }
    }
    std::copy(characters, characters + count, text.get());
    text[count] = 0;
    if (!markupEnabled) {
        length = count;
        return kNoProblem;
    }
    length = parseMarkup(text.get(), attrs.get());
    if (length == 0) {
        // Only codes: they changed the state, but the paragraph holds nothing.
        text.reset();
        attrs.reset();
    }
    return kNoProblem;
}
