// The framework's exceptions, thrown as pointers. A catcher ends one with
// Delete(): an exception made with new is freed, the framework's own
// objects (AfxThrowMemoryException needs no memory to throw) stay.
#include <afx.h>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CException)

namespace {

BOOL CopyMessage(LPCWSTR text, LPWSTR buffer, UINT size, PUINT helpContext) {
    if (helpContext) *helpContext = 0;
    if (!buffer || size == 0) return FALSE;
    lstrcpynW(buffer, text, int(size));
    return TRUE;
}

}  // namespace

void CException::Delete() {
    if (m_bAutoDelete) delete this;
}

BOOL CException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    if (pnHelpContext) *pnHelpContext = 0;
    if (lpszError && nMaxError) lpszError[0] = 0;
    return FALSE;
}

BOOL CMemoryException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    return CopyMessage(u"Out of memory.", lpszError, nMaxError, pnHelpContext);
}

BOOL CInvalidArgException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
    return CopyMessage(u"Encountered an improper argument.", lpszError, nMaxError, pnHelpContext);
}

void AfxThrowMemoryException() {
    static CMemoryException memory(FALSE);
    throw &memory;
}

void AfxThrowInvalidArgException() {
    static CInvalidArgException invalid(FALSE);
    throw &invalid;
}
