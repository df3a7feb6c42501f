// The machine's devices, kept in the registry where Windows keeps them, so
// that a program (or a test) that reads or deletes those keys directly sees
// the device tree as it is:
//
//   Enum\<enumerator>\<device id>\<instance>   a device: DeviceDesc, HardwareID,
//       CompatibleIDs, Class, ClassGUID, Driver, ConfigFlags, Mfg, Service, ...
//   Enum\...\<instance>\Device Parameters    the device's own parameters
//   Enum\...\<instance>\Control              present while the device is plugged in
//   Control\Class\{class}                    a setup class (Class = its name)
//   Control\Class\{class}\NNNN               the driver a device is bound to:
//       DriverDesc, ProviderName, DriverVersion, InfPath, InfSection, MatchingDeviceId
//   Control\DeviceClasses\{interface}\<path with # for \>   a device interface:
//       DeviceInstance; #\SymbolicLink; #\Device Parameters (a USB printer's
//       Port Number, Base Name, Port Description)
//
// all below HKLM\SYSTEM\CurrentControlSet. On Windows CurrentControlSet is a
// link to ControlSet001, and ControlSet002 is the last-known-good copy that
// Windows refreshes from it after a good start; here each is a key of its
// own, and every change made through these functions is made in all three,
// so that a program that walks ControlSet001 and ControlSet002 beside
// CurrentControlSet finds the same device keys. The functions read
// CurrentControlSet only.
//
// Whether a device is plugged in lives in its Control subkey, which Windows
// makes (volatile) while the device runs; here it is kept with the machine,
// so that a device stays plugged in from one run of a program to the next.
// Control also names the device's parent in the running tree ("Parent"),
// which Windows keeps in memory only. A device that is not plugged in (a
// phantom) keeps its keys and its driver until it is uninstalled.
//
// A fresh machine has the root of the tree (HTREE\ROOT\0), one USB root hub
// below it and the setup classes of the devices the machine knows.
//
// Every function here works under the registry's lock and writes the hive
// once at its end.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "guiddef.h"
#include "machine/registry.h"

namespace w32::devices {

// Key paths below HKEY_LOCAL_MACHINE.
inline constexpr std::u16string_view kCurrentControlSet = u"SYSTEM\\CurrentControlSet";
inline constexpr std::u16string_view kMirroredControlSets[] = {u"SYSTEM\\ControlSet001", u"SYSTEM\\ControlSet002"};
inline constexpr std::u16string_view kEnumKey = u"SYSTEM\\CurrentControlSet\\Enum";
inline constexpr std::u16string_view kClassKey = u"SYSTEM\\CurrentControlSet\\Control\\Class";
inline constexpr std::u16string_view kDeviceClassesKey = u"SYSTEM\\CurrentControlSet\\Control\\DeviceClasses";

inline constexpr std::u16string_view kRootInstanceId = u"HTREE\\ROOT\\0";
inline constexpr std::u16string_view kRootHubInstanceId = u"USB\\ROOT_HUB30\\4&1D3B8C2A&0&0";

// ConfigFlags bits.
inline constexpr DWORD kConfigFlagDisabled = 0x00000001;
inline constexpr DWORD kConfigFlagReinstall = 0x00000020;
inline constexpr DWORD kConfigFlagFailedInstall = 0x00000040;

// Problem codes of a device node.
inline constexpr DWORD kProblemNone = 0;
inline constexpr DWORD kProblemReinstall = 0x12;
inline constexpr DWORD kProblemDisabled = 0x16;
inline constexpr DWORD kProblemFailedInstall = 0x1C;

// "{4D36E979-E325-11CE-BFC1-08002BE10318}": upper case, in braces.
std::u16string GuidText(const GUID& guid);
// Reads that form (any case); false for anything else.
bool ParseGuid(std::u16string_view text, GUID& guid);

// Whether a text can be a device instance identifier: three non-empty parts
// (enumerator, device, instance) joined by backslashes, each a possible key
// name.
bool IsInstanceId(std::u16string_view instanceId);

// A driver a device is bound to, as its driver key records it.
struct DriverBinding {
    GUID classGuid{};
    std::u16string className;
    std::u16string description;  // DriverDesc, and the device's DeviceDesc
    std::u16string manufacturer;  // Mfg
    std::u16string provider;      // ProviderName
    std::u16string driverDate;    // "m-d-yyyy"
    std::u16string driverVersion;  // "a.b.c.d"
    std::u16string infPath;       // the INF's name in the INF folder ("oem3.inf", "usbprint.inf")
    std::u16string infSection;
    std::u16string matchingDeviceId;
    std::u16string service;       // the function driver; empty for none
};

struct InterfaceTraits {
    GUID classGuid{};
    std::vector<RegistryValue> parameters;  // its Device Parameters
};

// A device as it arrives: what the bus reports and, for devices Windows
// drives with its own drivers, the in-box driver it binds to at once.
struct DeviceTraits {
    std::u16string instanceId;
    std::vector<std::u16string> hardwareIds;
    std::vector<std::u16string> compatibleIds;
    std::u16string deviceDesc;
    std::u16string manufacturer;
    std::u16string locationInformation;
    // Set when the device is enumerated; children whose bus gives them no
    // serial number carry it at the start of their instance part.
    std::u16string parentIdPrefix;
    std::optional<DriverBinding> inboxDriver;
    std::vector<InterfaceTraits> interfaces;
    std::vector<RegistryValue> deviceParameters;
    // Devices this one enumerates once it runs.
    std::vector<DeviceTraits> children;
};

struct InterfaceRecord {
    GUID classGuid{};
    std::u16string instanceId;  // the device's, in the spelling of its keys
    std::u16string path;        // \\?\usb#vid_2f1a&pid_0042#sn0001#{28d78fad-...}
    std::u16string keyName;     // the path with every backslash made "#"
    RegistryKeyPtr key;         // DeviceClasses\{class}\<keyName>
};

// The path of a device's interface of a class, and the DeviceClasses key
// name of a path (every backslash made "#").
std::u16string InterfacePath(std::u16string_view instanceId, const GUID& classGuid);
std::u16string InterfaceKeyName(std::u16string_view path);

class DeviceTree {
public:
    // The tree of the current machine. Null only while the machine closes.
    static std::optional<DeviceTree> Current();
    explicit DeviceTree(std::shared_ptr<Registry> registry);

    Registry& registry() { return *registry_; }
    // Makes a batch for several changes that are written once.
    Registry::Batch Batch() { return Registry::Batch(*registry_); }

    // --- Reading ---
    // Every device of the Enum key, present or not, in the registry's order
    // (by enumerator, device and instance). Each in the spelling of its keys.
    std::vector<std::u16string> Devices() const;
    // The devices below an enumerator ("USB") or below an enumerator and a
    // device identifier ("USBPRINT\KorvanT42_Series8C1E"); nullopt when the
    // Enum key has no such key.
    std::optional<std::vector<std::u16string>> DevicesOf(std::u16string_view enumerator) const;
    RegistryKeyPtr DeviceKey(std::u16string_view instanceId) const;
    // The spelling of the keys, or empty when there is no such device.
    std::u16string Spelling(std::u16string_view instanceId) const;
    bool IsPresent(std::u16string_view instanceId) const;
    std::u16string Parent(std::u16string_view instanceId) const;
    // Present devices whose parent is this one.
    std::vector<std::u16string> Children(std::u16string_view instanceId) const;
    // A device's problem code, from its ConfigFlags and whether its driver
    // key is there (0 for the root of the tree).
    DWORD Problem(std::u16string_view instanceId) const;
    // The driver key of a device (Control\Class\{class}\NNNN), or null.
    RegistryKeyPtr DriverKey(std::u16string_view instanceId) const;
    // The device's interfaces, or every interface of a class (null: all).
    std::vector<InterfaceRecord> Interfaces(const GUID* classGuid) const;
    std::vector<InterfaceRecord> InterfacesOf(std::u16string_view instanceId) const;
    // Devices whose driver key names the INF (by its name in the INF folder).
    std::vector<std::u16string> DevicesUsingInf(std::u16string_view infName) const;

    // --- Changing ---
    // Adds a device (and the devices it enumerates) below a present parent,
    // or marks a device already known as plugged in again, keeping its
    // driver and flags. ERROR_INVALID_PARAMETER for a malformed identifier,
    // ERROR_NO_SUCH_DEVINST when the parent is not present.
    DWORD Arrive(const DeviceTraits& traits, std::u16string_view parent);
    // Unplugs a device and everything below it; the keys stay.
    DWORD Depart(std::u16string_view instanceId);
    // Removes a device: its Enum key, its driver key and its interfaces. Its
    // children are unplugged; with `withChildren` they are removed too.
    DWORD Remove(std::u16string_view instanceId, bool withChildren);
    // Binds a device to a driver: a driver key (the one it has when it stays
    // in its class, else a new one), the device's Driver, Class, ClassGUID,
    // DeviceDesc, Mfg and Service, and its install flags cleared.
    DWORD Bind(std::u16string_view instanceId, const DriverBinding& driver);
    // Takes a device's driver away: its driver key and Driver value go, and
    // it is marked for reinstallation.
    DWORD Unbind(std::u16string_view instanceId);
    // Writes (or, with null data, deletes) one value of a device's key.
    DWORD SetDeviceValue(std::u16string_view instanceId, std::u16string_view name, DWORD type, const void* data,
                         size_t size);
    DWORD SetConfigFlags(std::u16string_view instanceId, DWORD flags);
    DWORD ConfigFlags(std::u16string_view instanceId) const;

    // The next free number of a USB printer port (USB001 is 1).
    DWORD NextUsbPortNumber() const;

    // Lays out what a fresh machine has (also when an older machine lacks it).
    void LayOutBase();

private:
    std::shared_ptr<Registry> registry_;
};

// The instance handle (DEVINST) of a device: a number this process gives
// each instance identifier (without regard to case) the first time it is
// asked, never reused. The root of the tree gets one too.
DWORD DevInstOf(std::u16string_view instanceId);
// The identifier a handle was given for, or nullopt for a number never given.
std::optional<std::u16string> InstanceIdOfDevInst(DWORD devInst);

}  // namespace w32::devices
