// Rules that were mended after the oracles were written. While a switch is false the oracles
// also accept the old behaviour; every mend is in, so all are true and the oracles hold the
// code to the mended rules only.
#pragma once

#include <vector>

#include "fuzz/reference_split.h"

namespace vxfuzz {

// A run of Ctrl+Z and NUL bytes that ends the data is dropped, after the last line end or after
// text without one. Old rule: only a single Ctrl+Z that is the whole last
// paragraph is dropped.
inline constexpr bool kTrailingEndMarksMended = true;

// Every line of a paragraph takes at least one character, so the lines of a paragraph always
// reach its end. Old behaviour: when no character of the remaining text fits,
// the paragraph's lines end there and the rest is never shown.
inline constexpr bool kEveryLineTakesACharacterMended = true;

// Found by the text sources target against the Ctrl+Z mend: a trailing run of Ctrl+Z and NUL
// bytes longer than what is left of a paragraph (across the 16382-character split, or at a
// small paragraph buffer) was dropped from the last paragraph only, and the paragraphs of it
// before that one were kept as text. Now the run is dropped whole in both readers.
inline constexpr bool kTrailingRunAcrossSplitMended = true;

// The end-mark rules the oracles accept a reader's paragraphs under: the mended rule first,
// then each old rule whose mend is not in yet.
inline std::vector<EndMarkRule> acceptedEndMarkRules() {
    std::vector<EndMarkRule> rules{EndMarkRule::DropTrailingRun};
    if (!kTrailingEndMarksMended) rules.push_back(EndMarkRule::DropLoneCtrlZ);
    if (!kTrailingRunAcrossSplitMended) rules.push_back(EndMarkRule::DropRunFromLastParagraph);
    return rules;
}

}  // namespace vxfuzz
