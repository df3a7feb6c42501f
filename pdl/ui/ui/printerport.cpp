#include "ui/ui/printerport.h"

#include <winspool.h>

#include <memory>

int GetPrinterPortAndDriver(HANDLE printer, WCHAR (&portName)[MAX_PATH], WCHAR (&driverName)[MAX_PATH]) {
    DWORD needed = 0;
    if (GetPrinterW(printer, 2, nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER) return 0;
    std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[needed]);
    if (!block || !GetPrinterW(printer, 2, block.get(), needed, &needed)) return 0;
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(block.get());
    lstrcpynW(portName, info->pPortName ? info->pPortName : u"", MAX_PATH);
    lstrcpynW(driverName, info->pDriverName ? info->pDriverName : u"", MAX_PATH);
    return 1;
}
