/*
 * Checks spoolss.dll's RevertToPrinterSelf and ImpersonatePrinterClient as a driver reaches them,
 * through LoadLibraryW and GetProcAddress. A ClientScope puts the thread in a client's context,
 * which ActsForClient reports. Reverting returns a token, and impersonating with that token
 * returns to the client and closes it. Without a client there is no token, and a handle that is
 * not a token is refused and left open.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "spoolss/printerself.h"
#include "support/machine_fixture.h"

namespace {

using RevertFunction = HANDLE(WINAPI*)();
using ImpersonateFunction = BOOL(WINAPI*)(HANDLE);

// spoolss.dll as a driver binds it: by name at run time.
class PrinterSelf : public tam::test::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        // A failed load stops SetUp and prints the last error.
        module_ = LoadLibraryW(u"spoolss.dll");
        ASSERT_NE(module_, nullptr) << GetLastError();
        revert_ = reinterpret_cast<RevertFunction>(GetProcAddress(module_, "RevertToPrinterSelf"));
        impersonate_ = reinterpret_cast<ImpersonateFunction>(GetProcAddress(module_, "ImpersonatePrinterClient"));
        ASSERT_NE(revert_, nullptr);
        ASSERT_NE(impersonate_, nullptr);
    }
    void TearDown() override {
        // The guard covers a SetUp that stopped before the library loaded.
        if (module_) FreeLibrary(module_);
        MachineTest::TearDown();
    }

    HMODULE module_ = nullptr;
    RevertFunction revert_ = nullptr;
    ImpersonateFunction impersonate_ = nullptr;
};

TEST_F(PrinterSelf, ADriverStepsOutOfTheClientsContextAndBackIn) {
    // The scope lasts to the end of the test; while it lives, ActsForClient is true.
    w32::spoolss::ClientScope call;
    ASSERT_TRUE(w32::spoolss::ActsForClient());
    HANDLE token = revert_();
    ASSERT_NE(token, nullptr);
    EXPECT_FALSE(w32::spoolss::ActsForClient());
    EXPECT_TRUE(impersonate_(token));
    EXPECT_TRUE(w32::spoolss::ActsForClient());
    // The token was closed by taking it back.
    SetLastError(0);
    // A second use fails, because the token is no longer a valid handle.
    EXPECT_FALSE(impersonate_(token));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    // CloseHandle fails as well, showing there is nothing left to close.
    EXPECT_FALSE(CloseHandle(token));
}

TEST_F(PrinterSelf, WithoutAClientThereIsNoTokenAndOnlyATokenIsTaken) {
    EXPECT_FALSE(w32::spoolss::ActsForClient());
    SetLastError(0);
    // With no client there is nothing to revert from, so the answer is null with ERROR_NO_TOKEN.
    EXPECT_EQ(revert_(), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_TOKEN));
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // An event handle is refused with ERROR_INVALID_HANDLE and starts no impersonation.
    EXPECT_FALSE(impersonate_(event));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(w32::spoolss::ActsForClient());
    EXPECT_TRUE(CloseHandle(event));  // a handle that is no token is left open
    // A null handle is refused too.
    EXPECT_FALSE(impersonate_(nullptr));
    {
        w32::spoolss::ClientScope call;
        EXPECT_TRUE(w32::spoolss::ActsForClient());
    }
    // Once the inner scope has closed, the thread no longer acts for a client.
    EXPECT_FALSE(w32::spoolss::ActsForClient());
}

}  // namespace
