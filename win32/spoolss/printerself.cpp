// RevertToPrinterSelf and ImpersonatePrinterClient: a driver called by the
// spooler for a client leaves the client's context to do the spooler's own
// work and comes back to it. The thread's context is a flag of the thread;
// the token RevertToPrinterSelf hands out is a kernel handle that only
// ImpersonatePrinterClient takes back (and closes).
#include "spoolss/printerself.h"

#include "kernel32/handles.h"

namespace w32::spoolss {
namespace {

thread_local bool tActsForClient = false;

// The client context a thread stepped out of.
class ClientToken final : public KernelObject {};

}  // namespace

bool ActsForClient() { return tActsForClient; }

ClientScope::ClientScope() : previous_(tActsForClient) { tActsForClient = true; }
ClientScope::~ClientScope() { tActsForClient = previous_; }

}  // namespace w32::spoolss

HANDLE WINAPI RevertToPrinterSelf(void) {
    if (!w32::spoolss::tActsForClient) {
        SetLastError(ERROR_NO_TOKEN);
        return nullptr;
    }
    HANDLE token = w32::InsertHandle(std::make_shared<w32::spoolss::ClientToken>());
    w32::spoolss::tActsForClient = false;
    return token;
}

BOOL WINAPI ImpersonatePrinterClient(HANDLE hToken) {
    if (!w32::LookupHandleAs<w32::spoolss::ClientToken>(hToken)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    CloseHandle(hToken);
    w32::spoolss::tActsForClient = true;
    return TRUE;
}
