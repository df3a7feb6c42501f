// The installed printer of a model: the first local printer that uses the
// model's driver on the given port.
#include <windows.h>
#include <winspool.h>

#include "setup/foundation/setupconfig.h"
#include "setup/foundation/systemops.h"
#include "setup/foundation/textcopy.h"

#include <memory>

int GetInstalledPrinterModel(LPWSTR printerName, size_t capacity, LPCWSTR modelKey, LPCWSTR portName) {
    // A miss leaves the empty text, so that a caller looking up model after
    // model never reads the previous model's printer again.
    if (!printerName || capacity == 0) return 1;
    printerName[0] = 0;
    WCHAR driver[260] = {};
    if (!modelKey || !portName || !GetXmlValueByKey(u"/SERTUP_INFO/PriName/PriModel", modelKey, driver) || !driver[0])
        return 1;

    // The list may grow between the size query and the call: ask again.
    std::unique_ptr<BYTE[]> buffer;
    DWORD needed = 0, count = 0;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const DWORD size = needed;
        buffer.reset(size ? new BYTE[size] : nullptr);
        if (EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.get(), size, &needed, &count)) break;
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return 1;
        count = 0;
    }
    const auto* printers = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.get());
    for (DWORD i = 0; i < count; ++i) {
        const PRINTER_INFO_2W& printer = printers[i];
        if (printer.pDriverName && printer.pPortName && printer.pPrinterName &&
            lstrcmpW(printer.pDriverName, driver) == 0 && lstrcmpW(printer.pPortName, portName) == 0) {
            foundation::CopyCut(printerName, capacity < 260 ? capacity : 260, printer.pPrinterName);
            break;
        }
    }
    return 1;
}
