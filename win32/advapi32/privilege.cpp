// Privileges by name, and enabling them through a token: the names are
// Windows' own with the LUIDs Windows gives them (machine/privileges.h), and
// AdjustTokenPrivileges changes the process's state, reporting a privilege
// the token does not hold with ERROR_NOT_ALL_ASSIGNED as Windows does.
#include <windows.h>

#include <cstring>
#include <vector>

#include "advapi32/token.h"
#include "machine/machine.h"
#include "machine/paths.h"
#include "machine/privileges.h"

namespace {

// A system name must be this computer's (or none).
bool IsThisComputer(LPCWSTR systemName) {
    // A null or empty name means the local computer.
    if (!systemName || !*systemName) return true;
    std::u16string_view name(systemName);
    // Leading backslashes are stripped, so "\\NAME" and "NAME" compare alike through NamesEqual.
    if (name.substr(0, 2) == u"\\\\") name.remove_prefix(2);
    return w32::NamesEqual(name, w32::Machine::Current().Settings().computerName);
}

}  // namespace

BOOL WINAPI LookupPrivilegeValueW(LPCWSTR lpSystemName, LPCWSTR lpName, PLUID lpLuid) {
    if (!lpName || !lpLuid) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!IsThisComputer(lpSystemName)) {
        SetLastError(RPC_S_SERVER_UNAVAILABLE);
        return FALSE;
    }
    // PrivilegeByName returns 0 for an unknown name, so 0 is never a privilege's LUID here. Every
    // LUID given out has HighPart 0.
    const DWORD luid = w32::PrivilegeByName(lpName);
    if (!luid) {
        SetLastError(ERROR_NO_SUCH_PRIVILEGE);
        return FALSE;
    }
    lpLuid->LowPart = luid;
    lpLuid->HighPart = 0;
    return TRUE;
}

BOOL WINAPI LookupPrivilegeNameW(LPCWSTR lpSystemName, PLUID lpLuid, LPWSTR lpName, LPDWORD cchName) {
    if (!lpLuid || !cchName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!IsThisComputer(lpSystemName)) {
        SetLastError(RPC_S_SERVER_UNAVAILABLE);
        return FALSE;
    }
    // Only a LUID with HighPart 0 can have a name. Any other LUID counts as no such privilege.
    const char16_t* name = lpLuid->HighPart == 0 ? w32::PrivilegeNameOf(lpLuid->LowPart) : nullptr;
    if (!name) {
        SetLastError(ERROR_NO_SUCH_PRIVILEGE);
        return FALSE;
    }
    const DWORD length = DWORD(std::char_traits<char16_t>::length(name));
    // The buffer must hold the name and its terminator. For a 16-character name, a size of 16
    // fails and is set to 17. A size of 17 copies 17 characters and is set to 16. A null buffer
    // always gets the needed size.
    if (!lpName || *cchName <= length) {
        *cchName = length + 1;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(lpName, name, (length + 1) * sizeof(WCHAR));
    *cchName = length;
    return TRUE;
}

BOOL WINAPI AdjustTokenPrivileges(HANDLE TokenHandle, BOOL DisableAllPrivileges, PTOKEN_PRIVILEGES NewState,
                                  DWORD BufferLength, PTOKEN_PRIVILEGES PreviousState, PDWORD ReturnLength) {
    auto token = w32::sec::FindToken(TokenHandle);
    if (!token) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // TOKEN_QUERY is needed only when the caller asks for the previous state.
    if (!(token->access & TOKEN_ADJUST_PRIVILEGES) || (PreviousState && !(token->access & TOKEN_QUERY))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // NewState is read only when DisableAllPrivileges is false.
    if (!DisableAllPrivileges && !NewState) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // This snapshot is taken before anything changes, so each change's former attributes are the
    // state at the time of the call.
    const auto held = w32::ProcessPrivileges();
    auto find = [&](DWORD luid) -> const w32::HeldPrivilege* {
        for (const auto& h : held)
            if (h.luid == luid) return &h;
        return nullptr;
    };
    // What changes: (LUID, enable), and the former state of each.
    struct Change {
        DWORD luid;
        bool enable;
        DWORD before;
    };
    std::vector<Change> changes;
    bool allAssigned = true;
    if (DisableAllPrivileges) {
        // Only privileges that are now enabled are listed, so the previous state names exactly the
        // privileges there are to re-enable.
        for (const auto& h : held)
            if (h.attributes & w32::kPrivilegeEnabled) changes.push_back({h.luid, false, h.attributes});
    } else {
        for (DWORD i = 0; i < NewState->PrivilegeCount; ++i) {
            const LUID_AND_ATTRIBUTES& entry = NewState->Privileges[i];
            // An entry that the process does not hold marks the call as not all assigned, but the
            // other entries still apply.
            const w32::HeldPrivilege* h = entry.Luid.HighPart == 0 ? find(entry.Luid.LowPart) : nullptr;
            if (!h) {
                allAssigned = false;
                continue;
            }
            // SE_PRIVILEGE_REMOVED would take it from the token for good;
            // that is treated as disabling it.
            const bool enable = (entry.Attributes & SE_PRIVILEGE_ENABLED) && !(entry.Attributes & SE_PRIVILEGE_REMOVED);
            const bool enabledNow = (h->attributes & w32::kPrivilegeEnabled) != 0;
            // Only real changes are recorded. An entry already in the requested state changes
            // nothing and does not appear in the previous state.
            if (enable != enabledNow) changes.push_back({h->luid, enable, h->attributes});
        }
    }
    if (PreviousState) {
        // The needed size is the header plus one entry per change. Two changes need 4 + 2 × 12 =
        // 28 bytes.
        const DWORD needed =
            DWORD(offsetof(TOKEN_PRIVILEGES, Privileges) + changes.size() * sizeof(LUID_AND_ATTRIBUTES));
        if (ReturnLength) *ReturnLength = needed;
        // A buffer that is too small fails before any privilege changes, so the process's state is
        // untouched.
        if (BufferLength < needed) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        PreviousState->PrivilegeCount = DWORD(changes.size());
        for (size_t i = 0; i < changes.size(); ++i)
            PreviousState->Privileges[i] = LUID_AND_ATTRIBUTES{{changes[i].luid, 0}, changes[i].before};
    }
    for (const Change& change : changes) w32::SetProcessPrivilege(change.luid, change.enable);
    // TRUE is returned even when some entries were not assigned, so callers must read the last
    // error to tell the two outcomes apart.
    SetLastError(allAssigned ? ERROR_SUCCESS : ERROR_NOT_ALL_ASSIGNED);
    return TRUE;
}
