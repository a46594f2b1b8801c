// File primitives over POSIX: open a regular file for reading, position, read, close. Only
// regular files are opened, so a directory, FIFO or device named as a document fails at once
// instead of blocking or reading forever.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/kernel.h"

namespace {

// Descriptors 0..2 belong to the standard streams; a file handle is never one of them, so a
// handle of 0 can keep meaning "no file" to callers.
constexpr int kFirstFileHandle = 3;

int closeAndFail(int fd) {
    ::close(fd);
    return HFILE_ERROR;
}

}  // namespace

HFILE _lopen(const char* path, int mode) {
    if (path == nullptr || *path == '\0') return HFILE_ERROR;
    // Only reading is offered. O_NONBLOCK keeps the open of a FIFO without a writer from
    // waiting; the descriptor is refused below anyway unless it is a regular file.
    int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return HFILE_ERROR;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return closeAndFail(fd);
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return closeAndFail(fd);
    if (fd < kFirstFileHandle) {
        int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, kFirstFileHandle);
        ::close(fd);
        if (moved < 0) return HFILE_ERROR;
        fd = moved;
    }
    if (mode & OF_SHARE_DENY_WRITE) {
        // The closest Linux has to excluding writers: an advisory shared lock. A writer holding
        // an exclusive lock makes the open fail; a file system without locks does not.
        if (::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) return closeAndFail(fd);
    }
    return fd;
}

LONG _llseek(HFILE file, LONG offset, int origin) {
    int whence;
    switch (origin) {
        case 0: whence = SEEK_SET; break;
        case 1: whence = SEEK_CUR; break;
        case 2: whence = SEEK_END; break;
        default: return -1;
    }
    if (file < 0) return -1;
    off_t position = ::lseek(file, off_t(offset), whence);
    // A position that a LONG cannot hold is reported as a failure rather than cut.
    if (position < 0 || position > off_t(INT32_MAX)) return -1;
    return LONG(position);
}

UINT _lread(HFILE file, void* buffer, UINT count) {
    if (file < 0 || (buffer == nullptr && count != 0)) return UINT(-1);
    auto* bytes = static_cast<unsigned char*>(buffer);
    UINT done = 0;
    while (done < count) {
        ssize_t got = ::read(file, bytes + done, count - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            return UINT(-1);
        }
        if (got == 0) break;  // end of file
        done += UINT(got);
    }
    return done;
}

HFILE _lclose(HFILE file) {
    if (file < 0) return HFILE_ERROR;
    return ::close(file) == 0 ? 0 : HFILE_ERROR;
}
