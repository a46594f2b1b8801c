// The reference decoder and splitter (see reference_decode.h): the whole text decoded first,
// each character with the byte position after it, then split; no buffers.
#include "fuzz/reference_decode.h"

#include <algorithm>

#include "unicode/clusters.h"
#include "unicode/cp1252.h"
#include "unicode/normalize.h"

namespace vxfuzz {
namespace {

constexpr char32_t kTab = '\t';
constexpr char32_t kLineFeed = '\n';
constexpr char32_t kCarriageReturn = '\r';
constexpr char32_t kCtrlZ = 0x1A;
constexpr char32_t kNul = 0;
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kEscape = 0x1B;
constexpr std::size_t kLeadingTabSpaces = 5;
constexpr std::size_t kMinCapacity = 3;
constexpr char32_t kHighSurrogateFirst = 0xD800, kLowSurrogateFirst = 0xDC00,
                   kSurrogateLast = 0xDFFF;
constexpr char32_t kSupplementaryFirst = 0x10000;

struct Decoded {
    char32_t c;
    std::uint32_t end;  // byte position after the character
};

// The length of the well-formed UTF-8 sequence at `at`, or 0 when there is none (an invalid
// lead, a bad continuation, an overlong form, a surrogate, past U+10FFFF, or cut by the end).
std::size_t utf8Length(std::string_view b, std::size_t at, char32_t& c) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(b[k]); };
    const unsigned lead = byte(at);
    std::size_t n = 0;
    unsigned low = 0x80, high = 0xBF;  // the allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        if (lead == 0xE0) low = 0xA0;  // shorter forms are overlong
        if (lead == 0xED) high = 0x9F;  // D800-DFFF are surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
    } else {
        return 0;
    }
    if (at + n > b.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    c = lead & (0xFF >> (n + 1));
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte(at + k) & 0x3F);
    }
    return n;
}

std::vector<Decoded> decodeAll(std::string_view b, unicode::Encoding encoding, std::size_t from) {
    std::vector<Decoded> out;
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(b[k]); };
    std::size_t i = from;
    while (i < b.size()) {
        char32_t c = 0;
        std::size_t n = 1;
        switch (encoding) {
            case unicode::Encoding::Windows1252: c = unicode::unicodeFrom1252(byte(i)); break;
            case unicode::Encoding::Utf8:
                if (byte(i) < 0x80) {
                    c = byte(i);
                } else if ((n = utf8Length(b, i, c)) == 0) {
                    n = 1;
                    c = unicode::unicodeFrom1252(byte(i));
                }
                break;
            case unicode::Encoding::Utf16LE:
            case unicode::Encoding::Utf16BE: {
                const bool big = encoding == unicode::Encoding::Utf16BE;
                const auto unit = [&](std::size_t k) -> char32_t {
                    return big ? char32_t(byte(k) << 8 | byte(k + 1)) : char32_t(byte(k) | byte(k + 1) << 8);
                };
                if (i + 2 > b.size()) {  // an odd final byte
                    c = kReplacement;
                    n = b.size() - i;
                    break;
                }
                c = unit(i);
                n = 2;
                if (c >= kHighSurrogateFirst && c < kLowSurrogateFirst) {
                    const char32_t partner = i + 4 <= b.size() ? unit(i + 2) : 0;
                    if (partner >= kLowSurrogateFirst && partner <= kSurrogateLast) {
                        c = kSupplementaryFirst + ((c - kHighSurrogateFirst) << 10) +
                            (partner - kLowSurrogateFirst);
                        n = 4;
                    } else {
                        c = kReplacement;
                    }
                } else if (c >= kLowSurrogateFirst && c <= kSurrogateLast) {
                    c = kReplacement;
                }
                break;
            }
        }
        i += n;
        out.push_back({c, std::uint32_t(i)});
    }
    return out;
}

}  // namespace

std::vector<RefWideParagraph> splitDecodedParagraphs(std::string_view bytes,
                                                     unicode::Encoding encoding,
                                                     std::size_t bomBytes, std::size_t capacity) {
    std::vector<RefWideParagraph> out;
    if (capacity < kMinCapacity) return out;
    std::vector<Decoded> chars = decodeAll(bytes, encoding, std::min(bomBytes, bytes.size()));
    // A run of Ctrl+Z and NUL characters that ends the text is not text, wherever it begins.
    while (!chars.empty() && (chars.back().c == kCtrlZ || chars.back().c == kNul)) chars.pop_back();
    const std::size_t limit = capacity - 2;
    std::size_t i = 0;
    // One paragraph from chars[start] with room for `room` characters; `i` moves past it and
    // the result says whether a line end closed it.
    // The blanks of the last TAB built, [tabFrom, tabTo).
    std::size_t tabFrom = 0, tabTo = 0;
    auto build = [&](std::size_t start, std::size_t room, RefWideParagraph& paragraph) {
        paragraph.text.clear();
        tabFrom = tabTo = 0;
        i = start;
        while (paragraph.text.size() < room && i < chars.size()) {
            const char32_t c = chars[i++].c;
            if (c == kTab) {
                const std::size_t tabRoom = capacity - 1 - paragraph.text.size();
                const std::size_t wanted = paragraph.text.empty() ? kLeadingTabSpaces : 1;
                tabFrom = paragraph.text.size();
                paragraph.text.append(std::min(wanted, tabRoom), U' ');
                tabTo = paragraph.text.size();
                continue;
            }
            if (c == kCarriageReturn || c == kLineFeed) {
                const char32_t partner = c == kCarriageReturn ? kLineFeed : kCarriageReturn;
                if (i < chars.size() && chars[i].c == partner) ++i;
                return true;
            }
            paragraph.text += c;
        }
        return false;
    };
    while (i < chars.size()) {
        RefWideParagraph paragraph;
        const std::size_t start = i;
        const bool lineEnded = build(start, limit, paragraph);
        // A split inside a user-perceived character moves back to where it begins, unless the
        // paragraph is that one character, it is a markup code's letter, or it begins at a
        // TAB's blank (a TAB is no base letter).
        if (encoding != unicode::Encoding::Windows1252 && !lineEnded &&
            paragraph.text.size() >= limit && i < chars.size()) {
            const std::size_t cut =
                unicode::clusterCut(paragraph.text.data(), paragraph.text.size(), chars[i].c);
            const bool atTabBlank = cut >= tabFrom && cut < tabTo;
            if (cut > 0 && cut < paragraph.text.size() && paragraph.text[cut - 1] != kEscape &&
                !atTabBlank) {
                build(start, cut, paragraph);
            }
        }
        paragraph.next = chars[i - 1].end;
        if (encoding != unicode::Encoding::Windows1252) {
            std::u32string normalised;
            unicode::appendNfc(paragraph.text.data(), paragraph.text.size(), normalised);
            if (normalised.size() <= limit) paragraph.text = normalised;
        }
        out.push_back(std::move(paragraph));
    }
    return out;
}

}  // namespace vxfuzz
