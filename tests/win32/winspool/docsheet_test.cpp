// DocumentPropertiesW with DM_IN_PROMPT and PrinterPropertiesW show the
// driver's sheet through the common property-sheet host: the driver's
// INIT adds its pages, a person works them (Help reaching the page), and the settings the driver
// wrote on apply come back in the out DEVMODE with IDOK (IDCANCEL when
// cancelled). A driver whose INIT fails shows nothing and the call fails
// with its error. The sheet is driven from its owner's WM_ENTERIDLE.
#include <commctrl.h>
#include <winddiui.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <vector>

#include "machine/debuglog.h"
#include "spooler_fixture.h"
#include "support/owner_window.h"
#include "support/test_picture.h"
#include "user32/capture.h"
#include "win32/winspool/modules/sheetui_res.h"

namespace tam::test {
namespace {

// The sheet titles checked below are this name followed by " Printing Preferences" or "
// Properties".
constexpr char16_t kSheetsPrinter[] = u"Korvan Sheets";
// Command id of a button on the sheet window itself; clicking it makes both pages log APPLY 0
// while the sheet stays open.
constexpr int kApplyId = 0x3021;

using Step = std::function<void(HWND sheet)>;

// A function-local static lets OwnerProc, a plain window procedure with no instance data, reach
// the queue of steps; SetUp clears it, so a step left over from one test never runs in the next.
std::deque<Step>& Script() {
    static std::deque<Step> script;
    return script;
}

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A modal sheet's loop sends its owner WM_ENTERIDLE with MSGF_DIALOGBOX and the sheet's handle
    // in lParam once its queue is empty; each such message runs one step.
    if (message == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX) {
        HWND sheet = reinterpret_cast<HWND>(lParam);
        // The script ran out but the sheet is still open: the test records a failure and cancels
        // the sheet, so the call returns instead of hanging.
        if (Script().empty()) {
            ADD_FAILURE() << "the sheet is still open after the script";
            PostMessageW(sheet, WM_COMMAND, IDCANCEL, 0);
            return 0;
        }
        Step step = Script().front();
        // The step is taken off the queue before it runs, so while it works the queue holds only
        // the steps still to come.
        Script().pop_front();
        step(sheet);
        // Posting WM_NULL puts a message in the sheet's queue, so its loop wakes, empties the
        // queue and idles again, and the next step runs; it is skipped once a step has closed the
        // sheet.
        if (IsWindow(sheet)) PostMessageW(sheet, WM_NULL, 0, 0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class DocumentSheetTest : public SpoolerTest {
protected:
    void SetUp() override {
        SpoolerTest::SetUp();
        Script().clear();
        // The owner window runs OwnerProc, and Prompt and PrinterPropertiesW pass it as the
        // sheet's parent, so it is this window that receives the sheet's idle messages.
        owner_ = MakeOwnerWindow(u"SheetCaller", OwnerProc, u"Application", 800, 600);
        ASSERT_NE(owner_, nullptr);
    }
    void TearDown() override {
        if (printer_) ClosePrinter(printer_);
        if (IsWindow(owner_)) DestroyWindow(owner_);
        SpoolerTest::TearDown();
    }
    // Copies sheetui.dll and its dependent sheetui.res from the built folder. The refusing test
    // differs only in printer name, yet its INIT fails. The log is cleared so that ModuleCalls
    // sees only the test's own calls.
    void Install(const std::u16string& printer) {
        name_ = printer;
        tam::test::DriverFiles driver;
        driver.name = u"Korvan Sheet Driver";
        driver.configFile = u"sheetui.dll";
        driver.dependentFiles = {u"sheetui.res"};
        driver.hostFiles[u"sheetui.dll"] = tam::setup::BuiltFolder() / "TamSheetUi.dll";
        driver.hostFiles[u"sheetui.res"] = tam::setup::BuiltFolder() / "TamSheetUi.res";
        ASSERT_EQ(tam::test::InstallPrinter(machine(), driver, name_), DWORD(ERROR_SUCCESS));
        ASSERT_TRUE(OpenPrinterW(name_.c_str(), &printer_, nullptr));
        w32::DebugLogClear();
    }
    // The module's log lines, in order.
    static std::vector<std::string> ModuleCalls() {
        std::vector<std::string> calls;
        const std::string log = w32::DebugLogText();
        // Picks up each "sheetui " entry and strips its 8-character prefix up to the line's
        // newline; for example "sheetui layout CREATE" becomes "layout CREATE".
        for (size_t at = log.find("sheetui "); at != std::string::npos; at = log.find("sheetui ", at + 1))
            calls.push_back(log.substr(at + 8, log.find('\n', at) - at - 8));
        return calls;
    }
    // Loads the script before the call, because DocumentPropertiesW returns only after the sheet
    // closes; DM_IN_BUFFER is added only when an in devmode is given.
    LONG Prompt(DEVMODEW* out, DEVMODEW* in, std::vector<Step> steps) {
        Script().assign(steps.begin(), steps.end());
        DWORD mode = DM_IN_PROMPT | DM_OUT_BUFFER | (in ? DM_IN_BUFFER : 0);
        return DocumentPropertiesW(owner_, printer_, name_.data(), out, in, mode);
    }

    static HWND Page(HWND sheet) {
        // Controls on a page are children of the page's window, not of the sheet, so page clicks
        // look them up under this handle.
        return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    }
    // Asserts that the control exists on the current page; the id goes into the failure message.
    static Step ClickOnPage(int id) {
        return [id](HWND sheet) {
            HWND box = GetDlgItem(Page(sheet), id);
            ASSERT_NE(box, nullptr) << id;
            SendMessageW(box, BM_CLICK, 0, 0);
        };
    }
    // Buttons that belong to the sheet itself: OK, Cancel, Help and the Apply id.
    static Step Click(int id) {
        return [id](HWND sheet) { SendMessageW(GetDlgItem(sheet, id), BM_CLICK, 0, 0); };
    }
    // Presses the tab with the mouse at the centre of its item rectangle. For a rectangle from
    // left 10 to right 70, the press lands at x 40. The log then shows the old page's KILLACTIVE
    // and the new page's SETACTIVE.
    static Step ClickTab(int index) {
        return [index](HWND sheet) {
            HWND tab = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
            RECT r{};
            ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r)));
            SendMessageW(tab, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        };
    }

    HWND owner_ = nullptr;
    HANDLE printer_ = nullptr;
    std::u16string name_;
};

// The log shows the finishing page created only at its first tab press. Apply sends APPLY 0 to
// both pages and OK sends APPLY 1. The help press reaches the active layout page.
TEST_F(DocumentSheetTest, PersonsChoicesComeBackInTheOutDevmode) {
    Install(kSheetsPrinter);
    DEVMODEW in{}, out{};
    in.dmSize = sizeof(in);
    in.dmCopies = 3;
    in.dmCollate = DMCOLLATE_FALSE;
    in.dmDuplex = DMDUP_SIMPLEX;
    // Read inside the first step, because the sheet window no longer exists once Prompt returns.
    std::u16string title;
    const tam::test::TestPicture picture("tam-document-sheet.png");
    EXPECT_EQ(Prompt(&out, &in,
                     {[&](HWND sheet) {
                          WCHAR text[128] = {};
                          GetWindowTextW(sheet, text, 128);
                          title = text;
                          // A picture of the sheet as a person sees it.
                          EXPECT_TRUE(w32::SaveWindowPng(sheet, picture.Path().u16string()));
                      },
                      ClickTab(1), ClickTab(0), Click(IDHELP), ClickOnPage(IDC_SHEETUI_COLLATE), Click(kApplyId),
                      ClickOnPage(IDC_SHEETUI_DUPLEX), Click(IDOK)}),
              IDOK);
    EXPECT_EQ(title, u"Korvan Sheets Printing Preferences");
    EXPECT_EQ(out.dmCollate, DMCOLLATE_TRUE);
    EXPECT_EQ(out.dmDuplex, DMDUP_VERTICAL);
    // No step touches the copies, so the 3 can only have come from the in devmode the driver was
    // given.
    EXPECT_EQ(out.dmCopies, 3);  // taken from the in devmode
    EXPECT_EQ(ModuleCalls(), (std::vector<std::string>{
                                 "document INIT", "layout ADDREF", "finishing ADDREF",
                                 "layout CREATE", "layout INITDIALOG", "layout SETACTIVE",
                                 "layout KILLACTIVE", "finishing CREATE", "finishing INITDIALOG", "finishing SETACTIVE",
                                 "finishing KILLACTIVE", "layout SETACTIVE", "layout HELP",
                                 "layout KILLACTIVE", "layout APPLY 0", "finishing APPLY 0", "layout SETACTIVE",
                                 "layout KILLACTIVE", "layout APPLY 1", "finishing APPLY 1",
                                 "layout RELEASE", "finishing RELEASE", "document DESTROY",
                             }));
    EXPECT_TRUE(std::filesystem::file_size(picture.Path()) > 0);
}

TEST_F(DocumentSheetTest, CancelAnswersIdCancel) {
    Install(kSheetsPrinter);
    DEVMODEW out{};
    // The collate click is made but cancelled: the call answers IDCANCEL and the out devmode keeps
    // no collate change.
    EXPECT_EQ(Prompt(&out, nullptr, {ClickOnPage(IDC_SHEETUI_COLLATE), Click(IDCANCEL)}), IDCANCEL);
    EXPECT_NE(out.dmCollate, DMCOLLATE_TRUE);
    // Cancelling still ends with DESTROY.
    EXPECT_EQ(ModuleCalls().back(), "document DESTROY");
}

TEST_F(DocumentSheetTest, DriverWhoseInitFailsShowsNothing) {
    Install(u"Korvan Refusing Sheets");
    DEVMODEW out{};
    SetLastError(0);
    // The script is empty because no sheet should appear; if one did, OwnerProc would record a
    // failure and cancel it.
    EXPECT_LT(Prompt(&out, nullptr, {}), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_DATA));
    // The page it added before failing is released; DESTROY is not sent.
    EXPECT_EQ(ModuleCalls(), (std::vector<std::string>{"document INIT", "layout ADDREF", "layout RELEASE"}));
    // The owner is checked to be enabled, so a failed INIT leaves the application window usable.
    EXPECT_TRUE(IsWindowEnabled(owner_));
}

TEST_F(DocumentSheetTest, PrinterPropertiesShowTheDeviceSheet) {
    Install(kSheetsPrinter);
    std::u16string title;
    // PrinterPropertiesW takes no mode, so the script is loaded directly instead of through
    // Prompt.
    Script().assign({[&](HWND sheet) {
                         WCHAR text[128] = {};
                         GetWindowTextW(sheet, text, 128);
                         title = text;
                     },
                     ClickOnPage(IDC_SHEETUI_TRAYS), Click(IDOK)});
    EXPECT_TRUE(PrinterPropertiesW(owner_, printer_));
    EXPECT_EQ(title, u"Korvan Sheets Properties");
    // The device sheet has a single page, and its OK applies once with APPLY 1.
    EXPECT_EQ(ModuleCalls(), (std::vector<std::string>{"device INIT", "device ADDREF", "device CREATE",
                                                       "device INITDIALOG", "device SETACTIVE", "device KILLACTIVE",
                                                       "device APPLY 1", "device RELEASE", "device DESTROY"}));
    SetLastError(0);
    // Without a printer handle the call fails; only that some last error is set is checked.
    EXPECT_FALSE(PrinterPropertiesW(owner_, nullptr));
    EXPECT_NE(GetLastError(), 0u);
}

}  // namespace
}  // namespace tam::test
