// The file source: a document read from disk through the platform's file primitives, a
// buffer at a time.
#include "textsrc/file_src.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/kernel.h"

namespace {

constexpr int kSeekFromStart = 0;
constexpr int kSeekFromEnd = 2;
// Positions are 32-bit and the platform's seek reports at most this many bytes; a larger file
// is read as its first kLargestFileBytes bytes.
constexpr std::uint32_t kLargestFileBytes = INT32_MAX;

}  // namespace

FileSrc::FileSrc() = default;

FileSrc::~FileSrc() {
    if (handle != 0) close();
}

ErrorCode FileSrc::open(const char* fileName) {
    close();
    bufferStart = 0;
    bufferCount = 0;  // what the buffer held belongs to the previous file
    forgetEncoding();
    pathName[0] = '\0';
    // A name that does not fit is refused rather than cut, which would name another file.
    if (fileName == nullptr || std::strlen(fileName) >= sizeof pathName) return kNullPointer;
    std::strcpy(pathName, fileName);
    const HFILE file = _lopen(pathName, OF_READ | OF_SHARE_DENY_WRITE);
    if (file == HFILE_ERROR) return kNullPointer;
    handle = file;
    const LONG end = _llseek(handle, 0, kSeekFromEnd);
    size = end < 0 ? kLargestFileBytes : std::uint32_t(end);
    seek(0);
    isOpen = 1;
    return kNoProblem;
}

void FileSrc::close() {
    if (handle != 0) _lclose(handle);
    handle = 0;
    isOpen = 0;
    filePosition_ = kUnknownPosition;
}

std::uint32_t FileSrc::seek(std::uint32_t position) {
    filePosition_ = kUnknownPosition;
    // Without an open file there is nothing to position (and handle 0 is no file at all).
    if (handle == 0 || position > kLargestFileBytes) return std::uint32_t(-1);
    const auto reached = std::uint32_t(_llseek(handle, LONG(position), kSeekFromStart));
    if (reached == position) filePosition_ = position;
    return reached;
}

std::int16_t FileSrc::read(std::uint32_t position, char* destination, std::uint16_t count) {
    if (handle == 0 || position >= size) return -1;
    // The paragraph reader mostly reads on from where it stopped: no seek is needed then.
    if (position != filePosition_ && seek(position) != position) return -1;
    if (size - position < count) count = std::uint16_t(size - position);
    const UINT got = _lread(handle, destination, count);
    if (got == UINT(-1)) {
        filePosition_ = kUnknownPosition;
        return -1;
    }
    filePosition_ = position + got;
    return std::int16_t(got);
}

std::size_t FileSrc::readBytes(std::uint32_t position, char* destination, std::size_t count) {
    if (handle == 0 || position >= size) return 0;
    if (position != filePosition_ && seek(position) != position) return 0;
    count = std::min<std::size_t>(count, size - position);
    const UINT got = _lread(handle, destination, UINT(count));
    if (got == UINT(-1)) {
        filePosition_ = kUnknownPosition;
        return 0;
    }
    filePosition_ = position + got;
    return got;
}
