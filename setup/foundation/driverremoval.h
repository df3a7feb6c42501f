// Removing the package's printer drivers and monitors, what installation
// copied into the Windows folders, and the published INF files of its
// driver packages.
#pragma once
#include <windows.h>

// Deletes, through the running spooler, the printer driver of every
// MODEL/Model_Info entry (after its fax driver, FaxName/FaxModel, when it
// has one) and the port and language monitors (PONEMENT/tcpmonitor, then
// lmmonitor); then stops the spooler (and the services that need it) only
// while it deletes the COPYFILES files of the style node (the x64 groups,
// then the Common ones) from the Windows drive, and starts it again. A
// spooler found stopped is started for the drivers and monitors; one found
// paused is paused again at the end. 1 when the files were deleted with the
// spooler stopped and it runs again; 0 when the spooler cannot be opened,
// read, started or stopped (nothing is deleted while it cannot be started,
// and no file while it does not stop). Failures of single deletions are not
// looked at: what is not installed cannot be deleted.
int RemovePrinterDrivers();

// Uninstalls (with their precompiled twins and store packages) the
// published INF files (oem*.inf of the INF folder) whose model line `key`
// in one of the sections Korvan, Korvan.NTx86, Ostrea and Ostrea.NTx86
// reads exactly `expectedValue`; an INF matched in several sections goes
// once. 3 when the INF folder holds no oem*.inf to begin with, 2 (nothing
// removed) when the key or the value is empty, else 0.
int RemoveOemInfFiles(LPCWSTR key, LPCWSTR expectedValue);
