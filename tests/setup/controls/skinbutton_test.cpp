// Skinned buttons as a person meets them on a dialog: the face of each
// state (normal, over, down while pushed, disabled), the pushed state
// following the pointer while the button holds it, one click for a release
// on the button and none elsewhere, check boxes and radio buttons keeping
// their own check (a radio button clearing its group through posted
// messages, a disabled one too), no keys and no double clicks, Tab passing
// on, and the kinds the template's styles give.
#include <gtest/gtest.h>

#include <commctrl.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "dialog_fixture.h"
#include "support/case_names.h"

namespace tam::test {
namespace {

using w32::ScriptedUser;

// The frame colour of each face (tests/setup/controls/images/make_skins.py):
// a face is stretched from its corner, so the button's corner shows it.
constexpr COLORREF kNormalFrame = RGB(20, 60, 120);
constexpr COLORREF kDownFrame = RGB(10, 30, 70);
constexpr COLORREF kOverFrame = RGB(150, 70, 0);
constexpr COLORREF kDisabledFrame = RGB(110, 110, 110);

class SkinButtons : public DialogTest {
protected:
    COLORREF Face(HWND button) { return PixelOf(button, 0, 0); }
    static bool Pushed(HWND button) { return (SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0; }
    static POINT Middle(HWND button) {
        RECT client{};
        GetClientRect(button, &client);
        return POINT{client.right / 2, client.bottom / 2};
    }
    // Whether a WM_SKIN_RADIO_CLEAR waits in the queue for the window.
    static bool ClearPosted(HWND button) {
        MSG msg;
        return PeekMessageW(&msg, button, WM_SKIN_RADIO_CLEAR, WM_SKIN_RADIO_CLEAR, PM_NOREMOVE);
    }
};

TEST_F(SkinButtons, EachStateShowsItsFace) {
    CControlsTestDlg& dialog = MakeDialog();
    EXPECT_EQ(Face(dialog.m_push), kNormalFrame);
    EXPECT_EQ(Face(dialog.m_pushDisabled), kDisabledFrame);
    EXPECT_EQ(Face(dialog.m_noFaces), GetSysColor(COLOR_BTNFACE));
    SavePicture(dialog, "SkinButtons.Normal");

    ScriptedUser user(FailTheTest());
    ASSERT_TRUE(user.MoveThrough(dialog.m_push, {Middle(dialog.m_push)}));
    EXPECT_TRUE(dialog.m_push.m_bMouseOver);
    EXPECT_EQ(Face(dialog.m_push), kOverFrame);
    SavePicture(dialog, "SkinButtons.Hovered");
    ASSERT_TRUE(user.PressAt(dialog.m_push, Middle(dialog.m_push)));
    EXPECT_EQ(Face(dialog.m_push), kDownFrame);
    SavePicture(dialog, "SkinButtons.Pushed");
    ASSERT_TRUE(user.Release());
    EXPECT_EQ(Face(dialog.m_push), kNormalFrame);  // the over look comes back with the next move
    ASSERT_TRUE(user.MoveThrough(dialog.m_push, {POINT{3, 3}}));
    EXPECT_EQ(Face(dialog.m_push), kOverFrame);
    ASSERT_TRUE(user.MoveThrough(dialog.m_push, {POINT{3, -40}}));
    EXPECT_FALSE(dialog.m_push.m_bMouseOver);
    EXPECT_EQ(Face(dialog.m_push), kNormalFrame);
}

TEST_F(SkinButtons, ADisabledCaptionIsEmbossed) {
    CControlsTestDlg& dialog = MakeDialog();
    // Light letters with grey letters a pixel up and left over them.
    int light = 0, grey = 0;
    RECT client{};
    GetClientRect(dialog.m_pushDisabled, &client);
    for (int y = 0; y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x) {
            const COLORREF pixel = PixelOf(dialog.m_pushDisabled, x, y);
            light += pixel == GetSysColor(COLOR_BTNHIGHLIGHT);
            grey += pixel == GetSysColor(COLOR_GRAYTEXT);
        }
    }
    EXPECT_GT(light, 10);
    EXPECT_GT(grey, 10);
}

TEST_F(SkinButtons, ThePushedStateFlipsAtEachCrossingWhileHeld) {
    CControlsTestDlg& dialog = MakeDialog();
    ScriptedUser user(FailTheTest());
    HWND push = dialog.m_push;
    const POINT in = Middle(push), out{in.x, -30};
    ASSERT_TRUE(user.PressAt(push, in));
    EXPECT_TRUE(Pushed(push));
    EXPECT_TRUE(dialog.m_push.m_bButtonDown);
    EXPECT_EQ(GetCapture(), push);
    for (int crossing = 0; crossing < 2; ++crossing) {
        ASSERT_TRUE(user.MoveThrough(push, {out}));
        EXPECT_FALSE(Pushed(push));
        EXPECT_EQ(Face(push), kNormalFrame);
        ASSERT_TRUE(user.MoveThrough(push, {in}));
        EXPECT_TRUE(Pushed(push));
        EXPECT_EQ(Face(push), kDownFrame);
    }
    ASSERT_TRUE(user.Release());
    EXPECT_FALSE(Pushed(push));
    EXPECT_FALSE(dialog.m_push.m_bButtonDown);
    EXPECT_EQ(dialog.Heard(IDC_TEST_PUSH, BN_CLICKED), 1);
}

TEST_F(SkinButtons, AReleaseElsewhereIsNoClick) {
    CControlsTestDlg& dialog = MakeDialog();
    ScriptedUser user(FailTheTest());
    ASSERT_TRUE(user.PressAt(dialog.m_check, Middle(dialog.m_check)));
    RECT client{};
    GetClientRect(dialog.m_check, &client);
    ASSERT_TRUE(user.MoveThrough(dialog.m_check, {POINT{client.right + 20, client.bottom / 2}}));
    ASSERT_TRUE(user.Release());
    EXPECT_EQ(dialog.Heard(IDC_TEST_CHECK, BN_CLICKED), 0);
    EXPECT_EQ(dialog.m_check.GetCheck(), 0);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(SkinButtons, ACheckBoxTogglesAtEachClick) {
    CControlsTestDlg& dialog = MakeDialog();
    ScriptedUser user(FailTheTest());
    ASSERT_TRUE(user.Click(dialog.m_check));
    EXPECT_EQ(dialog.m_check.GetCheck(), 1);
    EXPECT_TRUE(dialog.m_check.m_bChecked);
    machine().TheClock().Advance(2000);  // a click of its own, not the second of a double click
    ASSERT_TRUE(user.Click(dialog.m_check));
    EXPECT_EQ(dialog.m_check.GetCheck(), 0);
    EXPECT_EQ(dialog.Heard(IDC_TEST_CHECK, BN_CLICKED), 2);
}

TEST_F(SkinButtons, APushButtonNeverChecks) {
    CControlsTestDlg& dialog = MakeDialog();
    dialog.m_push.SetCheck(1);
    EXPECT_EQ(dialog.m_push.GetCheck(), 0);
    ScriptedUser user(FailTheTest());
    ASSERT_TRUE(user.Click(dialog.m_push));
    EXPECT_EQ(dialog.m_push.GetCheck(), 0);
}

TEST_F(SkinButtons, ACheckedRadioButtonClearsItsGroupOnceTheMessagesArePumped) {
    CControlsTestDlg& dialog = MakeDialog();
    dialog.m_radio1.SetCheck(1);
    ScriptedUser user(FailTheTest());
    user.PumpUntilIdle();
    EXPECT_TRUE(ClearPosted(dialog.m_radio2) == false);
    // A click checks the second; the first hears of it through its queue.
    ASSERT_TRUE(user.PressAt(dialog.m_radio2, Middle(dialog.m_radio2)));
    ASSERT_TRUE(user.Release());
    EXPECT_EQ(dialog.m_radio2.GetCheck(), 1);
    EXPECT_EQ(dialog.m_radio1.GetCheck(), 0);
    EXPECT_EQ(dialog.Heard(IDC_TEST_RADIO2, BN_CLICKED), 1);
    // Checked by a message, the first posts the clearing to the others the
    // dialog manager's walk through the group meets (not the disabled
    // third), and they clear when the messages run.
    dialog.m_radio1.SetCheck(1);
    EXPECT_TRUE(ClearPosted(dialog.m_radio2));
    EXPECT_FALSE(ClearPosted(dialog.m_radio3));
    EXPECT_EQ(dialog.m_radio2.GetCheck(), 1);
    user.PumpUntilIdle();
    EXPECT_EQ(dialog.m_radio2.GetCheck(), 0);
    EXPECT_EQ(dialog.m_radio1.GetCheck(), 1);
    // Clearing posts nothing.
    dialog.m_radio1.SetCheck(0);
    EXPECT_FALSE(ClearPosted(dialog.m_radio2));
    EXPECT_FALSE(ClearPosted(dialog.m_radio3));
    EXPECT_EQ(dialog.m_radio1.GetCheck(), 0);
}

// Ends the test program, naming the test, when the scope it guards has not
// ended within half a minute of real time: a walk that never ends fails its test
// instead of holding up the run.
class Watchdog {
public:
    Watchdog()
        : thread_([this] {
              std::unique_lock lock(mutex_);
              if (!ended_.wait_for(lock, std::chrono::seconds(30), [this] { return done_; })) {
                  std::fprintf(stderr, "%s: did not end\n", testing::UnitTest::GetInstance()->current_test_info()->name());
                  std::abort();
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_one();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread thread_;
};

// The dialog manager's walk through a group passes over disabled and hidden
// controls, so from one of those it never comes back: each other button
// still hears once.
TEST_F(SkinButtons, ADisabledOrHiddenRadioButtonClearsItsGroupToo) {
    CControlsTestDlg& dialog = MakeDialog();
    ScriptedUser user(FailTheTest());
    dialog.m_radio1.SetCheck(1);
    user.PumpUntilIdle();
    Watchdog watchdog;
    dialog.m_radio3.SetCheck(1);  // disabled
    MSG msg;
    int posted = 0;
    while (PeekMessageW(&msg, nullptr, WM_SKIN_RADIO_CLEAR, WM_SKIN_RADIO_CLEAR, PM_REMOVE)) {
        ++posted;
        DispatchMessageW(&msg);
    }
    EXPECT_EQ(posted, 2);
    EXPECT_EQ(dialog.m_radio1.GetCheck(), 0);
    EXPECT_EQ(dialog.m_radio3.GetCheck(), 1);

    dialog.m_radio2.ShowWindow(SW_HIDE);
    dialog.m_radio3.EnableWindow(TRUE);
    dialog.m_radio2.SetCheck(1);  // hidden
    user.PumpUntilIdle();
    EXPECT_EQ(dialog.m_radio3.GetCheck(), 0);
    EXPECT_EQ(dialog.m_radio2.GetCheck(), 1);
}

TEST_F(SkinButtons, KeysAndDoubleClicksDoNothing) {
    CControlsTestDlg& dialog = MakeDialog();
    ScriptedUser user(FailTheTest());
    dialog.m_push.SetFocus();
    ASSERT_TRUE(user.Press(VK_RETURN));
    ASSERT_TRUE(user.Press(VK_SPACE));
    dialog.m_check.SetFocus();
    ASSERT_TRUE(user.Press(VK_SPACE));
    ASSERT_TRUE(user.Press(VK_RETURN));
    EXPECT_TRUE(dialog.m_commands.empty());  // neither a click nor the dialog's OK
    EXPECT_TRUE(dialog.IsWindowVisible());
    EXPECT_EQ(dialog.m_check.GetCheck(), 0);

    // The second press of a double click is swallowed: one click, no
    // double-click notification.
    ASSERT_TRUE(user.DoubleClick(dialog.m_push));
    EXPECT_EQ(dialog.Heard(IDC_TEST_PUSH, BN_CLICKED), 1);
    EXPECT_EQ(dialog.Heard(IDC_TEST_PUSH, BN_DOUBLECLICKED), 0);
    EXPECT_FALSE(Pushed(dialog.m_push));
}

// The second press of a double click is swallowed, and so is its release:
// a check box changes once, with the one click its owner hears.
TEST_F(SkinButtons, ADoubleClickedCheckBoxChangesOnceWithItsClick) {
    CControlsTestDlg& dialog = MakeDialog();
    ScriptedUser user(FailTheTest());
    ASSERT_TRUE(user.DoubleClick(dialog.m_check));
    EXPECT_EQ(dialog.Heard(IDC_TEST_CHECK, BN_CLICKED), 1);
    EXPECT_EQ(dialog.m_check.GetCheck(), 1);
    ASSERT_TRUE(user.DoubleClick(dialog.m_radio2));
    EXPECT_EQ(dialog.Heard(IDC_TEST_RADIO2, BN_CLICKED), 1);
    EXPECT_EQ(dialog.m_radio2.GetCheck(), 1);
}

TEST_F(SkinButtons, TabMovesTheFocusOn) {
    CControlsTestDlg& dialog = MakeDialog();
    ScriptedUser user(FailTheTest());
    dialog.m_push.SetFocus();
    ASSERT_TRUE(user.Press(VK_TAB));
    EXPECT_EQ(GetFocus(), dialog.m_noFaces.m_hWnd);  // past the disabled button
    ASSERT_TRUE(user.Press(VK_TAB));
    EXPECT_EQ(GetFocus(), dialog.m_check.m_hWnd);
    ASSERT_TRUE(user.Press(VK_TAB, w32::kShift));
    EXPECT_EQ(GetFocus(), dialog.m_noFaces.m_hWnd);
}

TEST_F(SkinButtons, LosingTheFocusLetsThePointerGo) {
    CControlsTestDlg& dialog = MakeDialog();
    ScriptedUser user(FailTheTest());
    ASSERT_TRUE(user.PressAt(dialog.m_push, Middle(dialog.m_push)));
    ASSERT_EQ(GetCapture(), dialog.m_push.m_hWnd);
    dialog.m_check.SetFocus();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(dialog.m_push.m_bButtonDown);
    ASSERT_TRUE(user.Release());
    EXPECT_EQ(dialog.Heard(IDC_TEST_PUSH, BN_CLICKED), 0);
}

TEST_F(SkinButtons, TheTooltipHearsThePointer) {
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_BAR_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&init));
    CControlsTestDlg& dialog = MakeDialog();
    ASSERT_TRUE(dialog.m_push.m_tooltip.Create(&dialog));
    ASSERT_TRUE(dialog.m_push.m_tooltip.AddTool(&dialog.m_push, u"Go on"));
    ASSERT_TRUE(dialog.m_heading.m_tooltip.Create(&dialog));
    ASSERT_TRUE(dialog.m_heading.m_tooltip.AddTool(&dialog.m_heading, u"A heading"));
    ScriptedUser user(FailTheTest());
    ASSERT_TRUE(user.Hover(dialog.m_push, 2000));
    EXPECT_EQ(user.ShownTooltip(), u"Go on");
    ASSERT_TRUE(user.Hover(dialog.m_heading, 2000));
    EXPECT_EQ(user.ShownTooltip(), u"A heading");
}

TEST_F(SkinButtons, FacesComeFromTheCurrentResourceModule) {
    CControlsTestDlg& dialog = MakeDialog();
    // The program's module has no faces: every face is empty, so the
    // button-face colour shows.
    dialog.m_push.SetSkin(IDB_SKIN_NORMAL, IDB_SKIN_DOWN, IDB_SKIN_OVER, IDB_SKIN_DISABLED, 0, 0, 0, 1, 4);
    EXPECT_EQ(dialog.m_push.m_bmNormal.GetSafeHandle(), nullptr);
    EXPECT_EQ(dialog.m_push.m_nDrawMode, 1);
    EXPECT_EQ(dialog.m_push.m_nBorder, 0);
    EXPECT_EQ(dialog.m_push.m_nFocusRectMargin, 0);
    dialog.m_push.Invalidate();
    Paint();
    EXPECT_EQ(Face(dialog.m_push), GetSysColor(COLOR_BTNFACE));
    // A skin without down and over faces keeps its normal face when pushed.
    AfxSetResourceHandle(Bitmaps());
    dialog.m_push.SetSkin(IDB_FOUND, 0, 0, IDB_FOUND, 0, 0, 1, 0, 0);
    AfxSetResourceHandle(AfxGetInstanceHandle());
    EXPECT_EQ(dialog.m_push.m_bmDown.GetSafeHandle(), nullptr);
    ScriptedUser user(FailTheTest());
    ASSERT_TRUE(user.PressAt(dialog.m_push, Middle(dialog.m_push)));
    EXPECT_EQ(Face(dialog.m_push), RGB(0, 90, 90));
    ASSERT_TRUE(user.Release());
}

// Through a mask the face shows where the mask is black and what lies under
// the button where it is white, at natural size and stretched alike.
TEST_F(SkinButtons, AMaskLetsWhatLiesUnderThroughWhereItIsWhite) {
    CControlsTestDlg& dialog = MakeDialog();
    HWND window = CreateWindowExW(0, u"Button", u"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 300, 200, 2, 2, dialog,
                                  nullptr, nullptr, nullptr);
    CSkinButton button;
    ASSERT_TRUE(button.SubclassWindow(window));
    const COLORREF face[4] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200), RGB(200, 200, 0)};
    DWORD faceBits[4];
    for (int i = 0; i < 4; ++i) faceBits[i] = (GetRValue(face[i]) << 16) | (GetGValue(face[i]) << 8) | GetBValue(face[i]);
    ASSERT_TRUE(button.m_bmNormal.CreateBitmap(2, 2, 1, 32, faceBits));
    const BYTE maskBits[4] = {0x40, 0, 0x80, 0};  // rows of a word: black, white / white, black
    ASSERT_TRUE(button.m_bmMask.CreateBitmap(2, 2, 1, 1, maskBits));

    button.ShowWindow(SW_HIDE);
    Paint();
    const CRect at = InDialog(window);
    const COLORREF under[4] = {Pixel(dialog, at.left, at.top), Pixel(dialog, at.left + 1, at.top),
                               Pixel(dialog, at.left, at.top + 1), Pixel(dialog, at.left + 1, at.top + 1)};
    button.ShowWindow(SW_SHOW);
    for (short mode : {0, 1}) {
        button.m_nDrawMode = mode;
        button.Invalidate();
        Paint();
        EXPECT_EQ(PixelOf(window, 0, 0), face[0]) << mode;
        EXPECT_EQ(PixelOf(window, 1, 0), under[1]) << mode;
        EXPECT_EQ(PixelOf(window, 0, 1), under[2]) << mode;
        EXPECT_EQ(PixelOf(window, 1, 1), face[3]) << mode;
    }
    button.DestroyWindow();
}

// The kind the template's button type gives, and the button owner-drawn
// whatever its type was, its other style bits kept.
struct TypeCase {
    const char* name;
    DWORD type;
    int kind;
};
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }
const TypeCase kTypes[] = {
    {"PushButton", BS_PUSHBUTTON, 0},       {"DefPushButton", BS_DEFPUSHBUTTON, 0},
    {"CheckBox", BS_CHECKBOX, 0},           {"AutoCheckBox", BS_AUTOCHECKBOX, 2},
    {"RadioButton", BS_RADIOBUTTON, 0},     {"ThreeState", BS_3STATE, 0},
    {"AutoThreeState", BS_AUTO3STATE, 0},   {"GroupBox", BS_GROUPBOX, 2},
    {"UserButton", BS_USERBUTTON, 0},       {"AutoRadioButton", BS_AUTORADIOBUTTON, 4},
    {"PushBox", BS_PUSHBOX, 0},             {"OwnerDraw", BS_OWNERDRAW, 2},
    {"SplitButton", 0xC, 0},                {"DefSplitButton", 0xD, 4},
    {"CommandLink", 0xE, 0},                {"DefCommandLink", 0xF, 2},
};

class SkinButtonType : public SkinButtons, public testing::WithParamInterface<TypeCase> {};

TEST_P(SkinButtonType, GivesTheKindAndBecomesOwnerDrawn) {
    CControlsTestDlg& dialog = MakeDialog();
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_NOTIFY | BS_MULTILINE | GetParam().type;
    HWND window = CreateWindowExW(0, u"Button", u"Skinned", style, 300, 200, 80, 24, dialog, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    CSkinButton button;
    ASSERT_TRUE(button.SubclassWindow(window));
    EXPECT_EQ(button.m_nKind, GetParam().kind);
    EXPECT_EQ(DWORD(GetWindowLongW(window, GWL_STYLE)), (style & ~DWORD(BS_TYPEMASK)) | BS_OWNERDRAW);
    // Owner-drawn, it shows its face.
    AfxSetResourceHandle(Bitmaps());
    button.SetSkin(IDB_SKIN_NORMAL, IDB_SKIN_DOWN, IDB_SKIN_OVER, IDB_SKIN_DISABLED, 0, 0, 1, 0, 0);
    AfxSetResourceHandle(AfxGetInstanceHandle());
    button.Invalidate();
    Paint();
    EXPECT_EQ(Face(window), kNormalFrame);
    button.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(All, SkinButtonType, testing::ValuesIn(kTypes), CaseNames());

}  // namespace
}  // namespace tam::test
