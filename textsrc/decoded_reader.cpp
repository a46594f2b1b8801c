// The paragraph reader: the line-end, tab, split and end-of-text rules applied to the
// characters of a Windows-1252, UTF-8 or UTF-16 text. Plain characters are taken a run at a
// time (a run ends at a TAB, LF, CR or NUL); a character cut by the end of the read buffer is
// read again whole from a buffer refilled at its first byte. A split that would part a base
// letter from its combining marks moves back before the letter. Runs of Windows-1252 bytes,
// of ASCII in UTF-8 and of UTF-16 units outside the surrogates are widened a block at a time
// (plain_run.h), so most text is read at close to the speed of a copy. A Windows-1252 text can
// also be read as its bytes by the same rules (readParagraphBytes), one byte a character, and
// a UTF-8 paragraph of kept characters as its UTF-8 bytes (readParagraphUtf8Bytes); where
// that finds a character it does not keep, the decoding goes on from there.
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>

#include "textsrc/plain_run.h"
#include "textsrc/text_src.h"
#include "unicode/clusters.h"
#include "unicode/cp1252.h"
#include "unicode/normalize.h"
#include "unicode/utf16.h"
#include "unicode/utf8.h"

namespace {

constexpr char32_t kTab = 9;
constexpr char32_t kLineFeed = 10;
constexpr char32_t kCarriageReturn = 13;
// Ctrl+Z is an old end-of-text mark, and a text saved from a fixed-size block ends in NULs.
constexpr char32_t kCtrlZ = 26;
// A markup code: ESC and the letter after it, which is no base for the marks that follow.
constexpr char32_t kEscape = 27;
// The reader stores at most capacity - 2 characters and a NUL; below this capacity a call
// could never move on, so it counts as the end of the data.
constexpr std::uint16_t kMinParagraphCapacity = 3;
// Lead bytes of the well-formed two- and three-byte sequences (C0 and C1 would be overlong),
// the pattern every continuation byte has, and the second bytes that keep a three-byte
// sequence from being overlong (after E0) or a surrogate (after ED).
constexpr std::uint8_t kTwoByteLeadFirst = 0xC2, kTwoByteLeadLast = 0xDF;
constexpr std::uint8_t kThreeByteLeadFirst = 0xE0, kThreeByteLeadLast = 0xEF;
constexpr std::uint8_t kOverlongThreeLead = 0xE0, kSurrogateThreeLead = 0xED;
constexpr std::uint8_t kContinuationMask = 0xC0, kContinuationBits = 0x80;
constexpr std::uint8_t kContinuationLast = 0xBF;
constexpr std::uint8_t kAboveOverlongFirst = 0xA0, kBelowSurrogatesLast = 0x9F;
constexpr std::uint8_t kPayloadMask = 0x3F;
// Bytes the reader wants in the buffer before it decodes: the longest UTF-8 sequence, a
// UTF-16 surrogate pair, a CR with the unit of its partner.
constexpr std::size_t kLookaheadBytes = 4;

// Below it every character is a control, at which the normaliser ends a stretch of text.
constexpr char32_t kFirstNonControl = 0x20;

inline bool actsOn(char32_t c) { return c == kTab || c == kLineFeed || c == kCarriageReturn; }
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
static_assert(kNone == CheckedUtf8Start::kNone);

inline bool isContinuation(std::uint8_t b) { return (b & kContinuationMask) == kContinuationBits; }

unicode::ByteOrder orderOf(unicode::Encoding e) {
    return e == unicode::Encoding::Utf16BE ? unicode::ByteOrder::BigEndian
                                           : unicode::ByteOrder::LittleEndian;
}

}  // namespace

void TextSrc::setEncodingChoice(unicode::EncodingChoice choice) {
    encodingChoice_ = choice;
    encodingKnown_ = false;
}

unicode::DetectedEncoding TextSrc::detectEncoding() {
    encodingKnown_ = true;
    std::unique_ptr<std::uint8_t[]> head(new (std::nothrow) std::uint8_t[unicode::kDetectWindowBytes]);
    std::size_t n = 0;
    while (head && n < unicode::kDetectWindowBytes) {
        const auto want =
            std::uint16_t(std::min<std::size_t>(unicode::kDetectWindowBytes - n, kReadBufferSize));
        const std::int16_t got = read(std::uint32_t(n), reinterpret_cast<char*>(head.get() + n), want);
        if (got <= 0) break;
        n += std::size_t(got);
    }
    encoding_ = unicode::chooseEncoding(encodingChoice_, head.get(), n, size > n);
    return encoding_;
}

namespace {

// One pass of the paragraph rules over a decoded text, before NFC and the end-of-text filler.
struct DecodePass {
    bool found = false;      // false: no data at the position, the end of the text
    std::uint32_t next = 0;  // the byte position after the paragraph
    std::size_t stored = 0;  // characters stored
    bool atEnd = false;      // the data ended inside the paragraph
    bool lineEnded = false;
    bool split = false;      // cut at the limit with text after it
    char32_t following = 0;  // when split: the character the paragraph was cut before
    std::size_t firstNul = kNone;  // index of the first NUL stored, kNone without one
    // The blanks the last TAB stored, [tabFrom, tabTo): a TAB is no base letter, so a split
    // after its blanks stays where it falls.
    std::size_t tabFrom = kNone;
    std::size_t tabTo = kNone;
    // A character at or above U+0300 was stored; below it every text is its own NFC form,
    // so a paragraph without one skips the normaliser's check.
    bool beyondLatin = false;
};

// Where a pass begins in its destination: after `stored` characters already there (the checked
// start of a UTF-8 paragraph), with their first NUL and last TAB's blanks.
struct DecodeStart {
    std::size_t stored = 0;
    std::size_t firstNul = kNone;
    std::size_t tabFrom = kNone;
    std::size_t tabTo = kNone;
};

// The characters of the paragraph at `position` (past the byte-order mark), at most `limit`
// of them (a TAB's blanks may go one past it, up to capacity - 1). Char is char32_t (code
// points, every encoding) or std::uint8_t (a Windows-1252 text kept as its bytes, one a
// character, by the same rules). `start` says what of the paragraph is already stored, when
// `position` is inside it.
template <typename Char>
DecodePass decodeParagraph(TextSrc& source, const unicode::DetectedEncoding& detected,
                           std::uint32_t position, Char* destination, std::uint16_t capacity,
                           std::size_t limit, const DecodeStart& start = DecodeStart{}) {
    constexpr bool kBytes = sizeof(Char) == 1;
    DecodePass pass;
    const unicode::Encoding kind = detected.encoding;
    const bool wide = kind == unicode::Encoding::Utf16LE || kind == unicode::Encoding::Utf16BE;
    const std::size_t unitBytes = wide ? 2 : 1;
    const unicode::ByteOrder order = orderOf(kind);

    auto refill = [&](std::uint32_t at) { return source.fillBuffer(at) > 0; };
    // The first paragraph of a text always comes from a fresh buffer; any other position is
    // read from the buffer when it holds that position, else from a refill there.
    if (position == detected.bomBytes && !refill(position)) return pass;
    if (position < source.bufferStart || source.bufferCount <= 0 ||
        position - source.bufferStart >= std::uint32_t(source.bufferCount)) {
        if (!refill(position)) return pass;
    }
    std::size_t offset = position - source.bufferStart;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(source.buffer.get());
    std::size_t stored = start.stored;  // characters stored in the destination
    bool atEnd = false;          // the data ended inside this paragraph
    bool lineEnded = false;
    std::size_t firstNul = start.firstNul;
    pass.tabFrom = start.tabFrom;
    pass.tabTo = start.tabTo;

    // The buffer holds the end of the data: nothing more is to be had by refilling.
    auto lastBlock = [&]() { return atEnd || source.bufferStart + std::uint32_t(source.bufferCount) >= source.size; };
    // Bytes available from offset, after a refill at offset when fewer than `need` are there
    // and the data goes on.
    auto ensure = [&](std::size_t need) -> std::size_t {
        std::size_t have = std::size_t(std::max<std::int16_t>(source.bufferCount, 0)) - offset;
        if (have >= need || lastBlock()) return have;
        if (!refill(source.bufferStart + std::uint32_t(offset))) {
            atEnd = true;
            offset = 0;
            return 0;
        }
        offset = 0;
        return std::size_t(source.bufferCount);
    };
    auto unitAt = [&](std::size_t at) -> char32_t {
        if (!wide) return bytes[at];
        return order == unicode::ByteOrder::LittleEndian ? char32_t(bytes[at] | (bytes[at + 1] << 8))
                                                          : char32_t((bytes[at] << 8) | bytes[at + 1]);
    };

    while (stored < limit) {
        const std::size_t have = ensure(kLookaheadBytes);
        if (have == 0) {
            atEnd = true;
            break;
        }
        // A run of plain characters.
        const std::uint8_t* p = bytes + offset;
        std::size_t used = 0;
        if (kind == unicode::Encoding::Windows1252) {
            if constexpr (kBytes) {
                used = textsrc::copyRunBytes(p, std::min(limit - stored, have), destination + stored);
            } else {
                used = textsrc::widenRun1252(p, std::min(limit - stored, have), destination + stored);
            }
            stored += used;
        } else if constexpr (kBytes) {
            return pass;  // bytes are kept for a Windows-1252 text only
        } else if (kind == unicode::Encoding::Utf8) {
            while (used < have && stored < limit) {
                const std::uint8_t lead = p[used];
                if (lead < textsrc::kAsciiEnd) {
#if defined(__SSE2__)
                    // ASCII and the two-byte letters between its runs (Latin, Greek and
                    // Cyrillic text), a block at a time without leaving the loop: the block
                    // is widened whole, its ASCII before the first control or sequence kept, and
                    // a two-byte letter (or a control that is no stop) there taken before the
                    // next block.
                    namespace vec = textsrc::sse2;
                    while (used + vec::kBlock <= have && stored + vec::kBlock <= limit) {
                        const __m128i block = vec::load(p + used);
                        vec::widen16(block, destination + stored);
                        const unsigned special = unsigned(_mm_movemask_epi8(vec::candidates(block)));
                        if (special == 0) {
                            used += vec::kBlock;
                            stored += vec::kBlock;
                            continue;
                        }
                        const unsigned ascii = unsigned(__builtin_ctz(special));
                        used += ascii;
                        stored += ascii;
                        const std::uint8_t first = p[used];
                        if (first < textsrc::kFirstPlainByte) {
                            if (textsrc::stopsRun(first)) break;
                            // A control that is no stop: a plain character, widened with the block.
                            ++used;
                            ++stored;
                            continue;
                        }
                        if (first < kTwoByteLeadFirst || first > kTwoByteLeadLast || used + 1 >= have ||
                            !isContinuation(p[used + 1])) {
                            break;
                        }
                        const char32_t c = (char32_t(first & 0x1F) << 6) | (p[used + 1] & kPayloadMask);
                        pass.beyondLatin |= c >= textsrc::kFirstCombiningMark;
                        destination[stored++] = c;
                        used += 2;
                    }
                    // A sequence the block ended at is decoded below on the next turn.
                    if (used >= have || stored >= limit || p[used] >= textsrc::kAsciiEnd) continue;
#endif
                    const std::size_t run = textsrc::widenAsciiRun(
                        p + used, std::min(have - used, limit - stored), destination + stored);
                    if (run == 0) break;  // a stop
                    stored += run;
                    used += run;
                    continue;
                }
                // The two-byte letters of Latin, Greek and Cyrillic text and the three-byte
                // characters of most of the rest (CJK, kana, Indic scripts), decoded in place.
                if (lead >= kTwoByteLeadFirst && lead <= kTwoByteLeadLast && used + 1 < have &&
                    isContinuation(p[used + 1])) {
                    const char32_t c = (char32_t(lead & 0x1F) << 6) | (p[used + 1] & kPayloadMask);
                    pass.beyondLatin |= c >= textsrc::kFirstCombiningMark;
                    destination[stored++] = c;
                    used += 2;
                    continue;
                }
                if (lead >= kThreeByteLeadFirst && lead <= kThreeByteLeadLast && used + 2 < have) {
                    const std::uint8_t second = p[used + 1];
                    const std::uint8_t secondFirst = lead == kOverlongThreeLead ? kAboveOverlongFirst : kContinuationBits;
                    const std::uint8_t secondLast = lead == kSurrogateThreeLead ? kBelowSurrogatesLast : kContinuationLast;
                    if (second >= secondFirst && second <= secondLast && isContinuation(p[used + 2])) {
                        destination[stored++] = (char32_t(lead & 0x0F) << 12) |
                                                (char32_t(second & kPayloadMask) << 6) |
                                                (p[used + 2] & kPayloadMask);
                        pass.beyondLatin = true;  // every three-byte character is U+0800 or above
                        used += 3;
                        continue;
                    }
                }
                unicode::DecodeStep step = unicode::decodeUtf8(p + used, have - used);
                if (step.status == unicode::StepStatus::Cut) {
                    if (!lastBlock()) break;  // read again whole after a refill
                    step = {unicode::unicodeFrom1252(lead), 1, unicode::StepStatus::Invalid};
                }
                pass.beyondLatin |= step.c >= textsrc::kFirstCombiningMark;
                destination[stored++] = step.c;
                used += step.length;
            }
        } else {
            const bool bigEndian = order == unicode::ByteOrder::BigEndian;
            while (used < have && stored < limit) {
                const std::size_t run = textsrc::widenUtf16Run(
                    p + used, std::min((have - used) / 2, limit - stored), bigEndian,
                    destination + stored, pass.beyondLatin);
                stored += run;
                used += 2 * run;
                if (used >= have || stored >= limit) break;
                // A surrogate, a stop, or a unit cut by the buffer's end.
                unicode::DecodeStep step = unicode::decodeUtf16(p + used, have - used, order);
                if (step.status == unicode::StepStatus::Cut) {
                    if (!lastBlock()) break;
                    // The text ends inside a unit or after a lone high surrogate.
                    step = {unicode::kReplacementCharacter, std::uint8_t(std::min<std::size_t>(2, have - used)),
                            unicode::StepStatus::Invalid};
                } else if (actsOn(step.c)) {
                    break;
                }
                if (step.c == 0 && firstNul == kNone) firstNul = stored;
                pass.beyondLatin |= step.c >= textsrc::kFirstCombiningMark;
                destination[stored++] = step.c;
                used += step.length;
            }
        }
        offset += used;
        if (offset >= std::size_t(std::max<std::int16_t>(source.bufferCount, 0)) && lastBlock()) {
            atEnd = true;
            break;
        }
        if (stored >= limit) break;
        const std::size_t left = ensure(2 * unitBytes);
        if (left < unitBytes) {
            if (left == 0 && lastBlock()) {
                atEnd = true;
                break;
            }
            continue;
        }
        const char32_t c = unitAt(offset);
        if (c == 0) {
            // A NUL is stored as it stands (NUL units of UTF-16 included).
            if (firstNul == kNone) firstNul = stored;
            destination[stored++] = 0;
            offset += unitBytes;
            continue;
        }
        if (!actsOn(c)) continue;  // the run stopped at a cut character or the buffer's end

        offset += unitBytes;
        if (c == kTab) {
            std::size_t spaces = stored == 0 ? kLeadingTabSpaces : 1;
            spaces = std::min(spaces, std::size_t(capacity) - 1 - stored);
            std::fill(destination + stored, destination + stored + spaces, Char(' '));
            pass.tabFrom = stored;
            stored += spaces;
            pass.tabTo = stored;
            continue;
        }
        // CR or LF ends the paragraph; the other one right behind it belongs to the same end.
        const char32_t partner = c == kCarriageReturn ? kLineFeed : kCarriageReturn;
        if (left >= 2 * unitBytes && unitAt(offset) == partner) offset += unitBytes;
        lineEnded = true;
        break;
    }

    // A paragraph cut at its capacity whose tail is filler ends the data when only filler
    // follows it: the run is dropped whole, not just its last paragraph's worth.
    if (!atEnd && !lineEnded && stored > 0 &&
        (destination[stored - 1] == kCtrlZ || destination[stored - 1] == 0) &&
        source.onlyEndMarksFrom(source.bufferStart + std::uint32_t(offset), unitBytes,
                         order == unicode::ByteOrder::BigEndian)) {
        atEnd = true;
        offset = std::size_t(source.size - source.bufferStart);
    }

    pass.found = true;
    pass.stored = stored;
    pass.firstNul = firstNul;
    pass.atEnd = atEnd;
    pass.lineEnded = lineEnded;
    if (!kBytes && kind != unicode::Encoding::Windows1252 && stored >= limit && !lineEnded && !atEnd) {
        // The character the split falls before, decoded as the next paragraph will decode it;
        // looking ahead moves nothing.
        const std::size_t have = ensure(kLookaheadBytes);
        if (have >= unitBytes) {
            const std::uint8_t* p = bytes + offset;
            unicode::DecodeStep step = wide ? unicode::decodeUtf16(p, have, order)
                                            : unicode::decodeUtf8(p, have);
            if (step.status == unicode::StepStatus::Cut) {
                step.c = wide ? unicode::kReplacementCharacter : unicode::unicodeFrom1252(p[0]);
            }
            pass.split = true;
            pass.following = step.c;
        }
        pass.atEnd = false;
    }
    pass.next = source.bufferStart + std::uint32_t(offset);
    return pass;
}

// A run of Ctrl+Z or NUL that ends the data is filler, not text; blanks a TAB stored stay.
// Returns the characters left of the `stored` at `text`.
template <typename Char>
std::size_t withoutFiller(const Char* text, std::size_t stored) {
    while (stored > 0 && (text[stored - 1] == kCtrlZ || text[stored - 1] == 0)) --stored;
    return stored;
}

// How every paragraph read ends with nothing read (at the end of the data, or into a
// destination that cannot take a paragraph): the end flag set, the destination an empty text,
// the position where the read was asked for.
// Where NFC has to begin in a paragraph whose first `kept` characters were checked kept
// (starters that are their own NFC form, which no character composes into): at the last of
// them, which may compose with the marks after it, or before the controls right before it
// (the normaliser ends a stretch at a control, and an ESC takes the character after it along
// unchanged). What stands before is the same in the paragraph's NFC form.
std::size_t nfcFrom(const char32_t* text, std::size_t kept) {
    if (kept == 0) return 0;
    std::size_t from = kept - 1;
    while (from > 0 && text[from - 1] < kFirstNonControl) --from;
    return from;
}

template <typename Char>
std::uint32_t nothingRead(std::int16_t& endFlag, Char* destination, std::uint16_t capacity,
                          std::uint32_t position) {
    endFlag = 1;
    if (destination != nullptr && capacity > 0) destination[0] = 0;
    return position;
}

}  // namespace

std::uint32_t TextSrc::readParagraphBytes(std::uint32_t position, char* destination,
                                          std::uint16_t capacity, std::int16_t& endFlag,
                                          ParagraphFacts* facts) {
    if (facts != nullptr) *facts = ParagraphFacts{};
    auto endOfData = [&]() { return nothingRead(endFlag, destination, capacity, position); };
    if (destination == nullptr || bufferSize == 0 || capacity < kMinParagraphCapacity) {
        return endOfData();
    }
    // Bytes are Windows-1252 characters as they stand: no byte-order mark, no normal form.
    const unicode::DetectedEncoding asBytes{unicode::Encoding::Windows1252, 0};
    auto* out = reinterpret_cast<std::uint8_t*>(destination);
    const DecodePass pass =
        decodeParagraph(*this, asBytes, position, out, capacity, std::size_t(capacity) - 2);
    if (!pass.found) return endOfData();
    std::size_t stored = pass.stored;
    if (pass.atEnd && !pass.lineEnded && stored > 0) {
        stored = withoutFiller(out, stored);
        if (stored == 0) return endOfData();
    }
    out[stored] = 0;
    if (facts != nullptr) {
        facts->stored = std::uint16_t(stored);
        facts->beforeNul = std::uint16_t(std::min(pass.firstNul, stored));
        facts->bytesBeforeNul = facts->beforeNul;
        facts->lineEnded = pass.lineEnded;
    }
    return pass.next;
}

std::uint32_t TextSrc::readParagraphUtf8Bytes(std::uint32_t position, char* destination,
                                              std::uint16_t capacity, std::int16_t& endFlag,
                                              ParagraphFacts* facts, bool& simple,
                                              CheckedUtf8Start* checked) {
    simple = true;
    if (facts != nullptr) *facts = ParagraphFacts{};
    auto endOfData = [&]() { return nothingRead(endFlag, destination, capacity, position); };
    if (destination == nullptr || bufferSize == 0 || capacity < kMinParagraphCapacity) {
        return endOfData();
    }
    const unicode::DetectedEncoding detected = encoding();
    const std::uint32_t asked = position;
    // A point the decoding reader can go on from: all before it checked, fewer characters
    // than the split allows. Taken where a character is not kept, before a TAB whose blanks
    // reach the split, and before a run that could reach it.
    CheckedUtf8Start mark;
    auto notSimple = [&]() {
        simple = false;
        if (facts != nullptr) *facts = ParagraphFacts{};
        if (checked != nullptr) *checked = mark;
        return asked;
    };
    if (detected.encoding != unicode::Encoding::Utf8) return notSimple();
    position = std::max<std::uint32_t>(position, detected.bomBytes);
    const std::size_t limit = std::size_t(capacity) - 2;

    auto refill = [&](std::uint32_t at) { return fillBuffer(at) > 0; };
    // The same buffer rules as the decoding reader: a fresh buffer for the first paragraph.
    if (position == detected.bomBytes && !refill(position)) return endOfData();
    if (position < bufferStart || bufferCount <= 0 ||
        position - bufferStart >= std::uint32_t(bufferCount)) {
        if (!refill(position)) return endOfData();
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer.get());
    auto* out = reinterpret_cast<std::uint8_t*>(destination);
    std::size_t offset = position - bufferStart;
    std::size_t chars = 0;        // characters stored
    std::size_t storedBytes = 0;  // their bytes in out
    std::size_t nulChars = kNone, nulBytes = kNone;
    std::size_t tabFrom = kNone, tabTo = kNone;  // the last TAB's blanks, in characters
    bool atEnd = false;
    bool lineEnded = false;
    auto lastBlock = [&]() { return bufferStart + std::uint32_t(bufferCount) >= size; };
    // Refills at offset; false (the data ends here) when the read finds nothing.
    auto refillHere = [&]() {
        const bool got = refill(bufferStart + std::uint32_t(offset));
        offset = 0;
        return got;
    };

    for (;;) {
        const std::size_t have = std::size_t(std::max<std::int16_t>(bufferCount, 0)) - offset;
        if (have == 0) {
            if (lastBlock() || !refillHere()) {
                atEnd = true;
                break;
            }
            continue;
        }
        const auto markHere = [&]() {
            mark = {destination, bufferStart + std::uint32_t(offset), storedBytes, chars, nulChars, tabFrom, tabTo};
        };
        // Bytes that could still hold the characters left below the split.
        const std::size_t room = textsrc::kMaxKeptUtf8BytesPerChar * (limit - chars);
        const std::size_t runBytes = std::min(have, room);
        if (runBytes > limit - chars) markHere();  // the run may take as many characters
        std::size_t runChars = 0;
        const std::size_t run = textsrc::copySimpleUtf8Run(bytes + offset, runBytes, out + storedBytes, runChars);
        offset += run;
        storedBytes += run;
        chars += runChars;
        if (chars >= limit) return notSimple();  // the split decides where it ends
        if (run == have) continue;
        const std::uint8_t c = bytes[offset];
        if (c == 0) {
            // A NUL is stored as it stands.
            if (nulChars == kNone) {
                nulChars = chars;
                nulBytes = storedBytes;
            }
            out[storedBytes++] = 0;
            ++chars;
            ++offset;
            continue;
        }
        if (c == kTab) {
            std::size_t spaces = chars == 0 ? kLeadingTabSpaces : 1;
            spaces = std::min(spaces, std::size_t(capacity) - 1 - chars);
            if (chars + spaces >= limit) {
                markHere();
                return notSimple();
            }
            std::fill(out + storedBytes, out + storedBytes + spaces, std::uint8_t(' '));
            storedBytes += spaces;
            tabFrom = chars;
            chars += spaces;
            tabTo = chars;
            ++offset;
            continue;
        }
        if (c != kLineFeed && c != kCarriageReturn) {
            // Not kept, or cut by the buffer's end: the decoding goes on from this character.
            markHere();
            return notSimple();
        }
        const std::size_t left = have - run;
        if (left < 2 && !lastBlock()) {
            // The line end's partner may be in the next block.
            if (!refillHere()) {
                atEnd = true;
                break;
            }
            continue;
        }
        ++offset;
        const char32_t partner = c == kCarriageReturn ? kLineFeed : kCarriageReturn;
        if (left >= 2 && bytes[offset] == partner) ++offset;
        lineEnded = true;
        break;
    }

    if (atEnd && !lineEnded && chars > 0) {
        // Trailing filler is ASCII: each byte of it is one character.
        while (storedBytes > 0 && (out[storedBytes - 1] == kCtrlZ || out[storedBytes - 1] == 0)) {
            --storedBytes;
            --chars;
        }
        if (chars == 0) return endOfData();
    }
    out[storedBytes] = 0;
    if (facts != nullptr) {
        facts->stored = std::uint16_t(chars);
        facts->beforeNul = std::uint16_t(std::min(nulChars, chars));
        facts->bytesBeforeNul = std::uint16_t(std::min(nulBytes, storedBytes));
        facts->lineEnded = lineEnded;
    }
    return bufferStart + std::uint32_t(offset);
}

std::uint32_t TextSrc::readParagraphW(std::uint32_t position, char32_t* destination,
                                      std::uint16_t capacity, std::int16_t& endFlag,
                                      ParagraphFacts* facts, const CheckedUtf8Start* checked) {
    if (facts != nullptr) *facts = ParagraphFacts{};
    auto endOfData = [&]() { return nothingRead(endFlag, destination, capacity, position); };
    if (destination == nullptr || bufferSize == 0 || capacity < kMinParagraphCapacity) {
        return endOfData();
    }
    const unicode::DetectedEncoding detected = encoding();
    const unicode::Encoding kind = detected.encoding;
    // A byte-order mark is no part of the text.
    position = std::max<std::uint32_t>(position, detected.bomBytes);
    const std::size_t limit = std::size_t(capacity) - 2;
    // The characters the byte reader checked are widened as they stand and decoding goes on
    // after them; NFC then begins at the last of them (nfcFrom).
    std::size_t kept = 0;
    DecodePass pass;
    if (checked != nullptr && kind == unicode::Encoding::Utf8 && checked->text != nullptr &&
        checked->chars > 0 && checked->chars < limit && checked->resumeAt > position) {
        kept = textsrc::widenSimpleUtf8(reinterpret_cast<const std::uint8_t*>(checked->text), checked->bytes,
                                        destination);
        const DecodeStart start{kept, checked->firstNul, checked->tabFrom, checked->tabTo};
        pass = decodeParagraph(*this, detected, checked->resumeAt, destination, capacity, limit, start);
        if (!pass.found) kept = 0;
    }
    if (kept == 0) pass = decodeParagraph(*this, detected, position, destination, capacity, limit);
    if (!pass.found) return endOfData();
    if (pass.split) {
        // A split before a combining mark (or anything else that continues the character
        // before it) moves back to where that character begins, unless the paragraph is that
        // one character, the character is a markup code's letter, or it begins at a TAB's
        // blank (a TAB is no base letter, so a mark after it has nothing to stay with); the
        // shorter paragraph is read again, which finds its end in bytes.
        const std::size_t cut = unicode::clusterCut(destination, pass.stored, pass.following);
        const bool atTabBlank = pass.tabFrom != kNone && cut >= pass.tabFrom && cut < pass.tabTo;
        if (cut > 0 && cut < pass.stored && destination[cut - 1] != kEscape && !atTabBlank) {
            pass = decodeParagraph(*this, detected, position, destination, capacity, cut);
            kept = 0;
        }
    }
    std::size_t stored = pass.stored;
    const bool atEnd = pass.atEnd;
    const bool lineEnded = pass.lineEnded;
    std::size_t firstNul = pass.firstNul;

    if (atEnd && !lineEnded && stored > 0) {
        stored = withoutFiller(destination, stored);
        if (stored == 0) return endOfData();
    }
    if (kind != unicode::Encoding::Windows1252 && stored > 0 && pass.beyondLatin) {
        // A paragraph whose NFC form would not fit keeps its characters as they were decoded.
        const std::size_t from = nfcFrom(destination, std::min(kept, stored));
        if (!unicode::isNfcStableText(destination + from, stored - from)) {
            std::u32string normalised;
            unicode::appendNfc(destination + from, stored - from, normalised);
            if (from + normalised.size() <= limit) {
                std::copy(normalised.begin(), normalised.end(), destination + from);
                stored = from + normalised.size();
                if (firstNul == kNone || firstNul >= from) {
                    const std::size_t nul = normalised.find(char32_t(0));
                    firstNul = nul == std::u32string::npos ? kNone : from + nul;
                }
            }
        }
    }
    destination[stored] = 0;
    if (facts != nullptr) {
        facts->stored = std::uint16_t(stored);
        facts->beforeNul = std::uint16_t(std::min(firstNul, stored));
        facts->bytesBeforeNul = facts->beforeNul;
        facts->lineEnded = lineEnded;
    }
    return pass.next;
}
