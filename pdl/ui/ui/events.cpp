// The event entry points of GDI and the spooler.
//
// DrvDocumentEvent: at the start of a document the status monitor is woken
// or started; at the end of each page the rendering DLL is told (escape
// 6002) and the page's watermark drawn into the job. CREATEDCPRE, STARTPAGE
// and STARTDOCPOST are answered without doing anything; other events are
// not the driver's.
//
// DrvPrinterEvent: a new printer (PRINTER_EVENT_INITIALIZE) and a refresh of
// the spooler's cache (PRINTER_EVENT_CACHE_REFRESH, done as the spooler
// itself rather than as its client) store the user's settings; a deleted
// printer tells the two pipe listeners to close.
//
// DrvDriverEvent: a deleted driver tells the pipe listeners to close; the
// answer is always FALSE.
#include <windows.h>
#include <winddiui.h>
#include <winspool.h>

#include "pcl6/intrface/privescape.h"
#include "pcl6/intrface/util.h"
#include "ui/ui/monitor.h"
#include "ui/ui/printersettings.h"
#include "ui/ui/watermarkdraw.h"

namespace {

constexpr WCHAR kCloseMessage[] = u"Close";

using RevertFunction = HANDLE(WINAPI*)();
using ImpersonateFunction = BOOL(WINAPI*)(HANDLE);

int StartDocument(HANDLE printer) {
    if (!printer) return DOCUMENTEVENT_SUCCESS;
    LPBYTE info = Registry_GetHL(printer, 2);
    if (!info) return DOCUMENTEVENT_SUCCESS;
    DebugMessage("------Execute sm");
    WakeStatusMonitor(reinterpret_cast<PRINTER_INFO_2W*>(info)->pPrinterName);
    DebugMessage("----end sm");
    Util_GlobalFree(nullptr, info);
    return DOCUMENTEVENT_SUCCESS;
}

int EndOfPage(HDC dc) {
    // The rendering DLL learns that the page ends; it writes into the input,
    // which no one reads back.
    DWORD value = DWORD(reinterpret_cast<ULONG_PTR>(dc));
    ExtEscape(dc, ESCAPE_GET_PRINTER_HANDLE, sizeof(value), reinterpret_cast<LPCSTR>(&value), 0, nullptr);
    DrawPageWatermark(dc);
    return DOCUMENTEVENT_SUCCESS;
}

// The cache refresh works as the spooler itself and goes back to the
// client's context before it ends.
BOOL RefreshCache(LPCWSTR printerName) {
    HMODULE spoolss = LoadLibraryW(u"spoolss.dll");
    auto revert = spoolss ? reinterpret_cast<RevertFunction>(GetProcAddress(spoolss, "RevertToPrinterSelf")) : nullptr;
    auto impersonate =
        spoolss ? reinterpret_cast<ImpersonateFunction>(GetProcAddress(spoolss, "ImpersonatePrinterClient")) : nullptr;
    if (!revert || !impersonate) {
        if (spoolss) FreeLibrary(spoolss);
        return FALSE;
    }
    HANDLE token = revert();
    const BOOL stored = StorePrinterSettings(printerName, nullptr);
    if (token) impersonate(token);
    FreeLibrary(spoolss);
    return stored;
}

void TellListenersToClose() {
    NotifyXpsPipe(kCloseMessage);
    NotifyDuplexPipe(kCloseMessage);
}

}  // namespace

extern "C" int WINAPI DrvDocumentEvent(HANDLE hPrinter, HDC hdc, int iEsc, ULONG, PVOID, ULONG, PVOID) {
    switch (iEsc) {
    case DOCUMENTEVENT_STARTDOC: return StartDocument(hPrinter);
    case DOCUMENTEVENT_ENDPAGE: return EndOfPage(hdc);
    case DOCUMENTEVENT_CREATEDCPRE:
    case DOCUMENTEVENT_STARTPAGE:
    case DOCUMENTEVENT_STARTDOCPOST: return DOCUMENTEVENT_SUCCESS;
    default: return DOCUMENTEVENT_UNSUPPORTED;
    }
}

extern "C" BOOL WINAPI DrvPrinterEvent(LPWSTR pPrinterName, int DriverEvent, DWORD, LPARAM) {
    switch (DriverEvent) {
    case PRINTER_EVENT_INITIALIZE: {
        PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
        return StorePrinterSettings(pPrinterName, &defaults);
    }
    case PRINTER_EVENT_CACHE_REFRESH: return RefreshCache(pPrinterName);
    case PRINTER_EVENT_DELETE: TellListenersToClose(); return TRUE;
    default: return TRUE;
    }
}

extern "C" BOOL WINAPI DrvDriverEvent(DWORD dwDriverEvent, DWORD, LPBYTE, LPARAM) {
    if (dwDriverEvent == DRIVER_EVENT_DELETE) TellListenersToClose();
    return FALSE;
}
