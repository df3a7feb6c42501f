// Deleting a folder with everything in it. The walk never leaves the folder:
// a junction or symbolic link met on the way is removed as the link it is,
// and what it points to is left alone. A folder reached through a link (a
// level above it is one) is not the folder its path names, and is refused.
#include <windows.h>
#include <shlwapi.h>

#include "setup/foundation/pathguard.h"
#include "setup/foundation/restart.h"

namespace {

constexpr int kMaxPath = 1023;

bool IsLink(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Removes a link itself: a folder link as a folder, a file link as a file.
void RemoveLink(const CString& path, DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (!RemoveDirectoryW(path)) DeleteFileW(path);
    } else {
        DeleteFileW(path);
    }
}

void DeleteFileForced(const CString& path) {
    if (DeleteFileW(path)) return;
    SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path);
}

void DeleteTree(const CString& folder) {
    const DWORD attributes = GetFileAttributesW(folder);
    if (IsLink(attributes)) {
        RemoveLink(folder, attributes);
        return;
    }
    CFileFind finder;
    BOOL more = finder.FindFile(folder + u"\\*.*");
    while (more) {
        more = finder.FindNextFile();
        if (finder.IsDots()) continue;
        const CString name = finder.GetFileName();
        if (folder.GetLength() + 1 + name.GetLength() > kMaxPath) continue;
        const CString entry = folder + u"\\" + name;
        if (finder.MatchesMask(FILE_ATTRIBUTE_REPARSE_POINT)) {
            RemoveLink(entry, finder.GetAttributes());
        } else if (finder.IsDirectory()) {
            SetFileAttributesW(entry, FILE_ATTRIBUTE_NORMAL);
            DeleteTree(entry);
        } else {
            DeleteFileForced(entry);
        }
    }
    finder.Close();
    if (RemoveDirectoryW(folder)) return;
    SetFileAttributesW(folder, FILE_ATTRIBUTE_NORMAL);
    if (RemoveDirectoryW(folder)) return;
    // The path may name a file.
    DeleteFileW(folder);
}

}  // namespace

int DeleteDirectoryTree(LPCWSTR path) {
    CString folder;
    if (!foundation::NormalizeAbsolutePath(path, folder) || foundation::IsProtectedFolder(folder) ||
        !foundation::IsReachedWithoutLinks(folder, false))
        return 3;
    if (!PathFileExistsW(folder)) return 2;
    DeleteTree(folder);
    return 0;
}
