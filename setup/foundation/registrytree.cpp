// Deleting registry trees. Every walk collects the names of a key's
// sub-keys before it deletes any of them, so that no sub-key is skipped as
// the others move up, and gives up on a sub-key that cannot be deleted
// instead of trying it for ever.
#include <windows.h>

#include "setup/foundation/registryops.h"
#include "setup/foundation/subkeys.h"

#include <vector>

namespace {

bool DeleteTree(HKEY root, const CString& path, int depth) {
    if (RegDeleteKeyW(root, path) == ERROR_SUCCESS) return true;
    HKEY key = nullptr;
    const LSTATUS opened = RegOpenKeyExW(root, path, 0, KEY_READ, &key);
    if (opened == ERROR_FILE_NOT_FOUND) return true;
    if (opened != ERROR_SUCCESS) return false;
    const std::vector<CString> names = foundation::SubkeyNames(key);
    RegCloseKey(key);
    // The registry nests at most 512 levels; a deeper walk means a loop.
    if (depth > 512) return false;
    for (const CString& name : names)
        if (!DeleteTree(root, path + u"\\" + name, depth + 1)) return false;
    const LSTATUS deleted = RegDeleteKeyW(root, path);
    return deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND;
}

}  // namespace

bool DeleteRegistryTreeEx(HKEY root, LPCWSTR keyPath) {
    if (!keyPath || !*keyPath) return false;
    CString path(keyPath);
    path.TrimRight(u'\\');
    if (path.IsEmpty()) return false;
    return DeleteTree(root, path, 0);
}

void DeleteRegistryTree(HKEY, LPCWSTR keyPath) {
    if (!keyPath || !*keyPath) return;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    const std::vector<CString> names = foundation::SubkeyNames(key);
    RegCloseKey(key);
    CString path(keyPath);
    path.TrimRight(u'\\');
    for (const CString& name : names) DeleteRegistryTreeEx(HKEY_LOCAL_MACHINE, path + u"\\" + name);
}
