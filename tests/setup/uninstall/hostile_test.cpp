// The whole road with a setup description whose texts are missing, empty
// or hostile, on the installed machine: texts that would name a system
// folder, the printer-driver folder, another product's or another user's
// things, or every device of the machine remove nothing but the package's
// own entries. The package is installed with the sound description; the
// spoilt one is loaded before the removal, as the uninstaller would read it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "installed_machine.h"
#include "package_entries.h"
#include "support/case_names.h"

namespace tam::test {
namespace {

struct HostileCase {
    const char* name;
    const char* from;  // a text of the sound description
    const char* to;    // what it becomes
    // Another's file that the spoilt text names, put there first; none
    // when null.
    const char16_t* bystander = nullptr;
};
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

const HostileCase kHostile[] = {
    {"DirsEmpty", "<Dir>\\Korvan</Dir>\n      <Dir>\\T4x</Dir>", "<Dir></Dir>\n      <Dir></Dir>"},
    {"DirsAbsent", "<Dir>\\Korvan</Dir>\n      <Dir>\\T4x</Dir>", ""},
    {"DirBackslash", "<Dir>\\T4x</Dir>", "<Dir>\\</Dir>"},
    {"DirUpTheTree", "<Dir>\\T4x</Dir>", "<Dir>..</Dir>"},
    {"DirOnlyTheMaker", "<Dir>\\T4x</Dir>", ""},
    {"DirADrive", "<Dir>\\Korvan</Dir>", "<Dir>C:</Dir>"},
    {"StoreVersionFolder", ">tamsheet.inf_amd64_korvan<", ">\\3<"},
    {"StoreBackslash", ">tamsheet.inf_amd64_korvan<", ">\\<"},
    {"StoreUpTheTree", ">tamsheet.inf_amd64_korvan<", ">..<"},
    {"ModelNamesAndKeysEmpty", "<PriModel ID=\"Korvan T42 Series\">Korvan T42 Series</PriModel>",
     "<PriModel ID=\"\"></PriModel>"},
    {"ModelKeyOfTwoLevels", "<PriModel ID=\"Korvan T42 Series\">Korvan T42 Series</PriModel>",
     "<PriModel ID=\"..\\Korvan\">Microsoft\\Windows</PriModel>"},
    {"FlagEmpty", ">USBPRINT\\KORVANT42_SERIES<", "><"},
    {"UsbInfoEmpty", ">USB\\VID_2F1A&amp;PID_0042<", "><"},
    {"ScannerHidEmpty", ">USB\\VID_2F1A&amp;PID_0046&amp;MI_01<", "><"},
    {"MonitorKeyEmpty", "<monitorkey>KorvanPushMonitor</monitorkey>", "<monitorkey></monitorkey>"},
    {"StartUpParamEmpty", "Param=\"KorvanPushMonitor\"", "Param=\"\""},
    {"DataFileUpTheTree", "<uidat>Tamsheetsettings.dat</uidat>",
     "<uidat>..\\..\\..\\Bob\\Documents\\letter.txt</uidat>"},
    {"ProgramGroupOutsideProgramFiles", "<x64 ID=\"Scan\">\\Korvan\\T4x\\Scan\\</x64>",
     "<x64 ID=\"Scan\">\\..\\Users\\Bob\\Documents\\</x64>", u"C:\\Users\\Bob\\Documents\\KorvanScan.exe"},
    {"ProgramFileUpTheTree", "Tools\\%Systembit%\\Scan\\KorvanScan.exe", "..\\..\\..\\Other Maker\\app.exe"},
};

class HostileTexts : public InstalledMachineTest, public testing::WithParamInterface<HostileCase> {
protected:
    static std::string SpoiltDescription(const HostileCase& c) {
        std::ifstream in(SETUP_DESCRIPTION_FIXTURE, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string xml = text.str();
        const size_t at = xml.find(c.from);
        EXPECT_NE(at, std::string::npos) << c.from;
        if (at != std::string::npos) xml.replace(at, std::string(c.from).size(), c.to);
        return xml;
    }
};

TEST_P(HostileTexts, ChangeNothingForeign) {
    InstallEverything();
    ASSERT_FALSE(HasFatalFailure());
    if (GetParam().bystander) foreign::PutFile(GetParam().bystander);
    // Keys below "Software" of the names the model steps delete below a
    // model's key.
    for (const char16_t* name : {u"Printer", u"Scanner", u"Scantool"}) {
        SetString(HKEY_LOCAL_MACHINE, std::u16string(u"Software\\") + name, u"Owner", u"another maker");
        SetString(HKEY_LOCAL_MACHINE, u"Software", name, u"another maker");
    }
    const std::string spoilt = SpoiltDescription(GetParam());
    UseDescription(spoilt.c_str());
    ASSERT_FALSE(HasFatalFailure());
    LoadMultiFuncType();
    const MachineSnapshot before = TakeSnapshot();

    RecordedPage recorded(ModelList());
    recorded.page().UninstallWholeModel();

    EXPECT_EQ(recorded.Positions(), (std::vector<int>{5, 20, 30, 40, 50, 60, 75, 80, 100}));
    std::vector<std::string> allowed = PackageEntries(before);
    for (const std::string& change : IncidentalChanges(before)) allowed.push_back(change);
    EXPECT_EQ(LossesOutside(before, TakeSnapshot(), allowed), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Texts, HostileTexts, testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tam::test
