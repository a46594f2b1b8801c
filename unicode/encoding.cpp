// Encoding detection: byte-order marks first, then a well-formedness scan of the head.
#include "unicode/encoding.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

#include "unicode/utf8.h"

namespace unicode {
namespace {

constexpr std::uint8_t kUtf8Bom[] = {0xEF, 0xBB, 0xBF};
constexpr std::uint8_t kUtf16LeBom[] = {0xFF, 0xFE};
constexpr std::uint8_t kUtf16BeBom[] = {0xFE, 0xFF};
constexpr std::uint8_t kAsciiEnd = 0x80;

template <std::size_t N>
bool startsWith(const std::uint8_t* head, std::size_t n, const std::uint8_t (&mark)[N]) {
    return n >= N && std::equal(mark, mark + N, head);
}

DetectedEncoding fromMark(const std::uint8_t* head, std::size_t n, bool& found) {
    found = true;
    if (startsWith(head, n, kUtf8Bom)) return {Encoding::Utf8, sizeof kUtf8Bom};
    if (startsWith(head, n, kUtf16LeBom)) return {Encoding::Utf16LE, sizeof kUtf16LeBom};
    if (startsWith(head, n, kUtf16BeBom)) return {Encoding::Utf16BE, sizeof kUtf16BeBom};
    found = false;
    return {};
}

}  // namespace

DetectedEncoding detectEncoding(const std::uint8_t* head, std::size_t n, bool textGoesOn) {
    bool marked = false;
    const DetectedEncoding byMark = fromMark(head, n, marked);
    if (marked) return byMark;

    const std::size_t window = std::min(n, kDetectWindowBytes);
    const bool cutAllowed = textGoesOn || n > window;
    bool multiByte = false;
    // Eight bytes at a time while none has its top bit set: most of most windows is ASCII.
    constexpr std::uint64_t kTopBits = 0x8080808080808080ull;
    std::size_t i = 0;
    while (i < window) {
        std::uint64_t word = 0;
        if (i + sizeof word <= window) {
            std::memcpy(&word, head + i, sizeof word);
            if ((word & kTopBits) == 0) {
                i += sizeof word;
                continue;
            }
        }
        if (head[i] < kAsciiEnd) {
            ++i;
            continue;
        }
        const DecodeStep step = decodeUtf8(head + i, window - i);
        if (step.status == StepStatus::Cut && cutAllowed) break;
        if (step.status != StepStatus::Valid) return {Encoding::Windows1252, 0};
        multiByte = true;
        i += step.length;
    }
    return {multiByte ? Encoding::Utf8 : Encoding::Windows1252, 0};
}

DetectedEncoding chooseEncoding(EncodingChoice choice, const std::uint8_t* head, std::size_t n,
                                bool textGoesOn) {
    switch (choice) {
        case EncodingChoice::Detect:
            return detectEncoding(head, n, textGoesOn);
        case EncodingChoice::Utf8:
            return {Encoding::Utf8, std::uint8_t(startsWith(head, n, kUtf8Bom) ? 3 : 0)};
        case EncodingChoice::Utf16:
            if (startsWith(head, n, kUtf16BeBom)) return {Encoding::Utf16BE, 2};
            return {Encoding::Utf16LE, std::uint8_t(startsWith(head, n, kUtf16LeBom) ? 2 : 0)};
        case EncodingChoice::Windows1252:
            break;
    }
    return {Encoding::Windows1252, 0};
}

bool parseEncodingName(std::string_view name, EncodingChoice& choice) {
    std::string lowered(name);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (lowered == "utf-8") {
        choice = EncodingChoice::Utf8;
    } else if (lowered == "utf-16") {
        choice = EncodingChoice::Utf16;
    } else if (lowered == "windows-1252") {
        choice = EncodingChoice::Windows1252;
    } else {
        return false;
    }
    return true;
}

}  // namespace unicode
