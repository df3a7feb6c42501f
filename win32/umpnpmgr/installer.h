// Installing drivers from the driver store on devices, as Windows' device
// installer does.
//
// The best driver for a device is chosen by rank: a match of one of the
// device's hardware identifiers with a driver's hardware identifier ranks
// best, then with a driver's compatible identifier, then the device's
// compatible identifiers likewise; within each, earlier identifiers rank
// better. Identifiers are compared without regard to case. Among drivers of
// equal rank the newer package (by DriverVer) wins.
//
// Installing binds the device to the driver (its driver key with
// DriverDesc, the device's Driver, Class and Service). A printer is
// installed by the printer class installer: its printer driver is added to
// the spooler from the package before the device is bound (a refusal of the
// spooler, such as RPC_S_SERVER_UNAVAILABLE while it is stopped, fails the
// installation and binds nothing), and afterwards a print queue named after
// the driver is made on the printer's USB port, unless one of that driver
// already prints there ("<driver> (Copy n)" when the name is taken). The
// plug-and-play manager does this as the system, whoever is logged on.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "machine/devicetree.h"
#include "setupapi/driverstore.h"
#include "setupapi/infdrivers.h"
#include "setupapi/inffile.h"

namespace w32::pnp {

// A stored package read for choosing among its drivers.
struct Candidate {
    setup::StoredPackage package;
    setup::InfFile inf;
    setup::InfPackage info;
};
// The packages whose INF can be read (others are skipped).
std::vector<Candidate> ReadCandidates(const std::vector<setup::StoredPackage>& packages);

struct DriverChoice {
    const Candidate* candidate = nullptr;
    const setup::InfDriver* driver = nullptr;
    std::u16string matchedId;
    DWORD rank = 0;
};

// The best driver of the candidates for a device; nullopt when none matches.
std::optional<DriverChoice> BestDriver(devices::DeviceTree& tree, std::u16string_view instanceId,
                                       const std::vector<Candidate>& candidates);

// Whether the device's present driver is as new as the choice's (so that an
// update that is not forced leaves it).
bool HasDriverAsNew(devices::DeviceTree& tree, std::u16string_view instanceId, const DriverChoice& choice);

// Installs the chosen driver on the device.
DWORD InstallDriver(devices::DeviceTree& tree, std::u16string_view instanceId, const DriverChoice& choice);

}  // namespace w32::pnp
