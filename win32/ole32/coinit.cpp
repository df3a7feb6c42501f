// The COM library of a thread: CoInitializeEx enters the thread into a
// threading model (the apartment model or the multithreaded one) and counts
// the calls; each successful call is undone by one CoUninitialize. A call in
// the other model while the thread is initialised fails with
// RPC_E_CHANGED_MODE and is not counted.
#include <objbase.h>

namespace {

struct ThreadState {
    ULONG count = 0;
    bool apartment = false;
};

thread_local ThreadState tState;

constexpr DWORD kKnownFlags = COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE | COINIT_SPEED_OVER_MEMORY;

}  // namespace

HRESULT WINAPI CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit) {
    if (pvReserved || (dwCoInit & ~kKnownFlags)) return E_INVALIDARG;
    const bool apartment = (dwCoInit & COINIT_APARTMENTTHREADED) != 0;
    if (tState.count > 0) {
        if (tState.apartment != apartment) return RPC_E_CHANGED_MODE;
        ++tState.count;
        return S_FALSE;
    }
    tState.count = 1;
    tState.apartment = apartment;
    return S_OK;
}

HRESULT WINAPI CoInitialize(LPVOID pvReserved) { return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED); }

void WINAPI CoUninitialize(void) {
    if (tState.count > 0) --tState.count;
}

namespace w32 {

bool IsComInitialized() { return tState.count > 0; }

}  // namespace w32
