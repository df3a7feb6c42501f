// The administrator check on the machine's users: an administrator's full
// token counts, a filtered one (Administrators deny-only) does not, on any
// version of Windows.
#include <gtest/gtest.h>

#include "support/machine_fixture.h"
#include "ui/ui/useradmin.h"

namespace tam::test {
namespace {

// administrator and uacFiltered describe the simulated user's token, and osMajor/osMinor the
// Windows version the machine reports; expected is the answer IsUserAdministrator must give.
struct AdminCase {
    const char* name;
    bool administrator;
    bool uacFiltered;
    DWORD osMajor;
    DWORD osMinor;
    bool expected;
};

// Filtering decides the result on every version shown, including the 5.1 rows; a non-administrator
// is refused too.
const AdminCase kAdmins[] = {
    {"AdministratorWindows10", true, false, 10, 0, true},
    {"FilteredAdministratorWindows10", true, true, 10, 0, false},
    {"FilteredAdministratorWindows7", true, true, 6, 1, false},
    {"AdministratorWindowsXP", true, false, 5, 1, true},
    {"FilteredAdministratorWindowsXP", true, true, 5, 1, false},
    {"UserWindows10", false, false, 10, 0, false},
};

void PrintTo(const AdminCase& c, std::ostream* os) { *os << c.name; }

// The parameter shapes the simulated machine through MakeSettings, before the fixture builds it.
// programManifestsVersion is set to true in every case.
class Administrator : public MachineTest, public testing::WithParamInterface<AdminCase> {
protected:
    w32::MachineSettings MakeSettings() const override {
        w32::MachineSettings settings = MachineTest::MakeSettings();
        settings.administrator = GetParam().administrator;
        settings.uacFiltered = GetParam().uacFiltered;
        settings.osMajor = GetParam().osMajor;
        settings.osMinor = GetParam().osMinor;
        settings.programManifestsVersion = true;
        return settings;
    }
};

// IsUserAdministrator takes no arguments, so its answer can come only from the machine the fixture
// built.
TEST_P(Administrator, CountsOnlyAnEnabledAdministratorsGroup) {
    EXPECT_EQ(IsUserAdministrator(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(All, Administrator, testing::ValuesIn(kAdmins),
                         [](const testing::TestParamInfo<AdminCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tam::test
