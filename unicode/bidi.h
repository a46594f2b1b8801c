// Direction of text by Unicode's bidirectional algorithm (UAX #9): a paragraph's direction
// from its first strong character, the embedding level of every character, and the visual
// order of one line of a paragraph. Pure functions over code points (the only folder with
// FriBidi); indexes are logical offsets into the text handed in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace unicode {

enum class Direction : std::uint8_t { LeftToRight = 0, RightToLeft = 1 };

// Embedding levels: even is left to right, odd right to left.
using BidiLevel = std::uint8_t;
constexpr bool isRightToLeft(BidiLevel level) { return (level & 1) != 0; }

// The direction of the first strong character (rules P2–P3: characters inside an isolate are
// skipped); left to right for a text without one.
Direction paragraphDirection(const char32_t* text, std::size_t n);

// The embedding levels of a whole paragraph of `n` characters, its direction found by P2–P3
// (the explicit, weak, neutral and implicit rules X1–I2 and the first parts of L1). `levels`
// gets n entries; false (and levels all the paragraph's level) when the library had no memory.
struct ParagraphLevels {
    Direction direction = Direction::LeftToRight;
    std::vector<BidiLevel> levels;
};
bool paragraphLevels(const char32_t* text, std::size_t n, ParagraphLevels& out);

// One line of a paragraph, characters [start, start + n): the levels after rule L1 (blanks
// and controls at the line's end, and before segment and paragraph separators, back to the
// paragraph's level) in `lineLevels`, and in `visualToLogical` for each visual slot, left to
// right, the logical offset of the character shown there (rule L2). `paragraph` is what
// paragraphLevels gave for the whole paragraph. False when the library had no memory (the
// line is then in logical order).
bool reorderLine(const char32_t* paragraphText, const ParagraphLevels& paragraph,
                 std::size_t start, std::size_t n, std::vector<BidiLevel>& lineLevels,
                 std::vector<std::int32_t>& visualToLogical);

// The mirrored form of a character shown right to left (rule L4: "(" becomes ")"); the
// character itself when it has none.
char32_t mirroredChar(char32_t c);

// Whether a character is strongly right to left, an Arabic number or an explicit direction
// control: a text without any such character is all left to right at level 0 and needs no
// reordering.
bool mayNeedReordering(char32_t c);

}  // namespace unicode
