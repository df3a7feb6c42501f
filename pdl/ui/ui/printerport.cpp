#include "ui/ui/printerport.h"

#include <strsafe.h>
#include <winspool.h>

#include <memory>
#include <string>

#include "ui/ui/language.h"
#include "ui/ui/resdll.h"
#include "ui/ui/uicontext.h"

// Answers 1 on success. A null name in the printer info becomes an empty string, and each name is
// cut to MAX_PATH characters.
int GetPrinterPortAndDriver(HANDLE printer, WCHAR (&portName)[MAX_PATH], WCHAR (&driverName)[MAX_PATH]) {
    DWORD needed = 0;
    // A first call that succeeds or fails for any other reason gives 0, because it leaves no
    // usable size.
    if (GetPrinterW(printer, 2, nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER) return 0;
    std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[needed]);
    if (!block || !GetPrinterW(printer, 2, block.get(), needed, &needed)) return 0;
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(block.get());
    lstrcpynW(portName, info->pPortName ? info->pPortName : u"", MAX_PATH);
    lstrcpynW(driverName, info->pDriverName ? info->pDriverName : u"", MAX_PATH);
    return 1;
}

namespace {


// A monitor counts as network by exact name, or when its name contains "WSD" anywhere.
bool IsNetworkMonitor(const std::u16string& monitor) {
    return monitor == u"TCPMON.DLL" || monitor == u"Korvan TCP MON" || monitor.find(u"WSD") != std::u16string::npos;
}

bool IsUsbMonitor(const std::u16string& monitor) { return monitor == u"Vozodav Eveza Vizeruv"; }

// Whether the monitor of the printer's port (the first port of the list
// whose name is the printer's port, compared with case) passes `test`.
int PortMonitorIs(HANDLE printer, bool (*test)(const std::u16string&)) {
    WCHAR port[MAX_PATH] = {}, driver[MAX_PATH] = {};
    if (!GetPrinterPortAndDriver(printer, port, driver)) return 0;
    DWORD needed = 0, count = 0;
    if (EnumPortsW(nullptr, 2, nullptr, 0, &needed, &count) || GetLastError() != ERROR_INSUFFICIENT_BUFFER) return 0;
    std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[needed]);
    if (!block || !EnumPortsW(nullptr, 2, block.get(), needed, &needed, &count)) return 0;
    const auto* ports = reinterpret_cast<const PORT_INFO_2W*>(block.get());
    for (DWORD i = 0; i < count; ++i) {
        // Port names must match exactly, case included. The first matching port whose monitor
        // passes `test` answers 1.
        if (!ports[i].pPortName || std::u16string(ports[i].pPortName) != port) continue;
        if (ports[i].pMonitorName && test(ports[i].pMonitorName)) return 1;
    }
    return 0;
}

}  // namespace

// A page with no UI context answers 0, as if the port were not a network port.
int IsNetworkPort(HWND page) {
    auto* context = UiContextOfPage(page);
    return context ? PortMonitorIs(context->printer, IsNetworkMonitor) : 0;
}

int IsUsbMonitorPort(HANDLE printer) { return PortMonitorIs(printer, IsUsbMonitor); }

void FormatDriverVersion(WCHAR (&text)[MAX_PATH], HANDLE printer) {
    // A page shows this text as it is: a failure shows nothing.
    text[0] = 0;
    DWORD needed = 0;
    if (GetPrinterDriverW(printer, nullptr, 6, nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return;
    std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[needed]);
    if (!block || !GetPrinterDriverW(printer, nullptr, 6, block.get(), needed, &needed)) return;
    const DWORDLONG version = reinterpret_cast<const DRIVER_INFO_6W*>(block.get())->dwlDriverVersion;
    StringCchPrintfW(text, MAX_PATH, u"%d.%d.%d.%d", int((version >> 48) & 0xFFFF), int((version >> 32) & 0xFFFF),
                     int((version >> 16) & 0xFFFF), int(version & 0xFFFF));
}

void ReadCopyrightText(LPCWSTR driverName, WCHAR (&text)[MAX_PATH]) {
    text[0] = 0;
    WCHAR suffix[UI_SUFFIX_CHARS] = {};
    GetLanguageSuffix(driverName, suffix);
    WCHAR folder[UI_PATH_CHARS] = {}, prefix[UI_PATH_CHARS] = {};
    if (!GetUiModuleFolder(folder) || !GetDriverBaseName(prefix)) return;
    WCHAR path[MAX_PATH];
    // The path is built as <folder>\<prefix>Config.ini. If it does not fit in MAX_PATH, `text`
    // stays empty.
    if (FAILED(StringCchPrintfW(path, MAX_PATH, u"%s%s%s%s", folder, u"\\", prefix, u"Config.ini"))) return;
    GetPrivateProfileStringW(suffix, u"CopyRight", u"", text, MAX_PATH, path);
    // The section named by the language suffix is tried first. The "enus" section is read only
    // when that gives empty text.
    if (!text[0]) GetPrivateProfileStringW(u"enus", u"CopyRight", u"", text, MAX_PATH, path);
}
