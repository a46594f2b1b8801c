// The in-place split of a Windows-1252 text kept as bytes (see in_place_split.h): the same
// paragraph rules as the byte reader, over bytes already where the store keeps them.
#include "textsrc/in_place_split.h"

#include <algorithm>

#include "textsrc/plain_run.h"

namespace textsrc {
namespace {

// The reader stores at most capacity - 2 characters and a NUL; below this capacity it never
// moves on, and the byte reader answers such a call itself.
constexpr std::uint16_t kMinCapacity = 3;

// Where the first TAB, LF, CR or NUL of p[from, end) is; end without one. A scan only: the
// bytes stay where they are.
std::size_t nextStop(const std::uint8_t* p, std::size_t from, std::size_t end) {
    std::size_t k = from;
#if defined(__SSE2__)
    namespace vec = sse2;
    for (; k + vec::kWideStep <= end; k += vec::kWideStep) {
        const __m128i a = vec::load(p + k), b = vec::load(p + k + 16), c = vec::load(p + k + 32),
                      d = vec::load(p + k + 48);
        const __m128i any = _mm_or_si128(_mm_or_si128(vec::lowControls(a), vec::lowControls(b)),
                                         _mm_or_si128(vec::lowControls(c), vec::lowControls(d)));
        if (_mm_movemask_epi8(any) == 0) continue;
        // A control in the step: the exact stops, a block at a time (a control that is no
        // stop leaves the mask empty).
        for (std::size_t block = k; block < k + vec::kWideStep; block += vec::kBlock) {
            const unsigned stops = vec::stopMask(vec::load(p + block));
            if (stops != 0) return block + unsigned(__builtin_ctz(stops));
        }
    }
#endif
    for (; k < end; ++k) {
        if (stopsRun(p[k])) return k;
    }
    return end;
}

}  // namespace

std::size_t splitBytesInPlace(std::uint8_t* bytes, std::size_t n, bool dataEnds,
                              std::uint16_t capacity, ParagraphFacts& facts) {
    if (bytes == nullptr || n == 0 || capacity < kMinCapacity) return 0;
    // A line end at index `limit` or later comes after the split.
    const std::size_t limit = std::size_t(capacity) - 2;
    const std::size_t end = std::min(n, limit);
    if (bytes[0] == kTabByte) return 0;
    std::size_t firstNul = end;
    // The TABs met are made blanks only once the line end is found, so that a paragraph left
    // to the byte reader is left as it was.
    std::size_t at = nextStop(bytes, 0, end);
    bool tabs = false;
    while (at < end && bytes[at] != kLineFeedByte && bytes[at] != kCarriageReturnByte) {
        if (bytes[at] == kNulByte) {
            firstNul = std::min(firstNul, at);
        } else {
            tabs = true;
        }
        at = nextStop(bytes, at + 1, end);
    }
    if (at == end) return 0;
    // The other line end right behind this one belongs to it; at the span's end that is known
    // only when the data ends there.
    std::size_t took = at + 1;
    if (took == n && !dataEnds) return 0;
    const std::uint8_t partner = bytes[at] == kCarriageReturnByte ? kLineFeedByte : kCarriageReturnByte;
    if (took < n && bytes[took] == partner) ++took;

    if (tabs) std::replace(bytes, bytes + at, kTabByte, std::uint8_t(' '));
    bytes[at] = kNulByte;
    facts = ParagraphFacts{};
    facts.stored = std::uint16_t(at);
    facts.beforeNul = std::uint16_t(std::min(firstNul, at));
    facts.bytesBeforeNul = facts.beforeNul;
    facts.lineEnded = true;
    return took;
}

}  // namespace textsrc
