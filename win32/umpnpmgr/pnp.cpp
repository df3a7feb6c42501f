/*
 * Plugs simulated devices into the current device tree and installs drivers on the subtrees that
 * change. Every public call first takes DeviceTree::Current and answers ERROR_NOT_READY when there
 * is none. Attaching goes through Arrive and then InstallWhereNeeded on the arrived device's
 * subtree. The USB helpers first find a hub position inside a tree batch and build the device's
 * traits there. Installation results are kept in each device's config flags, not in the returned
 * status, so Attach and Reenumerate succeed even when a device gets no driver.
 */
#include "umpnpmgr/pnp.h"

#include "machine/paths.h"
#include "machine/registryvalues.h"
#include "umpnpmgr/installer.h"
#include "winreg.h"

namespace w32::pnp {

namespace {

// The devices of a subtree, parents before children.
void Subtree(devices::DeviceTree& tree, const std::u16string& id, std::vector<std::u16string>& out) {
    // Pre-order: a device is listed before its children, so drivers are installed from the top
    // down.
    out.push_back(id);
    for (const auto& child : tree.Children(id)) Subtree(tree, child, out);
}

void InstallWhereNeeded(devices::DeviceTree& tree, const std::u16string& top) {
    std::vector<std::u16string> devices;
    Subtree(tree, top, devices);
    std::vector<Candidate> candidates;
    bool read = false;
    for (const auto& id : devices) {
        // The root device and devices that are not present never get drivers.
        if (NamesEqual(id, devices::kRootInstanceId) || !tree.IsPresent(id)) continue;
        const DWORD flags = tree.ConfigFlags(id);
        const bool hasDriver = tree.DriverKey(id) != nullptr;
        // A device that already has a driver key is left alone unless it is marked for
        // reinstallation.
        if (hasDriver && !(flags & devices::kConfigFlagReinstall)) continue;
        // The driver store is read at most once per call, and not at all when no device needs a
        // driver.
        if (!read) {
            candidates = ReadCandidates(setup::PublishedPackages());
            read = true;
        }
        auto choice = BestDriver(tree, id, candidates);
        // A device with no matching driver is given ERROR_NO_COMPAT_DRIVERS so that it takes the
        // failure path below.
        DWORD status = choice ? InstallDriver(tree, id, *choice) : DWORD(ERROR_NO_COMPAT_DRIVERS);
        if (status == ERROR_SUCCESS) continue;
        // A device that keeps its present driver because nothing matched only loses the reinstall
        // mark. A device without a driver, or one whose chosen driver failed to install, is also
        // marked as a failed installation.
        if (hasDriver && !choice) {
            tree.SetConfigFlags(id, flags & ~devices::kConfigFlagReinstall);
        } else {
            tree.SetConfigFlags(id, (flags & ~devices::kConfigFlagReinstall) | devices::kConfigFlagFailedInstall);
        }
    }
}

std::u16string HubOf(devices::DeviceTree& tree, std::u16string_view hub) {
    // An empty hub name means the root hub. The name goes through Spelling so that later lookups
    // use the tree's own spelling.
    return tree.Spelling(hub.empty() ? devices::kRootHubInstanceId : hub);
}

// The hub's ParentIdPrefix and the next free position on it.
DWORD HubPlace(devices::DeviceTree& tree, const std::u16string& hub, std::u16string& prefix, DWORD& port) {
    if (hub.empty() || !tree.IsPresent(hub)) return ERROR_NO_SUCH_DEVINST;
    w32::Registry::Batch batch(tree.registry());
    prefix = ReadString(tree.DeviceKey(hub), u"ParentIdPrefix");
    if (prefix.empty()) return ERROR_NO_SUCH_DEVINST;  // not a hub
    // Positions count from 1 after the hub's existing children, so a hub with two children gives
    // position 3.
    port = DWORD(tree.Children(hub).size() + 1);
    return ERROR_SUCCESS;
}

template <class Make>
DWORD AttachToHub(std::u16string_view hubName, std::u16string* instanceId, Make make) {
    auto tree = devices::DeviceTree::Current();
    if (!tree) return ERROR_NOT_READY;
    std::u16string hub = HubOf(*tree, hubName);
    std::u16string prefix;
    DWORD port = 0;
    devices::DeviceTraits traits;
    {
        // The hub's place and the new device's traits are worked out inside one batch. The batch
        // ends before Attach, so arrival and installation run outside it.
        auto batch = tree->Batch();
        if (DWORD status = HubPlace(*tree, hub, prefix, port)) return status;
        traits = make(*tree, prefix, port);
    }
    // The identifier is handed back before Attach, so the caller receives it even when attaching
    // then fails.
    if (instanceId) *instanceId = traits.instanceId;
    return Attach(traits, hub);
}

// The device of a USB printer that carries its printing interfaces: the
// device itself, or the printer's interface of a composite device.
std::u16string PrintingFunctionOf(const devices::DeviceTraits& device) {
    // The device's own interfaces are checked before its children, depth first, and the first
    // match wins; the result is empty when no device in the traits has the USB print interface
    // class.
    for (const auto& face : device.interfaces)
        if (face.classGuid == devices::kUsbPrintInterfaceClass) return device.instanceId;
    for (const auto& child : device.children) {
        std::u16string found = PrintingFunctionOf(child);
        if (!found.empty()) return found;
    }
    return {};
}

}  // namespace

DWORD Attach(const devices::DeviceTraits& traits, std::u16string_view parent) {
    auto tree = devices::DeviceTree::Current();
    if (!tree) return ERROR_NOT_READY;
    // An empty parent means the root hub.
    std::u16string where = parent.empty() ? std::u16string(devices::kRootHubInstanceId) : std::u16string(parent);
    if (DWORD status = tree->Arrive(traits, where)) return status;
    // Drivers are installed on the arrived device and its children, found through the tree's
    // spelling of its identifier; whatever they come to, the call still answers ERROR_SUCCESS.
    InstallWhereNeeded(*tree, tree->Spelling(traits.instanceId));
    return ERROR_SUCCESS;
}

DWORD AttachUsbPrinter(const devices::UsbPrinterTraits& traits, std::u16string* instanceId, std::u16string_view hub) {
    std::u16string function;
    DWORD portNumber = 0;
    DWORD status = AttachToHub(hub, instanceId, [&](devices::DeviceTree& tree, const std::u16string& prefix, DWORD port) {
        // The USB port number is taken inside the hub batch and kept so that KeepUsbPrintDevice
        // can use it after the attach.
        portNumber = tree.NextUsbPortNumber();
        devices::DeviceTraits device = devices::MakeUsbPrinter(traits, portNumber, prefix, port);
        function = PrintingFunctionOf(device);
        return device;
    });
    // The printer behind the printing interface answers as described, and
    // its driver can enumerate its printer device again.
    if (status == ERROR_SUCCESS && !function.empty()) {
        // This runs only when the attach succeeded and a printing function was found. The
        // description is copied so that the ippOverUsb setting can be added without changing the
        // caller's traits.
        devices::UsbPrinterDescription description = traits.description;
        description.ippOverUsb = traits.ippOverUsb;
        devices::DescribeUsbPrinter(function, description);
        devices::KeepUsbPrintDevice(function, traits, portNumber);
    }
    return status;
}

DWORD AttachUsbKeyboard(WORD vendorId, WORD productId, std::u16string* instanceId, std::u16string_view hub) {
    return AttachToHub(hub, instanceId, [&](devices::DeviceTree&, const std::u16string& prefix, DWORD port) {
        return devices::MakeUsbKeyboard(vendorId, productId, prefix, port);
    });
}

DWORD AttachUsbHub(WORD vendorId, WORD productId, std::u16string* instanceId, std::u16string_view hub) {
    return AttachToHub(hub, instanceId, [&](devices::DeviceTree&, const std::u16string& prefix, DWORD port) {
        return devices::MakeUsbHub(vendorId, productId, prefix, port);
    });
}

DWORD Detach(std::u16string_view instanceId) {
    auto tree = devices::DeviceTree::Current();
    if (!tree) return ERROR_NOT_READY;
    return tree->Depart(instanceId);
}

DWORD Reenumerate(std::u16string_view instanceId) {
    auto tree = devices::DeviceTree::Current();
    if (!tree) return ERROR_NOT_READY;
    // The root is matched without regard to case and then used as kRootInstanceId itself. Any
    // other identifier takes the tree's spelling, and an empty or absent result gives
    // ERROR_NO_SUCH_DEVINST.
    std::u16string top = NamesEqual(instanceId, devices::kRootInstanceId) ? std::u16string(devices::kRootInstanceId)
                                                                          : tree->Spelling(instanceId);
    if (top.empty() || !tree->IsPresent(top)) return ERROR_NO_SUCH_DEVINST;
    InstallWhereNeeded(*tree, top);
    return ERROR_SUCCESS;
}

std::u16string PrinterOf(std::u16string_view usbInstanceId) {
    auto tree = devices::DeviceTree::Current();
    if (!tree) return {};
    w32::Registry::Batch batch(tree->registry());
    std::u16string top = tree->Spelling(usbInstanceId);
    if (top.empty()) return {};
    // Children carry their parent's ParentIdPrefix at the start of their
    // instance part: the device's own, or that of one of its interfaces.
    auto instancePart = [](const std::u16string& id) { return id.substr(id.rfind(u'\\') + 1); };
    // The prefixes start with the USB device's own ParentIdPrefix. The loop adds the prefix of
    // each device whose instance part (everything after the last backslash, or the whole
    // identifier when there is none) begins with that prefix and "&", which is one level of
    // children.
    std::vector<std::u16string> prefixes = {ReadString(tree->DeviceKey(top), u"ParentIdPrefix")};
    const std::vector<std::u16string> all = tree->Devices();
    for (const auto& id : all) {
        const std::u16string part = instancePart(id);
        if (!prefixes[0].empty() && NamesEqual(part.substr(0, prefixes[0].size() + 1), prefixes[0] + u"&"))
            prefixes.push_back(ReadString(tree->DeviceKey(id), u"ParentIdPrefix"));
    }
    for (const auto& id : all) {
        if (!NamesEqual(id.substr(0, 9), u"USBPRINT\\")) continue;
        const std::u16string part = instancePart(id);
        for (const auto& prefix : prefixes)
            if (!prefix.empty() && NamesEqual(part.substr(0, prefix.size() + 1), prefix + u"&")) return id;
    }
    return {};
}

}  // namespace w32::pnp
