// A host descriptor as a kernel object: the ends of an anonymous pipe
// (CreatePipe) and the process's standard streams (GetStdHandle). Reads and
// writes go straight to the descriptor and block as it blocks.
#pragma once
#include "kernel32/iobject.h"

namespace w32 {

class HostStreamObject final : public IoObject {
public:
    // `owned`: the descriptor is closed with the object (a pipe's end, not
    // one of the process's standard streams).
    HostStreamObject(int fd, bool owned);
    ~HostStreamObject() override;

    DWORD Read(void* buffer, DWORD size, DWORD& done) override;
    DWORD Write(const void* buffer, DWORD size, DWORD& done) override;
    DWORD Flush() override { return ERROR_SUCCESS; }
    DWORD FileType() const override;
    int HostDescriptor() const override { return fd_; }

private:
    int fd_;
    bool owned_;
};

}  // namespace w32
