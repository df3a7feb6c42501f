// The shell's special folders and folder creation.
#pragma once
#include "windows.h"

#define SHSTDAPI extern "C" __attribute__((visibility("default"))) HRESULT
#define SHSTDAPI_(type) extern "C" __attribute__((visibility("default"))) type

// Folders SHGetFolderPathW knows.
#define CSIDL_PROGRAMS 0x0002                 // the user's Start menu programs
#define CSIDL_PERSONAL 0x0005                 // the user's Documents
#define CSIDL_MYDOCUMENTS CSIDL_PERSONAL
#define CSIDL_DESKTOPDIRECTORY 0x0010         // the user's desktop folder
#define CSIDL_FONTS 0x0014
#define CSIDL_COMMON_PROGRAMS 0x0017          // the Start menu programs of all users
#define CSIDL_COMMON_DESKTOPDIRECTORY 0x0019  // the public desktop
#define CSIDL_APPDATA 0x001A                  // AppData\Roaming
#define CSIDL_LOCAL_APPDATA 0x001C            // AppData\Local
#define CSIDL_COMMON_APPDATA 0x0023           // ProgramData
#define CSIDL_WINDOWS 0x0024
#define CSIDL_SYSTEM 0x0025
#define CSIDL_PROGRAM_FILES 0x0026
#define CSIDL_SYSTEMX86 0x0029                // the 32-bit system folder
#define CSIDL_PROGRAM_FILESX86 0x002A         // the 32-bit program folder

// Flags added to a CSIDL.
#define CSIDL_FLAG_CREATE 0x8000       // create the folder when it is missing
#define CSIDL_FLAG_DONT_VERIFY 0x4000  // give the path without checking that it exists
#define CSIDL_FLAG_DONT_UNEXPAND 0x2000
#define CSIDL_FLAG_NO_ALIAS 0x1000
#define CSIDL_FLAG_PER_USER_INIT 0x0800
#define CSIDL_FLAG_MASK 0xFF00

#define SHGFP_TYPE_CURRENT 0
#define SHGFP_TYPE_DEFAULT 1

// Writes the folder's path into pszPath (MAX_PATH characters). Returns S_OK;
// E_INVALIDARG for a CSIDL it does not know; HRESULT_FROM_WIN32(
// ERROR_FILE_NOT_FOUND) with an empty path when the folder is missing and
// neither CSIDL_FLAG_CREATE nor CSIDL_FLAG_DONT_VERIFY is given; the error of
// the creation, as an HRESULT, when creating fails.
SHSTDAPI SHGetFolderPathW(HWND hwnd, int csidl, HANDLE hToken, DWORD dwFlags, LPWSTR pszPath);
SHSTDAPI_(BOOL) SHGetSpecialFolderPathW(HWND hwndOwner, LPWSTR lpszPath, int csidl, BOOL fCreate);

// Creates a folder and any missing folders above it. Returns ERROR_SUCCESS,
// ERROR_ALREADY_EXISTS when the folder is there already (ERROR_FILE_EXISTS
// when a file has its name), ERROR_BAD_PATHNAME for a relative path, or the
// error of the creation that failed; the last error is set to the same.
SHSTDAPI_(int) SHCreateDirectoryExW(HWND hwnd, LPCWSTR pszPath, const SECURITY_ATTRIBUTES* psa);
SHSTDAPI_(int) SHCreateDirectory(HWND hwnd, LPCWSTR pszPath);

#define SHGetFolderPath SHGetFolderPathW
#define SHGetSpecialFolderPath SHGetSpecialFolderPathW
#define SHCreateDirectoryEx SHCreateDirectoryExW

// --- Item ID lists ------------------------------------------------------------
// The shell names a folder or file by a list of items, each a size and
// bytes, ending with a zero size. This shell's lists hold one item naming a
// path of the machine's drive. Lists are allocated with the shell's
// allocator (SHGetMalloc, which is CoTaskMemAlloc's).
#pragma pack(push, 1)
typedef struct _SHITEMID {
    USHORT cb;  // the size of the item, cb included
    BYTE abID[1];
} SHITEMID;
typedef struct _ITEMIDLIST {
    SHITEMID mkid;
} ITEMIDLIST;
#pragma pack(pop)
typedef ITEMIDLIST* LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;
typedef ITEMIDLIST* PIDLIST_ABSOLUTE;
typedef const ITEMIDLIST* PCIDLIST_ABSOLUTE;
typedef const ITEMIDLIST* PCUIDLIST_ABSOLUTE;

struct IMalloc;
SHSTDAPI SHGetMalloc(IMalloc** ppMalloc);
// The list of a folder SHGetFolderPathW knows (E_INVALIDARG otherwise; the
// folder need not exist).
SHSTDAPI SHGetSpecialFolderLocation(HWND hwnd, int csidl, PIDLIST_ABSOLUTE* ppidl);
// The path of a list into pszPath (MAX_PATH characters); FALSE with an empty
// text for a list that names no path.
SHSTDAPI_(BOOL) SHGetPathFromIDListW(PCIDLIST_ABSOLUTE pidl, LPWSTR pszPath);
// A list naming a path (null when the path names nothing on the drive).
SHSTDAPI_(PIDLIST_ABSOLUTE) ILCreateFromPathW(LPCWSTR pszPath);
SHSTDAPI_(UINT) ILGetSize(PCUIDLIST_ABSOLUTE pidl);
SHSTDAPI_(void) ILFree(PIDLIST_ABSOLUTE pidl);
#define SHGetPathFromIDList SHGetPathFromIDListW
#define ILCreateFromPath ILCreateFromPathW

