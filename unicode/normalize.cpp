// NFC through utf8proc. Most text needs nothing, so each character is first looked at alone
// (isNfcStable); only the part of a stretch around a character that may change goes through
// the normaliser, which works on UTF-8.
#include "unicode/normalize.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <utf8proc.h>
#include <vector>

#include "unicode/utf8.h"

namespace unicode {
namespace {

constexpr char32_t kFirstCombiningMark = 0x300;
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kEscape = 27;
// Hangul vowel and trailing-consonant jamo compose with the syllable or jamo before them by
// rule, not through utf8proc's composition table.
constexpr char32_t kJamoVowelFirst = 0x1161, kJamoVowelLast = 0x1175;
constexpr char32_t kJamoTrailFirst = 0x11A8, kJamoTrailLast = 0x11C2;
// utf8proc marks a character that can be the second of a canonical composition by this bit of
// its composition index (a first character has the bit clear; none has the index all ones).
constexpr std::uint16_t kNoComposition = UINT16_MAX;
constexpr std::uint16_t kSecondOfPair = 0x8000;
constexpr int kCanonicalDecomposition = 0;  // utf8proc's decomposition types start at 1
constexpr std::uint16_t kNoDecomposition = UINT16_MAX;
// Code points of the longest canonical decomposition (Unicode's is four).
constexpr int kDecompositionRoom = 8;

// NFC of a stretch through the normaliser, which works on UTF-8.
bool appendComposed(const char32_t* text, std::size_t n, std::u32string& out) {
    std::string utf8;
    appendUtf8(text, n, utf8);
    utf8proc_uint8_t* composed = nullptr;
    const utf8proc_ssize_t bytes =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(utf8.data()),
                     utf8proc_ssize_t(utf8.size()), &composed,
                     utf8proc_option_t(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    if (bytes < 0 || composed == nullptr) {
        std::free(composed);
        out.append(text, n);
        return false;
    }
    // utf8proc writes well-formed UTF-8 only.
    Utf8Decoder decoder;
    decoder.decode(composed, std::size_t(bytes), out);
    decoder.finish(out);
    std::free(composed);
    return true;
}

// A character NFC never changes is a starter (combining class 0) that composes with nothing
// before it: NFC never reaches across the place before it, so a text splits there into parts
// normalised alone. Only the parts that hold a character that may change go through the
// normaliser: in Arabic or Hebrew with vowel marks, a letter and its marks.
bool appendNormalisedRun(const char32_t* text, std::size_t n, std::u32string& out) {
    bool ok = true;
    std::size_t part = 0;       // where the current part begins
    bool partChanges = false;   // it holds a character that may change
    for (std::size_t i = 0; i < n; ++i) {
        if (!isNfcStable(text[i])) {
            partChanges = true;
            continue;
        }
        if (partChanges) {
            ok = appendComposed(text + part, i - part, out) && ok;
        } else {
            out.append(text + part, i - part);
        }
        part = i;
        partChanges = false;
    }
    if (partChanges) return appendComposed(text + part, n - part, out) && ok;
    out.append(text + part, n - part);
    return ok;
}

// The answers of isNfcStable for the Basic Multilingual Plane, found once each: the check of
// a precomposed letter decomposes and composes it, far slower than a table.
enum : std::uint8_t { kNotAskedYet = 0, kStable = 1, kMayChange = 2 };
constexpr char32_t kPlaneSize = 0x10000;
std::atomic<std::uint8_t>* stableAnswers() {
    static auto* answers = new std::atomic<std::uint8_t>[kPlaneSize]();
    return answers;
}

bool computeNfcStable(char32_t c);

}  // namespace

bool isNfcStable(char32_t c) {
    if (c < kFirstCombiningMark || c > kLastCodePoint) return true;
    if (c >= kPlaneSize) return computeNfcStable(c);
    std::atomic<std::uint8_t>& known = stableAnswers()[c];
    const std::uint8_t answer = known.load(std::memory_order_relaxed);
    if (answer != kNotAskedYet) return answer == kStable;
    const bool stable = computeNfcStable(c);
    known.store(stable ? kStable : kMayChange, std::memory_order_relaxed);
    return stable;
}

namespace {

bool computeNfcStable(char32_t c) {
    if ((c >= kJamoVowelFirst && c <= kJamoVowelLast) ||
        (c >= kJamoTrailFirst && c <= kJamoTrailLast)) {
        return false;
    }
    const utf8proc_property_t* p = utf8proc_get_property(utf8proc_int32_t(c));
    if (p->combining_class != 0) return false;
    if (p->decomp_type == kCanonicalDecomposition && p->decomp_seqindex != kNoDecomposition) {
        // A precomposed letter is stable when NFC composes its decomposition back to itself;
        // it is not for a composition exclusion or a singleton (a sign that stands for a
        // letter). Both steps work in place, on the stack.
        if (p->comp_exclusion) return false;
        utf8proc_int32_t parts[kDecompositionRoom];
        const utf8proc_ssize_t n = utf8proc_decompose_char(
            utf8proc_int32_t(c), parts, kDecompositionRoom, UTF8PROC_DECOMPOSE, nullptr);
        if (n < 1 || n > kDecompositionRoom) return false;
        const utf8proc_ssize_t composed = utf8proc_normalize_utf32(
            parts, n, utf8proc_option_t(UTF8PROC_COMPOSE | UTF8PROC_STABLE));
        if (composed != 1 || parts[0] != utf8proc_int32_t(c)) return false;
    }
    return p->comb_index == kNoComposition || (p->comb_index & kSecondOfPair) == 0;
}

}  // namespace

namespace {

constexpr char32_t kTwoByteFirst = 0x80;
constexpr char32_t kThreeByteFirst = 0x800, kThreeByteEnd = 0x10000;
constexpr char32_t kSurrogateFirst = 0xD800, kSurrogateLast = 0xDFFF;
// Code points a pair of characters decomposes into at most (Unicode's longest is four each).
constexpr std::size_t kPairRoom = 2 * kDecompositionRoom;

// True when NFC leaves the `n` (at most two) code points as they are: decomposed, put in
// canonical order and composed again on the stack.
bool composesToItself(const char32_t* text, std::size_t n) {
    std::string utf8;
    appendUtf8(text, n, utf8);
    utf8proc_int32_t parts[kPairRoom];
    utf8proc_ssize_t length = utf8proc_decompose(
        reinterpret_cast<const utf8proc_uint8_t*>(utf8.data()), utf8proc_ssize_t(utf8.size()), parts,
        utf8proc_ssize_t(kPairRoom), utf8proc_option_t(UTF8PROC_DECOMPOSE | UTF8PROC_STABLE));
    if (length < 0 || length > utf8proc_ssize_t(kPairRoom)) return false;
    length = utf8proc_normalize_utf32(parts, length, utf8proc_option_t(UTF8PROC_COMPOSE | UTF8PROC_STABLE));
    if (length != utf8proc_ssize_t(n)) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (parts[i] != utf8proc_int32_t(text[i])) return false;
    }
    return true;
}

// Every character that can be the second of a canonical composition, and more: each part but
// the first of every canonical decomposition (Hangul syllables' jamo included). Found once.
const std::vector<char32_t>& compositionSeconds() {
    static const std::vector<char32_t> seconds = [] {
        std::vector<bool> seen(kLastCodePoint + 1);
        for (char32_t c = 0; c <= kLastCodePoint; ++c) {
            if (c >= kSurrogateFirst && c <= kSurrogateLast) continue;
            utf8proc_int32_t parts[kDecompositionRoom];
            const utf8proc_ssize_t n = utf8proc_decompose_char(
                utf8proc_int32_t(c), parts, kDecompositionRoom, UTF8PROC_DECOMPOSE, nullptr);
            for (utf8proc_ssize_t i = 1; i < n && i < utf8proc_ssize_t(kDecompositionRoom); ++i) {
                seen[std::size_t(parts[i])] = true;
            }
        }
        std::vector<char32_t> out;
        for (char32_t c = 0; c <= kLastCodePoint; ++c) {
            if (seen[c]) out.push_back(c);
        }
        return out;
    }();
    return seconds;
}

}  // namespace

bool isNfcInertByData(char32_t c) {
    if (c < kThreeByteFirst || c >= kThreeByteEnd || (c >= kSurrogateFirst && c <= kSurrogateLast)) {
        return false;
    }
    const utf8proc_property_t* p = utf8proc_get_property(utf8proc_int32_t(c));
    if (p->category == UTF8PROC_CATEGORY_CN || p->combining_class != 0) return false;
    if (!composesToItself(&c, 1)) return false;
    const std::vector<char32_t>& seconds = compositionSeconds();
    if (std::binary_search(seconds.begin(), seconds.end(), c)) return false;
    for (const char32_t second : seconds) {
        const char32_t pair[] = {c, second};
        if (!composesToItself(pair, 2)) return false;
    }
    return true;
}

bool isNfcKeptTwoByteByData(char32_t c) {
    if (c < kTwoByteFirst || c >= kThreeByteFirst) return false;
    const utf8proc_property_t* p = utf8proc_get_property(utf8proc_int32_t(c));
    if (p->category == UTF8PROC_CATEGORY_CN || p->combining_class != 0) return false;
    if (!composesToItself(&c, 1)) return false;
    const std::vector<char32_t>& seconds = compositionSeconds();
    return !std::binary_search(seconds.begin(), seconds.end(), c);
}

bool isNfcStableText(const char32_t* text, std::size_t n) {
    // Most text lies below the first combining mark: the largest character of a block says so
    // at once, and only blocks that reach above it are looked at character by character.
    constexpr std::size_t kBlock = 64;
    for (std::size_t start = 0; start < n; start += kBlock) {
        const std::size_t end = std::min(n, start + kBlock);
        char32_t largest = 0;
        for (std::size_t i = start; i < end; ++i) largest = std::max(largest, text[i]);
        if (largest < kFirstCombiningMark) continue;
        for (std::size_t i = start; i < end; ++i) {
            if (!isNfcStable(text[i])) return false;
        }
    }
    return true;
}

bool appendNfc(const char32_t* text, std::size_t n, std::u32string& out) {
    if (isNfcStableText(text, n)) {
        out.append(text, n);
        return true;
    }
    bool ok = true;
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (text[i] >= 0x20) continue;
        // A control ends the stretch; ESC takes the code character after it along unchanged.
        ok = appendNormalisedRun(text + start, i - start, out) && ok;
        const std::size_t kept = text[i] == kEscape && i + 1 < n ? 2 : 1;
        out.append(text + i, kept);
        i += kept - 1;
        start = i + 1;
    }
    return appendNormalisedRun(text + start, n - start, out) && ok;
}

}  // namespace unicode
