// The checks that stand between a text of the setup description and a step
// that deletes or overwrites something.
#include <windows.h>
#include <shlobj.h>
#include <winspool.h>

#include "setup/foundation/pathguard.h"
#include "setup/foundation/setupconfig.h"

#include <string_view>

namespace foundation {
namespace {

// Both slash kinds count, so every check here treats "/" like "\".
bool IsSeparator(WCHAR c) { return c == u'\\' || c == u'/'; }

// Characters no file or key name of the product holds.
bool IsForbiddenNameChar(WCHAR c) {
    // Control characters below 0x20, both separators and the characters Windows reserves in names.
    return c < 0x20 || c == u'\\' || c == u'/' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' ||
           c == u'>' || c == u'|';
}

// "", ".", "..", "...", " . ": a name Windows reduces to nothing or to a
// step up the tree.
bool IsDotsOnly(std::u16string_view name) {
    // An empty name counts as dots-only, so callers reject empty levels through this test.
    for (WCHAR c : name)
        if (c != u'.' && c != u' ') return false;
    return true;
}

bool HasForbiddenChar(std::u16string_view name) {
    for (WCHAR c : name)
        if (IsForbiddenNameChar(c)) return true;
    return false;
}

// Lengths are compared first. CompareStringOrdinal then ignores case without regard to locale.
bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() &&
           CompareStringOrdinal(a.data(), int(a.size()), b.data(), int(b.size()), TRUE) == CSTR_EQUAL;
}

// A non-owning view; it is valid only while the CString lives and is not changed.
std::u16string_view View(const CString& text) { return {text.GetString(), size_t(text.GetLength())}; }

// The folders IsProtectedFolder guards, as absolute tidy paths: those taken
// with the folders that hold them, those taken with everything in them, and
// the profiles folder, whose every sub-folder is a profile root.
struct ProtectedSet {
    // Folders that may not be deleted themselves, nor any folder that holds them.
    std::vector<CString> folders;
    // Folders that may not be touched at all: neither they, anything inside them, nor anything
    // holding them.
    std::vector<CString> sealed;
    // Empty when the profile list gives no ProfilesDirectory; the direct-child test is then
    // skipped.
    CString profiles;
};

// Built fresh on each call. A lookup that fails, or a path that does not normalize, just leaves
// its entry out of the set.
ProtectedSet ProtectedFolders() {
    ProtectedSet set;
    auto addTo = [](std::vector<CString>& list, LPCWSTR path) {
        CString normalized;
        if (path && NormalizeAbsolutePath(path, normalized)) list.push_back(normalized);
    };
    auto add = [&](LPCWSTR path) { addTo(set.folders, path); };
    auto seal = [&](LPCWSTR path) { addTo(set.sealed, path); };
    // Twice MAX_PATH: the directory getters are held to MAX_PATH characters, while the spooler
    // calls get the whole buffer's size in bytes.
    WCHAR path[MAX_PATH * 2];
    if (GetWindowsDirectoryW(path, MAX_PATH)) {
        add(path);
        add(JoinPath(path, u"SysWOW64"));
        add(JoinPath(path, u"System32\\spool"));
        add(JoinPath(path, u"System32\\spool\\drivers"));
        seal(JoinPath(path, u"INF"));
        seal(JoinPath(path, u"twain_32"));
        seal(JoinPath(path, u"twain_64"));
    }
    if (GetSystemDirectoryW(path, MAX_PATH)) {
        add(path);
        seal(JoinPath(path, u"drivers"));
        seal(JoinPath(path, u"DriverStore"));
        seal(JoinPath(path, u"spool\\prtprocs"));
    }
    DWORD needed = 0;
    if (GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(path), sizeof(path), &needed)) {
        add(path);
        add(JoinPath(path, u"3"));
    }
    if (GetPrintProcessorDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(path), sizeof(path), &needed))
        seal(path);
    static const int kShellFolders[] = {
        CSIDL_PROGRAMS,         CSIDL_PERSONAL,      CSIDL_DESKTOPDIRECTORY, CSIDL_FONTS,
        CSIDL_COMMON_PROGRAMS,  CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_APPDATA, CSIDL_LOCAL_APPDATA,
        CSIDL_COMMON_APPDATA,   CSIDL_WINDOWS,       CSIDL_SYSTEM,           CSIDL_SYSTEMX86,
        CSIDL_PROGRAM_FILES,    CSIDL_PROGRAM_FILESX86,
    };
    // CSIDL_FLAG_DONT_VERIFY returns the path even when the folder does not exist yet, so it is
    // guarded all the same.
    for (int csidl : kShellFolders)
        if (SUCCEEDED(SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_DONT_VERIFY, nullptr, 0, path))) add(path);
    for (int csidl : {CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86})
        if (SUCCEEDED(SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_DONT_VERIFY, nullptr, 0, path)))
            seal(JoinPath(path, u"Common Files"));
    // The trailing backslash GetTempPathW returns is removed by NormalizeAbsolutePath.
    if (GetTempPathW(MAX_PATH, path)) add(path);

    // The profiles folder with the Default and Public profiles, and every
    // profile of the machine with the folders the shell keeps in it.
    HKEY list = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kProfileListKey, 0, KEY_READ, &list) == ERROR_SUCCESS) {
        CString folder;
        if (ReadProfileListPath(list, u"ProfilesDirectory", folder)) {
            set.profiles = folder;
            add(folder);
            seal(JoinPath(folder, u"Default"));
            seal(JoinPath(folder, u"Public"));
        }
        // ReadProfileListPath already normalizes, so these go straight into the sealed list.
        for (LPCWSTR name : {u"Default", u"Public"})
            if (ReadProfileListPath(list, name, folder)) set.sealed.push_back(folder);
        WCHAR name[256];
        for (DWORD index = 0;; ++index) {
            // RegEnumKeyExW overwrites the length, so it is reset to the buffer's size for each
            // key. A key that fails is skipped, and the loop ends only at ERROR_NO_MORE_ITEMS.
            DWORD length = 256;
            const LSTATUS status = RegEnumKeyExW(list, index, name, &length, nullptr, nullptr, nullptr, nullptr);
            if (status == ERROR_NO_MORE_ITEMS) break;
            if (status != ERROR_SUCCESS) continue;
            HKEY profile = nullptr;
            if (RegOpenKeyExW(list, name, 0, KEY_READ, &profile) != ERROR_SUCCESS) continue;
            const bool read = ReadProfileListPath(profile, u"ProfileImagePath", folder);
            RegCloseKey(profile);
            if (!read) continue;
            static const LPCWSTR kInProfile[] = {u"",
                                                 u"AppData",
                                                 u"AppData\\Roaming",
                                                 u"AppData\\Local",
                                                 u"AppData\\LocalLow",
                                                 u"Application Data",
                                                 u"Local Settings",
                                                 u"Local Settings\\Application Data",
                                                 u"Desktop",
                                                 u"Documents",
                                                 u"My Documents",
                                                 u"Start Menu"};
            // The empty tail adds the profile root itself.
            for (LPCWSTR tail : kInProfile) add(*tail ? JoinPath(folder, tail) : folder);
        }
        RegCloseKey(list);
    }
    return set;
}

}  // namespace

// One leading and one trailing separator are stripped; any separator left inside fails
// HasForbiddenChar. For example, "\Tools\" gives "Tools", while "\\Tools" keeps "\Tools" and
// fails. An empty text fails as dots-only.
bool IsSingleLevelName(LPCWSTR text, CString* name) {
    if (!text || lstrlenW(text) >= kDescriptionTextLimit) return false;
    std::u16string_view view(text);
    if (!view.empty() && IsSeparator(view.front())) view.remove_prefix(1);
    if (!view.empty() && IsSeparator(view.back())) view.remove_suffix(1);
    if (IsDotsOnly(view) || HasForbiddenChar(view)) return false;
    if (name) *name = CString(view.data(), int(view.size()));
    return true;
}

// Only a backslash splits a registry key path, so a forward slash is allowed here.
bool IsSingleKeyName(LPCWSTR name) {
    if (!name || !*name) return false;
    for (const WCHAR* c = name; *c; ++c)
        if (*c == u'\\') return false;
    return true;
}

// Needs at least two Dir records, each starting with a separator and naming one level. On any
// failure, levels is left cleared rather than partly filled.
bool GetProductFolderLevels(std::vector<CString>& levels) {
    levels.clear();
    std::vector<XmlNodeText> records;
    if (!GetXmlChildValues(u"/SERTUP_INFO/CreateFolder/Folder/Dir", "", records) || records.size() < 2) return false;
    std::vector<CString> names;
    for (const XmlNodeText& record : records) {
        CString name;
        if (!IsSeparator(record.text[0]) || !IsSingleLevelName(record.text, &name)) return false;
        names.push_back(name);
    }
    levels = std::move(names);
    return true;
}

// Gives a relative path such as "A\B" for records "\A" and "\B", with no drive or root.
bool GetProductFolderPath(CString& path) {
    std::vector<CString> levels;
    if (!GetProductFolderLevels(levels)) return false;
    CString joined;
    for (const CString& level : levels) joined = joined.IsEmpty() ? level : JoinPath(joined, level);
    path = joined;
    return true;
}

// Must start with exactly one separator. One trailing separator is allowed, but a doubled one
// anywhere fails. For example, "\Windows\Temp\" passes, "\a\\b" fails at the empty level, and "\"
// fails because no level is named.
bool IsDriveFolderText(LPCWSTR text) {
    if (!text || !IsSeparator(text[0]) || IsSeparator(text[1]) || lstrlenW(text) >= kDescriptionTextLimit)
        return false;
    std::u16string_view rest(text + 1);
    bool named = false;
    while (!rest.empty()) {
        size_t end = 0;
        while (end < rest.size() && !IsSeparator(rest[end])) ++end;
        const std::u16string_view level = rest.substr(0, end);
        if (level.empty() && end < rest.size()) return false;  // a doubled separator
        if (!level.empty()) {
            if (IsDotsOnly(level) || HasForbiddenChar(level)) return false;
            named = true;
        }
        rest.remove_prefix(end < rest.size() ? end + 1 : end);
    }
    return named;
}

// A single name: separators are forbidden characters, and dots-only names are refused.
bool IsPlainFileName(LPCWSTR name) {
    if (!name || lstrlenW(name) >= kDescriptionTextLimit) return false;
    const std::u16string_view view(name);
    return !IsDotsOnly(view) && !HasForbiddenChar(view);
}

// CString::Replace matches case, so only this exact spelling is replaced.
CString WithSystemBit(LPCWSTR text) {
    CString result(text ? text : u"");
    result.Replace(u"%Systembit%", u"x64");
    return result;
}

// With no backslash, ReverseFind gives -1 and Mid(0) returns the whole text.
CString LastPathPart(LPCWSTR text) {
    const CString path(text ? text : u"");
    return path.Mid(path.ReverseFind(u'\\') + 1);
}

// Trailing separators of the base and leading ones of the tail are dropped and one backslash
// joined between them. An empty base returns the tail unchanged. A tail of only separators returns
// the head, with a bare "C:" given back its backslash. So JoinPath("C:\", "") is "C:\" and
// JoinPath("C:\", "x") is "C:\x".
CString JoinPath(const CString& base, const CString& tail) {
    if (base.IsEmpty()) return tail;
    CString head = base;
    while (!head.IsEmpty() && IsSeparator(head[head.GetLength() - 1])) head.Delete(head.GetLength() - 1);
    int skip = 0;
    while (skip < tail.GetLength() && IsSeparator(tail[skip])) ++skip;
    if (skip == tail.GetLength()) return head.GetLength() == 2 && head[1] == u':' ? head + u"\\" : head;
    return head + u"\\" + tail.Mid(skip);
}

// Accepts only a drive letter, a colon and a separator; UNC and relative paths fail. The drive is
// upper-cased, separators become single backslashes, and dots-only levels such as ".." are
// refused. For example, "c:/Windows//System32./" gives "C:\Windows\System32".
bool NormalizeAbsolutePath(LPCWSTR path, CString& normalized) {
    if (!path) return false;
    const std::u16string_view view(path);
    const WCHAR drive = view.size() >= 3 ? WCHAR(view[0] & ~0x20) : 0;
    // For a text shorter than 3 characters the drive is 0, which fails the first test before
    // view[1] is read.
    if (drive < u'A' || drive > u'Z' || view[1] != u':' || !IsSeparator(view[2])) return false;
    CString result;
    result.AppendChar(drive);
    result += u":\\";
    bool first = true;
    std::u16string_view rest = view.substr(3);
    while (!rest.empty()) {
        size_t end = 0;
        while (end < rest.size() && !IsSeparator(rest[end])) ++end;
        std::u16string_view level = rest.substr(0, end);
        rest.remove_prefix(end < rest.size() ? end + 1 : end);
        if (level.empty()) continue;
        if (IsDotsOnly(level) || HasForbiddenChar(level)) return false;
        // Windows drops a name's trailing dots and spaces.
        while (level.back() == u'.' || level.back() == u' ') level.remove_suffix(1);
        if (!first) result += u"\\";
        result.Append(level.data(), int(level.size()));
        first = false;
    }
    normalized = result;
    return true;
}

// True only strictly below the folder, ignoring case. The boundary must be a backslash, so
// "C:\Windows2" is not inside "C:\Windows", but everything under "C:\" is.
bool IsInsideFolder(const CString& path, const CString& folder) {
    const std::u16string_view inner = View(path), outer = View(folder);
    if (outer.empty() || inner.size() <= outer.size()) return false;
    if (!EqualNoCase(inner.substr(0, outer.size()), outer)) return false;
    return outer.back() == u'\\' || inner[outer.size()] == u'\\';
}

bool IsReachedWithoutLinks(LPCWSTR path, bool includeLast) {
    CString folder;
    if (!NormalizeAbsolutePath(path, folder)) return false;
    // Each level from the first below the root; the first that does not
    // exist ends the walk, as nothing below it can.
    CString deepest = folder.Left(3);
    // Checks each prefix ending at a backslash. Without includeLast, the full path itself is not
    // checked.
    for (int at = 3; at <= folder.GetLength(); ++at) {
        if (at < folder.GetLength() && folder[at] != u'\\') continue;
        if (at == folder.GetLength() && !includeLast) break;
        const CString level = folder.Left(at);
        const DWORD attributes = GetFileAttributesW(level);
        if (attributes == INVALID_FILE_ATTRIBUTES) break;
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return false;
        deepest = level;
    }
    // The deepest level that exists must lie where its path says, however
    // it is reached: its final path is the path itself.
    HANDLE handle = CreateFileW(deepest, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    WCHAR final[1100];
    const DWORD length = GetFinalPathNameByHandleW(handle, final, 1100, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(handle);
    constexpr std::u16string_view kDosPrefix = u"\\\\?\\";
    // A failed call returns 0 and a result too long returns at least the buffer size; both leave
    // the view empty, which gives false.
    const std::u16string_view resolved(final, length < 1100 ? length : 0);
    return resolved.size() > kDosPrefix.size() && resolved.substr(0, kDosPrefix.size()) == kDosPrefix &&
           EqualNoCase(resolved.substr(kDosPrefix.size()), View(deepest));
}

// The buffer has room for one more character than RegQueryValueExW is told, so the terminator set
// below fits even when the stored data lacks one.
bool ReadProfileListPath(HKEY key, LPCWSTR name, CString& path) {
    WCHAR value[MAX_PATH + 1] = {};
    DWORD size = MAX_PATH * sizeof(WCHAR), type = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(value), &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    value[size / sizeof(WCHAR)] = 0;
    WCHAR expanded[MAX_PATH];
    const DWORD length = ExpandEnvironmentStringsW(value, expanded, MAX_PATH);
    // ExpandEnvironmentStringsW counts the terminator, so a length above MAX_PATH means the text
    // did not fit.
    return length > 0 && length <= MAX_PATH && NormalizeAbsolutePath(expanded, path);
}

// The text before the last backslash of the Windows folder, such as "C:" for "C:\Windows". It is
// used as the prefix for the copy groups' folder texts.
CString WindowsDrive() {
    WCHAR windows[256] = {};
    GetWindowsDirectoryW(windows, 256);
    const CString folder(windows);
    return folder.Left(folder.ReverseFind(u'\\'));
}

// Expects a path from NormalizeAbsolutePath. For example, "C:\Program Files\Vendor" passes the
// folders list, but "C:\Program Files\Common Files\x" lies inside a sealed folder and is refused.
bool IsProtectedFolder(const CString& normalizedPath) {
    const std::u16string_view path = View(normalizedPath);
    if (path.size() <= 3) return true;  // a drive root, or not a path at all
    const ProtectedSet set = ProtectedFolders();
    for (const CString& folder : set.folders)
        if (EqualNoCase(path, View(folder)) || IsInsideFolder(folder, normalizedPath)) return true;
    for (const CString& folder : set.sealed)
        if (EqualNoCase(path, View(folder)) || IsInsideFolder(folder, normalizedPath) ||
            IsInsideFolder(normalizedPath, folder))
            return true;
    // Each direct child of the profiles folder is a profile root, such as "C:\Users\name" under
    // "C:\Users".
    const CString parent = normalizedPath.Left(normalizedPath.ReverseFind(u'\\'));
    return !set.profiles.IsEmpty() && EqualNoCase(View(parent), View(set.profiles));
}

}  // namespace foundation
