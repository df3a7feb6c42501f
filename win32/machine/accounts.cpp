// The machine's users and the groups of the logged-on user's token.
#include "machine/accounts.h"

#include <string>

#include "machine/machine.h"
#include "machine/paths.h"
#include "machine/registry.h"
#include "machine/unicode.h"
#include "winreg.h"

namespace w32 {

namespace {

constexpr std::u16string_view kProfileListKey = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

constexpr DWORD kEnabledGroup = kGroupMandatory | kGroupEnabledByDefault | kGroupEnabled;

// The logon session of the user: S-1-5-5-0-<n>, fixed for a machine.
constexpr const char16_t* kLogonSessionSid = u"S-1-5-5-0-236812";

std::filesystem::path HostFolder(const Machine& machine, const std::u16string& windowsPath) {
    std::u16string normalized = NormalizeWindowsPath(windowsPath, u"C:\\");
    return ResolveOnDrive(machine.DriveRoot(), normalized).host;
}

}  // namespace

const char16_t* const kServiceProfileSids[3] = {u"S-1-5-18", u"S-1-5-19", u"S-1-5-20"};

bool IsElevated(const MachineSettings& settings) { return settings.administrator && !settings.uacFiltered; }

std::u16string UserSid(const MachineSettings& settings) { return UserSidString(settings.userName); }

std::vector<TokenGroupEntry> UserTokenGroups(const MachineSettings& settings) {
    std::vector<TokenGroupEntry> groups;
    groups.push_back({u"S-1-1-0", kEnabledGroup});  // Everyone
    if (settings.administrator) {
        // Administrators: the owner of what an elevated token makes; only a
        // group to deny through in a filtered token.
        const DWORD local = IsElevated(settings) ? kEnabledGroup : kGroupUseForDenyOnly;
        const DWORD admins = IsElevated(settings) ? kEnabledGroup | kGroupOwner : kGroupUseForDenyOnly;
        groups.push_back({u"S-1-5-114", local});  // local account and member of Administrators
        groups.push_back({u"S-1-5-32-544", admins});
    }
    groups.push_back({u"S-1-5-32-545", kEnabledGroup});  // Users
    groups.push_back({u"S-1-5-4", kEnabledGroup});       // INTERACTIVE
    groups.push_back({u"S-1-2-1", kEnabledGroup});       // CONSOLE LOGON
    groups.push_back({u"S-1-5-11", kEnabledGroup});      // Authenticated Users
    groups.push_back({u"S-1-5-15", kEnabledGroup});      // This Organization
    groups.push_back({u"S-1-5-113", kEnabledGroup});     // Local account
    groups.push_back({kLogonSessionSid, kEnabledGroup | kGroupLogonId});
    groups.push_back({u"S-1-2-0", kEnabledGroup});       // LOCAL
    groups.push_back({u"S-1-5-64-10", kEnabledGroup});   // NTLM Authentication
    // The integrity level: high for an elevated token, medium otherwise.
    groups.push_back({IsElevated(settings) ? u"S-1-16-12288" : u"S-1-16-8192", kGroupIntegrity | kGroupIntegrityEnabled});
    return groups;
}

std::u16string AddMachineUser(Machine& machine, const std::u16string& name) {
    if (name.empty() || name.find_first_of(u"\\/:*?\"<>|") != std::u16string::npos)
        throw MachineError("bad user name '" + ToUtf8(name) + "'");
    auto registry = Registry::Current();
    if (!registry) throw MachineError("the machine has no registry");
    const std::u16string profile = u"C:\\Users\\" + name;

    Registry::Batch batch(*registry);
    RegistryKeyPtr list = registry->Ensure(registry->LocalMachine(), kProfileListKey);
    if (!list) throw MachineError("cannot make the profile list");
    // An account that has a profile keeps it.
    std::u16string sid;
    const std::u16string machineUser = UserSidString(machine.Settings().userName);
    if (NamesEqual(name, machine.Settings().userName)) sid = machineUser;
    for (size_t i = 0; sid.empty() && i < list->SubkeyCount(); ++i) {
        RegistryKeyPtr entry = list->SubkeyAt(i);
        const RegistryValue* path = entry->FindValue(u"ProfileImagePath");
        if (!path || path->data.size() < 2) continue;
        std::u16string text(reinterpret_cast<const char16_t*>(path->data.data()), path->data.size() / 2);
        while (!text.empty() && text.back() == 0) text.pop_back();
        if (NamesEqual(text, profile)) sid = entry->Name();
    }
    if (sid.empty()) {
        // Local accounts share the machine's domain part and take the next
        // relative id after the machine's user (1001).
        const std::u16string domain = machineUser.substr(0, machineUser.rfind(u'-') + 1);
        for (unsigned rid = 1002;; ++rid) {
            std::u16string candidate = domain + FromUtf8(std::to_string(rid));
            if (!list->FindSubkey(candidate)) {
                sid = candidate;
                break;
            }
        }
    }
    RegistryKeyPtr entry = registry->Ensure(list, sid);
    if (!entry) throw MachineError("cannot add the profile of " + ToUtf8(name));
    if (!entry->FindValue(u"ProfileImagePath")) registry->SetString(entry, u"ProfileImagePath", profile, REG_EXPAND_SZ);
    if (batch.Finish(ERROR_SUCCESS) != ERROR_SUCCESS) throw MachineError("cannot write the profile list");

    if (machine.HasDrive()) {
        for (const char16_t* below : {u"\\AppData\\Roaming", u"\\AppData\\Local\\Temp", u"\\Desktop", u"\\Documents"}) {
            std::error_code ec;
            std::filesystem::create_directories(HostFolder(machine, profile + below), ec);
            if (ec) throw MachineError("cannot make the profile folders of " + ToUtf8(name) + ": " + ec.message());
        }
    }
    return sid;
}

}  // namespace w32
