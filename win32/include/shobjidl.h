// Shell links (IShellLinkW, CLSID_ShellLink) and the persistence interface
// that saves them to files (IPersistFile), with the COM interfaces they rest
// on: IPersist, IMalloc and IClassFactory.
#pragma once
#include "objbase.h"
#include "shlobj.h"

// {0000010C-0000-0000-C000-000000000046}
inline constexpr IID IID_IPersist = {0x0000010C, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {0000010B-0000-0000-C000-000000000046}
inline constexpr IID IID_IPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {00021401-0000-0000-C000-000000000046}
inline constexpr CLSID CLSID_ShellLink = {0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {000214F9-0000-0000-C000-000000000046}
inline constexpr IID IID_IShellLinkW = {0x000214F9, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

interface IPersist : public IUnknown {
    STDMETHOD(GetClassID)(CLSID* pClassID) PURE;
};

interface IPersistFile : public IPersist {
    // S_OK when changed since the last save, S_FALSE otherwise.
    STDMETHOD(IsDirty)() PURE;
    STDMETHOD(Load)(LPCOLESTR pszFileName, DWORD dwMode) PURE;
    // Null pszFileName saves to the file last loaded or saved with fRemember.
    STDMETHOD(Save)(LPCOLESTR pszFileName, BOOL fRemember) PURE;
    STDMETHOD(SaveCompleted)(LPCOLESTR pszFileName) PURE;
    // The current file, allocated with CoTaskMemAlloc; S_FALSE with the
    // default name when there is none.
    STDMETHOD(GetCurFile)(LPOLESTR* ppszFileName) PURE;
};
typedef IPersistFile* LPPERSISTFILE;

// Modes of IPersistFile::Load.
#ifndef STGM_READ
#define STGM_READ 0x00000000L
#define STGM_WRITE 0x00000001L
#define STGM_READWRITE 0x00000002L
#endif

// Flags of IShellLinkW::GetPath.
#define SLGP_SHORTPATH 0x0001
#define SLGP_UNCPRIORITY 0x0002
#define SLGP_RAWPATH 0x0004

interface IShellLinkW : public IUnknown {
    // The target path (S_FALSE with an empty text when there is none); pfd,
    // when given, gets the target's find data as the link recorded it.
    STDMETHOD(GetPath)(LPWSTR pszFile, int cch, WIN32_FIND_DATAW* pfd, DWORD fFlags) PURE;
    STDMETHOD(GetIDList)(PIDLIST_ABSOLUTE* ppidl) PURE;
    STDMETHOD(SetIDList)(PCIDLIST_ABSOLUTE pidl) PURE;
    STDMETHOD(GetDescription)(LPWSTR pszName, int cch) PURE;
    STDMETHOD(SetDescription)(LPCWSTR pszName) PURE;
    STDMETHOD(GetWorkingDirectory)(LPWSTR pszDir, int cch) PURE;
    STDMETHOD(SetWorkingDirectory)(LPCWSTR pszDir) PURE;
    STDMETHOD(GetArguments)(LPWSTR pszArgs, int cch) PURE;
    STDMETHOD(SetArguments)(LPCWSTR pszArgs) PURE;
    STDMETHOD(GetHotkey)(WORD* pwHotkey) PURE;
    STDMETHOD(SetHotkey)(WORD wHotkey) PURE;
    STDMETHOD(GetShowCmd)(int* piShowCmd) PURE;
    STDMETHOD(SetShowCmd)(int iShowCmd) PURE;
    STDMETHOD(GetIconLocation)(LPWSTR pszIconPath, int cch, int* piIcon) PURE;
    STDMETHOD(SetIconLocation)(LPCWSTR pszIconPath, int iIcon) PURE;
    STDMETHOD(SetRelativePath)(LPCWSTR pszPathRel, DWORD dwReserved) PURE;
    STDMETHOD(Resolve)(HWND hwnd, DWORD fFlags) PURE;
    STDMETHOD(SetPath)(LPCWSTR pszFile) PURE;
};
typedef IShellLinkW IShellLink;
#define IID_IShellLink IID_IShellLinkW
