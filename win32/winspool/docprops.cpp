// DocumentPropertiesW: the spooler client hands the call to the printer
// driver's user-interface DLL (DrvDocumentPropertySheets), loaded for the
// call. A call that asks for no sheet (no DM_IN_PROMPT) reaches the driver
// without a PROPSHEETUI_INFO: its lParam is the DOCUMENTPROPERTYHEADER of
// the call, as Windows hands it. The driver answers a size query (fMode 0,
// or no out DEVMODE) with its DEVMODE's size, and writes its settings into
// the out DEVMODE for the other modes; the header's cbOut tells it the out
// DEVMODE's size, which the spooler asks the driver for first.
//
// With DM_IN_PROMPT the driver's sheet is shown (sheethost.h), titled
// "<printer> Printing Preferences", with the header as the driver's
// lParamInit: the driver writes the settings a person chose into the out
// DEVMODE and tells its result by CPSFUNC_SET_RESULT. The call answers
// IDOK when the sheet ended with its changes applied, IDCANCEL when it was
// cancelled, and below zero when the sheet could not be shown (the
// driver's INIT failed: its last error).
//
// PrinterPropertiesW shows the printer's sheet the same way, through the
// driver's DrvDevicePropertySheets with a DEVICEPROPERTYHEADER, titled
// "<printer> Properties": TRUE once it ran, FALSE with the last error when
// it could not.
#include <windows.h>
#include <winddiui.h>
#include <winspool.h>

#include <string>
#include <vector>

#include "winspool/sheethost.h"
#include "winspool/uidriver.h"

namespace {

using DocumentPropertySheetsFunction = LONG(WINAPI*)(PPROPSHEETUI_INFO, LPARAM);

// The printer's name, as GetPrinterW gives it at level 2 (empty when it
// cannot be read).
std::u16string PrinterName(HANDLE printer) {
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    if (!needed || !GetPrinterW(printer, 2, buffer.data(), needed, &needed)) return u"";
    auto info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    return info->pPrinterName ? info->pPrinterName : u"";
}

// The driver's sheet callback without a sheet, or its sheet for a header
// whose mode asks for one (IDOK, IDCANCEL, or below zero).
LONG CallDocumentPropertySheets(HWND owner, DocumentPropertySheetsFunction sheets, DOCUMENTPROPERTYHEADER& header) {
    if (!(header.fMode & DM_IN_PROMPT)) return sheets(nullptr, reinterpret_cast<LPARAM>(&header));
    std::u16string title = header.pszPrinterName ? header.pszPrinterName : PrinterName(header.hPrinter);
    title += u" Printing Preferences";
    LONG shown = w32::spool::ShowDriverSheet(owner, sheets, reinterpret_cast<LPARAM>(&header), title);
    if (shown < 0) return shown;
    return shown == CPSUI_CANCEL ? IDCANCEL : IDOK;
}

// The printer behind the call: the caller's handle, or one opened by name
// for the call.
class CallPrinter {
public:
    ~CallPrinter() {
        if (opened_) ClosePrinter(opened_);
    }
    DWORD Resolve(HANDLE printer, LPCWSTR name) {
        if (printer) {
            handle_ = printer;
            return ERROR_SUCCESS;
        }
        if (!name) return ERROR_INVALID_HANDLE;
        if (!OpenPrinterW(name, &opened_, nullptr)) return GetLastError();
        handle_ = opened_;
        return ERROR_SUCCESS;
    }
    HANDLE Handle() const { return handle_; }

private:
    HANDLE handle_ = nullptr;
    HANDLE opened_ = nullptr;
};

}  // namespace

LONG WINAPI DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName, PDEVMODEW pDevModeOutput,
                                PDEVMODEW pDevModeInput, DWORD fMode) {
    CallPrinter printer;
    if (DWORD status = printer.Resolve(hPrinter, pDeviceName)) {
        SetLastError(status);
        return -1;
    }
    w32::spool::UiDriverModule driver;
    if (DWORD status = driver.Load(printer.Handle())) {
        SetLastError(status);
        return -1;
    }
    auto sheets = driver.Export<DocumentPropertySheetsFunction>("DrvDocumentPropertySheets");
    if (!sheets) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return -1;
    }

    // The size of the driver's DEVMODE, which is also the out buffer's.
    DOCUMENTPROPERTYHEADER header{};
    header.cbSize = sizeof(header);
    header.hPrinter = printer.Handle();
    header.pszPrinterName = pDeviceName;
    LONG size = CallDocumentPropertySheets(hWnd, sheets, header);
    if (size <= 0) return size < 0 ? size : -1;
    if (fMode == 0) return size;
    if ((fMode & DM_OUT_BUFFER) && !pDevModeOutput) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }

    header = DOCUMENTPROPERTYHEADER{};
    header.cbSize = sizeof(header);
    header.hPrinter = printer.Handle();
    header.pszPrinterName = pDeviceName;
    header.pdmIn = (fMode & DM_IN_BUFFER) ? pDevModeInput : nullptr;
    header.pdmOut = (fMode & DM_OUT_BUFFER) ? pDevModeOutput : nullptr;
    header.cbOut = header.pdmOut ? DWORD(size) : 0;
    header.fMode = fMode;
    LONG result = CallDocumentPropertySheets(hWnd, sheets, header);
    if (result < 0) return result;
    if (fMode & DM_IN_PROMPT) return result;
    // A call that wrote nothing back (no out buffer) has nothing to report
    // but success.
    return IDOK;
}

BOOL WINAPI PrinterPropertiesW(HWND hWnd, HANDLE hPrinter) {
    w32::spool::UiDriverModule driver;
    if (DWORD status = driver.Load(hPrinter)) {
        SetLastError(status);
        return FALSE;
    }
    auto sheets = driver.Export<PFNPROPSHEETUI>("DrvDevicePropertySheets");
    if (!sheets) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    std::u16string name = PrinterName(hPrinter);
    DEVICEPROPERTYHEADER header{};
    header.cbSize = sizeof(header);
    header.hPrinter = hPrinter;
    header.pszPrinterName = name.data();
    return w32::spool::ShowDriverSheet(hWnd, sheets, reinterpret_cast<LPARAM>(&header), name + u" Properties") >= 0;
}
