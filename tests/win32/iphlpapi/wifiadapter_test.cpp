// An interface that the machine's Wi-Fi settings name is a wireless adapter
// (type 71) to GetAdaptersInfo and GetAdaptersAddresses; the others keep
// their Ethernet type.
#include <gtest/gtest.h>
#include <windows.h>
#include <winsock2.h>
#include <iphlpapi.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/machine_fixture.h"
#include "support/net/netns.h"

namespace {

namespace net = tam::test::net;

// The machine settings list one Wi-Fi interface, wlan0, and SetUp gives the PC both eth0 and
// wlan0, each on its own switch. The interface and the settings entry share the name wlan0.
class WifiAdapter : public tam::test::MachineTest {
protected:
    // Starts from the base fixture's settings and adds only the wlan0 entry, so everything else
    // stays as MachineTest makes it.
    w32::MachineSettings MakeSettings() const override {
        w32::MachineSettings settings = MachineTest::MakeSettings();
        settings.wifiInterfaces = {{"wlan0", 1, u"Home", "HomeNet", false}};
        return settings;
    }
    void SetUp() override {
        MachineTest::SetUp();
        network_ = std::make_unique<net::Network>();
        const int lan = network_->AddSwitch();
        network_->AddPcInterface("eth0", lan, {"192.0.2.10/24"}, "02:00:00:00:00:10");
        network_->AddPcInterface("wlan0", network_->AddSwitch(), {"198.51.100.10/24"}, "02:00:00:00:00:11");
        pc_ = std::make_unique<net::NamespaceScope>(network_->pc());
    }
    // The reverse of SetUp: leave the namespace, drop the network, and only then tear down the
    // base fixture.
    void TearDown() override {
        pc_.reset();
        network_.reset();
        MachineTest::TearDown();
    }
    std::unique_ptr<net::Network> network_;
    std::unique_ptr<net::NamespaceScope> pc_;
};

TEST_F(WifiAdapter, NamedInterfaceIsIeee80211) {
    ULONG size = 0;
    ASSERT_EQ(GetAdaptersInfo(nullptr, &size), ULONG(ERROR_BUFFER_OVERFLOW));
    std::vector<BYTE> buffer(size);
    auto* info = reinterpret_cast<PIP_ADAPTER_INFO>(buffer.data());
    ASSERT_EQ(GetAdaptersInfo(info, &size), ULONG(NO_ERROR));
    std::map<std::string, UINT> types;
    // Collects types by adapter name, so the comparison does not depend on list order.
    for (auto* item = info; item; item = item->Next) types[item->AdapterName] = item->Type;
    EXPECT_EQ(types, (std::map<std::string, UINT>{{"eth0", MIB_IF_TYPE_ETHERNET}, {"wlan0", IF_TYPE_IEEE80211}}));

    ULONG addressesSize = 0;
    ASSERT_EQ(GetAdaptersAddresses(AF_UNSPEC, 0, nullptr, nullptr, &addressesSize), ULONG(ERROR_BUFFER_OVERFLOW));
    std::vector<BYTE> addressesBuffer(addressesSize);
    auto* first = reinterpret_cast<PIP_ADAPTER_ADDRESSES>(addressesBuffer.data());
    ASSERT_EQ(GetAdaptersAddresses(AF_UNSPEC, 0, nullptr, first, &addressesSize), ULONG(NO_ERROR));
    std::map<std::string, ULONG> ifTypes;
    // The same check through GetAdaptersAddresses, where Ethernet is IF_TYPE_ETHERNET_CSMACD.
    // operator[] inserts 0 for a name that is missing, and 0 then fails the comparison.
    for (auto* item = first; item; item = item->Next) ifTypes[item->AdapterName] = item->IfType;
    EXPECT_EQ(ifTypes["wlan0"], ULONG(IF_TYPE_IEEE80211));
    EXPECT_EQ(ifTypes["eth0"], ULONG(IF_TYPE_ETHERNET_CSMACD));
}

TEST_F(WifiAdapter, WithoutWifiSettingsNoAdapterIsWireless) {
    // The Wi-Fi list is cleared after the interfaces exist, which shows that the adapter type
    // follows the settings at call time.
    machine().MutableSettings().wifiInterfaces.clear();
    ULONG size = 0;
    ASSERT_EQ(GetAdaptersInfo(nullptr, &size), ULONG(ERROR_BUFFER_OVERFLOW));
    std::vector<BYTE> buffer(size);
    auto* info = reinterpret_cast<PIP_ADAPTER_INFO>(buffer.data());
    ASSERT_EQ(GetAdaptersInfo(info, &size), ULONG(NO_ERROR));
    for (auto* item = info; item; item = item->Next) EXPECT_EQ(item->Type, UINT(MIB_IF_TYPE_ETHERNET)) << item->AdapterName;
}

}  // namespace
