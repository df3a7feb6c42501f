// The simulated USB printer is the machine's: a setting that one process
// of the machine changes through the printer's device file is the one
// another process reads back, and the printer's log holds the requests of
// both.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "machine/devicetree.h"
#include "machine/simdevices.h"
#include "machine/usbprinter.h"
#include "support/acl_stream.h"
#include "support/machine_fixture.h"
#include "support/machine_peer.h"

namespace {

namespace dev = w32::devices;
using tam::test::AclFrame;
using tam::test::kAclEnter;
using tam::test::kAclExit;

std::string Hex(const std::string& bytes) {
    std::string out;
    char digits[3];
    for (unsigned char c : bytes) {
        std::snprintf(digits, sizeof(digits), "%02x", c);
        out += digits;
    }
    return out;
}

class UsbPrinterOfTheMachine : public tam::test::MachineTest {};

TEST_F(UsbPrinterOfTheMachine, ASettingChangedByOneProcessIsReadByAnother) {
    auto tree = dev::DeviceTree::Current();
    const dev::DeviceTraits device = dev::MakeUsbPrinter({}, tree->NextUsbPortNumber(), u"5&1A2B3C&0", 1);
    ASSERT_EQ(tree->Arrive(device, dev::kRootHubInstanceId), DWORD(ERROR_SUCCESS));
    dev::DescribeUsbPrinter(device.instanceId, {});
    const std::u16string path = tree->InterfacesOf(device.instanceId).at(0).path;

    // The other process sets the sleep time to 7 minutes.
    const std::string request = kAclEnter + AclFrame(dev::kAclSetSleepTime, 7) + kAclExit;
    EXPECT_EQ(tam::test::RunPeer({"usb-write", w32::ToUtf8(path), Hex(request)}), "done");

    HANDLE printer = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(printer, INVALID_HANDLE_VALUE) << GetLastError();
    const std::string query = kAclEnter + AclFrame(dev::kAclQuerySleepTime, 0) + kAclExit;
    DWORD moved = 0;
    ASSERT_TRUE(WriteFile(printer, query.data(), DWORD(query.size()), &moved, nullptr));
    char reply[16] = {};
    ASSERT_TRUE(ReadFile(printer, reply, sizeof(reply), &moved, nullptr));
    ASSERT_EQ(moved, 16u);
    EXPECT_EQ(std::string(reply, 8), std::string("\x00\xAC\xFF\x83\x00\x01\x00\x07", 8));
    CloseHandle(printer);
    EXPECT_EQ(dev::UsbPrinterOid(device.instanceId, dev::kOidSleepTime), "420");

    // Both requests, with what each process wrote, are in the printer's log.
    std::string written;
    std::vector<WORD> requests;
    for (const auto& entry : dev::UsbPrinterLog(device.instanceId)) {
        if (entry.event == dev::UsbPrinterEvent::Write) written += entry.bytes;
        if (entry.event == dev::UsbPrinterEvent::Request) requests.push_back(entry.command);
    }
    EXPECT_EQ(written, request + query);
    EXPECT_EQ(requests, (std::vector<WORD>{dev::kAclSetSleepTime, dev::kAclQuerySleepTime}));
}

}  // namespace
