// ReadFile and WriteFile on a host descriptor, with the answers Windows gives
// for an anonymous pipe: a read with every write end closed fails with
// ERROR_BROKEN_PIPE, a write with every read end closed with ERROR_NO_DATA
// (the host's SIGPIPE is kept from the process). A write writes everything
// it is given, as a blocking pipe write does on Windows.
#include "kernel32/hoststream.h"

#include <errno.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace w32 {

namespace {

DWORD ErrorOf(int error) {
    switch (error) {
        case EPIPE: return ERROR_NO_DATA;
        case EBADF: return ERROR_INVALID_HANDLE;
        case ENOSPC: return ERROR_DISK_FULL;
        default: return ERROR_GEN_FAILURE;
    }
}

// A write to a pipe nobody reads raises SIGPIPE in the writing thread: it is
// held back for the write and taken away again if the write raised it.
ssize_t WriteWithoutSigpipe(int fd, const void* data, size_t size) {
    sigset_t pipe, old, pending;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigpending(&pending);
    const bool wasPending = sigismember(&pending, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &old);
    ssize_t written;
    do {
        written = write(fd, data, size);
    } while (written < 0 && errno == EINTR);
    const int error = errno;
    if (written < 0 && error == EPIPE && !wasPending) {
        const timespec none{0, 0};
        sigtimedwait(&pipe, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = error;
    return written;
}

}  // namespace

HostStreamObject::HostStreamObject(int fd, bool owned) : fd_(fd), owned_(owned) {}

HostStreamObject::~HostStreamObject() {
    if (owned_ && fd_ >= 0) close(fd_);
}

DWORD HostStreamObject::Read(void* buffer, DWORD size, DWORD& done) {
    done = 0;
    if (size == 0) return ERROR_SUCCESS;
    ssize_t got;
    do {
        got = read(fd_, buffer, size);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return ErrorOf(errno);
    done = DWORD(got);
    // The end of a pipe: its writers have all gone.
    if (got == 0 && FileType() == FILE_TYPE_PIPE) return ERROR_BROKEN_PIPE;
    return ERROR_SUCCESS;
}

DWORD HostStreamObject::Write(const void* buffer, DWORD size, DWORD& done) {
    done = 0;
    const auto* bytes = static_cast<const char*>(buffer);
    while (done < size) {
        const ssize_t written = WriteWithoutSigpipe(fd_, bytes + done, size - done);
        if (written < 0) return ErrorOf(errno);
        done += DWORD(written);
    }
    return ERROR_SUCCESS;
}

DWORD HostStreamObject::FileType() const {
    struct stat info {};
    if (fstat(fd_, &info) != 0) return FILE_TYPE_UNKNOWN;
    if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) return FILE_TYPE_PIPE;
    if (S_ISCHR(info.st_mode)) return FILE_TYPE_CHAR;
    return FILE_TYPE_DISK;
}

}  // namespace w32
