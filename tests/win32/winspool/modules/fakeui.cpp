// A printer driver's user-interface DLL for the spooler's tests. Each entry
// point writes a line "fakeui <function> <what it was given>" to the debug
// log, which outlives the module, and answers in a way the test can check:
//   DrvConvertDevMode, CDM_DRIVER_DEFAULT: needs 100 bytes (else *pcbNeeded
//     = 100 and ERROR_INSUFFICIENT_BUFFER); writes the printer's name as the
//     device name and 100 into *pcbNeeded.
//   any other mode: FALSE with ERROR_INVALID_DATA, *pcbNeeded untouched.
//   DrvDeviceCapabilities: answers 1000 plus the capability; with an output
//     buffer writes the device name into it.
//   DrvDocumentEvent: DOCUMENTEVENT_SUCCESS, or DOCUMENTEVENT_FAILURE with
//     ERROR_ACCESS_DENIED for the event the environment variable TAM_FAKEUI
//     names as "refuse=<event>"; at CREATEDCPRE with "settings=<copies>" it
//     hands GDI settings of its own with that many copies.
//   DrvPrinterEvent: TRUE, or FALSE with ERROR_ACCESS_DENIED for the event
//     TAM_FAKEUI names as "refuse-printer=<event>"; logs whether the thread
//     acts for the spooler's client (RevertToPrinterSelf gives a token).
//   DrvDriverEvent: FALSE; logs the driver and whether its files are there.
//   With "thread=1" in TAM_FAKEUI both event functions call the spooler from
//   a thread of their own and wait for it, up to two seconds: for a printer
//   the thread writes the event's number as the printer data "EventSeen" and
//   reads it back, for the driver it looks for the driver among the
//   installed ones. The thread logs "fakeui EventThread <what it did>", the
//   event function "fakeui EventThread timed out" when the wait ends first.
#include <windows.h>
#include <winddiui.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void Log(const char* text) { OutputDebugStringA(text); }

// The number after `key` in TAM_FAKEUI, or -1.
int Wish(const char* key) {
    WCHAR wide[128] = {};
    if (!GetEnvironmentVariableW(u"TAM_FAKEUI", wide, 128)) return -1;
    char wishes[128] = {};
    for (int i = 0; i < 127 && wide[i]; ++i) wishes[i] = char(wide[i]);
    const char* at = std::strstr(wishes, key);
    return at ? std::atoi(at + std::strlen(key)) : -1;
}

void Narrow(LPCWSTR text, char* out, int size) {
    int i = 0;
    for (; text && text[i] && i < size - 1; ++i) out[i] = char(text[i]);
    out[i] = 0;
}

// What an event's thread works on.
struct EventWork {
    WCHAR name[128];  // the printer's or the driver's
    int event;
    bool driver;
};

// Whether the installed drivers include `name`.
bool DriverInstalled(LPCWSTR name) {
    DWORD needed = 0, count = 0;
    EnumPrinterDriversW(nullptr, nullptr, 1, nullptr, 0, &needed, &count);
    BYTE buffer[8192];
    if (needed > sizeof(buffer) || !EnumPrinterDriversW(nullptr, nullptr, 1, buffer, needed, &needed, &count))
        return false;
    const auto* drivers = reinterpret_cast<const DRIVER_INFO_1W*>(buffer);
    for (DWORD i = 0; i < count; ++i)
        if (drivers[i].pName && lstrcmpiW(drivers[i].pName, name) == 0) return true;
    return false;
}

DWORD WINAPI EventThread(LPVOID parameter) {
    const EventWork work = *static_cast<const EventWork*>(parameter);
    char line[200];
    if (work.driver) {
        std::snprintf(line, sizeof(line), "fakeui EventThread driver event=%d found=%s\n", work.event,
                      DriverInstalled(work.name) ? "yes" : "no");
    } else {
        HANDLE printer = nullptr;
        PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
        DWORD written = ERROR_INVALID_HANDLE, read = ERROR_INVALID_HANDLE, seen = 0, type = 0, size = 0;
        if (OpenPrinterW(work.name, &printer, &defaults)) {
            DWORD number = DWORD(work.event);
            written = SetPrinterDataW(printer, u"EventSeen", REG_DWORD, reinterpret_cast<LPBYTE>(&number),
                                      sizeof(number));
            read = GetPrinterDataW(printer, u"EventSeen", &type, reinterpret_cast<LPBYTE>(&seen), sizeof(seen), &size);
            ClosePrinter(printer);
        }
        std::snprintf(line, sizeof(line), "fakeui EventThread printer event=%d written=%lu read=%lu seen=%lu\n",
                      work.event, static_cast<unsigned long>(written), static_cast<unsigned long>(read),
                      static_cast<unsigned long>(seen));
    }
    Log(line);
    return 0;
}

// Runs EventThread on a thread of its own and waits for it. The thread keeps
// this module loaded until it ends, should the wait give up first.
DWORD WINAPI PinnedEventThread(LPVOID parameter) {
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&EventThread), &self);
    EventThread(parameter);
    delete static_cast<EventWork*>(parameter);
    FreeLibraryAndExitThread(self, 0);
}

void CallTheSpoolerFromAThread(LPCWSTR name, int event, bool driver) {
    if (Wish("thread=") != 1) return;
    auto* work = new EventWork{};
    lstrcpynW(work->name, name ? name : u"", 128);
    work->event = event;
    work->driver = driver;
    HANDLE thread = CreateThread(nullptr, 0, PinnedEventThread, work, 0, nullptr);
    if (!thread) {
        delete work;
        Log("fakeui EventThread not started\n");
        return;
    }
    if (WaitForSingleObject(thread, 2000) != WAIT_OBJECT_0) Log("fakeui EventThread timed out\n");
    CloseHandle(thread);
}

}  // namespace

extern "C" BOOL WINAPI DrvConvertDevMode(LPWSTR pPrinterName, PDEVMODEW pdmIn, PDEVMODEW pdmOut, PLONG pcbNeeded,
                                         DWORD fMode) {
    char line[160];
    char name[64] = {};
    for (int i = 0; pPrinterName && pPrinterName[i] && i < 63; ++i) name[i] = char(pPrinterName[i]);
    std::snprintf(line, sizeof(line), "fakeui DrvConvertDevMode %s mode=%u size=%d in=%s out=%s\n", name,
                  unsigned(fMode), pcbNeeded ? int(*pcbNeeded) : -1, pdmIn ? "yes" : "no", pdmOut ? "yes" : "no");
    Log(line);
    if (fMode != CDM_DRIVER_DEFAULT) {
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    if (!pdmOut || *pcbNeeded < 100) {
        *pcbNeeded = 100;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    lstrcpynW(pdmOut->dmDeviceName, pPrinterName, CCHDEVICENAME);
    *pcbNeeded = 100;
    return TRUE;
}

extern "C" DWORD WINAPI DrvDeviceCapabilities(HANDLE hPrinter, PWSTR pDeviceName, WORD iDevCap, PVOID pvOutput,
                                              PDEVMODEW pDevMode) {
    char line[160];
    char name[64] = {};
    for (int i = 0; pDeviceName && pDeviceName[i] && i < 63; ++i) name[i] = char(pDeviceName[i]);
    std::snprintf(line, sizeof(line), "fakeui DrvDeviceCapabilities %s capability=%u printer=%s out=%s devmode=%s\n",
                  name, unsigned(iDevCap), hPrinter ? "yes" : "no", pvOutput ? "yes" : "no", pDevMode ? "yes" : "no");
    Log(line);
    if (pvOutput) lstrcpynW(static_cast<LPWSTR>(pvOutput), pDeviceName, 64);
    return 1000u + iDevCap;
}

// DrvDocumentPropertySheets: logs whether a PROPSHEETUI_INFO came and the
// header's mode, out size and devmodes. A size query (no out devmode, or
// mode 0) answers 100 and writes it into cbOut; otherwise a cbOut under 100
// fails with ERROR_INSUFFICIENT_BUFFER, and the out devmode gets the
// printer's name, with the in devmode's copies when there is one: 1.
extern "C" LONG WINAPI DrvDocumentPropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam) {
    auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(info ? info->lParamInit : lParam);
    char line[160];
    std::snprintf(line, sizeof(line), "fakeui DrvDocumentPropertySheets info=%s mode=%u cbOut=%u in=%s out=%s\n",
                  info ? "yes" : "no", header ? unsigned(header->fMode) : 0u, header ? unsigned(header->cbOut) : 0u,
                  header && header->pdmIn ? "yes" : "no", header && header->pdmOut ? "yes" : "no");
    Log(line);
    if (!header) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (header->fMode == 0 || !header->pdmOut) {
        header->cbOut = 100;
        return 100;
    }
    if (header->cbOut < 100) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return -1;
    }
    lstrcpynW(header->pdmOut->dmDeviceName, header->pszPrinterName, CCHDEVICENAME);
    if (header->pdmIn) header->pdmOut->dmCopies = header->pdmIn->dmCopies;
    return 1;
}

extern "C" int WINAPI DrvDocumentEvent(HANDLE hPrinter, HDC hdc, int iEsc, ULONG cbIn, PVOID pvIn, ULONG cbOut,
                                       PVOID pvOut) {
    char detail[96] = {};
    if (iEsc == DOCUMENTEVENT_CREATEDCPRE && pvIn) {
        const auto* pre = static_cast<const DOCEVENT_CREATEDCPRE*>(pvIn);
        char device[64];
        Narrow(pre->pszDevice, device, sizeof(device));
        std::snprintf(detail, sizeof(detail), " device=%s ic=%d settings=%s", device, pre->bIC, pre->pdm ? "yes" : "no");
        if (Wish("settings=") > 0 && pvOut && pre->pdm) {
            static DEVMODEW own;
            own = *pre->pdm;
            own.dmCopies = short(Wish("settings="));
            *static_cast<PDEVMODEW*>(pvOut) = &own;
        }
    } else if (iEsc == DOCUMENTEVENT_STARTDOC && pvIn) {
        char name[64];
        Narrow((*static_cast<LPDOCINFOW*>(pvIn))->lpszDocName, name, sizeof(name));
        std::snprintf(detail, sizeof(detail), " document=%s", name);
    } else if (iEsc == DOCUMENTEVENT_STARTDOCPOST && pvIn) {
        std::snprintf(detail, sizeof(detail), " job=%ld", long(*static_cast<LONG*>(pvIn)));
    } else if (iEsc == DOCUMENTEVENT_ESCAPE && pvIn) {
        const auto* escape = static_cast<const DOCEVENT_ESCAPE*>(pvIn);
        std::snprintf(detail, sizeof(detail), " escape=%d input=%d", escape->iEscape, escape->cjInput);
    }
    char line[200];
    std::snprintf(line, sizeof(line), "fakeui DrvDocumentEvent %d printer=%s hdc=%s in=%lu out=%lu%s\n", iEsc,
                  hPrinter ? "yes" : "no", hdc ? "yes" : "no", static_cast<unsigned long>(cbIn),
                  static_cast<unsigned long>(cbOut), detail);
    Log(line);
    if (iEsc == Wish("refuse=")) {
        SetLastError(ERROR_ACCESS_DENIED);
        return DOCUMENTEVENT_FAILURE;
    }
    return DOCUMENTEVENT_SUCCESS;
}

extern "C" BOOL WINAPI DrvPrinterEvent(LPWSTR pPrinterName, int DriverEvent, DWORD Flags, LPARAM lParam) {
    // Whether the thread acts for a client: it can step out of the client's context.
    bool client = false;
    if (HMODULE spoolss = LoadLibraryW(u"spoolss.dll")) {
        auto revert = reinterpret_cast<HANDLE(WINAPI*)()>(GetProcAddress(spoolss, "RevertToPrinterSelf"));
        auto impersonate = reinterpret_cast<BOOL(WINAPI*)(HANDLE)>(GetProcAddress(spoolss, "ImpersonatePrinterClient"));
        if (HANDLE token = revert && impersonate ? revert() : nullptr) client = impersonate(token);
        FreeLibrary(spoolss);
    }
    char name[64];
    Narrow(pPrinterName, name, sizeof(name));
    char line[160];
    std::snprintf(line, sizeof(line), "fakeui DrvPrinterEvent %s event=%d flags=%lu lparam=%ld client=%s\n", name,
                  DriverEvent, static_cast<unsigned long>(Flags), long(lParam), client ? "yes" : "no");
    Log(line);
    CallTheSpoolerFromAThread(pPrinterName, DriverEvent, false);
    if (DriverEvent == Wish("refuse-printer=")) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

extern "C" BOOL WINAPI DrvDriverEvent(DWORD dwDriverEvent, DWORD dwLevel, LPBYTE pDriverInfo, LPARAM lParam) {
    char name[64] = {}, config[200] = {};
    bool there = false;
    if (dwLevel == 3 && pDriverInfo) {
        const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(pDriverInfo);
        Narrow(info->pName, name, sizeof(name));
        Narrow(info->pConfigFile, config, sizeof(config));
        there = GetFileAttributesW(info->pConfigFile) != INVALID_FILE_ATTRIBUTES;
    }
    char line[640];
    std::snprintf(line, sizeof(line), "fakeui DrvDriverEvent event=%lu level=%lu lparam=%ld name=%s config=%s there=%s\n",
                  static_cast<unsigned long>(dwDriverEvent), static_cast<unsigned long>(dwLevel), long(lParam), name,
                  config, there ? "yes" : "no");
    Log(line);
    if (dwLevel == 3 && pDriverInfo)
        CallTheSpoolerFromAThread(reinterpret_cast<const DRIVER_INFO_3W*>(pDriverInfo)->pName, int(dwDriverEvent),
                                  true);
    return FALSE;
}
