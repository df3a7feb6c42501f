// The process token as the machine's administrator settings make it: the
// groups with their attributes (a filtered administrator's Administrators
// group only for deny), the buffer protocol of GetTokenInformation, SIDs
// made and compared, membership checks and privileges enabled by name.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "machine/registry.h"
#include "support/case_names.h"
#include "support/machine_fixture.h"

namespace {

// adminsAttributes gives the attributes the Administrators group must carry in the token. elevated
// is the expected TokenIsElevated, and integrity is the label SID as text.
struct TokenCase {
    const char* name;
    bool administrator;
    bool uacFiltered;
    DWORD adminsAttributes;  // 0: the group is not in the token
    TOKEN_ELEVATION_TYPE elevationType;
    DWORD elevated;
    const char16_t* integrity;
};
void PrintTo(const TokenCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

// The filtered administrator has the group only for deny, so it is not enabled. The filtered
// administrator and the standard user expect the same integrity label.
const TokenCase kTokens[] = {
    {"ElevatedAdministrator", true, false, SE_GROUP_MANDATORY | SE_GROUP_ENABLED_BY_DEFAULT | SE_GROUP_ENABLED | SE_GROUP_OWNER,
     TokenElevationTypeFull, 1, u"S-1-16-12288"},
    {"FilteredAdministrator", true, true, SE_GROUP_USE_FOR_DENY_ONLY, TokenElevationTypeLimited, 0, u"S-1-16-8192"},
    {"StandardUser", false, false, 0, TokenElevationTypeDefault, 0, u"S-1-16-8192"},
};

// MakeSettings passes the row's administrator and uacFiltered into the machine settings, so the
// token reflects them.
class Token : public tam::test::MachineTest, public testing::WithParamInterface<TokenCase> {
protected:
    w32::MachineSettings MakeSettings() const override {
        w32::MachineSettings s = MachineTest::MakeSettings();
        s.administrator = GetParam().administrator;
        s.uacFiltered = GetParam().uacFiltered;
        return s;
    }

    void TearDown() override {
        // token_ is set only by Open. Tests that never open one leave it null and nothing is
        // closed.
        if (token_) CloseHandle(token_);
        MachineTest::TearDown();
    }

    // Read and TearDown use token_, so Open must come before Read.
    HANDLE Open(DWORD access = TOKEN_QUERY) {
        EXPECT_TRUE(OpenProcessToken(GetCurrentProcess(), access, &token_));
        return token_;
    }

    // The record of a class read with the size query first, as programs do.
    std::vector<BYTE> Read(TOKEN_INFORMATION_CLASS kind) {
        // The first call must fail with ERROR_INSUFFICIENT_BUFFER and report the size. The second
        // call, given exactly that size, must succeed and report it again. The SIDs in the record
        // point into the returned vector, so they are valid only while it lives.
        DWORD needed = 0;
        SetLastError(0);
        EXPECT_FALSE(GetTokenInformation(token_, kind, nullptr, 0, &needed));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
        std::vector<BYTE> buffer(needed);
        DWORD size = 0;
        EXPECT_TRUE(GetTokenInformation(token_, kind, buffer.data(), needed, &size));
        EXPECT_EQ(size, needed);
        return buffer;
    }

    // The string from ConvertSidToStringSidW is copied and then freed with LocalFree. "(invalid)"
    // lets a failed conversion show up as a mismatch rather than a crash.
    static std::u16string Text(PSID sid) {
        LPWSTR text = nullptr;
        if (!ConvertSidToStringSidW(sid, &text)) return u"(invalid)";
        std::u16string result(text);
        LocalFree(text);
        return result;
    }

    HANDLE token_ = nullptr;
};

// This builds the Administrators SID from the NT authority with two sub-authorities, the one
// parsed from "S-1-5-32-544" further down. The caller frees it with FreeSid.
PSID Administrators() {
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID sid = nullptr;
    EXPECT_TRUE(AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0,
                                         0, &sid));
    return sid;
}

// The walk the administrator check makes: every group of the token against
// the well-known Administrators SID, with the attributes it was found with.
TEST_P(Token, GroupsCarryTheAdministratorsGroupAsTheSettingsSay) {
    Open();
    std::vector<BYTE> buffer = Read(TokenGroups);
    const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
    // Every row, the standard user included, expects more than five groups.
    ASSERT_GT(groups->GroupCount, 5u);
    PSID admins = Administrators();
    DWORD found = 0;
    int matches = 0;
    for (DWORD i = 0; i < groups->GroupCount; ++i) {
        const SID_AND_ATTRIBUTES& group = groups->Groups[i];
        // Every SID lies inside the caller's buffer.
        const BYTE* at = static_cast<const BYTE*>(group.Sid);
        ASSERT_GE(at, buffer.data());
        // The end bound uses GetLengthSid, so a SID that starts inside the buffer but runs past
        // its end also fails.
        ASSERT_LE(at + GetLengthSid(group.Sid), buffer.data() + buffer.size());
        // found keeps the attributes of the last match, and matches counts all of them, so a
        // second Administrators entry fails the count.
        if (EqualSid(group.Sid, admins)) {
            found = group.Attributes;
            ++matches;
        }
    }
    FreeSid(admins);
    // When adminsAttributes is 0, the rows expect no match and found stays 0.
    EXPECT_EQ(matches, GetParam().adminsAttributes ? 1 : 0);
    EXPECT_EQ(found, GetParam().adminsAttributes);
    EXPECT_EQ(Text(groups->Groups[0].Sid), u"S-1-1-0");  // Everyone comes first
}

TEST_P(Token, MembershipCountsOnlyAnEnabledGroup) {
    PSID admins = Administrators();
    // member is seeded with 2 so a call that never writes it matches neither TRUE nor FALSE. With
    // a null token the caller's own token is checked.
    BOOL member = 2;
    ASSERT_TRUE(CheckTokenMembership(nullptr, admins, &member));
    // Only SE_GROUP_ENABLED counts. The filtered administrator's deny-only group gives FALSE even
    // though the group is present.
    EXPECT_EQ(member, (GetParam().adminsAttributes & SE_GROUP_ENABLED) ? TRUE : FALSE);
    FreeSid(admins);
}

TEST_P(Token, ElevationAndIntegrityFollowTheSettings) {
    Open();
    TOKEN_ELEVATION_TYPE type{};
    DWORD size = 0;
    // Fixed-size classes are read straight into their structs. The integrity label carries a SID,
    // so it goes through the two-call Read.
    ASSERT_TRUE(GetTokenInformation(token_, TokenElevationType, &type, sizeof(type), &size));
    EXPECT_EQ(size, sizeof(type));
    EXPECT_EQ(type, GetParam().elevationType);
    TOKEN_ELEVATION elevation{};
    ASSERT_TRUE(GetTokenInformation(token_, TokenElevation, &elevation, sizeof(elevation), &size));
    EXPECT_EQ(elevation.TokenIsElevated, GetParam().elevated);
    std::vector<BYTE> label = Read(TokenIntegrityLevel);
    const auto* mandatory = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(label.data());
    EXPECT_EQ(Text(mandatory->Label.Sid), GetParam().integrity);
    EXPECT_EQ(mandatory->Label.Attributes, DWORD(SE_GROUP_INTEGRITY | SE_GROUP_INTEGRITY_ENABLED));
}

INSTANTIATE_TEST_SUITE_P(All, Token, testing::ValuesIn(kTokens), [](const auto& info) { return info.param.name; });

// The machine has default settings, with no row parameters.
class TokenRecords : public tam::test::MachineTest {};

TEST_F(TokenRecords, UserIsTheMachinesUserSid) {
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    BYTE buffer[128];
    DWORD size = 0;
    ASSERT_TRUE(GetTokenInformation(token, TokenUser, buffer, sizeof(buffer), &size));
    // A SID is 8 header bytes plus 4 per sub-authority: 8 + 5 × 4 = 28 bytes after the
    // SID_AND_ATTRIBUTES.
    EXPECT_EQ(size, sizeof(SID_AND_ATTRIBUTES) + 28u);  // S-1-5-21-a-b-c-1001: five sub-authorities
    LPWSTR text = nullptr;
    ASSERT_TRUE(ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text));
    EXPECT_EQ(std::u16string(text), w32::UserSidString(u"User"));
    LocalFree(text);
    CloseHandle(token);
}

TEST_F(TokenRecords, ShortBuffersGetNothingButTheSize) {
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    DWORD needed = 0;
    ASSERT_FALSE(GetTokenInformation(token, TokenGroups, nullptr, 0, &needed));
    // The buffer is filled with 0xCC so any write by the failing call shows.
    std::vector<BYTE> buffer(needed, 0xCC);
    DWORD size = 0;
    SetLastError(0);
    // One byte short still fails, reports the full size, and writes nothing.
    EXPECT_FALSE(GetTokenInformation(token, TokenGroups, buffer.data(), needed - 1, &size));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(size, needed);
    EXPECT_EQ(buffer[0], 0xCC);  // untouched
    // A fixed-size record of the wrong size is a bad length.
    BYTE small[2];
    SetLastError(0);
    // For a fixed-size class the wrong length is ERROR_BAD_LENGTH, not ERROR_INSUFFICIENT_BUFFER,
    // and size still reports sizeof(TOKEN_ELEVATION).
    EXPECT_FALSE(GetTokenInformation(token, TokenElevation, small, sizeof(small), &size));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_LENGTH));
    EXPECT_EQ(size, sizeof(TOKEN_ELEVATION));
    // A class the layer does not keep fails the Win32 way.
    SetLastError(0);
    EXPECT_FALSE(GetTokenInformation(token, TokenStatistics, buffer.data(), DWORD(buffer.size()), &size));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CALL_NOT_IMPLEMENTED));
    CloseHandle(token);
}

TEST_F(TokenRecords, AccessIsCheckedAndHandlesAreChecked) {
    HANDLE token = nullptr;
    // The handle has only TOKEN_ADJUST_PRIVILEGES, so querying fails for lack of TOKEN_QUERY.
    // After CloseHandle the same value fails as an invalid handle.
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &token));
    DWORD size = 0;
    BYTE buffer[64];
    SetLastError(0);
    EXPECT_FALSE(GetTokenInformation(token, TokenUser, buffer, sizeof(buffer), &size));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    CloseHandle(token);
    SetLastError(0);
    EXPECT_FALSE(GetTokenInformation(token, TokenUser, buffer, sizeof(buffer), &size));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    // The output is preset to a nonzero value to show that the failing call writes null.
    HANDLE none = reinterpret_cast<HANDLE>(0x1234);
    SetLastError(0);
    EXPECT_FALSE(OpenProcessToken(reinterpret_cast<HANDLE>(0x5678), TOKEN_QUERY, &none));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(none, nullptr);
    HANDLE thread = reinterpret_cast<HANDLE>(0x1234);
    SetLastError(0);
    // The thread has no token of its own, so OpenThreadToken fails with ERROR_NO_TOKEN.
    EXPECT_FALSE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &thread));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_TOKEN));
}

// canonical is the text expected back after parsing and formatting, and it is null for rows that
// must fail.
struct SidTextCase {
    const char16_t* text;
    bool valid;
    const char16_t* canonical;
};

// A lowercase prefix and the "BA" alias both parse. A hex authority that fits 32 bits comes back
// in decimal, while one that does not stays hex. 4294967295 is the largest sub-authority, and
// sixteen sub-authorities are refused.
const SidTextCase kSidTexts[] = {
    {u"S-1-5-32-544", true, u"S-1-5-32-544"},
    {u"s-1-1-0", true, u"S-1-1-0"},
    {u"BA", true, u"S-1-5-32-544"},
    {u"S-1-0x000000000005-18", true, u"S-1-5-18"},
    {u"S-1-0x123456789ABC-1", true, u"S-1-0x123456789ABC-1"},
    {u"S-1-5-4294967295", true, u"S-1-5-4294967295"},
    {u"S-1-5-4294967296", false, nullptr},  // a sub-authority is 32 bits
    {u"S-2-5-32", false, nullptr},          // only revision 1
    {u"S-1-5-", false, nullptr},
    {u"S-1--5", false, nullptr},
    {u"S-1-5-1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16", false, nullptr},  // at most 15
    {u"", false, nullptr},
};

TEST(SidText, ParsesAndFormats) {
    // Each failure must set ERROR_INVALID_SID and skip formatting. Parsed SIDs and formatted
    // strings are both freed with LocalFree.
    for (const auto& c : kSidTexts) {
        SCOPED_TRACE(w32::ToUtf8(c.text));
        PSID sid = nullptr;
        SetLastError(0);
        BOOL ok = ConvertStringSidToSidW(c.text, &sid);
        EXPECT_EQ(ok, c.valid ? TRUE : FALSE);
        if (!ok) {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_SID));
            continue;
        }
        LPWSTR text = nullptr;
        ASSERT_TRUE(ConvertSidToStringSidW(sid, &text));
        EXPECT_EQ(std::u16string(text), c.canonical);
        LocalFree(text);
        LocalFree(sid);
    }
}

TEST(Sid, AllocatedSidsCompareByValue) {
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID admins = nullptr, users = nullptr, system = nullptr;
    ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, 32, 544, 0, 0, 0, 0, 0, 0, &admins));
    ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, 32, 545, 0, 0, 0, 0, 0, 0, &users));
    ASSERT_TRUE(AllocateAndInitializeSid(&nt, 1, 18, 0, 0, 0, 0, 0, 0, 0, &system));
    // 8 header bytes + 4 per sub-authority: two give 16 and one gives 12.
    EXPECT_EQ(GetLengthSid(admins), 16u);
    EXPECT_EQ(GetLengthSid(system), 12u);
    PSID parsed = nullptr;
    ASSERT_TRUE(ConvertStringSidToSidW(u"S-1-5-32-544", &parsed));
    EXPECT_TRUE(EqualSid(admins, parsed));
    // The error is seeded with 123 to show that a plain mismatch sets ERROR_SUCCESS rather than
    // leaving the old value.
    SetLastError(123);
    EXPECT_FALSE(EqualSid(admins, users));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    EXPECT_FALSE(EqualSid(admins, system));
    // The first byte of a SID is its revision, so 7 makes it invalid, unlike a mismatch.
    BYTE broken[12] = {7, 1};
    SetLastError(0);
    EXPECT_FALSE(EqualSid(admins, broken));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_SID));
    PSID tooMany = nullptr;
    SetLastError(0);
    // Nine sub-authorities exceed the eight this call takes, so ERROR_INVALID_PARAMETER is
    // expected.
    EXPECT_FALSE(AllocateAndInitializeSid(&nt, 9, 1, 2, 3, 4, 5, 6, 7, 8, &tooMany));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // FreeSid returns null when it succeeds.
    EXPECT_EQ(FreeSid(admins), nullptr);
    FreeSid(users);
    FreeSid(system);
    LocalFree(parsed);
}

}  // namespace
