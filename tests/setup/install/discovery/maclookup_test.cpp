// A printer's MAC from the PC's neighbour tables after the PC spoke to it:
// through the new table, the old one, or neither; the field is built
// afresh, whatever a reply put there.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "net_fixture.h"
#include "setup/install/discovery/maclookup.h"
#include "setup/install/discovery/netchecks.h"
#include "setup/install/discovery/winsockguard.h"

namespace {

using tam::test::NetSearchTest;

class MacLookup : public NetSearchTest {
protected:
    void SetUp() override {
        NetSearchTest::SetUp();
        AddPrinter(20);  // MAC 02:00:00:00:00:14
        EnterPc();
        WinsockSession session;
        ASSERT_TRUE(PingHost(u"192.0.2.20"));  // the PC learns the printer's MAC
        tables_ = NeighbourTables::Bind();
    }
    void TearDown() override {
        tables_.Unbind();
        NetSearchTest::TearDown();
    }
    static NetPrinterInfo WithAddress(const std::u16string& address, const std::u16string& reportedMac) {
        NetPrinterInfo record;
        std::copy(address.begin(), address.end(), record.address);
        std::copy(reportedMac.begin(), reportedMac.end(), record.mac);
        return record;
    }
    NeighbourTables tables_;
};

// A reply's 19-character x-mac-addr is replaced, not appended to.
TEST_F(MacLookup, NewTableGivesTheMacBuiltAfresh) {
    ASSERT_NE(tables_.getIpNetTable2, nullptr);
    NetPrinterInfo record = WithAddress(u"192.0.2.20", u"AAAAAAAAAAAAAAAAAAA");
    LookUpMacIpv4(tables_, record);
    EXPECT_EQ(std::u16string(record.mac), u"020000000014");
}

TEST_F(MacLookup, OldTableWhenTheNewOneIsMissing) {
    NeighbourTables old = tables_;
    old.getIpNetTable2 = nullptr;
    NetPrinterInfo record = WithAddress(u"192.0.2.20", u"");
    LookUpMacIpv4(old, record);
    EXPECT_EQ(std::u16string(record.mac), u"020000000014");
}

TEST_F(MacLookup, WithoutARowTheReportedMacStaysOrNone) {
    NetPrinterInfo reported = WithAddress(u"192.0.2.77", u"02B4C7000001");
    LookUpMacIpv4(tables_, reported);
    EXPECT_EQ(std::u16string(reported.mac), u"02B4C7000001");
    NetPrinterInfo silent = WithAddress(u"192.0.2.77", u"");
    LookUpMacIpv4(tables_, silent);
    EXPECT_EQ(std::u16string(silent.mac), u"none");
    NetPrinterInfo unbound = WithAddress(u"192.0.2.20", u"");
    LookUpMacIpv4(NeighbourTables(), unbound);
    EXPECT_EQ(std::u16string(unbound.mac), u"none");
    NetPrinterInfo ipv6 = WithAddress(u"2001:db8::77", u"");
    LookUpMacIpv6(tables_, ipv6);
    EXPECT_EQ(std::u16string(ipv6.mac), u"none");
}

}  // namespace
