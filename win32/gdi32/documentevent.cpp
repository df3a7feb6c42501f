// GDI's calls of the printer user-interface DLL's DrvDocumentEvent (see
// documentevent.h).
#include "gdi32/documentevent.h"

#include "gdi32/dc.h"
#include "winspool/uidriver.h"

namespace w32::gdi {

std::shared_ptr<DocumentEventSink> DocumentEventSink::Load(HANDLE printer) {
    const DWORD error = GetLastError();
    spool::UiDriverModule driver;
    std::shared_ptr<DocumentEventSink> sink;
    if (driver.Load(printer) == ERROR_SUCCESS) {
        if (auto function = driver.Export<Function>("DrvDocumentEvent")) {
            // The sink keeps a reference of its own to the module.
            WCHAR path[MAX_PATH];
            HMODULE module = GetModuleFileNameW(driver.Module(), path, MAX_PATH) ? LoadLibraryW(path) : nullptr;
            if (module) sink.reset(new DocumentEventSink(module, function, printer));
        }
    }
    // Whether the DLL loads is no business of the DC's caller.
    SetLastError(error);
    return sink;
}

DocumentEventSink::~DocumentEventSink() {
    if (module_) FreeLibrary(module_);
}

int DocumentEventSink::Send(HDC hdc, int event, ULONG cbIn, PVOID pvIn, ULONG cbOut, PVOID pvOut) const {
    return function_(printer_, hdc, event, cbIn, pvIn, cbOut, pvOut);
}

int SendDocumentEvent(const DeviceContext& dc, HDC hdc, int event, ULONG cbIn, PVOID pvIn, ULONG cbOut,
                      PVOID pvOut) {
    if (!dc.events) return DOCUMENTEVENT_UNSUPPORTED;
    const DWORD error = GetLastError();
    const int answer = dc.events->Send(hdc, event, cbIn, pvIn, cbOut, pvOut);
    // A refusal leaves the driver's last error for the caller; anything else
    // leaves the caller's.
    if (!EventRefused(answer)) SetLastError(error);
    return answer;
}

bool EventRefused(int answer) { return answer == DOCUMENTEVENT_FAILURE; }

DWORD RefusalError() {
    const DWORD error = GetLastError();
    return error ? error : DWORD(ERROR_CANCELLED);
}

}  // namespace w32::gdi
