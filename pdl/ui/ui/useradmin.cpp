// The administrator check (useradmin.h).
#include "ui/ui/useradmin.h"

#include <vector>

namespace {

// Closes the handle and frees the SID whatever way the check ends.
struct CheckResources {
    PSID administrators = nullptr;
    HANDLE token = nullptr;
    // This runs on every return path, including the early failures.
    ~CheckResources() {
        if (token) CloseHandle(token);
        if (administrators) FreeSid(administrators);
    }
};

}  // namespace

bool IsUserAdministrator() {
    CheckResources held;
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    // The two sub-authorities are the built-in domain and its Administrators alias.
    if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                  &held.administrators)) {
        return false;
    }
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &held.token)) return false;
    DWORD size = 0;
    // The first call passes no buffer and is expected to fail; it only reports the size needed.
    GetTokenInformation(held.token, TokenGroups, nullptr, 0, &size);
    if (size < sizeof(TOKEN_GROUPS)) return false;
    std::vector<BYTE> buffer(size);
    DWORD written = 0;
    // A written count different from the size first reported also answers false.
    if (!GetTokenInformation(held.token, TokenGroups, buffer.data(), size, &written) || written != size) return false;
    const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
    for (DWORD i = 0; i < groups->GroupCount; ++i) {
        const SID_AND_ATTRIBUTES& group = groups->Groups[i];
        // A group that matches but is not enabled is skipped, so it alone never answers true.
        if (EqualSid(group.Sid, held.administrators) && (group.Attributes & SE_GROUP_ENABLED)) return true;
    }
    return false;
}
