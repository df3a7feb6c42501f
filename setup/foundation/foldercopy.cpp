// Copying the installation folders: a folder tree copied below a
// destination root, and the end of the program when not even the source
// folder can be read.
#include <windows.h>
#include <shlwapi.h>

#include "setup/foundation/folders.h"
#include "setup/foundation/pathguard.h"
#include "setup/foundation/programexit.h"
#include "setup/foundation/resstrings.h"
#include "setup/res/resource.h"

namespace {

// The longest path the copy forms; an entry whose path would be longer is
// skipped rather than cut into the name of something else.
constexpr int kMaxPath = 1023;

int CopyBelow(const CString& source, const CString& destinationRoot, int charOffset) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(source + u"\\*", &found);
    if (search == INVALID_HANDLE_VALUE) return 2;
    do {
        const CString name(found.cFileName);
        if (name == u"." || name == u"..") continue;
        const CString from = source + u"\\" + name;
        const CString to = destinationRoot + u"\\" + (charOffset < from.GetLength() ? from.Mid(charOffset) : CString());
        if (from.GetLength() > kMaxPath || to.GetLength() > kMaxPath) continue;
        // A destination that is a link, or lies beyond one, is somebody
        // else's: a copy through it would overwrite what the link leads to.
        if (!foundation::IsReachedWithoutLinks(to)) continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // A linked folder of the source is not followed: a link back up
            // the tree would copy for ever.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
            if (!PathFileExistsW(to)) {
                CreateDirectoryW(to, nullptr);
                SetFileAttributesW(to, FILE_ATTRIBUTE_NORMAL);
            }
            CopyBelow(from, destinationRoot, charOffset);
        } else {
            CopyFileW(from, to, FALSE);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return 0;
}

}  // namespace

int CopyFolderTree(LPCWSTR source, LPCWSTR destinationRoot, int byteOffset) {
    if (!source || !destinationRoot || !*source || !*destinationRoot) return 2;
    // A destination inside the source would be copied into itself.
    CString from, to;
    if (foundation::NormalizeAbsolutePath(source, from) && foundation::NormalizeAbsolutePath(destinationRoot, to) &&
        (to.CompareNoCase(from) == 0 || foundation::IsInsideFolder(to, from)))
        return 2;
    if (!foundation::IsReachedWithoutLinks(destinationRoot)) return 2;
    // The offset counts bytes of a wide path; an odd count is rounded up.
    const int charOffset = byteOffset > 0 ? (byteOffset + 1) / 2 : 0;
    return CopyBelow(source, destinationRoot, charOffset);
}

int CopyFolderOrQuit(HWND owner, LPCWSTR source, LPCWSTR destinationRoot, int byteOffset, LPCWSTR language) {
    const int result = CopyFolderTree(source, destinationRoot, byteOffset);
    if (result != 2) return result;
    WCHAR text[1024] = {}, caption[1024] = {};
    LoadResString(1, IDS_FILE_COPY_FAILED, u"File copy failed.", text);
    LoadResString(1, IDS_PRODUCT_SERIES, u"", caption);
    UINT type = MB_OK;
    if (language && (lstrcmpW(language, u"Arabic") == 0 || lstrcmpW(language, u"Hebrew") == 0))
        type |= MB_RIGHT | MB_RTLREADING;
    if (MessageBoxW(owner, text, caption, type) == IDOK) foundation::EndProgram(1);
    return 3;
}
