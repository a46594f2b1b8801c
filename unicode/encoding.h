// Which encoding a document's bytes are in: a byte-order mark says so; without one, a text whose
// first 64 KB are well-formed UTF-8 holding at least one multi-byte sequence is UTF-8, and
// anything else is Windows-1252, the encoding of the documents the viewer always read. A
// user's choice can override the detection. Pure functions over the first bytes of a text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace unicode {

enum class Encoding : std::uint8_t { Windows1252, Utf8, Utf16LE, Utf16BE };

// What the user asked for: detection, or one encoding regardless of the bytes.
enum class EncodingChoice : std::uint8_t { Detect, Utf8, Utf16, Windows1252 };

// Bytes of the text's head that detection looks at.
constexpr std::size_t kDetectWindowBytes = 64 * 1024;

struct DetectedEncoding {
    Encoding encoding = Encoding::Windows1252;
    std::uint8_t bomBytes = 0;  // bytes of a byte-order mark at the start, not part of the text
};

// `head` is the first `n` bytes of the text; `textGoesOn` says whether more bytes follow them,
// so that a sequence cut by the end of the head still counts as well-formed.
DetectedEncoding detectEncoding(const std::uint8_t* head, std::size_t n, bool textGoesOn);

// The encoding for a choice. A UTF-8 choice skips a UTF-8 byte-order mark; a UTF-16 choice
// takes the byte order from a byte-order mark, and without one reads little-endian; a
// Windows-1252 choice takes every byte as a character, a byte-order mark included.
DetectedEncoding chooseEncoding(EncodingChoice choice, const std::uint8_t* head, std::size_t n,
                                bool textGoesOn);

// "utf-8", "utf-16" or "windows-1252", in any case; false for any other name.
bool parseEncodingName(std::string_view name, EncodingChoice& choice);

}  // namespace unicode
