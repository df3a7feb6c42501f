// GetFinalPathNameByHandleW: the path of what a handle is open on, as it
// lies now. A path that went through a junction or symbolic link when the
// file was opened comes back as the target's own path, and a file renamed
// since comes back under its new name.
//
// The buffer-size protocol: the length of the path, without its terminator,
// when it fits; the size needed, with the terminator, when the buffer is
// too small (nothing is written then and the last error is left alone).
// FILE_NAME_NORMALIZED and FILE_NAME_OPENED give the same path here, as
// the drive has no short names.
#include <unistd.h>
#include <windows.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "kernel32/filepath.h"
#include "kernel32/fileobject.h"
#include "kernel32/handles.h"
#include "machine/machine.h"
#include "machine/unicode.h"

using namespace w32::files;

namespace {

DWORD FailFinalPath(DWORD error) {
    SetLastError(error);
    return 0;
}

// The Windows path ("C:\...") of a host path on the drive, or empty when
// it lies off the drive.
std::u16string WindowsPathOnDrive(const std::filesystem::path& host) {
    std::error_code ec;
    const std::filesystem::path drive = std::filesystem::canonical(w32::Machine::Current().DriveRoot(), ec);
    if (ec) return {};
    const std::filesystem::path relative = host.lexically_relative(drive);
    if (relative.empty() || *relative.begin() == "..") return {};
    std::u16string path = u"C:";
    if (relative == ".") return path + u"\\";
    for (const std::filesystem::path& level : relative) path += u"\\" + w32::FromUtf8(level.string());
    return path;
}

}  // namespace

DWORD WINAPI GetFinalPathNameByHandleW(HANDLE hFile, LPWSTR lpszFilePath, DWORD cchFilePath, DWORD dwFlags) {
    auto file = w32::LookupHandleAs<FileObject>(hFile);
    if (!file) return FailFinalPath(ERROR_INVALID_HANDLE);
    if (dwFlags & ~DWORD(FILE_NAME_OPENED | VOLUME_NAME_GUID | VOLUME_NAME_NT | VOLUME_NAME_NONE))
        return FailFinalPath(ERROR_INVALID_PARAMETER);
    const DWORD volume = dwFlags & (VOLUME_NAME_GUID | VOLUME_NAME_NT | VOLUME_NAME_NONE);
    if (volume != VOLUME_NAME_DOS && volume != VOLUME_NAME_NONE) {
        if (volume == VOLUME_NAME_GUID || volume == VOLUME_NAME_NT) return FailFinalPath(ERROR_NOT_SUPPORTED);
        return FailFinalPath(ERROR_INVALID_PARAMETER);
    }
    if (!lpszFilePath && cchFilePath) return FailFinalPath(ERROR_INVALID_PARAMETER);

    // Where the descriptor's file lies now, whatever path opened it.
    std::error_code ec;
    const std::filesystem::path host =
        std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(file->Descriptor()), ec);
    if (ec) return FailFinalPath(ErrorFromErrno(ec.value()));
    const std::u16string windows = WindowsPathOnDrive(host);
    if (windows.empty()) return FailFinalPath(ERROR_PATH_NOT_FOUND);
    const std::u16string path = volume == VOLUME_NAME_NONE ? windows.substr(2) : u"\\\\?\\" + windows;

    if (path.size() >= cchFilePath) return DWORD(path.size() + 1);
    path.copy(lpszFilePath, path.size());
    lpszFilePath[path.size()] = 0;
    return DWORD(path.size());
}
