// Printers: adding, opening, reading, changing, listing and deleting them.
#include <windows.h>
#include <winddiui.h>

#include "machine/paths.h"
#include "winspool/driverevents.h"
#include "winspool/jobstore.h"
#include "winspool/packer.h"
#include "winspool/printhandle.h"
#include "winspool/spooler.h"
#include "winspool/store.h"
#include "winspool/xcv.h"

using namespace w32::spool;
using w32::RegistryKeyPtr;
using w32::RegistryValue;

namespace {

// --- Names and access ----------------------------------------------------------------

struct ParsedName {
    // True for a name that addresses the server rather than a printer, including a name that opens
    // a monitor's transceiver.
    bool server = false;
    std::u16string printer;
    std::u16string xcvMonitor;  // ",XcvMonitor <name>": that monitor's transceiver
};

// "" or null, "\\COMPUTER": the server; "Printer" or "\\COMPUTER\Printer": a
// printer of this machine. Names with a comma address ports, monitors and
// jobs ("Printer,Job 3", ",XcvMonitor Local Port"); of these the spooler
// opens a monitor's transceiver.
DWORD ParsePrinterName(LPCWSTR name, ParsedName& parsed) {
    // A null name reads as empty, so it addresses the server.
    std::u16string_view text = name ? std::u16string_view(name) : std::u16string_view();
    if (text.size() >= 2 && text.substr(0, 2) == u"\\\\") {
        std::u16string_view rest = text.substr(2);
        size_t slash = rest.find(u'\\');
        // A leading pair of backslashes names a computer, which must be this one; the text after
        // the next backslash is the rest. So \\PC\Laser gives printer Laser, while \\PC alone
        // leaves nothing and addresses the server.
        if (!IsThisComputer(rest.substr(0, slash))) return ERROR_INVALID_PRINTER_NAME;
        text = slash == std::u16string_view::npos ? std::u16string_view() : rest.substr(slash + 1);
    }
    if (text.empty()) {
        parsed.server = true;
        return ERROR_SUCCESS;
    }
    // Only the first comma counts, and the text after it loses its leading spaces before it is
    // matched.
    size_t comma = text.find(u',');
    if (comma != std::u16string_view::npos) {
        std::u16string_view what = text.substr(comma + 1);
        while (!what.empty() && what.front() == u' ') what.remove_prefix(1);
        // Only a name starting with the comma can open a transceiver, as a server handle with
        // xcvMonitor set; Printer,XcvMonitor X falls through to the next check.
        if (comma == 0 && ParseXcvMonitorName(what, parsed.xcvMonitor)) {
            parsed.server = true;
            return ERROR_SUCCESS;
        }
        // Other known forms after a comma are refused as not supported, anything else as an
        // invalid printer name.
        if (what.substr(0, 3) == u"Xcv" || what.substr(0, 4) == u"Job " || what.substr(0, 4) == u"Port")
            return ERROR_NOT_SUPPORTED;
        return ERROR_INVALID_PRINTER_NAME;
    }
    if (!IsValidPrinterName(text)) return ERROR_INVALID_PRINTER_NAME;
    parsed.printer = std::u16string(text);
    return ERROR_SUCCESS;
}

// The rights a handle gets, generic rights mapped as the spooler maps them;
// an administrator's rights are refused to other users.
DWORD GrantAccess(ACCESS_MASK desired, bool server, ACCESS_MASK& granted) {
    const ACCESS_MASK all = server ? SERVER_ALL_ACCESS : PRINTER_ALL_ACCESS;
    const ACCESS_MASK read = server ? SERVER_READ : PRINTER_READ;
    const ACCESS_MASK write = server ? SERVER_WRITE : PRINTER_WRITE;
    const ACCESS_MASK execute = server ? SERVER_EXECUTE : PRINTER_EXECUTE;
    // Generic bits and MAXIMUM_ALLOWED are taken out and replaced by the specific rights they
    // stand for; every other asked bit passes as it is.
    ACCESS_MASK want = desired & ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL | MAXIMUM_ALLOWED);
    if (desired & GENERIC_READ) want |= read;
    if (desired & GENERIC_WRITE) want |= write;
    if (desired & GENERIC_EXECUTE) want |= execute;
    if (desired & GENERIC_ALL) want |= all;
    // MAXIMUM_ALLOWED gives everything to an administrator and only read rights to anyone else, so
    // on its own it never fails the administrator check.
    if (desired & MAXIMUM_ALLOWED) want |= IsAdministrator() ? all : read;
    // Asking for nothing, or only SYNCHRONIZE, still gets the basic right: OpenPrinterImpl passes
    // 0 without defaults, and such a printer handle holds PRINTER_ACCESS_USE alone.
    if ((want & ~SYNCHRONIZE) == 0) want |= server ? SERVER_ACCESS_ENUMERATE : PRINTER_ACCESS_USE;
    const ACCESS_MASK adminRights =
        (server ? SERVER_ACCESS_ADMINISTER : PRINTER_ACCESS_ADMINISTER) | DELETE | WRITE_DAC | WRITE_OWNER;
    // Any one of the administer right, DELETE, WRITE_DAC or WRITE_OWNER fails the whole request
    // for a non-administrator; nothing is granted in part, so GENERIC_ALL from such a user fails.
    if ((want & adminRights) && !IsAdministrator()) return ERROR_ACCESS_DENIED;
    granted = want;
    return ERROR_SUCCESS;
}

// --- Checks of a caller's printer -------------------------------------------------------

DWORD CheckPorts(Call& call, std::u16string_view ports) {
    // An empty list, as from an empty port field, is an unknown port; every listed port must
    // exist, and the first missing one fails the check.
    std::vector<std::u16string> list = SplitPorts(ports);
    if (list.empty()) return ERROR_UNKNOWN_PORT;
    for (const auto& port : list)
        if (!FindPort(call, port)) return ERROR_UNKNOWN_PORT;
    return ERROR_SUCCESS;
}

DWORD CheckDriver(Call& call, std::u16string_view driver) {
    // Drivers are looked up in the local environment only.
    Environment local;
    if (DWORD status = ResolveEnvironment(call, nullptr, local)) return status;
    return FindDriverKey(call, local, driver) ? ERROR_SUCCESS : ERROR_UNKNOWN_PRINTER_DRIVER;
}

// The print processor must be installed; winprint's data types are known,
// other processors' are taken on trust (their DLLs are not loaded).
DWORD CheckPrintProcessor(Call& call, std::u16string_view processor, std::u16string_view datatype) {
    Environment local;
    if (DWORD status = ResolveEnvironment(call, nullptr, local)) return status;
    // The processor must be a subkey of the local environment's Print Processors key.
    if (!FindNamedSubkey(call.registry().Find(local.key, u"Print Processors"), processor))
        return ERROR_UNKNOWN_PRINTPROCESSOR;
    if (w32::NamesEqual(processor, kWinPrint) && !IsWinPrintDatatype(datatype)) return ERROR_INVALID_DATATYPE;
    return ERROR_SUCCESS;
}

DWORD CheckSeparatorFile(std::u16string_view file) {
    // No separator file is allowed; a given one must exist and not be a directory, as
    // GetFileAttributesW reports for the path exactly as written.
    if (file.empty()) return ERROR_SUCCESS;
    std::u16string path(file);
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)
               ? ERROR_INVALID_SEPARATOR_FILE
               : ERROR_SUCCESS;
}

// Fills a record from a caller's PRINTER_INFO_2W and checks it. The record
// keeps its DEVMODE when the caller gives none.
DWORD TakePrinterInfo2(Call& call, const PRINTER_INFO_2W& info, PrinterRecord& r) {
    // Fields are filled and checked in order and the first failure returns at once, leaving r
    // partly written; both callers hand in a record they drop on failure.
    r.name = Text(info.pPrinterName);
    if (!IsValidPrinterName(r.name)) return ERROR_INVALID_PRINTER_NAME;
    r.driver = Text(info.pDriverName);
    if (DWORD status = CheckDriver(call, r.driver)) return status;
    r.port = Text(info.pPortName);
    if (DWORD status = CheckPorts(call, r.port)) return status;
    r.printProcessor = Text(info.pPrintProcessor);
    // A null or empty data type becomes RAW before the processor check sees it.
    r.datatype = info.pDatatype && *info.pDatatype ? std::u16string(info.pDatatype) : u"RAW";
    if (DWORD status = CheckPrintProcessor(call, r.printProcessor, r.datatype)) return status;
    r.separatorFile = Text(info.pSepFile);
    if (DWORD status = CheckSeparatorFile(r.separatorFile)) return status;
    // Priority 0 asks for the lowest.
    if (info.Priority > MAX_PRIORITY || info.DefaultPriority > MAX_PRIORITY) return ERROR_INVALID_PRIORITY;
    // Priority 0 becomes MIN_PRIORITY while DefaultPriority keeps 0; either one above MAX_PRIORITY
    // has already failed.
    r.priority = info.Priority ? info.Priority : MIN_PRIORITY;
    r.defaultPriority = info.DefaultPriority;
    constexpr DWORD kMinutesPerDay = 24 * 60;
    // Times are minutes after midnight, 0 to 1439; 1440 is refused.
    if (info.StartTime >= kMinutesPerDay || info.UntilTime >= kMinutesPerDay) return ERROR_INVALID_PARAMETER;
    r.startTime = info.StartTime;
    r.untilTime = info.UntilTime;
    r.shareName = Text(info.pShareName);
    // A shared printer needs a share name; a share name without the shared bit is kept as given.
    if ((info.Attributes & PRINTER_ATTRIBUTE_SHARED) && r.shareName.empty()) return ERROR_INVALID_SHARENAME;
    if (info.pDevMode) {
        // With no DEVMODE given, r.devMode keeps what the record held: the old one in
        // SetPrinterImpl, none in AddPrinterImpl.
        if (DWORD status = DevModeBytes(info.pDevMode, r.devMode)) return status;
    }
    r.comment = Text(info.pComment);
    r.location = Text(info.pLocation);
    r.parameters = Text(info.pParameters);
    // The printers of this spooler are its own: local, never network printers;
    // the default printer is the user's choice, not an attribute.
    r.attributes =
        (info.Attributes & ~(PRINTER_ATTRIBUTE_NETWORK | PRINTER_ATTRIBUTE_DEFAULT)) | PRINTER_ATTRIBUTE_LOCAL;
    return ERROR_SUCCESS;
}

PRINTER_INFO_2W ReadInfo2(const BYTE* data) {
    PRINTER_INFO_2W info;
    // Copies the structure out of the caller's bytes without needing them aligned; its string and
    // DEVMODE pointers still point into the caller's memory.
    std::memcpy(&info, data, sizeof(info));
    return info;
}

// --- Filling the caller's buffer ---------------------------------------------------------

// The user's own DEVMODE when there is one, else the printer's.
const std::vector<BYTE>& EffectiveDevMode(const PrinterRecord& r) {
    return r.userDevMode.empty() ? r.devMode : r.userDevMode;
}

void Fill1(Packer& p, const PrinterRecord& r, PRINTER_INFO_1W& out) {
    // Always PRINTER_ENUM_ICON8, whatever the printer.
    out.Flags = PRINTER_ENUM_ICON8;
    // Name, driver and location joined by commas, as Laser,Generic,Hall; an empty location leaves
    // a trailing comma.
    out.pDescription = p.String(r.name + u"," + r.driver + u"," + r.location);
    out.pName = p.String(r.name);
    out.pComment = p.String(r.comment);
}

void Fill2(Packer& p, const PrinterRecord& r, PRINTER_INFO_2W& out) {
    out.pServerName = nullptr;  // a printer of this machine
    out.pPrinterName = p.String(r.name);
    out.pShareName = p.String(r.shareName);
    out.pPortName = p.String(r.port);
    out.pDriverName = p.String(r.driver);
    out.pComment = p.String(r.comment);
    out.pLocation = p.String(r.location);
    // Level 2 shows the user's own DEVMODE when set, unlike level 8, which always gives the
    // printer's.
    out.pDevMode = static_cast<LPDEVMODEW>(p.Bytes(EffectiveDevMode(r)));
    out.pSepFile = p.String(r.separatorFile);
    out.pPrintProcessor = p.String(r.printProcessor);
    out.pDatatype = p.String(r.datatype);
    out.pParameters = p.String(r.parameters);
    out.pSecurityDescriptor = nullptr;  // no security descriptors are kept
    out.Attributes = r.attributes;
    out.Priority = r.priority;
    out.DefaultPriority = r.defaultPriority;
    out.StartTime = r.startTime;
    out.UntilTime = r.untilTime;
    out.Status = r.status;
    // Counted from the job store by printer name; RenamePrinter moves jobs to the new name so the
    // count follows.
    out.cJobs = PrinterJobCount(r.name);
    out.AveragePPM = 0;
}

void Fill4(Packer& p, const PrinterRecord& r, PRINTER_INFO_4W& out) {
    out.pPrinterName = p.String(r.name);
    out.pServerName = nullptr;
    out.Attributes = r.attributes;
}

void Fill5(Packer& p, const PrinterRecord& r, PRINTER_INFO_5W& out) {
    out.pPrinterName = p.String(r.name);
    out.pPortName = p.String(r.port);
    out.Attributes = r.attributes;
    out.DeviceNotSelectedTimeout = r.deviceNotSelectedTimeout;
    out.TransmissionRetryTimeout = r.transmissionRetryTimeout;
}

void Fill6(Packer&, const PrinterRecord& r, PRINTER_INFO_6& out) { out.dwStatus = r.status; }

void Fill8(Packer& p, const PrinterRecord& r, PRINTER_INFO_8W& out) {
    out.pDevMode = static_cast<LPDEVMODEW>(p.Bytes(r.devMode));
}

void Fill9(Packer& p, const PrinterRecord& r, PRINTER_INFO_9W& out) {
    // Level 9 gives the user's own DEVMODE only, with no fall back to the printer's.
    out.pDevMode = static_cast<LPDEVMODEW>(p.Bytes(r.userDevMode));
}

DWORD PackPrinters(const std::vector<PrinterRecord>& printers, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                   LPDWORD returned) {
    // GetPrinterW relies on this switch alone for its level, while EnumPrintersImpl admits only
    // levels 1, 2, 4 and 5 before getting here.
    switch (level) {
        case 1: return PackRecords<PRINTER_INFO_1W>(printers, Fill1, buffer, size, needed, returned);
        case 2: return PackRecords<PRINTER_INFO_2W>(printers, Fill2, buffer, size, needed, returned);
        case 4: return PackRecords<PRINTER_INFO_4W>(printers, Fill4, buffer, size, needed, returned);
        case 5: return PackRecords<PRINTER_INFO_5W>(printers, Fill5, buffer, size, needed, returned);
        case 6: return PackRecords<PRINTER_INFO_6>(printers, Fill6, buffer, size, needed, returned);
        case 8: return PackRecords<PRINTER_INFO_8W>(printers, Fill8, buffer, size, needed, returned);
        case 9: return PackRecords<PRINTER_INFO_9W>(printers, Fill9, buffer, size, needed, returned);
        // Security descriptors and directory publishing are not kept.
        case 3:
        case 7: return ERROR_NOT_SUPPORTED;
    }
    return ERROR_INVALID_LEVEL;
}

// --- Changes ---------------------------------------------------------------------------

// Gives a printer a new name: its key is copied under the new name and the
// old one removed; handles, the user's DEVMODE and the default follow.
DWORD RenamePrinter(Call& call, RegistryKeyPtr& key, const std::u16string& name) {
    // A name equal to the key's by NamesEqual is no rename, and the key keeps its stored spelling,
    // which SetPrinterImpl then takes.
    if (w32::NamesEqual(name, key->Name())) return ERROR_SUCCESS;
    // Another printer with the new name blocks the rename before anything is written.
    if (FindPrinterKey(call, name)) return ERROR_PRINTER_ALREADY_EXISTS;
    RegistryKeyPtr renamed;
    if (DWORD status = CreateSubkey(call, PrintersKey(call), name, renamed)) return status;
    CopyTree(call.registry(), key, renamed);
    std::u16string old = key->Name();
    // The user's DEVMODE and whether this printer was the default are read under the old name
    // before the old key goes, since both are kept by name.
    std::vector<BYTE> userDevMode = ReadUserDevMode(call, old);
    bool wasDefault = w32::NamesEqual(ReadDefaultPrinter(call), old);
    call.registry().DeleteTree(key, true);
    // Open handles on the old key are pointed at the new one, so they keep working once the old
    // key is gone.
    RetargetPrinterHandles(key, renamed);
    RenamePrinterJobs(old, name);
    // The user's DEVMODE moves from the old name to the new, and the default is rewritten only
    // when it was this printer.
    WriteUserDevMode(call, old, {});
    WriteUserDevMode(call, name, userDevMode);
    if (wasDefault) WriteDefaultPrinter(call, name);
    // The caller's key now refers to the new key, into which SetPrinterImpl writes the record.
    key = renamed;
    return ERROR_SUCCESS;
}

DWORD ApplyCommand(PrinterRecord& r, DWORD command, const BYTE* data) {
    switch (command) {
        // Command 0 does nothing, so a level alone changes only what that level carries.
        case 0: return ERROR_SUCCESS;
        case PRINTER_CONTROL_PAUSE: r.status |= PRINTER_STATUS_PAUSED; return ERROR_SUCCESS;
        case PRINTER_CONTROL_RESUME: r.status &= ~DWORD(PRINTER_STATUS_PAUSED); return ERROR_SUCCESS;
        // Purging deletes every job of the printer through the job store; the status word is
        // untouched.
        case PRINTER_CONTROL_PURGE: DeletePrinterJobs(r.name); return ERROR_SUCCESS;
        case PRINTER_CONTROL_SET_STATUS:
            if (!data) return ERROR_INVALID_PARAMETER;
            // The DWORD at data replaces every status bit, PRINTER_STATUS_PAUSED included.
            std::memcpy(&r.status, data, sizeof(DWORD));
            return ERROR_SUCCESS;
    }
    return ERROR_INVALID_PRINTER_COMMAND;
}

DWORD SetPrinterImpl(Call& call, HANDLE hPrinter, DWORD level, const BYTE* data, DWORD command) {
    PrinterHandlePtr handle;
    RegistryKeyPtr key;
    if (DWORD status = ResolvePrinter(call, hPrinter, handle, key)) return status;
    // The user's own DEVMODE is his to change; everything else is the administrator's.
    ACCESS_MASK needs = level == 9 && command == 0 ? PRINTER_ACCESS_USE : PRINTER_ACCESS_ADMINISTER;
    // Every needed bit must be held; a handle opened without defaults holds only
    // PRINTER_ACCESS_USE, so it may change only its user's DEVMODE.
    if ((handle->access & needs) != needs) return ERROR_ACCESS_DENIED;
    // Any level but 0 needs data, and level 0 needs a command, since it would otherwise change
    // nothing.
    if (level != 0 && !data) return ERROR_INVALID_PARAMETER;
    if (level == 0 && command == 0) return ERROR_INVALID_PRINTER_COMMAND;
    // The record is read whole, changed in memory by the level and then the command, and written
    // once at the end, so a failure before WritePrinter leaves its fields as they were.
    PrinterRecord r = ReadPrinter(call, key);
    switch (level) {
        case 0: break;
        case 2: {
            PRINTER_INFO_2W info = ReadInfo2(data);
            // Checked on a copy, so a failing field leaves r as read.
            PrinterRecord changed = r;
            if (DWORD status = TakePrinterInfo2(call, info, changed)) return status;
            // Renamed only after every field has passed, and before the write, so the record lands
            // in the renamed key.
            if (DWORD status = RenamePrinter(call, key, changed.name)) return status;
            changed.name = key->Name();
            changed.status = r.status;  // status changes through commands and level 6
            changed.deviceNotSelectedTimeout = r.deviceNotSelectedTimeout;
            changed.transmissionRetryTimeout = r.transmissionRetryTimeout;
            r = std::move(changed);
            break;
        }
        case 5: {
            PRINTER_INFO_5W info;
            // Level 5 changes port, attributes and timeouts only, with the same attribute masking
            // as level 2.
            std::memcpy(&info, data, sizeof(info));
            if (DWORD status = CheckPorts(call, Text(info.pPortName))) return status;
            r.port = Text(info.pPortName);
            r.attributes =
                (info.Attributes & ~(PRINTER_ATTRIBUTE_NETWORK | PRINTER_ATTRIBUTE_DEFAULT)) | PRINTER_ATTRIBUTE_LOCAL;
            r.deviceNotSelectedTimeout = info.DeviceNotSelectedTimeout;
            r.transmissionRetryTimeout = info.TransmissionRetryTimeout;
            break;
        }
        // Level 6 is the status word alone, replacing every bit.
        case 6: std::memcpy(&r.status, data, sizeof(DWORD)); break;
        case 8:
        case 9: {
            // Levels 8 and 9 share one layout, a single DEVMODE pointer, so one structure reads
            // both.
            PRINTER_INFO_8W info;
            std::memcpy(&info, data, sizeof(info));
            std::vector<BYTE> devMode;
            if (info.pDevMode) {
                if (DWORD status = DevModeBytes(info.pDevMode, devMode)) return status;
            } else if (level == 8) {
                return ERROR_INVALID_PARAMETER;
            }
            // Level 9 without a DEVMODE removes the user's own.
            if (level == 9) {
                // Level 9 stores the DEVMODE for the user under the printer's name and returns
                // without writing the printer's record.
                WriteUserDevMode(call, r.name, devMode);
                return ApplyCommand(r, command, nullptr);
            }
            // Level 8 replaces the printer's own DEVMODE, and a null one has already been refused.
            r.devMode = std::move(devMode);
            break;
        }
        case 3:
        case 7: return ERROR_NOT_SUPPORTED;
        default: return ERROR_INVALID_LEVEL;
    }
    // Only level 0 hands data to the command, so PRINTER_CONTROL_SET_STATUS with any other level
    // fails with ERROR_INVALID_PARAMETER.
    if (DWORD status = ApplyCommand(r, command, level == 0 ? data : nullptr)) return status;
    WritePrinter(call, key, r);
    return ERROR_SUCCESS;
}

DWORD AddPrinterImpl(Call& call, LPCWSTR pName, DWORD level, const BYTE* data, HANDLE& result) {
    // Administration rights are checked before any of the caller's data is read.
    if (DWORD status = CheckAdministration(pName)) return status;
    if (level != 2) return ERROR_INVALID_LEVEL;
    if (!data) return ERROR_INVALID_PARAMETER;
    PRINTER_INFO_2W info = ReadInfo2(data);
    std::u16string name = Text(info.pPrinterName);
    if (!IsValidPrinterName(name)) return ERROR_INVALID_PRINTER_NAME;
    // An existing printer of that name is refused before its fields are checked.
    if (FindPrinterKey(call, name)) return ERROR_PRINTER_ALREADY_EXISTS;
    PrinterRecord r;
    if (DWORD status = TakePrinterInfo2(call, info, r)) return status;

    RegistryKeyPtr key;
    if (DWORD status = CreateSubkey(call, PrintersKey(call), name, key)) return status;
    // The record is written into the new key with a printer data key beside it;
    // RepairDefaultPrinter then runs, now that there is one more printer.
    WritePrinter(call, key, r);
    call.registry().Ensure(key, kPrinterDataKey);
    RepairDefaultPrinter(call);

    // The adding caller's handle holds PRINTER_ALL_ACCESS, CheckAdministration having passed;
    // generation ties it to the current spooler.
    auto handle = std::make_shared<PrinterHandle>();
    handle->registry = call.registryPtr();
    handle->generation = SpoolerGeneration();
    handle->printer = key;
    handle->access = PRINTER_ALL_ACCESS;
    handle->datatype = r.datatype;
    result = InsertPrinterHandle(handle);
    return ERROR_SUCCESS;
}

DWORD OpenPrinterImpl(Call& call, LPCWSTR pPrinterName, const PRINTER_DEFAULTSW* defaults, HANDLE& result,
                      PrinterHandlePtr& opened) {
    ParsedName parsed;
    if (DWORD status = ParsePrinterName(pPrinterName, parsed)) return status;
    RegistryKeyPtr key;
    if (!parsed.server) {
        // A server name has no key; a printer name must find one.
        key = FindPrinterKey(call, parsed.printer);
        if (!key) return ERROR_INVALID_PRINTER_NAME;
    }
    auto handle = std::make_shared<PrinterHandle>();
    if (!parsed.xcvMonitor.empty()) {
        // The monitor after XcvMonitor must be installed; its name and Driver value go into the
        // transceiver, and the Standard TCP/IP Port monitor is marked so that OpenPrinterW loads
        // no DLL for it.
        RegistryKeyPtr monitor = FindNamedSubkey(call.Find(kMonitorsKey), parsed.xcvMonitor);
        if (!monitor) return ERROR_INVALID_PRINTER_NAME;
        handle->xcv = std::make_shared<XcvPort>();
        handle->xcv->monitor = monitor->Name();
        handle->xcv->dll = ReadString(monitor, u"Driver");
        handle->xcv->standardTcp = w32::NamesEqual(monitor->Name(), u"Standard TCP/IP Port");
    }
    // Rights are mapped for the server or a printer as the name was parsed; no defaults means a
    // DesiredAccess of 0.
    if (DWORD status = GrantAccess(defaults ? defaults->DesiredAccess : 0, parsed.server, handle->access))
        return status;
    if (key) {
        PrinterRecord r = ReadPrinter(call, key);
        handle->datatype = r.datatype;
        // A data type from the defaults replaces the printer's own for this handle, checked only
        // when the printer uses winprint.
        if (defaults && defaults->pDatatype) {
            handle->datatype = defaults->pDatatype;
            if (w32::NamesEqual(r.printProcessor, kWinPrint) && !IsWinPrintDatatype(handle->datatype))
                return ERROR_INVALID_DATATYPE;
        }
        if (defaults && defaults->pDevMode) {
            // The defaults' DEVMODE is copied into the handle only; the printer's record is not
            // changed.
            if (DWORD status = DevModeBytes(defaults->pDevMode, handle->devMode)) return status;
        }
    }
    handle->registry = call.registryPtr();
    handle->generation = SpoolerGeneration();
    handle->server = parsed.server;
    handle->printer = key;
    // The handle is inserted only once every check has passed, so a failure leaves none behind.
    result = InsertPrinterHandle(handle);
    opened = handle;
    return ERROR_SUCCESS;
}

// The printer behind a handle that may delete it.
DWORD FindDeletablePrinter(Call& call, HANDLE hPrinter, RegistryKeyPtr& key) {
    PrinterHandlePtr handle;
    if (DWORD status = ResolvePrinter(call, hPrinter, handle, key)) return status;
    // Both are needed: the DELETE right on the handle and the caller being an administrator now.
    if (!(handle->access & DELETE) || !IsAdministrator()) return ERROR_ACCESS_DENIED;
    return ERROR_SUCCESS;
}

DWORD DeletePrinterImpl(Call& call, HANDLE hPrinter) {
    RegistryKeyPtr key;
    if (DWORD status = FindDeletablePrinter(call, hPrinter, key)) return status;
    // Copied before DeleteTree removes the key it is read from.
    const std::u16string name = key->Name();
    if (DWORD status = call.registry().DeleteTree(key, true)) return status;
    // The user's DEVMODE is cleared by name, and the default repaired in case it was this printer.
    WriteUserDevMode(call, name, {});
    RepairDefaultPrinter(call);
    return ERROR_SUCCESS;
}

DWORD EnumPrintersImpl(Call& call, DWORD flags, LPCWSTR name, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                       LPDWORD returned) {
    if (DWORD status = CheckBufferArguments(buffer, size, needed, returned, true)) return status;
    if (level != 1 && level != 2 && level != 4 && level != 5) return ERROR_INVALID_LEVEL;
    // Level 4 accepts no flags but LOCAL and CONNECTIONS.
    if (level == 4 && (flags & ~DWORD(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS))) return ERROR_INVALID_FLAGS;
    // With PRINTER_ENUM_NAME the name must be this server, else ERROR_INVALID_NAME whatever
    // CheckServerName reported.
    if ((flags & PRINTER_ENUM_NAME) && CheckServerName(name)) return ERROR_INVALID_NAME;
    // This machine's printers are its local ones; it has no connections to
    // other servers' printers and sees no network.
    bool local = flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_NAME | PRINTER_ENUM_SHARED);
    std::vector<PrinterRecord> printers;
    // PRINTER_ENUM_DEFAULT gives only the default printer, or none when there is no default or its
    // key is gone, and overrides every other flag.
    if (flags & PRINTER_ENUM_DEFAULT) {
        std::u16string current = ReadDefaultPrinter(call);
        if (RegistryKeyPtr key = current.empty() ? nullptr : FindPrinterKey(call, current))
            printers.push_back(ReadPrinter(call, key));
    } else if (local) {
        for (const auto& key : PrinterKeys(call)) {
            PrinterRecord r = ReadPrinter(call, key);
            // PRINTER_ENUM_SHARED keeps only printers with the shared attribute.
            if ((flags & PRINTER_ENUM_SHARED) && !(r.attributes & PRINTER_ATTRIBUTE_SHARED)) continue;
            printers.push_back(std::move(r));
        }
    }
    // CONNECTIONS or NETWORK alone leave the list empty, and an empty list is packed.
    return PackPrinters(printers, level, buffer, size, needed, returned);
}

}  // namespace

// --- The functions -----------------------------------------------------------------------

BOOL WINAPI OpenPrinterW(LPCWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault) {
    // Cleared first so that a failing call leaves the caller's handle null.
    if (phPrinter) *phPrinter = nullptr;
    HANDLE handle = nullptr;
    PrinterHandlePtr opened;
    const BOOL done = RunBool([&](Call& call) -> DWORD {
        if (!phPrinter) return ERROR_INVALID_PARAMETER;
        return OpenPrinterImpl(call, pPrinterName, pDefault, handle, opened);
    });
    if (!done) return FALSE;
    // Another monitor's transceiver is its DLL's, opened outside the
    // spooler's call.
    if (opened->xcv && !opened->xcv->standardTcp) {
        // If the transceiver does not open, the handle just inserted is removed and the
        // transceiver's status becomes the last error.
        if (DWORD status = OpenMonitorTransceiver(*opened->xcv, pPrinterName, opened->access)) {
            RemovePrinterHandle(handle);
            SetLastError(status);
            return FALSE;
        }
    }
    *phPrinter = handle;
    return TRUE;
}

// The handle is released even when the spooler has gone away, as the client
// side of a handle is.
BOOL WINAPI ClosePrinter(HANDLE hPrinter) {
    Call call;
    // Begin may fail; the handle is still removed below.
    DWORD status = call.Begin();
    // A monitor's transceiver closes after the spooler's call, outside it.
    std::shared_ptr<XcvPort> xcv;
    if (!status) {
        PrinterHandlePtr handle;
        RegistryKeyPtr key;
        status = ResolveHandle(call, hPrinter, handle, key);
        if (handle) xcv = handle->xcv;
        // A handle whose printer was deleted still closes without error.
        if (status == ERROR_PRINTER_DELETED) status = ERROR_SUCCESS;
        // A document still open ends as EndDocPrinter would end it.
        if (!status && handle->job) {
            // EndJob marks the job Printed with its size, unless it was already ended or
            // cancelled.
            EndJob(*handle->job);
            handle->job.reset();
        }
    }
    // Removal runs whether or not the call began; a handle it does not know gives
    // ERROR_INVALID_HANDLE only when nothing failed earlier.
    if (!RemovePrinterHandle(hPrinter) && !status) status = ERROR_INVALID_HANDLE;
    const BOOL closed = EndBool(call, status);
    if (xcv) {
        // The last transceiver reference goes after EndBool has set the result's error, which is
        // saved and put back around the release so it stays the call's.
        const DWORD error = GetLastError();
        xcv.reset();
        SetLastError(error);
    }
    return closed;
}

HANDLE WINAPI AddPrinterW(LPCWSTR pName, DWORD Level, LPBYTE pPrinter) {
    Call call;
    // Begin and Finish are called directly, not through RunBool, so the handle made inside is
    // known here and removed when the call fails as a whole.
    DWORD status = call.Begin();
    HANDLE handle = nullptr;
    if (!status) status = AddPrinterImpl(call, pName, Level, pPrinter, handle);
    status = call.Finish(status);
    if (status) {
        if (handle) RemovePrinterHandle(handle);
        SetLastError(status);
        return nullptr;
    }
    // The driver sets the new printer up; a driver that refuses it fails the
    // addition, and the printer goes again.
    const std::u16string name = Text(reinterpret_cast<const PRINTER_INFO_2W*>(pPrinter)->pPrinterName);
    // The name is read back from the caller's structure; it is non-null here, as AddPrinterImpl
    // refuses null data.
    if (!SendPrinterEvent(name, PRINTER_EVENT_INITIALIZE, PRINTER_EVENT_FLAG_NO_UI)) {
        DWORD error = GetLastError();
        // A refusal that set no error is reported as ERROR_GEN_FAILURE.
        if (error == ERROR_SUCCESS) error = ERROR_GEN_FAILURE;
        // The new printer is deleted through its own handle, which holds all access, and the
        // handle closed; the saved error is set after both.
        DeletePrinter(handle);
        ClosePrinter(handle);
        SetLastError(error);
        return nullptr;
    }
    return handle;
}

// The driver hears of the deletion while the printer is still there, and
// outside the spooler's registry transaction, as with every driver event:
// its handler may call the spooler, also from a thread it waits for. The
// printer is then looked up again and deleted in a transaction of its own.
BOOL WINAPI DeletePrinter(HANDLE hPrinter) {
    std::u16string name;
    // The first call only checks that the handle may delete and takes the printer's name for the
    // driver.
    const BOOL allowed = RunBool([&](Call& call) {
        RegistryKeyPtr key;
        DWORD status = FindDeletablePrinter(call, hPrinter, key);
        if (!status) name = key->Name();
        return status;
    });
    if (!allowed) return FALSE;
    // The driver's event does not change the error seen afterwards.
    const DWORD error = GetLastError();
    SendPrinterEvent(name, PRINTER_EVENT_DELETE, PRINTER_EVENT_FLAG_NO_UI);
    SetLastError(error);
    // The second call checks the handle again, as the driver's handler may have changed the
    // printer meanwhile.
    return RunBool([&](Call& call) { return DeletePrinterImpl(call, hPrinter); });
}

BOOL WINAPI GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded) {
    return RunBool([&](Call& call) {
        // No record count is asked, since one printer is returned.
        if (DWORD status = CheckBufferArguments(pPrinter, cbBuf, pcbNeeded, nullptr, false)) return status;
        PrinterHandlePtr handle;
        RegistryKeyPtr key;
        if (DWORD status = ResolvePrinter(call, hPrinter, handle, key)) return status;
        // The level is checked by PackPrinters, so levels 6, 8 and 9 also answer here.
        return PackPrinters({ReadPrinter(call, key)}, Level, pPrinter, cbBuf, pcbNeeded, nullptr);
    });
}

BOOL WINAPI SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command) {
    std::u16string changed;
    BOOL done = RunBool([&](Call& call) {
        DWORD status = SetPrinterImpl(call, hPrinter, Level, pPrinter, Command);
        PrinterHandlePtr handle;
        RegistryKeyPtr key;
        // The name is read after the change, so after a rename the driver hears the new name.
        if (!status && ResolvePrinter(call, hPrinter, handle, key) == ERROR_SUCCESS) changed = key->Name();
        return status;
    });
    // A change of the printer's information or settings reaches the driver
    // as a refresh of what it keeps of them; the last error stays the call's.
    if (done && !changed.empty() && (Level == 2 || Level == 5 || Level == 8 || Level == 9)) {
        const DWORD error = GetLastError();
        SendPrinterEvent(changed, PRINTER_EVENT_CACHE_REFRESH, PRINTER_EVENT_FLAG_NO_UI);
        SetLastError(error);
    }
    return done;
}

BOOL WINAPI EnumPrintersW(DWORD Flags, LPCWSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf, LPDWORD pcbNeeded,
                          LPDWORD pcReturned) {
    return RunBool([&](Call& call) {
        return EnumPrintersImpl(call, Flags, Name, Level, pPrinterEnum, cbBuf, pcbNeeded, pcReturned);
    });
}

BOOL WINAPI GetDefaultPrinterW(LPWSTR pszBuffer, LPDWORD pcchBuffer) {
    return RunBool([&](Call& call) -> DWORD {
        if (!pcchBuffer) return ERROR_INVALID_PARAMETER;
        std::u16string name = ReadDefaultPrinter(call);
        // No default gives ERROR_FILE_NOT_FOUND.
        if (name.empty()) return ERROR_FILE_NOT_FOUND;
        // The length is in characters and counts the terminator: Laser needs 6.
        DWORD length = DWORD(name.size() + 1);
        // A null or short buffer fails with ERROR_INSUFFICIENT_BUFFER, and pcchBuffer receives the
        // length needed either way.
        bool fits = pszBuffer && *pcchBuffer >= length;
        *pcchBuffer = length;
        if (!fits) return ERROR_INSUFFICIENT_BUFFER;
        std::memcpy(pszBuffer, name.c_str(), length * sizeof(WCHAR));
        return ERROR_SUCCESS;
    });
}

// Null or empty keeps a default that exists, or makes the first printer the default.
BOOL WINAPI SetDefaultPrinterW(LPCWSTR pszPrinter) {
    return RunBool([&](Call& call) -> DWORD {
        if (!pszPrinter || !*pszPrinter) {
            RepairDefaultPrinter(call);
            // Fails when there is still no default after the repair, as on a machine without
            // printers.
            return ReadDefaultPrinter(call).empty() ? ERROR_INVALID_PRINTER_NAME : ERROR_SUCCESS;
        }
        RegistryKeyPtr key = FindPrinterKey(call, pszPrinter);
        if (!key) return ERROR_INVALID_PRINTER_NAME;
        // The key's own spelling of the name is stored, not the caller's.
        WriteDefaultPrinter(call, key->Name());
        return ERROR_SUCCESS;
    });
}
