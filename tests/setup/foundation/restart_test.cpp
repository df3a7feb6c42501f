// The administrator check and the restart of Windows, on the machine's
// token: a restart is asked with the shutdown privilege enabled, and the
// machine writes the request down.
#include <gtest/gtest.h>

#include "machine/shutdownlog.h"
#include "setup/foundation/restart.h"
#include "setup/foundation/systemops.h"
#include "setup_fixture.h"
#include "support/case_names.h"

namespace tam::test {
namespace {

// Each case sets the token's administrator membership and UAC filtering; admin is the value
// IsUserAdmin must return, which is 1 only for an administrator who is not filtered.
struct UserCase {
    const char* name;
    bool administrator, uacFiltered;
    int admin;
};
void PrintTo(const UserCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

class Users : public SetupTest, public testing::WithParamInterface<UserCase> {
protected:
    // Starts from the Setup machine's settings and changes only the two token flags of the case,
    // so every case still runs Setup.exe from the program folder.
    w32::MachineSettings MakeSettings() const override {
        w32::MachineSettings settings = SetupTest::MakeSettings();
        settings.administrator = GetParam().administrator;
        settings.uacFiltered = GetParam().uacFiltered;
        return settings;
    }
};

TEST_P(Users, AreAdministratorsOnlyWithTheGroupEnabled) { EXPECT_EQ(IsUserAdmin(), GetParam().admin); }

// RebootSystem returns 1 and leaves exactly one request in the machine's shutdown log: a forced
// reboot with reason 0, asked by Setup.exe in the program folder, the path the fixture set as
// programPath.
TEST_P(Users, AskForARestartAndItIsWrittenDown) {
    EXPECT_EQ(RebootSystem(), 1);
    const std::vector<w32::ShutdownRequest> requests = w32::ShutdownRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].flags, UINT(EWX_REBOOT | EWX_FORCE));
    EXPECT_EQ(requests[0].reason, 0u);
    EXPECT_EQ(requests[0].program, std::u16string(kProgramFolder) + u"\\Setup.exe");
}

INSTANTIATE_TEST_SUITE_P(Tokens, Users,
                         testing::Values(UserCase{"ElevatedAdministrator", true, false, 1},
                                         UserCase{"FilteredAdministrator", true, true, 0},
                                         UserCase{"StandardUser", false, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tam::test
