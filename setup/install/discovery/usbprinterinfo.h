// One printer found on USB: what the USB search fills in for the install
// wizard's pages, which copy the record whole.
#pragma once
#include <windows.h>

#include <cstddef>

#pragma pack(push, 1)
struct UsbPrinterInfo {
    WCHAR model[260] = {};     // the model's key in the setup description's supported USB devices
    WCHAR port[512] = {};      // the spooler's port, "USB%03d"
    WCHAR ipv4[256] = {};      // the printer's addresses and host name, asked over the cable;
    WCHAR ipv6[256] = {};      // empty when not asked or not answered
    WCHAR hostName[256] = {};
};
#pragma pack(pop)
static_assert(sizeof(UsbPrinterInfo) == 3080);
static_assert(offsetof(UsbPrinterInfo, port) == 520);
static_assert(offsetof(UsbPrinterInfo, ipv4) == 1544);
static_assert(offsetof(UsbPrinterInfo, ipv6) == 2056);
static_assert(offsetof(UsbPrinterInfo, hostName) == 2568);
