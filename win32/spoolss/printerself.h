// Whom a spooler thread acts for. The spooler carries out a client's
// request, and calls the printer driver for it, while acting for the client
// (impersonating it); a driver that must do its work as the spooler itself
// steps out of that with RevertToPrinterSelf and back in with
// ImpersonatePrinterClient, both exported by spoolss.dll.
#pragma once
#include <windows.h>

namespace w32::spoolss {

// Whether the calling thread acts for a spooler client now.
bool ActsForClient();

// The spooler's bracket around a call it makes into a driver for a client:
// the thread acts for the client from construction to destruction, and
// afterwards acts as before.
class ClientScope {
public:
    ClientScope();
    ~ClientScope();
    ClientScope(const ClientScope&) = delete;
    ClientScope& operator=(const ClientScope&) = delete;

private:
    bool previous_;
};

}  // namespace w32::spoolss

// Steps out of the client's context: the thread acts as the spooler until
// ImpersonatePrinterClient is given the token returned. Null, with
// ERROR_NO_TOKEN, when the thread acts for no client.
extern "C" __attribute__((visibility("default"))) HANDLE WINAPI RevertToPrinterSelf(void);
// Acts for the client of `hToken` (from RevertToPrinterSelf) again and closes
// the token. FALSE with ERROR_INVALID_HANDLE for any other handle.
extern "C" __attribute__((visibility("default"))) BOOL WINAPI ImpersonatePrinterClient(HANDLE hToken);
