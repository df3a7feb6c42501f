// Privileges by name and enabled through the process token, as the restart
// of the machine asks for SeShutdownPrivilege before ExitWindowsEx.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "support/machine_fixture.h"

namespace {

class Privileges : public tam::test::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        // The token is opened with both rights the helpers need: TOKEN_QUERY for Attributes and
        // TOKEN_ADJUST_PRIVILEGES for Adjust. ASSERT stops the test before any helper runs on a
        // null handle.
        ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token_));
    }
    void TearDown() override {
        // Released before the base TearDown, the reverse of the order SetUp used.
        CloseHandle(token_);
        MachineTest::TearDown();
    }

    // The attributes the token lists for a privilege; ~0 when it holds none.
    DWORD Attributes(DWORD luid) {
        // A fixed buffer: after the 4-byte count there is room for (1024 - 4) / 12 = 85 entries.
        BYTE buffer[1024];
        DWORD size = 0;
        EXPECT_TRUE(GetTokenInformation(token_, TokenPrivileges, buffer, sizeof(buffer), &size));
        const auto* list = reinterpret_cast<const TOKEN_PRIVILEGES*>(buffer);
        // TOKEN_PRIVILEGES is a DWORD count followed by 12-byte LUID_AND_ATTRIBUTES entries. A
        // token with three privileges must therefore report exactly 4 + 36 = 40 bytes, not the
        // size of the buffer.
        EXPECT_EQ(size, 4 + 12 * list->PrivilegeCount);
        // Only LowPart is compared; the LUIDs used here all have HighPart 0, as
        // NamesHaveWindowsLuids checks.
        for (DWORD i = 0; i < list->PrivilegeCount; ++i)
            if (list->Privileges[i].Luid.LowPart == luid) return list->Privileges[i].Attributes;
        return ~0u;
    }

    // Sets the attributes of one privilege. With DisableAllPrivileges FALSE only the listed entry
    // changes. The previous-state buffer, its byte size and the returned size default to none, so
    // callers that need no old state pass two arguments.
    BOOL Adjust(DWORD luid, DWORD attributes, TOKEN_PRIVILEGES* previous = nullptr, DWORD previousSize = 0,
                DWORD* returned = nullptr) {
        // Value-initialised, so the LUID's HighPart is 0.
        TOKEN_PRIVILEGES change{};
        change.PrivilegeCount = 1;
        change.Privileges[0].Luid.LowPart = luid;
        change.Privileges[0].Attributes = attributes;
        return AdjustTokenPrivileges(token_, FALSE, &change, previousSize, previous, returned);
    }

    HANDLE token_ = nullptr;
};

TEST_F(Privileges, NamesHaveWindowsLuids) {
    struct Case {
        const char16_t* name;
        DWORD luid;
    };
    const Case cases[] = {{SE_SHUTDOWN_NAME, 19}, {u"sedebugprivilege", 20}, {SE_CHANGE_NOTIFY_NAME, 23},
                          {SE_CREATE_SYMBOLIC_LINK_NAME, 35}};
    for (const auto& c : cases) {
        // Both halves are preset to non-zero values, so the checks below prove the call writes
        // each of them.
        LUID luid{0xDEAD, 0x55};
        ASSERT_TRUE(LookupPrivilegeValueW(nullptr, c.name, &luid)) << w32::ToUtf8(c.name);
        EXPECT_EQ(luid.LowPart, c.luid);
        EXPECT_EQ(luid.HighPart, 0);
    }
    LUID luid{};
    SetLastError(0);
    EXPECT_FALSE(LookupPrivilegeValueW(nullptr, u"SeMakeCoffeePrivilege", &luid));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_SUCH_PRIVILEGE));
    // A remote system name still resolves the privilege.
    EXPECT_TRUE(LookupPrivilegeValueW(u"\\\\KORVAN-PC", SE_SHUTDOWN_NAME, &luid));

    // Eight characters are too few for the 19-character name plus its terminator.
    WCHAR name[8];
    DWORD count = 8;
    luid = LUID{19, 0};
    SetLastError(0);
    EXPECT_FALSE(LookupPrivilegeNameW(nullptr, &luid, name, &count));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(count, 20u);  // "SeShutdownPrivilege" and its terminator
    WCHAR full[32];
    count = 32;
    // On success the count leaves out the terminator: 19, not 20.
    ASSERT_TRUE(LookupPrivilegeNameW(nullptr, &luid, full, &count));
    EXPECT_EQ(count, 19u);
    EXPECT_EQ(std::u16string(full), u"SeShutdownPrivilege");
}

TEST_F(Privileges, ShutdownIsHeldDisabledAndCanBeEnabled) {
    EXPECT_EQ(Attributes(19), 0u);  // held, not enabled
    EXPECT_EQ(Attributes(23), DWORD(SE_PRIVILEGE_ENABLED | SE_PRIVILEGE_ENABLED_BY_DEFAULT));
    TOKEN_PRIVILEGES previous{};
    DWORD returned = 0;
    // A stale error is planted to show that the successful call resets it to ERROR_SUCCESS.
    // Callers rely on this to tell full success from ERROR_NOT_ALL_ASSIGNED.
    SetLastError(123);
    ASSERT_TRUE(Adjust(19, SE_PRIVILEGE_ENABLED, &previous, sizeof(previous), &returned));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    // 4 bytes for the count plus one 12-byte entry.
    EXPECT_EQ(returned, 16u);
    ASSERT_EQ(previous.PrivilegeCount, 1u);
    EXPECT_EQ(previous.Privileges[0].Luid.LowPart, 19u);
    // The previous state records the privilege as disabled, so passing it back to
    // AdjustTokenPrivileges would restore the token.
    EXPECT_EQ(previous.Privileges[0].Attributes, 0u);
    EXPECT_EQ(Attributes(19), DWORD(SE_PRIVILEGE_ENABLED));
    // Enabling it again changes nothing, so nothing is listed as before.
    ASSERT_TRUE(Adjust(19, SE_PRIVILEGE_ENABLED, &previous, sizeof(previous), &returned));
    EXPECT_EQ(previous.PrivilegeCount, 0u);
    // Attributes of 0 disable it again.
    ASSERT_TRUE(Adjust(19, 0));
    EXPECT_EQ(Attributes(19), 0u);
}

TEST_F(Privileges, OneTheTokenLacksIsReportedButTheCallSucceeds) {
    machine().MutableSettings().uacFiltered = true;  // a filtered token has no debug privilege
    SetLastError(0);
    // The call returns TRUE although nothing was assigned; only GetLastError shows it.
    EXPECT_TRUE(Adjust(20, SE_PRIVILEGE_ENABLED));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ALL_ASSIGNED));
    // ~0 means the token does not list the privilege at all, so it was not added.
    EXPECT_EQ(Attributes(20), ~0u);
}

TEST_F(Privileges, AShortPreviousStateBufferChangesNothing) {
    DWORD returned = 0;
    TOKEN_PRIVILEGES previous{};
    SetLastError(0);
    // 8 bytes cannot hold the 16-byte previous state. The whole call fails, reports the size
    // needed and leaves the token as it was.
    EXPECT_FALSE(Adjust(19, SE_PRIVILEGE_ENABLED, &previous, 8, &returned));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(returned, 16u);
    EXPECT_EQ(Attributes(19), 0u);
}

TEST_F(Privileges, AdjustingNeedsTheRight) {
    HANDLE queryOnly = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &queryOnly));
    // Count 1, LUID {19, 0}, enabled.
    TOKEN_PRIVILEGES change{1, {{{19, 0}, SE_PRIVILEGE_ENABLED}}};
    SetLastError(0);
    EXPECT_FALSE(AdjustTokenPrivileges(queryOnly, FALSE, &change, 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    CloseHandle(queryOnly);
    EXPECT_EQ(Attributes(19), 0u);
}

TEST_F(Privileges, DisableAllTurnsOffTheDefaults) {
    // With DisableAllPrivileges TRUE the new state is ignored, so it may be null.
    ASSERT_TRUE(AdjustTokenPrivileges(token_, TRUE, nullptr, 0, nullptr, nullptr));
    // ENABLED is cleared while ENABLED_BY_DEFAULT stays.
    EXPECT_EQ(Attributes(23), DWORD(SE_PRIVILEGE_ENABLED_BY_DEFAULT));
}

// What a process enabled or disabled ends with the machine it ran on: the
// machine opened next (made at the same address or not) starts from the
// defaults.
TEST_F(Privileges, ChangesEndWhenTheMachineCloses) {
    // Both kinds of change are made first, so each must be undone: default-enabled privileges
    // turned off and a disabled one turned on.
    ASSERT_TRUE(AdjustTokenPrivileges(token_, TRUE, nullptr, 0, nullptr, nullptr));
    ASSERT_TRUE(Adjust(19, SE_PRIVILEGE_ENABLED));
    // Several reopenings, so a reset seen only on the first one would fail here.
    for (int reopening = 0; reopening < 3; ++reopening) {
        Reopen();
        EXPECT_EQ(Attributes(19), 0u) << "reopening " << reopening;
        EXPECT_EQ(Attributes(23), DWORD(SE_PRIVILEGE_ENABLED | SE_PRIVILEGE_ENABLED_BY_DEFAULT))
            << "reopening " << reopening;
    }
}

}  // namespace
