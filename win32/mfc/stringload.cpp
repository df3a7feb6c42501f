// CString::LoadString: a string-table entry from the current resource
// module (AfxGetResourceHandle), or from the program's own module when the
// current one lacks it. A missing or empty entry leaves the string as it
// was, as a string-table lookup cannot tell the two apart.
#include <afxwin.h>

BOOL CString::LoadString(HINSTANCE instance, UINT id) {
    const WCHAR* text = nullptr;
    const int length = ::LoadStringW(instance, id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || !text) return FALSE;
    Assign(text, length);
    return TRUE;
}

BOOL CString::LoadString(UINT id) {
    const HINSTANCE current = AfxGetResourceHandle();
    if (LoadString(current, id)) return TRUE;
    const HINSTANCE program = AfxGetInstanceHandle();
    return program != current && LoadString(program, id);
}
