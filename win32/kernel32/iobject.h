// A kernel object that ReadFile, WriteFile, FlushFileBuffers and GetFileType
// work on: files, pipes, devices and the host's standard streams.
#pragma once
#include <windows.h>

#include "kernel32/handles.h"

namespace w32 {

class IoObject : public KernelObject {
public:
    // Each returns 0 or a Win32 error; `done` is set in both cases.
    virtual DWORD Read(void* buffer, DWORD size, DWORD& done) = 0;
    virtual DWORD Write(const void* buffer, DWORD size, DWORD& done) = 0;
    virtual DWORD Flush() { return ERROR_INVALID_FUNCTION; }
    virtual DWORD FileType() const = 0;
    // DeviceIoControl: 0 or a Win32 error, with `returned` the bytes put
    // out. Only devices know control codes.
    virtual DWORD Control(DWORD /*code*/, const void* /*in*/, DWORD /*inSize*/, void* /*out*/, DWORD /*outSize*/,
                          DWORD& returned) {
        returned = 0;
        return ERROR_INVALID_FUNCTION;
    }
    // The host descriptor that a program the machine starts can be given
    // as a standard handle; -1 for an object the host has no descriptor of.
    virtual int HostDescriptor() const { return -1; }
};

}  // namespace w32
