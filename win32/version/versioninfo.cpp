// GetFileVersionInfoSizeW, GetFileVersionInfoW and VerQueryValueW over a
// module's VERSIONINFO resource (RT_VERSION, id 1).
#include <windows.h>
#include <winver.h>

#include <cstring>
#include <string>

namespace {

// The module's version block, or an error.
DWORD ReadVersionBlock(LPCWSTR path, std::string& block) {
    // A null or empty path fails with ERROR_INVALID_PARAMETER before anything is loaded.
    if (!path || !*path) return ERROR_INVALID_PARAMETER;
    // Loaded as a data file, so the module's resources can be read without its code being run.
    HMODULE module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) return GetLastError() ? GetLastError() : DWORD(ERROR_FILE_NOT_FOUND);
    DWORD error = ERROR_SUCCESS;
    // Only version resource id 1 is read; a missing resource, a failed load or a failed lock all
    // give ERROR_RESOURCE_TYPE_NOT_FOUND.
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(1), RT_VERSION);
    HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) {
        error = ERROR_RESOURCE_TYPE_NOT_FOUND;
    } else {
        // The bytes are copied out before FreeLibrary below drops the module, so the block
        // outlives it.
        block.assign(static_cast<const char*>(bytes), SizeofResource(module, resource));
    }
    FreeLibrary(module);
    return error;
}

// One node of a version block: wLength, wValueLength, wType, the key, then
// the value and the children, each aligned on 4 bytes from the block's start.
struct Node {
    const BYTE* start = nullptr;
    WORD length = 0;
    WORD valueLength = 0;
    WORD type = 0;
    std::u16string key;
    const BYTE* value = nullptr;
    size_t valueBytes = 0;
    const BYTE* children = nullptr;
};

// Rounds up from the block's start, not from the address: with base 0x1002 and p 0x100B, 9 rounds
// to 12, giving 0x100E.
const BYTE* Align(const BYTE* base, const BYTE* p) { return base + ((p - base + 3) & ~size_t(3)); }

// Reads the node at `p`, which must lie within [p, end); false when it does not.
bool ReadNode(const BYTE* base, const BYTE* p, const BYTE* end, Node& node) {
    // The six header bytes must be readable, and the node's length must cover its header and stay
    // inside `end`, so every later read stays within the node.
    if (end - p < 6) return false;
    std::memcpy(&node.length, p, 2);
    std::memcpy(&node.valueLength, p + 2, 2);
    std::memcpy(&node.type, p + 4, 2);
    if (node.length < 6 || node.length > end - p) return false;
    const BYTE* nodeEnd = p + node.length;
    node.start = p;
    node.key.clear();
    const BYTE* q = p + 6;
    // The key is a NUL-terminated UTF-16 string read two bytes at a time; a key with no terminator
    // before the node's end rejects the node.
    for (;; q += 2) {
        if (nodeEnd - q < 2) return false;
        char16_t c;
        std::memcpy(&c, q, 2);
        if (!c) break;
        node.key += c;
    }
    q = Align(base, q + 2);
    // For a text node (type 1), wValueLength counts UTF-16 units, so 5 means 10 bytes; for other
    // nodes it already counts bytes.
    node.valueBytes = node.type == 1 ? size_t(node.valueLength) * 2 : node.valueLength;
    if (q > nodeEnd || node.valueBytes > size_t(nodeEnd - q)) return false;
    node.value = q;
    // Children start at the next 4-byte boundary after the value; for a node with none, this lands
    // at or past its end and the scan finds nothing.
    node.children = Align(base, q + node.valueBytes);
    return true;
}

// Case is ignored only for ASCII a..z, so "stringfileinfo" matches "StringFileInfo", but other
// letters must match exactly.
bool SameKey(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'a' && x <= u'z') x = char16_t(x - 32);
        if (y >= u'a' && y <= u'z') y = char16_t(y - 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace

DWORD WINAPI GetFileVersionInfoSizeW(LPCWSTR lptstrFilename, LPDWORD lpdwHandle) {
    if (lpdwHandle) *lpdwHandle = 0;
    std::string block;
    if (DWORD error = ReadVersionBlock(lptstrFilename, block)) {
        SetLastError(error);
        return 0;
    }
    SetLastError(ERROR_SUCCESS);
    return DWORD(block.size());
}

BOOL WINAPI GetFileVersionInfoW(LPCWSTR lptstrFilename, DWORD, DWORD dwLen, LPVOID lpData) {
    if (!lpData || dwLen == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string block;
    if (DWORD error = ReadVersionBlock(lptstrFilename, block)) {
        SetLastError(error);
        return FALSE;
    }
    // A buffer shorter than the block gets its first dwLen bytes, and the call still succeeds.
    std::memcpy(lpData, block.data(), std::min<size_t>(dwLen, block.size()));
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL WINAPI VerQueryValueW(LPCVOID pBlock, LPCWSTR lpSubBlock, LPVOID* lplpBuffer, PUINT puLen) {
    if (lplpBuffer) *lplpBuffer = nullptr;
    if (puLen) *puLen = 0;
    if (!pBlock || !lpSubBlock || !lplpBuffer) return FALSE;
    const BYTE* base = static_cast<const BYTE*>(pBlock);
    WORD total = 0;
    std::memcpy(&total, base, 2);
    Node node;
    if (!ReadNode(base, base, base + total, node)) return FALSE;
    std::u16string_view path(lpSubBlock);
    while (!path.empty()) {
        while (!path.empty() && path.front() == u'\\') path.remove_prefix(1);
        if (path.empty()) break;
        const size_t slash = path.find(u'\\');
        const std::u16string_view want = path.substr(0, slash);
        path = slash == std::u16string_view::npos ? std::u16string_view() : path.substr(slash);
        const BYTE* end = node.start + node.length;
        const BYTE* p = node.children;
        bool found = false;
        Node child;
        // Children are scanned in order inside the current node; the first matching key wins, and
        // a child that fails to read ends the scan.
        while (p < end && ReadNode(base, p, end, child)) {
            if (SameKey(child.key, want)) {
                found = true;
                break;
            }
            p = Align(base, p + child.length);
        }
        if (!found) return FALSE;
        node = child;
    }
    // A node that has no value fails, even when the path was found.
    if (node.valueBytes == 0) return FALSE;
    *lplpBuffer = const_cast<BYTE*>(node.value);
    // Text values report their length in characters; other values report it in bytes.
    if (puLen) *puLen = node.type == 1 ? node.valueLength : UINT(node.valueBytes);
    return TRUE;
}
