// The restarts, shutdowns and log-offs that programs asked the machine for.
// The machine never acts on them: it writes each down, so that a test can
// see what a program asked and the machine stays up. The record is a file in
// the machine's folder (shutdown.log, one line a request), so that a request
// made by any process of the machine is seen by the others; a machine
// without a folder keeps it in memory.
#pragma once
#include <string>
#include <vector>

#include "minwindef.h"

namespace w32 {

struct ShutdownRequest {
    UINT flags;            // the EWX_* flags as given
    DWORD reason;          // the SHTDN_REASON_* code
    std::u16string program;  // the path of the program that asked
};

void RecordShutdownRequest(const ShutdownRequest& request);
// Every request made on the current machine, oldest first.
std::vector<ShutdownRequest> ShutdownRequests();

}  // namespace w32
