// Making a folder path level by level, and removing a folder and its empty
// parents up to the caller's boundary.
#include <windows.h>
#include <shlwapi.h>

#include "setup/foundation/folders.h"
#include "setup/foundation/pathguard.h"

void CreateFolderTree(const CString& path) {
    if (PathFileExistsW(path)) return;
    CString folder;
    if (!foundation::NormalizeAbsolutePath(path, folder)) return;
    // Each prefix ending before a backslash, from the first level on, then
    // the whole path.
    for (int at = folder.Find(u'\\', 3); at != -1; at = folder.Find(u'\\', at + 1)) {
        const CString level = folder.Left(at);
        if (!PathFileExistsW(level)) CreateDirectoryW(level, nullptr);
    }
    if (!PathFileExistsW(folder)) CreateDirectoryW(folder, nullptr);
}

// The longest path the removal takes; a longer one is refused rather than
// cut, as its first characters may name another folder.
constexpr int kLongestRemovedPath = 511;

int RemoveEmptyDirectory(LPCWSTR path, LPCWSTR boundary) {
    if (!path || !*path || lstrlenW(path) > kLongestRemovedPath) return 3;
    // A bare drive has nothing to remove.
    if (path[1] == u':' && (path[2] == 0 || (path[2] == u'\\' && path[3] == 0))) return 0;
    CString folder, limit;
    if (!foundation::NormalizeAbsolutePath(path, folder) || !boundary || !foundation::NormalizeAbsolutePath(boundary, limit) ||
        !foundation::IsInsideFolder(folder, limit) || !foundation::IsReachedWithoutLinks(folder))
        return 3;
    while (foundation::IsInsideFolder(folder, limit) && !foundation::IsProtectedFolder(folder)) {
        if (PathIsDirectoryEmptyW(folder)) RemoveDirectoryW(folder);
        folder = folder.Left(folder.ReverseFind(u'\\'));
    }
    return 0;
}
