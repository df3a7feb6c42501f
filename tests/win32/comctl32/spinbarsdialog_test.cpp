// Up-down, progress and trackbar controls made by a dialog from its
// template once InitCommonControlsEx registered their classes: the up-down
// with UDS_AUTOBUDDY takes the edit before it, sits at its right edge and
// writes its position into it, and its arrows and the edit's Up key step
// it as a person presses them. With TAM_PICTURES_DIR set the dialog is
// saved there as a PNG for a person to look at.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "support/machine_fixture.h"
#include "support/test_picture.h"
#include "user32/capture.h"
#include "user32/scripteduser.h"
#include "win32/comctl32/spinbars_res.h"

namespace tam::test {
namespace {

std::vector<UINT_PTR> deltasFrom;

INT_PTR CALLBACK SpinBarsDialogProc(HWND, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == UDN_DELTAPOS) {
        deltasFrom.push_back(reinterpret_cast<NMHDR*>(lParam)->idFrom);
    }
    return FALSE;
}

std::u16string TextOf(HWND hwnd) {
    WCHAR text[32] = {};
    GetWindowTextW(hwnd, text, 32);
    return text;
}

RECT RectIn(HWND hwnd, HWND dialog) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

class SpinBarsDialog : public MachineTest {};

TEST_F(SpinBarsDialog, TemplateControlsWorkAsAPersonUsesThem) {
    deltasFrom.clear();
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_UPDOWN_CLASS | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&icc));
    w32::ScriptedUser user([](const std::string& m) { ADD_FAILURE() << m; });
    HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_SPIN_AND_BARS), nullptr,
                                     SpinBarsDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
    HWND edit = GetDlgItem(dialog, IDC_COPIES), spin = GetDlgItem(dialog, IDC_COPIES_SPIN);
    ASSERT_TRUE(edit && spin);

    // The spin took the edit and fills the edit's old rectangle with it.
    EXPECT_EQ(SendMessageW(spin, UDM_GETBUDDY, 0, 0), reinterpret_cast<LRESULT>(edit));
    RECT template_edit{50, 7, 100, 21};
    MapDialogRect(dialog, &template_edit);
    const RECT editRect = RectIn(edit, dialog), spinRect = RectIn(spin, dialog);
    EXPECT_EQ(editRect.left, template_edit.left);
    EXPECT_EQ(editRect.right, spinRect.left);
    EXPECT_EQ(spinRect.right, template_edit.right);
    EXPECT_EQ(spinRect.top, editRect.top);
    EXPECT_EQ(spinRect.bottom, editRect.bottom);

    SendMessageW(spin, UDM_SETRANGE32, 1, 999);
    SendMessageW(spin, UDM_SETPOS32, 0, 1);
    EXPECT_EQ(TextOf(edit), u"1");
    ASSERT_TRUE(user.PressSpinArrow(spin, true));
    EXPECT_EQ(TextOf(edit), u"2");
    ASSERT_TRUE(user.Click(edit));
    ASSERT_TRUE(user.Press(VK_UP));
    EXPECT_EQ(TextOf(edit), u"3");
    EXPECT_EQ(deltasFrom, (std::vector<UINT_PTR>{IDC_COPIES_SPIN, IDC_COPIES_SPIN}));

    for (int id : {IDC_PROGRESS, IDC_PROGRESS_SMOOTH, IDC_PROGRESS_VERTICAL}) {
        HWND bar = GetDlgItem(dialog, id);
        ASSERT_NE(bar, nullptr);
        SendMessageW(bar, PBM_SETRANGE, 0, 0x640000);
        SendMessageW(bar, PBM_SETSTEP, 1, 0);
        EXPECT_EQ(SendMessageW(bar, PBM_SETPOS, 60, 0), 0);
    }
    SendMessageW(GetDlgItem(dialog, IDC_SLIDER), TBM_SETRANGE, TRUE, MAKELONG(0, 10));
    SendMessageW(GetDlgItem(dialog, IDC_SLIDER), TBM_SETPOS, TRUE, 3);
    EXPECT_EQ(SendMessageW(GetDlgItem(dialog, IDC_SLIDER), TBM_GETPOS, 0, 0), 3);

    if (auto folder = PicturesFolder()) {
        EXPECT_TRUE(w32::SaveWindowPng(dialog, (*folder / "SpinBarsDialog.png").u16string()));
    }
    DestroyWindow(dialog);
}

}  // namespace
}  // namespace tam::test
