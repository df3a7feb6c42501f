// The device, driver and driver-store removals on a machine that holds
// other makers' things (a USB keyboard, a hub, another maker's USB printer
// with the printer it enumerates, published driver packages with and
// without the package's model line, printers, drivers, ports, monitors and
// files), run with setup descriptions whose texts are empty, missing or
// hostile: nothing foreign is removed or changed.
#include <gtest/gtest.h>
#include <setupapi.h>

#include "machine_snapshot.h"
#include "setup/foundation/devices.h"
#include "setup/foundation/driverremoval.h"
#include "setup_devices.h"
#include "support/case_names.h"
#include "support/printer_fixture.h"

#include <vector>

namespace tam::test {
namespace {

std::string ForeignInf(const std::string& modelLines) {
    return "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Printer\r\n"
           "ClassGuid={4D36E979-E325-11CE-BFC1-08002BE10318}\r\nProvider=\"Other\"\r\n"
           "DriverVer=01/01/2023,2.0.0.0\r\n\r\n" +
           modelLines;
}

class DriverGuard : public SetupDeviceTest, public testing::WithParamInterface<DescriptionCase> {
protected:
    void SetUp() override {
        SetupDeviceTest::SetUp();
        AttachKeyboard();
        AttachHub();
        Attach(ForeignPrinter());
        // Other makers' published packages: one with the package's model
        // line under its own value, one with the line empty, one without it.
        PublishForeign("withKey", ForeignInf("[Korvan]\r\nKorvan T42 Series = \"Other Series\"\r\n"));
        PublishForeign("emptyValue", ForeignInf("[Korvan.NTx86]\r\nKorvan T42 Series =\r\n"));
        PublishForeign("withoutKey", ForeignInf("[Other]\r\nLaser = \"Other Laser\"\r\n"));
        // Another maker's driver with a printer on a TCP/IP port, a driver
        // no printer uses, and a language monitor.
        DriverFiles other;
        other.name = u"Other Laser Driver";
        other.driverFile = u"otherrend.dll";
        other.dataFile = u"otherdata.gpd";
        other.configFile = u"otherui.dll";
        ASSERT_EQ(InstallDriver(machine(), other), DWORD(ERROR_SUCCESS));
        DriverFiles unused = other;
        unused.name = u"Other Unused Driver";
        ASSERT_EQ(InstallDriver(machine(), unused), DWORD(ERROR_SUCCESS));
        std::u16string portName = u"IP_10.0.0.9";
        PORT_INFO_1W port{portName.data()};
        ASSERT_TRUE(AddPortExW(nullptr, 1, reinterpret_cast<LPBYTE>(&port),
                               const_cast<LPWSTR>(u"Standard TCP/IP Port")));
        PrinterSettings settings;
        settings.port = portName;
        ASSERT_EQ(AddTestPrinter(u"Other Laser", other.name, settings), DWORD(ERROR_SUCCESS));
        MONITOR_INFO_2W monitor{const_cast<LPWSTR>(u"Other Language Monitor"), nullptr,
                                const_cast<LPWSTR>(u"otherlm.dll")};
        ASSERT_TRUE(AddMonitorW(nullptr, 2, reinterpret_cast<LPBYTE>(&monitor)));
        // Files of other products in the Windows folders.
        WriteFile(u"C:\\Windows\\System32\\foreign.dll");
        WriteFile(u"C:\\Windows\\SysWOW64\\foreign32.dll");
        WriteFile(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\OtherColor.icm");
    }

    void PublishForeign(const char* name, const std::string& text) {
        const std::u16string source = u"C:\\OtherSource\\" + w32::FromUtf8(name) + u"\\other.inf";
        WriteFile(source, text);
        ASSERT_TRUE(SetupCopyOEMInfW(source.c_str(), nullptr, SPOST_PATH, 0, nullptr, 0, nullptr, nullptr))
            << name << " " << GetLastError();
    }

    // The removals as the uninstall engine runs them, with the texts of the
    // description, and with empty texts.
    static void RunRemovals() {
        UninstallDevicesByInstanceId();
        RemoveScannerDevices();
        DeleteFlaggedDevices(u"");
        DeleteFlaggedDevices(u"Korvan T42 Series");
        SetPrinterDeviceConfigFlags(u"", 1);
        MarkPrinterDevicesForReinstall(u"");
        RemovePrinterDrivers();
        WCHAR key[1024] = {}, value[1024] = {};
        GetXmlNodeText(u"/SERTUP_INFO/PriName/PriModel", key);
        GetXmlNodeText(u"/SERTUP_INFO/InfInfo/Inf_Data", value);
        RemoveOemInfFiles(key, value);
        GetXmlNodeText(u"/SERTUP_INFO/FaxName/FaxModel", key);
        GetXmlNodeText(u"/SERTUP_INFO/FaxInfData/Inf_Data", value);
        RemoveOemInfFiles(key, value);
        std::vector<XmlNodeText> scanners;
        GetXmlChildValues(u"/SERTUP_INFO/ScannerOem/oem_data", "ID", scanners);
        for (const XmlNodeText& scanner : scanners) RemoveOemInfFiles(scanner.attributeValue, scanner.text);
        RemoveOemInfFiles(u"", u"");
        RemoveOemInfFiles(u"Korvan T42 Series", u"");
    }
};

TEST_P(DriverGuard, NothingForeignIsRemoved) {
    if (GetParam().xml[0]) UseDescription(GetParam().xml);
    const MachineSnapshot before = TakeSnapshot();
    RunRemovals();
    // The spooler was stopped and started again: only its count of starts
    // and the moment of its last change are new.
    const std::string spooler = "HKLM\\SYSTEM\\CurrentControlSet\\Control\\ServiceState\\Spooler : ";
    EXPECT_EQ(ForeignLosses(before, TakeSnapshot(), {spooler + "Starts", spooler + "Since"}),
              std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Descriptions, DriverGuard,
                         testing::Values(
                             // The package's own description, on a machine without the package.
                             DescriptionCase{"PackageOwnOnAMachineWithoutIt", ""},
                             // Nothing at all.
                             DescriptionCase{"Empty", "<SERTUP_INFO></SERTUP_INFO>"},
                             // Empty texts.
                             DescriptionCase{"EmptyTexts", R"(<SERTUP_INFO>
             <USB><USB_Info ID="Korvan T42 Series"></USB_Info></USB>
             <ScannerHID><ScannerInfo ID="Korvan T46 Series"></ScannerInfo></ScannerHID>
             <DEVICEFLAG><Flag ID="Korvan T42 Series"></Flag><Flag ID=""></Flag></DEVICEFLAG>
             <MODEL><Model_Info type="1"></Model_Info></MODEL>
             <FaxName><FaxModel ID=""></FaxModel></FaxName>
             <PONEMENT><tcpmonitor></tcpmonitor><lmmonitor></lmmonitor></PONEMENT>
             <PriName><PriModel ID="Korvan T42 Series"></PriModel></PriName>
             <InfInfo><Inf_Data></Inf_Data></InfInfo>
             <FaxInfData><Inf_Data></Inf_Data></FaxInfData>
             <ScannerOem><oem_data ID=""></oem_data><oem_data ID="Korvan T46 Scanner"></oem_data></ScannerOem>
             <COPYFILES><W7STYLE><Common ID="A"></Common><Common ID="">\Windows\System32\</Common>
               <x64 ID="B">\Windows\System32\spool\drivers\x64\3\</x64></W7STYLE>
               <sourcefile ID="A">foreign.dll</sourcefile><sourcefile ID="">foreign.dll</sourcefile>
               <sourcefile ID="B"></sourcefile><sourcefile ID="B">Driver\</sourcefile></COPYFILES>
           </SERTUP_INFO>)"},
                             // Texts that name more than the package's: a whole bus, a vendor,
                             // every printer, wildcards, Windows' own monitors, folders and
                             // files outside the package's.
                             DescriptionCase{"TextsNamingMoreThanThePackage", R"(<SERTUP_INFO>
             <USB><USB_Info ID="a">USB\</USB_Info><USB_Info ID="b">USB</USB_Info>
               <USB_Info ID="c">USB\VID_04F9</USB_Info><USB_Info ID="d">*</USB_Info>
               <USB_Info ID="e">USB\VID_*&amp;PID_0042</USB_Info><USB_Info ID="f">\VID_04F9&amp;PID_0042</USB_Info></USB>
             <ScannerHID><ScannerInfo ID="Korvan T46 Series">USB\VID_</ScannerInfo>
               <ScannerInfo ID="x">HID\</ScannerInfo></ScannerHID>
             <DEVICEFLAG><Flag ID="Korvan T42 Series">USBPRINT\</Flag><Flag ID="b">USBPRINT</Flag>
               <Flag ID="c">?</Flag></DEVICEFLAG>
             <MODEL><Model_Info type="1">*</Model_Info><Model_Info type="1"> </Model_Info>
               <Model_Info type="1">Other Laser Driver,Other Unused Driver</Model_Info></MODEL>
             <FaxName><FaxModel ID="*">Other Unused Driver*</FaxModel></FaxName>
             <PONEMENT><tcpmonitor>Local Port</tcpmonitor><lmmonitor>Standard TCP/IP Port</lmmonitor></PONEMENT>
             <PriName><PriModel ID="x">Korvan T42 Series</PriModel></PriName>
             <InfInfo><Inf_Data>*</Inf_Data></InfInfo>
             <ScannerOem><oem_data ID="Korvan T42 Series"> </oem_data></ScannerOem>
             <COPYFILES><W7STYLE><Common ID="A">\Windows\System32\</Common><Common ID="C">Windows\SysWOW64\</Common>
               <x64 ID="B">\Windows\..\Windows\System32\spool\drivers\x64\3\</x64></W7STYLE>
               <sourcefile ID="A">*.dll</sourcefile><sourcefile ID="A">..</sourcefile>
               <sourcefile ID="A">C:foreign.dll</sourcefile><sourcefile ID="C">foreign32.dll</sourcefile>
               <sourcefile ID="B">OtherColor.icm</sourcefile></COPYFILES>
           </SERTUP_INFO>)"}),
                         tam::test::CaseNames());

}  // namespace
}  // namespace tam::test
