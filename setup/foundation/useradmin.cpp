// Whether the program runs with the rights of an administrator.
#include <windows.h>

#include "setup/foundation/systemops.h"

#include <memory>

int IsUserAdmin() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return 0;
    DWORD size = 0;
    GetTokenInformation(token, TokenGroups, nullptr, 0, &size);
    std::unique_ptr<BYTE[]> buffer(size ? new BYTE[size] : nullptr);
    const bool read = buffer && GetTokenInformation(token, TokenGroups, buffer.get(), size, &size);
    CloseHandle(token);
    if (!read) return 0;

    SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0,
                                  0, &administrators))
        return 0;
    // A filtered token lists the group too, for deny only: the rights come
    // with the group only when it is enabled.
    const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.get());
    int admin = 0;
    for (DWORD i = 0; i < groups->GroupCount; ++i) {
        const DWORD attributes = groups->Groups[i].Attributes;
        if (EqualSid(groups->Groups[i].Sid, administrators) && (attributes & SE_GROUP_ENABLED) &&
            !(attributes & SE_GROUP_USE_FOR_DENY_ONLY))
            admin = 1;
    }
    FreeSid(administrators);
    return admin;
}
