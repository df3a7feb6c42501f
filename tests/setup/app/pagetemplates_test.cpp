// The uninstall wizard's page templates among the program's own resources,
// used when no language module is found: each makes a child page with the
// controls its page works with.
#include <commctrl.h>
#include <windows.h>

#include <string>
#include <vector>

#include "setup/res/resource.h"
#include "support/machine_fixture.h"
#include "support/owner_window.h"
#include "support/test_picture.h"
#include "machine/unicode.h"
#include "user32/scripteduser.h"

namespace tam::test {
namespace {

// A control a page must hold: its dialog item id and the window class it must have, compared
// ignoring letter case.
struct PageControl {
    int id;
    const WCHAR* className;
};

// The name labels the test and the picture file; templateId picks a dialog template among the test
// module's resources.
struct PageCase {
    const char* name;
    int templateId;
    std::vector<PageControl> controls;
};
void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

const PageCase kPageCases[] = {
    {"Selection",
     IDD_UNINSTALL,
     {{IDC_UNINSTALL_WELCOME, u"Static"},
      {IDC_UNINSTALL_PRINTERS, u"SysListView32"},
      {IDC_UNINSTALL_REMOVE_ONE, u"Button"},
      {IDOK, u"Button"},
      {IDCANCEL, u"Button"}}},
    {"Progress",
     IDD_UNINSTALL_DOING,
     {{IDC_UNINSTALL_PROGRESS_TEXT, u"Static"}, {IDC_UNINSTALL_PROGRESS, u"msctls_progress32"}}},
    {"Completion", IDD_UNINSTALL_COMPLETE, {{IDC_UNINSTALL_DONE_TEXT, u"Static"}, {IDOK, u"Button"}}},
};

// Answers TRUE to WM_INITDIALOG so the dialog manager sets the default focus, and FALSE to every
// other message so default dialog handling applies.
INT_PTR CALLBACK PageProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

class UninstallPageTemplate : public MachineTest, public testing::WithParamInterface<PageCase> {};

TEST_P(UninstallPageTemplate, MakesAChildPageWithItsControls) {
    // The list view and progress bar classes must be registered first, or the templates' controls
    // of those classes cannot be made and CreateDialogParamW returns null.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
    ASSERT_TRUE(InitCommonControlsEx(&controls));
    HWND host = MakeOwnerWindow(u"UninstallPageHost", DefWindowProcW, u"host", 900, 600);
    ASSERT_NE(host, nullptr);
    HWND page = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(GetParam().templateId), host, PageProc, 0);
    ASSERT_NE(page, nullptr) << GetLastError();
    EXPECT_TRUE(GetWindowLongW(page, GWL_STYLE) & WS_CHILD);
    EXPECT_EQ(GetParent(page), host);
    for (const PageControl& control : GetParam().controls) {
        HWND item = GetDlgItem(page, control.id);
        ASSERT_NE(item, nullptr) << control.id;
        WCHAR className[64] = u"";
        // Class names are compared with lstrcmpiW, so "Static" matches "STATIC".
        GetClassNameW(item, className, 64);
        EXPECT_EQ(lstrcmpiW(className, control.className), 0) << control.id;
    }
    // Pictures are taken only when a pictures folder is set; pumping until idle lets the page
    // paint before saving, for example to setup_uninstall_page_Progress.png.
    if (PicturesFolder()) {
        w32::ScriptedUser user([](const std::string& failure) { ADD_FAILURE() << failure; });
        ShowWindow(page, SW_SHOW);
        user.PumpUntilIdle();
        TestPicture picture(std::string("setup_uninstall_page_") + GetParam().name + ".png");
        EXPECT_TRUE(user.SavePng(page, w32::FromUtf8(picture.Path().string())));
    }
    DestroyWindow(page);
    DestroyWindow(host);
    // The class is unregistered last, since UnregisterClassW fails while a window of that class
    // still exists.
    UnregisterClassW(u"UninstallPageHost", GetModuleHandleW(nullptr));
}

// Case names become test names, such as
// All/UninstallPageTemplate.MakesAChildPageWithItsControls/Selection.
INSTANTIATE_TEST_SUITE_P(All, UninstallPageTemplate, testing::ValuesIn(kPageCases),
                         [](const testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tam::test
