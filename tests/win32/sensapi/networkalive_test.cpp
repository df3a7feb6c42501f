// IsNetworkAlive in a PC's namespace: only the loopback is no network; an
// interface with an address is a LAN.
#include <gtest/gtest.h>
#include <windows.h>
#include <sensapi.h>

#include "support/net/netns.h"

namespace {

namespace net = tam::test::net;

TEST(IsNetworkAlive, NeedsAnInterfaceWithAnAddressBesidesTheLoopback) {
    net::Network network;
    net::NamespaceScope pc(network.pc());
    DWORD flags = 0xff;
    SetLastError(1234);
    EXPECT_FALSE(IsNetworkAlive(&flags));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(flags, 0u);
    network.AddPcInterface("eth0", network.AddSwitch(), {"192.0.2.10/24"});
    EXPECT_TRUE(IsNetworkAlive(&flags));
    EXPECT_EQ(flags, DWORD(NETWORK_ALIVE_LAN));
    EXPECT_FALSE(IsNetworkAlive(nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

}  // namespace
