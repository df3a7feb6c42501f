// Removing devices: the class installer's DIF_REMOVE (the device alone) and
// newdev.dll's DiUninstallDevice (the device and what it enumerated), each
// as a program reaches them, and the device's registry keys in every
// control set afterwards; the configuration manager's identifiers of the
// devices of a set.
#include <cfgmgr32.h>
#include <newdev.h>

#include "device_fixture.h"

namespace tam::test {
namespace {

using DiUninstallDeviceFunction = BOOL(WINAPI*)(HWND, HDEVINFO, PSP_DEVINFO_DATA, DWORD, PBOOL);

// Control sets in which removal tests check that keys are gone or kept.
const char16_t* const kControlSets[] = {u"CurrentControlSet", u"ControlSet001", u"ControlSet002"};

class Removal : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        AttachPrinter();
        printer_ = KorvanPrinterDevice();
        // A second, unrelated USB device; its instance identifier goes to keyboard_, and the tests
        // check that it survives each removal.
        ASSERT_EQ(w32::pnp::AttachUsbKeyboard(0x046D, 0xC31C, &keyboard_), DWORD(ERROR_SUCCESS));
    }

    // Whether the device's key under Enum exists in the given control set.
    bool DeviceKeyIn(const char16_t* controlSet, const std::u16string& id) {
        return KeyExists(u"SYSTEM\\" + std::u16string(controlSet) + u"\\Enum\\" + id);
    }
    // Whether the interface key of the printer's USB device exists in the given control set.
    bool InterfaceKeyIn(const char16_t* controlSet) {
        return KeyExists(u"SYSTEM\\" + std::u16string(controlSet) +
                         u"\\Control\\DeviceClasses\\{28D78FAD-5A12-11D1-AE5B-0000F803A8C2}\\"
                         u"##?#usb#vid_2f1a&pid_0042#sn0001#{28d78fad-5a12-11d1-ae5b-0000f803a8c2}");
    }
    // Whether the driver key exists in the given control set; it is the key that the USB device's
    // SPDRP_DRIVER value names in the properties cases.
    bool DriverKeyIn(const char16_t* controlSet) {
        return KeyExists(u"SYSTEM\\" + std::u16string(controlSet) +
                         u"\\Control\\Class\\{36FC9E60-C465-11CF-8056-444553540000}\\0001");
    }

    // Loads newdev.dll and looks up DiUninstallDevice by name; a null result means the export was
    // not found, and callers assert on it. No FreeLibrary is called, so the module stays loaded
    // while the pointer is used.
    DiUninstallDeviceFunction Uninstaller() {
        HMODULE newdev = LoadLibraryW(u"newdev.dll");
        EXPECT_NE(newdev, nullptr);
        return reinterpret_cast<DiUninstallDeviceFunction>(GetProcAddress(newdev, "DiUninstallDevice"));
    }

    std::u16string printer_, keyboard_;
};

TEST_F(Removal, ClassInstallerRemovesTheDeviceAlone) {
    HDEVINFO set = Set(&kPrinterClassGuid, u"USB", DIGCF_ALLCLASSES);
    SP_DEVINFO_DATA data = DevInfoData();
    ASSERT_TRUE(Member(set, kKorvanUsb, data));
    // DIF_REMOVE through the class installer removes only this device, not the printer it
    // enumerated.
    ASSERT_TRUE(SetupDiCallClassInstaller(DIF_REMOVE, set, &data));
    SP_DEVINSTALL_PARAMS_W params{};
    params.cbSize = sizeof(params);
    // Every low flag is set before the read, so the check below shows that the call wrote Flags.
    params.Flags = 0xFFFF;
    EXPECT_TRUE(SetupDiGetDeviceInstallParamsW(set, &data, &params));
    EXPECT_EQ(params.Flags & (DI_NEEDREBOOT | DI_NEEDRESTART), 0u);

    // In each control set the device's own, interface and driver keys are gone, and the printer
    // keeps its Enum key but loses its Control subkey.
    for (const char16_t* controlSet : kControlSets) {
        EXPECT_FALSE(DeviceKeyIn(controlSet, kKorvanUsb)) << w32::ToUtf8(controlSet);
        EXPECT_FALSE(InterfaceKeyIn(controlSet));
        EXPECT_FALSE(DriverKeyIn(controlSet));
        // The printer it enumerated keeps its keys, unplugged.
        EXPECT_TRUE(DeviceKeyIn(controlSet, printer_));
        EXPECT_FALSE(KeyExists(u"SYSTEM\\" + std::u16string(controlSet) + u"\\Enum\\" + printer_ + u"\\Control"));
    }
    EXPECT_TRUE(Tree().IsPresent(keyboard_));

    // The removed device stays in the set by its identifier.
    WCHAR id[256];
    // The set still answers with the instance identifier of the removed device.
    EXPECT_TRUE(SetupDiGetDeviceInstanceIdW(set, &data, id, 256, nullptr));
    EXPECT_EQ(std::u16string(id), kKorvanUsb);
    DWORD type = 0, required = 0;
    SetLastError(0xdeadbeef);
    // Property reads on the removed member fail with ERROR_NO_SUCH_DEVINST, and so does a second
    // DIF_REMOVE.
    EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyW(set, &data, SPDRP_HARDWAREID, &type, nullptr, 0, &required));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_SUCH_DEVINST));
    EXPECT_FALSE(SetupDiCallClassInstaller(DIF_REMOVE, set, &data));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_SUCH_DEVINST));
}

TEST_F(Removal, ClassInstallerRefusesWhatItDoesNotDo) {
    HDEVINFO set = Set(nullptr, u"USB", DIGCF_ALLCLASSES);
    SP_DEVINFO_DATA data = DevInfoData();
    ASSERT_TRUE(Member(set, kKorvanUsb, data));
    struct Call {
        DI_FUNCTION function;
        HDEVINFO set;
        PSP_DEVINFO_DATA data;
        DWORD error;
    };
    SP_DEVINFO_DATA wrong = data;
    wrong.cbSize = 16;
    // Each call must fail with its own error; a cbSize of 16 is not the size of SP_DEVINFO_DATA.
    for (const Call& call : {Call{DIF_PROPERTYCHANGE, set, &data, ERROR_CALL_NOT_IMPLEMENTED},
                             Call{DIF_REMOVE, set, nullptr, ERROR_INVALID_PARAMETER},
                             Call{DIF_REMOVE, set, &wrong, ERROR_INVALID_PARAMETER},
                             Call{DIF_REMOVE, INVALID_HANDLE_VALUE, &data, ERROR_INVALID_HANDLE}}) {
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(SetupDiCallClassInstaller(call.function, call.set, call.data));
        EXPECT_EQ(GetLastError(), call.error);
    }
    // None of the refused calls removed the device.
    EXPECT_TRUE(Tree().IsPresent(kKorvanUsb));
    SP_DEVINSTALL_PARAMS_W params{};
    // Eight bytes short of the structure's size is refused as ERROR_INVALID_USER_BUFFER.
    params.cbSize = sizeof(params) - 8;
    EXPECT_FALSE(SetupDiGetDeviceInstallParamsW(set, &data, &params));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_USER_BUFFER));
}

TEST_F(Removal, UninstallTakesTheDeviceWithItsChildren) {
    // A second printer, a multifunction device with its own product id, serial and printer id;
    // AttachPrinter returns its composite USB device.
    w32::devices::UsbPrinterTraits mfp;
    mfp.productId = 0x0046;
    mfp.serial = u"MF46";
    mfp.printerId = u"KorvanT46_Series8C22";
    mfp.multifunction = true;
    std::u16string composite = AttachPrinter(mfp);
    std::u16string mfpPrinter = w32::pnp::PrinterOf(composite);
    ASSERT_FALSE(mfpPrinter.empty());
    auto uninstall = Uninstaller();
    ASSERT_NE(uninstall, nullptr);

    // The whole printer: the USB device and its USBPRINT printer.
    HDEVINFO set = Set(&kUsbPrintGuid, nullptr, DIGCF_ALLCLASSES);
    // The set holds both the USB device and its USBPRINT printer; only the USB device is passed to
    // the uninstall.
    SP_DEVINFO_DATA data = DevInfoData(), child = DevInfoData();
    ASSERT_TRUE(Member(set, kKorvanUsb, data));
    ASSERT_TRUE(Member(set, printer_, child));
    // Starts TRUE, so FALSE afterwards shows the call wrote it.
    BOOL reboot = TRUE;
    ASSERT_TRUE(uninstall(nullptr, set, &data, 0, &reboot));
    EXPECT_FALSE(reboot);
    for (const char16_t* controlSet : kControlSets) {
        EXPECT_FALSE(DeviceKeyIn(controlSet, kKorvanUsb));
        EXPECT_FALSE(DeviceKeyIn(controlSet, printer_));
        EXPECT_FALSE(InterfaceKeyIn(controlSet));
    }
    // Its child in the set went with it.
    DWORD type = 0, required = 0;
    SetLastError(0xdeadbeef);
    // The child's entry in the same set now names no device.
    EXPECT_FALSE(SetupDiGetDeviceRegistryPropertyW(set, &child, SPDRP_HARDWAREID, &type, nullptr, 0, &required));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_SUCH_DEVINST));

    // One interface of a multifunction device: its printer goes, the scanner stays.
    HDEVINFO all = Set(nullptr, u"USB", DIGCF_ALLCLASSES);
    SP_DEVINFO_DATA printing = DevInfoData();
    std::u16string printingId;
    // Picks the child whose identifier contains "&MI_00\", interface 0 of the composite device, as
    // the printing function.
    for (const auto& function : Tree().Children(composite))
        if (function.find(u"&MI_00\\") != std::u16string::npos) printingId = function;
    ASSERT_TRUE(Member(all, printingId, printing));
    // The reboot pointer may be null.
    ASSERT_TRUE(uninstall(nullptr, all, &printing, 0, nullptr));
    EXPECT_FALSE(Tree().DeviceKey(mfpPrinter));
    EXPECT_TRUE(Tree().IsPresent(composite));
    // The composite device stays with one child left, the other function.
    EXPECT_EQ(Tree().Children(composite).size(), 1u);
    EXPECT_TRUE(Tree().IsPresent(keyboard_));
}

TEST_F(Removal, UninstallRefusesBadRequests) {
    auto uninstall = Uninstaller();
    ASSERT_NE(uninstall, nullptr);
    HDEVINFO set = Set(nullptr, u"USB", DIGCF_ALLCLASSES);
    SP_DEVINFO_DATA data = DevInfoData();
    ASSERT_TRUE(Member(set, kKorvanUsb, data));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(uninstall(nullptr, set, &data, 1, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
    // A handle that is not a device information set is refused as ERROR_INVALID_HANDLE.
    EXPECT_FALSE(uninstall(nullptr, HDEVINFO(0x99), &data, 0, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(uninstall(nullptr, set, nullptr, 0, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // Turns on uacFiltered partway through, so only this last call meets it; it is refused with
    // ERROR_ACCESS_DENIED.
    w32::Machine::Current().MutableSettings().uacFiltered = true;
    EXPECT_FALSE(uninstall(nullptr, set, &data, 0, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    // None of the refused calls removed the USB device or its printer.
    EXPECT_TRUE(Tree().IsPresent(kKorvanUsb));
    EXPECT_TRUE(Tree().IsPresent(printer_));
}

TEST_F(Removal, ConfigurationManagerNamesTheSetsDevices) {
    HDEVINFO set = Set(&kPrinterClassGuid, u"USBPRINT", DIGCF_ALLCLASSES);
    SP_DEVINFO_DATA data = DevInfoData();
    // The first member of the USBPRINT set is the printer attached in SetUp.
    ASSERT_TRUE(SetupDiEnumDeviceInfo(set, 0, &data));
    WCHAR id[200];
    ASSERT_EQ(CM_Get_Device_ID_ExW(data.DevInst, id, 200, 0, nullptr), DWORD(CR_SUCCESS));
    EXPECT_EQ(std::u16string(id), printer_);

    // Exactly as long as the buffer: no terminator, and no error, as Windows does.
    std::vector<WCHAR> exact(printer_.size(), u'#');
    // A guard character after the buffer's end, to show the call writes nothing past it.
    exact.push_back(u'!');
    // Passing exactly the identifier's length succeeds and writes every character but no
    // terminator.
    EXPECT_EQ(CM_Get_Device_ID_ExW(data.DevInst, exact.data(), ULONG(printer_.size()), 0, nullptr), DWORD(CR_SUCCESS));
    EXPECT_EQ(std::u16string(exact.data(), printer_.size()), printer_);
    EXPECT_EQ(exact.back(), u'!');
    WCHAR small[8];
    // A buffer of 8 fails with CR_BUFFER_SMALL, yet its 8 characters are still filled with the
    // identifier's first 8.
    EXPECT_EQ(CM_Get_Device_ID_ExW(data.DevInst, small, 8, 0, nullptr), DWORD(CR_BUFFER_SMALL));
    EXPECT_EQ(std::u16string(small, 8), printer_.substr(0, 8));
    ULONG length = 0;
    EXPECT_EQ(CM_Get_Device_ID_Size(&length, data.DevInst, 0), DWORD(CR_SUCCESS));
    // The reported size counts characters without the terminator.
    EXPECT_EQ(length, printer_.size());

    EXPECT_EQ(CM_Get_Device_ID_ExW(data.DevInst, nullptr, 200, 0, nullptr), DWORD(CR_INVALID_POINTER));
    EXPECT_EQ(CM_Get_Device_ID_ExW(data.DevInst, id, 200, 1, nullptr), DWORD(CR_INVALID_FLAG));
    // A DEVINST value that names no device gives CR_INVALID_DEVNODE.
    EXPECT_EQ(CM_Get_Device_ID_ExW(0x7FFFFFF0, id, 200, 0, nullptr), DWORD(CR_INVALID_DEVNODE));

    DEVINST parent = 0;
    EXPECT_EQ(CM_Get_Parent(&parent, data.DevInst, 0), DWORD(CR_SUCCESS));
    EXPECT_EQ(parent, w32::devices::DevInstOf(kKorvanUsb));
    ULONG status = 0, problem = 0;
    EXPECT_EQ(CM_Get_DevNode_Status(&status, &problem, data.DevInst, 0), DWORD(CR_SUCCESS));
    // The printer's failed install shows as CM_PROB_FAILED_INSTALL with DN_HAS_PROBLEM set, while
    // its parent is started with no problem.
    EXPECT_EQ(problem, DWORD(CM_PROB_FAILED_INSTALL));
    EXPECT_TRUE(status & DN_HAS_PROBLEM);
    EXPECT_EQ(CM_Get_DevNode_Status(&status, &problem, parent, 0), DWORD(CR_SUCCESS));
    EXPECT_EQ(problem, 0u);
    EXPECT_EQ(status & (DN_STARTED | DN_HAS_PROBLEM), DWORD(DN_STARTED));

    // A removed device's handle names nothing.
    SP_DEVINFO_DATA usb = DevInfoData();
    HDEVINFO usbSet = Set(nullptr, u"USB", DIGCF_ALLCLASSES);
    ASSERT_TRUE(Member(usbSet, kKorvanUsb, usb));
    // After DIF_REMOVE the DEVINST still held in the SP_DEVINFO_DATA names no device.
    ASSERT_TRUE(SetupDiCallClassInstaller(DIF_REMOVE, usbSet, &usb));
    EXPECT_EQ(CM_Get_Device_ID_ExW(usb.DevInst, id, 200, 0, nullptr), DWORD(CR_INVALID_DEVNODE));
}

TEST_F(Removal, LocateFindsTheRootAndPluggedInDevices) {
    DEVINST root = 0;
    // A null identifier locates the root of the device tree.
    ASSERT_EQ(CM_Locate_DevNodeW(&root, nullptr, CM_LOCATE_DEVNODE_NORMAL), DWORD(CR_SUCCESS));
    WCHAR id[200];
    ASSERT_EQ(CM_Get_Device_IDW(root, id, 200, 0), DWORD(CR_SUCCESS));
    EXPECT_EQ(std::u16string(id), u"HTREE\\ROOT\\0");

    std::u16string lower = kKorvanUsb;
    // Lower-cases ASCII letters only, to show the lookup ignores case.
    for (auto& c : lower) c = char16_t(c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c);
    DEVINST device = 0;
    EXPECT_EQ(CM_Locate_DevNodeW(&device, lower.data(), 0), DWORD(CR_SUCCESS));
    EXPECT_EQ(device, w32::devices::DevInstOf(kKorvanUsb));

    ASSERT_EQ(w32::pnp::Detach(kKorvanUsb), DWORD(ERROR_SUCCESS));
    // Once the device is detached, a normal lookup fails and sets the output to 0, but
    // CM_LOCATE_DEVNODE_PHANTOM still finds it.
    EXPECT_EQ(CM_Locate_DevNodeW(&device, lower.data(), 0), DWORD(CR_NO_SUCH_DEVNODE));
    EXPECT_EQ(device, 0u);
    EXPECT_EQ(CM_Locate_DevNodeW(&device, lower.data(), CM_LOCATE_DEVNODE_PHANTOM), DWORD(CR_SUCCESS));
    // An identifier with only one backslash is refused as CR_INVALID_DEVICE_ID.
    std::u16string bad = u"USB\\NOSLASHES";
    EXPECT_EQ(CM_Locate_DevNodeW(&device, bad.data(), 0), DWORD(CR_INVALID_DEVICE_ID));
    EXPECT_EQ(CM_Locate_DevNodeW(&device, nullptr, 0x80), DWORD(CR_INVALID_FLAG));
    EXPECT_EQ(CM_Locate_DevNodeW(nullptr, nullptr, 0), DWORD(CR_INVALID_POINTER));
}

}  // namespace
}  // namespace tam::test
