// IOCTL_USBPRINT_ADD_CHILD_DEVICE on a USB printer's device file: the USB
// printing driver enumerates the printer device of its function below
// USBPRINT again when it is missing, whether it was removed with its keys
// or only unplugged, and the device lists of SetupDi show it present once
// more; a printer device that is there is left as it is.
#include <usbprint.h>

#include "setup/foundation/machine_snapshot.h"
#include "support/case_names.h"
#include "win32/setupapi/device_fixture.h"

namespace tam::test {
namespace {

enum class ChildState { Removed, Unplugged, Present };
void PrintTo(ChildState state, std::ostream* os) {
    *os << (state == ChildState::Removed ? "Removed" : state == ChildState::Unplugged ? "Unplugged" : "Present");
}

class UsbPrintChild : public DeviceTest, public testing::WithParamInterface<ChildState> {
protected:
    std::u16string PrintingPath(const std::u16string& usbInstance) {
        for (const auto& face : Tree().InterfacesOf(usbInstance))
            if (face.classGuid == kUsbPrintGuid) return face.path;
        ADD_FAILURE() << "no printing interface";
        return {};
    }
    static HANDLE Open(const std::u16string& path) {
        return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    // The present devices below USBPRINT, as SetupDi lists them.
    std::vector<std::u16string> PresentPrinters() {
        HDEVINFO set = Set(nullptr, u"USBPRINT", DIGCF_PRESENT | DIGCF_ALLCLASSES);
        if (set == INVALID_HANDLE_VALUE) return {};
        return Ids(set);
    }
};

TEST_P(UsbPrintChild, TheAddRequestBringsAMissingPrinterDeviceBack) {
    const std::u16string usb = AttachPrinter();
    const std::u16string child = w32::pnp::PrinterOf(usb);
    ASSERT_FALSE(child.empty());
    ASSERT_EQ(PresentPrinters(), std::vector<std::u16string>{child});
    const std::u16string path = PrintingPath(usb);

    HANDLE device = Open(path);
    ASSERT_NE(device, INVALID_HANDLE_VALUE) << GetLastError();
    if (GetParam() == ChildState::Removed) {
        ASSERT_EQ(Tree().Remove(child, false), DWORD(ERROR_SUCCESS));
        ASSERT_TRUE(Tree().DeviceKey(child) == nullptr);
    }
    if (GetParam() == ChildState::Unplugged) {
        ASSERT_EQ(Tree().Depart(child), DWORD(ERROR_SUCCESS));
    }
    if (GetParam() != ChildState::Present) {
        ASSERT_EQ(PresentPrinters(), std::vector<std::u16string>{});
    }
    const MachineSnapshot before = TakeSnapshot();

    DWORD returned = 7;
    SetLastError(0xDEAD);
    EXPECT_TRUE(DeviceIoControl(device, IOCTL_USBPRINT_ADD_CHILD_DEVICE, nullptr, 0, nullptr, 0, &returned, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(returned, 0u);
    EXPECT_TRUE(CloseHandle(device));

    EXPECT_EQ(PresentPrinters(), std::vector<std::u16string>{child});
    EXPECT_EQ(Tree().Parent(child), usb);
    EXPECT_EQ(ReadString(std::u16string(w32::devices::kEnumKey) + u"\\" + child + u"\\Device Parameters", u"PortName"),
              std::optional<std::u16string>(u"USB001"));
    if (GetParam() == ChildState::Present) {
        EXPECT_EQ(SnapshotChanges(before, TakeSnapshot()), std::vector<std::string>{});
    }
    // The printer is still reached through its interface.
    device = Open(path);
    EXPECT_NE(device, INVALID_HANDLE_VALUE) << GetLastError();
    CloseHandle(device);
}

INSTANTIATE_TEST_SUITE_P(All, UsbPrintChild,
                         testing::Values(ChildState::Removed, ChildState::Unplugged, ChildState::Present),
                         tam::test::CaseNames());

// A printer that is unplugged takes no request.
TEST_F(UsbPrintChild, AnUnpluggedPrinterRefusesTheAddRequest) {
    const std::u16string usb = AttachPrinter();
    HANDLE device = Open(PrintingPath(usb));
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    ASSERT_EQ(w32::pnp::Detach(usb), DWORD(ERROR_SUCCESS));
    DWORD returned = 7;
    SetLastError(0);
    EXPECT_FALSE(DeviceIoControl(device, IOCTL_USBPRINT_ADD_CHILD_DEVICE, nullptr, 0, nullptr, 0, &returned, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DEVICE_NOT_CONNECTED));
    EXPECT_EQ(PresentPrinters(), std::vector<std::u16string>{});
    CloseHandle(device);
}

}  // namespace
}  // namespace tam::test
