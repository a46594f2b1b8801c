// The bytes that end a run of plain characters in the paragraph reader: TAB, LF and CR, which
// it acts on, and NUL, which it stores but notes. Internal to textsrc/.
#pragma once

#include <cstdint>

namespace textsrc {

constexpr unsigned char kTabByte = 9;
constexpr unsigned char kLineFeedByte = 10;
constexpr unsigned char kCarriageReturnByte = 13;
constexpr unsigned char kNulByte = 0;

// TAB, LF and CR are acted on; a NUL is stored, but the store keeps a paragraph only up to
// its first one, so the reader notes where that is instead of the store scanning for it.
inline bool stopsRun(unsigned char c) {
    return c == kTabByte || c == kLineFeedByte || c == kCarriageReturnByte || c == kNulByte;
}

}  // namespace textsrc
