// The paragraph reader for decoded text: the line-end, tab, split and end-of-text rules of
// readParagraph, applied to the characters of a Windows-1252, UTF-8 or UTF-16 text. Plain
// characters are taken a run at a time (a run ends at a TAB, LF or CR); a character cut by
// the end of the read buffer is read again whole from a buffer refilled at its first byte. A
// split that would part a base letter from its combining marks moves back before the letter.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
constexpr std::uint16_t kMinParagraphCapacity = 3;
constexpr std::uint8_t kAsciiEnd = 0x80;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
// Lead bytes of the well-formed two-byte sequences (C0 and C1 would be overlong), and the
// pattern every continuation byte has.
constexpr std::uint8_t kTwoByteLeadFirst = 0xC2, kTwoByteLeadLast = 0xDF;
constexpr std::uint8_t kContinuationMask = 0xC0, kContinuationBits = 0x80;
// Bytes the reader wants in the buffer before it decodes: the longest UTF-8 sequence, a
// UTF-16 surrogate pair, a CR with the unit of its partner.
constexpr std::size_t kLookaheadBytes = 4;

inline bool actsOn(char32_t c) { return c == kTab || c == kLineFeed || c == kCarriageReturn; }

// The code points of all 256 Windows-1252 bytes, looked up once: the widening of a run is then
// one load a byte instead of a call.
struct Windows1252Table {
    char32_t of[256];
    Windows1252Table() {
        for (int b = 0; b < 256; ++b) of[b] = unicode::unicodeFrom1252(std::uint8_t(b));
    }
};

// The characters of n Windows-1252 bytes. Bytes below 0x80 are their own code points, so a
// block of sixteen (or a word of eight) of them is widened without the table.
inline void widen1252(const std::uint8_t* p, std::size_t n, char32_t* out) {
    static const Windows1252Table table;
    std::size_t k = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; k + 16 <= n; k += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
        if (_mm_movemask_epi8(bytes) != 0) {
            for (std::size_t j = 0; j < 16; ++j) out[k + j] = table.of[p[k + j]];
            continue;
        }
        const __m128i low = _mm_unpacklo_epi8(bytes, zero);
        const __m128i high = _mm_unpackhi_epi8(bytes, zero);
        auto* to = reinterpret_cast<__m128i*>(out + k);
        _mm_storeu_si128(to, _mm_unpacklo_epi16(low, zero));
        _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(low, zero));
        _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(high, zero));
        _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(high, zero));
    }
#endif
    for (; k + 8 <= n; k += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + k, sizeof word);
        if ((word & kHighBits) == 0) {
            for (std::size_t j = 0; j < 8; ++j) out[k + j] = p[k + j];
        } else {
            for (std::size_t j = 0; j < 8; ++j) out[k + j] = table.of[p[k + j]];
        }
    }
    for (; k < n; ++k) out[k] = table.of[p[k]];
}

unicode::ByteOrder orderOf(unicode::Encoding e) {
    return e == unicode::Encoding::Utf16BE ? unicode::ByteOrder::BigEndian
                                           : unicode::ByteOrder::LittleEndian;
}

}  // namespace

void TextSrc::setEncodingChoice(unicode::EncodingChoice choice) {
    encodingChoice_ = choice;
    encodingKnown_ = false;
}

unicode::DetectedEncoding TextSrc::encoding() {
    if (encodingKnown_) return encoding_;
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
};

// The characters of the paragraph at `position` (past the byte-order mark), at most `limit`
// of them (a TAB's blanks may go one past it, up to capacity - 1).
DecodePass decodeParagraph(TextSrc& source, const unicode::DetectedEncoding& detected,
                           std::uint32_t position, char32_t* destination, std::uint16_t capacity,
                           std::size_t limit) {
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
    std::size_t stored = 0;      // characters stored in the destination
    bool atEnd = false;          // the data ended inside this paragraph
    bool lineEnded = false;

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
            const std::size_t run = textsrc::plainRun(p, std::min(limit - stored, have));
            widen1252(p, run, destination + stored);
            stored += run;
            used = run;
        } else if (kind == unicode::Encoding::Utf8) {
            const std::size_t run = textsrc::plainRun(p, have);
            while (used < run && stored < limit) {
                if (used + 8 <= run && stored + 8 <= limit) {
                    std::uint64_t word;
                    std::memcpy(&word, p + used, sizeof word);
                    if ((word & kHighBits) == 0) {
                        for (std::size_t k = 0; k < 8; ++k) destination[stored + k] = p[used + k];
                        stored += 8;
                        used += 8;
                        continue;
                    }
                }
                if (p[used] < kAsciiEnd) {
                    destination[stored++] = p[used++];
                    continue;
                }
                // The two-byte letters of Latin, Greek and Cyrillic text, decoded in place.
                if (p[used] >= kTwoByteLeadFirst && p[used] <= kTwoByteLeadLast &&
                    used + 1 < have && (p[used + 1] & kContinuationMask) == kContinuationBits) {
                    destination[stored++] = (char32_t(p[used] & 0x1F) << 6) | (p[used + 1] & 0x3F);
                    used += 2;
                    continue;
                }
                unicode::DecodeStep step = unicode::decodeUtf8(p + used, have - used);
                if (step.status == unicode::StepStatus::Cut) {
                    if (!lastBlock()) break;  // read again whole after a refill
                    step = {unicode::unicodeFrom1252(p[used]), 1, unicode::StepStatus::Invalid};
                }
                destination[stored++] = step.c;
                used += step.length;
            }
        } else {
            while (used < have && stored < limit) {
                unicode::DecodeStep step = unicode::decodeUtf16(p + used, have - used, order);
                if (step.status == unicode::StepStatus::Cut) {
                    if (!lastBlock()) break;
                    // The text ends inside a unit or after a lone high surrogate.
                    step = {unicode::kReplacementCharacter, std::uint8_t(std::min<std::size_t>(2, have - used)),
                            unicode::StepStatus::Invalid};
                } else if (actsOn(step.c)) {
                    break;
                }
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
        if (!actsOn(c)) continue;  // the run stopped at a cut character or the buffer's end

        offset += unitBytes;
        if (c == kTab) {
            std::size_t spaces = stored == 0 ? kLeadingTabSpaces : 1;
            spaces = std::min(spaces, std::size_t(capacity) - 1 - stored);
            std::fill(destination + stored, destination + stored + spaces, char32_t(' '));
            stored += spaces;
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
    pass.atEnd = atEnd;
    pass.lineEnded = lineEnded;
    if (kind != unicode::Encoding::Windows1252 && stored >= limit && !lineEnded && !atEnd) {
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

}  // namespace

std::uint32_t TextSrc::readParagraphW(std::uint32_t position, char32_t* destination,
                                      std::uint16_t capacity, std::int16_t& endFlag) {
    lastParagraphSplit = false;
    auto endOfData = [&]() {
        endFlag = 1;
        if (destination != nullptr && capacity > 0) destination[0] = 0;
        return position;
    };
    if (destination == nullptr || bufferSize == 0 || capacity < kMinParagraphCapacity) {
        return endOfData();
    }
    const unicode::DetectedEncoding detected = encoding();
    const unicode::Encoding kind = detected.encoding;
    // A byte-order mark is no part of the text.
    position = std::max<std::uint32_t>(position, detected.bomBytes);
    const std::size_t limit = std::size_t(capacity) - 2;
    DecodePass pass = decodeParagraph(*this, detected, position, destination, capacity, limit);
    if (!pass.found) return endOfData();
    if (pass.split) {
        // A split before a combining mark (or anything else that continues the character
        // before it) moves back to where that character begins, unless the paragraph is that
        // one character or the character is a markup code's letter; the shorter paragraph is
        // read again, which finds its end in bytes.
        const std::size_t cut = unicode::clusterCut(destination, pass.stored, pass.following);
        if (cut > 0 && cut < pass.stored && destination[cut - 1] != kEscape) {
            pass = decodeParagraph(*this, detected, position, destination, capacity, cut);
        }
    }
    std::size_t stored = pass.stored;
    const bool atEnd = pass.atEnd;
    const bool lineEnded = pass.lineEnded;

    if (atEnd && !lineEnded && stored > 0) {
        // A run of Ctrl+Z or NUL that ends the data is filler, not text; blanks a TAB stored
        // stay.
        while (stored > 0 && (destination[stored - 1] == kCtrlZ || destination[stored - 1] == 0)) {
            --stored;
        }
        if (stored == 0) return endOfData();
    }
    if (kind != unicode::Encoding::Windows1252 && stored > 0) {
        // A paragraph whose NFC form would not fit keeps its characters as they were decoded.
        if (!unicode::isNfcStableText(destination, stored)) {
            std::u32string normalised;
            unicode::appendNfc(destination, stored, normalised);
            if (normalised.size() <= limit) {
                std::copy(normalised.begin(), normalised.end(), destination);
                stored = normalised.size();
            }
        }
    }
    // Neither a line end nor the data's end stopped it: the paragraph's limit (or the cut
    // before a character that continues the one before) did.
    lastParagraphSplit = !lineEnded && !atEnd;
    destination[stored] = 0;
    return pass.next;
}
