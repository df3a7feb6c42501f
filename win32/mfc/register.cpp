// Window classes for the framework: AfxRegisterClass registers a class the
// program describes (a class of the name that exists already counts as
// registered); AfxRegisterWndClass registers, once for each set of
// attributes, a class whose procedure is AfxWndProc, named after them.
#include <cstdio>

#include "mfc/afxstate.h"

BOOL AfxRegisterClass(WNDCLASSW* lpWndClass) {
    if (!lpWndClass) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WNDCLASSW existing{};
    if (GetClassInfoW(lpWndClass->hInstance, lpWndClass->lpszClassName, &existing)) return TRUE;
    return RegisterClassW(lpWndClass) != 0;
}

LPCWSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
    thread_local WCHAR name[96];
    char narrow[96];
    std::snprintf(narrow, sizeof narrow, "Afx:%p:%x:%p:%p:%p", static_cast<void*>(AfxGetInstanceHandle()),
                  nClassStyle, static_cast<void*>(hCursor), static_cast<void*>(hbrBackground),
                  static_cast<void*>(hIcon));
    int i = 0;
    for (; narrow[i]; ++i) name[i] = WCHAR(narrow[i]);
    name[i] = 0;
    WNDCLASSW wc{};
    wc.style = nClassStyle;
    wc.lpfnWndProc = AfxWndProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.hIcon = hIcon;
    wc.lpszClassName = name;
    return AfxRegisterClass(&wc) ? name : nullptr;
}
