// The privilege table and the process's enabled privileges.
#include "machine/privileges.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "machine/accounts.h"
#include "machine/machine.h"
#include "machine/paths.h"

namespace w32 {

namespace {

// One privilege of a token's set: the low part of its LUID and whether it starts enabled, which
// also decides the kPrivilegeEnabledByDefault bit that ProcessPrivileges reports.
struct Held {
    DWORD luid;
    bool enabledByDefault;
};

// What a standard user's token holds (also an administrator's filtered one).
const Held kStandardSet[] = {{19, false}, {23, true}, {25, false}, {33, false}, {34, false}};
// What an elevated administrator's token holds.
const Held kAdministratorSet[] = {
    {5, false},  {8, false},  {9, false},  {10, false}, {11, false}, {12, false}, {13, false}, {14, false},
    {15, false}, {17, false}, {18, false}, {19, false}, {20, false}, {22, false}, {23, true},  {24, false},
    {25, false}, {28, false}, {29, true},  {30, true},  {33, false}, {34, false}, {35, false}, {36, false},
};

// The process's own changes to the defaults, for the machine they were made on.
std::mutex gLock;
// Only compared by address, never dereferenced; together with the component's Close it ties
// gEnabled to one live machine.
const Machine* gMachine = nullptr;
// LUID to the state the process chose for it; a LUID absent here has the default from its set.
std::map<DWORD, bool> gEnabled;

// With gLock held: forgets the changes made on an earlier machine.
void Follow(const Machine& machine) {
    // Called with the current machine on every query and change, so an override is only ever read
    // on the machine it was made on.
    if (gMachine == &machine) return;
    gMachine = &machine;
    gEnabled.clear();
}

// The changes end with the machine they were made on. Forgetting them when
// it closes matters: the next machine may be made at the same address, and
// would otherwise start with them.
class PrivilegesComponent final : public MachineComponent {
public:
    // Takes gLock itself, like every function below, so it runs only while no caller of this file
    // holds it.
    void Close(Machine&) override {
        std::lock_guard lock(gLock);
        gMachine = nullptr;
        gEnabled.clear();
    }
};

PrivilegesComponent gPrivilegesComponent;
// The comma expression registers the component during static initialization, before main runs.
[[maybe_unused]] const bool gPrivilegesRegistered = (RegisterMachineComponent(&gPrivilegesComponent), true);

// Copies a fixed table so that HeldSet can return either set as one type.
template <size_t N>
std::vector<Held> AsVector(const Held (&set)[N]) {
    return std::vector<Held>(set, set + N);
}

// Worked out on each call from the current settings, so a change of elevation applies at once;
// overrides for LUIDs outside the new set stay stored but are no longer reported.
std::vector<Held> HeldSet(const MachineSettings& settings) {
    return IsElevated(settings) ? AsVector(kAdministratorSet) : AsVector(kStandardSet);
}

}  // namespace

// Built once, on first use, under C++ thread-safe static initialization; the LUIDs run from 2 to
// 36 without a gap, in ascending order.
const std::vector<PrivilegeName>& KnownPrivileges() {
    static const std::vector<PrivilegeName> names = {
        {2, u"SeCreateTokenPrivilege"},
        {3, u"SeAssignPrimaryTokenPrivilege"},
        {4, u"SeLockMemoryPrivilege"},
        {5, u"SeIncreaseQuotaPrivilege"},
        {6, u"SeMachineAccountPrivilege"},
        {7, u"SeTcbPrivilege"},
        {8, u"SeSecurityPrivilege"},
        {9, u"SeTakeOwnershipPrivilege"},
        {10, u"SeLoadDriverPrivilege"},
        {11, u"SeSystemProfilePrivilege"},
        {12, u"SeSystemtimePrivilege"},
        {13, u"SeProfileSingleProcessPrivilege"},
        {14, u"SeIncreaseBasePriorityPrivilege"},
        {15, u"SeCreatePagefilePrivilege"},
        {16, u"SeCreatePermanentPrivilege"},
        {17, u"SeBackupPrivilege"},
        {18, u"SeRestorePrivilege"},
        {19, u"SeShutdownPrivilege"},
        {20, u"SeDebugPrivilege"},
        {21, u"SeAuditPrivilege"},
        {22, u"SeSystemEnvironmentPrivilege"},
        {23, u"SeChangeNotifyPrivilege"},
        {24, u"SeRemoteShutdownPrivilege"},
        {25, u"SeUndockPrivilege"},
        {26, u"SeSyncAgentPrivilege"},
        {27, u"SeEnableDelegationPrivilege"},
        {28, u"SeManageVolumePrivilege"},
        {29, u"SeImpersonatePrivilege"},
        {30, u"SeCreateGlobalPrivilege"},
        {31, u"SeTrustedCredManAccessPrivilege"},
        {32, u"SeRelabelPrivilege"},
        {33, u"SeIncreaseWorkingSetPrivilege"},
        {34, u"SeTimeZonePrivilege"},
        {35, u"SeCreateSymbolicLinkPrivilege"},
        {36, u"SeDelegateSessionUserImpersonatePrivilege"},
    };
    return names;
}

// A linear search using NamesEqual; 0 can mark a miss because no entry uses it.
DWORD PrivilegeByName(std::u16string_view name) {
    for (const auto& entry : KnownPrivileges())
        if (NamesEqual(entry.name, name)) return entry.luid;
    return 0;
}

const char16_t* PrivilegeNameOf(DWORD luid) {
    for (const auto& entry : KnownPrivileges())
        if (entry.luid == luid) return entry.name;
    return nullptr;
}

// Machine::Current is called before gLock is taken, so work it does while opening a machine runs
// without gLock held.
std::vector<HeldPrivilege> ProcessPrivileges() {
    Machine& machine = Machine::Current();
    std::lock_guard lock(gLock);
    Follow(machine);
    std::vector<HeldPrivilege> result;
    for (const Held& held : HeldSet(machine.Settings())) {
        auto changed = gEnabled.find(held.luid);
        // Example: a standard user who called SetProcessPrivilege(19, true) gets enabled true for
        // 19, while 23 with no override keeps its default true.
        bool enabled = changed == gEnabled.end() ? held.enabledByDefault : changed->second;
        // Continuing the example, 19 is reported with attributes 2 and 23 with 3 (both bits), the
        // others with 0.
        result.push_back({held.luid, (held.enabledByDefault ? kPrivilegeEnabledByDefault : 0u) |
                                         (enabled ? kPrivilegeEnabled : 0u)});
    }
    return result;
}

bool SetProcessPrivilege(DWORD luid, bool enabled) {
    Machine& machine = Machine::Current();
    std::lock_guard lock(gLock);
    Follow(machine);
    auto set = HeldSet(machine.Settings());
    // Only a privilege in the token's set can change; a standard user asking for 20 gets false and
    // nothing is stored.
    if (std::none_of(set.begin(), set.end(), [luid](const Held& h) { return h.luid == luid; })) return false;
    // Storing the default value still counts as an override; the reported state is the same either
    // way.
    gEnabled[luid] = enabled;
    return true;
}

void DisableAllProcessPrivileges() {
    Machine& machine = Machine::Current();
    std::lock_guard lock(gLock);
    Follow(machine);
    // Writes an explicit false for each held LUID, including 23, which is enabled by default, so
    // 23 is then reported with only the by-default bit.
    for (const Held& held : HeldSet(machine.Settings())) gEnabled[held.luid] = false;
}

// Goes through ProcessPrivileges, so it shares its lock, machine check and defaults; a LUID the
// token does not hold gives false.
bool IsProcessPrivilegeEnabled(DWORD luid) {
    for (const HeldPrivilege& held : ProcessPrivileges())
        if (held.luid == luid) return (held.attributes & kPrivilegeEnabled) != 0;
    return false;
}

}  // namespace w32
