// CommDlgExtendedError: each common dialog call sets the calling thread's
// extended error, 0 when it succeeded or the person cancelled, else the
// CDERR_*, FNERR_* or CCERR_* code of the failure; CommDlgExtendedError
// answers the last one of the thread.
#include "comdlg32/commondialogs.h"

#include <algorithm>

namespace w32 {

namespace {

thread_local DWORD tDialogError = 0;

}  // namespace

void SetDialogError(DWORD code) { tDialogError = code; }

HINSTANCE CommonDialogsInstance() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&CommonDialogsInstance), &module);
    return module;
}

void LogDialogLine(const std::string& line) { OutputDebugStringA(("common dialog: " + line + "\n").c_str()); }

bool CheckOwner(HWND owner) {
    if (!owner || IsWindow(owner)) return true;
    SetDialogError(CDERR_DIALOGFAILURE);
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
}

void CentreDialog(HWND dialog, HWND owner) {
    RECT over{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (owner) GetWindowRect(owner, &over);
    RECT window{};
    GetWindowRect(dialog, &window);
    const int width = window.right - window.left, height = window.bottom - window.top;
    const int x = std::max<int>(0, (over.left + over.right - width) / 2);
    const int y = std::max<int>(0, (over.top + over.bottom - height) / 2);
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace w32

DWORD WINAPI CommDlgExtendedError(void) { return w32::tDialogError; }
