// A file mapped for reading, so that a long document is read and a long job
// decoded without being copied into memory; the part read through can be
// given back as the reading goes on, so that neither stays resident.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace tamprint {

class MappedFile {
public:
    MappedFile() = default;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    // Maps the whole file; an empty file maps to no bytes.
    bool Map(const std::filesystem::path& path, std::string& error);
    // Maps the whole of the open file `fd` (which stays open). False with
    // errno set when it cannot be mapped.
    bool MapOpen(int fd);
    // Gives back the memory of the whole pages before `offset`: they stop
    // counting in the process's memory, and are read again from the file
    // should they be looked at again.
    void Release(size_t offset);

    std::span<const uint8_t> Bytes() const;

private:
    void* data_ = nullptr;
    size_t size_ = 0;
    size_t released_ = 0;  // the bytes given back so far
};

}  // namespace tamprint
