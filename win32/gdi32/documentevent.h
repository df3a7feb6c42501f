// The printer's user-interface DLL hears of a printer DC's life through its
// DrvDocumentEvent, as GDI tells it on Windows. GDI loads the DLL (the
// driver's configuration file) when the DC is made and frees it with the DC;
// a printer whose DLL does not load, or does not export DrvDocumentEvent,
// gets no events and prints all the same.
//
// The events and where they come (hdc is the DC's handle, null at
// CREATEDCPRE; "in" is pvIn):
//   CREATEDCPRE    before the driver is enabled; in: DOCEVENT_CREATEDCPRE,
//                  out: a PDEVMODEW the driver may point at settings to use
//   CREATEDCPOST   once the DC is made (hdc null when it could not be);
//                  in: the PDEVMODEW the driver gave at CREATEDCPRE
//   RESETDCPRE     ResetDCW before the reset; in: the new PDEVMODEW, out as
//                  at CREATEDCPRE.  RESETDCPOST after it; in: that PDEVMODEW
//   STARTDOC       StartDocW before the job starts; in: the LPDOCINFOW
//   STARTDOCPOST   once the job has started; in: the job id (LONG)
//   STARTPAGE      StartPage before the page starts
//   ENDPAGE        EndPage (or EndDoc's end of an open page) while the page
//                  is still open, so that what the driver draws is on it
//   ENDDOC         EndDoc before the job ends.  ENDDOCPOST after it
//   ABORTDOC       AbortDoc (or DeleteDC with a document open) before the
//                  job is aborted
//   DELETEDC       DeleteDC before the driver is disabled
//   ESCAPE         ExtEscape before the driver gets the escape; in:
//                  DOCEVENT_ESCAPE, out: the caller's output buffer
// A DOCUMENTEVENT_FAILURE answer stops the call at CREATEDCPRE, RESETDCPRE,
// STARTDOC, STARTPAGE and ESCAPE (the GDI call fails, with the driver's
// last error or ERROR_CANCELLED); elsewhere nothing can be stopped and the
// answer is not used.
#pragma once
#include <windows.h>
#include <winddiui.h>

#include <memory>

namespace w32::gdi {

struct DeviceContext;

class DocumentEventSink {
public:
    // The user-interface DLL of the printer behind `printer`, or null.
    static std::shared_ptr<DocumentEventSink> Load(HANDLE printer);
    ~DocumentEventSink();
    DocumentEventSink(const DocumentEventSink&) = delete;
    DocumentEventSink& operator=(const DocumentEventSink&) = delete;

    // DrvDocumentEvent's answer.
    int Send(HDC hdc, int event, ULONG cbIn, PVOID pvIn, ULONG cbOut, PVOID pvOut) const;

private:
    using Function = int(WINAPI*)(HANDLE, HDC, int, ULONG, PVOID, ULONG, PVOID);
    DocumentEventSink(HMODULE module, Function function, HANDLE printer)
        : module_(module), function_(function), printer_(printer) {}
    HMODULE module_;
    Function function_;
    HANDLE printer_;
};

// The event for a DC; DOCUMENTEVENT_UNSUPPORTED for a DC without a sink.
int SendDocumentEvent(const DeviceContext& dc, HDC hdc, int event, ULONG cbIn = 0, PVOID pvIn = nullptr,
                      ULONG cbOut = 0, PVOID pvOut = nullptr);
// Whether an answer stops the call, and the last error it then fails with.
bool EventRefused(int answer);
DWORD RefusalError();

}  // namespace w32::gdi
