// The driver-store removals through a driver-package library whose answers
// the test chooses: the store's path is asked for by the size protocol
// (a short buffer and the length first) and a library that answers
// otherwise is asked no more; each INF of the package in the program
// folder is handed over with the 64-bit folder's name, and the package it
// names is uninstalled, forced.
#include <gtest/gtest.h>

#include "installed_machine.h"
#include "machine/debuglog.h"
#include "support/case_names.h"

namespace tam::test {
namespace {

struct ReplyCase {
    const char* name;
    DWORD mode;          // the fake library's answers (modules/fakedifx.cpp)
    bool uninstalled;    // whether the packages are uninstalled
};
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }
const ReplyCase kReplies[] = {
    {"SizeProtocol", 0, true},
    {"SuccessWithoutABuffer", 1, false},
    {"NotInTheStore", 2, false},
};

class StorePackages : public InstalledMachineTest, public testing::WithParamInterface<ReplyCase> {
protected:
    void SetUp() override {
        InstalledMachineTest::SetUp();
        InstallModule(machine(), "FakeDifx.dll", std::u16string(kProductFolder) + u"\\DIFxAPI.dll");
        for (const char16_t* inf : {u"Driver\\x64\\tamsheet.inf", u"Fax\\x64\\tamfax.inf", u"EWS\\tamews.inf"})
            WriteFile(std::u16string(kProductFolder) + u"\\" + inf);
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\TamFakeDifx", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        const DWORD mode = GetParam().mode;
        RegSetValueExW(key, u"Mode", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mode), sizeof(mode));
        RegCloseKey(key);
        w32::DebugLogClear();
    }
    static size_t Count(const std::string& text) {
        const std::string log = w32::DebugLogText();
        size_t count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
        return count;
    }
};

TEST_P(StorePackages, AreUninstalledOnlyThroughTheSizeProtocol) {
    RecordedPage recorded(ModelList());
    recorded.page().UninstallDriverPackage();

    // The printer's and the fax's INFs, not the EWS one.
    EXPECT_EQ(Count("[fake GetPath]C:\\Program Files\\Korvan\\T4x\\Driver\\x64\\tamsheet.inf"), GetParam().uninstalled ? 2u : 1u);
    EXPECT_EQ(Count("[fake GetPath]C:\\Program Files\\Korvan\\T4x\\Fax\\x64\\tamfax.inf"), GetParam().uninstalled ? 2u : 1u);
    EXPECT_EQ(Count("[fake GetPath]C:\\Program Files\\Korvan\\T4x\\EWS"), 0u);
    EXPECT_EQ(Count("Got the EWS inf in unintallEWS\\tamews.inf"), 1u);
    EXPECT_EQ(Count("[fake Uninstall]C:\\Windows\\INF\\oem7.inf[flags 4]"), GetParam().uninstalled ? 2u : 0u);
    EXPECT_EQ(Count("DriverPackageGetPath step 2 fail !!!"), GetParam().uninstalled ? 0u : 2u);
}

// The page keeps the library's entry points only while the library is
// loaded: once a removal has freed it, none is left to call.
class PageEntryPoints : public CDlg_UinstallDoing {
public:
    using CDlg_UinstallDoing::CDlg_UinstallDoing;
    bool Bound() const { return m_pfnDriverPackageGetPathW || m_pfnDriverPackageUninstallW; }
};

TEST_P(StorePackages, LeaveNoEntryPointOfTheFreedLibrary) {
    PageEntryPoints page(nullptr, ModelList());
    page.UninstallDriverPackage();
    EXPECT_FALSE(page.Bound());
    page.UninstallFaxDriverPackage();
    EXPECT_FALSE(page.Bound());
    page.UninstallScannerDriverPackage();
    EXPECT_FALSE(page.Bound());
    EXPECT_GT(Count("[fake GetPath]"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Replies, StorePackages, testing::ValuesIn(kReplies),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tam::test
