// The searches on the wire: tshark decodes the requests captured on the
// PC's interface, and one pass with the searches' own waits finds every
// printer within them.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "net_fixture.h"
#include "setup/install/discovery/netsearch.h"
#include "support/net/snmpd.h"

namespace {

namespace net = tam::test::net;
using tam::test::kModelKey;
using tam::test::NetSearchTest;
using tam::test::PrinterAttributes;

using SearchOnTheWire = NetSearchTest;

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// tshark's SLP and SNMP dissectors read the requests as the protocols
// define them.
TEST_F(SearchOnTheWire, TsharkDecodesTheRequests) {
    const net::Host printer = AddPrinter(20);
    auto slp = net::StartSlpAgent(printer.ns, net::SlpReplyWith(PrinterAttributes("Office-1", "Korvan T45", printer.ipv4)));
    net::Snmpd snmpd(printer.ns, "Korvan T45 office", "Korvan T45 printer", ".1.3.6.1.4.1.54321.1.7");
    const std::filesystem::path capture = tam::test::MakeTempFolder("tam-capture-") / "search.pcapng";
    {
        net::NamespaceProcess tshark(network_->pc(), {"tshark", "-q", "-i", "eth0", "-f", "udp port 427 or udp port 161",
                                                      "-w", capture.string()});
        // dumpcap writes the file's header once it captures.
        for (int i = 0; i < 500 && !(std::filesystem::exists(capture) && std::filesystem::file_size(capture) > 0); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(std::filesystem::exists(capture)) << "tshark did not start";
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EnterPc();
        std::vector<NetPrinterInfo> list;
        FindNetPrintersIpv4(list, kModelKey, u"", Short());
        EXPECT_EQ(list.size(), 4u);
        FindNetPrintersIpv6(list, kModelKey, Short());
        EXPECT_EQ(list.size(), 1u);
        FindNetPrintersIpv4(list, kModelKey, u"1", Short());
        EXPECT_EQ(list.size(), 1u);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        pc_.reset();
    }
    const std::string v6Groups = net::Output(network_->pc(), "tshark -r " + capture.string() +
                                                             " -T fields -e ipv6.dst -Y 'srvloc.function == 6 && ipv6'");
    const std::string slpText = net::Output(network_->pc(), "tshark -r " + capture.string() + " -O srvloc -Y 'srvloc.function == 6'");
    const std::string snmpText = net::Output(network_->pc(), "tshark -r " + capture.string() + " -O snmp -Y 'snmp.get_request_element'");
    std::filesystem::remove_all(capture.parent_path());
    // Four IPv4 broadcasts and one IPv6 multicast, each the same request.
    for (const char* line : {"Version: 2\n", "Function: Attribute Request (6)\n", "Packet Length: 56\n",
                             "Multicast requested: Multicast (or broadcast) request\n", "XID: 12748\n",
                             "Lang Tag: en\n", "Service URL: service:printer:raw-tcp\n", "Scope List: DEFAULT\n",
                             "Tag List Length: 0\n", "SLP SPI Length: 0\n"})
        EXPECT_EQ(Count(slpText, line), 5) << line << slpText;
    EXPECT_EQ(v6Groups, "ff02::116\n");
    // The broadcast for sysObjectID.0, then sysName.0 to the responder, which
    // names the model.
    for (const char* line : {"version: version-1 (0)\n", "community: vesper\n", "data: get-request (0)\n",
                             "request-id: 0\n"})
        EXPECT_EQ(Count(snmpText, line), 2) << line << snmpText;
    EXPECT_EQ(Count(snmpText, "Object Name: 1.3.6.1.2.1.1.2.0 "), 1) << snmpText;
    EXPECT_EQ(Count(snmpText, "Object Name: 1.3.6.1.2.1.1.5.0 "), 1) << snmpText;
}

// One IPv4 SLP pass with the search's own waits (three pauses of 2500 ms in
// all, then 5000 ms for answers) finds every printer, and takes no longer
// than those waits and a tenth more.
TEST_F(SearchOnTheWire, OnePassWithTheRealWaitsFindsEveryPrinterInTime) {
    const net::Host a = AddPrinter(20), b = AddPrinter(21), c = AddPrinter(22);
    auto agentA = net::StartSlpAgent(a.ns, net::SlpReplyWith(PrinterAttributes("A", "Korvan T45", a.ipv4)));
    auto agentB = net::StartSlpAgent(b.ns, net::SlpReplyWith(PrinterAttributes("B", "Korvan T45", b.ipv4)));
    auto agentC = net::StartSlpAgent(c.ns, net::SlpReplyWith(PrinterAttributes("C", "korvan t45", c.ipv4)));
    EnterPc();
    std::vector<NetPrinterInfo> list;
    const auto start = std::chrono::steady_clock::now();
    FindNetPrintersIpv4(list, kModelKey, u"", DiscoveryTiming{});
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    std::multiset<std::pair<std::string, std::string>> expected;
    for (int i = 0; i < 4; ++i)
        for (auto [address, name] : {std::pair{"192.0.2.20", "A"}, {"192.0.2.21", "B"}, {"192.0.2.22", "C"}})
            expected.insert({address, name});
    EXPECT_EQ(Found(list, kModelKey), expected);
    const long waits = 1000 + 500 + 1000 + 5000;
    EXPECT_GE(elapsed, waits);
    EXPECT_LE(elapsed, waits + waits / 10);
}

}  // namespace
