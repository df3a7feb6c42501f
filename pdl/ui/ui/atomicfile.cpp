#include "ui/ui/atomicfile.h"

#include <string>

BOOL WriteFileAtomically(LPCWSTR path, const void* bytes, DWORD size, DWORD attributes) {
    if (!path || (!bytes && size)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string folder(path);
    size_t slash = folder.find_last_of(u"\\/");
    folder = slash == std::u16string::npos ? u"." : folder.substr(0, slash == 2 && folder[1] == u':' ? 3 : slash);
    WCHAR temp[MAX_PATH];
    if (!GetTempFileNameW(folder.c_str(), u"cfg", 0, temp)) return FALSE;
    HANDLE handle = CreateFileW(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes, nullptr);
    DWORD error = ERROR_SUCCESS;
    if (handle == INVALID_HANDLE_VALUE) {
        error = GetLastError();
    } else {
        DWORD written = 0;
        if (!WriteFile(handle, bytes, size, &written, nullptr))
            error = GetLastError();
        else if (written != size)
            error = ERROR_WRITE_FAULT;
        else if (!FlushFileBuffers(handle))
            error = GetLastError();
        if (!CloseHandle(handle) && error == ERROR_SUCCESS) error = GetLastError();
    }
    if (error == ERROR_SUCCESS && !MoveFileExW(temp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = GetLastError();
    if (error == ERROR_SUCCESS) return TRUE;
    DeleteFileW(temp);
    SetLastError(error);
    return FALSE;
}
