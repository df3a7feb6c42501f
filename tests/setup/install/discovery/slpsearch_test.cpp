// The one-key page's SLP search in namespaces: printers of the package's
// models are filed by MAC into the wired or the Wi-Fi list with their MAC
// from the neighbour table, and a printer that answers over IPv6 and then
// over IPv4 stays listed once, by its IPv4 address.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "net_fixture.h"
#include "setup/install/discovery/netchecks.h"
#include "setup/install/discovery/slpsearch.h"

namespace {

using tam::test::NetSearchTest;
using tam::test::PrinterAttributes;
namespace net = tam::test::net;

class OneKeySlp : public NetSearchTest {
protected:
    void SetUp() override {
        NetSearchTest::SetUp();
        ModelEntry t45;
        const std::u16string key = u"Korvan T45 Series", model = u"Korvan T45";
        std::copy(key.begin(), key.end(), t45.key);
        std::copy(model.begin(), model.end(), t45.deviceModel);
        // std::copy writes no terminator, so these strings end only because ModelEntry constructs
        // zero-filled. The empty first entry checks that an entry with no model matches no reply.
        models_ = {ModelEntry(), t45};  // an entry without a model matches nothing
    }
    std::vector<ModelEntry> models_;
};

TEST_F(OneKeySlp, MakerMacToTheWiredListOtherToWifi) {
    const net::Host wired = network_->AddHost(lan_, "192.0.2.20/24", "", "02:b4:c7:00:00:20");
    const net::Host air = network_->AddHost(lan_, "192.0.2.21/24", "", "02:00:00:00:00:21");
    // The wired and the other host share the MAC prefix 02:b4:c7; the air host does not. This is
    // what sends each matching printer to its list.
    const net::Host other = network_->AddHost(lan_, "192.0.2.22/24", "", "02:b4:c7:00:00:22");
    auto a = net::StartSlpAgent(wired.ns, net::SlpReplyWith(PrinterAttributes("Wired", "Korvan T45", wired.ipv4)));
    // The lower-case model "korvan t45" is still listed below, so this search matches models
    // without regard to case. FindModelFlag, by contrast, compares exactly.
    auto b = net::StartSlpAgent(air.ns, net::SlpReplyWith(PrinterAttributes("Air", "korvan t45", air.ipv4)));
    // The reply says "Korvan T46", and this host is listed nowhere, so a model that only shares a
    // prefix with a package model does not match.
    auto c = net::StartSlpAgent(other.ns, net::SlpReplyWith(PrinterAttributes("Other", "Korvan T46", other.ipv4)));
    EnterPc();
    FoundPrinters lists;
    std::vector<WPARAM> changes;
    // The callback records every list-change notification. NeighbourTables::Bind lets the search
    // read each printer's MAC from the neighbour table, and it is unbound once the search is done.
    OneKeySearch search{lists, models_, [&](WPARAM which) { changes.push_back(which); }, NeighbourTables::Bind()};
    DiscoveryTiming timing = Short();
    timing.slpSendPause = 20;
    // The call returns 1 even though two printers go into two different lists.
    EXPECT_EQ(SearchSlpPrintersIpv4(search, timing), 1);
    search.tables.Unbind();
    ASSERT_EQ(lists.net.size(), 1u);
    EXPECT_EQ(std::u16string(lists.net[0].address), u"192.0.2.20");
    // The MAC from the neighbour table entry 02:b4:c7:00:00:20 is written as 12 upper-case hex
    // digits with no separators.
    EXPECT_EQ(std::u16string(lists.net[0].mac), u"02B4C7000020");
    EXPECT_EQ(std::u16string(lists.net[0].printerName), u"Wired");
    // modelKey is the key of the matching model entry, not the model text from the reply.
    EXPECT_EQ(std::u16string(lists.net[0].modelKey), u"Korvan T45 Series");
    ASSERT_EQ(lists.wifi.size(), 1u);
    EXPECT_EQ(std::u16string(lists.wifi[0].address), u"192.0.2.21");
    EXPECT_EQ(std::u16string(lists.wifi[0].mac), u"020000000021");
    // Sorting makes the check independent of the order in which the two notifications arrive.
    std::sort(changes.begin(), changes.end());
    EXPECT_EQ(changes, (std::vector<WPARAM>{kNetListChanged, kWifiListChanged}));
}

TEST_F(OneKeySlp, Ipv6ThenIpv4LeavesOneIpv4Record) {
    const net::Host printer = network_->AddHost(lan_, "192.0.2.20/24", "2001:db8::20/64", "02:00:00:00:00:20");
    auto agent = net::StartSlpAgent(printer.ns, net::SlpReplyWith(PrinterAttributes("Office-1", "Korvan T45", "")));
    EnterPc();
    FoundPrinters lists;
    // The IPv6 answer is not pinged here (IPv4 pings cannot reach it).
    Reachability noPing{[] { return true; }, [] { return std::string("192.0.2.10"); },
                        [](const std::u16string&) { return false; }};
    // With nullptr as the change callback, the search runs with no notification sink.
    OneKeySearch search{lists, models_, nullptr, NeighbourTables::Bind(), noPing};
    DiscoveryTiming timing = Short();
    timing.slpSendPause = 20;
    // The printer's MAC has no 02:b4:c7 prefix, so its IPv6 answer is filed in the Wi-Fi list.
    EXPECT_TRUE(SearchSlpPrintersIpv6(search, timing));
    ASSERT_EQ(lists.wifi.size(), 1u);
    EXPECT_TRUE(IsIpv6Address(lists.wifi[0].address)) << tam::test::NetSearchTest::Narrow(lists.wifi[0].address);
    // The IPv4 search finds the same printer again. Its record is replaced instead of a second one
    // being added, so the list still holds one entry, now with the IPv4 address and the same
    // printer name.
    EXPECT_EQ(SearchSlpPrintersIpv4(search, timing), 1);
    search.tables.Unbind();
    ASSERT_EQ(lists.wifi.size(), 1u);
    EXPECT_EQ(std::u16string(lists.wifi[0].address), u"192.0.2.20");
    EXPECT_EQ(std::u16string(lists.wifi[0].printerName), u"Office-1");
}

}  // namespace
