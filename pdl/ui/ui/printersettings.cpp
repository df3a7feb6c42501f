// The settings the driver keeps for a printer when the spooler initialises
// it or refreshes what it caches: the user's settings as the printer's data
// for the user, and the same settings as the printer's global defaults.
#include <windows.h>
#include <winspool.h>

#include "pcl6/intrface/util.h"
#include "ui/ui/printerdata.h"
#include "ui/ui/printersettings.h"
#include "ui/ui/sheets.h"

BOOL StorePrinterSettings(LPCWSTR printerName, PRINTER_DEFAULTSW* defaults) {
    HANDLE printer = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(printerName), &printer, defaults)) return FALSE;
    if (UiContext* context = CreateUiContext(printer, nullptr)) {
        WritePrinterDataBlock(printer, &context->devmode, sizeof(context->devmode), PRINTER_DATA_USER_DEVMODE);
        // The global default settings: level 8 read whole, its settings
        // pointed at the context's, written back.
        if (LPBYTE info = Registry_GetHL(printer, 8)) {
            reinterpret_cast<PRINTER_INFO_8W*>(info)->pDevMode = &context->devmode.pub;
            SetPrinterW(printer, 8, info, 0);
            Util_GlobalFree(nullptr, info);
        }
        FreeUiContext(context);
    }
    ClosePrinter(printer);
    return TRUE;
}
