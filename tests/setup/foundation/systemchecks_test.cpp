// The Windows version class, the 64-bit test and the installed printer of a
// model.
#include <gtest/gtest.h>

#include "machine/debuglog.h"
#include "setup/foundation/systemops.h"
#include "setup_fixture.h"
#include "support/case_names.h"
#include "support/printer_fixture.h"

namespace tam::test {
namespace {

struct VersionCase {
    const char* name;
    DWORD platform, major, minor;
    // kBasic rows pass false as the second argument of ClassifyOsVersion, so the product type must
    // not be relied on.
    BYTE productType;  // 0: only the basic record could be read
    int serverR2;
    UINT id;
};
void PrintTo(const VersionCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

// The values of wProductType that are used here. The DomainController row uses 2 directly and
// expects the same id as Server2016.
constexpr BYTE kBasic = 0, kWorkstation = 1, kServer = 3;

const VersionCase kVersions[] = {
    {"Windows2000", 2, 5, 0, kWorkstation, 0, 0},
    {"WindowsXP", 2, 5, 1, kWorkstation, 0, 7},
    {"WindowsXPBasicRecord", 2, 5, 1, kBasic, 0, 7},
    {"Server2003BasicRecord", 2, 5, 2, kBasic, 1, 8},
    {"WindowsXPx64", 2, 5, 2, kWorkstation, 1, 14},
    {"Server2003R2", 2, 5, 2, kServer, 1, 12},
    {"Server2003", 2, 5, 2, kServer, 0, 8},
    {"VistaBasicRecord", 2, 6, 0, kBasic, 0, 0},
    {"Vista", 2, 6, 0, kWorkstation, 0, 9},
    {"Server2008", 2, 6, 0, kServer, 0, 10},
    {"Windows7", 2, 6, 1, kWorkstation, 0, 11},
    {"Server2008R2", 2, 6, 1, kServer, 0, 13},
    {"Windows8", 2, 6, 2, kWorkstation, 0, 15},
    {"Server2012", 2, 6, 2, kServer, 0, 16},
    {"Windows81", 2, 6, 3, kWorkstation, 0, 17},
    {"Server2012R2", 2, 6, 3, kServer, 0, 18},
    {"Windows10", 2, 10, 0, kWorkstation, 0, 19},
    {"Server2016", 2, 10, 0, kServer, 0, 20},
    {"DomainController", 2, 10, 0, 2, 0, 20},
    {"Minor64", 2, 6, 4, kWorkstation, 0, 0},
    {"Major11", 2, 11, 0, kWorkstation, 0, 0},
    {"Windows98", 1, 4, 10, kWorkstation, 0, 0},
    {"Win32sOnXPNumbers", 0, 5, 1, kWorkstation, 0, 0},
};

class VersionTable : public testing::TestWithParam<VersionCase> {};

TEST_P(VersionTable, ClassifiesTheRecord) {
    const VersionCase& c = GetParam();
    // Zero-initialised, so only the fields set below differ from a blank record.
    OSVERSIONINFOEXW version{};
    version.dwOSVersionInfoSize = sizeof(version);
    version.dwPlatformId = c.platform;
    version.dwMajorVersion = c.major;
    version.dwMinorVersion = c.minor;
    version.wProductType = c.productType;
    EXPECT_EQ(ClassifyOsVersion(version, c.productType != kBasic, c.serverR2), c.id);
}

INSTANTIATE_TEST_SUITE_P(Windows, VersionTable, testing::ValuesIn(kVersions),
                         [](const auto& info) { return std::string(info.param.name); });

// The class as the machine's version gives it.
struct MachineVersionCase {
    const char* name;
    DWORD major, minor;
    BYTE productType;
    bool serverR2;
    UINT id;
    const char* log;
};
void PrintTo(const MachineVersionCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

const MachineVersionCase kMachineVersions[] = {
    {"Windows10", 10, 0, kWorkstation, false, 19, " ==== 返回：19 ,  OS PlatformID：2, OS MaxID：10 , OS MinID：0 ====="},
    {"Server2016", 10, 0, kServer, false, 20, " ==== 返回：20 ,  OS PlatformID：2, OS MaxID：10 , OS MinID：0 ====="},
    {"Windows7", 6, 1, kWorkstation, false, 11, " ==== 返回：11 ,  OS PlatformID：2, OS MaxID：6 , OS MinID：1 ====="},
    {"WindowsXP", 5, 1, kWorkstation, false, 7, " ==== 返回：7 ,  OS PlatformID：2, OS MaxID：5 , OS MinID：1 ====="},
    {"Server2003R2", 5, 2, kServer, true, 12, " ==== 返回：12 ,  OS PlatformID：2, OS MaxID：5 , OS MinID：2 ====="},
    {"Server2003", 5, 2, kServer, false, 8, " ==== 返回：8 ,  OS PlatformID：2, OS MaxID：5 , OS MinID：2 ====="},
    {"WindowsXPx64", 5, 2, kWorkstation, true, 14, " ==== 返回：14 ,  OS PlatformID：2, OS MaxID：5 , OS MinID：2 ====="},
};

class MachineVersion : public SetupTest, public testing::WithParamInterface<MachineVersionCase> {};

TEST_P(MachineVersion, IsReadAndLogged) {
    // These settings are what the simulated machine's version calls report to GetOsVersionId.
    w32::MachineSettings& settings = machine().MutableSettings();
    settings.osMajor = GetParam().major;
    settings.osMinor = GetParam().minor;
    settings.productType = GetParam().productType;
    settings.serverR2 = GetParam().serverR2;
    w32::DebugLogClear();
    // Preset to 99 so that a call that never writes id fails the check.
    UINT id = 99;
    EXPECT_EQ(GetOsVersionId(id), 0);
    EXPECT_EQ(id, GetParam().id);
    // The log must be exactly a heading followed by one line giving the id, platform, major and
    // minor in that order, full-width colons included.
    EXPECT_EQ(w32::DebugLogText(), std::string(" ======= 系统ID =======") + GetParam().log);
}

INSTANTIATE_TEST_SUITE_P(Machines, MachineVersion, testing::ValuesIn(kMachineVersions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SetupTest, SixtyFourBitFollowsTheMachine) {
    // The test machine is 64-bit unless a test changes it.
    EXPECT_EQ(Is64BitWindows(), 1);
    machine().MutableSettings().is64Bit = false;
    EXPECT_EQ(Is64BitWindows(), 0);
}

class InstalledPrinter : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        DriverFiles t45;
        t45.name = u"Korvan T45 Series";
        ASSERT_EQ(InstallDriver(machine(), t45), DWORD(ERROR_SUCCESS));
        DriverFiles other;
        other.name = u"Other Maker Laser";
        other.driverFile = u"other.dll";
        ASSERT_EQ(InstallDriver(machine(), other), DWORD(ERROR_SUCCESS));
        PrinterSettings onLpt;
        onLpt.port = u"LPT1:";
        ASSERT_EQ(AddTestPrinter(u"Other on LPT1", u"Other Maker Laser", onLpt), DWORD(ERROR_SUCCESS));
        ASSERT_EQ(AddTestPrinter(u"T45 on LPT1", u"Korvan T45 Series", onLpt), DWORD(ERROR_SUCCESS));
        ASSERT_EQ(AddTestPrinter(u"T45 to file", u"Korvan T45 Series"), DWORD(ERROR_SUCCESS));
        ASSERT_EQ(AddTestPrinter(u"T45 second on LPT1", u"Korvan T45 Series", onLpt), DWORD(ERROR_SUCCESS));
    }
    static std::u16string Lookup(const char16_t* model, const char16_t* port, int* result = nullptr) {
        WCHAR name[260];
        // Seeded with text so each case shows whether the call overwrote the buffer, including
        // with the empty text.
        lstrcpyW(name, u"previous printer");
        const int answer = GetInstalledPrinterModel(name, model, port);
        if (result) *result = answer;
        return name;
    }
};

TEST_F(InstalledPrinter, IsTheFirstOfTheModelsDriverOnThePort) {
    int result = 0;
    const std::u16string onLpt = Lookup(u"Korvan T45 Series", u"LPT1:", &result);
    // Either LPT1 printer of the model is accepted; the test does not fix which one is found
    // first.
    EXPECT_TRUE(onLpt == u"T45 on LPT1" || onLpt == u"T45 second on LPT1") << w32::ToUtf8(onLpt);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Lookup(u"Korvan T45 Series", u"FILE:"), u"T45 to file");
}

TEST_F(InstalledPrinter, AMissIsTheEmptyText) {
    int result = 0;
    // A miss still answers 1 and leaves the buffer empty.
    EXPECT_EQ(Lookup(u"Korvan T45 Series", u"COM1:", &result), u"");  // another port
    EXPECT_EQ(result, 1);
    // Ports are compared case-sensitively, so lpt1: misses.
    EXPECT_EQ(Lookup(u"Korvan T45 Series", u"lpt1:"), u"");  // ports match exactly
    EXPECT_EQ(Lookup(u"Korvan T42 Series", u"LPT1:"), u"");  // no printer of the model
    EXPECT_EQ(Lookup(u"Unknown Model", u"LPT1:"), u"");      // no driver name
    EXPECT_EQ(Lookup(u"Korvan T45 Series", nullptr), u"");
}

TEST_F(InstalledPrinter, TheNameIsCutToTheBuffer) {
    WCHAR name[6];
    GetInstalledPrinterModel(name, u"Korvan T45 Series", u"FILE:");
    // A 6-character buffer holds 5 characters and the terminator: "T45 to file" becomes "T45 t".
    EXPECT_EQ(std::u16string(name), u"T45 t");
}

}  // namespace
}  // namespace tam::test
