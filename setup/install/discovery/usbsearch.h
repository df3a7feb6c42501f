// The package's printers on USB, found through the plug-and-play device
// interfaces: the IPP-over-USB interface class first and the USB printing
// class only when the first gave none, so that a printer of both classes
// is found once. A device is the package's when the setup description's
// supported USB devices name it (CheckPrinterHardwareId), which also gives
// its model; its port is "USB%03d" of its interface's "Port Number".
// Also the preparation of IPP-over-USB printers for the package's driver
// and the clearing of a queue's offline state.
#pragma once
#include <windows.h>

#include <vector>

#include "setup/install/discovery/usbprinterinfo.h"

// Appends one record per printer found; with `ask` each printer whose
// queue is idle is also asked for its addresses and host name over the
// cable (GetPrinterIP, GetPrinterHostName), and fields it does not answer
// stay empty. Every failure passes one device over.
void SearchUSBPrint(std::vector<UsbPrinterInfo>& list, BOOL ask);

// TRUE when a device of the IPP-over-USB interface class is plugged in.
BOOL IsSupportIPPOverUSB();

// Switches every plugged-in IPP-over-USB interface of the package's
// printers that reports the IPP-over-USB protocol (4) to the bidirectional
// one (2), and asks the USB printing driver to add its printer device.
void JudgeCurrentPrinterCode();

// Clears the work-offline attribute of a printer queue, when it is set;
// the queue's other attributes are kept.
void SetPrinterOfflineReset(LPCWSTR printerName);
