/*
 * Decides whether the spooler answers, lays out the spooler's registry keys, and gives the helpers
 * that every spooler call shares. Whether it answers comes from the Spooler service's status in
 * the machine's service database. The keys are laid out when a machine is created, or when it is
 * first opened by a program that has the spooler. A Call is begun, which reads the service's
 * status and generation and opens a registry batch. It is then finished through EndBool or
 * EndStatus, which close the batch and set the last error. The rest checks server names, rights
 * and environments, and reads or writes registry values in the spooler's formats.
 */
#include "winspool/spooler.h"

#include <cstring>
#include <mutex>

#include "machine/activity.h"
#include "machine/machine.h"
#include "machine/paths.h"
#include "machine/services.h"
#include "machine/unicode.h"
#include "winspool/jobstore.h"

namespace w32 {

namespace {

// The spooler is the service "Spooler" of the machine's service database
// (machine/services.h): it answers while that service runs. Handles belong
// to one run of the service in one opening of the machine: the generation
// is the service's start count and the number of machines this process
// closed.
constexpr std::u16string_view kSpoolerService = u"Spooler";

// Guards gClosings and gEndedRun, which both machine closing and status readings change.
std::mutex gStateLock;
uint64_t gClosings = 0;
DWORD gEndedRun = 0;  // the run whose open documents were ended when it stopped

// What a fresh Windows installation's spooler has: the standard monitors
// with the local ports, and the winprint print processor in every
// environment.
void LayOut(Registry& registry) {
    // The whole layout is written inside one registry batch.
    Registry::Batch batch(registry);
    RegistryKeyPtr hklm = registry.LocalMachine();
    RegistryKeyPtr print = registry.Ensure(hklm, spool::kPrintKey);
    RegistryKeyPtr printers = registry.Ensure(print, u"Printers");
    registry.SetString(printers, u"DefaultSpoolDirectory", u"C:\\Windows\\System32\\spool\\PRINTERS");

    RegistryKeyPtr monitors = registry.Ensure(print, u"Monitors");
    registry.SetString(registry.Ensure(monitors, spool::kLocalPortMonitor), u"Driver", u"localspl.dll");
    RegistryKeyPtr tcp = registry.Ensure(monitors, u"Standard TCP/IP Port");
    registry.SetString(tcp, u"Driver", u"tcpmon.dll");
    RegistryKeyPtr tcpPorts = registry.Ensure(tcp, u"Ports");
    registry.SetDword(tcpPorts, u"StatusUpdateEnabled", 1);
    registry.SetDword(tcpPorts, u"StatusUpdateInterval", 10);
    registry.SetString(registry.Ensure(monitors, u"USB Monitor"), u"Driver", u"usbmon.dll");

    RegistryKeyPtr ports = registry.Ensure(hklm, spool::kLocalPortsKey);
    registry.SetString(ports, u"LPT1:", u"");
    registry.SetString(ports, u"COM1:", u"9600,n,8,1");
    registry.SetString(ports, u"FILE:", u"");
    registry.SetString(ports, u"PORTPROMPT:", u"");

    RegistryKeyPtr environments = registry.Ensure(print, u"Environments");
    // Only environments whose keys already exist under Environments get a driver-version key and
    // winprint; when there are none, the loop adds nothing.
    for (size_t i = 0; i < environments->SubkeyCount(); ++i) {
        RegistryKeyPtr environment = environments->SubkeyAt(i);
        registry.Ensure(environment, std::u16string(u"Drivers\\") + std::u16string(spool::kDriverVersionKey));
        RegistryKeyPtr winprint =
            registry.Ensure(environment, std::u16string(u"Print Processors\\") + std::u16string(spool::kWinPrint));
        registry.SetString(winprint, u"Driver", u"winprint.dll");
    }
    // The user's key is made only when the registry has a current user.
    if (RegistryKeyPtr user = registry.CurrentUser()) registry.Ensure(user, spool::kUserWindowsKey);
}

class SpoolerComponent final : public MachineComponent {
public:
    // After the registry and the services.
    int Rank() const override { return 30; }
    void Create(Machine&) override {
        if (auto registry = Registry::Current()) LayOut(*registry);
    }
    // A machine made by a program that did not have the spooler gets the
    // spooler's keys the first time a program with it opens the machine.
    void Open(Machine&) override {
        if (auto registry = Registry::Current()) {
            // The local ports key stands for the whole layout: a machine that has it is left as it
            // is.
            if (!registry->Find(registry->LocalMachine(), spool::kLocalPortsKey)) LayOut(*registry);
        }
    }
    void Close(Machine&) override {
        std::lock_guard lock(gStateLock);
        // This count fills the high half of the generation, so handles opened on a machine since
        // closed stop resolving even when the next machine's service has the same start count.
        ++gClosings;
        // Runs are counted per machine: the next machine's first run is
        // another run than this one's.
        gEndedRun = 0;
    }
};

SpoolerComponent gComponent;
// Registers the component during static initialization; the bool only gives the call a place to
// run.
[[maybe_unused]] const bool gRegistered = (RegisterMachineComponent(&gComponent), true);

}  // namespace

void SetSpoolerRunning(bool running) {
    Machine::Current();
    // The status is read straight after forcing the service, so stopping the spooler ends its open
    // documents at once rather than at the next call.
    services::Force(kSpoolerService, running);
    IsSpoolerRunning();
}

namespace {

// SpoolerGeneration for the service's count of starts.
uint64_t GenerationOf(DWORD starts) {
    std::lock_guard lock(gStateLock);
    // Example: with one machine closed and the service started 3 times, the generation is (1 <<
    // 32) | 3, that is 4294967299.
    return (gClosings << 32) | starts;
}

// Whether the spooler answers, from one reading of its service's status,
// and the generation of that reading.
bool SpoolerRunningNow(uint64_t* generation) {
    Machine::Current();
    ServiceStatusNow status;
    // A machine whose service database lacks the spooler still has one.
    if (services::Status(kSpoolerService, status) != ERROR_SUCCESS) {
        // This fallback spooler has no start count, so its generation stays at start count zero.
        if (generation) *generation = GenerationOf(0);
        return true;
    }
    if (generation) *generation = GenerationOf(status.starts);
    // A paused service's process goes on answering its callers.
    if (status.state == kServiceRunning || status.state == kServicePaused || status.state == kServicePausePending ||
        status.state == kServiceContinuePending)
        return true;
    // Documents still open die with the service, once for each run.
    bool end = false;
    {
        std::lock_guard lock(gStateLock);
        // Example: a service stopped after its second start finds gEndedRun at 0, so it ends the
        // open documents and records 2. Later readings of the same stopped run find 2 and end
        // nothing.
        end = gEndedRun != status.starts;
        gEndedRun = status.starts;
    }
    // EndOpenJobs runs after the lock is released, so gStateLock is not held while jobs end.
    if (end) spool::EndOpenJobs();
    return false;
}

}  // namespace

bool IsSpoolerRunning() { return SpoolerRunningNow(nullptr); }

}  // namespace w32

namespace w32::spool {

uint64_t SpoolerGeneration() {
    ServiceStatusNow status;
    // Unlike SpoolerRunningNow, this reading never ends jobs; a missing service gives start count
    // zero, as there.
    if (services::Status(kSpoolerService, status) != ERROR_SUCCESS) status.starts = 0;
    return GenerationOf(status.starts);
}

// --- Calls -----------------------------------------------------------------------

DWORD Call::Begin() {
    registry_ = Registry::Current();
    uint64_t generation = 0;
    // Without a registry, or with the service stopped, the call fails before any batch is opened,
    // so Finish then returns the status unchanged.
    if (!registry_ || !SpoolerRunningNow(&generation)) return RPC_S_SERVER_UNAVAILABLE;
    generation_ = generation;
    // The batch is opened before the loaded check, so a call that fails that check still has its
    // batch closed by Finish.
    batch_.emplace(*registry_);
    if (!registry_->IsLoaded()) return RPC_S_SERVER_UNAVAILABLE;
    return ERROR_SUCCESS;
}

// A call whose Begin failed before reading the status falls back to a fresh reading.
uint64_t Call::Generation() const { return generation_ ? *generation_ : SpoolerGeneration(); }

DWORD Call::Finish(DWORD status) {
    if (!batch_) return status;
    // What comes back is the batch's Finish answer for the call's status, not the status itself.
    DWORD result = DWORD(batch_->Finish(LONG(status)));
    batch_.reset();
    return result;
}

// Paths are taken relative to HKEY_LOCAL_MACHINE of the call's registry; registry_ is not checked
// here, so Begin must have found a registry.
RegistryKeyPtr Call::Find(std::u16string_view path) const { return registry_->Find(registry_->LocalMachine(), path); }

RegistryKeyPtr Call::Ensure(std::u16string_view path) { return registry_->Ensure(registry_->LocalMachine(), path); }

// Turns the finished status into the BOOL convention, setting the last error only on failure;
// EndStatus below does the same but returns the code.
BOOL EndBool(Call& call, DWORD status) {
    status = call.Finish(status);
    if (status == ERROR_SUCCESS) return TRUE;
    SetLastError(status);
    return FALSE;
}

DWORD EndStatus(Call& call, DWORD status) {
    status = call.Finish(status);
    if (status != ERROR_SUCCESS) SetLastError(status);
    return status;
}

// --- Rules -----------------------------------------------------------------------

namespace {
// Per-thread count of live SystemRequest objects; they can nest, and any count above zero grants
// administration.
thread_local int tSystemRequests = 0;
}  // namespace

SystemRequest::SystemRequest() { ++tSystemRequests; }
SystemRequest::~SystemRequest() { --tSystemRequests; }

bool IsAdministrator() {
    if (tSystemRequests) return true;
    const auto& settings = Machine::Current().Settings();
    // An administrator whose token is filtered by UAC does not count.
    return settings.administrator && !settings.uacFiltered;
}

bool IsThisComputer(std::u16string_view name) {
    return NamesEqual(name, Machine::Current().Settings().computerName) || NamesEqual(name, u"localhost");
}

DWORD CheckServerName(LPCWSTR name) {
    // A null or empty name means the local server.
    if (!name || !*name) return ERROR_SUCCESS;
    std::u16string_view text(name);
    // Only two backslashes followed by this computer's name or localhost pass. Two backslashes
    // alone fail the length test, and any name without them is ERROR_INVALID_NAME.
    if (text.size() > 2 && text.substr(0, 2) == u"\\\\" && IsThisComputer(text.substr(2))) return ERROR_SUCCESS;
    return ERROR_INVALID_NAME;
}

DWORD CheckAdministration(LPCWSTR serverName) {
    if (DWORD status = CheckServerName(serverName)) return status;
    // The server name is checked first, so a foreign server gives ERROR_INVALID_NAME even to an
    // administrator.
    return IsAdministrator() ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// --- Environments ----------------------------------------------------------------

std::u16string LocalEnvironmentName() {
    return Machine::Current().Settings().is64Bit ? u"Windows x64" : u"Windows NT x86";
}

namespace {

Environment MakeEnvironment(const RegistryKeyPtr& key) {
    return Environment{key->Name(), ReadString(key, u"Directory"), key};
}

std::u16string SpoolFolder(std::u16string_view below, const Environment& environment) {
    // Example: system directory C:\Windows\System32, below "drivers" and directory W32X86 give
    // C:\Windows\System32\spool\drivers\W32X86.
    return Machine::Current().SystemDirectory() + u"\\spool\\" + std::u16string(below) + u"\\" + environment.directory;
}

}  // namespace

DWORD ResolveEnvironment(Call& call, LPCWSTR name, Environment& environment) {
    // A null or empty name picks the environment that matches the machine's bitness.
    std::u16string wanted = name && *name ? std::u16string(name) : LocalEnvironmentName();
    RegistryKeyPtr key = FindNamedSubkey(call.Find(kEnvironmentsKey), wanted);
    if (!key) return ERROR_INVALID_ENVIRONMENT;
    environment = MakeEnvironment(key);
    // The Directory value becomes a single path component under the spool folders, so an empty
    // value or one containing a backslash is refused.
    if (environment.directory.empty() || environment.directory.find(u'\\') != std::u16string::npos)
        return ERROR_INVALID_ENVIRONMENT;
    return ERROR_SUCCESS;
}

std::vector<Environment> AllEnvironments(Call& call) {
    std::vector<Environment> result;
    RegistryKeyPtr environments = call.Find(kEnvironmentsKey);
    for (size_t i = 0; environments && i < environments->SubkeyCount(); ++i) {
        Environment environment = MakeEnvironment(environments->SubkeyAt(i));
        // Environments without a Directory are left out of the list rather than failing it.
        if (!environment.directory.empty()) result.push_back(std::move(environment));
    }
    return result;
}

std::u16string DriverDirectory(const Environment& environment) { return SpoolFolder(u"drivers", environment); }

std::u16string DriverVersionDirectory(const Environment& environment) {
    // The version is appended as one character, u'0' plus kDriverVersion.
    return DriverDirectory(environment) + u"\\" + std::u16string(1, char16_t(u'0' + kDriverVersion));
}

std::u16string PrintProcessorDirectory(const Environment& environment) { return SpoolFolder(u"prtprocs", environment); }

bool IsWinPrintDatatype(std::u16string_view datatype) {
    static const char16_t* const kTypes[] = {u"RAW",          u"RAW [FF appended]", u"RAW [FF auto]", u"NT EMF 1.003",
                                             u"NT EMF 1.006", u"NT EMF 1.007",      u"NT EMF 1.008",  u"TEXT",
                                             u"XPS2GDI"};
    // Each datatype is compared with NamesEqual, the same comparison used for other spooler names.
    for (const char16_t* type : kTypes)
        if (NamesEqual(datatype, type)) return true;
    return false;
}

// --- Values ----------------------------------------------------------------------

DWORD ReadDword(const RegistryKeyPtr& key, std::u16string_view name, DWORD fallback) {
    const RegistryValue* value = key ? key->FindValue(name) : nullptr;
    // A missing key or value, another type, or any size other than four bytes reads as the
    // fallback.
    if (!value || value->type != REG_DWORD || value->data.size() != 4) return fallback;
    DWORD result;
    // memcpy reads the bytes without assuming the buffer is aligned for a DWORD.
    std::memcpy(&result, value->data.data(), 4);
    return result;
}

std::vector<BYTE> ReadBinary(const RegistryKeyPtr& key, std::u16string_view name) {
    const RegistryValue* value = key ? key->FindValue(name) : nullptr;
    // A missing or non-binary value reads as empty, the same as an empty binary value.
    if (!value || value->type != REG_BINARY) return {};
    return value->data;
}

void WriteString(Registry& registry, const RegistryKeyPtr& key, std::u16string_view name, std::u16string_view value) {
    registry.SetString(key, name, value);
}

void WriteMultiString(Registry& registry, const RegistryKeyPtr& key, std::u16string_view name,
                      const std::vector<std::u16string>& items) {
    std::u16string text;
    for (const auto& item : items) {
        text += item;
        text += u'\0';
    }
    // Example: items A and B store A, NUL, B, NUL, NUL; no items store two NULs, so the value is
    // never a lone terminator.
    text += u'\0';
    if (items.empty()) text += u'\0';
    registry.SetValue(key, name, REG_MULTI_SZ, text.data(), text.size() * sizeof(char16_t));
}

void WriteBinary(Registry& registry, const RegistryKeyPtr& key, std::u16string_view name,
                 const std::vector<BYTE>& data) {
    registry.SetValue(key, name, REG_BINARY, data.data(), data.size());
}

// --- Caller's data -----------------------------------------------------------------

std::u16string Text(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

std::vector<std::u16string> TextList(LPCWSTR list) {
    std::vector<std::u16string> items;
    // Walks strings that each end in NUL, with an empty string ending the list; a null list gives
    // no items.
    for (const WCHAR* p = list; p && *p; p += WideLength(p) + 1) items.emplace_back(p);
    return items;
}

bool SameName(std::u16string_view a, std::u16string_view b) { return NamesEqual(a, b); }

DWORD DevModeBytes(const DEVMODEW* devMode, std::vector<BYTE>& bytes) {
    // Below dmFields a record cannot say which of its members hold values.
    constexpr size_t kSmallest = offsetof(DEVMODEW, dmFields) + sizeof(DWORD);
    // The record must reach at least through dmFields and be no larger than DEVMODEW, as dmSize
    // states.
    if (!devMode || devMode->dmSize < kSmallest || devMode->dmSize > sizeof(DEVMODEW)) return ERROR_INVALID_PARAMETER;
    const BYTE* data = reinterpret_cast<const BYTE*>(devMode);
    // The driver's private bytes, dmDriverExtra of them, follow the public part and are copied
    // with it.
    bytes.assign(data, data + devMode->dmSize + devMode->dmDriverExtra);
    return ERROR_SUCCESS;
}

// --- Keys --------------------------------------------------------------------------

bool IsKeyName(std::u16string_view name) {
    // A backslash would make the name a path of several keys, so it is refused along with empty
    // and over-long names.
    return !name.empty() && name.size() <= kMaxKeyNameLength && name.find(u'\\') == std::u16string_view::npos;
}

// A name too long for a key names none: the registry makes no such key.
RegistryKeyPtr FindNamedSubkey(const RegistryKeyPtr& parent, std::u16string_view name) {
    return parent && IsKeyName(name) ? parent->FindSubkey(name) : nullptr;
}

DWORD CreateSubkey(Call& call, const RegistryKeyPtr& parent, std::u16string_view name, RegistryKeyPtr& key) {
    bool created = false;
    // Keys are made non-volatile with an empty class; whether the key already existed is not
    // reported.
    return DWORD(call.registry().CreateSubkey(parent, name, false, u"", key, created));
}

void RecordRemoval(const char* function, LPCWSTR name, BOOL removed) {
    if (!IsRecordingActivity()) return;
    // The last error is read before recording and set again afterwards, so the caller sees the
    // error the removal left.
    const DWORD error = removed ? ERROR_SUCCESS : GetLastError();
    RecordActivity(std::string(function) + " " + ToUtf8(Text(name)) + ": " + std::to_string(error));
    SetLastError(error);
}

void CopyTree(Registry& registry, const RegistryKeyPtr& from, const RegistryKeyPtr& to) {
    for (size_t i = 0; i < from->ValueCount(); ++i) {
        const RegistryValue* value = from->ValueAt(i);
        registry.SetValue(to, value->name, value->type, value->data.data(), value->data.size());
    }
    for (size_t i = 0; i < from->SubkeyCount(); ++i) {
        RegistryKeyPtr child = from->SubkeyAt(i);
        RegistryKeyPtr copy;
        bool created = false;
        // Each subkey keeps its volatility and class; a subkey that cannot be created is skipped
        // with everything below it, and copying goes on.
        if (registry.CreateSubkey(to, child->Name(), child->IsVolatile(), child->ClassName(), copy, created) ==
            ERROR_SUCCESS)
            CopyTree(registry, child, copy);
    }
}

}  // namespace w32::spool
