/*
 * Builds the device-tree nodes of simulated USB printers, keyboards and hubs: instance, hardware
 * and compatible identifiers, descriptions, in-box driver bindings and interface registry
 * parameters. Each Make function starts from UsbDeviceOnHub, whose instance identifier comes from
 * the serial or from the hub's prefix and port, and hashes that identifier into a ParentIdPrefix
 * so its children's identifiers come out the same on every call. A printer is either one printing
 * function or a composite device with a printing interface and a scanner. The printing function
 * carries the printer interfaces and a USBPRINT child whose port name comes from the port number.
 */
#include "machine/simdevices.h"

#include <cstdio>

#include "winreg.h"

namespace w32::devices {

namespace {

// Setup class GUIDs for the driver bindings: kUsbClass for the printing function, composite device
// and hub, kHidClass for the keyboard's USB node, kKeyboardClass for its HID child.
constexpr GUID kUsbClass = {0x36FC9E60, 0xC465, 0x11CF, {0x80, 0x56, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
constexpr GUID kHidClass = {0x745A17A0, 0x74D3, 0x11D0, {0xB6, 0xFE, 0x00, 0xA0, 0xC9, 0x0F, 0x57, 0xDA}};
constexpr GUID kKeyboardClass = {0x4D36E96B, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};

// Widens byte by byte, so it suits only the ASCII text Format produces.
std::u16string Widen(const char* text) { return std::u16string(text, text + std::char_traits<char>::length(text)); }

// Always passes two numbers; a format that uses one ignores the second, and output beyond 63
// characters is cut.
std::u16string Format(const char* format, unsigned a, unsigned b = 0) {
    char text[64];
    std::snprintf(text, sizeof(text), format, a, b);
    return Widen(text);
}

// "VID_2F1A&PID_0042".
std::u16string VidPid(WORD vendorId, WORD productId) { return Format("VID_%04X&PID_%04X", vendorId, productId); }

// A ParentIdPrefix made from the identifier of the device that carries it,
// so that the same device always gets the same one.
std::u16string PrefixFor(std::u16string_view instanceId, unsigned level) {
    // An FNV-1a hash of the identifier with ASCII letters upper-cased, so differently cased
    // spellings give one prefix; level 6 gives 6&, eight hex digits of the hash, then &0.
    uint32_t hash = 2166136261u;
    for (char16_t c : instanceId) {
        char16_t upper = c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
        hash = (hash ^ upper) * 16777619u;
    }
    return Format("%u&%08X&0", level, hash);
}

// Data is the text as UTF-16 little-endian with a two-byte terminator, e.g. USB becomes 8 bytes.
RegistryValue StringParameter(std::u16string_view name, std::u16string_view text) {
    RegistryValue value;
    value.name = std::u16string(name);
    value.type = REG_SZ;
    for (char16_t c : text) {
        value.data.push_back(BYTE(c & 0xFF));
        value.data.push_back(BYTE(c >> 8));
    }
    value.data.push_back(0);
    value.data.push_back(0);
    return value;
}

// Little-endian, so 1 is stored as 01 00 00 00.
RegistryValue DwordParameter(std::u16string_view name, DWORD number) {
    RegistryValue value;
    value.name = std::u16string(name);
    value.type = REG_DWORD;
    value.data = {BYTE(number), BYTE(number >> 8), BYTE(number >> 16), BYTE(number >> 24)};
    return value;
}

// Every in-box binding has the same provider, date and version; only class, names, INF, section,
// matching identifier and service vary.
DriverBinding Inbox(const GUID& classGuid, std::u16string_view className, std::u16string_view description,
                    std::u16string_view manufacturer, std::u16string_view inf, std::u16string_view section,
                    std::u16string_view matchingId, std::u16string_view service) {
    DriverBinding driver;
    driver.classGuid = classGuid;
    driver.className = className;
    driver.description = description;
    driver.manufacturer = manufacturer;
    driver.provider = u"Microsoft";
    driver.driverDate = u"6-21-2006";
    driver.driverVersion = u"10.0.19041.1";
    driver.infPath = inf;
    driver.infSection = section;
    driver.matchingDeviceId = matchingId;
    driver.service = service;
    return driver;
}

// CRC-16/CCITT of a text's low bytes, as a printer identifier's checksum.
unsigned Checksum(std::u16string_view text) {
    // Starts from 0xFFFF and feeds only each character's low byte, most significant bit first,
    // keeping the value in 16 bits.
    unsigned crc = 0xFFFF;
    for (char16_t c : text) {
        crc ^= unsigned(c & 0xFF) << 8;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) & 0xFFFF : (crc << 1) & 0xFFFF;
    }
    return crc;
}

std::u16string Instance(const std::u16string& serial, std::u16string_view hubPrefix, DWORD hubPort) {
    // Without a serial the instance is the hub's prefix and the port, e.g. prefix 5&1A2B3C4D&0 and
    // port 3 give 5&1A2B3C4D&0&3.
    if (!serial.empty()) return serial;
    return std::u16string(hubPrefix) + Format("&%u", hubPort);
}

// The compatible identifiers of a USB function of a class, subclass and
// protocol: "USB\Class_07&SubClass_01&Prot_02", then without the protocol,
// then the class alone.
std::vector<std::u16string> UsbClassIds(unsigned classCode, unsigned subclass, unsigned protocol) {
    const std::u16string classId = Format("USB\\Class_%02X", classCode);
    const std::u16string subclassId = classId + Format("&SubClass_%02X", subclass);
    return {subclassId + Format("&Prot_%02X", protocol), subclassId, classId};
}

// The node of a device on a port of the hub: its instance identifier (the
// serial number, else one made from the hub's prefix and the port), the
// hardware identifiers with and without the revision, the port as its
// location and a ParentIdPrefix for its children.
DeviceTraits UsbDeviceOnHub(const std::u16string& ids, std::u16string_view revision, const std::u16string& serial,
                          std::u16string_view hubPrefix, DWORD hubPort) {
    DeviceTraits device;
    device.instanceId = u"USB\\" + ids + u"\\" + Instance(serial, hubPrefix, hubPort);
    device.hardwareIds = {u"USB\\" + ids + u"&REV_" + std::u16string(revision), u"USB\\" + ids};
    // The hub number is always 1; port 3 gives Port_#0003.Hub_#0001.
    device.locationInformation = Format("Port_#%04u.Hub_#%04u", hubPort, 1);
    device.parentIdPrefix = PrefixFor(device.instanceId, 6);
    return device;
}

// The printing function: the USB device (or composite interface) that the
// USB printing driver drives, its printer interface, and the printer it
// enumerates below USBPRINT.
DeviceTraits PrintingFunction(const UsbPrinterTraits& traits, std::u16string instanceId, std::vector<std::u16string> hardwareIds,
                            DWORD portNumber) {
    DeviceTraits function;
    function.instanceId = std::move(instanceId);
    function.hardwareIds = std::move(hardwareIds);
    function.compatibleIds = UsbClassIds(0x07, 0x01, 0x02);
    function.deviceDesc = u"USB Printing Support";
    function.parentIdPrefix = PrefixFor(function.instanceId, 7);
    function.inboxDriver = Inbox(kUsbClass, u"USB", u"USB Printing Support", u"Microsoft", u"usbprint.inf",
                                 u"USBPRINT_Inst", u"USB\\Class_07", u"usbprint");
    const std::u16string fullModel = traits.manufacturer + u" " + traits.model;
    InterfaceTraits printing;
    printing.classGuid = kUsbPrintInterfaceClass;
    // The printer interface carries the port number, base name and manufacturer-and-model
    // description; the IPP-over-USB interface, when present, gets a copy of the same values.
    printing.parameters = {DwordParameter(u"Port Number", portNumber), StringParameter(u"Base Name", u"USB"),
                           StringParameter(u"Port Description", fullModel)};
    function.interfaces.push_back(printing);
    if (traits.ippOverUsb) {
        InterfaceTraits ipp;
        ipp.classGuid = kIppUsbInterfaceClass;
        ipp.parameters = printing.parameters;
        function.interfaces.push_back(ipp);
    }

    // The USBPRINT child is named from this function's prefix, so its identifier follows the
    // function's.
    function.children.push_back(MakeUsbPrintDevice(traits, function.parentIdPrefix, portNumber));
    return function;
}

}  // namespace

DeviceTraits MakeUsbPrintDevice(const UsbPrinterTraits& traits, std::u16string_view functionPrefix, DWORD portNumber) {
    const std::u16string portName = UsbPortName(portNumber);
    DeviceTraits printer;
    const std::u16string printerId = UsbPrinterId(traits);
    // Port 1 gives the name USB001 and an instance ending in the function prefix and &USB001;
    // PortName repeats USB001 so the printer node names its port.
    printer.instanceId = u"USBPRINT\\" + printerId + u"\\" + std::u16string(functionPrefix) + u"&" + portName;
    printer.hardwareIds = {u"USBPRINT\\" + printerId, printerId};
    printer.compatibleIds = {u"GENPRINT"};
    printer.deviceDesc = traits.manufacturer + u" " + traits.model;
    printer.manufacturer = traits.manufacturer;
    printer.deviceParameters = {StringParameter(u"PortName", portName)};
    return printer;
}

std::u16string UsbPortName(DWORD portNumber) { return Format("USB%03u", portNumber); }

std::u16string UsbPrinterId(const UsbPrinterTraits& traits) {
    // An explicit printerId wins; otherwise spaces become underscores and the checksum of the
    // unchanged manufacturer-and-model text follows as four hex digits, e.g. AB and X 1 give ABX_1
    // then the checksum of ABX 1.
    if (!traits.printerId.empty()) return traits.printerId;
    std::u16string id = traits.manufacturer + traits.model;
    for (auto& c : id)
        if (c == u' ') c = u'_';
    return id + Format("%04X", Checksum(traits.manufacturer + traits.model));
}

DeviceTraits MakeUsbPrinter(const UsbPrinterTraits& traits, DWORD portNumber, std::u16string_view hubPrefix, DWORD hubPort) {
    const std::u16string ids = VidPid(traits.vendorId, traits.productId);
    DeviceTraits device = UsbDeviceOnHub(ids, u"0100", traits.serial, hubPrefix, hubPort);
    // A single-function printer is the printing function itself: it takes the device's identifiers
    // and location, and its level-7 prefix replaces the level-6 one made for the device.
    if (!traits.multifunction) {
        DeviceTraits printing = PrintingFunction(traits, device.instanceId, device.hardwareIds, portNumber);
        printing.locationInformation = device.locationInformation;
        return printing;
    }
    // A composite device gets two children named from its prefix with &0000 and &0001: the
    // printing function as MI_00 and a scanner as MI_01 with vendor-specific class identifiers and
    // no driver binding.
    device.compatibleIds = {u"USB\\DevClass_00&SubClass_00&Prot_00", u"USB\\DevClass_00&SubClass_00",
                            u"USB\\DevClass_00", u"USB\\COMPOSITE"};
    device.deviceDesc = u"USB Composite Device";
    device.inboxDriver = Inbox(kUsbClass, u"USB", u"USB Composite Device", u"(Standard USB Host Controller)",
                               u"usb.inf", u"Composite.Dev.NT", u"USB\\COMPOSITE", u"usbccgp");
    device.children.push_back(PrintingFunction(
        traits, u"USB\\" + ids + u"&MI_00\\" + device.parentIdPrefix + u"&0000",
        {u"USB\\" + ids + u"&REV_0100&MI_00", u"USB\\" + ids + u"&MI_00"}, portNumber));
    DeviceTraits scanner;
    scanner.instanceId = u"USB\\" + ids + u"&MI_01\\" + device.parentIdPrefix + u"&0001";
    scanner.hardwareIds = {u"USB\\" + ids + u"&REV_0100&MI_01", u"USB\\" + ids + u"&MI_01"};
    scanner.compatibleIds = UsbClassIds(0xFF, 0xFF, 0xFF);
    scanner.deviceDesc = traits.manufacturer + u" " + traits.model + u" Scanner";
    device.children.push_back(std::move(scanner));
    return device;
}

DeviceTraits MakeUsbKeyboard(WORD vendorId, WORD productId, std::u16string_view hubPrefix, DWORD hubPort) {
    const std::u16string ids = VidPid(vendorId, productId);
    // A keyboard carries no serial, so its instance always comes from the hub prefix and port; its
    // HID child is named from the USB node's prefix with &0000.
    DeviceTraits device = UsbDeviceOnHub(ids, u"0110", u"", hubPrefix, hubPort);
    device.compatibleIds = UsbClassIds(0x03, 0x01, 0x01);
    device.deviceDesc = u"USB Input Device";
    device.inboxDriver = Inbox(kHidClass, u"HIDClass", u"USB Input Device", u"(Standard system devices)",
                               u"input.inf", u"HID_Inst.NT", u"USB\\Class_03&SubClass_01", u"HidUsb");
    DeviceTraits keyboard;
    keyboard.instanceId = u"HID\\" + ids + u"\\" + std::u16string(device.parentIdPrefix) + u"&0000";
    keyboard.hardwareIds = {u"HID\\" + ids + u"&REV_0110", u"HID\\" + ids, u"HID_DEVICE_SYSTEM_KEYBOARD"};
    keyboard.compatibleIds = {u"HID_DEVICE_SYSTEM_KEYBOARD", u"HID_DEVICE_UP:0001_U:0006", u"HID_DEVICE"};
    keyboard.deviceDesc = u"HID Keyboard Device";
    keyboard.inboxDriver = Inbox(kKeyboardClass, u"Keyboard", u"HID Keyboard Device", u"(Standard keyboards)",
                                 u"keyboard.inf", u"HID_Keyboard_Inst.NT", u"HID_DEVICE_SYSTEM_KEYBOARD", u"kbdhid");
    device.children.push_back(std::move(keyboard));
    return device;
}

DeviceTraits MakeUsbHub(WORD vendorId, WORD productId, std::u16string_view hubPrefix, DWORD hubPort) {
    // A hub node gets revision 8537 and no children; its parentIdPrefix is the kind of value the
    // other Make functions take as hubPrefix.
    DeviceTraits hub = UsbDeviceOnHub(VidPid(vendorId, productId), u"8537", u"", hubPrefix, hubPort);
    hub.compatibleIds = UsbClassIds(0x09, 0x00, 0x02);
    hub.deviceDesc = u"Generic USB Hub";
    hub.inboxDriver = Inbox(kUsbClass, u"USB", u"Generic USB Hub", u"(Generic USB Hub)", u"usbhub3.inf",
                            u"Generic.Install.NT", u"USB\\Class_09", u"USBHUB3");
    return hub;
}

}  // namespace w32::devices
