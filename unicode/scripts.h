// Scripts of text (Unicode's Script property, UAX #24): the script of each character, a text
// split into runs of one script (common and inherited characters, such as spaces, digits,
// punctuation and combining marks, join the run around them), and which scripts a font must
// shape rather than draw one glyph per character. Pure functions over code points; a script
// is named by its ISO 15924 code as a four-letter tag ('Arab' is 0x41726162).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace unicode {

using ScriptTag = std::uint32_t;
constexpr ScriptTag scriptTag(const char (&name)[5]) {
    return (ScriptTag(std::uint8_t(name[0])) << 24) | (ScriptTag(std::uint8_t(name[1])) << 16) |
           (ScriptTag(std::uint8_t(name[2])) << 8) | ScriptTag(std::uint8_t(name[3]));
}
constexpr ScriptTag kScriptCommon = scriptTag("Zyyy");
constexpr ScriptTag kScriptInherited = scriptTag("Zinh");
constexpr ScriptTag kScriptUnknown = scriptTag("Zzzz");

// The script of one character (Zyyy common, Zinh inherited, Zzzz unassigned).
ScriptTag scriptOf(char32_t c);

// Whether a character is a combining mark (general category Mn, Mc or Me).
bool isCombiningMark(char32_t c);

// A run of characters of one script: [start, start + length). A run of only common or
// inherited characters is Zyyy.
struct ScriptRun {
    std::size_t start = 0;
    std::size_t length = 0;
    ScriptTag script = kScriptCommon;
};
// The runs of `n` characters in order, covering every one of them: common and inherited
// characters take the script of the run before them, and those at the text's start the script
// of the first character that has one.
std::vector<ScriptRun> scriptRuns(const char32_t* text, std::size_t n);

// Whether characters of this script are shaped (joined, reordered, combined into conjuncts or
// stacked) by a font's layout tables: Arabic, Syriac, Hebrew, Thaana, N'Ko, the Indic scripts,
// Sinhala, Thai, Lao, Khmer, Myanmar, Tibetan and their near kin.
bool scriptNeedsShaping(ScriptTag script);

// Whether a character keeps a text off the path that draws one glyph per character: it is of
// a script that needs shaping, a combining mark (which NFC left apart from its base: there is
// no precomposed letter for it), or a character that needs the bidirectional algorithm.
bool needsShapedPath(char32_t c);

// Whether any of `n` characters does.
bool textNeedsShapedPath(const char32_t* text, std::size_t n);

}  // namespace unicode
