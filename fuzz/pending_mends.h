// Two rules are being mended on another branch. Until the mends are on main, the oracles also
// accept the old behaviour; the integrator sets each switch to true when its mend lands, and
// from then on the oracles hold the code to the mended rule only.
#pragma once

namespace vxfuzz {

// Issue 10 item 8: a run of Ctrl+Z and NUL bytes that ends the data is dropped, after the last
// line end or after text without one. Old rule: only a single Ctrl+Z that is the whole last
// paragraph is dropped.
inline constexpr bool kTrailingEndMarksMended = false;

// Issue 10 item 4: every line of a paragraph takes at least one character, so the lines of a
// paragraph always reach its end. Old behaviour: when no character of the remaining text fits,
// the paragraph's lines end there and the rest is never shown.
inline constexpr bool kEveryLineTakesACharacterMended = false;

}  // namespace vxfuzz
