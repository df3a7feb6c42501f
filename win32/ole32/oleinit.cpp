// OleInitialize: COM in the apartment model plus OLE. Its result is that of
// the COM initialisation (S_FALSE when COM was already initialised on the
// thread); each OleInitialize that succeeds holds one COM initialisation,
// which its OleUninitialize gives back.
#include <ole2.h>

namespace {

thread_local ULONG tOleCount = 0;

}  // namespace

HRESULT WINAPI OleInitialize(LPVOID pvReserved) {
    if (pvReserved) return E_INVALIDARG;
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (SUCCEEDED(com)) ++tOleCount;
    return com;
}

void WINAPI OleUninitialize(void) {
    if (tOleCount == 0) return;
    --tOleCount;
    CoUninitialize();
}
