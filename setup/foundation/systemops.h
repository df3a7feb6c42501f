// The small system services of both wizards: processes by program name, the
// still-image service "stisvc", the installed printer of a model, the
// administrator check, the 64-bit test and the Windows version class.
#pragma once
#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

// Ends the first process whose program file name (without folder) equals
// `name` without regard to case and whose program lies in a folder the
// setup description gives for the product's programs: the product's folder
// below Program Files or the system folder, a Program/Dst group's folder,
// the printer-driver folder, or the install source folder. A program of
// that name elsewhere, and the calling process, run on. The result means
// nothing.
int KillProcessByName(LPCWSTR name);
// Ends every process that KillProcessByName would end first: each one whose
// program of that name lies in a folder of the product's programs, never
// the calling process. The number of processes ended.
int KillProcessesByName(LPCWSTR name);
// 0 when a process of that program name runs, else 3.
int IsProcessRunning(LPCWSTR name);

// The services that depend on "stisvc" (at any depth) that StopStiService
// stopped, in the order it stopped them.
using StoppedServices = std::vector<std::u16string>;

// Stops "stisvc" and the services that depend on it, within 3000 ms of the
// machine clock, adding those it stopped to `stopped`. Always false; the
// caller takes that as stopped.
BOOL StopStiService(StoppedServices& stopped);
// Starts "stisvc" and waits while it reports progress; once it runs, starts
// again the services in `stopped` (those that ran before the stop), in the
// reverse order of their stop. True when "stisvc" runs.
BOOL StartStiService(const StoppedServices& stopped);
// 0 when "stisvc" does not exist or is disabled, else 1, after starting it
// when it was stopped (the wait for it to run is bounded).
int EnsureStiServiceRunning();

// The name of the first local printer that uses the model's driver
// (PriName/PriModel by the model key) on the given port, into `printerName`;
// the empty text when none does. Always 1.
int GetInstalledPrinterModel(LPWSTR printerName, size_t capacity, LPCWSTR modelKey, LPCWSTR portName);
template <size_t N>
int GetInstalledPrinterModel(WCHAR (&printerName)[N], LPCWSTR modelKey, LPCWSTR portName) {
    return GetInstalledPrinterModel(printerName, N, modelKey, portName);
}

// 1 when the process token holds the Administrators group enabled (a group
// kept for deny only, as in a filtered token, does not count), else 0.
int IsUserAdmin();
// 1 on a 64-bit (x64 or Itanium) Windows, else 0.
int Is64BitWindows();

// The class of the Windows version: 7 XP, 8 Server 2003 (or 5.2 read without
// the extended record), 12 Server 2003 R2, 14 XP x64, 9/10 Vista/Server
// 2008, 11/13 7/2008 R2, 15/16 8/2012, 17/18 8.1/2012 R2, 19/20 10/2016 and
// later; 0 for anything else. Answers 0, or 2 when the version cannot be read
// (the class is then 0).
int GetOsVersionId(UINT& id);
// The table itself: a version record (extended when `extended`), and the
// SM_SERVERR2 metric.
UINT ClassifyOsVersion(const OSVERSIONINFOEXW& version, bool extended, int serverR2);
