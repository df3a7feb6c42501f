// Published INF files: SetupCopyOEMInfW and SetupUninstallOEMInfW.
//
// SetupCopyOEMInfW puts a driver package into the driver store and
// publishes its INF as C:\Windows\INF\oemN.inf with the lowest free N; the
// same INF (the same bytes) published again keeps its name. The name given
// back is the full path of the published INF, and the component pointer
// points at its file name inside the caller's buffer. Its size protocol is
// in characters with the terminator: too small a buffer fails with
// ERROR_INSUFFICIENT_BUFFER and the required size, the package staying
// published (asking again gives the same name). SP_COPY_NOOVERWRITE on an
// INF already published fails with ERROR_FILE_EXISTS and gives the existing
// name; SP_COPY_REPLACEONLY publishes nothing new (ERROR_FILE_NOT_FOUND);
// SP_COPY_DELETESOURCE deletes the source INF after. A missing INF or
// package file fails with ERROR_FILE_NOT_FOUND, a file that is not a
// Windows NT INF with ERROR_WRONG_INF_STYLE. It needs an administrator.
//
// SetupUninstallOEMInfW takes a published INF's file name (no folder)
// out: the INF, its PNF and its package in the store. While a device is
// installed from it the call fails with ERROR_INF_IN_USE_BY_DEVICES, unless
// SUOI_FORCEDELETE is given; the devices then keep their driver. A name
// that is not a published INF's ("oemN.inf") fails with
// ERROR_NOT_AN_INSTALLED_OEM_INF, one that is not there with
// ERROR_FILE_NOT_FOUND, a name with a folder with ERROR_INVALID_PARAMETER.
#include "machine/devicetree.h"
#include "setupapi/deviceset.h"
#include "setupapi/driverstore.h"
#include "setupapi/inffile.h"

using namespace w32;
using namespace w32::setup;

namespace {

constexpr DWORD kUninstallFlags = SUOI_FORCEDELETE | 0x00000002;  // and SUOI_INTERNAL1

bool LooksPublished(std::u16string_view name) {
    std::u16string folded = FoldInfName(name);
    if (folded.size() < 8 || folded.substr(0, 3) != u"OEM" || folded.substr(folded.size() - 4) != u".INF") return false;
    for (size_t i = 3; i < folded.size() - 4; ++i)
        if (folded[i] < u'0' || folded[i] > u'9') return false;
    return true;
}

}  // namespace

BOOL WINAPI SetupCopyOEMInfW(PCWSTR SourceInfFileName, PCWSTR OEMSourceMediaLocation, DWORD OEMSourceMediaType,
                             DWORD CopyStyle, PWSTR DestinationInfFileName, DWORD DestinationInfFileNameSize,
                             PDWORD RequiredSize, PWSTR* DestinationInfFileNameComponent) {
    if (!SourceInfFileName || !*SourceInfFileName || OEMSourceMediaType >= SPOST_MAX)
        return Fail(ERROR_INVALID_PARAMETER);
    if (!DestinationInfFileName && DestinationInfFileNameSize) return Fail(ERROR_INVALID_USER_BUFFER);
    if (!IsAdministrator()) return Fail(ERROR_ACCESS_DENIED);
    PublishRequest request;
    request.infPath = SourceInfFileName;
    request.mediaType = OEMSourceMediaType;
    request.copyStyle = CopyStyle;
    if (OEMSourceMediaType != SPOST_NONE) {
        if (OEMSourceMediaLocation && *OEMSourceMediaLocation) {
            request.mediaLocation = OEMSourceMediaLocation;
        } else if (OEMSourceMediaType == SPOST_PATH) {
            std::u16string full = FullPath(SourceInfFileName);
            request.mediaLocation = full.substr(0, full.rfind(u'\\'));
        }
    }
    StoredPackage package;
    DWORD status = PublishPackage(request, package);
    if (status && status != ERROR_FILE_EXISTS) return Fail(status);
    const std::u16string& name = package.publishedPath;
    const DWORD needed = DWORD(name.size() + 1);
    if (RequiredSize) *RequiredSize = needed;
    if (DestinationInfFileName) {
        if (DestinationInfFileNameSize < needed) return Fail(ERROR_INSUFFICIENT_BUFFER);
        name.copy(DestinationInfFileName, name.size());
        DestinationInfFileName[name.size()] = 0;
        if (DestinationInfFileNameComponent)
            *DestinationInfFileNameComponent = DestinationInfFileName + name.rfind(u'\\') + 1;
    } else if (DestinationInfFileNameComponent) {
        *DestinationInfFileNameComponent = nullptr;
    }
    return status ? Fail(status) : TRUE;
}

BOOL WINAPI SetupUninstallOEMInfW(PCWSTR InfFileName, DWORD Flags, PVOID Reserved) {
    if (!InfFileName || !*InfFileName || Reserved) return Fail(ERROR_INVALID_PARAMETER);
    if (Flags & ~kUninstallFlags) return Fail(ERROR_INVALID_FLAGS);
    std::u16string_view name(InfFileName);
    if (name.find_first_of(u"\\/:") != std::u16string_view::npos) return Fail(ERROR_INVALID_PARAMETER);
    if (!LooksPublished(name)) return Fail(ERROR_NOT_AN_INSTALLED_OEM_INF);
    if (!IsAdministrator()) return Fail(ERROR_ACCESS_DENIED);
    auto package = FindPublishedPackage(name, false);
    if (!package) return Fail(ERROR_FILE_NOT_FOUND);
    auto tree = devices::DeviceTree::Current();
    if (!tree) return Fail(ERROR_NOT_READY);
    if (!(Flags & SUOI_FORCEDELETE) && !tree->DevicesUsingInf(package->publishedName).empty())
        return Fail(ERROR_INF_IN_USE_BY_DEVICES);
    DWORD status = UnpublishPackage(*package);
    return status ? Fail(status) : TRUE;
}
