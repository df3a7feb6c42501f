// InitCommonControlsEx: a program names the groups of common controls it
// will make (ICC_* bits), and their classes are registered. The layer has
// the tab control of ICC_TAB_CLASSES; the other groups are noted as asked
// and have no classes, so that making one of their windows fails as for an
// unknown class (ERROR_CANNOT_FIND_WND_CLASS) rather than pretending.
//
// The classes are global (CS_GLOBALCLASS), so dialogs of any module find
// them. Registering again is harmless: a class already there stays.
#include <commctrl.h>

#include <atomic>

#include "comctl32/commoncontrols.h"

namespace w32 {

namespace {

std::atomic<DWORD> classesAsked{0};

// The groups the layer has classes for.
constexpr DWORD kClassesMade = ICC_TAB_CLASSES;

}  // namespace

DWORD CommonControlClassesAsked() { return classesAsked.load(); }

HINSTANCE CommonControlsInstance() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&CommonControlsInstance), &module);
    return module;
}

bool RegisterTabControlClass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = TabControlWindowProc;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = CommonControlsInstance();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = WC_TABCONTROLW;
    if (RegisterClassExW(&wc)) return true;
    return GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace w32

BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
    if (!picce || picce->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    w32::classesAsked.fetch_or(picce->dwICC);
    if ((picce->dwICC & w32::kClassesMade & ICC_TAB_CLASSES) && !w32::RegisterTabControlClass()) return FALSE;
    return TRUE;
}

void WINAPI InitCommonControls(void) {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
}
