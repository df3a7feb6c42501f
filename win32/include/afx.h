// The framework's core: objects with run-time classes, exceptions, strings
// and the file finder. Windows, dialogs and controls are in afxwin.h.
#pragma once
#include <windows.h>

#include "afxstr.h"

#define AFXAPI
#define AFX_API_EXPORT __attribute__((visibility("default")))

class CObject;

// --- Run-time classes ---
// The class of an object as the program declared it (DECLARE_DYNAMIC and
// friends): its name, its base, and for DECLARE_DYNCREATE how to make one.
struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    // A new object of the class, or null when the class cannot make one.
    CObject* CreateObject() const;
    // Whether the class is `base` or derives from it.
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
};

#define RUNTIME_CLASS(class_name) (const_cast<CRuntimeClass*>(&class_name::class##class_name))

#define DECLARE_DYNAMIC(class_name)                           \
public:                                                       \
    static const CRuntimeClass class##class_name;             \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* CreateObject();

#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, creator)                                     \
    const CRuntimeClass class_name::class##class_name = {#class_name, int(sizeof(class_name)), schema, creator, \
                                                         RUNTIME_CLASS(base_class_name)};                         \
    CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                  \
    CObject* class_name::CreateObject() { return new class_name; }        \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

// The object as `class_name*` when it is of that class or derives from it,
// else null.
#define DYNAMIC_DOWNCAST(class_name, object) \
    (static_cast<class_name*>(AfxDynamicDownCast(RUNTIME_CLASS(class_name), object)))
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(object))

// --- CObject ---
// The root of the framework's classes: not copyable, with a run-time class.
class CObject {
public:
    virtual ~CObject() = default;
    virtual CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;

    static const CRuntimeClass classCObject;

protected:
    CObject() = default;

public:
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};

CObject* AfxDynamicDownCast(CRuntimeClass* pClass, CObject* pObject);

// --- Exceptions ---
// The framework throws pointers to exceptions; a catcher ends one with
// Delete(), which frees it unless it is one of the framework's own.
class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}
    void Delete();
    // The exception's text, as much as fits in nMaxError characters; FALSE
    // when it has none.
    virtual BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const;

protected:
    BOOL m_bAutoDelete;
};

// Memory could not be had.
class CMemoryException : public CException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    explicit CMemoryException(BOOL bAutoDelete = TRUE) : CException(bAutoDelete) {}
    BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
};

// An argument was out of range.
class CInvalidArgException : public CException {
    DECLARE_DYNAMIC(CInvalidArgException)
public:
    explicit CInvalidArgException(BOOL bAutoDelete = TRUE) : CException(bAutoDelete) {}
    BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;
};

// Throw the framework's own exception object (Delete() leaves it).
[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowInvalidArgException();

// --- The file finder ---
// Walks the files matching a name with a wildcard, as FindFirstFileW does:
// FindFile starts (no name: "*.*" in the current folder), FindNextFile
// moves to the next match and answers whether another one follows; the
// getters describe the file FindNextFile moved to.
class CFileFind : public CObject {
    DECLARE_DYNAMIC(CFileFind)
public:
    CFileFind();
    ~CFileFind() override;

    BOOL FindFile(LPCWSTR pstrName = nullptr, DWORD dwUnused = 0);
    BOOL FindNextFile();
    void Close();

    CString GetFileName() const;  // "name.ext"
    CString GetFilePath() const;  // the folder searched and the name
    CString GetFileTitle() const;  // the name without its extension
    CString GetRoot() const;       // the folder searched, without a final separator
    ULONGLONG GetLength() const;
    DWORD GetAttributes() const;
    BOOL MatchesMask(DWORD dwMask) const;
    BOOL IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }
    BOOL IsReadOnly() const { return MatchesMask(FILE_ATTRIBUTE_READONLY); }
    BOOL IsHidden() const { return MatchesMask(FILE_ATTRIBUTE_HIDDEN); }
    BOOL IsSystem() const { return MatchesMask(FILE_ATTRIBUTE_SYSTEM); }
    BOOL IsArchived() const { return MatchesMask(FILE_ATTRIBUTE_ARCHIVE); }
    BOOL IsNormal() const { return MatchesMask(FILE_ATTRIBUTE_NORMAL); }
    // "." or "..".
    BOOL IsDots() const;

private:
    HANDLE m_hFind;
    WIN32_FIND_DATAW m_found;  // the file FindNextFile moved to
    WIN32_FIND_DATAW m_next;   // the match after it
    BOOL m_hasNext;
    BOOL m_hasFound;
    CString m_root;
};
