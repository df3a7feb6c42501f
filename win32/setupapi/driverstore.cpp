/*
 * Publishes driver packages: PublishPackage checks an INF and every file it lists, copies them
 * into a store folder named from the INF's name and a hash of its bytes, and for a new package
 * also copies the INF to the lowest free oemN.inf and writes a small UTF-16 PNF beside it.
 * PublishedPackages and FindPublishedPackage rebuild packages from the oemN.inf files on disk
 * through Describe, so the file system is the only shared state. UnpublishPackage undoes a publish
 * by deleting the published INF, its PNF and the store folder.
 */
#include "setupapi/driverstore.h"

#include <setupapi.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "machine/machine.h"
#include "machine/paths.h"
#include "setupapi/infdrivers.h"
#include "setupapi/inffile.h"

namespace w32::setup {

namespace {

constexpr char16_t kPnfSection[] = u"PNF";

// Folds only ASCII A to Z, so the same INF name in any case gives one store folder name.
std::u16string Lower(std::u16string_view text) {
    std::u16string lower(text);
    for (auto& c : lower)
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    return lower;
}

// A package's identity: 64-bit FNV-1a of its INF's bytes, as 16 hex digits.
std::u16string ContentHash(const std::string& bytes) {
    // Each byte is XORed in and then multiplied by the FNV prime, so identical INF bytes always
    // give the same folder and a single changed byte gives another.
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
    // 17 chars, because snprintf writes the 16 digits plus a terminator, which the returned string
    // leaves out.
    char text[17];
    std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(hash));
    return std::u16string(text, text + 16);
}

std::u16string Architecture() { return Machine::Current().Settings().is64Bit ? u"amd64" : u"x86"; }

std::u16string StoreFolderFor(std::u16string_view originalName, const std::string& bytes) {
    // On a 64-bit machine "TamSheet.INF" becomes FileRepository\tamsheet.inf_amd64_ followed by
    // the 16 hex digits.
    return StoreRepository() + u"\\" + Lower(originalName) + u"_" + Architecture() + u"_" + ContentHash(bytes);
}

// "oem12.inf" -> 12; nullopt for any other name.
std::optional<unsigned> PublishedNumber(std::u16string_view name) {
    std::u16string folded = FoldInfName(name);
    // Needs at least 8 characters, since "OEM" and ".INF" take 7; so "oem.inf" is refused and
    // every character between them must be a digit.
    if (folded.size() < 8 || folded.substr(0, 3) != u"OEM" || folded.substr(folded.size() - 4) != u".INF")
        return std::nullopt;
    unsigned number = 0;
    for (size_t i = 3; i < folded.size() - 4; ++i) {
        // The cap stops the number before unsigned overflow; a longer run of digits gives nullopt.
        if (folded[i] < u'0' || folded[i] > u'9' || number > 100000) return std::nullopt;
        number = number * 10 + unsigned(folded[i] - u'0');
    }
    return number;
}

std::u16string PnfPath(std::u16string_view publishedPath) {
    std::u16string path(publishedPath);
    size_t dot = path.rfind(u'.');
    // With no dot, rfind gives npos and substr keeps the whole path; "C:\Windows\INF\oem3.inf"
    // gives "C:\Windows\INF\oem3.PNF".
    return path.substr(0, dot) + u".PNF";
}

bool IsFile(const std::u16string& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFolder(const std::u16string& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Makes every missing folder of a path.
DWORD MakeFolders(const std::u16string& folder) {
    if (IsFolder(folder)) return ERROR_SUCCESS;
    size_t slash = folder.rfind(u'\\');
    // Parents are made first; "slash > 2" ends the climb at the drive root, e.g. for "C:\Windows"
    // the slash sits at index 2, so "C:" is never created.
    if (slash != std::u16string::npos && slash > 2)
        if (DWORD status = MakeFolders(folder.substr(0, slash))) return status;
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return GetLastError();
    return ERROR_SUCCESS;
}

DWORD CopyInto(const std::u16string& source, const std::u16string& target) {
    size_t slash = target.rfind(u'\\');
    if (DWORD status = MakeFolders(target.substr(0, slash))) return status;
    // Clears read-only on an existing target so CopyFileW can overwrite it; for a missing target
    // the failure is ignored.
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    return CopyFileW(source.c_str(), target.c_str(), FALSE) ? ERROR_SUCCESS : GetLastError();
}

DWORD WriteBytes(const std::u16string& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError();
    DWORD written = 0;
    BOOL ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    DWORD status = ok && written == bytes.size() ? ERROR_SUCCESS : GetLastError();
    CloseHandle(file);
    return status;
}

DWORD WritePnf(const std::u16string& path, const std::u16string& originalName, const PublishRequest& request) {
    std::u16string text = u"[PNF]\r\nOriginalInfName=" + originalName + u"\r\nSourceMediaPath=" +
                          request.mediaLocation + u"\r\nSourceMediaType=" +
                          std::u16string(1, char16_t(u'0' + (request.mediaType % 10))) + u"\r\n";
    // UTF-16LE with a byte-order mark, each character low byte first.
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes += char(c & 0xFF);
        bytes += char(c >> 8);
    }
    return WriteBytes(path, bytes);
}

DWORD DeleteFolderTree(const std::u16string& folder) {
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + u"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::u16string name = data.cFileName;
            if (name == u"." || name == u"..") continue;
            std::u16string path = folder + u"\\" + name;
            // Errors from subfolders and file deletes are not reported; only RemoveDirectoryW on
            // this folder decides the result.
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                DeleteFolderTree(path);
            } else {
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    return RemoveDirectoryW(folder.c_str()) ? ERROR_SUCCESS : GetLastError();
}

// A published INF as a package: the original name from its PNF, or, when
// that is gone, from the store folder its bytes belong to.
std::optional<StoredPackage> Describe(const std::u16string& publishedPath, const std::u16string& spelledName) {
    std::string bytes;
    // ReadFileBytes returns a nonzero status on failure, and an unreadable INF yields no package.
    if (ReadFileBytes(publishedPath, bytes)) return std::nullopt;
    StoredPackage package;
    package.publishedName = spelledName;
    package.publishedPath = publishedPath;
    InfFile pnf;
    if (!pnf.Load(PnfPath(publishedPath))) package.originalName = pnf.Value(kPnfSection, u"OriginalInfName");
    // An empty name, or one holding a slash or colon, is not used; the store is searched for a
    // folder ending in this architecture and the INF's hash, and the part before that suffix is
    // taken. With no such folder the published name is used.
    if (package.originalName.empty() || package.originalName.find_first_of(u"\\/:") != std::u16string::npos) {
        const std::u16string suffix = u"_" + Architecture() + u"_" + ContentHash(bytes);
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW((StoreRepository() + u"\\*" + suffix).c_str(), &data);
        if (find == INVALID_HANDLE_VALUE) {
            package.originalName = spelledName;
        } else {
            std::u16string folder = data.cFileName;
            package.originalName = folder.substr(0, folder.size() - suffix.size());
            FindClose(find);
        }
    }
    package.storeFolder = StoreFolderFor(package.originalName, bytes);
    package.storeInf = package.storeFolder + u"\\" + package.originalName;
    return package;
}

}  // namespace

std::u16string InfFolder() { return Machine::Current().WindowsDirectory() + u"\\INF"; }

std::u16string StoreRepository() { return Machine::Current().SystemDirectory() + u"\\DriverStore\\FileRepository"; }

std::u16string FullPath(std::u16string_view path) {
    return NormalizeWindowsPath(path, Machine::Current().WorkingDirectory());
}

std::u16string FileNamePart(std::u16string_view path) {
    size_t slash = path.find_last_of(u"\\/");
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

std::vector<StoredPackage> PublishedPackages() {
    // Keyed by number, so oem2.inf comes before oem10.inf; emplace keeps the first file seen for a
    // number, as between oem1.inf and oem01.inf.
    std::map<unsigned, StoredPackage> byNumber;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((InfFolder() + u"\\oem*.inf").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return {};
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        auto number = PublishedNumber(data.cFileName);
        if (!number) continue;
        if (auto package = Describe(InfFolder() + u"\\" + data.cFileName, data.cFileName))
            byNumber.emplace(*number, std::move(*package));
    } while (FindNextFileW(find, &data));
    FindClose(find);
    std::vector<StoredPackage> packages;
    for (auto& [number, package] : byNumber) packages.push_back(std::move(package));
    return packages;
}

std::optional<StoredPackage> FindPublishedPackage(std::u16string_view path, bool byContent) {
    if (path.empty()) return std::nullopt;
    std::vector<StoredPackage> packages = PublishedPackages();
    // A bare name is compared only with published names; a path is made absolute and compared with
    // the published INF, the store INF and the store folder.
    const bool bare = path.find_first_of(u"\\/:") == std::u16string_view::npos;
    const std::u16string full = bare ? std::u16string() : FullPath(path);
    for (const auto& package : packages) {
        if (bare ? NamesEqual(package.publishedName, path)
                 : NamesEqual(package.publishedPath, full) || NamesEqual(package.storeInf, full) ||
                       NamesEqual(package.storeFolder, full))
            return package;
    }
    // Content search needs a path and byContent; it reads each published INF and compares all
    // bytes.
    if (bare || !byContent) return std::nullopt;
    std::string bytes;
    if (!IsFile(full) || ReadFileBytes(full, bytes)) return std::nullopt;
    for (const auto& package : packages) {
        std::string published;
        if (!ReadFileBytes(package.publishedPath, published) && published == bytes) return package;
    }
    return std::nullopt;
}

DWORD PublishPackage(const PublishRequest& request, StoredPackage& package) {
    const std::u16string source = FullPath(request.infPath);
    if (source.empty() || !IsFile(source)) return ERROR_FILE_NOT_FOUND;
    std::string bytes;
    if (DWORD status = ReadFileBytes(source, bytes)) return status;
    InfFile inf;
    inf.Parse(DecodeText(bytes));
    InfPackage info;
    if (DWORD status = ReadInfPackage(inf, info)) return status;

    const std::u16string sourceFolder = source.substr(0, source.rfind(u'\\'));
    // Every listed file is checked before anything is written, so a missing one leaves store and
    // INF folder untouched.
    const std::vector<std::u16string> files = PackageFiles(inf);
    for (const auto& file : files)
        if (!IsFile(sourceFolder + u"\\" + file)) return ERROR_FILE_NOT_FOUND;

    std::optional<StoredPackage> existing;
    std::vector<unsigned> used;
    // One pass finds a published INF with identical bytes and gathers every number in use; the
    // dereference holds because PublishedPackages keeps only names PublishedNumber accepts.
    for (auto& published : PublishedPackages()) {
        std::string other;
        if (!ReadFileBytes(published.publishedPath, other) && other == bytes) existing = published;
        used.push_back(*PublishedNumber(published.publishedName));
    }
    if (existing && (request.copyStyle & SP_COPY_NOOVERWRITE)) {
        package = *existing;
        return ERROR_FILE_EXISTS;
    }
    if (!existing && (request.copyStyle & SP_COPY_REPLACEONLY)) return ERROR_FILE_NOT_FOUND;

    if (existing) {
        package = *existing;
    } else {
        // The lowest number without an INF (a stray oemN.inf that is no
        // package still takes its number).
        unsigned number = 0;
        // Example: with oem0, oem1 and oem3 published and no stray files, the result is oem2.inf.
        while (true) {
            bool taken = std::find(used.begin(), used.end(), number) != used.end();
            char name[32];
            std::snprintf(name, sizeof(name), "oem%u.inf", number);
            std::u16string candidate(name, name + std::char_traits<char>::length(name));
            if (!taken && !IsFile(InfFolder() + u"\\" + candidate)) {
                package.publishedName = candidate;
                break;
            }
            ++number;
        }
        package.publishedPath = InfFolder() + u"\\" + package.publishedName;
        package.originalName = FileNamePart(source);
        package.storeFolder = StoreFolderFor(package.originalName, bytes);
        package.storeInf = package.storeFolder + u"\\" + package.originalName;
    }

    // The store folder is filled for new and existing packages alike; the published INF and PNF
    // are written only for a new one.
    if (DWORD status = CopyInto(source, package.storeInf)) return status;
    for (const auto& file : files)
        if (DWORD status = CopyInto(sourceFolder + u"\\" + file, package.storeFolder + u"\\" + file)) return status;
    if (!existing) {
        if (DWORD status = CopyInto(source, package.publishedPath)) return status;
        if (DWORD status = WritePnf(PnfPath(package.publishedPath), package.originalName, request)) return status;
    }
    // The source is deleted only after every copy succeeded; a failed delete is not reported.
    if (request.copyStyle & SP_COPY_DELETESOURCE) {
        SetFileAttributesW(source.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(source.c_str());
    }
    return ERROR_SUCCESS;
}

DWORD UnpublishPackage(const StoredPackage& package) {
    DWORD status = ERROR_SUCCESS;
    // Both files are tried; a missing one is not an error, and the first other failure is kept.
    // The store folder is deleted after that whatever happened, and its result is not returned.
    for (const auto& file : {package.publishedPath, PnfPath(package.publishedPath)}) {
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!DeleteFileW(file.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND && !status) status = GetLastError();
    }
    if (IsFolder(package.storeFolder)) DeleteFolderTree(package.storeFolder);
    return status;
}

}  // namespace w32::setup
