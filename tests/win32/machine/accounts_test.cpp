// The machine's users and their profiles: the service accounts and the
// machine's user listed in ProfileList from the start, and users added by a
// test with their folders.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "machine/accounts.h"
#include "machine/registry.h"
#include "support/machine_fixture.h"

namespace {

class Accounts : public tam::test::MachineTest {
protected:
    // ProfileImagePath of a SID, as its stored text; empty when missing.
    std::u16string ProfilePath(const std::u16string& sid) {
        auto registry = w32::Registry::Current();
        auto key = registry->Find(registry->LocalMachine(),
                                  u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\" + sid);
        if (!key) return {};
        const w32::RegistryValue* value = key->FindValue(u"ProfileImagePath");
        if (!value || value->type != REG_EXPAND_SZ) return {};
        std::u16string text(reinterpret_cast<const char16_t*>(value->data.data()), value->data.size() / 2);
        if (!text.empty() && text.back() == 0) text.pop_back();
        return text;
    }
};

TEST_F(Accounts, ANewMachineListsTheServiceProfilesAndItsUser) {
    EXPECT_EQ(ProfilePath(u"S-1-5-18"), u"%systemroot%\\system32\\config\\systemprofile");
    EXPECT_EQ(ProfilePath(u"S-1-5-19"), u"%systemroot%\\ServiceProfiles\\LocalService");
    EXPECT_EQ(ProfilePath(u"S-1-5-20"), u"%systemroot%\\ServiceProfiles\\NetworkService");
    EXPECT_EQ(ProfilePath(w32::UserSidString(u"User")), u"C:\\Users\\User");
}

TEST_F(Accounts, AddedUsersGetAProfileAndTheirFolders) {
    const std::u16string ana = w32::AddMachineUser(machine(), u"Ana");
    const std::u16string bo = w32::AddMachineUser(machine(), u"Bo");
    const std::u16string domain = w32::UserSidString(u"User").substr(0, w32::UserSidString(u"User").rfind(u'-') + 1);
    EXPECT_EQ(ana, domain + u"1002");
    EXPECT_EQ(bo, domain + u"1003");
    EXPECT_EQ(ProfilePath(ana), u"C:\\Users\\Ana");
    EXPECT_TRUE(std::filesystem::is_directory(HostPath(u"C:\\Users\\Ana\\AppData\\Roaming")));
    EXPECT_TRUE(std::filesystem::is_directory(HostPath(u"C:\\Users\\Bo\\Desktop")));
    // Adding a user again keeps its account.
    EXPECT_EQ(w32::AddMachineUser(machine(), u"ana"), ana);
    EXPECT_EQ(w32::AddMachineUser(machine(), u"User"), w32::UserSidString(u"User"));
    // The profiles survive the machine's closing.
    Reopen();
    EXPECT_EQ(ProfilePath(bo), u"C:\\Users\\Bo");
    EXPECT_THROW(w32::AddMachineUser(machine(), u"a\\b"), w32::MachineError);
}

}  // namespace
