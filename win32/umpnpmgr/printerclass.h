// The printer class installer: the spooler's side of installing a printer
// device, done as the system.
#pragma once
#include <windows.h>

#include <string>

#include "machine/devicetree.h"
#include "setupapi/driverstore.h"

namespace w32::pnp {

// Adds the printer driver of a model of a stored package to the spooler.
DWORD AddPrinterDriverOf(const setup::StoredPackage& package, std::u16string_view driverName);

// Makes a print queue of the driver on the device's port (its Device
// Parameters' PortName), unless a queue of that driver prints there already;
// "<driver> (Copy n)" when the driver's name is taken. A device without a
// port, or a port the spooler does not know, gets none.
void AddPrinterQueue(devices::DeviceTree& tree, std::u16string_view instanceId, std::u16string_view driverName);

}  // namespace w32::pnp
