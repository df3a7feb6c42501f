// Access tokens: OpenProcessToken gives a kernel handle to the token of the
// machine's logged-on user (machine/accounts.h says what it holds), which
// GetTokenInformation reads with the Win32 buffer protocol: the caller's
// buffer receives the record with the SIDs it points at placed after it,
// or, when it is too small, nothing but the size needed.
#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "advapi32/sid.h"
#include "kernel32/process.h"
#include "advapi32/token.h"
#include "machine/accounts.h"
#include "machine/machine.h"
#include "machine/privileges.h"

namespace w32::sec {

namespace {

// Value of the current-process pseudo-handle (-1), accepted without a handle-table lookup.
constexpr ULONG_PTR kCurrentProcessPseudo = ULONG_PTR(-1);

// Expands each generic right into its TOKEN_* group and strips the generic bits. MAXIMUM_ALLOWED
// is treated like GENERIC_ALL and grants TOKEN_ALL_ACCESS.
DWORD MapTokenAccess(DWORD access) {
    if (access & GENERIC_READ) access |= TOKEN_READ;
    if (access & GENERIC_WRITE) access |= TOKEN_WRITE;
    if (access & GENERIC_EXECUTE) access |= TOKEN_EXECUTE;
    if (access & (GENERIC_ALL | MAXIMUM_ALLOWED)) access |= TOKEN_ALL_ACCESS;
    return access & ~(GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | GENERIC_ALL | MAXIMUM_ALLOWED);
}

}  // namespace

// Builds a fresh snapshot from the current machine settings on every call. No two handles share a
// token object.
std::shared_ptr<TokenObject> MakeToken(DWORD access) {
    const MachineSettings& settings = Machine::Current().Settings();
    auto token = std::make_shared<TokenObject>();
    token->access = MapTokenAccess(access);
    token->user = UserSid(settings);
    token->groups = UserTokenGroups(settings);
    token->elevated = IsElevated(settings);
    // An elevated token is owned by Administrators (S-1-5-32-544); otherwise its owner is the
    // user's own SID.
    token->owner = token->elevated ? u"S-1-5-32-544" : token->user;
    // A non-administrator gets Default. An administrator gets Full when elevated and Limited when
    // not.
    token->elevationType = !settings.administrator ? TokenElevationTypeDefault
                           : token->elevated       ? TokenElevationTypeFull
                                                   : TokenElevationTypeLimited;
    return token;
}

namespace {

// Lays out a record whose fixed part points at SIDs stored after it.
class RecordBuilder {
public:
    // The fixed part starts zero-filled, so fields that are never Put, such as Attributes for
    // TokenUser, read 0.
    explicit RecordBuilder(size_t fixedSize) : bytes_(fixedSize) {}
    // Appends a SID; the pointer at `pointerOffset` is set to it when written out.
    void AddSid(size_t pointerOffset, const std::u16string& text) {
        // Only offsets are kept here, because the final addresses are known only when WriteTo gets
        // the caller's buffer.
        std::vector<BYTE> sid = SidFromString(text);
        pointers_.push_back({pointerOffset, bytes_.size()});
        bytes_.insert(bytes_.end(), sid.begin(), sid.end());
    }
    template <class T>
    void Put(size_t offset, const T& value) {
        // The offset plus sizeof(T) must lie inside the fixed part given to the constructor.
        std::memcpy(bytes_.data() + offset, &value, sizeof(T));
    }
    size_t Size() const { return bytes_.size(); }
    void WriteTo(BYTE* out) const {
        std::memcpy(out, bytes_.data(), bytes_.size());
        // Patches each recorded pointer with an absolute address inside out, so the copied record
        // points into the caller's own buffer.
        for (const auto& [at, target] : pointers_) {
            BYTE* address = out + target;
            std::memcpy(out + at, &address, sizeof(address));
        }
    }

private:
    std::vector<BYTE> bytes_;
    std::vector<std::pair<size_t, size_t>> pointers_;  // offset of a pointer, offset it points at
};

// Builds the record of a class; false for a class the layer does not keep.
bool BuildRecord(const TokenObject& token, TOKEN_INFORMATION_CLASS kind, RecordBuilder& record, bool& fixedSize) {
    // fixedSize marks records whose size never varies; a buffer too small for them reports
    // ERROR_BAD_LENGTH instead of ERROR_INSUFFICIENT_BUFFER.
    fixedSize = false;
    switch (kind) {
        case TokenUser:
        case TokenOwner:
        case TokenIntegrityLevel: {
            // One SID_AND_ATTRIBUTES (TOKEN_OWNER is its first member alone).
            record = RecordBuilder(kind == TokenOwner ? sizeof(TOKEN_OWNER) : sizeof(SID_AND_ATTRIBUTES));
            const TokenGroupEntry* label = nullptr;
            // When several groups carry kGroupIntegrity, the last one wins.
            for (const auto& group : token.groups)
                if (group.attributes & kGroupIntegrity) label = &group;
            if (kind == TokenIntegrityLevel) {
                // label is dereferenced without a check, so this branch needs the token's groups
                // to hold a kGroupIntegrity entry.
                record.Put(offsetof(SID_AND_ATTRIBUTES, Attributes), label->attributes);
                record.AddSid(0, label->sid);
            } else {
                record.AddSid(0, kind == TokenUser ? token.user : token.owner);
            }
            return true;
        }
        case TokenGroups:
        case TokenLogonSid: {
            std::vector<const TokenGroupEntry*> listed;
            for (const auto& group : token.groups)
                if (kind == TokenGroups || (group.attributes & kGroupLogonId) == kGroupLogonId) listed.push_back(&group);
            const size_t fixed = offsetof(TOKEN_GROUPS, Groups) + listed.size() * sizeof(SID_AND_ATTRIBUTES);
            // Never smaller than TOKEN_GROUPS, so a list with no groups still reports that size.
            // On 64-bit, three groups give 8 + 3 * 16 = 56 bytes before the SIDs.
            record = RecordBuilder(std::max(fixed, sizeof(TOKEN_GROUPS)));
            record.Put(0, DWORD(listed.size()));
            for (size_t i = 0; i < listed.size(); ++i) {
                const size_t entry = offsetof(TOKEN_GROUPS, Groups) + i * sizeof(SID_AND_ATTRIBUTES);
                record.Put(entry + offsetof(SID_AND_ATTRIBUTES, Attributes), listed[i]->attributes);
                record.AddSid(entry, listed[i]->sid);
            }
            return true;
        }
        case TokenPrivileges: {
            // Unlike the rest of the token, privileges are read as the process holds them at this
            // call.
            const auto held = ProcessPrivileges();
            record = RecordBuilder(offsetof(TOKEN_PRIVILEGES, Privileges) + held.size() * sizeof(LUID_AND_ATTRIBUTES));
            record.Put(0, DWORD(held.size()));
            for (size_t i = 0; i < held.size(); ++i) {
                // The stored luid goes into the LUID's low part; the high part is 0.
                LUID_AND_ATTRIBUTES entry{{held[i].luid, 0}, held[i].attributes};
                record.Put(offsetof(TOKEN_PRIVILEGES, Privileges) + i * sizeof(LUID_AND_ATTRIBUTES), entry);
            }
            return true;
        }
        case TokenElevationType:
            fixedSize = true;
            record = RecordBuilder(sizeof(TOKEN_ELEVATION_TYPE));
            record.Put(0, token.elevationType);
            return true;
        case TokenElevation:
            fixedSize = true;
            record = RecordBuilder(sizeof(TOKEN_ELEVATION));
            // TokenIsElevated is 1 or 0.
            record.Put(0, TOKEN_ELEVATION{token.elevated ? 1u : 0u});
            return true;
        default:
            return false;
    }
}

}  // namespace

// Whether a process handle may be given to OpenProcessToken: the caller's
// own, or a handle to a process of the machine with a query right (every
// process of the machine runs as its user, with the same token).
bool IsQueryableProcess(HANDLE process, DWORD& error) {
    if (reinterpret_cast<ULONG_PTR>(process) == kCurrentProcessPseudo) return true;
    auto object = LookupProcess(process, 0);
    if (!object) {
        error = ERROR_INVALID_HANDLE;
        return false;
    }
    // Only PROCESS_QUERY_LIMITED_INFORMATION is checked; any handle carrying that right passes.
    if (!(object->Access() & PROCESS_QUERY_LIMITED_INFORMATION)) {
        error = ERROR_ACCESS_DENIED;
        return false;
    }
    return true;
}

std::shared_ptr<TokenObject> FindToken(HANDLE handle) { return LookupHandleAs<TokenObject>(handle); }

}  // namespace w32::sec

using namespace w32;
using namespace w32::sec;

BOOL WINAPI OpenProcessToken(HANDLE ProcessHandle, DWORD DesiredAccess, PHANDLE TokenHandle) {
    if (!TokenHandle) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *TokenHandle = nullptr;
    DWORD error = ERROR_SUCCESS;
    if (!IsQueryableProcess(ProcessHandle, error)) {
        SetLastError(error);
        return FALSE;
    }
    *TokenHandle = InsertHandle(MakeToken(DesiredAccess));
    return TRUE;
}

BOOL WINAPI OpenThreadToken(HANDLE, DWORD, BOOL, PHANDLE TokenHandle) {
    if (TokenHandle) *TokenHandle = nullptr;
    // This layer keeps no per-thread token, so every call fails with ERROR_NO_TOKEN.
    SetLastError(ERROR_NO_TOKEN);
    return FALSE;
}

BOOL WINAPI GetTokenInformation(HANDLE TokenHandle, TOKEN_INFORMATION_CLASS TokenInformationClass,
                                LPVOID TokenInformation, DWORD TokenInformationLength, PDWORD ReturnLength) {
    auto token = FindToken(TokenHandle);
    if (!token) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!(token->access & TOKEN_QUERY)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // ReturnLength is needed even for a size probe, since the size is reported through it.
    if (!ReturnLength) {
        SetLastError(ERROR_NOACCESS);
        return FALSE;
    }
    // Classes outside the enumeration give ERROR_INVALID_PARAMETER. Classes inside it that
    // BuildRecord does not handle give ERROR_CALL_NOT_IMPLEMENTED.
    if (TokenInformationClass < TokenUser || TokenInformationClass >= MaxTokenInfoClass) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RecordBuilder record(0);
    bool fixedSize = false;
    if (!BuildRecord(*token, TokenInformationClass, record, fixedSize)) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return FALSE;
    }
    *ReturnLength = DWORD(record.Size());
    if (!TokenInformation || TokenInformationLength < record.Size()) {
        SetLastError(fixedSize ? ERROR_BAD_LENGTH : ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    record.WriteTo(static_cast<BYTE*>(TokenInformation));
    return TRUE;
}

BOOL WINAPI CheckTokenMembership(HANDLE TokenHandle, PSID SidToCheck, PBOOL IsMember) {
    if (!IsMember || !IsValid(SidToCheck)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A null handle checks a fresh token of the current user, built with TOKEN_QUERY.
    std::shared_ptr<TokenObject> token = TokenHandle ? FindToken(TokenHandle) : MakeToken(TOKEN_QUERY);
    if (!token) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Membership compares SID texts, so the stored user and group strings must be spelled as
    // SidToString writes them.
    const std::u16string wanted = SidToString(SidToCheck);
    *IsMember = FALSE;
    if (wanted == token->user) *IsMember = TRUE;
    for (const auto& group : token->groups)
        if (group.sid == wanted && (group.attributes & kGroupEnabled)) *IsMember = TRUE;
    return TRUE;
}
