// A host text resolved to its first IPv4 address, as the ping of a printer
// takes it. Only texts the machine resolves itself are asked (an address
// text and the loopback's name), so that no name goes to a name server.
#include <gtest/gtest.h>

#include <cstring>

#include "setup/install/discovery/ipv4host.h"
#include "support/machine_fixture.h"

namespace {

class Ipv4Host : public tam::test::MachineTest {};

TEST_F(Ipv4Host, AnAddressTextAndTheLoopbacksNameGiveTheirAddress) {
    struct Case {
        const char* host;
        BYTE address[4];
    };
    for (const Case& c : {Case{"192.0.2.7", {192, 0, 2, 7}}, Case{"localhost", {127, 0, 0, 1}}}) {
        SOCKADDR_IN address;
        std::memset(&address, 0xEE, sizeof(address));
        ASSERT_TRUE(ResolveIpv4Host(c.host, address)) << c.host;
        EXPECT_EQ(address.sin_family, AF_INET) << c.host;
        EXPECT_EQ(address.sin_port, 0) << c.host;
        EXPECT_EQ(std::memcmp(&address.sin_addr, c.address, 4), 0) << c.host;
    }
}

TEST_F(Ipv4Host, NoHostLeavesTheAddressAsItWas) {
    SOCKADDR_IN address;
    std::memset(&address, 0xEE, sizeof(address));
    EXPECT_FALSE(ResolveIpv4Host(nullptr, address));
    const BYTE untouched[sizeof(address)] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE,
                                             0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(std::memcmp(&address, untouched, sizeof(address)), 0);
}

}  // namespace
