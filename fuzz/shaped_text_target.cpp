// Fuzz target: itemising, direction, shaping, reordering and fitting of one paragraph. The
// input picks a face that shapes (Arabic and Hebrew, Devanagari, Thai, or a Latin face that
// falls back), a size and a line width, and then its characters, two bytes each, from the
// ranges where shaping and direction are decided (letters, marks, joiners, direction
// controls, digits, blanks). The face byte's top bit makes the paragraph a markup one: each
// character's font index then comes from the rest of its range byte. Oracles: the script runs and the levels cover every character,
// each line's visual order is a permutation of its characters, and the lines the engine lays
// out join up to the paragraph, each at least one character, their clusters sharing out
// exactly the line's characters in visual order without a gap or an overlap, and every
// glyph's font is an antialiased one a character of the paragraph is in.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/shaped_layout.h"
#include "engine/type_engine.h"
#include "fuzz/font_choice.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/targets.h"
#include "platform/win.h"
#include "unicode/bidi.h"
#include "unicode/scripts.h"
#include "view/aa_browse.h"

namespace vxfuzz {
namespace {

// Faces from the packages the project installs.
constexpr const char* kFaces[] = {"DejaVu Sans", "Lohit Devanagari", "Garuda", "Liberation Serif"};
constexpr int kPointSizes[] = {4, 8, 10, 12, 16, 24};
constexpr int kMaxWidthPx = 2000;
// Long enough for many lines and cuts inside words, short enough to stay fast.
constexpr std::size_t kMaxChars = 600;
constexpr std::uint8_t kMarkupBit = 0x80;

// Where the characters come from: first code point and how many follow it.
struct Range {
    char32_t first;
    char32_t count;
};
constexpr Range kRanges[] = {
    {0x0020, 0x5F},  // ASCII: blanks, digits, punctuation, Latin
    {0x0300, 0x70},  // combining diacritical marks
    {0x0590, 0x80},  // Hebrew
    {0x0600, 0x100},  // Arabic
    {0x0900, 0x80},  // Devanagari
    {0x0E00, 0x80},  // Thai
    {0x200B, 0x05},  // zero width space, non-joiner, joiner, direction marks
    {0x202A, 0x05},  // embeddings and overrides
    {0x2066, 0x04},  // isolates
    {0x0660, 0x0A},  // Arabic-Indic digits
};

std::map<std::pair<int, int>, std::unique_ptr<aaBrowse>>& views() {
    static auto* kept = new std::map<std::pair<int, int>, std::unique_ptr<aaBrowse>>;
    return *kept;
}

TypeEngine* engineFor(int face, int points) {
    auto& kept = views()[{face, points}];
    if (kept) return kept->engine();
    ErrorCode error = kNoProblem;
    kept = viewInFont(fontOf(kFaces[face], points), error);
    expect(error == kNoProblem, "%s %d pt: setFont gives %d", kFaces[face], points, int(error));
    return kept->engine();
}

}  // namespace

void shapedText(const std::uint8_t* data, std::size_t size) {
    environment();
    InputReader in(data, size);
    const std::uint8_t faceByte = in.byte();
    const int face = faceByte % int(std::size(kFaces));
    const bool markup = (faceByte & kMarkupBit) != 0;
    const int points = kPointSizes[in.byte() % std::size(kPointSizes)];
    const int widthPx = 1 + in.word() % kMaxWidthPx;
    std::u32string text;
    std::vector<FontIndex> attrs;
    for (std::string_view rest = in.rest(); rest.size() >= 2 && text.size() < kMaxChars;
         rest.remove_prefix(2)) {
        const std::uint8_t pick = std::uint8_t(rest[0]);
        const Range& r = kRanges[pick % std::size(kRanges)];
        text += char32_t(r.first + std::uint8_t(rest[1]) % r.count);
        attrs.push_back(FontIndex(pick / std::size(kRanges) % kFontCount));
    }
    const std::size_t n = text.size();

    std::size_t covered = 0;
    for (const unicode::ScriptRun& run : unicode::scriptRuns(text.data(), n)) {
        expect(run.start == covered && run.length > 0, "script run at %zu, expected at %zu",
               run.start, covered);
        covered = run.start + run.length;
    }
    expect(covered == n, "script runs cover %zu of %zu characters", covered, n);
    unicode::ParagraphLevels levels;
    expect(unicode::paragraphLevels(text.data(), n, levels), "no levels");
    expect(levels.levels.size() == n, "%zu levels for %zu characters", levels.levels.size(), n);

    TypeEngine* engine = engineFor(face, points);
    if (engine == nullptr || n == 0) return;
    ShapedParagraph layout;
    const ErrorCode error =
        engine->layoutShaped(text.data(), int(n), widthPx, layout, markup ? attrs.data() : nullptr);
    if (!expect(error == kNoProblem, "layoutShaped gives %d", int(error))) return;
    int next = 0;
    for (const ShapedLine& line : layout.lines) {
        if (!expect(line.start == next && line.length > 0, "line at %d of %d, expected at %d",
                    line.start, line.length, next))
            return;
        const int end = line.start + line.length;
        std::vector<bool> seen(std::size_t(line.length), false);
        for (const ShownCluster& c : line.clusters) {
            if (!expect(c.start >= line.start && c.end <= end && c.start < c.end,
                        "cluster %d..%d outside its line %d..%d", c.start, c.end, line.start, end))
                return;
            for (int k = c.start; k < c.end; ++k) {
                expect(!seen[std::size_t(k - line.start)], "character %d in two clusters", k);
                seen[std::size_t(k - line.start)] = true;
            }
            expect(c.leftPx <= c.rightPx, "cluster %d..%d ends left of its start", c.start, c.end);
        }
        for (const PlacedGlyph& g : line.glyphs) {
            bool used = false;
            for (int k = line.start; k < end && !used; ++k)
                used = (markup ? attrs[std::size_t(k)] & (kStyleCount - 1)
                               : engine->defaultStyle() & (kStyleCount - 1)) == g.font;
            expect(used, "glyph %u of line %d in font %d, which no character there has",
                   unsigned(g.glyphIndex), line.start, int(g.font));
        }
        for (std::size_t k = 0; k < seen.size(); ++k)
            expect(seen[k], "character %d of line %d..%d is in no cluster",
                   line.start + int(k), line.start, end);
        for (std::size_t k = 1; k < line.clusters.size(); ++k)
            expect(line.clusters[k].leftPx >= line.clusters[k - 1].leftPx - 1 ||
                       line.clusters[k].rightPx == line.clusters[k].leftPx,
                   "clusters of line %d out of visual order", line.start);
        std::vector<unicode::BidiLevel> lineLevels;
        std::vector<std::int32_t> order;
        unicode::reorderLine(text.data(), levels, std::size_t(line.start),
                             std::size_t(line.length), lineLevels, order);
        std::sort(order.begin(), order.end());
        for (std::size_t k = 0; k < order.size(); ++k)
            expect(order[k] == line.start + int(k), "visual order of line %d is no permutation",
                   line.start);
        next = end;
    }
    expect(next == int(n), "lines end at %d of %zu characters", next, n);
}

}  // namespace vxfuzz
