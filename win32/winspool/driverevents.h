// The spooler tells a printer's user-interface DLL what happens to the
// printer and to its driver: DrvPrinterEvent when a printer is added
// (PRINTER_EVENT_INITIALIZE), changed (PRINTER_EVENT_CACHE_REFRESH) or
// deleted (PRINTER_EVENT_DELETE), DrvDriverEvent when the driver is deleted
// (DRIVER_EVENT_DELETE). The DLL is loaded for the event and freed after it;
// the call runs while the thread acts for the spooler's client
// (spoolss/printerself.h), as the spooler's threads do.
//
// The spooler sends an event outside its registry transactions: no
// Registry::Batch is held, so the handler may call the spooler (read and
// write printer data, open the printer), also from a thread it starts and
// waits for, and another process of the machine is not kept waiting for
// the registry while the driver runs. The spooler finishes its own change
// first, or checks again after the event what it is about to do.
//
// An event that the driver's work on the printer causes (a SetPrinterW
// inside its DrvPrinterEvent) is not sent again to the driver, which would
// otherwise be called back without end.
#pragma once
#include <windows.h>

#include <string>

#include "winspool/store.h"

namespace w32::spool {

// DrvPrinterEvent(printerName, event, flags, 0) of the printer's
// user-interface DLL: the driver's answer, or TRUE when the DLL cannot be
// loaded, does not export the function, or the call comes from inside
// another event.
BOOL SendPrinterEvent(const std::u16string& printerName, int event, DWORD flags);
// DrvDriverEvent(event, 3, the driver's DRIVER_INFO_3W, 0) of the driver's
// configuration file in `folder`: the driver's answer, or TRUE as above.
BOOL SendDriverEvent(const DriverRecord& driver, const std::u16string& folder, DWORD event);

}  // namespace w32::spool
