// The merged HKEY_CLASSES_ROOT, the 32-bit view, the predefined keys, and
// what a user who is not an administrator may do.
#include <algorithm>

#include "registry_fixture.h"
#include "machine/registry.h"

using tam::test::RegistryTest;
using Strings = std::vector<std::u16string>;

namespace {

// Linear search with exact, case-sensitive comparison, so the expected name must use the spelling
// that SubkeyNames returns, such as "Korvan" and not "korvan".
bool Contains(const Strings& names, const std::u16string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Adds nothing to RegistryTest. Each test builds its keys with the fixture's helpers, and a null
// handle from Open counts as "the key did not open".
class RegViews : public RegistryTest {};

// The machine's ".tam" and the user's ".TAM" differ only in case, so the merged root has to treat
// them as one key and choose between them.
TEST_F(RegViews, ClassesRootMergesUserAndMachineClasses) {
    SetString(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\.tam"), u"", u"Tam.Machine");
    SetString(Create(HKEY_CURRENT_USER, u"Software\\Classes\\.TAM"), u"", u"Tam.User");
    Make(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\MachineOnly");
    Make(HKEY_CURRENT_USER, u"Software\\Classes\\UserOnly");

    // Reads prefer the user's key.
    HKEY tam = Open(HKEY_CLASSES_ROOT, u".tam", KEY_READ);
    // ASSERT and not EXPECT, because the next line reads through this handle and must not run on
    // null.
    ASSERT_NE(tam, nullptr);
    EXPECT_EQ(QueryString(tam, u""), u"Tam.User");
    // The lowercase path still finds "MachineOnly", so lookups in the merged root ignore case.
    HKEY machineOnly = Open(HKEY_CLASSES_ROOT, u"machineonly", KEY_READ);
    EXPECT_NE(machineOnly, nullptr);

    // Both sets of subkeys, each name once, the user's spelling first (CLSID
    // is a fresh machine's own).
    Strings names = SubkeyNames(HKEY_CLASSES_ROOT);
    // The names are in case-insensitive order, since '.' sorts before letters. The duplicate
    // appears once, spelled as in the user's key.
    EXPECT_EQ(names, (Strings{u".TAM", u"CLSID", u"MachineOnly", u"UserOnly"}));
    DWORD count = 0, longest = 0;
    // Only the subkey count and the longest-name length are requested; every other output pointer
    // is null.
    ASSERT_EQ(RegQueryInfoKeyW(HKEY_CLASSES_ROOT, nullptr, nullptr, nullptr, &count, &longest, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(count, 4u);
    // 11 is the character count of "MachineOnly", the longest of the four names, with no
    // terminator counted.
    EXPECT_EQ(longest, 11u);

    // An administrator's new key goes to the machine's classes.
    DWORD disposition = 0;
    HKEY created = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, u"Tam.Document\\DefaultIcon", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &created, &disposition),
              ERROR_SUCCESS);
    // Track is given handles that come straight from the API rather than from the fixture's
    // helpers.
    Track(created);
    EXPECT_EQ(disposition, DWORD(REG_CREATED_NEW_KEY));
    SetString(created, u"", u"Tamsheetui.dll,0");
    HKEY machineSide = Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\Tam.Document\\DefaultIcon", KEY_READ);
    ASSERT_NE(machineSide, nullptr);
    EXPECT_EQ(QueryString(machineSide, u""), u"Tamsheetui.dll,0");
    // The new key must not also appear on the user's side; it exists only under the machine's
    // classes.
    EXPECT_EQ(Open(HKEY_CURRENT_USER, u"Software\\Classes\\Tam.Document", KEY_READ), nullptr);

    // Deleting the user's key lets the machine's show through.
    ASSERT_EQ(RegDeleteKeyW(HKEY_CLASSES_ROOT, u".tam"), ERROR_SUCCESS);
    HKEY after = Open(HKEY_CLASSES_ROOT, u".tam", KEY_READ);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(QueryString(after, u""), u"Tam.Machine");
    // The machine's spelling ".tam" now appears. The list grows to five names, still in
    // case-insensitive order, with "Tam.Document" between "MachineOnly" and "UserOnly".
    EXPECT_EQ(SubkeyNames(HKEY_CLASSES_ROOT), (Strings{u".tam", u"CLSID", u"MachineOnly", u"Tam.Document", u"UserOnly"}));
}

// KEY_WOW64_32KEY on a create under SOFTWARE puts the key below SOFTWARE\Wow6432Node, and the
// plain 64-bit path can read it there.
TEST_F(RegViews, ThirtyTwoBitViewOfSoftwareIsWow6432Node) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Korvan\\Tamsheet", KEY_ALL_ACCESS | KEY_WOW64_32KEY);
    SetString(key, u"Bits", u"32");
    HKEY redirected = Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Wow6432Node\\Korvan\\Tamsheet", KEY_READ);
    ASSERT_NE(redirected, nullptr);
    EXPECT_EQ(QueryString(redirected, u"Bits"), u"32");
    // The default view of a 64-bit process, and the explicit 64-bit view, do not see it.
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Korvan", KEY_READ), nullptr);
    // Asking for the 64-bit view explicitly behaves like the default view: neither is redirected.
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Korvan", KEY_READ | KEY_WOW64_64KEY), nullptr);
    // The 32-bit view finds the key under its unredirected path, so the redirection applies to the
    // requested view on both create and open.
    EXPECT_NE(Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Korvan\\Tamsheet", KEY_READ | KEY_WOW64_32KEY), nullptr);

    // SOFTWARE itself in the 32-bit view, and a relative open from the 64-bit SOFTWARE.
    HKEY software32 = Open(HKEY_LOCAL_MACHINE, u"SOFTWARE", KEY_READ | KEY_WOW64_32KEY);
    ASSERT_NE(software32, nullptr);
    EXPECT_TRUE(Contains(SubkeyNames(software32), u"Korvan"));
    HKEY software64 = Open(HKEY_LOCAL_MACHINE, u"SOFTWARE", KEY_READ);
    // The view flag applies to the relative open itself, even when the parent handle came from the
    // 64-bit view.
    EXPECT_NE(Open(software64, u"Korvan", KEY_READ | KEY_WOW64_32KEY), nullptr);
    EXPECT_EQ(Open(software64, u"Korvan", KEY_READ), nullptr);

    // What each view says about the program folders.
    HKEY cv32 = Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", KEY_READ | KEY_WOW64_32KEY);
    HKEY cv64 = Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", KEY_READ);
    EXPECT_EQ(QueryString(cv32, u"ProgramFilesDir"), u"C:\\Program Files (x86)");
    EXPECT_EQ(QueryString(cv64, u"ProgramFilesDir"), u"C:\\Program Files");

    // Classes and keys outside SOFTWARE are the same in both views.
    HKEY classes = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\Tam.Shared", KEY_ALL_ACCESS | KEY_WOW64_32KEY);
    ASSERT_NE(classes, nullptr);
    EXPECT_NE(Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\Tam.Shared", KEY_READ), nullptr);
    // SYSTEM has no Wow6432Node copy, so the 32-bit flag leaves this path as it is.
    EXPECT_NE(Open(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Services", KEY_READ | KEY_WOW64_32KEY), nullptr);
    EXPECT_EQ(RegDeleteKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Korvan\\Tamsheet", KEY_WOW64_32KEY, 0), ERROR_SUCCESS);
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Wow6432Node\\Korvan\\Tamsheet", KEY_READ), nullptr);
}

// The same registry fixture, with the machine marked as 32-bit through its settings.
class RegViews32BitMachine : public RegistryTest {
    w32::MachineSettings MakeSettings() const override {
        auto settings = RegistryTest::MakeSettings();
        settings.is64Bit = false;
        return settings;
    }
};

// On a 32-bit machine KEY_WOW64_32KEY changes nothing. The key lands at the plain path, and no
// Wow6432Node exists. The print environments list only the x86 entry, without the "Windows x64"
// key that the 64-bit machine has.
TEST_F(RegViews32BitMachine, HasNoRedirection) {
    SetString(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Korvan", KEY_ALL_ACCESS | KEY_WOW64_32KEY), u"Bits", u"32");
    HKEY plain = Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Korvan", KEY_READ);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(QueryString(plain, u"Bits"), u"32");
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Wow6432Node", KEY_READ), nullptr);
    HKEY environments = Open(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Print\\Environments", KEY_READ);
    EXPECT_EQ(SubkeyNames(environments), Strings{u"Windows NT x86"});
}

// HKEY_CURRENT_USER, HKEY_USERS\<sid> and RegOpenCurrentUser must all reach the same key. A value
// written through one is read through the other two.
TEST_F(RegViews, PredefinedKeysAndTheUsersKey) {
    // HKEY_CURRENT_USER is the user's key below HKEY_USERS.
    const std::u16string sid = w32::UserSidString(u"User");
    // rfind with a start position of 0 returns 0 only when the string begins with that prefix.
    EXPECT_EQ(sid.rfind(u"S-1-5-21-", 0), 0u);
    // The SID does not depend on how the user name is cased.
    EXPECT_EQ(sid, w32::UserSidString(u"USER"));
    Strings users = SubkeyNames(HKEY_USERS);
    // HKEY_USERS holds exactly these two subkeys, in this order.
    EXPECT_EQ(users, (Strings{u".DEFAULT", sid}));
    SetString(Create(HKEY_CURRENT_USER, u"Software\\Korvan"), u"Where", u"user");
    HKEY viaUsers = Open(HKEY_USERS, sid + u"\\Software\\Korvan", KEY_READ);
    ASSERT_NE(viaUsers, nullptr);
    EXPECT_EQ(QueryString(viaUsers, u"Where"), u"user");
    HKEY current = nullptr;
    ASSERT_EQ(RegOpenCurrentUser(KEY_READ, &current), ERROR_SUCCESS);
    Track(current);
    HKEY viaCurrent = Open(current, u"Software\\Korvan", KEY_READ);
    ASSERT_NE(viaCurrent, nullptr);
    EXPECT_EQ(QueryString(viaCurrent, u"Where"), u"user");
    // An empty subpath opens HKEY_CURRENT_CONFIG itself.
    EXPECT_NE(Open(HKEY_CURRENT_CONFIG, u"", KEY_READ), nullptr);
}

// A fresh machine must already hold these values and keys before any test writes to it.
TEST_F(RegViews, FreshMachineHasTheStandardKeys) {
    // One expected string value: the root and path of its key, the value name and its text.
    struct Case {
        HKEY root;
        const char16_t* path;
        const char16_t* name;
        const char16_t* value;
    };
    const Case cases[] = {
        {HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", u"CurrentVersion", u"6.3"},
        {HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", u"CurrentBuild", u"19045"},
        {HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", u"ProductName", u"Windows 10 Pro"},
        {HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", u"CommonFilesDir",
         u"C:\\Program Files\\Common Files"},
        {HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Nls\\Language", u"Default", u"0409"},
        {HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64", u"Directory",
         u"x64"},
        {HKEY_CURRENT_USER, u"Control Panel\\International", u"LocaleName", u"en-US"},
        {HKEY_CURRENT_USER, u"Control Panel\\International", u"iCountry", u"1"},
        {HKEY_USERS, u".DEFAULT\\Control Panel\\International", u"Locale", u"00000409"},
        {HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
         u"Common Programs", u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"},
    };
    for (const auto& c : cases) {
        HKEY key = Open(c.root, c.path, KEY_READ);
        // ASSERT stops the test on the first missing key, with its path in the failure message,
        // before QueryString can run on null.
        ASSERT_NE(key, nullptr) << w32::ToUtf8(c.path);
        EXPECT_EQ(QueryString(key, c.name), c.value) << w32::ToUtf8(c.path) << " " << w32::ToUtf8(c.name);
    }
    // These keys must exist, but none of their values is checked.
    for (const char16_t* path : {u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors",
                                 u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers",
                                 u"SYSTEM\\CurrentControlSet\\Services", u"SOFTWARE\\Classes",
                                 u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"})
        EXPECT_NE(Open(HKEY_LOCAL_MACHINE, path, KEY_READ), nullptr) << w32::ToUtf8(path);
    HKEY nt = Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", KEY_READ);
    DWORD type = 0;
    // The value is compared as four raw bytes. The explicit length is needed because the literal
    // has embedded zero bytes, which would end a plain C string early.
    EXPECT_EQ(Query(nt, u"CurrentMajorVersionNumber", &type), tam::test::Bytes("\x0a\0\0\0", 4));
    EXPECT_EQ(type, DWORD(REG_DWORD));
}

// A user who is not an elevated administrator.
struct UserCase {
    const char* label;
    bool administrator;
    bool uacFiltered;
};

// Lets gtest print the case by its label instead of dumping raw bytes.
void PrintTo(const UserCase& c, std::ostream* os) { *os << c.label; }

// MakeSettings reads GetParam(), so each instantiated case builds its own machine with that user's
// rights.
class RegStandardUser : public RegistryTest, public testing::WithParamInterface<UserCase> {
protected:
    w32::MachineSettings MakeSettings() const override {
        auto settings = RegistryTest::MakeSettings();
        settings.administrator = GetParam().administrator;
        settings.uacFiltered = GetParam().uacFiltered;
        return settings;
    }
};

TEST_P(RegStandardUser, CannotChangeTheMachinesKeys) {
    HKEY key = reinterpret_cast<HKEY>(0x5555);
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Korvan", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(key, nullptr);
    // This asks for KEY_READ and is still denied, because the key does not exist and creating it
    // is a change.
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Korvan", 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr),
              ERROR_ACCESS_DENIED);  // a new key is a change, whatever the rights asked
    // Write rights on an existing machine key are refused at open. HKEY_USERS\.DEFAULT is treated
    // the same way on the next line.
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE", 0, KEY_WRITE, &key), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegOpenKeyExW(HKEY_USERS, u".DEFAULT", 0, KEY_SET_VALUE, &key), ERROR_ACCESS_DENIED);
    // The byte count is 4: u"y" is two char16_t values, the letter and its terminator.
    EXPECT_EQ(RegSetValueExW(HKEY_LOCAL_MACHINE, u"x", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"y"), 4),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors"),
              ERROR_ACCESS_DENIED);

    // Reading is allowed; so is opening an existing key through RegCreateKeyEx.
    DWORD disposition = 0;
    HKEY existing = nullptr;
    // The same call that failed for a new key succeeds here, because SOFTWARE\Microsoft exists and
    // only read access is asked.
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft", 0, nullptr, 0, KEY_READ, nullptr, &existing,
                              &disposition),
              ERROR_SUCCESS);
    Track(existing);
    EXPECT_EQ(disposition, DWORD(REG_OPENED_EXISTING_KEY));
    // MAXIMUM_ALLOWED gives the rights that this user has, not a refusal. Listing works, but
    // setting a value through the handle is still denied.
    HKEY maximum = Open(HKEY_LOCAL_MACHINE, u"SOFTWARE", MAXIMUM_ALLOWED);
    ASSERT_NE(maximum, nullptr);
    EXPECT_FALSE(SubkeyNames(maximum).empty());
    EXPECT_EQ(RegSetValueExW(maximum, u"x", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"y"), 4), ERROR_ACCESS_DENIED);

    // The user's own keys are his to change; his new classes go to his own part.
    SetString(Create(HKEY_CURRENT_USER, u"Software\\Korvan"), u"Name", u"mine");
    HKEY created = Create(HKEY_CLASSES_ROOT, u"Tam.UserDocument");
    ASSERT_NE(created, nullptr);
    EXPECT_NE(Open(HKEY_CURRENT_USER, u"Software\\Classes\\Tam.UserDocument", KEY_READ), nullptr);
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\Tam.UserDocument", KEY_READ), nullptr);
}

// A filtered administrator is expected to be refused exactly like a standard user.
const UserCase kUsers[] = {{"StandardUser", false, false}, {"FilteredAdministrator", true, true}};
// The name generator turns each label into the instance's test name.
INSTANTIATE_TEST_SUITE_P(All, RegStandardUser, testing::ValuesIn(kUsers),
                         [](const testing::TestParamInfo<UserCase>& info) { return info.param.label; });

}  // namespace
