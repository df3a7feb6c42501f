// The pictures and the link list in the test dialog, in Chinese and in
// English: the still picture and the animation show, hovering the
// animation raises its companion with its hover picture and leaving puts it
// back, and a click on an address opens it while the name cells and a
// click below the last row open nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "dialog_fixture.h"
#include "machine/shelllog.h"
#include "support/test_picture.h"
#include "user32/capture.h"
#include "user32/scripteduser.h"

namespace tam::test {
namespace {

class PicturesDialog : public DialogTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        MakeDialog(IDD_TEST_CONTROLS, GetParam());
    }

    std::string Name(const char* what) const {
        return std::string("pictures_") + what + (GetParam() ? "_English" : "_Chinese");
    }
    void Save(const char* what) {
        Paint();
        if (auto folder = PicturesFolder())
            w32::SaveWindowPng(Dialog(), (*folder / (Name(what) + ".png")).u16string());
    }
    // A pixel of the dialog at a point of the control's client area, painted.
    COLORREF PaintedPixelOf(HWND control, int x, int y) {
        Paint();
        return PixelOf(control, x, y);
    }
    CPoint CompanionCorner() { return InDialog(Dialog().m_companion).TopLeft(); }
};

TEST_P(PicturesDialog, StillAndAnimatedPicturesShow) {
    CControlsTestDlg& dialog = Dialog();
    EXPECT_FALSE(dialog.m_still.IsAnimating());
    EXPECT_TRUE(dialog.m_animation.IsAnimating());
    Sleep(50);
    EXPECT_EQ(PaintedPixelOf(dialog.m_still, 100, 30), RGB(250, 200, 60)) << "the router";
    EXPECT_EQ(PaintedPixelOf(dialog.m_animation, 95, 77), RGB(200, 225, 250)) << "the first frame's sky";
    Save("first_frame");
    Sleep(70);  // the second frame shows from 100 to 150 ms
    EXPECT_EQ(PaintedPixelOf(dialog.m_animation, 95, 77), RGB(255, 140, 0)) << "the cable of the second frame";
    Save("second_frame");
}

TEST_P(PicturesDialog, HoveringTheAnimationRaisesItsCompanionUntilThePointerLeaves) {
    CControlsTestDlg& dialog = Dialog();
    const CPoint home = CompanionCorner();
    w32::ScriptedUser user([](const std::string& failure) { ADD_FAILURE() << failure; });
    ASSERT_TRUE(user.MoveThrough(dialog.m_animation, {POINT{60, 40}, POINT{70, 50}}));
    EXPECT_EQ(CompanionCorner(), home - CPoint(0, CControlsTestDlg::kCompanionRise));
    EXPECT_EQ(dialog.m_companion.m_bHover, 1);
    Save("companion_raised");
    // Out of the picture, onto the dialog's backdrop.
    POINT away{-20, -20};
    ASSERT_TRUE(user.MoveThrough(dialog.m_animation, {away}));
    EXPECT_EQ(CompanionCorner(), home);
    EXPECT_EQ(dialog.m_companion.m_bHover, 0);
}

TEST_P(PicturesDialog, OnlyAnAddressCellOpens) {
    CLinkListCtrl& links = Dialog().m_links;
    w32::ScriptedUser user([](const std::string& failure) { ADD_FAILURE() << failure; });
    ASSERT_TRUE(user.ClickItem(links, 1, 0));
    CRect last;
    links.GetItemRect(1, &last, LVIR_BOUNDS);
    ASSERT_TRUE(user.ClickAt(links, POINT{250, last.bottom + 10}));
    EXPECT_TRUE(w32::ShellLog().empty());
    EXPECT_EQ(links.GetLinkItem(1, 1)->m_bVisited, 0);

    ASSERT_TRUE(user.ClickItem(links, 1, 1)) << user.LastFailure();
    const auto log = w32::ShellLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].path, u"http://192.168.1.21/");
    EXPECT_EQ(links.GetLinkItem(1, 1)->m_bVisited, 1);
    EXPECT_EQ(links.GetLinkItem(0, 1)->m_bVisited, 0);
    Save("links");
}

INSTANTIATE_TEST_SUITE_P(Languages, PicturesDialog, testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "English" : "Chinese"); });

}  // namespace
}  // namespace tam::test
