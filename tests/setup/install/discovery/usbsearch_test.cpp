// The USB search on machines with printers plugged in: which devices it
// lists with which model and port, what it asks the printers it lists, the
// switch of IPP-over-USB printers to the bidirectional protocol and the
// clearing of a queue's offline state.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "setup/install/discovery/usbsearch.h"
#include "setup/install/discovery/discoverytiming.h"
#include "support/case_names.h"
#include "usb_fixture.h"

namespace tam::test {
namespace {

using ModelPorts = std::vector<std::pair<std::u16string, std::u16string>>;  // (model, port)

// The devices of the table: each on its own port (the number after the name).
enum class Plug {
    T42On1,                // a printer of the package, USB printing class
    T46CompositeOn2,       // the multifunction device: the printer is interface 00
    ForeignOn3,            // another maker's printer
    T42Dot4On4,            // a printer whose interface path holds "#dot4#"
    T42NoPortNumberOn5,    // a printer whose interface lost its "Port Number"
    T45IppOn2,             // a printer of both classes (IPP over USB)
    T45IppPiOn3,           // an IPP interface whose identifier holds "PI_"
    T45IppInterface01On4,  // interface 01 of a composite device, IPP class
    ShortIdIppOn7,         // an IPP device whose identifier is shorter than 22 characters
    ForeignIppOn6,         // another maker's IPP printer
    T45Interface01On8,     // interface 01 of a composite device, USB printing class
};

struct SearchCase {
    const char* name;
    std::vector<Plug> devices;
    ModelPorts found;
};
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

const SearchCase kSearches[] = {
    {"PrintingClass",
     {Plug::T42On1, Plug::T46CompositeOn2, Plug::ForeignOn3, Plug::T42Dot4On4, Plug::T42NoPortNumberOn5},
     {{u"Korvan T42 Series", u"USB001"}, {u"Korvan T46 Series", u"USB002"}}},
    {"APrinterOfBothClassesIsFoundOnce", {Plug::T42On1, Plug::T45IppOn2}, {{u"Korvan T45 Series", u"USB002"}}},
    {"IppClass",
     {Plug::T45IppOn2, Plug::T45IppPiOn3, Plug::T45IppInterface01On4, Plug::ShortIdIppOn7, Plug::ForeignIppOn6},
     {{u"Korvan T45 Series", u"USB002"}, {u"Korvan Short", u"USB007"}}},
    {"Interface01OfThePrintingClass", {Plug::T42On1, Plug::T45Interface01On8}, {{u"Korvan T42 Series", u"USB001"}}},
    {"NoPrinters", {}, {}},
};

class UsbSearch : public UsbSearchTest {
protected:
    void SetUp() override {
        UsbSearchTest::SetUp();
        // The package's supported devices, and one whose identifiers are short.
        UseDescription(R"(<SERTUP_INFO><USB>
            <USB_Info ID="Korvan T42 Series">USB\VID_2F1A&amp;PID_0042</USB_Info>
            <USB_Info ID="Korvan T45 Series">USB\VID_2F1A&amp;PID_0045</USB_Info>
            <USB_Info ID="Korvan T46 Series">USB\VID_2F1A&amp;PID_0046&amp;MI_00</USB_Info>
            <USB_Info ID="Korvan Short">ROOT\KP</USB_Info></USB></SERTUP_INFO>)");
    }

    // A USB printer of these traits on port `port`; the device's identifier.
    std::u16string PlugIn(const dev::UsbPrinterTraits& traits, DWORD port) {
        const dev::DeviceTraits device = dev::MakeUsbPrinter(traits, port, u"5&1D3B8C2A&0", ++hubPort_);
        EXPECT_EQ(w32::pnp::Attach(device), DWORD(ERROR_SUCCESS));
        return device.instanceId;
    }

    void PlugIn(Plug plug) {
        switch (plug) {
            case Plug::T42On1:
                PlugIn(KorvanDevice(0x0042, u"SN0001"), 1);
                break;
            case Plug::T46CompositeOn2:
                PlugIn(KorvanDevice(0x0046, u"SN0003"), 2);
                break;
            case Plug::ForeignOn3:
                PlugIn(ForeignPrinter(), 3);
                break;
            case Plug::T42Dot4On4: {
                const std::u16string id = PlugIn(KorvanDevice(0x0042, u"DOT4"), 4);
                EXPECT_NE(InterfacePathOf(id, dev::kUsbPrintInterfaceClass).find(u"#dot4#"), std::u16string::npos);
                break;
            }
            case Plug::T42NoPortNumberOn5: {
                const std::u16string id = PlugIn(KorvanDevice(0x0042, u"SN0005"), 5);
                const std::u16string key = std::u16string(dev::kDeviceClassesKey) + u"\\" +
                                           dev::GuidText(dev::kUsbPrintInterfaceClass) + u"\\" +
                                           dev::InterfaceKeyName(InterfacePathOf(id, dev::kUsbPrintInterfaceClass)) +
                                           u"\\#\\Device Parameters";
                HKEY parameters = nullptr;
                EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_SET_VALUE, &parameters), ERROR_SUCCESS);
                EXPECT_EQ(RegDeleteValueW(parameters, u"Port Number"), ERROR_SUCCESS);
                RegCloseKey(parameters);
                break;
            }
            case Plug::T45IppOn2: {
                dev::UsbPrinterTraits traits = KorvanDevice(0x0045, u"SN0002");
                traits.ippOverUsb = true;
                PlugIn(traits, 2);
                break;
            }
            case Plug::T45IppPiOn3:
                AttachDevice(u"USB\\VID_2F1A&PID_0045&MI_00&PI_01\\7&1&0&3", 3, true, false);
                break;
            case Plug::T45IppInterface01On4:
                AttachDevice(u"USB\\VID_2F1A&PID_0045&MI_01\\7&1&0&1", 4, true, false);
                break;
            case Plug::ShortIdIppOn7:
                AttachDevice(u"ROOT\\KP\\0", 7, true, false);
                break;
            case Plug::ForeignIppOn6:
                AttachDevice(u"USB\\VID_04F9&PID_0042\\OTHER02", 6, true, false);
                break;
            case Plug::T45Interface01On8:
                AttachDevice(u"USB\\VID_2F1A&PID_0045&MI_01\\7&1&0&2", 8, false, true);
                break;
        }
    }

    static ModelPorts ModelsAndPorts(const std::vector<UsbPrinterInfo>& list) {
        ModelPorts found;
        for (const UsbPrinterInfo& printer : list) found.emplace_back(printer.model, printer.port);
        return found;
    }

private:
    DWORD hubPort_ = 0;
};

class UsbSearchTable : public UsbSearch, public testing::WithParamInterface<SearchCase> {};

TEST_P(UsbSearchTable, ListsThePackagesPrintersWithModelAndPort) {
    const SearchCase& c = GetParam();
    for (Plug plug : c.devices) PlugIn(plug);
    std::vector<UsbPrinterInfo> list;
    SearchUSBPrint(list, FALSE);
    ModelPorts found = ModelsAndPorts(list), expected = c.found;
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    for (const UsbPrinterInfo& printer : list)
        EXPECT_EQ(std::u16string(printer.ipv4) + printer.ipv6 + printer.hostName, u"");
}

INSTANTIATE_TEST_SUITE_P(Devices, UsbSearchTable, testing::ValuesIn(kSearches), CaseNames());

TEST_F(UsbSearch, TheRulesThatPassADeviceOverAreLogged) {
    PlugIn(Plug::T45IppPiOn3);
    PlugIn(Plug::T45IppInterface01On4);
    w32::DebugLogClear();
    std::vector<UsbPrinterInfo> list;
    SearchUSBPrint(list, FALSE);
    EXPECT_EQ(list.size(), 0u);
    const std::string log = w32::DebugLogText();
    for (const char* line : {"SearchUSBPrint -->in", "lpDevInstance PI_ continue", "lpDevInstance No MI_00 continue",
                             "SearchUSBPrint No win11-->in"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

// Without asking, the search sends the printers nothing.
TEST_F(UsbSearch, AskClearSendsThePrinterNothing) {
    const std::u16string printer = Attach(KorvanDevice(0x0042, u"SN0001"));
    std::vector<UsbPrinterInfo> list;
    SearchUSBPrint(list, FALSE);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(Writes(printer), std::vector<std::string>{});
    EXPECT_EQ(dev::UsbPrinterLog(printer).size(), 0u);
}

TEST_F(UsbSearch, AskSetAsksEachIdlePrinterForItsAddressesAndName) {
    const std::u16string printer = Attach(KorvanDevice(0x0042, u"SN0001"));
    std::vector<UsbPrinterInfo> list;
    SearchUSBPrint(list, TRUE);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(std::u16string(list[0].ipv4), u"192.168.1.20");
    EXPECT_EQ(std::u16string(list[0].ipv6), u"fe80::2f1a:42ff:fe00:1");
    EXPECT_EQ(std::u16string(list[0].hostName), u"KorvanT42");
    EXPECT_EQ(Requests(printer), (std::vector<WORD>{0xFF0F, 0xFF21}));
}

TEST_F(UsbSearch, APrinterWhoseQueueHasAJobIsNotAsked) {
    const std::u16string printer = Attach(KorvanDevice(0x0042, u"SN0001"));
    HANDLE queue = Queue(u"Korvan T42", u"USB001");
    DOC_INFO_1W document{const_cast<LPWSTR>(u"page"), nullptr, const_cast<LPWSTR>(u"RAW")};
    ASSERT_NE(StartDocPrinterW(queue, 1, reinterpret_cast<LPBYTE>(&document)), 0u);
    std::vector<UsbPrinterInfo> list;
    SearchUSBPrint(list, TRUE);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(std::u16string(list[0].port), u"USB001");
    EXPECT_EQ(std::u16string(list[0].ipv4) + list[0].ipv6 + list[0].hostName, u"");
    EXPECT_EQ(Writes(printer), std::vector<std::string>{});
    EXPECT_TRUE(EndDocPrinter(queue));
}

// Each device gets a record of its own: what one printer answered never
// shows in the record of the next, which answers nothing.
TEST_F(UsbSearch, APrinterThatAnswersNothingHasEmptyFieldsAfterOneThatAnswered) {
    dev::UsbPrinterTraits silent = KorvanDevice(0x0045, u"SN0002");
    dev::UsbPrinterRule rule;
    rule.quirk = dev::UsbPrinterQuirk::Silence;
    silent.description.rules = {rule};
    Attach(KorvanDevice(0x0042, u"SN0001"));  // USB001
    Attach(silent);                           // USB002
    std::vector<UsbPrinterInfo> list;
    const DWORD before = GetTickCount();
    SearchUSBPrint(list, TRUE);
    // The silent printer's two requests each end at its read time-out.
    EXPECT_LE(GetTickCount() - before, 4 * (CurrentDiscoveryTiming().aclReplyPause + 5000));
    ASSERT_EQ(list.size(), 2u);
    const UsbPrinterInfo& answered = lstrcmpW(list[0].port, u"USB001") == 0 ? list[0] : list[1];
    const UsbPrinterInfo& quiet = &answered == &list[0] ? list[1] : list[0];
    EXPECT_EQ(std::u16string(answered.hostName), u"KorvanT42");
    EXPECT_EQ(std::u16string(quiet.model), u"Korvan T45 Series");
    EXPECT_EQ(std::u16string(quiet.port), u"USB002");
    EXPECT_EQ(std::u16string(quiet.ipv4) + quiet.ipv6 + quiet.hostName, u"");
}

TEST_F(UsbSearch, IppOverUsbIsSupportedWhileADeviceOfTheClassIsPluggedIn) {
    EXPECT_FALSE(IsSupportIPPOverUSB());
    PlugIn(Plug::T42On1);
    EXPECT_FALSE(IsSupportIPPOverUSB());
    const std::u16string ipp = AttachDevice(u"USB\\VID_2F1A&PID_0045\\SN0002", 2, true, false);
    EXPECT_TRUE(IsSupportIPPOverUSB());
    ASSERT_EQ(w32::pnp::Detach(ipp), DWORD(ERROR_SUCCESS));
    EXPECT_FALSE(IsSupportIPPOverUSB());
}

// An IPP-over-USB printer of the package reporting protocol 4 is switched
// to 2 (with the pause after it); one at 2 is left; each is asked to add
// its printer device. Another maker's is left alone.
struct ProtocolCase {
    const char* name;
    const char16_t* instanceId;
    DWORD protocolBefore;
    DWORD protocolAfter;
    bool switched;
    bool addRequested;
    bool unsupported;  // logged as a device not of the package
};
void PrintTo(const ProtocolCase& c, std::ostream* os) { *os << c.name; }

const ProtocolCase kProtocols[] = {
    {"IppOverUsbIsSwitched", u"USB\\VID_2F1A&PID_0045\\SN0002", 4, 2, true, true, false},
    {"BidirectionalIsKept", u"USB\\VID_2F1A&PID_0045\\SN0002", 2, 2, false, true, false},
    {"AnotherMakersIsLeft", u"USB\\VID_04F9&PID_0042\\OTHER02", 4, 4, false, false, true},
    {"PiInterfaceIsLeft", u"USB\\VID_2F1A&PID_0045&MI_00&PI_01\\7&1&0&3", 4, 4, false, false, false},
};

class UsbProtocol : public UsbSearch, public testing::WithParamInterface<ProtocolCase> {};

TEST_P(UsbProtocol, OfThePackagesIppPrinters) {
    const ProtocolCase& c = GetParam();
    const std::u16string printer = AttachDevice(c.instanceId, 2, true, false);
    if (c.protocolBefore != 4) {
        ASSERT_EQ(dev::UsbPrinterSetProtocol(printer, c.protocolBefore), DWORD(ERROR_SUCCESS));
    }
    w32::DebugLogClear();
    const DWORD before = GetTickCount();
    JudgeCurrentPrinterCode();
    EXPECT_EQ(GetTickCount() - before, c.switched ? CurrentDiscoveryTiming().protocolSwitchPause : 0u);
    DWORD protocol = 0;
    ASSERT_EQ(dev::UsbPrinterProtocol(printer, protocol), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(protocol, c.protocolAfter);
    const std::string log = w32::DebugLogText();
    EXPECT_EQ(log.find("IOCTL_USBPRINT_SET_PROTOCOL , ret = 1") != std::string::npos, c.switched);
    EXPECT_EQ(log.find("Unsupported Device") != std::string::npos, c.unsupported);
    bool added = false;
    for (const auto& entry : dev::UsbPrinterLog(printer))
        added |= entry.event == dev::UsbPrinterEvent::Control && entry.code == 0x22005C;
    EXPECT_EQ(added, c.addRequested);
}

INSTANTIATE_TEST_SUITE_P(Printers, UsbProtocol, testing::ValuesIn(kProtocols), CaseNames());

// The request to add the printer device brings back an IPP printer's
// printer device that was removed.
TEST_F(UsbSearch, TheAddRequestBringsBackARemovedPrinterDevice) {
    dev::UsbPrinterTraits traits = KorvanDevice(0x0045, u"SN0002");
    traits.ippOverUsb = true;
    const std::u16string usb = Attach(traits);
    const std::u16string child = w32::pnp::PrinterOf(usb);
    ASSERT_FALSE(child.empty());
    ASSERT_EQ(Tree().Remove(child, false), DWORD(ERROR_SUCCESS));
    JudgeCurrentPrinterCode();
    EXPECT_TRUE(Tree().IsPresent(child));
    DWORD protocol = 0;
    ASSERT_EQ(dev::UsbPrinterProtocol(usb, protocol), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(protocol, 2u);
}

TEST_F(UsbSearch, AQueueLeavesWorkOfflineKeepingItsOtherAttributes) {
    HANDLE offline = Queue(u"Offline", u"LPT1:", PRINTER_ATTRIBUTE_WORK_OFFLINE | PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS);
    HANDLE online = Queue(u"Online", u"LPT1:", PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS);
    const DWORD offlineBefore = Attributes(offline), onlineBefore = Attributes(online);
    ASSERT_EQ(offlineBefore & PRINTER_ATTRIBUTE_WORK_OFFLINE, DWORD(PRINTER_ATTRIBUTE_WORK_OFFLINE));
    ASSERT_EQ(onlineBefore & PRINTER_ATTRIBUTE_WORK_OFFLINE, 0u);

    w32::DebugLogClear();
    SetPrinterOfflineReset(u"Offline");
    EXPECT_EQ(Attributes(offline), offlineBefore & ~DWORD(PRINTER_ATTRIBUTE_WORK_OFFLINE));
    EXPECT_NE(w32::DebugLogText().find("SetPrinterOfflineReset reset offline"), std::string::npos);

    w32::DebugLogClear();
    SetPrinterOfflineReset(u"Online");
    EXPECT_EQ(Attributes(online), onlineBefore);
    EXPECT_NE(w32::DebugLogText().find("SetPrinterOfflineReset No offline"), std::string::npos);

    w32::DebugLogClear();
    SetPrinterOfflineReset(u"No such printer");
    EXPECT_NE(w32::DebugLogText().find("OpenPrinter Fail"), std::string::npos);
}

}  // namespace
}  // namespace tam::test
