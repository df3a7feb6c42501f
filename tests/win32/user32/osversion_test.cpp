// The machine's Windows version as a manifested program sees it: the
// extended version record and the metric that tells Server 2003 R2 from
// Server 2003.
#include <gtest/gtest.h>
#include <windows.h>

#include "support/case_names.h"
#include "support/machine_fixture.h"

namespace {

// One machine per case: the version it reports, its product type and whether it is Server 2003 R2.
// The first three cases all report 5.2 build 3790 and differ only in productType or serverR2, so
// the version numbers alone cannot tell them apart.
struct OsCase {
    const char* name;
    DWORD major, minor, build;
    BYTE productType;
    bool serverR2;
};
// Names each case in gtest's output by its name, as CaseName gives it.
void PrintTo(const OsCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

const OsCase kSystems[] = {
    {"Server2003R2", 5, 2, 3790, VER_NT_SERVER, true},
    {"Server2003", 5, 2, 3790, VER_NT_SERVER, false},
    {"XpProfessionalX64", 5, 2, 3790, VER_NT_WORKSTATION, false},
    {"Windows7", 6, 1, 7601, VER_NT_WORKSTATION, false},
    {"Windows10", 10, 0, 19045, VER_NT_WORKSTATION, false},
    {"Server2016", 10, 0, 14393, VER_NT_SERVER, false},
    {"Windows2000", 5, 0, 2195, VER_NT_WORKSTATION, false},
};

// Each instance builds its machine from MakeSettings: the base fixture's settings, with the
// version, product type and R2 flag of the case laid over them.
class OsVersion : public tam::test::MachineTest, public testing::WithParamInterface<OsCase> {
protected:
    w32::MachineSettings MakeSettings() const override {
        w32::MachineSettings s = MachineTest::MakeSettings();
        s.osMajor = GetParam().major, s.osMinor = GetParam().minor, s.osBuild = GetParam().build;
        s.productType = GetParam().productType;
        s.serverR2 = GetParam().serverR2;
        // Sets the machine to report its version as a program that declares it in its manifest
        // sees it, which is the view this test checks.
        s.programManifestsVersion = true;
        return s;
    }
};

TEST_P(OsVersion, ExtendedRecordAndServerR2Metric) {
    OSVERSIONINFOEXW info;
    // Fills the record with 0xCC first. Any field GetVersionExW leaves unwritten, wReserved
    // included, then fails its check instead of passing because it happened to be zero.
    std::memset(&info, 0xCC, sizeof(info));
    info.dwOSVersionInfoSize = sizeof(info);
    // The extended record is passed through the basic pointer type. GetVersionExW tells the two
    // kinds of record apart by dwOSVersionInfoSize.
    ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&info)));
    EXPECT_EQ(info.dwMajorVersion, GetParam().major);
    EXPECT_EQ(info.dwMinorVersion, GetParam().minor);
    EXPECT_EQ(info.dwBuildNumber, GetParam().build);
    EXPECT_EQ(info.dwPlatformId, DWORD(VER_PLATFORM_WIN32_NT));
    EXPECT_EQ(info.wProductType, GetParam().productType);
    EXPECT_EQ(info.wReserved, 0);
    // Only the R2 case gives 1. The plain Server 2003 case has the same version record, so this
    // metric is the one difference the test checks between them.
    EXPECT_EQ(GetSystemMetrics(SM_SERVERR2), GetParam().serverR2 ? 1 : 0);
    // The basic record gets the same version without the extended fields.
    OSVERSIONINFOW basic{};
    basic.dwOSVersionInfoSize = sizeof(basic);
    ASSERT_TRUE(GetVersionExW(&basic));
    EXPECT_EQ(basic.dwMajorVersion, GetParam().major);
    EXPECT_EQ(basic.dwMinorVersion, GetParam().minor);
}

INSTANTIATE_TEST_SUITE_P(All, OsVersion, testing::ValuesIn(kSystems), [](const auto& info) { return info.param.name; });

}  // namespace
