// The one-key page's SNMP search with snmpd printers in namespaces: a
// printer whose sysName or sysDescr names a package model is listed in the
// wired list; one that names none is not, even beside a model entry
// without a name.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "net_fixture.h"
#include "setup/install/discovery/snmpsearch.h"
#include "support/net/snmpd.h"

namespace {

using tam::test::NetSearchTest;
namespace net = tam::test::net;

class OneKeySnmp : public NetSearchTest {};

TEST_F(OneKeySnmp, ListsTheSnmpdPrinterOfAPackageModel) {
    const net::Host office = AddPrinter(20), hall = AddPrinter(21);
    net::Snmpd a(office.ns, "Korvan T45 office", "Korvan T45 network printer", ".1.3.6.1.4.1.54321.1.7");
    net::Snmpd b(hall.ns, "hall-printer", "Another maker's printer", ".1.3.6.1.4.1.8072.3.2.10");
    EnterPc();
    ModelEntry t45;
    const std::u16string key = u"Korvan T45 Series", model = u"Korvan T45";
    std::copy(key.begin(), key.end(), t45.key);
    std::copy(model.begin(), model.end(), t45.deviceModel);
    const std::vector<ModelEntry> models = {ModelEntry(), t45};  // the first has no model name
    FoundPrinters lists;
    std::vector<WPARAM> changes;
    Reachability noPing{[] { return true; }, [] { return std::string("192.0.2.10"); },
                        [](const std::u16string&) { return false; }};
    OneKeySearch search{lists, models, [&](WPARAM which) { changes.push_back(which); }, NeighbourTables(), noPing};
    EXPECT_EQ(SearchSnmpPrinters(search, Short()), 1);
    ASSERT_EQ(lists.net.size(), 1u);
    EXPECT_EQ(std::u16string(lists.net[0].address), u"192.0.2.20");
    EXPECT_EQ(std::u16string(lists.net[0].modelKey), u"Korvan T45 Series");
    EXPECT_EQ(lists.net[0].seen, 1);
    EXPECT_TRUE(lists.wifi.empty());
    EXPECT_EQ(changes, std::vector<WPARAM>{kNetListChanged});
}

}  // namespace
