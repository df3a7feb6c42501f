/*
 * Keeps the machine's device tree in the registry: device instances under Enum, driver keys under
 * Control\Class and device interfaces under Control\DeviceClasses. Lookups go through kEnumKey,
 * kClassKey and kDeviceClassesKey from the local machine key. Changes below the control sets
 * mostly go through Mirror, which writes the same relative path into CurrentControlSet and both
 * mirrored sets. Each method opens a Registry::Batch, and each change returns its status through
 * batch.Finish, so nested calls (Arrive calling Bind, Remove calling Depart) open their batches
 * inside the caller's. A registered machine component lays out the base tree when a machine is
 * created or opened, and a process-wide table hands out DEVINST numbers for instance identifiers.
 */
#include "machine/devicetree.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>
#include <unordered_map>

#include "machine/machine.h"
#include "machine/paths.h"
#include "machine/registryvalues.h"
#include "machine/simdevices.h"
#include "winreg.h"

namespace w32::devices {

namespace {

// Paths relative to a control set, as Mirror takes them, and as read back by joining them to
// kCurrentControlSet when only one set must be looked at.
constexpr std::u16string_view kEnum = u"Enum";
constexpr std::u16string_view kClass = u"Control\\Class";
constexpr std::u16string_view kDeviceClasses = u"Control\\DeviceClasses";
// A full path below the local machine, not relative to a set: Arrive creates port keys here
// directly, in this one place only.
constexpr std::u16string_view kUsbPortsKey = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\USB Monitor";

std::u16string Join(std::u16string_view a, std::u16string_view b) {
    std::u16string path(a);
    path += u'\\';
    path += b;
    return path;
}

// --- Values ----------------------------------------------------------------------

std::optional<DWORD> DwordValue(const RegistryKeyPtr& key, std::u16string_view name) {
    // Yields nullopt for a null key, a missing value, a type other than REG_DWORD or a size other
    // than four bytes. The bytes are read little-endian, so 01 00 00 80 gives 0x80000001; the top
    // byte is widened to DWORD before its shift so the shift never reaches the sign bit of an int.
    const RegistryValue* value = key ? key->FindValue(name) : nullptr;
    if (!value || value->type != REG_DWORD || value->data.size() != 4) return std::nullopt;
    return DWORD(value->data[0] | (value->data[1] << 8) | (value->data[2] << 16) | (DWORD(value->data[3]) << 24));
}

// UTF-16 code units with the low byte first, then a two-byte terminator: u"AB" gives 41 00 42 00
// 00 00.
std::vector<BYTE> StringBytes(std::u16string_view text) {
    std::vector<BYTE> bytes;
    for (char16_t c : text) {
        bytes.push_back(BYTE(c & 0xFF));
        bytes.push_back(BYTE(c >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

// Each item keeps its own terminator, and one more empty string ends the list: {"a","b"} gives 4 +
// 4 + 2 = 10 bytes, and an empty list gives only two zero bytes.
std::vector<BYTE> MultiStringBytes(const std::vector<std::u16string>& items) {
    std::vector<BYTE> bytes;
    for (const auto& item : items) {
        std::vector<BYTE> one = StringBytes(item);
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

// Little-endian, the form that DwordValue reads back.
std::vector<BYTE> DwordBytes(DWORD value) {
    return {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
}

// Lowers ASCII letters only; every other code unit is left as it is.
std::u16string Lower(std::u16string_view text) {
    std::u16string lower(text);
    for (auto& c : lower)
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    return lower;
}

// --- The three control sets ------------------------------------------------------

// Changes below a control set, made in CurrentControlSet, ControlSet001 and
// ControlSet002 alike. `relative` is a path below the set ("Enum\USB\...").
class Mirror {
public:
    explicit Mirror(Registry& registry) : registry_(registry) {}

    // A key that could not be made is dropped, so fewer than three keys may come back.
    std::vector<RegistryKeyPtr> Ensure(std::u16string_view relative) {
        std::vector<RegistryKeyPtr> keys;
        for (std::u16string_view set : Sets()) {
            RegistryKeyPtr key = registry_.Ensure(registry_.LocalMachine(), Join(set, relative));
            if (key) keys.push_back(key);
        }
        return keys;
    }
    // Writes into every set even after one fails, and reports the first failure.
    DWORD SetValue(std::u16string_view relative, std::u16string_view name, DWORD type, const std::vector<BYTE>& data) {
        DWORD status = ERROR_SUCCESS;
        for (const auto& key : Ensure(relative)) {
            LONG result = registry_.SetValue(key, name, type, data.data(), data.size());
            if (result != ERROR_SUCCESS && status == ERROR_SUCCESS) status = DWORD(result);
        }
        return status;
    }
    DWORD SetString(std::u16string_view relative, std::u16string_view name, std::u16string_view value) {
        return SetValue(relative, name, REG_SZ, StringBytes(value));
    }
    DWORD SetDword(std::u16string_view relative, std::u16string_view name, DWORD value) {
        return SetValue(relative, name, REG_DWORD, DwordBytes(value));
    }
    // A set that lacks the key is skipped.
    void DeleteValue(std::u16string_view relative, std::u16string_view name) {
        for (std::u16string_view set : Sets())
            if (RegistryKeyPtr key = registry_.Find(registry_.LocalMachine(), Join(set, relative)))
                registry_.DeleteValue(key, name);
    }
    void DeleteTree(std::u16string_view relative) {
        for (std::u16string_view set : Sets())
            if (RegistryKeyPtr key = registry_.Find(registry_.LocalMachine(), Join(set, relative)))
                registry_.DeleteTree(key, true);
    }

private:
    // CurrentControlSet comes first, so it is written before the mirrored sets.
    static std::vector<std::u16string_view> Sets() {
        return {kCurrentControlSet, kMirroredControlSets[0], kMirroredControlSets[1]};
    }
    Registry& registry_;
};

std::u16string EnumPath(std::u16string_view instanceId) { return Join(kEnum, instanceId); }

// The parts of an instance identifier; empty when it is none.
struct InstanceParts {
    std::u16string_view enumerator, device, instance;
};
// Needs exactly three non-empty parts of at most kMaxKeyNameLength each: "USB\VID_1&PID_2\5"
// splits, while "ROOT\X" and "A\B\C\D" (whose instance part holds a backslash) give nullopt. The
// views point into `id`, which must outlive them.
std::optional<InstanceParts> SplitInstanceId(std::u16string_view id) {
    size_t first = id.find(u'\\');
    if (first == std::u16string_view::npos) return std::nullopt;
    size_t second = id.find(u'\\', first + 1);
    if (second == std::u16string_view::npos) return std::nullopt;
    InstanceParts parts{id.substr(0, first), id.substr(first + 1, second - first - 1), id.substr(second + 1)};
    for (std::u16string_view part : {parts.enumerator, parts.device, parts.instance}) {
        if (part.empty() || part.size() > kMaxKeyNameLength || part.find(u'\\') != std::u16string_view::npos)
            return std::nullopt;
    }
    return parts;
}

// Compared with NamesEqual, the comparison this file uses for every registry name.
bool IsRoot(std::u16string_view instanceId) { return NamesEqual(instanceId, kRootInstanceId); }

// The device class names of the classes a fresh machine knows.
struct KnownClass {
    GUID guid;
    const char16_t* name;
    const char16_t* description;
};
// LayOutBase writes the Class value and description of each entry; entry 1 is the class bound to
// the root hub's driver.
const KnownClass kKnownClasses[] = {
    {{0x4D36E979, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}}, u"Printer", u"Printers"},
    {{0x36FC9E60, 0xC465, 0x11CF, {0x80, 0x56, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}}, u"USB",
     u"Universal Serial Bus controllers"},
    {{0x4D36E96B, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}}, u"Keyboard", u"Keyboards"},
    {{0x745A17A0, 0x74D3, 0x11D0, {0xB6, 0xFE, 0x00, 0xA0, 0xC9, 0x0F, 0x57, 0xDA}}, u"HIDClass",
     u"Human Interface Devices"},
    {{0x6BDD1FC6, 0x810F, 0x11D0, {0xBE, 0xC7, 0x08, 0x00, 0x2B, 0xE2, 0x09, 0x2F}}, u"Image", u"Imaging devices"},
    {{0x4D36E97D, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}}, u"System", u"System devices"},
};

// Lays out the base tree of a machine that has none yet.
class DeviceTreeComponent final : public MachineComponent {
public:
    // After the registry, before the spooler.
    int Rank() const override { return 20; }
    // Both create and open lay the tree out, since LayOutBase writes only what is missing.
    void Create(Machine&) override { LayOut(); }
    void Open(Machine&) override { LayOut(); }

private:
    static void LayOut() {
        // Does nothing when there is no current registry.
        if (auto registry = Registry::Current()) DeviceTree(registry).LayOutBase();
    }
};

DeviceTreeComponent gComponent;
// The comma expression registers the component during static initialisation of this file.
[[maybe_unused]] const bool gRegistered = (RegisterMachineComponent(&gComponent), true);

}  // namespace

// --- Identifiers -----------------------------------------------------------------

std::u16string GuidText(const GUID& guid) {
    // 38 characters plus the terminator fit in 40; the hexadecimal digits come out in upper case.
    char text[40];
    std::snprintf(text, sizeof(text), "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(guid.Data1),
                  unsigned(guid.Data2), unsigned(guid.Data3), guid.Data4[0], guid.Data4[1], guid.Data4[2],
                  guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    // Widens exactly the 38 ASCII characters into UTF-16.
    return std::u16string(text, text + 38);
}

// Reads the 16 bytes in text order and only then fills `guid`, so a failed parse leaves `guid`
// untouched. Data1 to Data3 are rebuilt with the most significant byte first, as GuidText prints
// them, so ParseGuid(GuidText(g)) gives back g. Hexadecimal digits of either case are accepted.
bool ParseGuid(std::u16string_view text, GUID& guid) {
    if (text.size() != 38 || text[0] != u'{' || text[37] != u'}') return false;
    uint8_t bytes[16];
    size_t at = 1;
    for (int i = 0; i < 16; ++i) {
        // Dashes sit at text offsets 9, 14, 19 and 24, and are checked as the scan reaches those
        // offsets.
        if (at == 9 || at == 14 || at == 19 || at == 24) {
            if (text[at] != u'-') return false;
            ++at;
        }
        unsigned value = 0;
        for (int k = 0; k < 2; ++k, ++at) {
            char16_t c = text[at];
            unsigned digit = c >= u'0' && c <= u'9'   ? unsigned(c - u'0')
                             : c >= u'a' && c <= u'f' ? unsigned(c - u'a' + 10)
                             : c >= u'A' && c <= u'F' ? unsigned(c - u'A' + 10)
                                                      : 16u;
            if (digit > 15) return false;
            value = value * 16 + digit;
        }
        bytes[i] = uint8_t(value);
    }
    // After 32 digits and four dashes, `at` is at offset 37, the closing brace.
    if (at != 37) return false;
    guid.Data1 = (DWORD(bytes[0]) << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
    guid.Data2 = WORD((bytes[4] << 8) | bytes[5]);
    guid.Data3 = WORD((bytes[6] << 8) | bytes[7]);
    for (int i = 0; i < 8; ++i) guid.Data4[i] = bytes[8 + i];
    return true;
}

bool IsInstanceId(std::u16string_view instanceId) { return SplitInstanceId(instanceId).has_value(); }

std::u16string InterfacePath(std::u16string_view instanceId, const GUID& classGuid) {
    std::u16string path = u"\\\\?\\";
    for (char16_t c : instanceId) path += c == u'\\' ? u'#' : c;
    path += u'#';
    path += GuidText(classGuid);
    return Lower(path);
}

std::u16string InterfaceKeyName(std::u16string_view path) {
    std::u16string name(path);
    std::replace(name.begin(), name.end(), u'\\', u'#');
    return name;
}

// --- Instance handles ------------------------------------------------------------

namespace {

// A handle is an index into `ids` plus one, so 0 never names a device. Entries are never removed,
// so a handle stays valid for the life of the process. `byId` is keyed by RegistryIndexName of the
// identifier, so spellings that give the same index name share one handle.
struct DevInstTable {
    std::mutex lock;
    std::unordered_map<std::u16string, DWORD> byId;  // folded identifier -> handle
    std::vector<std::u16string> ids;                 // handle - 1 -> identifier
};

DevInstTable& Handles() {
    // Allocated once and never deleted, so the table is still usable while static objects are
    // being destroyed.
    static auto* table = new DevInstTable;
    return *table;
}

}  // namespace

DWORD DevInstOf(std::u16string_view instanceId) {
    DevInstTable& table = Handles();
    std::lock_guard lock(table.lock);
    std::u16string folded = RegistryIndexName(instanceId);
    auto it = table.byId.find(folded);
    if (it != table.byId.end()) return it->second;
    // The first spelling seen is the one kept, and the one InstanceIdOfDevInst returns for the
    // handle.
    table.ids.emplace_back(instanceId);
    DWORD handle = DWORD(table.ids.size());
    table.byId.emplace(std::move(folded), handle);
    return handle;
}

std::optional<std::u16string> InstanceIdOfDevInst(DWORD devInst) {
    DevInstTable& table = Handles();
    std::lock_guard lock(table.lock);
    // Zero, and any number beyond the table, give nullopt.
    if (devInst == 0 || devInst > table.ids.size()) return std::nullopt;
    return table.ids[devInst - 1];
}

// --- The tree ----------------------------------------------------------------------

std::optional<DeviceTree> DeviceTree::Current() {
    // nullopt when the process has no current registry.
    auto registry = Registry::Current();
    if (!registry) return std::nullopt;
    return DeviceTree(std::move(registry));
}

DeviceTree::DeviceTree(std::shared_ptr<Registry> registry) : registry_(std::move(registry)) {}

// Walks the three levels enumerator, device and instance, and joins the stored key names. Every
// instance key counts, whether or not the device is present.
std::vector<std::u16string> DeviceTree::Devices() const {
    Registry::Batch batch(*registry_);
    std::vector<std::u16string> devices;
    RegistryKeyPtr root = registry_->Find(registry_->LocalMachine(), kEnumKey);
    for (size_t e = 0; root && e < root->SubkeyCount(); ++e) {
        RegistryKeyPtr enumerator = root->SubkeyAt(e);
        for (size_t d = 0; d < enumerator->SubkeyCount(); ++d) {
            RegistryKeyPtr device = enumerator->SubkeyAt(d);
            for (size_t i = 0; i < device->SubkeyCount(); ++i)
                devices.push_back(enumerator->Name() + u"\\" + device->Name() + u"\\" + device->SubkeyAt(i)->Name());
        }
    }
    return devices;
}

// Takes "ENUM" for every device of an enumerator, or "ENUM\DEVICE" for one device identifier. An
// empty part, an extra backslash or an unknown name gives nullopt, while a known enumerator with
// no devices gives an empty list.
std::optional<std::vector<std::u16string>> DeviceTree::DevicesOf(std::u16string_view enumerator) const {
    Registry::Batch batch(*registry_);
    size_t slash = enumerator.find(u'\\');
    std::u16string_view first = enumerator.substr(0, slash);
    if (first.empty()) return std::nullopt;
    RegistryKeyPtr root = registry_->Find(registry_->LocalMachine(), kEnumKey);
    RegistryKeyPtr enumeratorKey = root ? root->FindSubkey(first) : nullptr;
    if (!enumeratorKey) return std::nullopt;
    std::vector<RegistryKeyPtr> deviceKeys;
    if (slash == std::u16string_view::npos) {
        for (size_t d = 0; d < enumeratorKey->SubkeyCount(); ++d) deviceKeys.push_back(enumeratorKey->SubkeyAt(d));
    } else {
        std::u16string_view rest = enumerator.substr(slash + 1);
        RegistryKeyPtr device = rest.empty() || rest.find(u'\\') != std::u16string_view::npos
                                    ? nullptr
                                    : enumeratorKey->FindSubkey(rest);
        if (!device) return std::nullopt;
        deviceKeys.push_back(device);
    }
    std::vector<std::u16string> devices;
    for (const auto& device : deviceKeys)
        for (size_t i = 0; i < device->SubkeyCount(); ++i)
            devices.push_back(enumeratorKey->Name() + u"\\" + device->Name() + u"\\" + device->SubkeyAt(i)->Name());
    return devices;
}

// A malformed identifier gets nullptr without any registry lookup.
RegistryKeyPtr DeviceTree::DeviceKey(std::u16string_view instanceId) const {
    if (!IsInstanceId(instanceId)) return nullptr;
    return registry_->Find(registry_->LocalMachine(), Join(kEnumKey, instanceId));
}

// Gives the identifier spelled as the keys store it, or an empty string when there is no such
// instance key; the methods that change the tree treat an empty result as ERROR_NO_SUCH_DEVINST.
std::u16string DeviceTree::Spelling(std::u16string_view instanceId) const {
    Registry::Batch batch(*registry_);
    RegistryKeyPtr instance = DeviceKey(instanceId);
    if (!instance) return {};
    RegistryKeyPtr device = instance->Parent();
    RegistryKeyPtr enumerator = device ? device->Parent() : nullptr;
    if (!enumerator) return {};
    return enumerator->Name() + u"\\" + device->Name() + u"\\" + instance->Name();
}

// A device is present while its instance key has a Control subkey, which Arrive makes and Depart
// deletes. The root counts as present even without a key.
bool DeviceTree::IsPresent(std::u16string_view instanceId) const {
    Registry::Batch batch(*registry_);
    if (IsRoot(instanceId)) return true;
    RegistryKeyPtr key = DeviceKey(instanceId);
    return key && key->FindSubkey(u"Control");
}

// Gives an empty string when there is no instance key, no Control key or no Parent value.
std::u16string DeviceTree::Parent(std::u16string_view instanceId) const {
    Registry::Batch batch(*registry_);
    RegistryKeyPtr key = DeviceKey(instanceId);
    return key ? ReadString(key->FindSubkey(u"Control"), u"Parent") : std::u16string();
}

// Scans every instance in the tree and compares its Control\Parent with NamesEqual, so an absent
// device, which has no Control key, is never a child.
std::vector<std::u16string> DeviceTree::Children(std::u16string_view instanceId) const {
    Registry::Batch batch(*registry_);
    std::vector<std::u16string> children;
    for (const auto& device : Devices()) {
        RegistryKeyPtr control = DeviceKey(device)->FindSubkey(u"Control");
        if (control && NamesEqual(ReadString(control, u"Parent"), instanceId)) children.push_back(device);
    }
    return children;
}

DWORD DeviceTree::ConfigFlags(std::u16string_view instanceId) const {
    Registry::Batch batch(*registry_);
    return DwordValue(DeviceKey(instanceId), u"ConfigFlags").value_or(0);
}

// Checks in this order, so disabled wins over reinstall, and reinstall wins over failed install. A
// device whose Driver value names no existing driver key counts as a failed install. A missing key
// and the root report no problem.
DWORD DeviceTree::Problem(std::u16string_view instanceId) const {
    Registry::Batch batch(*registry_);
    RegistryKeyPtr key = DeviceKey(instanceId);
    if (!key || IsRoot(instanceId)) return kProblemNone;
    DWORD flags = DwordValue(key, u"ConfigFlags").value_or(0);
    if (flags & kConfigFlagDisabled) return kProblemDisabled;
    if (flags & kConfigFlagReinstall) return kProblemReinstall;
    if ((flags & kConfigFlagFailedInstall) || !DriverKey(instanceId)) return kProblemFailedInstall;
    return kProblemNone;
}

// A Driver value such as "{guid}\0003" is accepted only when the part before the backslash parses
// as a GUID and a non-empty part follows it. Any other value gives nullptr, even if a key of that
// name exists.
RegistryKeyPtr DeviceTree::DriverKey(std::u16string_view instanceId) const {
    Registry::Batch batch(*registry_);
    std::u16string driver = ReadString(DeviceKey(instanceId), u"Driver");
    // "{class}\NNNN": exactly two parts.
    size_t slash = driver.find(u'\\');
    GUID guid;
    if (slash == std::u16string::npos || !ParseGuid(std::u16string_view(driver).substr(0, slash), guid) ||
        slash + 1 >= driver.size() || driver.find(u'\\', slash + 1) != std::u16string::npos)
        return nullptr;
    return registry_->Find(registry_->LocalMachine(), Join(kClassKey, driver));
}

// Class keys whose names do not parse as GUIDs are skipped. A null `classGuid` lists the
// interfaces of every class.
std::vector<InterfaceRecord> DeviceTree::Interfaces(const GUID* classGuid) const {
    Registry::Batch batch(*registry_);
    std::vector<InterfaceRecord> interfaces;
    RegistryKeyPtr root = registry_->Find(registry_->LocalMachine(), kDeviceClassesKey);
    for (size_t c = 0; root && c < root->SubkeyCount(); ++c) {
        RegistryKeyPtr cls = root->SubkeyAt(c);
        GUID guid;
        if (!ParseGuid(cls->Name(), guid) || (classGuid && guid != *classGuid)) continue;
        for (size_t i = 0; i < cls->SubkeyCount(); ++i) {
            RegistryKeyPtr key = cls->SubkeyAt(i);
            InterfaceRecord record;
            record.classGuid = guid;
            // Spelling gives an empty string when DeviceInstance names no instance key, which
            // drops the record.
            record.instanceId = Spelling(ReadString(key, u"DeviceInstance"));
            if (record.instanceId.empty()) continue;  // its device is gone
            record.keyName = key->Name();
            // An interface whose "#" subkey has no SymbolicLink is skipped as well.
            record.path = ReadString(key->FindSubkey(u"#"), u"SymbolicLink");
            if (record.path.empty()) continue;
            record.key = key;
            interfaces.push_back(std::move(record));
        }
    }
    return interfaces;
}

// Finds records by a full scan of every class; the match uses NamesEqual on the stored spelling.
std::vector<InterfaceRecord> DeviceTree::InterfacesOf(std::u16string_view instanceId) const {
    std::vector<InterfaceRecord> mine;
    for (auto& record : Interfaces(nullptr))
        if (NamesEqual(record.instanceId, instanceId)) mine.push_back(std::move(record));
    return mine;
}

// Only devices whose driver key is well formed and exists are checked, since DriverKey gives
// nullptr for the rest.
std::vector<std::u16string> DeviceTree::DevicesUsingInf(std::u16string_view infName) const {
    Registry::Batch batch(*registry_);
    std::vector<std::u16string> users;
    for (const auto& device : Devices()) {
        RegistryKeyPtr driver = DriverKey(device);
        if (driver && NamesEqual(ReadString(driver, u"InfPath"), infName)) users.push_back(device);
    }
    return users;
}

// Finds the smallest number from 1 up that is used neither as the Port Number of a USB print
// interface nor by a Ports subkey named USB followed by digits. With 1, 2 and 4 used, it gives 3.
DWORD DeviceTree::NextUsbPortNumber() const {
    Registry::Batch batch(*registry_);
    std::set<DWORD> used;
    for (const auto& record : Interfaces(&kUsbPrintInterfaceClass)) {
        RegistryKeyPtr parameters = registry_->Find(record.key, u"#\\Device Parameters");
        if (auto number = DwordValue(parameters, u"Port Number")) used.insert(*number);
    }
    RegistryKeyPtr ports = registry_->Find(registry_->LocalMachine(), Join(kUsbPortsKey, u"Ports"));
    for (size_t i = 0; ports && i < ports->SubkeyCount(); ++i) {
        const std::u16string& name = ports->SubkeyAt(i)->Name();
        // "USB" alone (size 3) and names with other prefixes are skipped.
        if (name.size() < 4 || !NamesEqual(name.substr(0, 3), u"USB")) continue;
        DWORD number = 0;
        bool digits = true;
        for (char16_t c : name.substr(3)) {
            // The accumulation stops before it can overflow: after six digits the number is at
            // least 100000, so a seventh digit clears `digits` and the name is not counted.
            digits = digits && c >= u'0' && c <= u'9' && number < 100000;
            if (digits) number = number * 10 + DWORD(c - u'0');
        }
        if (digits) used.insert(number);
    }
    DWORD number = 1;
    while (used.count(number)) ++number;
    return number;
}

// --- Changes -----------------------------------------------------------------------

DWORD DeviceTree::SetDeviceValue(std::u16string_view instanceId, std::u16string_view name, DWORD type,
                                 const void* data, size_t size) {
    // Writes under the stored spelling into all three sets.
    Registry::Batch batch(*registry_);
    std::u16string spelling = Spelling(instanceId);
    if (spelling.empty()) return DWORD(batch.Finish(LONG(ERROR_NO_SUCH_DEVINST)));
    Mirror mirror(*registry_);
    // A null `data` deletes the value and reports success, even when no set had it.
    if (!data) {
        mirror.DeleteValue(EnumPath(spelling), name);
        return DWORD(batch.Finish(ERROR_SUCCESS));
    }
    const BYTE* bytes = static_cast<const BYTE*>(data);
    DWORD status = mirror.SetValue(EnumPath(spelling), name, type, std::vector<BYTE>(bytes, bytes + size));
    return DWORD(batch.Finish(LONG(status)));
}

// Replaces the whole flag word; to change one flag, read ConfigFlags first.
DWORD DeviceTree::SetConfigFlags(std::u16string_view instanceId, DWORD flags) {
    std::vector<BYTE> bytes = DwordBytes(flags);
    return SetDeviceValue(instanceId, u"ConfigFlags", REG_DWORD, bytes.data(), bytes.size());
}

// A device the tree already knows keeps its values, driver and ConfigFlags. Only its Control key,
// Parent, ActiveService and interfaces are written again. Children arrive recursively with this
// device as their parent, and the first child that fails stops the rest and gives its status.
DWORD DeviceTree::Arrive(const DeviceTraits& traits, std::u16string_view parent) {
    if (!IsInstanceId(traits.instanceId)) return ERROR_INVALID_PARAMETER;
    Registry::Batch batch(*registry_);
    // The parent must be present, so arriving under a departed device fails.
    if (!IsPresent(parent)) return DWORD(batch.Finish(LONG(ERROR_NO_SUCH_DEVINST)));
    // The root is spelled by its constant, since it may have no key for Spelling to read.
    std::u16string parentSpelling = IsRoot(parent) ? std::u16string(kRootInstanceId) : Spelling(parent);
    Mirror mirror(*registry_);
    std::u16string id = Spelling(traits.instanceId);
    const bool known = !id.empty();
    // A new device takes the spelling in `traits`, and only its non-empty traits are written.
    if (!known) {
        id = traits.instanceId;
        const std::u16string path = EnumPath(id);
        mirror.Ensure(path);
        if (!traits.deviceDesc.empty()) mirror.SetString(path, u"DeviceDesc", traits.deviceDesc);
        if (!traits.hardwareIds.empty())
            mirror.SetValue(path, u"HardwareID", REG_MULTI_SZ, MultiStringBytes(traits.hardwareIds));
        if (!traits.compatibleIds.empty())
            mirror.SetValue(path, u"CompatibleIDs", REG_MULTI_SZ, MultiStringBytes(traits.compatibleIds));
        if (!traits.manufacturer.empty()) mirror.SetString(path, u"Mfg", traits.manufacturer);
        if (!traits.locationInformation.empty())
            mirror.SetString(path, u"LocationInformation", traits.locationInformation);
        if (!traits.parentIdPrefix.empty()) mirror.SetString(path, u"ParentIdPrefix", traits.parentIdPrefix);
        // A new device starts with no configuration flags, so Problem depends only on whether a
        // driver gets bound.
        mirror.SetDword(path, u"ConfigFlags", 0);
        const std::u16string parameters = Join(path, u"Device Parameters");
        mirror.Ensure(parameters);
        for (const auto& value : traits.deviceParameters) mirror.SetValue(parameters, value.name, value.type, value.data);
    }
    // Rewritten on every arrival, since Depart deletes the Control key.
    const std::u16string control = Join(EnumPath(id), u"Control");
    mirror.Ensure(control);
    mirror.SetString(control, u"Parent", parentSpelling);
    // The inbox driver is bound only on a first arrival; a known device keeps whatever driver it
    // has, or has none.
    if (!known && traits.inboxDriver) Bind(id, *traits.inboxDriver);
    // Read after Bind, so a Service that Bind has just set is copied to ActiveService.
    std::u16string service = ReadString(DeviceKey(id), u"Service");
    if (!service.empty()) mirror.SetString(control, u"ActiveService", service);

    // Each interface key is named from its lowered path, so arriving twice reuses the same key.
    for (const auto& interface : traits.interfaces) {
        const std::u16string link = InterfacePath(id, interface.classGuid);
        const std::u16string relative = Join(Join(kDeviceClasses, GuidText(interface.classGuid)), InterfaceKeyName(link));
        // Checked in CurrentControlSet before anything is written, so `existed` tells a first
        // arrival of the interface from a later one.
        const bool existed = registry_->Find(registry_->LocalMachine(), Join(kCurrentControlSet, relative)) != nullptr;
        mirror.SetString(relative, u"DeviceInstance", id);
        mirror.SetString(Join(relative, u"#"), u"SymbolicLink", link);
        const std::u16string parameters = Join(relative, u"#\\Device Parameters");
        mirror.Ensure(parameters);
        // A device plugged in again keeps its interface's parameters (a
        // USB printer keeps its port).
        if (!existed)
            for (const auto& value : interface.parameters) mirror.SetValue(parameters, value.name, value.type, value.data);
        if (interface.classGuid == kUsbPrintInterfaceClass) {
            // The port number is read back from the stored parameters, so an interface seen before
            // keeps its old number rather than the one in `traits`. The port key is made only when
            // the USB Monitor key exists and a number is stored.
            auto number = DwordValue(registry_->Find(registry_->LocalMachine(), Join(kCurrentControlSet, parameters)),
                                     u"Port Number");
            RegistryKeyPtr monitor = registry_->Find(registry_->LocalMachine(), kUsbPortsKey);
            if (number && monitor) registry_->Ensure(monitor, Join(u"Ports", UsbPortName(*number)));
        }
    }
    // Any non-zero status is a failure, since ERROR_SUCCESS is zero.
    for (const auto& child : traits.children) {
        DWORD status = Arrive(child, id);
        if (status) return DWORD(batch.Finish(LONG(status)));
    }
    return DWORD(batch.Finish(ERROR_SUCCESS));
}

// Deletes only the Control key, so values, driver key and interfaces stay, and IsPresent becomes
// false.
DWORD DeviceTree::Depart(std::u16string_view instanceId) {
    Registry::Batch batch(*registry_);
    std::u16string id = Spelling(instanceId);
    if (id.empty()) return DWORD(batch.Finish(LONG(ERROR_NO_SUCH_DEVINST)));
    // Children depart first, and their status is not checked.
    for (const auto& child : Children(id)) Depart(child);
    // Control holds Parent, so a departed device also loses its link to its parent.
    Mirror(*registry_).DeleteTree(Join(EnumPath(id), u"Control"));
    return DWORD(batch.Finish(ERROR_SUCCESS));
}

// The root cannot be removed. Children are either removed with the device or only departed, in
// which case their instance keys stay but lose their Control key and with it their Parent.
DWORD DeviceTree::Remove(std::u16string_view instanceId, bool withChildren) {
    Registry::Batch batch(*registry_);
    std::u16string id = Spelling(instanceId);
    if (id.empty() || IsRoot(id)) return DWORD(batch.Finish(LONG(ERROR_NO_SUCH_DEVINST)));
    // Children are found before anything is deleted, while their Parent values still name this
    // device.
    for (const auto& child : Children(id)) {
        if (withChildren) {
            Remove(child, true);
        } else {
            Depart(child);
        }
    }
    Mirror mirror(*registry_);
    // The driver key is deleted only when the Driver value is well formed and names an existing
    // key.
    if (DriverKey(id)) mirror.DeleteTree(Join(kClass, ReadString(DeviceKey(id), u"Driver")));
    for (const auto& interface : InterfacesOf(id))
        mirror.DeleteTree(Join(Join(kDeviceClasses, GuidText(interface.classGuid)), interface.keyName));
    // The instance key goes last, after the driver key and interfaces that had to be found through
    // it.
    mirror.DeleteTree(EnumPath(id));
    // A device identifier without instances goes with its last one.
    auto parts = SplitInstanceId(id);
    std::u16string deviceKey = Join(Join(kEnum, parts->enumerator), parts->device);
    // Counted in CurrentControlSet only, then deleted from every set.
    RegistryKeyPtr device = registry_->Find(registry_->LocalMachine(), Join(kCurrentControlSet, deviceKey));
    if (device && device->SubkeyCount() == 0) mirror.DeleteTree(deviceKey);
    return DWORD(batch.Finish(ERROR_SUCCESS));
}

// Reuses the device's driver key when it already lies in the target class, and clears it before
// rewriting. Otherwise any old driver key is deleted and a new one is numbered. Finally clears the
// reinstall and failed-install flags, so Problem can report none unless the device is disabled.
DWORD DeviceTree::Bind(std::u16string_view instanceId, const DriverBinding& driver) {
    Registry::Batch batch(*registry_);
    std::u16string id = Spelling(instanceId);
    if (id.empty()) return DWORD(batch.Finish(LONG(ERROR_NO_SUCH_DEVINST)));
    Mirror mirror(*registry_);
    const std::u16string classText = GuidText(driver.classGuid);
    const std::u16string classPath = Join(kClass, classText);
    RegistryKeyPtr classKey = registry_->Find(registry_->LocalMachine(), Join(kCurrentControlSet, classPath));
    // A class key without a Class value gets the binding's class name; an existing name is kept.
    if (!classKey || !classKey->FindValue(u"Class")) mirror.SetString(classPath, u"Class", driver.className);

    // The driver key: the one the device has when it stays in its class.
    std::u16string driverValue = ReadString(DeviceKey(id), u"Driver");
    // A Driver value that is longer than the class text and starts with it (by NamesEqual) counts
    // as the same class.
    RegistryKeyPtr current = DriverKey(id);
    if (current && !(driverValue.size() > classText.size() && NamesEqual(driverValue.substr(0, classText.size()), classText))) {
        mirror.DeleteTree(Join(kClass, driverValue));
        current = nullptr;
    }
    if (!current) {
        // Read again, because SetString above may have just made the class key.
        classKey = registry_->Find(registry_->LocalMachine(), Join(kCurrentControlSet, classPath));
        unsigned number = 0;
        char16_t name[8];
        // Takes the first four-digit name from 0000 that the class does not use: with 0000 and
        // 0001 taken it gives 0002. The loop stops at 9999 whether or not that name is free.
        for (;; ++number) {
            // Writes the number with four digits, most significant first: 42 becomes "0042".
            for (int i = 3, n = int(number); i >= 0; --i, n /= 10) name[i] = char16_t(u'0' + n % 10);
            name[4] = 0;
            if (!classKey->FindSubkey(name) || number >= 9999) break;
        }
        driverValue = classText + u"\\" + name;
    } else {
        // The same key is deleted so no old values linger, and Ensure below makes it again.
        mirror.DeleteTree(Join(kClass, driverValue));
    }
    const std::u16string driverPath = Join(kClass, driverValue);
    mirror.Ensure(driverPath);
    mirror.SetString(driverPath, u"DriverDesc", driver.description);
    if (!driver.provider.empty()) mirror.SetString(driverPath, u"ProviderName", driver.provider);
    if (!driver.driverDate.empty()) mirror.SetString(driverPath, u"DriverDate", driver.driverDate);
    if (!driver.driverVersion.empty()) mirror.SetString(driverPath, u"DriverVersion", driver.driverVersion);
    if (!driver.infPath.empty()) mirror.SetString(driverPath, u"InfPath", driver.infPath);
    if (!driver.infSection.empty()) mirror.SetString(driverPath, u"InfSection", driver.infSection);
    // MatchingDeviceId is stored in lower case.
    if (!driver.matchingDeviceId.empty())
        mirror.SetString(driverPath, u"MatchingDeviceId", Lower(driver.matchingDeviceId));

    const std::u16string path = EnumPath(id);
    mirror.SetString(path, u"Driver", driverValue);
    mirror.SetString(path, u"Class", driver.className);
    mirror.SetString(path, u"ClassGUID", classText);
    mirror.SetString(path, u"DeviceDesc", driver.description);
    if (!driver.manufacturer.empty()) mirror.SetString(path, u"Mfg", driver.manufacturer);
    // An empty service deletes Service; ActiveService is written only while the device is present.
    if (driver.service.empty()) {
        mirror.DeleteValue(path, u"Service");
    } else {
        mirror.SetString(path, u"Service", driver.service);
        if (IsPresent(id)) mirror.SetString(Join(path, u"Control"), u"ActiveService", driver.service);
    }
    // Other flags, such as disabled, are kept.
    DWORD flags = DwordValue(DeviceKey(id), u"ConfigFlags").value_or(0);
    mirror.SetDword(path, u"ConfigFlags", flags & ~(kConfigFlagReinstall | kConfigFlagFailedInstall));
    return DWORD(batch.Finish(ERROR_SUCCESS));
}

// Leaves Class, Service and the other instance values in place. The reinstall flag set below makes
// Problem report kProblemReinstall unless the device is disabled.
DWORD DeviceTree::Unbind(std::u16string_view instanceId) {
    Registry::Batch batch(*registry_);
    std::u16string id = Spelling(instanceId);
    if (id.empty()) return DWORD(batch.Finish(LONG(ERROR_NO_SUCH_DEVINST)));
    Mirror mirror(*registry_);
    // The driver key is deleted only when the Driver value is well formed.
    if (DriverKey(id)) mirror.DeleteTree(Join(kClass, ReadString(DeviceKey(id), u"Driver")));
    const std::u16string path = EnumPath(id);
    mirror.DeleteValue(path, u"Driver");
    DWORD flags = DwordValue(DeviceKey(id), u"ConfigFlags").value_or(0);
    mirror.SetDword(path, u"ConfigFlags", flags | kConfigFlagReinstall);
    return DWORD(batch.Finish(ERROR_SUCCESS));
}

// Fills in only what is missing. A known class is skipped when CurrentControlSet already has its
// Class value; otherwise it gets its description and Class name. The root and the root hub are
// made only when the tree has no root key.
void DeviceTree::LayOutBase() {
    Registry::Batch batch(*registry_);
    Mirror mirror(*registry_);
    for (const auto& known : kKnownClasses) {
        const std::u16string path = Join(kClass, GuidText(known.guid));
        RegistryKeyPtr key = registry_->Find(registry_->LocalMachine(), Join(kCurrentControlSet, path));
        // The empty name below writes the key's default value.
        if (key && key->FindValue(u"Class")) continue;
        mirror.SetString(path, u"", known.description);
        mirror.SetString(path, u"Class", known.name);
    }
    // Once the root key exists nothing more is made, so a root hub removed later is not laid out
    // again.
    if (DeviceKey(kRootInstanceId)) return;
    const std::u16string root = EnumPath(kRootInstanceId);
    // The root gets no Driver value, which is why Problem checks IsRoot.
    mirror.SetDword(root, u"ConfigFlags", 0);
    mirror.Ensure(Join(root, u"Control"));

    DeviceTraits hub;
    hub.instanceId = kRootHubInstanceId;
    hub.hardwareIds = {u"USB\\ROOT_HUB30&VID8086&PIDA36D&REV0010", u"USB\\ROOT_HUB30&VID8086&PIDA36D",
                       u"USB\\ROOT_HUB30"};
    hub.deviceDesc = u"USB Root Hub (USB 3.0)";
    hub.parentIdPrefix = u"5&2F3E4D5C&0";
    DriverBinding driver;
    driver.classGuid = kKnownClasses[1].guid;
    driver.className = u"USB";
    driver.description = u"USB Root Hub (USB 3.0)";
    driver.manufacturer = u"(Standard USB HUBs)";
    driver.provider = u"Microsoft";
    driver.driverDate = u"6-21-2006";
    driver.driverVersion = u"10.0.19041.1";
    driver.infPath = u"usbhub3.inf";
    driver.infSection = u"Generic.Install.NT";
    driver.matchingDeviceId = u"USB\\ROOT_HUB30";
    driver.service = u"USBHUB3";
    hub.inboxDriver = driver;
    // The hub arrives under the root with its inbox driver, so Bind makes the USB class key if
    // needed and numbers the hub's driver key.
    Arrive(hub, kRootInstanceId);
}

}  // namespace w32::devices
