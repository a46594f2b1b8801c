// The markup parser: one pass over a paragraph, reading at i and writing at j ≤ i.
#include "store/markup.h"

#include <string>

namespace {

constexpr std::int16_t kStyleNormal = 0;
constexpr std::int16_t kStyleBold = 1;
constexpr std::int16_t kStyleItalic = 2;
constexpr std::int16_t kStyleBoldItalic = 3;

// Acts on the letter after an ESC; letters without meaning (ESC itself, lower case, E after
// the start) do nothing and are removed with their ESC.
void applyCode(char32_t letter) {
    switch (letter) {
        case 'A': markupMode = kModeAntialiased; break;
        case 'T': markupMode = kModeTrueType; break;
        case 'N': markupStyle = kStyleNormal; break;
        case 'B': markupStyle = kStyleBold; break;
        case 'I': markupStyle = kStyleItalic; break;
        case 'H': markupStyle = kStyleBoldItalic; break;
        default: break;
    }
}

std::uint8_t currentFontIndex() {
    return std::uint8_t(markupStyle + (markupMode == kModeTrueType ? kPlainFontOffset : 0));
}

}  // namespace

void resetMarkupState() {
    markupEnabled = 0;
    markupMode = kModeAntialiased;
    markupStyle = kStyleNormal;
}

namespace {

// The one pass for either form of a paragraph (code points, or a Windows-1252 paragraph's
// bytes: the codes are ASCII, so both give the same characters and font indexes).
template <typename Char>
std::uint16_t parseCodes(Char* text, std::uint8_t* attrs) {
    const std::size_t length = std::char_traits<Char>::length(text);
    std::size_t i = 0, j = 0;
    while (i < length) {
        const Char c = text[i];
        if (c != Char(kEscape)) {
            text[j] = c;
            attrs[j] = currentFontIndex();
            ++i;
            ++j;
            continue;
        }
        if (i + 1 >= length) break;  // a lone ESC at the end is dropped
        applyCode(char32_t(text[i + 1]));
        i += 2;
    }
    text[j] = 0;
    return std::uint16_t(j);
}

}  // namespace

std::uint16_t parseMarkup(char32_t* text, std::uint8_t* attrs) { return parseCodes(text, attrs); }

std::uint16_t parseMarkup(char* text, std::uint8_t* attrs) { return parseCodes(text, attrs); }
