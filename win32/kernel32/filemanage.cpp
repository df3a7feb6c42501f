// Deleting, copying and moving files by name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

#include <cerrno>
#include <vector>

#include "kernel32/filehost.h"
#include "kernel32/fileinuse.h"
#include "kernel32/fileobject.h"
#include "kernel32/filepath.h"
#include "kernel32/pendingrename.h"
#include "machine/activity.h"
#include "machine/machine.h"
#include "machine/paths.h"
#include "machine/unicode.h"

using namespace w32::files;

namespace {

// This is the share mode for operations that share everything themselves, so only other handles'
// share modes can make them conflict.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// The share-table key is device and inode, so two names of one file give the same key.
FileKey KeyOf(const HostInfo& info) { return FileKey{info.device, info.inode}; }

// A path that must name something existing.
DWORD ResolveExisting(LPCWSTR name, ApiPath& path, HostInfo& info) {
    path = ResolveApiPath(name);
    if (path.error) return path.error;
    if (!path.exists) return ERROR_FILE_NOT_FOUND;
    if (DWORD error = QueryHost(path.host, info)) return error;
    // A separator after a file's name names a folder that is not there.
    if (path.trailingSeparator && !info.directory) return ERROR_INVALID_NAME;
    return ERROR_SUCCESS;
}

// The host name a new entry gets: the caller's spelling of the last name,
// even where a name differing only in case exists.
std::filesystem::path CallerSpelling(LPCWSTR name, const ApiPath& path) {
    // The parent is the resolved one, but the last name is kept as typed. Moving to "A.TXT" where
    // "a.txt" exists gives the host name "A.TXT".
    std::u16string normalized = w32::NormalizeWindowsPath(name, w32::Machine::Current().WorkingDirectory());
    return path.host.parent_path() / w32::ToUtf8(LastName(normalized));
}

// Copies the bytes of one open file into another.
DWORD CopyContents(int from, int to) {
    // The buffer is one mebibyte. A short write is continued from the written offset, and EINTR
    // retries the same call.
    std::vector<char> buffer(1 << 20);
    for (;;) {
        ssize_t n = read(from, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return ErrorFromErrno(errno);
        }
        if (n == 0) return ERROR_SUCCESS;
        for (ssize_t written = 0; written < n;) {
            ssize_t m = write(to, buffer.data() + written, size_t(n - written));
            if (m < 0) {
                if (errno == EINTR) continue;
                return ErrorFromErrno(errno);
            }
            written += m;
        }
    }
}

// Copies a file with its attributes (plus archive) and last write time, as
// CopyFileW does. The target has been checked by the caller.
DWORD CopyHostFile(const std::filesystem::path& from, const HostInfo& fromInfo, const std::filesystem::path& to) {
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return ErrorFromErrno(errno);
    // This is taken before the open creates the file, so a failed copy removes only a target this
    // call created.
    bool existed = access(to.c_str(), F_OK) == 0;
    int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) {
        DWORD error = ErrorFromErrno(errno);
        close(in);
        return error;
    }
    DWORD error = CopyContents(in, out);
    if (!error) {
        DWORD attributes =
            (fromInfo.attributes & kSettableAttributes & ~FILE_ATTRIBUTE_NORMAL) | FILE_ATTRIBUTE_ARCHIVE;
        error = StoreAttributes(out, attributes);
    }
    if (!error) {
        struct timespec times[2];
        // UTIME_OMIT leaves the access time as it is; only the last write time is copied from the
        // source.
        times[0].tv_sec = 0;
        times[0].tv_nsec = UTIME_OMIT;
        long long seconds = 0;
        long nanoseconds = 0;
        UnixFromFileTime(fromInfo.lastWrite, seconds, nanoseconds);
        times[1].tv_sec = seconds;
        times[1].tv_nsec = nanoseconds;
        futimens(out, times);
    }
    close(in);
    close(out);
    if (error && !existed) unlink(to.c_str());
    return error;
}

// Whether an existing target may be overwritten: not a folder, not read-only,
// not open by a handle that denies deleting.
DWORD CheckReplaceable(const HostInfo& target) {
    // A folder or read-only file is refused before the share table is consulted. A DELETE check
    // that shares everything conflicts only through other handles' share modes.
    if (target.directory || (target.attributes & FILE_ATTRIBUTE_READONLY)) return ERROR_ACCESS_DENIED;
    return CheckShareAccess(KeyOf(target), DELETE, kShareAll);
}

std::u16string FullPathForRecord(LPCWSTR name) {
    return w32::NormalizeWindowsPath(name, w32::Machine::Current().WorkingDirectory());
}

}  // namespace

namespace {

DWORD DeleteOneFile(LPCWSTR lpFileName) {
    ApiPath path;
    HostInfo info;
    if (DWORD error = ResolveExisting(lpFileName, path, info)) return error;
    // Folders and read-only files give ERROR_ACCESS_DENIED before the system-file, share and
    // in-use checks. This order fixes which error the caller sees when several apply.
    if (info.directory || (info.attributes & FILE_ATTRIBUTE_READONLY)) return ERROR_ACCESS_DENIED;
    if (DWORD error = CheckSystemFile(path, DELETE)) return error;
    if (DWORD error = CheckShareAccess(KeyOf(info), DELETE, kShareAll)) return error;
    // A running program's image or a loaded module cannot be deleted, even with no handle open on
    // it.
    if (DWORD error = CheckFileNotRunning(KeyOf(info))) return error;
    if (unlink(path.host.c_str()) != 0) return ErrorFromErrno(errno);
    return ERROR_SUCCESS;
}

}  // namespace

BOOL WINAPI DeleteFileW(LPCWSTR lpFileName) {
    // The entry is recorded whether or not the deletion succeeded, with the error number (0 on
    // success).
    const DWORD error = DeleteOneFile(lpFileName);
    // Deletions go into the machine's activity record under the full path.
    if (w32::IsRecordingActivity() && lpFileName)
        w32::RecordActivity("DeleteFileW " + w32::ToUtf8(FullPathForRecord(lpFileName)) + ": " + std::to_string(error));
    if (error) return Fail(error);
    return TRUE;
}

BOOL WINAPI CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists) {
    ApiPath source;
    HostInfo sourceInfo;
    if (DWORD error = ResolveExisting(lpExistingFileName, source, sourceInfo)) return Fail(error);
    if (sourceInfo.directory) return Fail(ERROR_ACCESS_DENIED);
    // The source is checked as a reader that shares everything, so only another handle's share
    // mode can block the copy.
    if (DWORD error = CheckShareAccess(KeyOf(sourceInfo), FILE_READ_DATA, kShareAll)) return Fail(error);
    ApiPath target = ResolveApiPath(lpNewFileName);
    if (target.error) return Fail(target.error);
    // A target name ending in a separator is refused whether or not it exists.
    if (target.trailingSeparator) return Fail(ERROR_INVALID_NAME);
    HostInfo targetInfo;
    // A target whose host query fails is treated as absent and is simply created.
    bool targetExists = target.exists && QueryHost(target.host, targetInfo) == ERROR_SUCCESS;
    if (targetExists) {
        // The target is opened exclusively while the source is open: a copy onto itself collides.
        if (KeyOf(targetInfo) == KeyOf(sourceInfo)) return Fail(ERROR_SHARING_VIOLATION);
        // The same-file case comes first, so copying a file onto itself is a sharing violation
        // even with bFailIfExists.
        if (bFailIfExists) return Fail(ERROR_FILE_EXISTS);
        if (targetInfo.directory || (targetInfo.attributes & FILE_ATTRIBUTE_READONLY)) return Fail(ERROR_ACCESS_DENIED);
        if (DWORD error = CheckSystemFile(target, FILE_WRITE_DATA)) return Fail(error);
        // As with CREATE_ALWAYS, a hidden or system target is overwritten only by a file that is so too.
        for (DWORD attribute : {DWORD(FILE_ATTRIBUTE_HIDDEN), DWORD(FILE_ATTRIBUTE_SYSTEM)})
            if ((targetInfo.attributes & attribute) && !(sourceInfo.attributes & attribute))
                return Fail(ERROR_ACCESS_DENIED);
        // The target is checked as a writer and deleter that shares nothing, so other handles open
        // on it can make the overwrite fail.
        if (DWORD error = CheckShareAccess(KeyOf(targetInfo), FILE_WRITE_DATA | DELETE, 0)) return Fail(error);
    }
    // A missing target is created. An existing one is truncated and rewritten in place, keeping
    // its host name.
    if (DWORD error = CopyHostFile(source.host, sourceInfo, target.host)) return Fail(error);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL WINAPI MoveFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, DWORD dwFlags) {
    constexpr DWORD kKnownFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_DELAY_UNTIL_REBOOT |
                                  MOVEFILE_WRITE_THROUGH;
    // Hard links and link tracking are not part of this file system.
    if (dwFlags & (MOVEFILE_CREATE_HARDLINK | MOVEFILE_FAIL_IF_NOT_TRACKABLE)) return Fail(ERROR_NOT_SUPPORTED);
    // Unsupported flags are checked before unknown ones, so CREATE_HARDLINK gives
    // ERROR_NOT_SUPPORTED rather than ERROR_INVALID_PARAMETER.
    if (dwFlags & ~kKnownFlags) return Fail(ERROR_INVALID_PARAMETER);

    if (dwFlags & MOVEFILE_DELAY_UNTIL_REBOOT) {
        if (dwFlags & MOVEFILE_COPY_ALLOWED) return Fail(ERROR_INVALID_PARAMETER);
        const auto& settings = w32::Machine::Current().Settings();
        // Scheduling a rename needs an administrator whose settings are not UAC-filtered.
        if (!settings.administrator || settings.uacFiltered) return Fail(ERROR_ACCESS_DENIED);
        // The source is only resolved, not required to exist; the rename is stored by full Windows
        // path.
        ApiPath source = ResolveApiPath(lpExistingFileName);
        if (source.error) return Fail(source.error);
        std::u16string to;
        // With a null new name, nothing is resolved for the target and RecordPendingRename
        // receives no target path.
        if (lpNewFileName) {
            ApiPath target = ResolveApiPath(lpNewFileName);
            if (target.error) return Fail(target.error);
            to = FullPathForRecord(lpNewFileName);
        }
        DWORD error = RecordPendingRename(FullPathForRecord(lpExistingFileName), lpNewFileName ? &to : nullptr,
                                          dwFlags & MOVEFILE_REPLACE_EXISTING);
        if (error) return Fail(error);
        return TRUE;
    }

    // An immediate move needs a new name; only the delayed form accepts null.
    if (!lpNewFileName) return Fail(ERROR_INVALID_PARAMETER);
    ApiPath source;
    HostInfo sourceInfo;
    if (DWORD error = ResolveExisting(lpExistingFileName, source, sourceInfo)) return Fail(error);
    // A drive root is never moved. A folder holding a current directory gives
    // ERROR_SHARING_VIOLATION.
    if (w32::files::IsDriveRoot(source.windows)) return Fail(ERROR_ACCESS_DENIED);
    if (sourceInfo.directory && HoldsCurrentDirectory(source.windows)) return Fail(ERROR_SHARING_VIOLATION);
    if (DWORD error = CheckSystemFile(source, DELETE)) return Fail(error);
    if (DWORD error = CheckShareAccess(KeyOf(sourceInfo), DELETE, kShareAll)) return Fail(error);
    ApiPath target = ResolveApiPath(lpNewFileName);
    if (target.error) return Fail(target.error);
    // The host name keeps the caller's spelling, so the rename below can change the case of a
    // name.
    std::filesystem::path newHost = CallerSpelling(lpNewFileName, target);
    HostInfo targetInfo;
    if (target.exists && QueryHost(target.host, targetInfo) == ERROR_SUCCESS) {
        // Same device and inode means a case-only change or another name of this file. The rename
        // succeeds here even without MOVEFILE_REPLACE_EXISTING.
        if (KeyOf(targetInfo) == KeyOf(sourceInfo)) {
            // The same file under another spelling: only the spelling changes.
            if (rename(source.host.c_str(), newHost.c_str()) != 0) return Fail(ErrorFromErrno(errno));
            return TRUE;
        }
        // This gives ERROR_ALREADY_EXISTS, where CopyFileW gives ERROR_FILE_EXISTS.
        if (!(dwFlags & MOVEFILE_REPLACE_EXISTING)) return Fail(ERROR_ALREADY_EXISTS);
        // A folder never replaces an existing entry, and the target must pass the same checks a
        // deletion does.
        if (sourceInfo.directory) return Fail(ERROR_ACCESS_DENIED);
        if (DWORD error = CheckSystemFile(target, DELETE)) return Fail(error);
        if (DWORD error = CheckReplaceable(targetInfo)) return Fail(error);
        // When the spelling matches the resolved target, rename below replaces it in one step.
        // When they differ only in case, the old entry is unlinked first, or both names would
        // remain on the host.
        if (newHost != target.host && unlink(target.host.c_str()) != 0) return Fail(ErrorFromErrno(errno));
    }
    if (rename(source.host.c_str(), newHost.c_str()) == 0) return TRUE;
    // EXDEV means the two paths are on different host file systems; any other failure is final.
    if (errno != EXDEV) return Fail(ErrorFromErrno(errno));
    // Another host file system: a file may be copied and the original deleted.
    if (!(dwFlags & MOVEFILE_COPY_ALLOWED) || sourceInfo.directory) return Fail(ERROR_NOT_SAME_DEVICE);
    // Only files are copied, with their attributes and last write time, before the original is
    // deleted. If that unlink fails, the copy stays and the call still fails.
    if (DWORD error = CopyHostFile(source.host, sourceInfo, newHost)) return Fail(error);
    if (unlink(source.host.c_str()) != 0) return Fail(ErrorFromErrno(errno));
    return TRUE;
}

BOOL WINAPI MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName) {
    // MoveFileW always allows a copy across host file systems and never replaces an existing
    // target.
    return MoveFileExW(lpExistingFileName, lpNewFileName, MOVEFILE_COPY_ALLOWED);
}
