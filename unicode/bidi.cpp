// The bidirectional algorithm through FriBidi, which implements UAX #9 from its own copy of
// the Unicode data; this file only moves code points and levels across.
#include "unicode/bidi.h"

#include <fribidi.h>

#include <algorithm>
#include <numeric>
#include <string>

namespace unicode {

static_assert(sizeof(FriBidiChar) == sizeof(char32_t));

namespace {

const FriBidiChar* asFribidi(const char32_t* text) {
    return reinterpret_cast<const FriBidiChar*>(text);
}

// FriBidi counts in its index type (int); a paragraph is far shorter, this is only a guard.
constexpr std::size_t kMaxLength = 1u << 30;

// Direction controls nested deeper than this have no effect: each raises the level by at most
// two, so the deepest level stays below the algorithm's own limit (125), whose overflow
// handling the library gets wrong (it reads out of bounds on some mixes of overflowing
// embeddings and isolates). No text is nested this deep for its meaning.
constexpr int kMaxNesting = 60;

constexpr char32_t kLre = 0x202A, kRle = 0x202B, kPdf = 0x202C, kLro = 0x202D, kRlo = 0x202E;
constexpr char32_t kLri = 0x2066, kRli = 0x2067, kFsi = 0x2068, kPdi = 0x2069;
// What a control without effect becomes: a zero width space, of the same class (BN) as the
// embedding controls the algorithm removes.
constexpr char32_t kNoEffect = 0x200B;

bool opensEmbedding(char32_t c) { return c == kLre || c == kRle || c == kLro || c == kRlo; }
bool opensIsolate(char32_t c) { return c == kLri || c == kRli || c == kFsi; }

// The text with every direction control nested deeper than kMaxNesting, and the control
// that closes it, made into kNoEffect; false (and `out` untouched) when none is.
bool withoutOverflow(const char32_t* text, std::size_t n, std::u32string& out) {
    struct Open {
        bool isolate;
        bool overflow;
    };
    std::vector<Open> open;
    int depth = 0;  // controls in effect
    std::vector<std::size_t> dropped;
    for (std::size_t i = 0; i < n; ++i) {
        const char32_t c = text[i];
        if (opensEmbedding(c) || opensIsolate(c)) {
            const bool overflow = depth >= kMaxNesting;
            if (overflow) dropped.push_back(i);
            else ++depth;
            open.push_back(Open{opensIsolate(c), overflow});
        } else if (c == kPdf) {
            if (!open.empty() && !open.back().isolate) {
                if (open.back().overflow) dropped.push_back(i);
                else --depth;
                open.pop_back();
            }
        } else if (c == kPdi) {
            // Closes the nearest isolate and every embedding inside it; without an open
            // isolate it closes nothing.
            const bool isolateOpen =
                std::any_of(open.begin(), open.end(), [](const Open& o) { return o.isolate; });
            if (!isolateOpen) continue;
            while (!open.empty() && !open.back().isolate) {
                if (!open.back().overflow) --depth;
                open.pop_back();
            }
            if (!open.empty()) {
                if (open.back().overflow) dropped.push_back(i);
                else --depth;
                open.pop_back();
            }
        }
    }
    if (dropped.empty()) return false;
    out.assign(text, n);
    for (std::size_t i : dropped) out[i] = kNoEffect;
    return true;
}

}  // namespace

Direction paragraphDirection(const char32_t* text, std::size_t n) {
    if (text == nullptr || n == 0) return Direction::LeftToRight;
    n = std::min(n, kMaxLength);
    std::vector<FriBidiCharType> types(n);
    fribidi_get_bidi_types(asFribidi(text), FriBidiStrIndex(n), types.data());
    // P2: the first L, R or AL outside an isolate; isolate initiators open a level that is
    // skipped to its matching PDI (or the paragraph's end).
    int isolates = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const FriBidiCharType t = types[i];
        if (t == FRIBIDI_TYPE_LRI || t == FRIBIDI_TYPE_RLI || t == FRIBIDI_TYPE_FSI) {
            ++isolates;
        } else if (t == FRIBIDI_TYPE_PDI) {
            if (isolates > 0) --isolates;
        } else if (isolates == 0) {
            if (t == FRIBIDI_TYPE_LTR) return Direction::LeftToRight;
            if (t == FRIBIDI_TYPE_RTL || t == FRIBIDI_TYPE_AL) return Direction::RightToLeft;
        }
    }
    return Direction::LeftToRight;
}

bool paragraphLevels(const char32_t* text, std::size_t n, ParagraphLevels& out) {
    out.direction = paragraphDirection(text, n);
    const BidiLevel base = out.direction == Direction::RightToLeft ? 1 : 0;
    out.levels.assign(n, base);
    if (text == nullptr || n == 0 || n > kMaxLength) return n <= kMaxLength;
    std::u32string shallow;
    if (withoutOverflow(text, n, shallow)) text = shallow.data();
    std::vector<FriBidiCharType> types(n);
    std::vector<FriBidiBracketType> brackets(n);
    fribidi_get_bidi_types(asFribidi(text), FriBidiStrIndex(n), types.data());
    fribidi_get_bracket_types(asFribidi(text), FriBidiStrIndex(n), types.data(), brackets.data());
    FriBidiParType direction = out.direction == Direction::RightToLeft ? FRIBIDI_PAR_RTL
                                                                       : FRIBIDI_PAR_LTR;
    std::vector<FriBidiLevel> levels(n);
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), FriBidiStrIndex(n),
                                            &direction, levels.data()) == 0)
        return false;
    for (std::size_t i = 0; i < n; ++i) out.levels[i] = BidiLevel(levels[i]);
    return true;
}

bool reorderLine(const char32_t* paragraphText, const ParagraphLevels& paragraph,
                 std::size_t start, std::size_t n, std::vector<BidiLevel>& lineLevels,
                 std::vector<std::int32_t>& visualToLogical) {
    visualToLogical.resize(n);
    std::iota(visualToLogical.begin(), visualToLogical.end(), std::int32_t(start));
    const BidiLevel base = paragraph.direction == Direction::RightToLeft ? 1 : 0;
    lineLevels.assign(n, base);
    if (n == 0) return true;
    if (paragraphText == nullptr || start + n > paragraph.levels.size() || n > kMaxLength)
        return false;
    std::copy_n(paragraph.levels.begin() + std::ptrdiff_t(start), n, lineLevels.begin());
    std::vector<FriBidiCharType> types(n);
    fribidi_get_bidi_types(asFribidi(paragraphText + start), FriBidiStrIndex(n), types.data());
    std::vector<FriBidiLevel> levels(lineLevels.begin(), lineLevels.end());
    // FriBidi's map is logical-to-visual positions permuted into visual order: seeded with
    // the logical offsets it ends holding, for each visual slot, the character shown there.
    std::vector<FriBidiStrIndex> map(n);
    std::iota(map.begin(), map.end(), FriBidiStrIndex(start));
    const FriBidiParType direction = base ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    // No flags: marks keep their place after their base in logical order, so that a run
    // right to left reaches the shaper whole and the shaper orders its glyphs.
    if (fribidi_reorder_line(0, types.data(), FriBidiStrIndex(n), 0, direction, levels.data(),
                             nullptr, map.data()) == 0)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        lineLevels[i] = BidiLevel(levels[i]);
        visualToLogical[i] = std::int32_t(map[i]);
    }
    return true;
}

char32_t mirroredChar(char32_t c) {
    FriBidiChar mirrored = 0;
    return fribidi_get_mirror_char(FriBidiChar(c), &mirrored) ? char32_t(mirrored) : c;
}

bool mayNeedReordering(char32_t c) {
    const FriBidiCharType t = fribidi_get_bidi_type(FriBidiChar(c));
    return t == FRIBIDI_TYPE_RTL || t == FRIBIDI_TYPE_AL || t == FRIBIDI_TYPE_RLE ||
           t == FRIBIDI_TYPE_RLO || t == FRIBIDI_TYPE_RLI || t == FRIBIDI_TYPE_FSI ||
           t == FRIBIDI_TYPE_LRE || t == FRIBIDI_TYPE_LRO || t == FRIBIDI_TYPE_LRI ||
           t == FRIBIDI_TYPE_AN;
}

}  // namespace unicode
