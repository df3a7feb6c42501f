// The install-time network search in namespace networks: SLP over IPv4 and
// IPv6 against small agents, SNMP against snmpd and a small agent, hostile
// replies beside real printers.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "net_fixture.h"
#include "setup/install/discovery/localaddresses.h"
#include "setup/install/discovery/netsearch.h"
#include "support/net/snmpd.h"

namespace {

namespace net = tam::test::net;
using tam::test::kModelKey;
using tam::test::NetSearchTest;
using tam::test::PrinterAttributes;
using Finds = std::multiset<std::pair<std::string, std::string>>;

long ElapsedMs(std::chrono::steady_clock::time_point start) {
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

using SlpSearch = NetSearchTest;

// A printer of the model is found with its address and name (once per
// request it answers), one whose model differs only in case too, another
// model not.
TEST_F(SlpSearch, FindsThePrintersOfTheModelOverIpv4) {
    const net::Host office = AddPrinter(20), hall = AddPrinter(21), other = AddPrinter(22);
    auto a = net::StartSlpAgent(office.ns, net::SlpReplyWith(PrinterAttributes("Office-1", "Korvan T45", office.ipv4)));
    auto b = net::StartSlpAgent(hall.ns, net::SlpReplyWith(PrinterAttributes("Hall", "KORVAN t45", hall.ipv4)));
    auto c = net::StartSlpAgent(other.ns, net::SlpReplyWith(PrinterAttributes("Other", "Korvan T46", other.ipv4)));
    EnterPc();
    std::vector<NetPrinterInfo> list(3);  // emptied first
    FindNetPrintersIpv4(list, kModelKey, u"", Short());
    Finds expected;
    for (int i = 0; i < 4; ++i) {
        expected.insert({"192.0.2.20", "Office-1"});
        expected.insert({"192.0.2.21", "Hall"});
    }
    EXPECT_EQ(Found(list, kModelKey), expected);
    // Each agent got the 56-byte request four times.
    for (auto* agent : {a.get(), b.get(), c.get()}) {
        ASSERT_EQ(agent->requests(), 4);
        EXPECT_EQ(agent->Received()[0].bytes.size(), 56u);
        EXPECT_EQ(agent->Received()[0].xid, 0x31CC);
    }
}

// Over IPv6 the address is the reply's "x-ip-addr=", read to its ")" however
// long; a reply without one gives no record.
TEST_F(SlpSearch, Ipv6TakesTheAddressTheReplyNames) {
    const net::Host full = AddPrinter(20), bare = AddPrinter(21);
    const std::string longText = "2001:0db8:0000:0000:0000:0000:0000:0020";
    auto a = net::StartSlpAgent(full.ns, net::SlpReplyWith(PrinterAttributes("Office-1", "Korvan T45", longText)));
    auto b = net::StartSlpAgent(bare.ns, net::SlpReplyWith("(printer-name=Bare),(x-device-id=MFG:Korvan;MDL:Korvan T45;"
                                                           "CMD:PJL,PCLXL;CLS:PRINTER;),(x-mac-addr=none)"));
    EnterPc();
    std::vector<NetPrinterInfo> list;
    FindNetPrintersIpv6(list, kModelKey, Short());
    EXPECT_EQ(Found(list, kModelKey), (Finds{{longText, "Office-1"}}));
    EXPECT_EQ(a->requests(), 1);
    EXPECT_TRUE(a->Received()[0].ipv6);
}

// A reply of exactly `size` bytes: the attributes and a filler attribute,
// with an empty language tag to leave room for them.
net::Bytes ReplyOfSize(int xid, const std::string& attributes, size_t size) {
    const size_t bare = net::SlpAttributeReply(xid, "", attributes).size();
    return net::SlpAttributeReply(xid, "", attributes + "(z=" + std::string(size - bare - 4, 'p') + ")");
}

// Replies shorter than 100 bytes (IPv4) or 70 bytes (IPv6) are passed over.
TEST_F(SlpSearch, ShortRepliesArePassedOver) {
    const net::Host shorter = AddPrinter(20), exact = AddPrinter(21);
    auto sized = [](size_t v4, size_t v6, const std::string& attributes) {
        return [=](const net::Request& r) {
            return std::vector<net::Datagram>{{0, ReplyOfSize(r.xid, attributes, r.ipv6 ? v6 : v4)}};
        };
    };
    auto agentA = net::StartSlpAgent(shorter.ns, sized(99, 69, "(printer-name=A)MDL:Korvan T45;x-ip-addr=::1)"));
    auto agentB = net::StartSlpAgent(exact.ns, sized(100, 70, "(printer-name=B)MDL:Korvan T45;x-ip-addr=::2)"));
    EnterPc();
    std::vector<NetPrinterInfo> list;
    FindNetPrintersIpv4(list, kModelKey, u"", Short());
    EXPECT_EQ(Found(list, kModelKey), (Finds{{"192.0.2.21", "B"}, {"192.0.2.21", "B"}, {"192.0.2.21", "B"},
                                              {"192.0.2.21", "B"}}));
    FindNetPrintersIpv6(list, kModelKey, Short());
    EXPECT_EQ(Found(list, kModelKey), (Finds{{"::2", "B"}}));
}

// Hostile replies beside a real printer: none is taken for a printer, none
// crashes the search, the real printer is found, and a sender that never
// stops does not hold the search past its window.
TEST_F(SlpSearch, HostileRepliesFindNothingFalse) {
    const net::Host real = AddPrinter(20);
    const std::string fake = PrinterAttributes("Fake", "Korvan T45", "192.0.2.99");
    using Make = std::function<std::vector<net::Datagram>(const net::Request&)>;
    const std::vector<Make> hostile = {
        // cut: the length field counts more than arrives
        [&](const net::Request& r) {
            net::Bytes b = net::SlpAttributeReply(r.xid, r.language, fake);
            b.resize(b.size() - 10);
            return std::vector<net::Datagram>{{0, b}};
        },
        // lying length: the field says less than the attribute list needs
        [&](const net::Request& r) {
            return std::vector<net::Datagram>{{0, net::SlpAttributeReply(r.xid, r.language, fake, 0, 40)}};
        },
        // another request's transaction id, and an error reply
        [&](const net::Request& r) {
            return std::vector<net::Datagram>{{0, net::SlpAttributeReply(r.xid + 1, r.language, fake)},
                                              {0, net::SlpAttributeReply(r.xid, r.language, fake, 3)}};
        },
        // oversize: 2000 bytes with the model in its first kilobyte
        [&](const net::Request& r) {
            return std::vector<net::Datagram>{
                {0, net::SlpAttributeReply(r.xid, r.language, fake + ",(x-pad=" + std::string(1900, 'p') + ")")}};
        },
        // version 1, and the attributes without any SLP header
        [&](const net::Request& r) {
            net::Bytes raw(fake.begin(), fake.end());
            return std::vector<net::Datagram>{{0, net::SlpAttributeReply(r.xid, r.language, fake, 0, -1, 1)}, {0, raw}};
        },
    };
    std::vector<net::Host> hosts;
    std::vector<std::unique_ptr<net::UdpPeer>> agents;
    for (size_t i = 0; i < hostile.size(); ++i) {
        hosts.push_back(AddPrinter(30 + int(i)));
        agents.push_back(net::StartSlpAgent(hosts.back().ns, hostile[i]));
    }
    // A chatty sender: from the first request on, a datagram every 20 ms for
    // ten seconds (it stops when its agent ends).
    const net::Host chatty = AddPrinter(40);
    bool chattyStarted = false;
    agents.push_back(net::StartSlpAgent(chatty.ns, [&](const net::Request& r) {
        std::vector<net::Datagram> burst;
        if (chattyStarted) return burst;
        chattyStarted = true;
        for (int i = 0; i < 500; ++i) burst.push_back({20, net::SlpAttributeReply(r.xid + 7, r.language, fake)});
        return burst;
    }));
    // The real printer answers last, after the oversized datagram.
    const net::Answer good = net::SlpReplyWith(PrinterAttributes("Office-1", "Korvan T45", real.ipv4));
    auto printer = net::StartSlpAgent(real.ns, [&](const net::Request& r) {
        std::vector<net::Datagram> reply = good(r);
        for (auto& d : reply) d.delayMs = 60;
        return reply;
    });
    EnterPc();
    std::vector<NetPrinterInfo> list;
    const auto start = std::chrono::steady_clock::now();
    FindNetPrintersIpv4(list, kModelKey, u"", Short());
    const long elapsed = ElapsedMs(start);
    Finds expected;
    for (int i = 0; i < 4; ++i) expected.insert({"192.0.2.20", "Office-1"});
    EXPECT_EQ(Found(list, kModelKey), expected);
    // 60 ms of pauses and a 400 ms window after the last request, with room
    // for a busy machine; far from the chatty sender's ten seconds.
    EXPECT_LT(elapsed, 2000);
}

// A model key the description has no model text for finds nothing and
// sends nothing.
TEST_F(SlpSearch, NoModelTextFindsNothing) {
    const net::Host printer = AddPrinter(20);
    auto agent = net::StartSlpAgent(printer.ns, net::SlpReplyWith(PrinterAttributes("Office-1", "Korvan T45", printer.ipv4)));
    auto snmp = net::StartSnmpAgent(printer.ns, [](const net::Request& r) {
        const std::string text = "Korvan T45";
        return std::vector<net::Datagram>{{0, net::SnmpGetResponse("vesper", r.requestId, r.oid, 0x04,
                                                                   net::Bytes(text.begin(), text.end()), false)}};
    });
    EnterPc();
    std::vector<NetPrinterInfo> list(1);
    FindNetPrintersIpv4(list, u"Unknown Series", u"", Short());
    EXPECT_TRUE(list.empty());
    FindNetPrintersIpv4(list, u"Unknown Series", u"1", Short());
    FindNetPrintersIpv6(list, u"Unknown Series", Short());
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(agent->requests(), 0);
    EXPECT_EQ(snmp->requests(), 0);
}

// --- SNMP ---

using SnmpSearch = NetSearchTest;

// An agent of our own that answers in the long form: the maker's sysObjectID
// to the broadcast, and the sysName and sysDescr given.
net::Answer LongFormAgent(const std::string& sysName, const std::string& sysDescr, int delayMs = 0) {
    return [=](const net::Request& r) -> std::vector<net::Datagram> {
        if (r.community != "vesper" || r.function != 0xA0) return {};
        if (r.oid == "1.3.6.1.2.1.1.2.0")
            return {{0, net::SnmpGetResponse("vesper", r.requestId, r.oid, 0x06,
                                             net::OidContents("1.3.6.1.4.1.54321.1.7"), true)}};
        const std::string& text = r.oid == "1.3.6.1.2.1.1.5.0" ? sysName : sysDescr;
        return {{delayMs, net::SnmpGetResponse("vesper", r.requestId, r.oid, 0x04, net::Bytes(text.begin(), text.end()),
                                               true)}};
    };
}

std::vector<std::string> OidsAsked(const net::UdpPeer& agent) {
    std::vector<std::string> oids;
    for (const net::Request& r : agent.Received()) oids.push_back(r.oid);
    return oids;
}

// snmpd printers are found through sysName, else sysDescr; one naming
// another model in both is not.
TEST_F(SnmpSearch, FindsSnmpdPrintersBySysNameThenSysDescr) {
    const net::Host byName = AddPrinter(20), byDescr = AddPrinter(21), other = AddPrinter(22);
    net::Snmpd a(byName.ns, "Korvan T45 office", "A long description of a networked printer that is longer than "
                                                 "the one-byte lengths of a short reply can carry, so that its reply "
                                                 "needs two-byte lengths",
                 ".1.3.6.1.4.1.54321.1.7");
    net::Snmpd b(byDescr.ns, "hall-printer", "Korvan Korvan T45 network printer", ".1.3.6.1.4.1.8072.3.2.10");
    net::Snmpd c(other.ns, "Korvan T46 desk", "Korvan T46 network printer", ".1.3.6.1.4.1.54321.1.8");
    EnterPc();
    std::vector<NetPrinterInfo> list;
    FindNetPrintersIpv4(list, kModelKey, u"1", Short());
    EXPECT_EQ(Found(list, kModelKey), (Finds{{"192.0.2.20", ""}, {"192.0.2.21", ""}}));
}

// The order of the requests, seen by agents of our own: sysName first, and
// sysDescr only when sysName does not name the model.
TEST_F(SnmpSearch, AsksSysDescrOnlyWhenSysNameDoesNotNameTheModel) {
    const net::Host byName = AddPrinter(20), byDescr = AddPrinter(21);
    // The model at the start of a sysName longer than the model key.
    auto a = net::StartSnmpAgent(byName.ns, LongFormAgent("Korvan T45 office printer", "Korvan T45"));
    auto b = net::StartSnmpAgent(byDescr.ns, LongFormAgent("hall", "Korvan T45 network printer"));
    EnterPc();
    std::vector<NetPrinterInfo> list;
    FindNetPrintersIpv4(list, kModelKey, u"1", Short());
    EXPECT_EQ(Found(list, kModelKey), (Finds{{"192.0.2.20", ""}, {"192.0.2.21", ""}}));
    EXPECT_EQ(OidsAsked(*a), (std::vector<std::string>{"1.3.6.1.2.1.1.2.0", "1.3.6.1.2.1.1.5.0"}));
    EXPECT_EQ(OidsAsked(*b), (std::vector<std::string>{"1.3.6.1.2.1.1.2.0", "1.3.6.1.2.1.1.5.0", "1.3.6.1.2.1.1.1.0"}));
}

// A responder that answers the broadcast three times is asked once and
// found once.
TEST_F(SnmpSearch, ARepeatedAnswerNamesOneResponder) {
    const net::Host printer = AddPrinter(20);
    const net::Answer once = LongFormAgent("Korvan T45 office", "Korvan T45");
    auto agent = net::StartSnmpAgent(printer.ns, [&](const net::Request& r) {
        std::vector<net::Datagram> reply = once(r);
        if (r.oid == "1.3.6.1.2.1.1.2.0") reply.insert(reply.end(), {reply[0], reply[0]});
        return reply;
    });
    EnterPc();
    std::vector<NetPrinterInfo> list;
    FindNetPrintersIpv4(list, kModelKey, u"1", Short());
    EXPECT_EQ(Found(list, kModelKey), (Finds{{"192.0.2.20", ""}}));
    EXPECT_EQ(OidsAsked(*agent), (std::vector<std::string>{"1.3.6.1.2.1.1.2.0", "1.3.6.1.2.1.1.5.0"}));
}

// Of 130 responders on one address's network the first 128 to answer are
// asked, the rest not.
TEST_F(SnmpSearch, AsksAtMost128Responders) {
    const net::Host host = AddPrinter(20);
    // 130 addresses of one host, each of which answers the broadcast.
    const std::string batch = (std::filesystem::path(machineFolder()) / "addresses.ip").string();
    {
        std::ofstream out(batch);
        for (int i = 100; i < 230; ++i) out << "addr add 192.0.2." << i << "/24 dev eth0\n";
    }
    ASSERT_EQ(net::Run("ip -n " + host.ns + " -batch " + batch), 0);
    const net::Answer one = LongFormAgent("Korvan T45 office", "Korvan T45");
    auto agent = net::StartSnmpAgent(host.ns, [&](const net::Request& r) {
        std::vector<net::Datagram> reply = one(r);
        if (r.oid != "1.3.6.1.2.1.1.2.0" || reply.empty()) return reply;
        std::vector<net::Datagram> all;
        for (int i = 100; i < 230; ++i) {
            all.push_back(reply[0]);
            all.back().source = "192.0.2." + std::to_string(i);
        }
        return all;
    });
    EnterPc();
    std::vector<NetPrinterInfo> list;
    FindNetPrintersIpv4(list, kModelKey, u"1", Short());
    std::vector<std::string> asked, expected;
    for (const net::Request& r : agent->Received())
        if (r.oid == "1.3.6.1.2.1.1.5.0") asked.push_back(r.destination);
    for (int i = 100; i < 228; ++i) expected.push_back("192.0.2." + std::to_string(i));
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(list.size(), 128u);
}

// snmpget (net-snmp) reads our long-form agent: the fixture speaks SNMP.
TEST_F(SnmpSearch, SnmpgetReadsTheLongFormAgent) {
    const net::Host printer = AddPrinter(20);
    auto agent = net::StartSnmpAgent(printer.ns, LongFormAgent("Korvan T45 office", "Korvan T45 printer"));
    const std::string out = net::Output(network_->pc(), "snmpget -v1 -c vesper -On -t 2 -r 0 192.0.2.20 "
                                                        "1.3.6.1.2.1.1.5.0 1.3.6.1.2.1.1.2.0");
    EXPECT_NE(out.find(".1.3.6.1.2.1.1.5.0 = STRING: \"Korvan T45 office\""), std::string::npos) << out;
    // snmpget asks one binding per request here only when told; with two
    // bindings our agent answers the first: the name.
    EXPECT_EQ(agent->Received().size(), 1u);
}

// Hostile SNMP replies beside a real printer: cut, lying lengths, another
// object, and another host's answer arriving while the printer is asked.
TEST_F(SnmpSearch, HostileRepliesFindNothingFalse) {
    const net::Host real = AddPrinter(20);
    // The real printer answers its per-responder requests after 150 ms.
    auto printer = net::StartSnmpAgent(real.ns, LongFormAgent("Korvan T45 office", "Korvan T45", 150));
    const net::Bytes maker = net::OidContents("1.3.6.1.4.1.54321.1.7");
    std::vector<net::Host> hosts;
    std::vector<std::unique_ptr<net::UdpPeer>> agents;
    auto add = [&](net::Answer answer) {
        hosts.push_back(AddPrinter(30 + int(hosts.size())));
        agents.push_back(net::StartSnmpAgent(hosts.back().ns, std::move(answer)));
    };
    // cut after 40 bytes (the rest of the buffer held a good answer before)
    add([&](const net::Request& r) {
        net::Bytes b = net::SnmpGetResponse("vesper", r.requestId, r.oid, 0x06, maker, true);
        b.resize(40);
        return std::vector<net::Datagram>{{0, b}};
    });
    // lying lengths: a two-byte length larger than the datagram
    add([&](const net::Request& r) {
        net::Bytes b = net::SnmpGetResponse("vesper", r.requestId, r.oid, 0x06, maker, true);
        b[2] = 0x40;
        return std::vector<net::Datagram>{{0, b}};
    });
    // another object than the one asked (its sysName, naming the model)
    add([&](const net::Request& r) {
        const std::string name = "Korvan T45";
        return std::vector<net::Datagram>{{0, net::SnmpGetResponse("vesper", r.requestId, "1.3.6.1.2.1.1.5.0", 0x04,
                                                                   net::Bytes(name.begin(), name.end()), false)}};
    });
    // another host's answer: no responder itself, it sends a sysName answer
    // naming the model to the PC just when the real printer is being asked
    add([&](const net::Request& r) {
        const std::string name = "Korvan T45 spoof";
        return std::vector<net::Datagram>{{450, net::SnmpGetResponse("vesper", r.requestId, "1.3.6.1.2.1.1.5.0", 0x04,
                                                                     net::Bytes(name.begin(), name.end()), false)}};
    });
    EnterPc();
    std::vector<NetPrinterInfo> list;
    FindNetPrintersIpv4(list, kModelKey, u"1", Short());
    EXPECT_EQ(Found(list, kModelKey), (Finds{{"192.0.2.20", ""}}));
}

// --- Local addresses ---

using LocalAddresses = NetSearchTest;

std::vector<std::string> Slots(char slots[8][16], int count) {
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) texts.push_back(slots[i]);
    return texts;
}

TEST_F(LocalAddresses, LoopbackIsWrittenButNotCounted) {
    network_->Ip(network_->pc(), "addr add 198.51.100.2/24 dev eth0");
    EnterPc();
    char slots[8][16] = {};
    const int count = IpToString(slots);
    EXPECT_EQ(Slots(slots, count), (std::vector<std::string>{"192.0.2.10", "198.51.100.2"}));
}

TEST_F(LocalAddresses, AtMostTheFirstEightEntries) {
    for (int i = 1; i <= 9; ++i) network_->Ip(network_->pc(), "addr add 198.51.100." + std::to_string(i) + "/24 dev eth0");
    EnterPc();
    // With the loopback among the first eight: seven.
    char slots[8][16] = {};
    int count = IpToString(slots);
    EXPECT_EQ(Slots(slots, count), (std::vector<std::string>{"192.0.2.10", "198.51.100.1", "198.51.100.2", "198.51.100.3",
                                                             "198.51.100.4", "198.51.100.5", "198.51.100.6"}));
    // Ten addresses and no loopback address: the first eight, sorted.
    network_->Ip(network_->pc(), "addr flush dev lo");
    count = IpToString(slots);
    EXPECT_EQ(Slots(slots, count), (std::vector<std::string>{"192.0.2.10", "198.51.100.1", "198.51.100.2", "198.51.100.3",
                                                             "198.51.100.4", "198.51.100.5", "198.51.100.6",
                                                             "198.51.100.7"}));
}

}  // namespace
