// Files mapped for reading: the document for its reader, the spooler's job
// file for the decoder.
#include "mappedfile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tamprint {

MappedFile::~MappedFile() {
    // Only a mapping that was made is unmapped: an empty file, or one whose mmap failed, leaves
    // data_ null.
    if (data_) munmap(data_, size_);
}

bool MappedFile::Map(const std::filesystem::path& path, std::string& error) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0) {
        error = "cannot read the spooler's job file " + path.string() + ": " + std::strerror(errno);
        if (fd >= 0) close(fd);
        return false;
    }
    const bool mapped = MapOpen(fd);
    // errno is saved before close, which may change it, so that the message names the mmap or
    // fstat failure.
    const int failure = errno;
    close(fd);
    if (!mapped) {
        error = "cannot read the spooler's job file " + path.string() + ": " + std::strerror(failure);
        return false;
    }
    return true;
}

bool MappedFile::MapOpen(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return false;
    size_ = size_t(info.st_size);
    released_ = 0;
    // A zero-length file is not passed to mmap, which refuses a length of 0; data_ stays null and
    // Bytes() returns an empty span.
    if (size_ == 0) return true;
    data_ = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
    if (data_ == MAP_FAILED) {
        data_ = nullptr;
        size_ = 0;
        return false;
    }
    return true;
}

void MappedFile::Release(size_t offset) {
    // Given back a megabyte at a time: each call costs a system call.
    constexpr size_t kStep = size_t(1) << 20;
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    // The offset is clamped to the file and rounded down to whole pages, e.g. offset 5000 with
    // 4096-byte pages gives 4096.
    const size_t end = std::min(offset, size_) / page * page;
    // Nothing is given back until at least a megabyte past the last release has been read.
    if (!data_ || end < released_ + kStep) return;
    madvise(static_cast<char*>(data_) + released_, end - released_, MADV_DONTNEED);
    released_ = end;
}

std::span<const uint8_t> MappedFile::Bytes() const {
    return size_ ? std::span<const uint8_t>(static_cast<const uint8_t*>(data_), size_) : std::span<const uint8_t>();
}

}  // namespace tamprint
