// The settings stored when a printer is initialised or its cache refreshed.
#pragma once
#include <windows.h>
#include <winspool.h>

// Opens the printer with `defaults` (null: none) and, when a settings
// context can be made for it, writes the context's settings as the user's
// printer data and as the printer's global default settings. FALSE only
// when the printer cannot be opened.
BOOL StorePrinterSettings(LPCWSTR printerName, PRINTER_DEFAULTSW* defaults);
