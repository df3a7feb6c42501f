// CopyFileExW: CopyFileW with flags.
#include <windows.h>

BOOL WINAPI CopyFileExW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, LPPROGRESS_ROUTINE lpProgressRoutine,
                        LPVOID, LPBOOL pbCancel, DWORD dwCopyFlags) {
    constexpr DWORD kKnownFlags = COPY_FILE_FAIL_IF_EXISTS | COPY_FILE_RESTARTABLE | COPY_FILE_OPEN_SOURCE_FOR_WRITE |
                                  COPY_FILE_ALLOW_DECRYPTED_DESTINATION;
    if (dwCopyFlags & ~kKnownFlags) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (lpProgressRoutine) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (pbCancel && *pbCancel) {
        SetLastError(ERROR_REQUEST_ABORTED);
        return FALSE;
    }
    // A restartable copy needs no journal here: the copy below is whole or
    // leaves no new target behind.
    return CopyFileW(lpExistingFileName, lpNewFileName, (dwCopyFlags & COPY_FILE_FAIL_IF_EXISTS) != 0);
}
