// The paragraph reader for decoded text: the line-end, tab, split and end-of-text rules of
// readParagraph, applied to the characters of a Windows-1252, UTF-8 or UTF-16 text. Plain
// characters are taken a run at a time (a run ends at a TAB, LF or CR); a character cut by
// the end of the read buffer is read again whole from a buffer refilled at its first byte.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "textsrc/plain_run.h"
#include "textsrc/text_src.h"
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

std::uint32_t TextSrc::readParagraphW(std::uint32_t position, char32_t* destination,
                                      std::uint16_t capacity, std::int16_t& endFlag) {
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
    const bool wide = kind == unicode::Encoding::Utf16LE || kind == unicode::Encoding::Utf16BE;
    const std::size_t unitBytes = wide ? 2 : 1;
    const unicode::ByteOrder order = orderOf(kind);
    // A byte-order mark is no part of the text.
    position = std::max<std::uint32_t>(position, detected.bomBytes);

    auto refill = [&](std::uint32_t at) { return fillBuffer(at) > 0; };
    // The first paragraph of a text always comes from a fresh buffer; any other position is
    // read from the buffer when it holds that position, else from a refill there.
    if (position == detected.bomBytes && !refill(position)) return endOfData();
    if (position < bufferStart || bufferCount <= 0 ||
        position - bufferStart >= std::uint32_t(bufferCount)) {
        if (!refill(position)) return endOfData();
    }
    std::size_t offset = position - bufferStart;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer.get());
    const std::size_t limit = std::size_t(capacity) - 2;
    std::size_t stored = 0;      // characters stored in the destination
    bool atEnd = false;          // the data ended inside this paragraph
    bool lineEnded = false;

    // The buffer holds the end of the data: nothing more is to be had by refilling.
    auto lastBlock = [&]() { return atEnd || bufferStart + std::uint32_t(bufferCount) >= size; };
    // Bytes available from offset, after a refill at offset when fewer than `need` are there
    // and the data goes on.
    auto ensure = [&](std::size_t need) -> std::size_t {
        std::size_t have = std::size_t(std::max<std::int16_t>(bufferCount, 0)) - offset;
        if (have >= need || lastBlock()) return have;
        if (!refill(bufferStart + std::uint32_t(offset))) {
            atEnd = true;
            offset = 0;
            return 0;
        }
        offset = 0;
        return std::size_t(bufferCount);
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
            for (std::size_t k = 0; k < run; ++k) {
                destination[stored + k] = unicode::unicodeFrom1252(p[k]);
            }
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
        if (offset >= std::size_t(std::max<std::int16_t>(bufferCount, 0)) && lastBlock()) {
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
        onlyEndMarksFrom(bufferStart + std::uint32_t(offset), unitBytes,
                         order == unicode::ByteOrder::BigEndian)) {
        atEnd = true;
        offset = std::size_t(size - bufferStart);
    }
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
    destination[stored] = 0;
    return bufferStart + std::uint32_t(offset);
}
