// The driver store: driver packages that have been put on the machine so
// that devices can be installed from them. A package is kept whole in its
// own folder of the store,
//
//   C:\Windows\System32\DriverStore\FileRepository\<inf name>_amd64_<hash>
//
// (its INF and every file [SourceDisksFiles] lists, in the folders the INF
// gives them; <hash> is made from the INF's bytes, so a changed INF is
// another package), and its INF is published in the INF folder as
// C:\Windows\INF\oemN.inf (N the lowest number free) with its precompiled
// twin oemN.PNF. Devices installed from a package name the published INF
// (InfPath "oemN.inf" in their driver keys).
//
// The PNF file here is the layer's own small record (the original INF name
// and where the package came from, as an INF-style text), not Windows'
// binary format; programs only ever delete it. Packages are not checked
// for signatures: every package is taken as signed.
#pragma once
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace w32::setup {

struct StoredPackage {
    std::u16string publishedName;  // "oem3.inf", as spelled on disk
    std::u16string publishedPath;  // C:\Windows\INF\oem3.inf
    std::u16string originalName;   // "tamsheet.inf"
    std::u16string storeFolder;    // ...\FileRepository\tamsheet.inf_amd64_0123456789abcdef
    std::u16string storeInf;       // the INF in that folder
};

std::u16string InfFolder();
std::u16string StoreRepository();

// Every published package (oemN.inf of the INF folder), by number.
std::vector<StoredPackage> PublishedPackages();
// A published package by its published name ("oem3.inf"), its published
// path, the path of its INF (or folder) in the store, or, with `byContent`,
// the path of an INF whose bytes are those of a published one.
std::optional<StoredPackage> FindPublishedPackage(std::u16string_view path, bool byContent);

struct PublishRequest {
    std::u16string infPath;        // any path the machine's file functions take
    std::u16string mediaLocation;  // recorded in the PNF
    DWORD mediaType = 1;           // SPOST_PATH
    DWORD copyStyle = 0;           // SP_COPY_NOOVERWRITE, SP_COPY_REPLACEONLY, SP_COPY_DELETESOURCE count
};
// Puts a package into the store and publishes its INF; a package already
// published (the same INF bytes) keeps its name and gets back any file its
// store folder lost. ERROR_FILE_NOT_FOUND for a missing INF or package file
// (nothing is written then), ERROR_WRONG_INF_STYLE for a file that is not a
// Windows NT INF, ERROR_FILE_EXISTS for an INF published already with
// SP_COPY_NOOVERWRITE (the package is given), ERROR_FILE_NOT_FOUND for one
// not published yet with SP_COPY_REPLACEONLY.
DWORD PublishPackage(const PublishRequest& request, StoredPackage& package);
// Deletes the published INF, its PNF and the store folder.
DWORD UnpublishPackage(const StoredPackage& package);

// A path made absolute against the machine's current folder.
std::u16string FullPath(std::u16string_view path);
// The file name part of a path.
std::u16string FileNamePart(std::u16string_view path);

}  // namespace w32::setup
