/*
 * Does the spooler's work for a printer device: it adds the device's driver from a stored package
 * and makes a print queue on the port named in the device's parameters. Each spooler call is made
 * while a spool::SystemRequest is alive, so it runs as the system.
 */
#include "umpnpmgr/printerclass.h"

#include <vector>

#include "machine/paths.h"
#include "machine/registryvalues.h"
#include "setupapi/decimaltext.h"
#include "winreg.h"
#include "winspool/driverpackage.h"
#include "winspool/spooler.h"

namespace w32::pnp {

namespace {

std::u16string PortOf(devices::DeviceTree& tree, std::u16string_view instanceId) {
    w32::Registry::Batch batch(tree.registry());
    RegistryKeyPtr key = tree.DeviceKey(instanceId);
    // The port is the PortName value of the device key's Device Parameters subkey; when there is
    // no device key, the subkey is not looked up.
    RegistryKeyPtr parameters = key ? key->FindSubkey(u"Device Parameters") : nullptr;
    return ReadString(parameters, u"PortName");
}

}  // namespace

DWORD AddPrinterDriverOf(const setup::StoredPackage& package, std::u16string_view driverName) {
    spool::SystemRequest system;
    return spool::InstallDriverFromStore(package, driverName, nullptr, false);
}

void AddPrinterQueue(devices::DeviceTree& tree, std::u16string_view instanceId, std::u16string_view driverName) {
    std::u16string port = PortOf(tree, instanceId);
    if (port.empty()) return;
    spool::SystemRequest system;
    DWORD needed = 0, count = 0;
    // The first call only asks for the buffer size. When that size is zero, no printers are
    // scanned and no names count as taken.
    EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed);
    std::vector<std::u16string> names;
    if (needed && EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &count)) {
        auto* printers = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
        for (DWORD i = 0; i < count; ++i) {
            // A queue of the same driver already on this port ends the call with no new queue;
            // otherwise every queue name is collected for the check on taken names.
            if (printers[i].pDriverName && printers[i].pPortName && NamesEqual(printers[i].pDriverName, driverName) &&
                NamesEqual(printers[i].pPortName, port))
                return;
            if (printers[i].pPrinterName) names.emplace_back(printers[i].pPrinterName);
        }
    }
    auto taken = [&](const std::u16string& name) {
        for (const auto& known : names)
            if (NamesEqual(known, name)) return true;
        return false;
    };
    std::u16string name(driverName);
    // Names are tried as the driver's name, then with " (Copy 1)" upward: with "Foo" and "Foo
    // (Copy 1)" taken, the queue is named "Foo (Copy 2)". After 999 copies the last name is used
    // even if it is taken.
    for (unsigned copy = 1; taken(name) && copy < 1000; ++copy)
        name = std::u16string(driverName) + u" (Copy " + setup::Decimal(copy) + u")";
    // The strings are kept in locals because PRINTER_INFO_2W holds non-const pointers into them
    // until AddPrinterW returns.
    std::u16string driver(driverName), processor = u"winprint", datatype = u"RAW";
    PRINTER_INFO_2W info{};
    info.pPrinterName = name.data();
    info.pPortName = port.data();
    info.pDriverName = driver.data();
    info.pPrintProcessor = processor.data();
    info.pDatatype = datatype.data();
    info.Priority = 1;
    // A failure of AddPrinterW is ignored, and the handle of a created printer is closed at once.
    if (HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info))) ClosePrinter(printer);
}

}  // namespace w32::pnp
