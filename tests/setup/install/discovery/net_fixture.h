// A PC with the package's setup description on a network of namespaces:
// eth0 192.0.2.10/24 and 2001:db8::10/64 on one switch, printers added by
// the tests. The test's thread runs in the PC's namespace on a real clock
// (the searches wait for real datagrams), with the searches' waits
// shortened.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "setup/foundation/setup_fixture.h"
#include "setup/install/discovery/netprinterinfo.h"
#include "setup/install/discovery/discoverytiming.h"
#include "support/net/netns.h"
#include "support/net/peers.h"

namespace tam::test {

class NetSearchTest : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        network_ = std::make_unique<net::Network>();
        lan_ = network_->AddSwitch();
        network_->AddPcInterface("eth0", lan_, {"192.0.2.10/24", "2001:db8::10/64"});
        network_->AddPcDefaultRoute("eth0", true);
    }
    void TearDown() override {
        pc_.reset();
        network_.reset();
        SetupTest::TearDown();
    }
    w32::MachineSettings MakeSettings() const override {
        w32::MachineSettings settings = SetupTest::MakeSettings();
        settings.virtualClock = false;
        return settings;
    }

    // A printer on the switch, numbered from 20 up: 192.0.2.N, 2001:db8::N.
    net::Host AddPrinter(int number) {
        const std::string n = std::to_string(number);
        char mac[32];
        std::snprintf(mac, sizeof(mac), "02:00:00:00:00:%02x", number);
        return network_->AddHost(lan_, "192.0.2." + n + "/24", "2001:db8::" + n + "/64", mac);
    }
    // From here on the test's thread is in the PC's namespace.
    void EnterPc() { pc_ = std::make_unique<net::NamespaceScope>(network_->pc()); }

    static DiscoveryTiming Short() {
        DiscoveryTiming timing;
        timing.slpPauses[0] = timing.slpPauses[1] = timing.slpPauses[2] = 20;
        timing.receiveWindow = 400;
        timing.responderWindow = 400;
        timing.ipv6SendDelay = 10;
        timing.ipv6ClosePause = 1;
        return timing;
    }

    // (address, printer name) of each record, with the model field checked.
    static std::multiset<std::pair<std::string, std::string>> Found(const std::vector<NetPrinterInfo>& list,
                                                                    const std::u16string& key) {
        std::multiset<std::pair<std::string, std::string>> found;
        for (const NetPrinterInfo& record : list) {
            EXPECT_EQ(std::u16string(record.model), key);
            found.insert({Narrow(record.address), Narrow(record.printerName)});
        }
        return found;
    }
    static std::string Narrow(const char16_t* text) {
        std::string out;
        for (; *text; ++text) out += char(*text);
        return out;
    }

    std::unique_ptr<net::Network> network_;
    int lan_ = 0;
    std::unique_ptr<net::NamespaceScope> pc_;
};

// The key and the model text of the fixture's description for it.
inline constexpr char16_t kModelKey[] = u"Korvan T45 Series";

// Attributes of a printer's reply: name, the device id with a model, an
// address, padded so that the reply is over 100 bytes.
inline std::string PrinterAttributes(const std::string& name, const std::string& model, const std::string& address) {
    return "(printer-name=" + name + "),(x-device-id=MFG:Korvan;MDL:" + model +
           ";CMD:PJL,PCLXL;CLS:PRINTER;),(x-ip-addr=" + address + "),(x-mac-addr=none)";
}

}  // namespace tam::test
