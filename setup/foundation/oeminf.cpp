// Uninstalling the published INF files of the package's driver packages,
// found by a model line that only the package's INF files carry.
#include <windows.h>
#include <setupapi.h>

#include "setup/foundation/driverremoval.h"

#include <string>

namespace {

using SetupUninstallOEMInfFunction = BOOL(WINAPI*)(PCWSTR, DWORD, PVOID);

// The sections of the package's INF files that hold the model line.
constexpr const WCHAR* kSections[] = {u"Korvan", u"Korvan.NTx86", u"Ostrea", u"Ostrea.NTx86"};

// 0 when equal, -1 when `value` is smaller at the first difference, else 1.
int CompareCodeUnits(const WCHAR* value, const WCHAR* expected) {
    for (;; ++value, ++expected) {
        if (*value != *expected) return *value < *expected ? -1 : 1;
        if (!*value) return 0;
    }
}

// Windows 2000 has no SetupUninstallOEMInfW: the file and its precompiled
// twin are deleted.
void DeleteInfAndTwin(const std::u16string& folder, const std::u16string& name) {
    const std::u16string path = folder + u"\\" + name;
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
    const size_t dot = name.rfind(u'.');
    const std::u16string twin = folder + u"\\" + name.substr(0, dot == std::u16string::npos ? name.size() : dot + 1) +
                                u"PNF";
    DeleteFileW(twin.c_str());
}

// The value of the key in the section, read whole: a value cut at a
// buffer's end could equal the expected value where the INF's does not.
// False for a value longer than any INF line the package writes.
bool ReadWholeValue(LPCWSTR section, LPCWSTR key, const std::u16string& path, std::u16string& value) {
    constexpr size_t kLongestValue = 65536;
    for (size_t size = 260;; size *= 4) {
        value.assign(size, u'\0');
        const DWORD length = GetPrivateProfileStringW(section, key, u"", value.data(), DWORD(size), path.c_str());
        if (length + 1 < size) {
            value.resize(length);
            return true;
        }
        if (size >= kLongestValue) return false;
    }
}

void UninstallInf(const std::u16string& folder, const std::u16string& name) {
    SetFileAttributesW((folder + u"\\" + name).c_str(), FILE_ATTRIBUTE_NORMAL);
    HMODULE setupapi = LoadLibraryW(u"setupapi.dll");
    if (!setupapi) return;
    auto uninstall =
        reinterpret_cast<SetupUninstallOEMInfFunction>(GetProcAddress(setupapi, "SetupUninstallOEMInfW"));
    if (uninstall) uninstall(name.c_str(), SUOI_FORCEDELETE, nullptr);
    FreeLibrary(setupapi);
}

}  // namespace

int RemoveOemInfFiles(LPCWSTR key, LPCWSTR expectedValue) {
    // An empty key would read nothing, and nothing equals an empty value in
    // every INF file that lacks the line: each would go.
    if (!key || !*key || !expectedValue || !*expectedValue) return 2;
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof(version);
    if (!GetVersionExW(&version)) version.dwMajorVersion = 0;

    WCHAR windows[260] = {};
    GetWindowsDirectoryW(windows, 260);
    const std::u16string folder = std::u16string(windows) + u"\\inf";
    // The INF folder is Windows' own: its attributes stay as they are.
    const std::u16string pattern = folder + u"\\oem*.inf";

    for (const WCHAR* section : kSections) {
        WIN32_FIND_DATAW found{};
        HANDLE search = FindFirstFileW(pattern.c_str(), &found);
        // None to look at: a failure at the start, the end of the work once
        // the earlier passes have uninstalled the last.
        if (search == INVALID_HANDLE_VALUE) return section == kSections[0] ? 3 : 0;
        do {
            const std::u16string name(found.cFileName);
            const std::u16string path = folder + u"\\" + name;
            std::u16string value;
            const bool whole = ReadWholeValue(section, key, path, value);
            const int compared = whole ? CompareCodeUnits(value.c_str(), expectedValue) : 1;
            OutputDebugStringW((u"---inf型号信息--- " + value + u"=====" + expectedValue).c_str());
            WCHAR line[32];
            wsprintfW(line, u"====是否目标inf：%d ", compared);
            OutputDebugStringW(line);
            if (compared != 0 || version.dwMajorVersion < 1) continue;
            if (version.dwMajorVersion == 5 && version.dwMinorVersion == 0) {
                DeleteInfAndTwin(folder, name);
            } else {
                UninstallInf(folder, name);
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    return 0;
}
