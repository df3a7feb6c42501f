// The rules of the one-key page's printer lists, with the reachability
// checks replaced by the test's: duplicates, the two address families,
// pings, pruning after a pass, filing by MAC, USB printers offered for
// Wi-Fi set-up, and the PC's network state.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "setup/install/discovery/netchecks.h"
#include "setup/install/discovery/printerlists.h"
#include "support/machine_fixture.h"
#include "support/net/netns.h"

namespace {

// Copies at most N - 1 characters and always ends the field with a zero, so longer text is cut
// rather than overrunning; with N = 16, a 20-character text keeps its first 15 and field[15]
// becomes 0.
template <size_t N>
void PutText(WCHAR (&field)[N], const std::u16string& text) {
    const size_t count = std::min(text.size(), N - 1);
    std::copy_n(text.data(), count, field);
    field[count] = 0;
}

// Every record gets the model "Korvan T45" and seen = 1, so a test starts from a record that
// counts as answered in this pass; the MAC defaults to "none", which the MAC tests show is no
// maker prefix.
NetPrinterInfo ListRecord(const std::u16string& address, const std::u16string& name, const std::u16string& mac = u"none") {
    NetPrinterInfo record;
    PutText(record.model, u"Korvan T45");
    PutText(record.address, address);
    PutText(record.printerName, name);
    PutText(record.mac, mac);
    record.seen = 1;
    return record;
}

// Keeps the list's order, so comparisons below check the order as well as the contents.
std::vector<std::u16string> ListAddresses(const std::vector<NetPrinterInfo>& list) {
    std::vector<std::u16string> addresses;
    for (const auto& record : list) addresses.emplace_back(record.address);
    return addresses;
}

// Reachability as the test says, with the pinged addresses kept.
struct FakeReach {
    bool ipv6Only = false;
    std::string pc = "192.0.2.10";
    bool answers = true;
    std::vector<std::u16string> pinged;
    // The returned callbacks capture this, so this FakeReach must outlive every use of the
    // Reachability. Fields changed after Get() are read at call time, and each ping appends its
    // address to pinged before returning answers.
    Reachability Get() {
        return {[this] { return ipv6Only; }, [this] { return pc; },
                [this](const std::u16string& address) {
                    pinged.push_back(address);
                    return answers;
                }};
    }
};

using PrinterLists = tam::test::MachineTest;

// A repeat of a listed address returns false without a ping but sets seen back to 1. Only a new
// address is pinged, exactly once.
TEST_F(PrinterLists, SecondAnswerFromAnAddressOnlyMarksItSeen) {
    FakeReach reach;
    std::vector<NetPrinterInfo> list{ListRecord(u"192.0.2.20", u"Office-1")};
    list[0].seen = 0;
    EXPECT_FALSE(AddNetPrinterToList(ListRecord(u"192.0.2.20", u"Office-1"), list, reach.Get()));
    EXPECT_EQ(list[0].seen, 1);
    EXPECT_TRUE(reach.pinged.empty());
    EXPECT_TRUE(AddNetPrinterToList(ListRecord(u"192.0.2.21", u"Office-2"), list, reach.Get()));
    EXPECT_EQ(reach.pinged, std::vector<std::u16string>{u"192.0.2.21"});
}

// A true result drops the IPv6 record with the same printer name, yet the list then holds only the
// other record: the call does not append the new one. That is why the test pushes the IPv4 record
// itself before the reverse case.
TEST_F(PrinterLists, Ipv4ReplacesTheSamePrintersIpv6AndNotTheOtherWayRound) {
    FakeReach reach;
    std::vector<NetPrinterInfo> list{ListRecord(u"2001:db8::20", u"Office-1"), ListRecord(u"2001:db8::21", u"Office-2")};
    EXPECT_TRUE(AddNetPrinterToList(ListRecord(u"192.0.2.20", u"Office-1"), list, reach.Get()));
    EXPECT_EQ(ListAddresses(list), std::vector<std::u16string>{u"2001:db8::21"});
    list.push_back(ListRecord(u"192.0.2.20", u"Office-1"));
    EXPECT_FALSE(AddNetPrinterToList(ListRecord(u"2001:db8::20", u"Office-1"), list, reach.Get()));
    EXPECT_EQ(reach.pinged, std::vector<std::u16string>{u"192.0.2.20"});  // the refused one is not pinged
}

// Answers without a printer name belong to no printer: an unnamed IPv6
// answer is not refused for an unnamed IPv4 printer, nor does an unnamed
// IPv4 answer drop an unnamed IPv6 record.
TEST_F(PrinterLists, EmptyPrinterNamesMatchNothing) {
    // Both calls return true, and the size stays at 2: no unnamed record was dropped, and, as
    // above, nothing was appended.
    FakeReach reach;
    std::vector<NetPrinterInfo> list{ListRecord(u"192.0.2.20", u""), ListRecord(u"2001:db8::21", u"")};
    EXPECT_TRUE(AddNetPrinterToList(ListRecord(u"2001:db8::22", u""), list, reach.Get()));
    EXPECT_TRUE(AddNetPrinterToList(ListRecord(u"192.0.2.23", u""), list, reach.Get()));
    EXPECT_EQ(list.size(), 2u);
}

// pc is the PC's address, printer the answering address, added the expected return, and pings how
// many pings the rule must make.
struct ListPingCase {
    const char* name;
    const char* pc;
    const char16_t* printer;
    bool ipv6Only;
    bool answers;
    bool added;
    int pings;
};

class PingRule : public PrinterLists, public testing::WithParamInterface<ListPingCase> {};

// The list is empty, so no duplicate rule can decide and only the ping rule is tested.
TEST_P(PingRule, DecidesTheAnswer) {
    const ListPingCase& c = GetParam();
    FakeReach reach;
    reach.pc = c.pc;
    reach.ipv6Only = c.ipv6Only;
    reach.answers = c.answers;
    std::vector<NetPrinterInfo> list;
    EXPECT_EQ(AddNetPrinterToList(ListRecord(c.printer, u"P"), list, reach.Get()), c.added);
    EXPECT_EQ(int(reach.pinged.size()), c.pings);
}

// A routable PC pings a routable printer and follows the answer. A 169.254 printer seen from a
// routable PC is added unpinged even when answers is false. A 169.254 PC pings whatever it finds.
// On an IPv6-only network nothing is pinged and the record is added.
const ListPingCase kListPings[] = {
    {"RoutableBothAnswers", "192.0.2.10", u"192.0.2.20", false, true, true, 1},
    {"RoutableBothSilent", "192.0.2.10", u"192.0.2.20", false, false, false, 1},
    {"LinkLocalPrinterFromRoutablePcUnpinged", "192.0.2.10", u"169.254.3.4", false, false, true, 0},
    {"LinkLocalPcPingsRoutablePrinter", "169.254.1.2", u"192.0.2.20", false, false, false, 1},
    {"LinkLocalPcPingsLinkLocalPrinter", "169.254.1.2", u"169.254.3.4", false, true, true, 1},
    {"Ipv6OnlyNetworkNoPing", "192.0.2.10", u"2001:db8::20", true, false, true, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, PingRule, testing::ValuesIn(kListPings),
                         [](const testing::TestParamInfo<ListPingCase>& info) { return std::string(info.param.name); });

// A MAC that starts with a maker prefix in one case goes to lists.net. A "none" MAC, or one whose
// prefix is altered into mixed case, goes to lists.wifi. Each newly filed record calls changed
// once with its list's message; the repeat of Air calls nothing.
TEST_F(PrinterLists, FiledByMacAndPrunedAfterASilentPass) {
    FoundPrinters lists;
    FakeReach reach;
    std::vector<WPARAM> changes;
    auto changed = [&](WPARAM which) { changes.push_back(which); };
    const std::u16string makerMac = std::u16string(kMakerMacPrefixes[0]) + u"a1b2c3";
    std::u16string mixedMac = makerMac;
    mixedMac[1] = u'2';
    mixedMac[2] = u'B';  // mixed case
    HandleNetPrinterInfo(lists, ListRecord(u"192.0.2.20", u"Wired", makerMac), changed, reach.Get());
    HandleNetPrinterInfo(lists, ListRecord(u"192.0.2.21", u"Air"), changed, reach.Get());
    HandleNetPrinterInfo(lists, ListRecord(u"192.0.2.22", u"Mixed", mixedMac), changed, reach.Get());
    HandleNetPrinterInfo(lists, ListRecord(u"192.0.2.21", u"Air"), changed, reach.Get());  // seen again only
    EXPECT_EQ(ListAddresses(lists.net), std::vector<std::u16string>{u"192.0.2.20"});
    EXPECT_EQ(ListAddresses(lists.wifi), (std::vector<std::u16string>{u"192.0.2.21", u"192.0.2.22"}));
    EXPECT_EQ(changes, (std::vector<WPARAM>{kNetListChanged, kWifiListChanged, kWifiListChanged}));

    // Records with seen set survive and have seen cleared; records still at 0 are removed. In the
    // second pass only Air is handled, so Wired and Mixed go and Air is left with seen = 0.
    CleanNetPrinterInfo(lists);  // all answered this pass: kept, flags cleared
    EXPECT_EQ(lists.net.size() + lists.wifi.size(), 3u);
    HandleNetPrinterInfo(lists, ListRecord(u"192.0.2.21", u"Air"), changed, reach.Get());
    CleanNetPrinterInfo(lists);  // only Air answered
    EXPECT_TRUE(lists.net.empty());
    EXPECT_EQ(ListAddresses(lists.wifi), std::vector<std::u16string>{u"192.0.2.21"});
    EXPECT_EQ(lists.wifi[0].seen, 0);
}

// The port is always USB001, so entries differ only in the texts given.
UsbPrinterInfo UsbEntry(const std::u16string& model, const std::u16string& ipv4, const std::u16string& ipv6,
                   const std::u16string& host) {
    UsbPrinterInfo usb;
    PutText(usb.model, model);
    PutText(usb.port, u"USB001");
    PutText(usb.ipv4, ipv4);
    PutText(usb.ipv6, ipv6);
    PutText(usb.hostName, host);
    return usb;
}

// An entry is dropped when its host name equals a Wi-Fi record's printer name (A → Air) or its
// IPv4 or IPv6 text equals a Wi-Fi address (B, C). D is kept although the Wi-Fi list holds an
// empty name, and survivors keep their order.
TEST_F(PrinterLists, UsbPrintersAlreadyOnWifiAreNotOfferedAgain) {
    FoundPrinters lists;
    lists.wifi = {ListRecord(u"192.0.2.21", u"Air"), ListRecord(u"2001:db8::22", u"")};
    lists.usbForWifi = {UsbEntry(u"A", u"", u"", u"Air"), UsbEntry(u"B", u"192.0.2.21", u"", u""),
                        UsbEntry(u"C", u"", u"2001:db8::22", u""), UsbEntry(u"D", u"", u"", u""),
                        UsbEntry(u"E", u"192.0.2.30", u"", u"Other")};
    ClearRepeatPrinterUsb(lists);
    ASSERT_EQ(lists.usbForWifi.size(), 2u);
    EXPECT_EQ(std::u16string(lists.usbForWifi[0].model), u"D");  // not asked: its empty texts match nothing
    EXPECT_EQ(std::u16string(lists.usbForWifi[1].model), u"E");
}

ModelEntry ModelRow(const std::u16string& key, const std::u16string& deviceModel) {
    ModelEntry entry;
    PutText(entry.key, key);
    PutText(entry.deviceModel, deviceModel);
    return entry;
}

// On a namespace network: alive or not, on Wi-Fi or on a printer's own
// access point, and which USB printers are offered for Wi-Fi set-up.
TEST_F(PrinterLists, NetworkStateAndUsbPrintersOfferedForWifi) {
    // The scope is declared after the network, so it ends first and the PC's namespace is left
    // before the network is torn down.
    tam::test::net::Network network;
    tam::test::net::NamespaceScope pc(network.pc());
    FoundPrinters lists;
    PcNetState state;
    // T45 Wired has only the row keyed "1" and is never offered below; T45 Air (key "3") and T46
    // (keys "2" and "4") are.
    const std::vector<ModelEntry> models = {ModelRow(u"1", u"T45 Wired"), ModelRow(u"3", u"T45 Air"),
                                            ModelRow(u"2", u"T46"), ModelRow(u"4", u"T46")};
    lists.usb = {UsbEntry(u"T45 Air", u"", u"", u""), UsbEntry(u"T45 Wired", u"", u"", u""), UsbEntry(u"T46", u"", u"", u"")};

    // With no interface configured the state is still read and a Wi-Fi-capable USB model is noted,
    // but nothing is offered.
    CheckUsbPrinterConfigWifi(lists, state, models, u"");
    EXPECT_TRUE(state.stateRead);
    EXPECT_FALSE(state.networkAlive);
    EXPECT_FALSE(state.onWifi);
    EXPECT_TRUE(state.wifiCapableUsbModel);
    EXPECT_TRUE(lists.usbForWifi.empty());  // neither on Wi-Fi nor alive

    // Once eth0 has an address the network counts as alive, and the offered entries follow the
    // order of lists.usb.
    network.AddPcInterface("eth0", network.AddSwitch(), {"192.0.2.10/24"});
    CheckUsbPrinterConfigWifi(lists, state, models, u"");
    EXPECT_TRUE(state.networkAlive);
    ASSERT_EQ(lists.usbForWifi.size(), 2u);
    EXPECT_EQ(std::u16string(lists.usbForWifi[0].model), u"T45 Air");
    EXPECT_EQ(std::u16string(lists.usbForWifi[1].model), u"T46");

    CheckUsbPrinterConfigWifi(lists, state, models, u"Home");
    EXPECT_TRUE(state.onWifi);
    EXPECT_FALSE(state.onPrinterAccessPoint);
    EXPECT_EQ(state.ssid, u"Home");
    EXPECT_EQ(lists.usbForWifi.size(), 2u);

    // Both SSIDs count as a printer's own access point, and each empties the offered list.
    for (const char16_t* ap : {u"DIRECT-ab-T45", u"My Korvan-AP-12"}) {
        CheckUsbPrinterConfigWifi(lists, state, models, ap);
        EXPECT_TRUE(state.onPrinterAccessPoint);
        EXPECT_TRUE(lists.usbForWifi.empty());
    }
    CheckPcNetState(lists, state, u"direct-ab");  // marks are case-sensitive
    EXPECT_FALSE(state.onPrinterAccessPoint);
}

}  // namespace
