// A Setup machine for the USB search: printers plugged in as the USB bus
// reports them (the package's models of the setup description fixture and
// other devices made for a case), the printer behind each printing
// interface, and printer queues on their ports.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>

#include <string>
#include <vector>

#include "machine/debuglog.h"
#include "machine/devicetree.h"
#include "machine/simdevices.h"
#include "machine/usbprinter.h"
#include "machinesetup/machinesetup.h"
#include "setup/foundation/setup_devices.h"
#include "umpnpmgr/pnp.h"

namespace tam::test {

namespace dev = w32::devices;

class UsbSearchTest : public SetupDeviceTest {
protected:
    void TearDown() override {
        for (HANDLE printer : printers_) ClosePrinter(printer);
        printers_.clear();
        SetupDeviceTest::TearDown();
    }

    // A device of the package (or any other) on a USB port of its own, with
    // the interfaces of the given classes, each naming the port; its
    // printer answers as `description` says.
    static std::u16string AttachDevice(const std::u16string& instanceId, DWORD portNumber, bool ipp, bool printing,
                                       const dev::UsbPrinterDescription& description = {}) {
        dev::DeviceTraits device;
        device.instanceId = instanceId;
        device.hardwareIds = {instanceId.substr(0, instanceId.rfind(u'\\'))};
        w32::RegistryValue port;
        port.name = u"Port Number";
        port.type = REG_DWORD;
        port.data = {BYTE(portNumber), 0, 0, 0};
        for (const GUID* kind : {&dev::kIppUsbInterfaceClass, &dev::kUsbPrintInterfaceClass}) {
            if ((kind == &dev::kIppUsbInterfaceClass && !ipp) || (kind == &dev::kUsbPrintInterfaceClass && !printing))
                continue;
            dev::InterfaceTraits face;
            face.classGuid = *kind;
            face.parameters = {port};
            device.interfaces.push_back(face);
        }
        EXPECT_EQ(w32::pnp::Attach(device), DWORD(ERROR_SUCCESS));
        dev::UsbPrinterDescription described = description;
        described.ippOverUsb = ipp;
        dev::DescribeUsbPrinter(instanceId, described);
        return instanceId;
    }

    // The path of a device's interface of a class.
    static std::u16string InterfacePathOf(const std::u16string& instanceId, const GUID& kind) {
        for (const auto& face : Tree().InterfacesOf(instanceId))
            if (face.classGuid == kind) return face.path;
        return {};
    }

    // The requests a printer received, and what was written to it.
    static std::vector<WORD> Requests(const std::u16string& function) {
        std::vector<WORD> requests;
        for (const auto& entry : dev::UsbPrinterLog(function))
            if (entry.event == dev::UsbPrinterEvent::Request) requests.push_back(entry.command);
        return requests;
    }
    static std::vector<std::string> Writes(const std::u16string& function) {
        std::vector<std::string> writes;
        for (const auto& entry : dev::UsbPrinterLog(function))
            if (entry.event == dev::UsbPrinterEvent::Write) writes.push_back(entry.bytes);
        return writes;
    }

    // A queue on a port, its handle kept open till the test ends.
    HANDLE Queue(const std::u16string& name, const std::u16string& port, DWORD attributes = 0) {
        setup::PrinterSettings settings;
        settings.port = port;
        settings.attributes = attributes;
        setup::DriverFiles driver;
        EXPECT_EQ(setup::InstallPrinter(machine(), driver, name, settings), DWORD(ERROR_SUCCESS));
        HANDLE printer = nullptr;
        PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
        EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &printer, &defaults));
        printers_.push_back(printer);
        return printer;
    }
    static DWORD Attributes(HANDLE printer) {
        DWORD needed = 0;
        GetPrinterW(printer, 2, nullptr, 0, &needed);
        std::vector<BYTE> block(needed);
        if (!GetPrinterW(printer, 2, block.data(), needed, &needed)) return ~0u;
        return reinterpret_cast<PRINTER_INFO_2W*>(block.data())->Attributes;
    }

private:
    std::vector<HANDLE> printers_;
};

}  // namespace tam::test
