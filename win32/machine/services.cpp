// The service database and the states of the services (services.h).
#include "machine/services.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

#include "machine/activity.h"
#include "machine/machine.h"
#include "machine/paths.h"
#include "machine/registry.h"
#include "machine/unicode.h"
#include "winreg.h"

namespace w32 {

namespace {

// Definitions live under one key per service here, and their changing state lives in a key of the
// same name under kStateKey, so listing the subkeys of Services finds definitions only.
constexpr std::u16string_view kServicesKey = u"SYSTEM\\CurrentControlSet\\Services";
constexpr std::u16string_view kStateKey = u"SYSTEM\\CurrentControlSet\\Control\\ServiceState";

// Win32 errors, kept here so that the machine needs no Win32 error header.
constexpr DWORD kErrorAccessDenied = 5;
constexpr DWORD kErrorDependentServicesRunning = 1051;
constexpr DWORD kErrorInvalidServiceControl = 1052;
constexpr DWORD kErrorServiceAlreadyRunning = 1056;
constexpr DWORD kErrorServiceDisabled = 1058;
constexpr DWORD kErrorServiceDoesNotExist = 1060;
constexpr DWORD kErrorServiceCannotAcceptCtrl = 1061;
constexpr DWORD kErrorServiceNotActive = 1062;
constexpr DWORD kErrorProcessAborted = 1067;
constexpr DWORD kErrorServiceDependencyFail = 1068;

// Bits of ServiceStatusNow::controlsAccepted; Status grants stop and shutdown together.
constexpr DWORD kAcceptStop = 0x1;
constexpr DWORD kAcceptPauseContinue = 0x2;
constexpr DWORD kAcceptShutdown = 0x4;

// Only these four states are timed phases that Status may move on.
bool IsPending(DWORD state) {
    return state == kServiceStartPending || state == kServiceStopPending || state == kServicePausePending ||
           state == kServiceContinuePending;
}

// Names used in activity entries; any other number reads as unknown.
const char* StateName(DWORD state) {
    switch (state) {
        case kServiceStopped: return "stopped";
        case kServiceStartPending: return "start pending";
        case kServiceStopPending: return "stop pending";
        case kServiceRunning: return "running";
        case kServiceContinuePending: return "continue pending";
        case kServicePausePending: return "pause pending";
        case kServicePaused: return "paused";
    }
    return "unknown";
}

// With a tick the entry is dated at that tick, as Status does for a phase that ended before anyone
// looked; without one it takes the present moment.
void RecordState(std::u16string_view name, DWORD state, std::optional<ULONGLONG> tick = std::nullopt) {
    if (!IsRecordingActivity()) return;
    std::string what = "service " + ToUtf8(name) + " " + StateName(state);
    if (tick) {
        RecordActivityAt(*tick, std::move(what));
    } else {
        RecordActivity(std::move(what));
    }
}

// The runtime value that says how long a pending state lasts.
std::u16string_view DurationValue(DWORD pending) {
    // Continue-pending has no value of its own and shares PauseTime with pause-pending.
    switch (pending) {
        case kServiceStartPending: return u"StartTime";
        case kServiceStopPending: return u"StopTime";
        default: return u"PauseTime";
    }
}

// A value of any type with exactly four bytes counts; any other size, a missing value or a null
// key gives the fallback.
DWORD ReadDword(const RegistryKeyPtr& key, std::u16string_view name, DWORD fallback) {
    const RegistryValue* value = key ? key->FindValue(name) : nullptr;
    if (!value || value->data.size() != 4) return fallback;
    DWORD number;
    std::memcpy(&number, value->data.data(), 4);
    return number;
}

// Like ReadDword with eight bytes, except that a missing or wrongly sized value reads as 0.
ULONGLONG ReadQword(const RegistryKeyPtr& key, std::u16string_view name) {
    const RegistryValue* value = key ? key->FindValue(name) : nullptr;
    if (!value || value->data.size() != 8) return 0;
    ULONGLONG number;
    std::memcpy(&number, value->data.data(), 8);
    return number;
}

// The type is not checked; all trailing NULs are dropped, so text stored with several NULs still
// compares by its characters.
std::u16string ReadText(const RegistryKeyPtr& key, std::u16string_view name) {
    const RegistryValue* value = key ? key->FindValue(name) : nullptr;
    if (!value) return {};
    std::u16string text(reinterpret_cast<const char16_t*>(value->data.data()), value->data.size() / 2);
    while (!text.empty() && text.back() == 0) text.pop_back();
    return text;
}

// Empty pieces are skipped rather than ending the list, unlike ReadMultiString, so a doubled NUL
// in the middle does not cut the list short.
std::vector<std::u16string> ReadList(const RegistryKeyPtr& key, std::u16string_view name) {
    const RegistryValue* value = key ? key->FindValue(name) : nullptr;
    std::vector<std::u16string> list;
    if (!value) return list;
    std::u16string all(reinterpret_cast<const char16_t*>(value->data.data()), value->data.size() / 2);
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find(u'\0', start);
        if (end == std::u16string::npos) end = all.size();
        if (end > start) list.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return list;
}

// One use of the database: the registry locked, the keys at hand.
class Database {
public:
    // The batch lives as long as the object, so each public call below runs with the registry
    // locked, across processes too, and sees one state from start to end.
    Database() : registry_(Registry::Current()) {
        if (registry_) batch_.emplace(*registry_);
    }

    // Valid only when a registry exists; the callers reach it only after Config returned a key,
    // which needs one.
    Registry& registry() { return *registry_; }
    // Null while the machine is closing, when it has no registry.
    RegistryKeyPtr Services() {
        // Null also while the registry is not loaded yet, so every call through Config then
        // reports kErrorServiceDoesNotExist.
        if (!registry_ || !registry_->IsLoaded()) return nullptr;
        return registry_->Find(registry_->LocalMachine(), kServicesKey);
    }
    RegistryKeyPtr Config(std::u16string_view name) {
        RegistryKeyPtr services = Services();
        return services ? services->FindSubkey(name) : nullptr;
    }
    RegistryKeyPtr Runtime(std::u16string_view name) {
        return registry_->Ensure(registry_->LocalMachine(), std::u16string(kStateKey) + u"\\" + std::u16string(name));
    }
    ULONGLONG Now() { return Machine::Current().TheClock().NowFileTime(); }

    // Stored as REG_QWORD in host byte order, which ReadQword reads back by its size alone.
    void SetQword(const RegistryKeyPtr& key, std::u16string_view name, ULONGLONG value) {
        registry_->SetValue(key, name, REG_QWORD, &value, sizeof(value));
    }

    // The status of a service whose key exists, after moving a pending state
    // that has run its time.
    ServiceStatusNow Status(const RegistryKeyPtr& config) {
        RegistryKeyPtr runtime = Runtime(config->Name());
        ServiceStatusNow status;
        // Type defaults to 0x10 and State to stopped when the values are missing, so a service
        // with no state values reads as stopped.
        status.type = ReadDword(config, u"Type", 0x10);
        status.state = ReadDword(runtime, u"State", kServiceStopped);
        status.starts = ReadDword(runtime, u"Starts", 0);
        status.exitCode = ReadDword(runtime, u"ExitCode", 0);
        if (IsPending(status.state)) {
            const DWORD pending = status.state;
            // A phase begun later than now was begun on another clock (a
            // virtual clock of another opening of the machine, which starts
            // at the same moment): its time counts as passed.
            const ULONGLONG now = Now(), since = ReadQword(runtime, u"Since");
            // File times count 100 ns, so dividing by 10000 gives milliseconds; a Since later than
            // now gives the largest value, which makes the phase count as over.
            const ULONGLONG elapsed = now >= since ? (now - since) / 10000 : ~0ull;
            const DWORD duration = ReadDword(runtime, DurationValue(pending), 0);
            // Example: Spooler starting with StartTime 1000 is running once 1000 ms have passed;
            // the new state and exit code are written back, so later reads find it without this
            // check.
            if (elapsed >= duration) {
                // Only a start phase with StartFails set fails, ending stopped with
                // kErrorProcessAborted; every other phase ends with exit code 0.
                const bool fails = pending == kServiceStartPending && ReadDword(runtime, u"StartFails", 0) != 0;
                status.state = EndOf(pending, fails);
                status.exitCode = fails ? kErrorProcessAborted : 0;
                registry_->SetDword(runtime, u"State", status.state);
                registry_->SetDword(runtime, u"ExitCode", status.exitCode);
                // Noted at the tick the phase ended.
                const ULONGLONG tick = Machine::Current().TheClock().TickCount();
                // The entry is dated back by how far past its end the phase is: 1300 ms elapsed of
                // 1000 dates it 300 before the current tick, never below 0; an unknown start dates
                // it now.
                const ULONGLONG late = elapsed == ~0ull ? 0 : elapsed - duration;
                RecordState(config->Name(), status.state, tick >= late ? tick - late : 0);
            } else {
                const DWORD interval = ReadDword(runtime, u"CheckPointInterval", 0);
                // Check points rise by one per interval: Spooler with interval 500 reports 1
                // before 500 ms and 2 from 500 to 999; an interval of 0 keeps it at 1.
                status.checkPoint = 1 + (interval ? DWORD(elapsed / interval) : 0);
                status.waitHint = ReadDword(runtime, u"WaitHint", 0);
            }
        }
        if (status.state == kServiceRunning || status.state == kServicePaused) {
            // A missing AcceptsStop counts as accepting stop and a missing AcceptsPause as not;
            // only running or paused services accept any control.
            if (ReadDword(runtime, u"AcceptsStop", 1)) status.controlsAccepted |= kAcceptStop | kAcceptShutdown;
            if (ReadDword(runtime, u"AcceptsPause", 0)) status.controlsAccepted |= kAcceptPauseContinue;
        }
        if (status.state != kServiceStopped) {
            // A stand-in for the process the service runs in: a number fixed
            // by the name, like no process of the machine's own.
            DWORD hash = 2166136261u;
            // Each character passes through FoldNameChar before hashing; the result lies from
            // 0x10000 to 0x1FFFC, is a multiple of 4 and is the same on every call for the same
            // name.
            for (char16_t c : config->Name()) hash = (hash ^ FoldNameChar(c)) * 16777619u;
            status.processId = 0x10000 + (hash % 0x4000) * 4;
        }
        return status;
    }

    // The state a pending one ends in.
    static DWORD EndOf(DWORD pending, bool startFails) {
        // Continue-pending falls to the default and ends running.
        switch (pending) {
            case kServiceStartPending: return startFails ? kServiceStopped : kServiceRunning;
            case kServiceStopPending: return kServiceStopped;
            case kServicePausePending: return kServicePaused;
            default: return kServiceRunning;
        }
    }

    // Sets the state, and the moment a pending one began.
    void Enter(const RegistryKeyPtr& config, DWORD state) {
        RegistryKeyPtr runtime = Runtime(config->Name());
        const bool starting = state == kServiceStartPending;
        // Starts counts every start attempt, including those that fail.
        if (starting) registry_->SetDword(runtime, u"Starts", ReadDword(runtime, u"Starts", 0) + 1);
        RecordState(config->Name(), state);
        // A phase that takes no time ends as it begins.
        if (IsPending(state) && ReadDword(runtime, DurationValue(state), 0) == 0) {
            // With a zero duration the pending state is recorded and at once replaced by its end,
            // so no reader sees it pending; a failing zero-time start ends stopped with
            // kErrorProcessAborted.
            state = EndOf(state, starting && ReadDword(runtime, u"StartFails", 0) != 0);
            RecordState(config->Name(), state);
        }
        registry_->SetDword(runtime, u"State", state);
        registry_->SetDword(runtime, u"ExitCode", starting && state == kServiceStopped ? kErrorProcessAborted : 0);
        // Since is written for every state, pending or not; Status reads it only while a phase is
        // pending.
        SetQword(runtime, u"Since", Now());
    }

    // The services whose DependOnService names this one.
    std::vector<RegistryKeyPtr> DirectDependants(std::u16string_view name) {
        std::vector<RegistryKeyPtr> found;
        RegistryKeyPtr services = Services();
        // Every service key is scanned and its DependOnService list compared by NamesEqual, so the
        // cost grows with the number of services.
        for (size_t i = 0; services && i < services->SubkeyCount(); ++i) {
            RegistryKeyPtr candidate = services->SubkeyAt(i);
            for (const auto& needed : ReadList(candidate, u"DependOnService"))
                if (NamesEqual(needed, name)) found.push_back(candidate);
        }
        return found;
    }

    // Every service that needs `name`, those deepest in the chain first.
    std::vector<RegistryKeyPtr> AllDependants(std::u16string_view name) {
        std::vector<RegistryKeyPtr> order;
        // Depth-first, adding a service only after the services that depend on it. Example: for
        // RpcSs with the default services, Fax is added, then Spooler, then stisvc.
        std::function<void(std::u16string_view, unsigned)> visit = [&](std::u16string_view of, unsigned depth) {
            if (depth > 32) return;  // a loop of dependencies ends here
            for (const RegistryKeyPtr& dependant : DirectDependants(of)) {
                if (std::find(order.begin(), order.end(), dependant) != order.end()) continue;
                visit(dependant->Name(), depth + 1);
                // Checked again because the recursive visit may already have added this service by
                // another path, as in a loop of dependencies.
                if (std::find(order.begin(), order.end(), dependant) == order.end()) order.push_back(dependant);
            }
        };
        visit(name, 0);
        return order;
    }

    DWORD Start(const RegistryKeyPtr& config, unsigned depth) {
        // A missing Start value counts as demand start, so only an explicit disabled value stops
        // the start.
        if (ReadDword(config, u"Start", kServiceDemandStart) == kServiceDisabled) return kErrorServiceDisabled;
        // Any state but stopped, pending ones included, counts as already running.
        if (Status(config).state != kServiceStopped) return kErrorServiceAlreadyRunning;
        // What it needs runs first; here that takes no time.
        for (const auto& needed : ReadList(config, u"DependOnService")) {
            RegistryKeyPtr dependency = Config(needed);
            // A dependency with no key, or a chain deeper than 32, fails the whole start.
            if (!dependency || depth > 32) return kErrorServiceDependencyFail;
            const DWORD state = Status(dependency).state;
            if (state == kServiceRunning || state == kServicePaused) continue;
            // A dependency is started and then entered as running at once, so it never waits out
            // its start time; its Starts rises only once, since entering running is no start.
            // Example: starting Fax with Spooler stopped leaves Spooler running and Fax
            // start-pending for 500 ms.
            DWORD error = Start(dependency, depth + 1);
            // Already-running is accepted because a dependency in a pending phase reports it; it
            // is then forced running as well.
            if (error != ERROR_SUCCESS && error != kErrorServiceAlreadyRunning) return kErrorServiceDependencyFail;
            Enter(dependency, kServiceRunning);
        }
        Enter(config, kServiceStartPending);
        return ERROR_SUCCESS;
    }

    // Returns the batch's Finish result, or success when there is no registry; the callers turn a
    // failure into kErrorAccessDenied.
    LONG Finish() { return batch_ ? batch_->Finish(ERROR_SUCCESS) : LONG(ERROR_SUCCESS); }

private:
    std::shared_ptr<Registry> registry_;
    // Empty while the machine has no registry.
    std::optional<Registry::Batch> batch_;
};

// Overwrites whatever the service had, definition and state alike, so a running service written as
// stopped reads as stopped afterwards.
void WriteDefinition(Registry& registry, const ServiceDefinition& service) {
    RegistryKeyPtr services = registry.Ensure(registry.LocalMachine(), kServicesKey);
    RegistryKeyPtr config = registry.Ensure(services, service.name);
    registry.SetDword(config, u"Type", service.type);
    registry.SetDword(config, u"Start", service.start);
    registry.SetDword(config, u"ErrorControl", 1);
    registry.SetString(config, u"ImagePath", service.imagePath, REG_EXPAND_SZ);
    registry.SetString(config, u"DisplayName", service.displayName);
    registry.SetString(config, u"ObjectName", u"LocalSystem");
    if (!service.dependencies.empty()) {
        std::u16string list;
        // Each name ends in a NUL and one more NUL ends the list: a list holding only RPCSS gives
        // 7 units, 14 bytes.
        for (const auto& name : service.dependencies) list += name + u'\0';
        list += u'\0';
        registry.SetValue(config, u"DependOnService", REG_MULTI_SZ, list.data(), list.size() * sizeof(char16_t));
    }
    RegistryKeyPtr runtime =
        registry.Ensure(registry.LocalMachine(), std::u16string(kStateKey) + u"\\" + service.name);
    // A service defined as running begins with one counted start.
    registry.SetDword(runtime, u"State", service.running ? kServiceRunning : kServiceStopped);
    registry.SetDword(runtime, u"Starts", service.running ? 1 : 0);
    registry.SetDword(runtime, u"ExitCode", 0);
    registry.SetDword(runtime, u"StartTime", service.startTime);
    registry.SetDword(runtime, u"StopTime", service.stopTime);
    registry.SetDword(runtime, u"WaitHint", service.waitHint);
    registry.SetDword(runtime, u"CheckPointInterval", service.checkPointInterval);
    registry.SetDword(runtime, u"StartFails", service.startFails ? 1 : 0);
    registry.SetDword(runtime, u"AcceptsStop", service.acceptsStop ? 1 : 0);
    registry.SetDword(runtime, u"AcceptsPause", service.acceptsPause ? 1 : 0);
    registry.SetDword(runtime, u"PauseTime", service.pauseTime);
}

// Four services: Spooler needs RPCSS, Fax needs Spooler and stisvc needs RpcSs.
std::vector<ServiceDefinition> DefaultServices() {
    ServiceDefinition rpc;
    rpc.name = u"RpcSs";
    rpc.displayName = u"Remote Procedure Call (RPC)";
    rpc.type = 0x20;  // SERVICE_WIN32_SHARE_PROCESS
    rpc.start = kServiceAutoStart;
    rpc.imagePath = u"%SystemRoot%\\system32\\svchost.exe -k rpcss -p";
    rpc.running = true;
    // RpcSs refuses stop, so Stop on it returns kErrorInvalidServiceControl.
    rpc.acceptsStop = false;

    ServiceDefinition spooler;
    spooler.name = u"Spooler";
    spooler.displayName = u"Print Spooler";
    spooler.type = 0x110;  // its own process, interactive
    spooler.start = kServiceAutoStart;
    spooler.imagePath = u"%SystemRoot%\\System32\\spoolsv.exe";
    // Differs in case from the key RpcSs, so it names that service only where the lookups ignore
    // case.
    spooler.dependencies = {u"RPCSS"};
    spooler.running = true;
    spooler.startTime = 1000, spooler.stopTime = 1000, spooler.waitHint = 2000, spooler.checkPointInterval = 500;

    ServiceDefinition fax;
    fax.name = u"Fax";
    fax.displayName = u"Fax";
    fax.start = kServiceDemandStart;
    fax.imagePath = u"%systemroot%\\system32\\fxssvc.exe";
    fax.dependencies = {u"Spooler"};
    fax.startTime = 500, fax.stopTime = 500, fax.waitHint = 1000, fax.checkPointInterval = 250;

    ServiceDefinition still;
    still.name = u"stisvc";
    still.displayName = u"Windows Image Acquisition (WIA)";
    still.type = 0x20;
    still.start = kServiceAutoStart;
    still.imagePath = u"%SystemRoot%\\system32\\svchost.exe -k imgsvc";
    still.dependencies = {u"RpcSs"};
    still.running = true;
    still.startTime = 2000, still.stopTime = 1500, still.waitHint = 3000, still.checkPointInterval = 500;
    return {rpc, spooler, fax, still};
}

// Lays out the standard services a machine lacks (all of them when it is new).
class ServicesComponent final : public MachineComponent {
public:
    // After the registry, before the spooler.
    int Rank() const override { return 20; }
    // A new machine and a reopened one alike get every standard service they lack.
    void Create(Machine&) override { LayOut(); }
    void Open(Machine&) override { LayOut(); }

private:
    // Only services with no key are written, so existing definitions and states, changed or not,
    // survive reopening.
    static void LayOut() {
        auto registry = Registry::Current();
        if (!registry) return;
        Registry::Batch batch(*registry);
        RegistryKeyPtr services = registry->Ensure(registry->LocalMachine(), kServicesKey);
        for (const ServiceDefinition& service : DefaultServices())
            if (!services->FindSubkey(service.name)) WriteDefinition(*registry, service);
    }
};

ServicesComponent gComponent;
// Registration happens when this file's statics are initialized.
[[maybe_unused]] const bool gRegistered = (RegisterMachineComponent(&gComponent), true);

}  // namespace

namespace services {

DWORD Find(std::u16string_view wanted, std::u16string& name) {
    Database db;
    // An empty name or one containing a backslash is refused without a lookup; on success name
    // receives the spelling stored in the key.
    RegistryKeyPtr config = wanted.empty() || wanted.find(u'\\') != std::u16string_view::npos ? nullptr : db.Config(wanted);
    if (!config) return kErrorServiceDoesNotExist;
    name = config->Name();
    return ERROR_SUCCESS;
}

DWORD Status(std::u16string_view name, ServiceStatusNow& status) {
    Database db;
    RegistryKeyPtr config = db.Config(name);
    if (!config) return kErrorServiceDoesNotExist;
    status = db.Status(config);
    // Status may write back a finished phase, so a failed Finish is reported as
    // kErrorAccessDenied.
    return db.Finish() == ERROR_SUCCESS ? ERROR_SUCCESS : kErrorAccessDenied;
}

DWORD DisplayName(std::u16string_view name, std::u16string& displayName) {
    Database db;
    RegistryKeyPtr config = db.Config(name);
    if (!config) return kErrorServiceDoesNotExist;
    displayName = ReadText(config, u"DisplayName");
    // An empty or missing DisplayName falls back to the key's name.
    if (displayName.empty()) displayName = config->Name();
    return ERROR_SUCCESS;
}

DWORD Start(std::u16string_view name) {
    Database db;
    RegistryKeyPtr config = db.Config(name);
    if (!config) return kErrorServiceDoesNotExist;
    DWORD error = db.Start(config, 0);
    // A start that failed on its own keeps its error; only a successful one turns a failed Finish
    // into kErrorAccessDenied.
    if (db.Finish() != ERROR_SUCCESS && error == ERROR_SUCCESS) error = kErrorAccessDenied;
    return error;
}

DWORD Stop(std::u16string_view name) {
    Database db;
    RegistryKeyPtr config = db.Config(name);
    if (!config) return kErrorServiceDoesNotExist;
    const ServiceStatusNow status = db.Status(config);
    // The checks run in order: not active, in a pending phase, refusing stop, then running direct
    // dependants. Example: stopping Spooler while Fax runs returns kErrorDependentServicesRunning.
    if (status.state == kServiceStopped) return kErrorServiceNotActive;
    if (status.state != kServiceRunning && status.state != kServicePaused) return kErrorServiceCannotAcceptCtrl;
    if (!(status.controlsAccepted & kAcceptStop)) return kErrorInvalidServiceControl;
    // Only direct dependants are checked, and any state but stopped, pending included, blocks the
    // stop.
    for (const RegistryKeyPtr& dependant : db.DirectDependants(config->Name()))
        if (db.Status(dependant).state != kServiceStopped) return kErrorDependentServicesRunning;
    db.Enter(config, kServiceStopPending);
    return db.Finish() == ERROR_SUCCESS ? ERROR_SUCCESS : kErrorAccessDenied;
}

namespace {

// Pauses (or continues) a service: `from` is the state the control moves
// on, `pending` the state it passes through, `done` the state it ends in.
DWORD PauseOrContinue(std::u16string_view name, DWORD from, DWORD pending, DWORD done) {
    Database db;
    RegistryKeyPtr config = db.Config(name);
    if (!config) return kErrorServiceDoesNotExist;
    const ServiceStatusNow status = db.Status(config);
    if (status.state == kServiceStopped) return kErrorServiceNotActive;
    // A phase in progress blocks the control, whatever it is moving to.
    if (IsPending(status.state)) return kErrorServiceCannotAcceptCtrl;
    if (!(status.controlsAccepted & kAcceptPauseContinue)) return kErrorInvalidServiceControl;
    // A service already in the target state succeeds without writing, so pausing a paused service
    // is no error.
    if (status.state == done) return ERROR_SUCCESS;
    // Enter ends the phase at once when PauseTime is 0.
    if (status.state == from) db.Enter(config, pending);
    return db.Finish() == ERROR_SUCCESS ? ERROR_SUCCESS : kErrorAccessDenied;
}

}  // namespace

DWORD Pause(std::u16string_view name) {
    return PauseOrContinue(name, kServiceRunning, kServicePausePending, kServicePaused);
}

DWORD Continue(std::u16string_view name) {
    return PauseOrContinue(name, kServicePaused, kServiceContinuePending, kServiceRunning);
}

DWORD Dependants(std::u16string_view name, std::vector<Dependant>& dependants) {
    Database db;
    RegistryKeyPtr config = db.Config(name);
    if (!config) return kErrorServiceDoesNotExist;
    dependants.clear();
    // Listed deepest dependants first, each with its status worked out now, which may write back
    // finished phases.
    for (const RegistryKeyPtr& key : db.AllDependants(config->Name())) {
        std::u16string display = ReadText(key, u"DisplayName");
        dependants.push_back({key->Name(), display.empty() ? key->Name() : display, db.Status(key)});
    }
    return ERROR_SUCCESS;
}

// Overwrites any service of that name, state included; see WriteDefinition.
void Add(const ServiceDefinition& service) {
    auto registry = Registry::Current();
    if (!registry) return;
    Registry::Batch batch(*registry);
    WriteDefinition(*registry, service);
}

// Sets the state directly, with no pending phase and no check of dependencies; Since stays as it
// was.
void Force(std::u16string_view name, bool running) {
    Database db;
    RegistryKeyPtr config = db.Config(name);
    if (!config) return;
    RegistryKeyPtr runtime = db.Runtime(config->Name());
    const DWORD state = db.Status(config).state;
    // Starts rises only when moving into running from another state, and a state entry is recorded
    // only when the state changes.
    if (running && state != kServiceRunning)
        db.registry().SetDword(runtime, u"Starts", ReadDword(runtime, u"Starts", 0) + 1);
    db.registry().SetDword(runtime, u"State", running ? kServiceRunning : kServiceStopped);
    db.registry().SetDword(runtime, u"ExitCode", 0);
    if (state != (running ? kServiceRunning : kServiceStopped))
        RecordState(config->Name(), running ? kServiceRunning : kServiceStopped);
}

}  // namespace services
}  // namespace w32
