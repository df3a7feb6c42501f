// Picture buttons as a person meets them on a dialog: the state images
// (normal, hover, pressed, disabled) of the program's own PNG and bitmap
// resources, a PNG sizing its button at each draw while the button's corner
// stays where it is under a dialog frame, the parent repainting exactly the
// area under the button, a window disabled drawing lightened, and missing
// images drawing nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "dialog_fixture.h"
#include "setup/controls/buttonimage.h"
#include "setup/controls/picbuttonnomove.h"
#include "support/case_names.h"

namespace tam::test {
namespace {

using w32::ScriptedUser;

// The pictures' disc colours (setup/res/images/make_pngs.py) and the point
// of a disc that shows them, left of the mark in its middle.
constexpr COLORREF kPlay = RGB(30, 100, 200);
constexpr COLORREF kPlayHover = RGB(70, 150, 240);
constexpr COLORREF kClose = RGB(120, 120, 128);
constexpr COLORREF kCloseHover = RGB(220, 50, 40);
POINT DiscPoint(HWND button) {
    RECT client{};
    GetClientRect(button, &client);
    return POINT{client.right / 5, client.bottom / 2};
}

class PictureButtons : public DialogTest {
protected:
    COLORREF DiscColour(CPicButton& button) {
        const POINT at = DiscPoint(button);
        return PixelOf(button, at.x, at.y);
    }
};

TEST_F(PictureButtons, APngSizesItsButtonAtEachDrawAndABitmapNever) {
    CControlsTestDlg& dialog = MakeDialog();
    EXPECT_EQ(SizeOf(dialog.m_play).cx, 48);  // painted with its normal picture
    EXPECT_EQ(SizeOf(dialog.m_play).cy, 48);
    dialog.m_play.DrawImage(IDR_PLAY_HOVER_PNG);
    EXPECT_EQ(SizeOf(dialog.m_play).cx, 56);
    dialog.m_play.DrawImage(IDR_CLOSE_PNG);
    EXPECT_EQ(SizeOf(dialog.m_play).cx, 24);

    const SIZE before = SizeOf(dialog.m_bitmap);
    dialog.m_bitmap.DrawImage(IDB_TEST_PICTURE_HOVER);  // 96 x 32
    EXPECT_EQ(SizeOf(dialog.m_bitmap).cx, before.cx);
    EXPECT_EQ(SizeOf(dialog.m_bitmap).cy, before.cy);
    EXPECT_NE(before.cx, 96);
}

// A draw keeps the button's corner where it is in the parent's client area,
// under a caption and a dialog frame or a frame alone, however often it runs.
struct FrameCase {
    const char* name;
    UINT templateId;
};
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }
const FrameCase kFrames[] = {{"CaptionAndDialogFrame", IDD_TEST_CONTROLS}, {"DialogFrameAlone", IDD_TEST_UNCAPTIONED}};

class PictureButtonFrames : public PictureButtons, public testing::WithParamInterface<FrameCase> {};

TEST_P(PictureButtonFrames, DrawsKeepTheButtonsCorner) {
    CControlsTestDlg& dialog = MakeDialog(GetParam().templateId);
    const CRect placed = InDialog(dialog.m_close);
    for (int i = 0; i < 3; ++i) {
        dialog.m_close.DrawImage(IDR_CLOSE_HOVER_PNG);
        Paint();
    }
    EXPECT_EQ(InDialog(dialog.m_close), placed);
    dialog.m_close.SetButtonSize(30, 20);
    EXPECT_EQ(InDialog(dialog.m_close), CRect(placed.left, placed.top, placed.left + 30, placed.top + 20));
}

TEST_P(PictureButtonFrames, TheParentRepaintsTheAreaUnderTheButton) {
    CControlsTestDlg& dialog = MakeDialog(GetParam().templateId);
    Paint();
    RECT pending{};
    ASSERT_FALSE(GetUpdateRect(dialog, &pending, FALSE));
    dialog.m_close.InvalidateParentArea();
    CRect update;
    ASSERT_TRUE(GetUpdateRect(dialog, &update, FALSE));
    EXPECT_EQ(update, InDialog(dialog.m_close));
}

INSTANTIATE_TEST_SUITE_P(All, PictureButtonFrames, testing::ValuesIn(kFrames), CaseNames());

TEST_F(PictureButtons, HoverShowsTheHoverPictureUntilThePointerLeaves) {
    CControlsTestDlg& dialog = MakeDialog();
    ScriptedUser user(FailTheTest());
    EXPECT_EQ(DiscColour(dialog.m_play), kPlay);
    ASSERT_TRUE(user.MoveThrough(dialog.m_play, {POINT{10, 24}}));
    EXPECT_EQ(dialog.m_play.m_bHover, 1);
    EXPECT_EQ(SizeOf(dialog.m_play).cx, 56);
    EXPECT_EQ(DiscColour(dialog.m_play), kPlayHover);
    SavePicture(dialog, "PictureButtons.Hovered");

    ASSERT_TRUE(user.MoveThrough(dialog.m_play, {POINT{10, 80}}));  // below it, on the dialog
    EXPECT_EQ(dialog.m_play.m_bHover, 0);
    EXPECT_EQ(SizeOf(dialog.m_play).cx, 48);
    EXPECT_EQ(DiscColour(dialog.m_play), kPlay);
}

TEST_F(PictureButtons, APressShowsThePressedPictureAndTheReleaseTheHoverOne) {
    CControlsTestDlg& dialog = MakeDialog();
    ScriptedUser user(FailTheTest());
    ASSERT_TRUE(user.MoveThrough(dialog.m_close, {POINT{8, 8}}));
    ASSERT_TRUE(user.PressAt(dialog.m_close, POINT{8, 8}));
    EXPECT_EQ(dialog.m_close.m_bPressed, 1);
    EXPECT_EQ(DiscColour(dialog.m_close), kCloseHover);
    SavePicture(dialog, "PictureButtons.Pressed");
    ASSERT_TRUE(user.Release());
    EXPECT_EQ(dialog.m_close.m_bPressed, 0);
    EXPECT_EQ(DiscColour(dialog.m_close), kCloseHover);
    EXPECT_EQ(dialog.Heard(IDC_TEST_CLOSE, STN_CLICKED), 1);
    ASSERT_TRUE(user.MoveThrough(dialog.m_close, {POINT{-40, 40}}));
    EXPECT_EQ(DiscColour(dialog.m_close), kClose);
}

TEST_F(PictureButtons, AButtonWithoutAPressedPictureKeepsItsLookWhenClicked) {
    CControlsTestDlg& dialog = MakeDialog();
    ScriptedUser user(FailTheTest());
    ASSERT_TRUE(user.MoveThrough(dialog.m_noPress, {POINT{10, 24}}));
    const std::vector<COLORREF> hovered = PixelsOf(dialog.m_noPress);
    ASSERT_TRUE(user.PressAt(dialog.m_noPress, POINT{10, 24}));
    EXPECT_EQ(dialog.m_noPress.m_bPressed, 0);
    EXPECT_EQ(PixelsOf(dialog.m_noPress), hovered);
    ASSERT_TRUE(user.Release());
    EXPECT_EQ(PixelsOf(dialog.m_noPress), hovered);
    EXPECT_EQ(dialog.Heard(IDC_TEST_NO_PRESS, STN_CLICKED), 1);  // the owner still hears the click
}

// GDI+'s gamma on one channel: 255 * (c / 255) ^ 0.4, rounded.
int Lightened(int channel) { return int(std::lround(255.0 * std::pow(channel / 255.0, 0.4))); }

TEST_F(PictureButtons, ADisabledWindowDrawsItsPictureLightened) {
    CControlsTestDlg& dialog = MakeDialog();
    ASSERT_FALSE(dialog.m_dimmed.IsWindowEnabled());
    const COLORREF shown = DiscColour(dialog.m_dimmed);
    EXPECT_NEAR(GetRValue(shown), Lightened(GetRValue(kPlay)), 1);
    EXPECT_NEAR(GetGValue(shown), Lightened(GetGValue(kPlay)), 1);
    EXPECT_NEAR(GetBValue(shown), Lightened(GetBValue(kPlay)), 1);
    SavePicture(dialog, "PictureButtons.Disabled");
    // Enabled again, the picture shows as it is.
    dialog.m_dimmed.EnableWindow(TRUE);
    Paint();
    EXPECT_EQ(DiscColour(dialog.m_dimmed), kPlay);
}

TEST_F(PictureButtons, TheDisabledFlagNotTheWindowChoosesTheDisabledPicture) {
    CControlsTestDlg& dialog = MakeDialog();
    dialog.m_play.m_nDisabledImage = IDR_CLOSE_PNG;
    dialog.m_play.m_bDisabled = 1;
    dialog.m_play.Invalidate();
    Paint();
    EXPECT_EQ(SizeOf(dialog.m_play).cx, 24);
    EXPECT_EQ(DiscColour(dialog.m_play), kClose);  // an enabled window: not lightened
    ScriptedUser user(FailTheTest());
    ASSERT_TRUE(user.MoveThrough(dialog.m_play, {POINT{5, 12}}));
    EXPECT_EQ(DiscColour(dialog.m_play), kClose);  // no hover picture while marked disabled
}

TEST_F(PictureButtons, APictureThatDoesNotLoadDrawsNothing) {
    CControlsTestDlg& dialog = MakeDialog();
    const SIZE size = SizeOf(dialog.m_play);
    const COLORREF below = PixelOf(dialog.m_play, 10, 24);
    dialog.m_play.m_nNormalImage = 12099;  // no such resource
    dialog.m_play.Invalidate();
    const CRect area = InDialog(dialog.m_play);
    dialog.InvalidateRect(&area);
    Paint();
    EXPECT_EQ(SizeOf(dialog.m_play).cx, size.cx);
    EXPECT_NE(PixelOf(dialog.m_play, 10, 24), below);  // the backdrop shows where the disc was
    const COLORREF backdrop = PixelOf(dialog.m_play, 10, 24);
    dialog.m_play.m_nImageKind = 2;  // no kind of image
    dialog.m_play.m_nNormalImage = IDR_PLAY_PNG;
    dialog.m_play.DrawImage(IDR_PLAY_PNG);
    EXPECT_EQ(PixelOf(dialog.m_play, 10, 24), backdrop);
}

TEST_F(PictureButtons, ABitmapButtonShowsItsBitmaps) {
    CControlsTestDlg& dialog = MakeDialog();
    // The found-printer faces: a frame, then a gradient from the top colour.
    EXPECT_EQ(PixelOf(dialog.m_bitmap, 0, 0), RGB(0, 90, 90));
    EXPECT_EQ(PixelOf(dialog.m_bitmap, 1, 1), PixelOf(dialog.m_bitmap, 2, 1));
    const COLORREF normal = PixelOf(dialog.m_bitmap, 5, 5);
    ScriptedUser user(FailTheTest());
    ASSERT_TRUE(user.MoveThrough(dialog.m_bitmap, {POINT{5, 5}}));
    EXPECT_EQ(PixelOf(dialog.m_bitmap, 0, 0), RGB(0, 50, 50));
    EXPECT_NE(PixelOf(dialog.m_bitmap, 5, 5), normal);
}

TEST_F(PictureButtons, TheNoMoveKindLeavesTheLeaveToOthers) {
    CControlsTestDlg& dialog = MakeDialog();
    const CRect place = InDialog(dialog.m_noPress);
    HWND window = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, place.left, place.bottom + 4,
                                  48, 48, dialog, nullptr, nullptr, nullptr);
    CPicButtonNoMove button;
    ASSERT_TRUE(button.SubclassWindow(window));
    button.m_nImageKind = 0;
    button.m_nNormalImage = IDR_PLAY_PNG;
    button.m_nHoverImage = IDR_PLAY_HOVER_PNG;
    ScriptedUser user(FailTheTest());
    ASSERT_TRUE(user.MoveThrough(button, {POINT{10, 24}}));
    EXPECT_EQ(button.m_bHover, 1);
    ASSERT_TRUE(user.MoveThrough(button, {POINT{-60, 24}}));
    EXPECT_EQ(button.m_bHover, 1);  // nobody asked to hear the pointer leave
    SendMessageW(button, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(button.m_bHover, 0);
    button.DestroyWindow();
}

struct ImageSizeCase {
    const char* name;
    int id;
    int kind;
    int width, height;  // -1: left as they were
};
void PrintTo(const ImageSizeCase& c, std::ostream* os) { *os << c.name; }
const ImageSizeCase kImageSizes[] = {
    {"PngClose", IDR_CLOSE_PNG, 0, 24, 24},
    {"PngPlayHover", IDR_PLAY_HOVER_PNG, 0, 56, 56},
    {"PngIdInItsHighWord", 0x10000 | IDR_PLAY_PNG, 0, 48, 48},
    {"Bitmap", IDB_TEST_PICTURE, 1, 96, 32},
    {"OtherKind", IDR_CLOSE_PNG, 2, -1, -1},
    {"MissingPng", 12099, 0, -1, -1},
    {"PngAsBitmap", IDR_CLOSE_PNG, 1, -1, -1},
    {"BitmapAsPng", IDB_TEST_PICTURE, 0, -1, -1},
};

class ButtonImageSize : public ControlsTest, public testing::WithParamInterface<ImageSizeCase> {};

TEST_P(ButtonImageSize, IsReadWithoutDrawing) {
    int width = -1, height = -1;
    LoadButtonImage(nullptr, GetParam().id, &width, &height, GetParam().kind);
    EXPECT_EQ(width, GetParam().width);
    EXPECT_EQ(height, GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(All, ButtonImageSize, testing::ValuesIn(kImageSizes), CaseNames());

}  // namespace
}  // namespace tam::test
