// The common controls' version as DllGetVersion reports it: 6.16 inside an
// activation context whose manifest names them in version 6, 5.82 outside;
// and a property page made with PSP_USEFUSIONCONTEXT gets its dialog made
// inside the page's context.
#include <gtest/gtest.h>
#include <shlwapi.h>

#include <map>

#include "support/case_names.h"
#include "win32/comctl32/sheet_fixture.h"

namespace tam::test {
namespace {

// The common controls' DllGetVersion, reached as a program reaches it.
class CommonControlsVersion : public SheetTest {
protected:
    // DllGetVersion is found through LoadLibraryW and GetProcAddress. The context is built from
    // the IDM_COMMON_CONTROLS_6 manifest resource in the test module, and on failure the error is
    // printed.
    void SetUp() override {
        SheetTest::SetUp();
        comctl32_ = LoadLibraryW(u"comctl32.dll");
        ASSERT_NE(comctl32_, nullptr);
        getVersion_ = reinterpret_cast<DLLGETVERSIONPROC>(GetProcAddress(comctl32_, "DllGetVersion"));
        ASSERT_NE(getVersion_, nullptr);
        ACTCTXW record{};
        record.cbSize = sizeof(record);
        record.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
        record.hModule = GetModuleHandleW(nullptr);
        record.lpResourceName = MAKEINTRESOURCEW(IDM_COMMON_CONTROLS_6);
        context_ = CreateActCtxW(&record);
        ASSERT_NE(context_, INVALID_HANDLE_VALUE) << GetLastError();
    }
    void TearDown() override {
        // The check guards against a second release, because the page test releases the context
        // itself and resets context_.
        if (context_ != INVALID_HANDLE_VALUE) ReleaseActCtx(context_);
        if (comctl32_) FreeLibrary(comctl32_);
        SheetTest::TearDown();
    }

    // It gives 0 when the call fails, so a failure cannot pass as version 5 or 6.
    static DWORD Major(DLLGETVERSIONPROC getVersion) {
        DLLVERSIONINFO info{};
        info.cbSize = sizeof(info);
        return getVersion(&info) == S_OK ? info.dwMajorVersion : 0;
    }

    HMODULE comctl32_ = nullptr;
    DLLGETVERSIONPROC getVersion_ = nullptr;
    HANDLE context_ = INVALID_HANDLE_VALUE;
};

struct VersionCase {
    bool inside;
    DWORD size;
    HRESULT result;
    DWORD major, minor;
    // A full of 0 means the row checks only the DLLVERSIONINFO part.
    ULONGLONG full;  // ullVersion of DLLVERSIONINFO2
};
void PrintTo(const VersionCase& c, std::ostream* os) { *os << (c.inside ? "inside " : "outside ") << c.size; }

// The sizes 4 bytes short and 8 bytes long must be refused with E_INVALIDARG, leaving the 0xEE
// fill in place.
const VersionCase kVersions[] = {
    {false, sizeof(DLLVERSIONINFO), S_OK, 5, 82, 0},
    {true, sizeof(DLLVERSIONINFO), S_OK, 6, 16, 0},
    {false, sizeof(DLLVERSIONINFO2), S_OK, 5, 82, MAKEDLLVERULL(5, 82, 19041, 0)},
    {true, sizeof(DLLVERSIONINFO2), S_OK, 6, 16, MAKEDLLVERULL(6, 16, 19041, 0)},
    {true, sizeof(DLLVERSIONINFO) - 4, E_INVALIDARG, 0xEEEEEEEE, 0xEEEEEEEE, 0},
    {false, sizeof(DLLVERSIONINFO2) + 8, E_INVALIDARG, 0xEEEEEEEE, 0xEEEEEEEE, 0},
};

class DllVersion : public CommonControlsVersion, public testing::WithParamInterface<VersionCase> {};

TEST_P(DllVersion, DependsOnTheActiveContext) {
    const VersionCase& c = GetParam();
    // The spare bytes keep an oversized cbSize inside this struct. The 0xEE fill makes any field
    // left unwritten read 0xEEEEEEEE.
    struct {
        DLLVERSIONINFO2 info;
        BYTE spare[16];
    } record;
    std::memset(&record, 0xEE, sizeof(record));
    record.info.info1.cbSize = c.size;
    ULONG_PTR cookie = 0;
    if (c.inside) {
        ASSERT_TRUE(ActivateActCtx(context_, &cookie));
    }
    EXPECT_EQ(getVersion_(&record.info.info1), c.result);
    // Only the call itself runs inside the context, and it is deactivated before the checks.
    if (c.inside) {
        EXPECT_TRUE(DeactivateActCtx(0, cookie));
    }
    EXPECT_EQ(record.info.info1.dwMajorVersion, c.major);
    EXPECT_EQ(record.info.info1.dwMinorVersion, c.minor);
    if (c.result == S_OK) {
        EXPECT_EQ(record.info.info1.dwBuildNumber, 19041u);
        EXPECT_EQ(record.info.info1.dwPlatformID, DWORD(DLLVER_PLATFORM_NT));
    }
    if (c.full) {
        EXPECT_EQ(record.info.dwFlags, 0u);
        EXPECT_EQ(record.info.ullVersion, c.full);
    } else {
        // Nothing past the record it was given.
        EXPECT_EQ(record.info.dwFlags, 0xEEEEEEEEu);
    }
}

INSTANTIATE_TEST_SUITE_P(All, DllVersion, testing::ValuesIn(kVersions), tam::test::CaseNames());

TEST_F(CommonControlsVersion, NullRecordIsRefused) { EXPECT_EQ(getVersion_(nullptr), E_INVALIDARG); }

TEST_F(CommonControlsVersion, PageWithAFusionContextIsMadeInsideIt) {
    std::vector<PROPSHEETPAGEW> pages = TwoPages();
    pages[0].dwFlags |= PSP_USEFUSIONCONTEXT;
    pages[0].hActCtx = context_;
    // A context named by a record too small to hold hActCtx is not used.
    pages[1].dwFlags |= PSP_USEFUSIONCONTEXT;
    pages[1].dwSize = PROPSHEETPAGEW_V2_SIZE;
    pages[1].hActCtx = context_;
    std::map<char, DWORD> versions;
    DLLGETVERSIONPROC getVersion = getVersion_;
    // The hook records, per page letter, the version seen while that page's dialog is made.
    InitHook() = [&](HWND page) { versions[Letter(page)] = Major(getVersion); };
    // The pages keep their context: the creator's reference may go before the sheet runs.
    PROPSHEETHEADERW header = Header(pages);
    // With PSH_PROPSHEETPAGE cleared, the sheet takes the page handles from phpage instead of the
    // page structs.
    header.dwFlags &= ~PSH_PROPSHEETPAGE;
    HPROPSHEETPAGE handles[2] = {CreatePropertySheetPageW(&pages[0]), CreatePropertySheetPageW(&pages[1])};
    header.phpage = handles;
    // The test's reference is released before the sheet runs. context_ is reset so TearDown does
    // not release it again.
    ReleaseActCtx(context_);
    context_ = INVALID_HANDLE_VALUE;
    Script().assign({ClickTab(1), Do([&](HWND) { versions['-'] = Major(getVersion); }), Click(IDOK)});
    EXPECT_EQ(PropertySheetW(&header), 1);
    EXPECT_EQ(versions, (std::map<char, DWORD>{{'-', 5}, {'A', 6}, {'B', 5}}));
    // After the sheet returns, no page context is active, so the version is 5 again.
    EXPECT_EQ(Major(getVersion_), 5u);
}

}  // namespace
}  // namespace tam::test
