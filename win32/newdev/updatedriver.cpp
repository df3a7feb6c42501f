// UpdateDriverForPlugAndPlayDevicesW: installs a driver package's driver on
// every plugged-in device one of whose hardware or compatible identifiers
// is the one given (without regard to case).
//
// The package is put into the driver store and its INF published (as
// SetupCopyOEMInfW does) once a matching device is found; each matching device then gets the best
// driver of that INF for it (see umpnpmgr/installer.h; a printer also gets
// its printer driver and a print queue). Without INSTALLFLAG_FORCE a device
// whose driver is as new as the package's keeps it. Results:
// ERROR_NO_SUCH_DEVINST when no plugged-in device has the identifier,
// ERROR_NO_MORE_ITEMS when every such device kept its driver for being as
// new, ERROR_NO_COMPAT_DRIVERS when the INF has no driver for any of them,
// the error of an installation that failed (RPC_S_SERVER_UNAVAILABLE for a
// printer while the spooler is stopped), ERROR_FILE_NOT_FOUND for a missing
// INF, ERROR_INVALID_FLAGS and ERROR_INVALID_PARAMETER for bad arguments,
// ERROR_ACCESS_DENIED for a user who is no administrator. Nothing here needs
// a restart.
#include <newdev.h>

#include "machine/devicetree.h"
#include "machine/paths.h"
#include "machine/registryvalues.h"
#include "setupapi/deviceset.h"
#include "setupapi/driverstore.h"
#include "umpnpmgr/installer.h"
#include "winreg.h"

using namespace w32;

namespace {

bool HasIdentifier(const RegistryKeyPtr& key, std::u16string_view id) {
    for (const char16_t* name : {u"HardwareID", u"CompatibleIDs"})
        for (const auto& known : ReadMultiString(key, name))
            if (NamesEqual(known, id)) return true;
    return false;
}

}  // namespace

BOOL WINAPI UpdateDriverForPlugAndPlayDevicesW(HWND, LPCWSTR HardwareId, LPCWSTR FullInfPath, DWORD InstallFlags,
                                               PBOOL bRebootRequired) {
    if (InstallFlags & ~DWORD(INSTALLFLAG_BITS)) return setup::Fail(ERROR_INVALID_FLAGS);
    if (!HardwareId || !*HardwareId || !FullInfPath || !*FullInfPath) return setup::Fail(ERROR_INVALID_PARAMETER);
    if (bRebootRequired) *bRebootRequired = FALSE;
    if (!setup::IsAdministrator()) return setup::Fail(ERROR_ACCESS_DENIED);
    auto tree = devices::DeviceTree::Current();
    if (!tree) return setup::Fail(ERROR_NOT_READY);

    std::vector<std::u16string> matching;
    {
        w32::Registry::Batch batch(tree->registry());
        for (const auto& id : tree->Devices())
            if (tree->IsPresent(id) && HasIdentifier(tree->DeviceKey(id), HardwareId)) matching.push_back(id);
    }
    std::u16string full = setup::FullPath(FullInfPath);
    DWORD attributes = GetFileAttributesW(full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return setup::Fail(ERROR_FILE_NOT_FOUND);
    if (matching.empty()) return setup::Fail(ERROR_NO_SUCH_DEVINST);
    setup::PublishRequest request;
    request.infPath = full;
    request.mediaLocation = full.substr(0, full.rfind(u'\\'));
    setup::StoredPackage package;
    if (DWORD status = setup::PublishPackage(request, package)) return setup::Fail(status);

    std::vector<pnp::Candidate> candidates = pnp::ReadCandidates({package});
    DWORD failure = ERROR_SUCCESS;
    bool installed = false, keptNewer = false;
    for (const auto& id : matching) {
        auto choice = pnp::BestDriver(*tree, id, candidates);
        if (!choice) continue;
        if (!(InstallFlags & INSTALLFLAG_FORCE) && pnp::HasDriverAsNew(*tree, id, *choice)) {
            keptNewer = true;
            continue;
        }
        DWORD status = pnp::InstallDriver(*tree, id, *choice);
        if (status) {
            if (!failure) failure = status;
        } else {
            installed = true;
        }
    }
    if (failure) return setup::Fail(failure);
    if (installed) return TRUE;
    return setup::Fail(keptNewer ? ERROR_NO_MORE_ITEMS : ERROR_NO_COMPAT_DRIVERS);
}
