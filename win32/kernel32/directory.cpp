// Making and removing folders.
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

#include <cerrno>

#include "kernel32/filehost.h"
#include "kernel32/fileobject.h"
#include "kernel32/filepath.h"

using namespace w32::files;

namespace {

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

}  // namespace

BOOL WINAPI CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES) {
    ApiPath path = ResolveApiPath(lpPathName);
    if (path.error) return Fail(path.error);
    // The drive root always exists, so it is refused before the existence check and gives
    // ERROR_ACCESS_DENIED, not ERROR_ALREADY_EXISTS.
    if (IsDriveRoot(path.windows)) return Fail(ERROR_ACCESS_DENIED);
    if (path.exists) return Fail(ERROR_ALREADY_EXISTS);
    // The host's umask trims the 0777 mode.
    if (mkdir(path.host.c_str(), 0777) != 0) return Fail(ErrorFromErrno(errno));
    return TRUE;
}

BOOL WINAPI RemoveDirectoryW(LPCWSTR lpPathName) {
    ApiPath path = ResolveApiPath(lpPathName);
    if (path.error) return Fail(path.error);
    if (!path.exists) return Fail(ERROR_FILE_NOT_FOUND);
    if (IsDriveRoot(path.windows)) return Fail(ERROR_ACCESS_DENIED);
    HostInfo info;
    if (DWORD error = QueryHost(path.host, info)) return Fail(error);
    if (!info.directory) return Fail(ERROR_DIRECTORY);
    // A junction or a folder's symbolic link goes alone; what it leads to stays.
    if (info.reparseTag) {
        if (unlink(path.host.c_str()) != 0) return Fail(ErrorFromErrno(errno));
        return TRUE;
    }
    // This comes after the link case, so a read-only junction or link is still removed.
    if (info.attributes & FILE_ATTRIBUTE_READONLY) return Fail(ERROR_ACCESS_DENIED);
    if (HoldsCurrentDirectory(path.windows)) return Fail(ERROR_SHARING_VIOLATION);
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // The folder is keyed by device and inode, so every path to it meets the same share check.
    if (DWORD error = CheckShareAccess(FileKey{info.device, info.inode}, DELETE, kShareAll)) return Fail(error);
    if (rmdir(path.host.c_str()) != 0) {
        // POSIX lets rmdir report a non-empty folder as EEXIST as well as ENOTEMPTY, so EEXIST is
        // mapped here and the rest goes through ErrorFromErrno.
        return Fail(errno == EEXIST ? DWORD(ERROR_DIR_NOT_EMPTY) : ErrorFromErrno(errno));
    }
    return TRUE;
}
