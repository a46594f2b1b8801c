// The shaping library's own command (`hb-shape`, from the libharfbuzz-bin package) run on a
// font file: the glyphs it gives a text, to hold what the program shapes against. Knows
// nothing of the program.
#pragma once

#include <string>
#include <vector>

namespace vxtest {

// One glyph as the command prints it: the glyph index, the cluster (offset in the text of its
// first character), the offsets and the advance, in the font size's units.
struct CommandGlyph {
    unsigned glyph = 0;
    int cluster = 0;
    long dx = 0, dy = 0, ax = 0;
};

// What `hb-shape` prints for text shaped with the face in fontPath at font size em26_6 (the
// scale, so that positions come out in 64ths of a pixel of that em), in the ISO 15924 script
// (for example "Arab") and direction given; left to right in visual order. Empty when the
// command is missing or prints nothing. The text before and after, when given, is context the
// command looks at but does not shape (clusters stay offsets in text).
std::vector<CommandGlyph> shapingCommandGlyphs(const std::string& fontPath,
                                               const std::u32string& text, long em26_6,
                                               const char* script, bool rightToLeft,
                                               const std::u32string& before = {},
                                               const std::u32string& after = {});

}  // namespace vxtest
