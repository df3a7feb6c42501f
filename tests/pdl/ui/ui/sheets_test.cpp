// The property-sheet entry points: the context a sheet makes, the pages its
// INIT adds, the calls that show nothing, the set-result and destroy steps,
// and the commit of the pages' edits.
#include <gtest/gtest.h>
#include <windows.h>
#include <winddiui.h>

#include <cstring>
#include <string>
#include <vector>

#include "comctl32/commoncontrols.h"
#include "support/case_names.h"
#include "support/fresh_process.h"
#include "ui/ui/activationcontext.h"
#include "ui/ui/contextdevmode.h"
#include "ui/ui/processlanguage.h"
#include "ui/ui/sheetpages.h"
#include "ui/ui/sheets.h"
#include "ui/ui/snapshot.h"
#include "ui/ui/threadpages.h"
#include "ui/res/uires.h"
#include "ui/ui/pages/devicepage.h"
#include "ui_fixture.h"

namespace tam::test {
namespace {


constexpr BYTE kUntouched = 0xCD;

// A 220-byte devmode of another application: the copies and orientation
// fields set, no private part.
DEVMODEW PublicDevmode(SHORT copies, SHORT orientation) {
    DEVMODEW dm{};
    lstrcpynW(dm.dmDeviceName, kUiPrinterName, CCHDEVICENAME);
    dm.dmSpecVersion = 0x401;
    dm.dmSize = sizeof(DEVMODEW);
    dm.dmFields = DM_COPIES | DM_ORIENTATION;
    dm.dmCopies = copies;
    dm.dmOrientation = orientation;
    return dm;
}

class SheetTest : public UiPrinterTest {
protected:
    void SetUp() override {
        UiPrinterTest::SetUp();
        if (HasFatalFailure()) return;
        printer_ = Printer();
        ASSERT_NE(printer_, nullptr) << GetLastError();
        printerName_ = kUiPrinterName;
    }
    void TearDown() override {
        FreeProcessLanguageDll();
        UiPrinterTest::TearDown();
    }

    DOCUMENTPROPERTYHEADER Header(DWORD mode, DEVMODEW* in, DEVMODEW* out, DWORD outSize) {
        DOCUMENTPROPERTYHEADER header{};
        header.cbSize = sizeof(header);
        header.hPrinter = printer_;
        header.pszPrinterName = printerName_.data();
        header.pdmIn = in;
        header.pdmOut = out;
        header.cbOut = outSize;
        header.fMode = mode;
        return header;
    }

    static DEVMODEW* AsDevmode(std::vector<BYTE>& buffer) { return reinterpret_cast<DEVMODEW*>(buffer.data()); }
    static bool Untouched(const std::vector<BYTE>& buffer) {
        for (BYTE b : buffer)
            if (b != kUntouched) return false;
        return true;
    }

    HANDLE printer_ = nullptr;
    std::u16string printerName_;
};

TEST_F(SheetTest, ContextHoldsTheDriversDefaultsAndItsDlls) {
    UiContext* context = CreateUiContext(printer_, nullptr);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(std::u16string(context->driverName), kDriverName);
    EXPECT_EQ(context->pub, &context->devmode.pub);
    EXPECT_EQ(context->priv, &context->devmode.priv);
    EXPECT_EQ(context->printer, printer_);
    EXPECT_EQ(context->pub->dmSize, 220);
    EXPECT_EQ(context->pub->dmDriverExtra, 4864);
    EXPECT_EQ(std::memcmp(context->priv->signature, "PRIV", 4), 0);
    EXPECT_STREQ(context->keyTable[0].name, "OutputSize");
    EXPECT_EQ(std::u16string(context->priv->FavoriteName), u"Default Settings");
    EXPECT_NE(context->languageDll, nullptr);
    EXPECT_NE(context->bitmapDll, nullptr);
    EXPECT_EQ(context->lastPage, 0);
    EXPECT_FALSE(context->applied);
    // The context's custom paper block is cleared; the process's shared copy
    // keeps the defaults.
    const std::vector<BYTE> zeros(sizeof(context->priv->CustomPaperSize), 0);
    EXPECT_EQ(std::memcmp(context->priv->CustomPaperSize, zeros.data(), zeros.size()), 0);
    auto shared = std::make_unique<UiContext>();
    ASSERT_TRUE(GetSharedContextHolder().Get(shared.get()));
    EXPECT_EQ(std::u16string(shared->priv->CustomPaperSize[0].name), u"Custom 1");
    EXPECT_EQ(std::u16string(shared->driverName), kDriverName);
    FreeUiContext(context);
}

TEST_F(SheetTest, ContextTakesThePrintersSettingsThenTheCallers) {
    DEVMODEW printerDefaults = PublicDevmode(3, DMORIENT_PORTRAIT);
    PRINTER_INFO_8W level8{&printerDefaults};
    ASSERT_TRUE(SetPrinterW(printer_, 8, reinterpret_cast<LPBYTE>(&level8), 0)) << GetLastError();
    DEVMODEW callers = PublicDevmode(3, DMORIENT_LANDSCAPE);
    callers.dmFields = DM_ORIENTATION;
    UiContext* context = CreateUiContext(printer_, &callers);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->pub->dmCopies, 3);
    EXPECT_EQ(context->pub->dmOrientation, DMORIENT_LANDSCAPE);
    FreeUiContext(context);
}

TEST_F(SheetTest, ContextNeedsTheBitmapDllAndAPrinter) {
    RemoveFromDriverFolder(u"TamsheetResBmp.dll");
    EXPECT_EQ(CreateUiContext(printer_, nullptr), nullptr);
    EXPECT_EQ(CreateUiContext(nullptr, nullptr), nullptr);
}

// A document-properties call without a sheet and with mode 0 answers the
// size and touches neither devmode.
TEST_F(SheetTest, SizeQueryAnswersTheSizeAndTouchesNoDevmode) {
    std::vector<BYTE> in(sizeof(DEVMODEW), kUntouched), out(UI_DEVMODE_SIZE, kUntouched);
    for (DWORD outSize : {0u, 100u, 100000u}) {
        DOCUMENTPROPERTYHEADER header = Header(0, AsDevmode(in), AsDevmode(out), outSize);
        EXPECT_EQ(DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header)), 5084);
        EXPECT_EQ(header.cbOut, 5084u);
    }
    // No out devmode is a size query whatever the mode.
    DOCUMENTPROPERTYHEADER header = Header(DM_COPY, AsDevmode(in), nullptr, 0);
    EXPECT_EQ(DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header)), 5084);
    EXPECT_TRUE(Untouched(in));
    EXPECT_TRUE(Untouched(out));
}

TEST_F(SheetTest, CopyWithoutSheetWritesTheMergedSettings) {
    DEVMODEW in = PublicDevmode(4, DMORIENT_LANDSCAPE);
    std::vector<BYTE> out(UI_DEVMODE_SIZE, kUntouched);
    DOCUMENTPROPERTYHEADER header = Header(DM_IN_BUFFER | DM_OUT_BUFFER, &in, AsDevmode(out), UI_DEVMODE_SIZE);
    EXPECT_EQ(DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header)), 1);
    const DEVMODEW* written = AsDevmode(out);
    EXPECT_EQ(written->dmCopies, 4);
    EXPECT_EQ(written->dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(std::u16string(written->dmDeviceName), kDriverName);

    // Without an in-devmode the out-devmode is the printer's settings whole.
    header = Header(DM_OUT_BUFFER, nullptr, AsDevmode(out), UI_DEVMODE_SIZE);
    EXPECT_EQ(DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header)), 1);
    EXPECT_EQ(written->dmSize, 220);
    EXPECT_EQ(written->dmDriverExtra, 4864);
    EXPECT_EQ(std::memcmp(out.data() + 220, "PRIV", 4), 0);
    EXPECT_EQ(written->dmCopies, 1);
}

// The out-devmode is the caller's buffer: a cbOut too small for the
// settings is refused and nothing is written into it.
TEST_F(SheetTest, OutBufferSmallerThanTheSettingsIsRefused) {
    for (DWORD outSize : {DWORD(UI_DEVMODE_SIZE - 1), DWORD(220), DWORD(0)}) {
        std::vector<BYTE> out(UI_DEVMODE_SIZE, kUntouched);
        DOCUMENTPROPERTYHEADER header = Header(DM_OUT_BUFFER, nullptr, AsDevmode(out), outSize);
        SetLastError(0);
        EXPECT_EQ(DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&header)), -1) << outSize;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
        EXPECT_EQ(header.cbOut, 5084u);  // the size it needs
        EXPECT_TRUE(Untouched(out)) << outSize;
    }
}

TEST_F(SheetTest, InfoHeaderNamesThePrinterAndTheIcon) {
    DOCUMENTPROPERTYHEADER header = Header(0, nullptr, nullptr, 0);
    PROPSHEETUI_INFO info{};
    info.cbSize = sizeof(info);
    info.lParamInit = reinterpret_cast<LPARAM>(&header);
    info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
    LoadProcessLanguageDll(kDriverName);
    PROPSHEETUI_INFO_HEADER infoHeader{};
    infoHeader.cbSize = sizeof(infoHeader);
    EXPECT_EQ(DrvDocumentPropertySheets(&info, reinterpret_cast<LPARAM>(&infoHeader)), 1);
    EXPECT_EQ(infoHeader.Flags, PSUIHDRF_PROPTITLE);
    EXPECT_EQ(infoHeader.pTitle, printerName_.data());
    EXPECT_EQ(infoHeader.IconID, ULONG_PTR(64082));
    EXPECT_EQ(infoHeader.hInst, GetProcessLanguageDll());
    EXPECT_NE(infoHeader.hInst, nullptr);

    DEVICEPROPERTYHEADER device{sizeof(device), 0, printer_, printerName_.data()};
    info.lParamInit = reinterpret_cast<LPARAM>(&device);
    infoHeader = PROPSHEETUI_INFO_HEADER{};
    EXPECT_EQ(DrvDevicePropertySheets(&info, reinterpret_cast<LPARAM>(&infoHeader)), 1);
    EXPECT_EQ(infoHeader.pTitle, printerName_.data());
    EXPECT_EQ(infoHeader.IconID, ULONG_PTR(64082));
}

// A sheet's callback as the common property-sheet UI's host: records the
// results it is given.
struct SheetHost {
    static LONG_PTR CALLBACK Callback(HANDLE sheet, UINT function, LPARAM, LPARAM param2) {
        calls.push_back({sheet, function, param2});
        return 1;
    }
    struct Call {
        HANDLE sheet;
        UINT function;
        LPARAM value;
    };
    static inline std::vector<Call> calls;
};

// The host's side of a sheet's INIT: the pages added, as the records the
// driver handed over (their titles read while the call lasts), and an
// answer for each add.
struct PageHost {
    static LONG_PTR CALLBACK Callback(HANDLE, UINT function, LPARAM param1, LPARAM) {
        if (function != CPSFUNC_ADD_PROPSHEETPAGEW) return 0;
        const auto* page = reinterpret_cast<const PROPSHEETPAGEW*>(param1);
        pages.push_back(*page);
        titles.push_back((page->dwFlags & PSP_USETITLE) && page->pszTitle ? page->pszTitle : u"");
        return refuseFrom >= 0 && int(pages.size()) > refuseFrom ? 0 : 1;
    }
    static void Reset(int refusingFrom = -1) {
        pages.clear();
        titles.clear();
        refuseFrom = refusingFrom;
    }
    static inline std::vector<PROPSHEETPAGEW> pages;
    static inline std::vector<std::u16string> titles;
    static inline int refuseFrom = -1;
};

PROPSHEETUI_INFO InitInfo(LPARAM header) {
    PROPSHEETUI_INFO info{};
    info.cbSize = sizeof(info);
    info.Reason = PROPSHEETUI_REASON_INIT;
    info.lParamInit = header;
    info.hComPropSheet = reinterpret_cast<HANDLE>(0x55);
    info.pfnComPropSheet = PageHost::Callback;
    return info;
}

// INIT of printing preferences adds the pages whose templates the language
// DLL holds and which this module has: the basic page, with the sheet's
// context, its title, help, and the first page's callback, then the paper
// and the layout pages.
TEST_F(SheetTest, DocumentInitAddsTheBasicPaperAndLayoutPages) {
    PageHost::Reset();
    DOCUMENTPROPERTYHEADER header = Header(DM_IN_PROMPT | DM_OUT_BUFFER, nullptr, nullptr, 0);
    PROPSHEETUI_INFO info = InitInfo(reinterpret_cast<LPARAM>(&header));
    ASSERT_EQ(DrvDocumentPropertySheets(&info, 0), 1);
    auto* context = reinterpret_cast<UiContext*>(info.UserData);
    ASSERT_NE(context, nullptr);
    ASSERT_EQ(PageHost::pages.size(), 3u);
    const PROPSHEETPAGEW& page = PageHost::pages[0];
    EXPECT_EQ(page.dwSize, sizeof(PROPSHEETPAGEW));
    EXPECT_EQ(page.pszTemplate, MAKEINTRESOURCEW(111));
    EXPECT_EQ(page.hInstance, context->languageDll);
    EXPECT_EQ(page.lParam, reinterpret_cast<LPARAM>(context));
    EXPECT_EQ(page.pfnCallback, &PropSheetPageProc);
    const DWORD flags = PSP_USEICONID | PSP_HASHELP | PSP_USETITLE | PSP_USECALLBACK;
    EXPECT_EQ(page.dwFlags & flags, flags);
    EXPECT_EQ(PageHost::titles[0], u"Basic");
    const PROPSHEETPAGEW& paper = PageHost::pages[1];
    EXPECT_EQ(paper.pszTemplate, MAKEINTRESOURCEW(693));
    EXPECT_EQ(paper.lParam, reinterpret_cast<LPARAM>(context));
    EXPECT_EQ(paper.dwFlags & PSP_USECALLBACK, 0u);
    EXPECT_EQ(PageHost::titles[1], u"Paper/Quality");
    const PROPSHEETPAGEW& layout = PageHost::pages[2];
    EXPECT_EQ(layout.pszTemplate, MAKEINTRESOURCEW(626));
    EXPECT_EQ(layout.lParam, reinterpret_cast<LPARAM>(context));
    EXPECT_EQ(layout.dwFlags & PSP_USECALLBACK, 0u);
    EXPECT_EQ(PageHost::titles[2], u"Layout");
    // The process's activation context goes with the page (whether the
    // process has one depends on what it did first: see the test below).
    const HANDLE activation = GetActivationContext();
    EXPECT_EQ((page.dwFlags & PSP_USEFUSIONCONTEXT) != 0, activation != INVALID_HANDLE_VALUE);
    if (page.dwFlags & PSP_USEFUSIONCONTEXT) {
        EXPECT_EQ(page.hActCtx, activation);
    }
    EXPECT_EQ(context->hComPropSheet, reinterpret_cast<HANDLE>(0x55));
    EXPECT_EQ(context->documentHeader, &header);
    EXPECT_EQ(info.Result, 0u);
    info.Reason = PROPSHEETUI_REASON_DESTROY;
    EXPECT_EQ(DrvDocumentPropertySheets(&info, 0), 1);
}

// The common controls the pages use are registered by the first sheet
// the process shows, not by a call that shows nothing; the sheet takes the
// process's activation context for its pages.
TEST_F(SheetTest, SheetRegistersTheCommonControlsACallWithoutOneDoesNot) {
    InFreshProcess([&] {
        std::vector<BYTE> out(UI_DEVMODE_SIZE, kUntouched);
        DOCUMENTPROPERTYHEADER quiet = Header(DM_OUT_BUFFER, nullptr, AsDevmode(out), UI_DEVMODE_SIZE);
        EXPECT_EQ(DrvDocumentPropertySheets(nullptr, reinterpret_cast<LPARAM>(&quiet)), 1);
        EXPECT_EQ(w32::CommonControlClassesAsked(), 0u);

        PageHost::Reset();
        DOCUMENTPROPERTYHEADER header = Header(DM_IN_PROMPT | DM_OUT_BUFFER, nullptr, nullptr, 0);
        PROPSHEETUI_INFO info = InitInfo(reinterpret_cast<LPARAM>(&header));
        EXPECT_EQ(DrvDocumentPropertySheets(&info, 0), 1);
        EXPECT_EQ(w32::CommonControlClassesAsked() & 0x3FFF, 0x3FFFu);
        // The first sheet of the process makes the activation context from
        // the language DLL's manifest, and its pages carry it.
        ASSERT_EQ(PageHost::pages.size(), 3u);
        EXPECT_TRUE(PageHost::pages[0].dwFlags & PSP_USEFUSIONCONTEXT);
        EXPECT_NE(PageHost::pages[0].hActCtx, nullptr);
        EXPECT_NE(PageHost::pages[0].hActCtx, INVALID_HANDLE_VALUE);
        EXPECT_EQ(PageHost::pages[0].hActCtx, GetActivationContext());
        info.Reason = PROPSHEETUI_REASON_DESTROY;
        EXPECT_EQ(DrvDocumentPropertySheets(&info, 0), 1);
        TearDown();
    });
}

// The printer sheet's INIT adds its one page, the device settings page
// (template 651, title 274).
TEST_F(SheetTest, DeviceInitAddsTheDeviceSettingsPage) {
    PageHost::Reset();
    DEVICEPROPERTYHEADER device{sizeof(device), 0, printer_, printerName_.data()};
    PROPSHEETUI_INFO info = InitInfo(reinterpret_cast<LPARAM>(&device));
    EXPECT_EQ(DrvDevicePropertySheets(&info, 0), 1);
    ASSERT_EQ(PageHost::pages.size(), 1u);
    EXPECT_EQ(PageHost::pages[0].pszTemplate, MAKEINTRESOURCEW(IDD_DEVICE_PAGE));
    EXPECT_EQ(PageHost::pages[0].pfnDlgProc, &DeviceSettingsPageProc);
    EXPECT_EQ(PageHost::titles[0], u"Device Settings");
    auto* context = reinterpret_cast<UiContext*>(info.UserData);
    ASSERT_NE(context, nullptr);
    EXPECT_TRUE(context->deviceSheet);
    info.Reason = PROPSHEETUI_REASON_DESTROY;
    EXPECT_EQ(DrvDevicePropertySheets(&info, 0), 1);
}

// A language DLL without the page's template gives the printer sheet no
// page: its INIT fails, and the context made for it is not left behind.
TEST_F(SheetTest, DeviceInitWithoutItsPageFails) {
    tam::test::InstallIntoDriverFolder(machine(), "Tamsheeten.res", u"Tamsheeten.dll");
    SetSuffixKey(u"en");
    PageHost::Reset();
    DEVICEPROPERTYHEADER device{sizeof(device), 0, printer_, printerName_.data()};
    PROPSHEETUI_INFO info = InitInfo(reinterpret_cast<LPARAM>(&device));
    SetLastError(0);
    EXPECT_EQ(DrvDevicePropertySheets(&info, 0), -1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_TYPE_NOT_FOUND));
    EXPECT_EQ(info.UserData, 0u);
    EXPECT_TRUE(PageHost::pages.empty());
    EXPECT_NE(GetProcessLanguageDll(), nullptr);
}

// A host that takes no page: no sheet, and the context goes.
TEST_F(SheetTest, DocumentInitFailsWhenTheHostTakesNoPage) {
    PageHost::Reset(0);
    DOCUMENTPROPERTYHEADER header = Header(DM_IN_PROMPT | DM_OUT_BUFFER, nullptr, nullptr, 0);
    PROPSHEETUI_INFO info = InitInfo(reinterpret_cast<LPARAM>(&header));
    EXPECT_EQ(DrvDocumentPropertySheets(&info, 0), -1);
    EXPECT_EQ(info.UserData, 0u);
    EXPECT_EQ(PageHost::pages.size(), 1u);
}

INT_PTR CALLBACK OtherPageProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

// The records of a table: an entry without a procedure or without a
// template in the language DLL is left out, the first record made carries
// the callback, and adding stops at the first page the host refuses.
TEST_F(SheetTest, PagesComeFromTheTemplatesAndProceduresThereAre) {
    const PageTemplateEntry table[] = {
        {111, 106, nullptr},         // no procedure yet
        {9999, 106, OtherPageProc},  // no template
        {111, 216, OtherPageProc},
        {111, 126, OtherPageProc},
    };
    UiContext* context = CreateUiContext(printer_, nullptr);
    ASSERT_NE(context, nullptr);
    std::vector<PROPSHEETPAGEW> pages = BuildSheetPages(table, 4, context, context->languageDll, nullptr);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].pfnDlgProc, &OtherPageProc);
    EXPECT_TRUE(pages[0].dwFlags & PSP_USECALLBACK);
    EXPECT_FALSE(pages[1].dwFlags & PSP_USECALLBACK);
    EXPECT_FALSE(pages[0].dwFlags & PSP_USEFUSIONCONTEXT);
    EXPECT_EQ(std::u16string(pages[0].pszTitle), u"Paper/Quality");
    EXPECT_EQ(std::u16string(pages[1].pszTitle), u"Layout");

    PageHost::Reset(1);
    PROPSHEETUI_INFO info = InitInfo(0);
    EXPECT_EQ(AddSheetPages(&info, context, table, 4), 1);
    EXPECT_EQ(PageHost::pages.size(), 2u);  // the second was refused; nothing after it
    EXPECT_EQ(info.UserData, reinterpret_cast<ULONG_PTR>(context));
    FreeUiContext(context);
}

// A title longer than a page's title holds is cut to 255 characters.
TEST_F(SheetTest, LongTitleIsCutTo255Characters) {
    InstallIntoDriverFolder(machine(), "Tamsheetlong.res", u"Tamsheetlong.dll");
    HMODULE longModule = LoadLibraryW(InDriverFolder(u"Tamsheetlong.dll").c_str());
    ASSERT_NE(longModule, nullptr);
    UiContext* context = CreateUiContext(printer_, nullptr);
    ASSERT_NE(context, nullptr);
    std::vector<PROPSHEETPAGEW> pages =
        BuildSheetPages(g_DocumentPages, DOCUMENT_PAGE_COUNT, context, longModule, nullptr);
    ASSERT_EQ(pages.size(), 1u);
    const std::u16string title = pages[0].pszTitle;
    EXPECT_EQ(title.size(), 255u);
    EXPECT_EQ(title.substr(0, 3), u"abc");
    FreeUiContext(context);
    FreeLibrary(longModule);
}

struct SetResultCase {
    const char* name;
    bool deviceSheet;
    bool writesDevmode;
};
void PrintTo(const SetResultCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

class SetResult : public SheetTest, public testing::WithParamInterface<SetResultCase> {};

// SET_RESULT commits the pages' edits: a document sheet into the caller's
// out-devmode, a printer-properties sheet into no devmode at all.
TEST_P(SetResult, CommitsIntoTheCallersDevmodeForDocumentsOnly) {
    const SetResultCase& c = GetParam();
    std::vector<BYTE> out(UI_DEVMODE_SIZE, kUntouched);
    DOCUMENTPROPERTYHEADER document = Header(DM_IN_PROMPT | DM_OUT_BUFFER, nullptr, AsDevmode(out), UI_DEVMODE_SIZE);
    DEVICEPROPERTYHEADER device{sizeof(device), 0, printer_, printerName_.data()};
    UiContext* context = CreateUiContext(printer_, nullptr);
    ASSERT_NE(context, nullptr);
    context->pub->dmCopies = 9;  // an edit of the pages
    // Even a context that holds a document header commits nothing on a
    // printer-properties sheet.
    context->documentHeader = &document;
    context->hComPropSheet = reinterpret_cast<HANDLE>(0x77);
    context->pfnComPropSheet = SheetHost::Callback;
    SheetHost::calls.clear();

    PROPSHEETUI_INFO info{};
    info.cbSize = sizeof(info);
    info.Reason = PROPSHEETUI_REASON_SET_RESULT;
    info.UserData = reinterpret_cast<ULONG_PTR>(context);
    info.lParamInit = c.deviceSheet ? reinterpret_cast<LPARAM>(&device) : reinterpret_cast<LPARAM>(&document);
    SETRESULT_INFO result{sizeof(result), 0, nullptr, CPSUI_OK};
    LONG answer = c.deviceSheet ? DrvDevicePropertySheets(&info, reinterpret_cast<LPARAM>(&result))
                                : DrvDocumentPropertySheets(&info, reinterpret_cast<LPARAM>(&result));
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(info.Result, ULONG_PTR(CPSUI_OK));
    EXPECT_TRUE(context->applied);
    EXPECT_EQ(context->deviceSheet, c.deviceSheet ? TRUE : FALSE);
    if (c.writesDevmode) {
        EXPECT_EQ(AsDevmode(out)->dmCopies, 9);
        ASSERT_EQ(SheetHost::calls.size(), 1u);
        EXPECT_EQ(SheetHost::calls[0].sheet, reinterpret_cast<HANDLE>(0x77));
        EXPECT_EQ(SheetHost::calls[0].function, UINT(CPSFUNC_SET_RESULT));
        EXPECT_EQ(SheetHost::calls[0].value, 1);
    } else {
        EXPECT_TRUE(Untouched(out));
        EXPECT_TRUE(SheetHost::calls.empty());
    }

    info.Reason = PROPSHEETUI_REASON_DESTROY;
    answer = c.deviceSheet ? DrvDevicePropertySheets(&info, 0) : DrvDocumentPropertySheets(&info, 0);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(info.UserData, 0u);
}

INSTANTIATE_TEST_SUITE_P(Sheets, SetResult,
                         testing::Values(SetResultCase{"document", false, true}, SetResultCase{"device", true, false}),
                         [](const testing::TestParamInfo<SetResultCase>& info) { return std::string(info.param.name); });

TEST_F(SheetTest, UnknownReasonAndMissingRecordsFail) {
    DOCUMENTPROPERTYHEADER header = Header(0, nullptr, nullptr, 0);
    PROPSHEETUI_INFO info{};
    info.cbSize = sizeof(info);
    info.Reason = 77;
    info.lParamInit = reinterpret_cast<LPARAM>(&header);
    EXPECT_EQ(DrvDocumentPropertySheets(&info, 0), -1);
    info.Reason = PROPSHEETUI_REASON_SET_RESULT;
    EXPECT_EQ(DrvDocumentPropertySheets(&info, 0), -1);  // no set-result record
    info.lParamInit = 0;
    info.Reason = PROPSHEETUI_REASON_GET_INFO_HEADER;
    EXPECT_EQ(DrvDocumentPropertySheets(&info, 0), -1);  // no header
    EXPECT_EQ(DrvDevicePropertySheets(&info, 0), -1);
    EXPECT_EQ(DrvDevicePropertySheets(nullptr, 0), -1);
    EXPECT_EQ(DrvDocumentPropertySheets(nullptr, 0), -1);
}

// The basic page's state as the apply step sees it: a tracker, and a count
// of the times the page was asked to show the settings again.
class BasicPageProbe : public BasicPageStateHooks {
public:
    SettingsChangeTracker* GetChangeTracker() override { return &tracker; }
    void RefreshFromContext(UiContext*) override { ++refreshed; }
    SettingsChangeTracker tracker;
    int refreshed = 0;
};

TEST_F(SheetTest, ApplyLetsTheBasicPageSeeChangesOfTheOtherPages) {
    UiContext* context = CreateUiContext(printer_, nullptr);
    ASSERT_NE(context, nullptr);
    ThreadPageSlot& slot = ThreadPageTable::Instance().CurrentSlot();
    slot.basic = std::make_unique<BasicPageProbe>();
    auto* probe = static_cast<BasicPageProbe*>(slot.basic.get());
    probe->tracker.SetMode(1);
    probe->tracker.Reset(context);
    context->lastPage = 3;  // the layout page was active last

    EXPECT_EQ(ApplyPageSettings(nullptr, context), 1);
    EXPECT_EQ(probe->refreshed, 0);  // nothing changed
    context->priv->MultipleUp = 4;
    EXPECT_EQ(ApplyPageSettings(nullptr, context), 1);
    EXPECT_EQ(probe->refreshed, 1);
    EXPECT_EQ(probe->tracker.Mode(), 3);
    // The tracker captured the change: applying again sees none.
    EXPECT_EQ(ApplyPageSettings(nullptr, context), 1);
    EXPECT_EQ(probe->refreshed, 1);
    FreeThreadPages();
    FreeUiContext(context);
}

TEST_F(SheetTest, ApplyMarksTheContextAndKeepsDuplexFive) {
    EXPECT_EQ(ApplyPageSettings(nullptr, nullptr), 0);
    UiContext* context = CreateUiContext(printer_, nullptr);
    ASSERT_NE(context, nullptr);
    context->pub->dmDuplex = 5;
    EXPECT_EQ(ApplyPageSettings(nullptr, context), 1);
    EXPECT_EQ(context->priv->Duplex, 5);
    EXPECT_TRUE(context->applied);

    // A page window that cannot take its dialog result stops the commit
    // before the caller's devmode.
    std::vector<BYTE> out(UI_DEVMODE_SIZE, kUntouched);
    DOCUMENTPROPERTYHEADER header = Header(DM_OUT_BUFFER, nullptr, AsDevmode(out), UI_DEVMODE_SIZE);
    context->documentHeader = &header;
    EXPECT_EQ(ApplyPageSettings(reinterpret_cast<HWND>(ULONG_PTR(0x4242)), context), 1);
    EXPECT_TRUE(Untouched(out));
    EXPECT_EQ(ApplyPageSettings(nullptr, context), 1);
    EXPECT_EQ(AsDevmode(out)->dmSize, 220);
    FreeUiContext(context);
}

// A caller's out devmode too small for the settings keeps what it held, and
// the header tells the size the caller needs; no result is set.
TEST_F(SheetTest, ApplyIntoASmallBufferReportsTheSizeNeeded) {
    UiContext* context = CreateUiContext(printer_, nullptr);
    ASSERT_NE(context, nullptr);
    context->pfnComPropSheet = SheetHost::Callback;
    SheetHost::calls.clear();
    std::vector<BYTE> out(UI_DEVMODE_SIZE - 1, kUntouched);
    DOCUMENTPROPERTYHEADER header = Header(DM_OUT_BUFFER, nullptr, AsDevmode(out), DWORD(out.size()));
    context->documentHeader = &header;
    SetLastError(0);
    EXPECT_EQ(ApplyPageSettings(nullptr, context), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(header.cbOut, DWORD(UI_DEVMODE_SIZE));
    EXPECT_TRUE(Untouched(out));
    EXPECT_TRUE(SheetHost::calls.empty());
    FreeUiContext(context);
}

TEST_F(SheetTest, FirstPageCallbackAppliesCommittedEditsOnRelease) {
    UiContext* context = CreateUiContext(printer_, nullptr);
    ASSERT_NE(context, nullptr);
    std::vector<BYTE> out(UI_DEVMODE_SIZE, kUntouched);
    DOCUMENTPROPERTYHEADER header = Header(DM_OUT_BUFFER, nullptr, AsDevmode(out), UI_DEVMODE_SIZE);
    context->documentHeader = &header;
    PROPSHEETPAGEW page{};
    page.dwSize = sizeof(page);
    page.lParam = reinterpret_cast<LPARAM>(context);

    EXPECT_EQ(PropSheetPageProc(nullptr, PSPCB_CREATE, &page), 1u);
    EXPECT_EQ(PropSheetPageProc(nullptr, PSPCB_ADDREF, &page), 0u);
    EXPECT_EQ(PropSheetPageProc(nullptr, PSPCB_RELEASE, &page), 1u);
    EXPECT_TRUE(Untouched(out));  // nothing was committed
    context->applied = TRUE;
    context->pub->dmCopies = 6;
    EXPECT_EQ(PropSheetPageProc(nullptr, PSPCB_RELEASE, &page), 1u);
    EXPECT_EQ(AsDevmode(out)->dmCopies, 6);
    EXPECT_EQ(PropSheetPageProc(nullptr, PSPCB_RELEASE, nullptr), 1u);
    FreeUiContext(context);
}

}  // namespace
}  // namespace tam::test
