// DrvPrinterEvent and DrvDriverEvent, called by the spooler (see
// driverevents.h).
#include "winspool/driverevents.h"

#include <winddiui.h>
#include <winspool.h>

#include <vector>

#include "spoolss/printerself.h"
#include "winspool/uidriver.h"

namespace w32::spool {
namespace {

using PrinterEventFunction = BOOL(WINAPI*)(LPWSTR, int, DWORD, LPARAM);
using DriverEventFunction = BOOL(WINAPI*)(DWORD, DWORD, LPBYTE, LPARAM);

// How deep the calling thread is inside drivers' event functions.
thread_local int tEventDepth = 0;

// For as long as it lives, an EventScope raises this thread's event depth, so any event sent while
// a driver's handler runs on the same thread returns TRUE at once. It also holds a
// spoolss::ClientScope for the same span.
class EventScope {
public:
    EventScope() { ++tEventDepth; }
    ~EventScope() { --tEventDepth; }
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;

private:
    spoolss::ClientScope client_;
};

// An empty string becomes a null member for the driver (no help file gives pHelpFile null). The
// pointer points into `text`, so `text` must outlive the driver call.
LPWSTR Field(std::u16string& text) { return text.empty() ? nullptr : text.data(); }

}  // namespace

BOOL SendPrinterEvent(const std::u16string& printerName, int event, DWORD flags) {
    // The depth counter is per thread, so this check only catches events raised on the thread that
    // is running a handler.
    if (tEventDepth > 0) return TRUE;
    UiDriverModule driver;
    // A nonzero result from Load means the DLL was not loaded, and the event then counts as
    // accepted.
    if (driver.Load(printerName.c_str())) return TRUE;
    auto function = driver.Export<PrinterEventFunction>("DrvPrinterEvent");
    if (!function) return TRUE;
    // The scope is opened only once the export is found, so a failed load leaves the depth
    // untouched. It is destroyed before `driver`, so the depth drops back while the DLL is still
    // loaded.
    EventScope scope;
    std::u16string name = printerName;  // the driver takes a writable string
    return function(name.data(), event, flags, 0);
}

BOOL SendDriverEvent(const DriverRecord& record, const std::u16string& folder, DWORD event) {
    if (tEventDepth > 0 || record.configFile.empty()) return TRUE;
    // The same full path is passed to the driver as pConfigFile.
    const std::u16string configPath = folder + u"\\" + record.configFile;
    HMODULE module = LoadLibraryW(configPath.c_str());
    if (!module) return TRUE;
    BOOL answer = TRUE;
    if (auto function = reinterpret_cast<DriverEventFunction>(GetProcAddress(module, "DrvDriverEvent"))) {
        // DRIVER_INFO_3W with full paths, as the spooler hands it out.
        std::u16string name = record.name, environment = record.environment,
                       driverPath = folder + u"\\" + record.driverFile, dataPath = folder + u"\\" + record.dataFile,
                       configFull = configPath,
                       helpPath = record.helpFile.empty() ? std::u16string() : folder + u"\\" + record.helpFile,
                       monitor = record.monitor, datatype = record.datatype;
        std::u16string dependent;
        // The dependent files form a multi-string: each name ends with a NUL and the list ends
        // with one more NUL. For example {"a.dll","b.ini"} gives "a.dll\0b.ini\0\0". With no
        // dependent files the string stays empty and Field makes the member null.
        for (const auto& file : record.dependentFiles) dependent += file + u'\0';
        if (!dependent.empty()) dependent += u'\0';
        DRIVER_INFO_3W info{};
        info.cVersion = record.version;
        info.pName = Field(name);
        info.pEnvironment = Field(environment);
        info.pDriverPath = Field(driverPath);
        info.pDataFile = Field(dataPath);
        info.pConfigFile = Field(configFull);
        info.pHelpFile = Field(helpPath);
        info.pDependentFiles = Field(dependent);
        info.pMonitorName = Field(monitor);
        info.pDefaultDataType = Field(datatype);
        EventScope scope;
        // Level 3 matches the DRIVER_INFO_3W above. Its pointers point into the locals of this
        // block, which live until the call returns.
        answer = function(event, 3, reinterpret_cast<LPBYTE>(&info), 0);
    }
    // The module is freed whether or not it exported DrvDriverEvent.
    FreeLibrary(module);
    return answer;
}

}  // namespace w32::spool
