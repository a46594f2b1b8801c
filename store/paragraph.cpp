// Storing a paragraph: a private copy of its bytes, or the bytes where the document's text store
// keeps them, with escape codes turned into font indexes while the process-wide markup switch
// is on.
#include "store/paragraph.h"

#include <cassert>
#include <cstring>
#include <new>

#include "store/markup.h"

ErrorCode Paragraph::setText(const char* bytes, std::uint16_t count) {
    text.reset();
    attrs.reset();
    text.get_deleter().owned = true;
    attrs.get_deleter().owned = true;
    length = 0;
    if (bytes == nullptr || count == 0) return kNoProblem;
    text.reset(new (std::nothrow) char[std::size_t(count) + 1]);
    if (!text) return kNewFailed;
    if (markupEnabled) {
        attrs.reset(new (std::nothrow) std::uint8_t[count]);
        if (!attrs) {
            text.reset();
            return kNewFailed;
        }
    }
    std::memcpy(text.get(), bytes, count);
    text[count] = '\0';
    finishText(count);
    return kNoProblem;
}

void Paragraph::borrowText(char* bytes, std::uint8_t* attrBytes, std::uint16_t count) {
    text.reset();
    attrs.reset();
    length = 0;
    if (bytes == nullptr || count == 0) return;
    assert(!markupEnabled || attrBytes != nullptr);
    text.get_deleter().owned = false;
    attrs.get_deleter().owned = false;
    text.reset(bytes);
    if (markupEnabled) attrs.reset(attrBytes);
    finishText(count);
}

void Paragraph::finishText(std::uint16_t count) {
    if (!markupEnabled) {
        length = count;
        return;
    }
    length = parseMarkup(text.get(), attrs.get());
    if (length == 0) {
        // Only codes: they changed the state, but the paragraph holds nothing.
        text.reset();
        attrs.reset();
    }
}
