// iphlpapi.dll loads by name and gives the neighbour-table functions that
// programs bind at run time.
#include <gtest/gtest.h>
#include <windows.h>
#include <iphlpapi.h>

#include "support/machine_fixture.h"

namespace {

using IphlpapiModule = tam::test::MachineTest;

TEST_F(IphlpapiModule, LoadsByNameWithTheNeighbourFunctions) {
    // Loading by name must give the very module the test binary links to, so each looked-up export
    // equals the address of the function called directly.
    HMODULE module = LoadLibraryW(u"iphlpapi.dll");
    ASSERT_NE(module, nullptr) << GetLastError();
    EXPECT_EQ(GetProcAddress(module, "GetIpNetTable2"), reinterpret_cast<FARPROC>(&GetIpNetTable2));
    EXPECT_EQ(GetProcAddress(module, "GetIpNetTable"), reinterpret_cast<FARPROC>(&GetIpNetTable));
    EXPECT_EQ(GetProcAddress(module, "FreeMibTable"), reinterpret_cast<FARPROC>(&FreeMibTable));
    // An unknown export name yields null and sets ERROR_PROC_NOT_FOUND.
    EXPECT_EQ(GetProcAddress(module, "NoSuchFunction"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));
    EXPECT_TRUE(FreeLibrary(module));
}

}  // namespace
