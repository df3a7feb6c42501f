// The accounts of the simulated computer: the users with their SIDs and
// profile folders, and what the logged-on user's access token holds.
//
// The machine's user (MachineSettings::userName) is logged on and runs every
// program. Its token follows the settings `administrator` and `uacFiltered`
// as a Windows 10 logon gives it:
//  - a standard user: no Administrators group, medium integrity;
//  - an administrator whose token is filtered (UAC on, not elevated): the
//    Administrators group and "local account and member of Administrators"
//    are there but only for deny (SE_GROUP_USE_FOR_DENY_ONLY), medium
//    integrity, the few privileges of a standard user;
//  - an elevated administrator: Administrators enabled and the token's
//    owner, high integrity, the administrator's privileges.
// The other users exist as accounts with profiles (ProfileList in HKLM and a
// folder below C:\Users); they never run programs here.
#pragma once
#include <string>
#include <vector>

#include "minwindef.h"
#include "machine/settings.h"

namespace w32 {

class Machine;

// SE_GROUP_* attributes of a token's groups.
constexpr DWORD kGroupMandatory = 0x00000001;
constexpr DWORD kGroupEnabledByDefault = 0x00000002;
constexpr DWORD kGroupEnabled = 0x00000004;
constexpr DWORD kGroupOwner = 0x00000008;
constexpr DWORD kGroupUseForDenyOnly = 0x00000010;
constexpr DWORD kGroupIntegrity = 0x00000020;
constexpr DWORD kGroupIntegrityEnabled = 0x00000040;
constexpr DWORD kGroupLogonId = 0xC0000000;

// A SID in its string form (S-1-5-32-544) with the attributes it has in a token.
struct TokenGroupEntry {
    std::u16string sid;
    DWORD attributes;
};

// The groups of the logged-on user's token, in the order Windows lists them.
std::vector<TokenGroupEntry> UserTokenGroups(const MachineSettings& settings);
// The user's own SID (S-1-5-21-...-1001).
std::u16string UserSid(const MachineSettings& settings);
// Whether the token runs elevated (an administrator whose token is not filtered).
bool IsElevated(const MachineSettings& settings);

// The well-known SIDs of the service accounts that have profiles on every
// Windows: LocalSystem, LocalService and NetworkService.
extern const char16_t* const kServiceProfileSids[3];

// Adds a local user with its profile: the folders a first logon makes below
// C:\Users\<name> (AppData\Roaming, AppData\Local, Desktop, Documents) and
// the user's entry in ProfileList with ProfileImagePath. Returns the user's
// SID. A user that exists keeps what it has. Throws MachineError when the
// folders cannot be made or the registry not written.
std::u16string AddMachineUser(Machine& machine, const std::u16string& name);

}  // namespace w32
