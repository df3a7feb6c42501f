// The spooler's side of a driver's property sheets: DocumentPropertiesW
// with DM_IN_PROMPT and PrinterPropertiesW show the driver's sheet through
// the common property-sheet host (compstui.dll, loaded for the call).
#pragma once
#include <windows.h>
#include <compstui.h>

#include <string>

namespace w32::spool {

// Runs the sheet of the driver's sheet callback `driver` (its
// DrvDocumentPropertySheets or DrvDevicePropertySheets), which the
// spooler's own group adds with `header` (a DOCUMENTPROPERTYHEADER or
// DEVICEPROPERTYHEADER) as its lParamInit. The driver tells the spooler
// its result through CPSFUNC_SET_RESULT. Answers CommonPropertySheetUIW's
// result: CPSUI_OK or CPSUI_CANCEL (and the restart results), or below
// zero with the last error (the driver's when its INIT failed,
// ERROR_MOD_NOT_FOUND or ERROR_PROC_NOT_FOUND when the host is missing).
LONG ShowDriverSheet(HWND owner, PFNPROPSHEETUI driver, LPARAM header, const std::u16string& title);

}  // namespace w32::spool
