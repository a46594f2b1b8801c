// Line-break opportunities by Unicode's line-breaking algorithm (UAX #14), so that words break
// at spaces and hyphens and Chinese or Japanese text between most characters. Pure functions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace unicode {

// What may happen between a character and the next one.
enum class BreakAfter : std::uint8_t {
    Must = 0,     // a mandatory break (and the end of the text)
    Allowed = 1,  // the line may end after this character
    No = 2        // the line may not end here
};

// Fills out[i] for each of `n` characters; the last one is always Must, as the text ends there.
void findLineBreaks(const char32_t* text, std::size_t n, BreakAfter* out);

// How many of the `n` characters at `text` decide the breaks after its first `count`: the
// character after them, and the rest of a run of Thai that reaches past them (the dictionary
// finds the words of a run in the whole run). findLineBreaks over that many gives those breaks
// as over all n. At most n.
std::size_t lineBreakContext(const char32_t* text, std::size_t count, std::size_t n);

}  // namespace unicode
