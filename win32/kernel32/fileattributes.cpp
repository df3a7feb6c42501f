// File and folder attributes by name.
#include <windows.h>

#include "kernel32/filehost.h"
#include "kernel32/filepath.h"

using namespace w32::files;

namespace {

// Both getters share this. A resolution error comes first, then a missing path
// (ERROR_FILE_NOT_FOUND), then a host query error. A name ending in a separator must name a
// folder, or the call fails with ERROR_INVALID_NAME.
DWORD Query(LPCWSTR name, HostInfo& info) {
    ApiPath path = ResolveApiPath(name);
    if (path.error) return path.error;
    if (!path.exists) return ERROR_FILE_NOT_FOUND;
    if (DWORD error = QueryHost(path.host, info)) return error;
    if (path.trailingSeparator && !info.directory) return ERROR_INVALID_NAME;
    return ERROR_SUCCESS;
}

}  // namespace

DWORD WINAPI GetFileAttributesW(LPCWSTR lpFileName) {
    HostInfo info;
    if (DWORD error = Query(lpFileName, info)) {
        SetLastError(error);
        return INVALID_FILE_ATTRIBUTES;
    }
    return info.attributes;
}

BOOL WINAPI GetFileAttributesExW(LPCWSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId, LPVOID lpFileInformation) {
    // Only GetFileExInfoStandard is served. A null buffer is refused before the name is even
    // resolved.
    if (fInfoLevelId != GetFileExInfoStandard || !lpFileInformation) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HostInfo info;
    if (DWORD error = Query(lpFileName, info)) {
        SetLastError(error);
        return FALSE;
    }
    auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(lpFileInformation);
    data->dwFileAttributes = info.attributes;
    data->ftCreationTime = info.creation;
    data->ftLastAccessTime = info.lastAccess;
    data->ftLastWriteTime = info.lastWrite;
    // The 64-bit size is split in two: 0x100000005 bytes gives high 1 and low 5.
    data->nFileSizeHigh = DWORD(info.size >> 32);
    data->nFileSizeLow = DWORD(info.size);
    return TRUE;
}

BOOL WINAPI SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes) {
    ApiPath path = ResolveApiPath(lpFileName);
    // Each check runs only while error is still 0: the resolution error, then absence, then the
    // system-file check.
    DWORD error = path.error ? path.error : path.exists ? DWORD(ERROR_SUCCESS) : DWORD(ERROR_FILE_NOT_FOUND);
    if (!error) error = CheckSystemFile(path, FILE_WRITE_ATTRIBUTES);
    HostInfo info;
    // When QueryHost fails, the else branch still calls StoreAttributes, which then reports the
    // host's own stat error.
    if (!error && QueryHost(path.host, info) == ERROR_SUCCESS && info.reparseTag) {
        // A link's attributes are its own and never its target's; the host
        // keeps none for a link, so only the ones it has can be asked for.
        if (dwFileAttributes & kSettableAttributes & ~DWORD(FILE_ATTRIBUTE_ARCHIVE)) error = ERROR_NOT_SUPPORTED;
    } else if (!error) {
        error = StoreAttributes(path.host, dwFileAttributes);
    }
    if (error) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}
