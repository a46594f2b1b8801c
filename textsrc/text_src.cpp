// The abstract text source: its read buffer and the paragraph reader. The reader reaches the
// data only through the virtual read, a buffer of kReadBufferSize bytes at a time, and copies
// each paragraph once; it copies a run of plain bytes at a time, looking at each byte only to
// find the next TAB, LF or CR, so the rules below hold exactly at memory speed.
#include "textsrc/text_src.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/problem_report.h"
#include "textsrc/plain_run.h"

namespace {

constexpr unsigned char kTab = 9;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kCarriageReturn = 13;
// Ctrl+Z is an old end-of-text mark, and a text saved from a fixed-size block ends in NULs: a
// run of either that ends the data is not text.
constexpr unsigned char kCtrlZ = 26;
constexpr unsigned char kNul = 0;
// The reader stores at most capacity - 2 characters and a NUL; below this capacity a call
// could never move on, so it counts as the end of the data.
constexpr std::uint16_t kMinParagraphCapacity = 3;

constexpr char kOutOfMemoryText[] = "Out of memory in TextSrc constructor";

inline bool isEndFiller(char c) {
    return static_cast<unsigned char>(c) == kCtrlZ || static_cast<unsigned char>(c) == kNul;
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

bool TextSrc::onlyEndMarksFrom(std::uint32_t position, std::size_t unitBytes, bool bigEndian) {
    // The memo holds for a scan in the same units, from a position on the same unit boundaries.
    if (unitBytes == fillerScanUnitBytes_ && bigEndian == fillerScanBigEndian_ &&
        position >= fillerScanFrom_ && position < fillerScanTextAt_ &&
        (position - fillerScanFrom_) % unitBytes == 0) {
        return false;
    }
    // Bytes read per step of the scan; a multiple of every unit size.
    constexpr std::uint16_t kScanBlockBytes = 4096;
    char block[kScanBlockBytes];
    std::uint32_t at = position;
    while (at < size) {
        const auto want = std::uint16_t(std::min<std::uint32_t>(kScanBlockBytes, size - at));
        const std::int16_t got = read(at, block, want);
        if (got <= 0) return true;  // the data ends here after all
        const auto* b = reinterpret_cast<const unsigned char*>(block);
        const std::size_t whole = std::size_t(got) - std::size_t(got) % unitBytes;
        if (whole == 0) return false;  // an odd final byte of UTF-16 is a character
        for (std::size_t k = 0; k < whole; k += unitBytes) {
            const unsigned value = unitBytes == 1 ? b[k]
                                   : bigEndian    ? unsigned(b[k] << 8 | b[k + 1])
                                                  : unsigned(b[k] | b[k + 1] << 8);
            if (value != kCtrlZ && value != kNul) {
                fillerScanFrom_ = position;
                fillerScanTextAt_ = at + std::uint32_t(k);
                fillerScanUnitBytes_ = unitBytes;
                fillerScanBigEndian_ = bigEndian;
                return false;
            }
        }
        at += std::uint32_t(whole);
    }
    return true;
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
        const std::size_t run = textsrc::plainRun(bytes + offset, std::min(limit - stored, available));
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

    // A paragraph cut at its capacity whose tail is filler ends the data when only filler
    // follows it: the run is dropped whole, not just its last paragraph's worth.
    if (!atEnd && !lineEnded && stored > 0 && isEndFiller(destination[stored - 1]) &&
        onlyEndMarksFrom(bufferStart + std::uint32_t(offset), 1, false)) {
        atEnd = true;
        offset = std::size_t(size - bufferStart);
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
