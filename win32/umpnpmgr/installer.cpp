/*
 * Chooses and installs a driver for one device from the packages of the driver store.
 * ReadCandidates loads each package's INF once. BestDriver scores every identifier of every
 * candidate's drivers against the device's HardwareID and CompatibleIDs. InstallDriver binds the
 * winner, and for the printer class it does the spooler's part around the bind. A DriverChoice
 * points into the candidate vector it came from, so that vector must stay alive and unchanged
 * until the choice is installed.
 */
#include "umpnpmgr/installer.h"

#include "machine/paths.h"
#include "machine/registryvalues.h"
#include "umpnpmgr/printerclass.h"
#include "winreg.h"

namespace w32::pnp {

namespace {

constexpr GUID kPrinterClass = {0x4D36E979, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};

}  // namespace

std::vector<Candidate> ReadCandidates(const std::vector<setup::StoredPackage>& packages) {
    std::vector<Candidate> candidates;
    for (const auto& package : packages) {
        Candidate candidate;
        candidate.package = package;
        if (candidate.inf.Load(package.storeInf) && candidate.inf.Load(package.publishedPath)) continue;
        if (setup::ReadInfPackage(candidate.inf, candidate.info)) continue;
        candidates.push_back(std::move(candidate));
    }
    return candidates;
}

std::optional<DriverChoice> BestDriver(devices::DeviceTree& tree, std::u16string_view instanceId,
                                       const std::vector<Candidate>& candidates) {
    RegistryKeyPtr key = tree.DeviceKey(instanceId);
    if (!key) return std::nullopt;
    const std::vector<std::u16string> hardware = ReadMultiString(key, u"HardwareID");
    const std::vector<std::u16string> compatible = ReadMultiString(key, u"CompatibleIDs");
    std::optional<DriverChoice> best;
    for (const auto& candidate : candidates) {
        for (const auto& driver : candidate.info.drivers) {
            for (size_t j = 0; j < driver.ids.size(); ++j) {
                // Each match is scored by the device's list it came from (0 for hardware, 1 for
                // compatible) and by whether the driver identifier is the driver's first one; a
                // lower rank is better.
                auto consider = [&](const std::vector<std::u16string>& ids, DWORD deviceGroup) {
                    for (size_t i = 0; i < ids.size(); ++i) {
                        if (!NamesEqual(ids[i], driver.ids[j])) continue;
                        // Both indexes are capped at 15 so they never spill into the higher
                        // digits. For example, the device's third compatible ID (i 2) matching a
                        // driver's fourth ID (j 3) gives (1*2+1)*0x1000 + 2*0x10 + 3 = 0x3023,
                        // while the first hardware ID matching a driver's first ID gives 0.
                        DWORD rank = (deviceGroup * 2 + (j == 0 ? 0 : 1)) * 0x1000 + DWORD(std::min<size_t>(i, 0xF)) * 0x10 +
                                     DWORD(std::min<size_t>(j, 0xF));
                        // On equal rank the candidate with the greater package rank wins; on a
                        // full tie the first one found stays, because the comparison is strict.
                        bool better = !best || rank < best->rank ||
                                      (rank == best->rank && candidate.info.rank > best->candidate->info.rank);
                        if (better) best = DriverChoice{&candidate, &driver, ids[i], rank};
                    }
                };
                consider(hardware, 0);
                consider(compatible, 1);
            }
        }
    }
    return best;
}

bool HasDriverAsNew(devices::DeviceTree& tree, std::u16string_view instanceId, const DriverChoice& choice) {
    RegistryKeyPtr driver = tree.DriverKey(instanceId);
    if (!driver) return false;
    // The present driver's DriverDate and DriverVersion go through setup::DriverRank and are
    // compared with the candidate's package rank, so equal ranks count as already as new.
    ULONGLONG current =
        setup::DriverRank(ReadString(driver, u"DriverDate"), ReadString(driver, u"DriverVersion"));
    return current >= choice.candidate->info.rank;
}

DWORD InstallDriver(devices::DeviceTree& tree, std::u16string_view instanceId, const DriverChoice& choice) {
    const Candidate& candidate = *choice.candidate;
    const bool printer = candidate.info.classGuid == kPrinterClass;
    // The spooler's driver is added first, and its failure returns before Bind, so the device is
    // left unbound.
    if (printer)
        if (DWORD status = AddPrinterDriverOf(candidate.package, choice.driver->description)) return status;
    devices::DriverBinding binding;
    binding.classGuid = candidate.info.classGuid;
    binding.className = candidate.info.className;
    binding.description = choice.driver->description;
    binding.manufacturer = choice.driver->manufacturer;
    binding.provider = candidate.info.provider;
    binding.driverDate = candidate.info.driverDate;
    binding.driverVersion = candidate.info.driverVersion;
    binding.infPath = candidate.package.publishedName;
    binding.infSection = choice.driver->installSection;
    binding.matchingDeviceId = choice.matchedId;
    binding.service = setup::InstallService(candidate.inf, *choice.driver);
    if (DWORD status = tree.Bind(instanceId, binding)) return status;
    // The queue is made only after a successful bind, and its outcome does not change the returned
    // status.
    if (printer) AddPrinterQueue(tree, instanceId, choice.driver->description);
    return ERROR_SUCCESS;
}

}  // namespace w32::pnp
