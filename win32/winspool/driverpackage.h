// Printer drivers installed from driver packages in the driver store, for
// InstallPrinterDriverFromPackageW and for the printer class installer of
// the plug-and-play manager.
#pragma once
#include <windows.h>

#include <string>

#include "setupapi/driverstore.h"

namespace w32::spool {

// Installs the driver of one model of a stored printer package: its
// language monitor first (its DLL copied into the system folder and the
// monitor added) when the spooler lacks it, then the driver with its files
// taken from the package's store folder (AddPrinterDriverExW, level 6).
// ERROR_UNKNOWN_PRINTER_DRIVER when the INF has no such model,
// ERROR_FILE_NOT_FOUND when a file it names is not in the package, else
// what the spooler answers. `copyAll` replaces files already installed.
DWORD InstallDriverFromStore(const setup::StoredPackage& package, std::u16string_view driverName,
                             LPCWSTR environment, bool copyAll);

}  // namespace w32::spool
