// CFileFind: FindFirstFileW and FindNextFileW behind the framework's
// find-then-step protocol. FindFile looks ahead to the first match;
// each FindNextFile moves to the match it holds and looks ahead to the next
// one, answering whether there is one. The root is the full path of the
// folder the name names (the current folder for a bare name).
#include "mfc/afxstate.h"

IMPLEMENT_DYNAMIC(CFileFind, CObject)

CFileFind::CFileFind() : m_hFind(INVALID_HANDLE_VALUE), m_found{}, m_next{}, m_hasNext(FALSE), m_hasFound(FALSE) {}

CFileFind::~CFileFind() { Close(); }

void CFileFind::Close() {
    if (m_hFind != INVALID_HANDLE_VALUE) FindClose(m_hFind);
    m_hFind = INVALID_HANDLE_VALUE;
    m_hasNext = m_hasFound = FALSE;
    m_root.Empty();
}

BOOL CFileFind::FindFile(LPCWSTR pstrName, DWORD dwUnused) {
    (void)dwUnused;
    Close();
    const CString pattern = pstrName && *pstrName ? CString(pstrName) : CString(u"*.*");
    m_hFind = FindFirstFileW(pattern, &m_next);
    if (m_hFind == INVALID_HANDLE_VALUE) return FALSE;
    m_hasNext = TRUE;

    WCHAR full[MAX_PATH * 2] = {};
    LPWSTR namePart = nullptr;
    const DWORD length = GetFullPathNameW(pattern, MAX_PATH * 2, full, &namePart);
    CString root = length && length < MAX_PATH * 2 ? CString(full) : pattern;
    const int slash = root.ReverseFind(u'\\');
    root = slash >= 0 ? root.Left(slash) : CString();
    // A drive's root keeps its separator ("C:\").
    if (root.GetLength() == 2 && root[1] == u':') root += u'\\';
    m_root = root;
    return TRUE;
}

BOOL CFileFind::FindNextFile() {
    if (!m_hasNext) return FALSE;
    m_found = m_next;
    m_hasFound = TRUE;
    m_hasNext = ::FindNextFileW(m_hFind, &m_next);
    return m_hasNext;
}

CString CFileFind::GetFileName() const { return m_hasFound ? CString(m_found.cFileName) : CString(); }

CString CFileFind::GetRoot() const { return m_root; }

CString CFileFind::GetFilePath() const {
    if (!m_hasFound) return CString();
    CString path = m_root;
    if (!path.IsEmpty() && path[path.GetLength() - 1] != u'\\') path += u'\\';
    return path + m_found.cFileName;
}

CString CFileFind::GetFileTitle() const {
    CString name = GetFileName();
    const int dot = name.ReverseFind(u'.');
    return dot > 0 ? name.Left(dot) : name;
}

ULONGLONG CFileFind::GetLength() const {
    return m_hasFound ? (ULONGLONG(m_found.nFileSizeHigh) << 32) | m_found.nFileSizeLow : 0;
}

DWORD CFileFind::GetAttributes() const { return m_hasFound ? m_found.dwFileAttributes : 0; }

BOOL CFileFind::MatchesMask(DWORD dwMask) const { return m_hasFound && (m_found.dwFileAttributes & dwMask) != 0; }

BOOL CFileFind::IsDots() const {
    if (!m_hasFound) return FALSE;
    const WCHAR* name = m_found.cFileName;
    return name[0] == u'.' && (name[1] == 0 || (name[1] == u'.' && name[2] == 0));
}
