// Privileges of the logged-on user's token, and their state in the process.
//
// Each privilege has the locally unique identifier Windows gives it (the
// LUID's low part, the high part being 0), so that a value looked up by name
// can be compared with one a program wrote down. Which privileges the token
// holds follows the machine's settings (accounts.h): an elevated
// administrator holds the administrator's set, anyone else the standard
// user's. Whether one is enabled is the process's own state, as the
// enabling done through a process's token concerns that process only; it
// starts from the default of each privilege and is kept until the process
// ends or the machine it ran on is closed.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "minwindef.h"
#include "machine/settings.h"

namespace w32 {

// SE_PRIVILEGE_* attributes.
constexpr DWORD kPrivilegeEnabledByDefault = 0x00000001;
constexpr DWORD kPrivilegeEnabled = 0x00000002;
constexpr DWORD kPrivilegeRemoved = 0x00000004;

struct PrivilegeName {
    DWORD luid;
    const char16_t* name;
};
// Every privilege Windows knows, by name.
const std::vector<PrivilegeName>& KnownPrivileges();
// 0 when the name (compared without regard to case) is no privilege.
DWORD PrivilegeByName(std::u16string_view name);
// Null for an unknown LUID.
const char16_t* PrivilegeNameOf(DWORD luid);

struct HeldPrivilege {
    DWORD luid;
    DWORD attributes;  // kPrivilegeEnabledByDefault and kPrivilegeEnabled as the process has them now
};
// The privileges the process's token holds, in LUID order.
std::vector<HeldPrivilege> ProcessPrivileges();
// Enables or disables a privilege of the process; false when the token does
// not hold it.
bool SetProcessPrivilege(DWORD luid, bool enabled);
// Disables every privilege of the process.
void DisableAllProcessPrivileges();
bool IsProcessPrivilegeEnabled(DWORD luid);

// The LUIDs the code of the layer asks for.
constexpr DWORD kShutdownPrivilege = 19;
constexpr DWORD kCreateSymbolicLinkPrivilege = 35;

}  // namespace w32
