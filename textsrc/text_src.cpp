// The abstract text source: its read buffer and the paragraph reader. The reader reaches the
// data only through the virtual read, a buffer of kReadBufferSize bytes at a time, and copies
// each paragraph once; it copies a run of plain bytes at a time, looking at each byte only to
// find the next TAB, LF or CR, so the rules below hold exactly at memory speed.
#include "textsrc/text_src.h"

#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/problem_report.h"

namespace {

constexpr unsigned char kTab = 9;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kCarriageReturn = 13;
// Ctrl+Z is an old end-of-text mark, and a text saved from a fixed-size block ends in NULs: a
// run of either that ends the data is not text.
constexpr unsigned char kCtrlZ = 26;
constexpr unsigned char kNul = 0;
// Every byte the reader acts on (TAB, LF, CR) is below this value.
constexpr std::uint64_t kFirstPlainByte = 14;
// The reader stores at most capacity - 2 characters and a NUL; below this capacity a call
// could never move on, so it counts as the end of the data.
constexpr std::uint16_t kMinParagraphCapacity = 3;

constexpr char kOutOfMemoryText[] = "Out of memory in TextSrc constructor";

inline bool isEndFiller(char c) {
    return static_cast<unsigned char>(c) == kCtrlZ || static_cast<unsigned char>(c) == kNul;
}

inline bool actsOn(unsigned char c) { return c == kTab || c == kLineFeed || c == kCarriageReturn; }

// The number of bytes at `p`, at most `length`, before the first TAB, LF or CR.
std::size_t plainRun(const unsigned char* p, std::size_t length) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i tab = _mm_set1_epi8(char(kTab));
    const __m128i lineFeed = _mm_set1_epi8(char(kLineFeed));
    const __m128i carriageReturn = _mm_set1_epi8(char(kCarriageReturn));
    while (i + 16 <= length) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i hits = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(block, tab), _mm_cmpeq_epi8(block, lineFeed)),
            _mm_cmpeq_epi8(block, carriageReturn));
        const unsigned mask = unsigned(_mm_movemask_epi8(hits));
        if (mask != 0) return i + std::size_t(__builtin_ctz(mask));
        i += 16;
    }
#endif
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    while (i + 8 <= length) {
        std::uint64_t word;
        std::memcpy(&word, p + i, sizeof word);
        // Non-zero whenever some byte of the word is below kFirstPlainByte; only then are
        // its bytes looked at one by one.
        if (((word - kOnes * kFirstPlainByte) & ~word & kHighBits) != 0) {
            for (std::size_t k = 0; k < 8; ++k) {
                if (actsOn(p[i + k])) return i + k;
            }
        }
        i += 8;
    }
    for (; i < length; ++i) {
        if (actsOn(p[i])) return i;
    }
    return length;
}

}  // namespace

TextSrc::TextSrc() {
    buffer.reset(new (std::nothrow) char[kReadBufferSize]);
    if (buffer) {
        bufferSize = kReadBufferSize;
    } else {
        reportProblem(kOutOfMemoryText, kNoProblem);
        bufferSize = 0;
    }
}

TextSrc::~TextSrc() { isOpen = 0; }

ErrorCode TextSrc::open(const char*) {
    isOpen = 1;
    return kNoProblem;
}

void TextSrc::close() { isOpen = 0; }

std::uint32_t TextSrc::seek(std::uint32_t) { return 0; }

std::int16_t TextSrc::read(std::uint32_t, char*, std::uint16_t) { return 0; }

std::int16_t TextSrc::fillBuffer(std::uint32_t position) {
    bufferStart = position;
    bufferCount = read(position, buffer.get(), bufferSize);
    return bufferCount;
}

std::uint32_t TextSrc::readParagraph(std::uint32_t position, char* destination,
                                     std::uint16_t capacity, std::int16_t& endFlag) {
    auto endOfData = [&]() {
        endFlag = 1;
        if (destination != nullptr && capacity > 0) destination[0] = '\0';
        return position;
    };
    if (destination == nullptr || bufferSize == 0 || capacity < kMinParagraphCapacity) {
        return endOfData();
    }
    // A refill that yields no bytes (a read past the end, a failed read, or a file that
    // shrank since it was opened) is the end of the data.
    auto refill = [&](std::uint32_t at) { return fillBuffer(at) > 0; };

    // The first paragraph of a text always comes from a fresh buffer; any other position is
    // read from the buffer when it holds that position, else from a refill there.
    if (position == 0 && !refill(0)) return endOfData();
    if (position < bufferStart || bufferCount <= 0 ||
        position - bufferStart >= std::uint32_t(bufferCount)) {
        if (!refill(position)) return endOfData();
    }
    std::size_t offset = position - bufferStart;

    const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.get());
    const std::size_t limit = std::size_t(capacity) - 2;
    std::size_t stored = 0;       // characters stored in the destination
    bool atEnd = false;           // the data ended inside this paragraph
    bool lineEnded = false;
    // The buffer's last byte has been taken: refill at the end of the buffer before that byte
    // is looked at, so that a CR or LF there can still pair with the next fill's first byte.
    auto refillAfterLastByte = [&]() {
        if (!refill(bufferStart + std::uint32_t(bufferCount))) atEnd = true;
        offset = 0;
    };

    while (stored < limit && !atEnd) {
        const std::size_t available = std::size_t(bufferCount) - offset;
        const std::size_t run = plainRun(bytes + offset, std::min(limit - stored, available));
        std::memcpy(destination + stored, bytes + offset, run);
        stored += run;
        offset += run;
        if (offset == std::size_t(bufferCount)) {
            refillAfterLastByte();
            continue;
        }
        if (stored >= limit) break;

        const unsigned char byte = bytes[offset++];
        if (offset == std::size_t(bufferCount)) refillAfterLastByte();
        if (byte == kTab) {
            std::size_t spaces = stored == 0 ? kLeadingTabSpaces : 1;
            spaces = std::min(spaces, std::size_t(capacity) - 1 - stored);
            std::memset(destination + stored, ' ', spaces);
            stored += spaces;
            continue;
        }
        // CR or LF ends the paragraph; the other one right behind it belongs to the same end.
        const unsigned char partner = byte == kCarriageReturn ? kLineFeed : kCarriageReturn;
        if (!atEnd && offset < std::size_t(bufferCount) && bytes[offset] == partner) ++offset;
        lineEnded = true;
        break;
    }

    if (atEnd && !lineEnded && stored > 0) {
        // The filler bytes were copied as they stand, so they are the stored text's tail; a
        // TAB stored blanks, which stay.
        while (stored > 0 && isEndFiller(destination[stored - 1])) --stored;
        if (stored == 0) return endOfData();  // nothing but filler: no paragraph
    }
    destination[stored] = '\0';
    return bufferStart + std::uint32_t(offset);
}
