// The driver-package installation library's four functions. Each returns
// a Win32 error code (0 for success) and needs an administrator.
//
// DriverPackagePreinstallW puts a package into the driver store and
// publishes its INF (C:\Windows\INF\oemN.inf) without installing it on any
// device. The INF path must be a full one (ERROR_INVALID_NAME otherwise)
// and the file there (ERROR_FILE_NOT_FOUND); a package with no driver for
// this machine's architecture fails with ERROR_NO_DEVICE_ID. A package in
// the store already gives ERROR_ALREADY_EXISTS, unless DRIVER_PACKAGE_FORCE
// or DRIVER_PACKAGE_REPAIR is given (the store's copy is then made whole
// again). With DRIVER_PACKAGE_ONLY_IF_DEVICE_PRESENT nothing happens
// (ERROR_NO_SUCH_DEVINST) unless a plugged-in device matches the package.
//
// DriverPackageInstallW preinstalls the package as above (one in the store
// already is no error) and installs it on every plugged-in device it
// matches, as UpdateDriverForPlugAndPlayDevicesW does (a printer also gets
// its printer driver and a print queue). ERROR_NO_SUCH_DEVINST when no
// device matches (the package stays preinstalled, except with
// DRIVER_PACKAGE_ONLY_IF_DEVICE_PRESENT); without DRIVER_PACKAGE_FORCE a
// device whose driver is as new keeps it, and when every device did,
// ERROR_NO_MORE_ITEMS.
//
// DriverPackageGetPathW gives the path of a package's INF in the store
// when asked with the package's own INF (or any path of it in the store):
// the published INF, C:\Windows\INF\oemN.inf. Its size protocol counts
// characters with the terminator: no buffer, or too small a one, fails with
// ERROR_INSUFFICIENT_BUFFER and the size needed. A package not in the store
// gives ERROR_DRIVER_PACKAGE_NOT_IN_STORE.
//
// DriverPackageUninstallW takes a package out of the store: its published
// INF, PNF and store folder. While devices are installed from it the call
// fails with ERROR_INF_IN_USE_BY_DEVICES unless DRIVER_PACKAGE_FORCE is
// given; those devices then lose their driver and are installed again from
// what the store still holds (or marked as failed installations). Printer
// drivers the package added to the spooler stay.
//
// Programs-list entries (an INSTALLERINFO_W) are not kept on this system:
// passing one fails with ERROR_CALL_NOT_IMPLEMENTED. Nothing here needs a
// restart.
#include <difxapi.h>

#include "machine/devicetree.h"
#include "machine/paths.h"
#include "setupapi/deviceset.h"
#include "setupapi/driverstore.h"
#include "setupapi/infdrivers.h"
#include "umpnpmgr/installer.h"
#include "umpnpmgr/pnp.h"

using namespace w32;

namespace {

constexpr DWORD kKnownFlags = DRIVER_PACKAGE_REPAIR | DRIVER_PACKAGE_SILENT | DRIVER_PACKAGE_FORCE |
                              DRIVER_PACKAGE_ONLY_IF_DEVICE_PRESENT | DRIVER_PACKAGE_LEGACY_MODE |
                              DRIVER_PACKAGE_DELETE_FILES;

bool IsFullPath(std::u16string_view path) {
    return (path.size() >= 3 && path[1] == u':' && (path[2] == u'\\' || path[2] == u'/')) ||
           (path.size() >= 2 && path[0] == u'\\' && path[1] == u'\\');
}

// The plugged-in devices that one of the package's drivers matches.
std::vector<std::u16string> MatchingDevices(devices::DeviceTree& tree, const std::vector<pnp::Candidate>& package) {
    std::vector<std::u16string> matching;
    for (const auto& id : tree.Devices()) {
        if (NamesEqual(id, devices::kRootInstanceId) || !tree.IsPresent(id)) continue;
        if (pnp::BestDriver(tree, id, package)) matching.push_back(id);
    }
    return matching;
}

// Reads a package's INF as it would be stored, before it is.
DWORD ReadSource(const std::u16string& path, std::vector<pnp::Candidate>& read) {
    setup::StoredPackage source;
    source.storeInf = path;
    source.publishedPath = path;
    read = pnp::ReadCandidates({source});
    if (read.empty()) {
        setup::InfFile inf;
        DWORD status = inf.Load(path);
        return status ? status : DWORD(ERROR_WRONG_INF_STYLE);
    }
    return read.front().info.drivers.empty() ? DWORD(ERROR_NO_DEVICE_ID) : DWORD(ERROR_SUCCESS);
}

struct Checked {
    std::u16string path;
    std::vector<pnp::Candidate> source;
};

// The checks both installing functions begin with.
DWORD CheckPackage(PCWSTR infPath, DWORD flags, Checked& checked) {
    if (!infPath || !*infPath) return ERROR_INVALID_PARAMETER;
    if (flags & ~kKnownFlags) return ERROR_INVALID_FLAGS;
    if (!IsFullPath(infPath)) return ERROR_INVALID_NAME;
    if (!setup::IsAdministrator()) return ERROR_ACCESS_DENIED;
    checked.path = setup::FullPath(infPath);
    DWORD attributes = GetFileAttributesW(checked.path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return ERROR_FILE_NOT_FOUND;
    return ReadSource(checked.path, checked.source);
}

DWORD Publish(const Checked& checked, setup::StoredPackage& package) {
    setup::PublishRequest request;
    request.infPath = checked.path;
    request.mediaLocation = checked.path.substr(0, checked.path.rfind(u'\\'));
    return setup::PublishPackage(request, package);
}

}  // namespace

extern "C" DWORD WINAPI DriverPackagePreinstallW(PCWSTR DriverPackageInfPath, DWORD Flags) {
    Checked checked;
    if (DWORD status = CheckPackage(DriverPackageInfPath, Flags, checked)) return status;
    auto tree = devices::DeviceTree::Current();
    if (!tree) return ERROR_NOT_READY;
    if ((Flags & DRIVER_PACKAGE_ONLY_IF_DEVICE_PRESENT) && MatchingDevices(*tree, checked.source).empty())
        return ERROR_NO_SUCH_DEVINST;
    const bool stored = setup::FindPublishedPackage(checked.path, true).has_value();
    if (stored && !(Flags & (DRIVER_PACKAGE_FORCE | DRIVER_PACKAGE_REPAIR))) return ERROR_ALREADY_EXISTS;
    setup::StoredPackage package;
    return Publish(checked, package);
}

extern "C" DWORD WINAPI DriverPackageInstallW(PCWSTR DriverPackageInfPath, DWORD Flags,
                                              PCINSTALLERINFO_W pInstallerInfo, BOOL* pNeedReboot) {
    if (pNeedReboot) *pNeedReboot = FALSE;
    if (pInstallerInfo) return ERROR_CALL_NOT_IMPLEMENTED;
    Checked checked;
    if (DWORD status = CheckPackage(DriverPackageInfPath, Flags, checked)) return status;
    auto tree = devices::DeviceTree::Current();
    if (!tree) return ERROR_NOT_READY;
    std::vector<std::u16string> matching = MatchingDevices(*tree, checked.source);
    if (matching.empty() && (Flags & DRIVER_PACKAGE_ONLY_IF_DEVICE_PRESENT)) return ERROR_NO_SUCH_DEVINST;
    setup::StoredPackage package;
    if (DWORD status = Publish(checked, package)) return status;
    if (matching.empty()) return ERROR_NO_SUCH_DEVINST;

    std::vector<pnp::Candidate> stored = pnp::ReadCandidates({package});
    DWORD failure = ERROR_SUCCESS;
    bool installed = false;
    for (const auto& id : matching) {
        auto choice = pnp::BestDriver(*tree, id, stored);
        if (!choice) continue;
        if (!(Flags & DRIVER_PACKAGE_FORCE) && pnp::HasDriverAsNew(*tree, id, *choice)) continue;
        DWORD status = pnp::InstallDriver(*tree, id, *choice);
        if (status && !failure) failure = status;
        installed = installed || !status;
    }
    if (failure) return failure;
    return installed ? ERROR_SUCCESS : DWORD(ERROR_NO_MORE_ITEMS);
}

extern "C" DWORD WINAPI DriverPackageGetPathW(PCWSTR DriverPackageInfPath, PWSTR pDestInfPath, DWORD* pNumOfChars) {
    if (!DriverPackageInfPath || !*DriverPackageInfPath || !pNumOfChars) return ERROR_INVALID_PARAMETER;
    auto package = setup::FindPublishedPackage(DriverPackageInfPath, true);
    if (!package) {
        std::u16string full = setup::FullPath(DriverPackageInfPath);
        DWORD attributes = GetFileAttributesW(full.c_str());
        return attributes == INVALID_FILE_ATTRIBUTES ? DWORD(ERROR_FILE_NOT_FOUND)
                                                     : DWORD(ERROR_DRIVER_PACKAGE_NOT_IN_STORE);
    }
    const std::u16string& path = package->publishedPath;
    const DWORD needed = DWORD(path.size() + 1);
    if (!pDestInfPath || *pNumOfChars < needed) {
        *pNumOfChars = needed;
        return ERROR_INSUFFICIENT_BUFFER;
    }
    path.copy(pDestInfPath, path.size());
    pDestInfPath[path.size()] = 0;
    *pNumOfChars = needed;
    return ERROR_SUCCESS;
}

extern "C" DWORD WINAPI DriverPackageUninstallW(PCWSTR DriverPackageInfPath, DWORD Flags,
                                                PCINSTALLERINFO_W pInstallerInfo, BOOL* pNeedReboot) {
    if (pNeedReboot) *pNeedReboot = FALSE;
    if (!DriverPackageInfPath || !*DriverPackageInfPath) return ERROR_INVALID_PARAMETER;
    if (Flags & ~kKnownFlags) return ERROR_INVALID_FLAGS;
    if (pInstallerInfo) return ERROR_CALL_NOT_IMPLEMENTED;
    if (!setup::IsAdministrator()) return ERROR_ACCESS_DENIED;
    auto package = setup::FindPublishedPackage(DriverPackageInfPath, true);
    if (!package) return ERROR_DRIVER_PACKAGE_NOT_IN_STORE;
    auto tree = devices::DeviceTree::Current();
    if (!tree) return ERROR_NOT_READY;
    std::vector<std::u16string> users = tree->DevicesUsingInf(package->publishedName);
    if (!users.empty() && !(Flags & DRIVER_PACKAGE_FORCE)) return ERROR_INF_IN_USE_BY_DEVICES;
    if (DWORD status = setup::UnpublishPackage(*package)) return status;
    for (const auto& id : users) {
        tree->Unbind(id);
        if (tree->IsPresent(id)) pnp::Reenumerate(id);
    }
    return ERROR_SUCCESS;
}
