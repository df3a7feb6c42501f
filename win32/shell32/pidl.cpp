// Item ID lists of this shell: one item naming a path of the machine, the
// item being its size, the tag "TAMP" and the path in UTF-16 with its
// terminator, then the list's zero terminator. Lists come from the task
// allocator, which is also the shell's allocator (SHGetMalloc).
#include <objbase.h>
#include <shlobj.h>

#include <cstring>
#include <string>

namespace {

constexpr BYTE kTag[4] = {'T', 'A', 'M', 'P'};

PIDLIST_ABSOLUTE MakeList(std::u16string_view path) {
    const size_t itemSize = 2 + sizeof(kTag) + (path.size() + 1) * 2;
    if (itemSize > 0xFFFF) return nullptr;
    auto* bytes = static_cast<BYTE*>(CoTaskMemAlloc(itemSize + 2));
    if (!bytes) return nullptr;
    bytes[0] = BYTE(itemSize);
    bytes[1] = BYTE(itemSize >> 8);
    std::memcpy(bytes + 2, kTag, sizeof(kTag));
    std::memcpy(bytes + 2 + sizeof(kTag), path.data(), path.size() * 2);
    std::memset(bytes + itemSize - 2, 0, 4);  // the path's terminator and the list's
    return reinterpret_cast<PIDLIST_ABSOLUTE>(bytes);
}

// The path a list names; false for a list of another kind.
bool PathOf(PCIDLIST_ABSOLUTE pidl, std::u16string& path) {
    if (!pidl) return false;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(pidl);
    const size_t size = bytes[0] | (bytes[1] << 8);
    if (size < 2 + sizeof(kTag) + 2 || std::memcmp(bytes + 2, kTag, sizeof(kTag)) != 0) return false;
    path.clear();
    for (size_t at = 2 + sizeof(kTag); at + 1 < size; at += 2) {
        char16_t c = char16_t(bytes[at] | (bytes[at + 1] << 8));
        if (c == 0) return true;
        path += c;
    }
    return false;
}

}  // namespace

HRESULT WINAPI SHGetMalloc(IMalloc** ppMalloc) { return CoGetMalloc(1, ppMalloc); }

HRESULT WINAPI SHGetSpecialFolderLocation(HWND hwnd, int csidl, PIDLIST_ABSOLUTE* ppidl) {
    if (!ppidl) return E_INVALIDARG;
    *ppidl = nullptr;
    WCHAR path[MAX_PATH];
    HRESULT result = SHGetFolderPathW(hwnd, (csidl & ~CSIDL_FLAG_MASK) | CSIDL_FLAG_DONT_VERIFY, nullptr, 0, path);
    if (FAILED(result)) return result;
    *ppidl = MakeList(path);
    return *ppidl ? S_OK : E_OUTOFMEMORY;
}

BOOL WINAPI SHGetPathFromIDListW(PCIDLIST_ABSOLUTE pidl, LPWSTR pszPath) {
    if (!pszPath) return FALSE;
    pszPath[0] = 0;
    std::u16string path;
    if (!PathOf(pidl, path) || path.size() >= MAX_PATH) return FALSE;
    std::memcpy(pszPath, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
    return TRUE;
}

PIDLIST_ABSOLUTE WINAPI ILCreateFromPathW(LPCWSTR pszPath) {
    if (!pszPath || GetFileAttributesW(pszPath) == INVALID_FILE_ATTRIBUTES) return nullptr;
    WCHAR full[MAX_PATH];
    DWORD length = GetFullPathNameW(pszPath, MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    return MakeList(full);
}

UINT WINAPI ILGetSize(PCUIDLIST_ABSOLUTE pidl) {
    if (!pidl) return 0;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(pidl);
    UINT size = 0;
    for (;;) {
        const UINT item = bytes[size] | (bytes[size + 1] << 8);
        if (item == 0) return size + 2;
        size += item;
    }
}

void WINAPI ILFree(PIDLIST_ABSOLUTE pidl) { CoTaskMemFree(pidl); }
