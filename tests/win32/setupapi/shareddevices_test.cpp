// The device tree is the machine's registry, shared by its processes: a
// device another process wrote into it is in the next device information
// set made here.
#include "device_fixture.h"
#include "support/machine_peer.h"

namespace tam::test {
namespace {

class SharedDevices : public DeviceTest {};

TEST_F(SharedDevices, ADeviceAnotherProcessAddedIsInTheNextSet) {
    const std::u16string added = u"ROOT\\KORVANPEER\\0000";
    auto listed = [&] {
        const std::vector<std::u16string> ids = Ids(Set(nullptr, nullptr, DIGCF_ALLCLASSES));
        return std::find(ids.begin(), ids.end(), added) != ids.end();
    };
    EXPECT_FALSE(listed());
    ASSERT_EQ(RunPeer({"reg-set", "HKLM", "SYSTEM\\CurrentControlSet\\Enum\\ROOT\\KORVANPEER\\0000", "DeviceDesc",
                       "Peer device"}),
              "done");
    EXPECT_TRUE(listed());
}

}  // namespace
}  // namespace tam::test
