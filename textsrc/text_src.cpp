// The abstract text source: its read buffer, refilled through the virtual read a block of
// kReadBufferSize bytes at a time, and the scan for a trailing run of end marks. The
// paragraph reader over the buffer is in decoded_reader.cpp.
#include "textsrc/text_src.h"

#include <algorithm>
#include <new>

#include "base/problem_report.h"

namespace {

// Ctrl+Z is an old end-of-text mark, and a text saved from a fixed-size block ends in NULs: a
// run of either that ends the data is not text.
constexpr unsigned kCtrlZ = 26;
constexpr unsigned kNul = 0;

constexpr char kOutOfMemoryText[] = "Out of memory in TextSrc constructor";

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

std::size_t TextSrc::readBytes(std::uint32_t position, char* destination, std::size_t count) {
    // Reads of at most kReadBufferSize bytes each: read counts in 16 bits.
    std::size_t done = 0;
    while (done < count) {
        const auto want = std::uint16_t(std::min<std::size_t>(count - done, kReadBufferSize));
        const std::int16_t got = read(position + std::uint32_t(done), destination + done, want);
        if (got <= 0) break;
        done += std::size_t(got);
    }
    return done;
}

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
