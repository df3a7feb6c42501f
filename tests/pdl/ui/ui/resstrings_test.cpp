// The strings, tooltips and activation context the pages take from the
// language module.
#include <commctrl.h>
#include <gtest/gtest.h>

#include "devmode_test_support.h"
#include "ui/res/uires.h"
#include "ui/ui/activationcontext.h"
#include "ui/ui/pagepictures.h"
#include "ui/ui/processlanguage.h"
#include "ui/ui/resstrings.h"
#include "ui/ui/tooltip.h"
#include "ui_fixture.h"

namespace tam::test {
namespace {

// Fixture that loads the process language module for the test driver and builds a visible popup
// standing in for a dialog, with one 18 by 18 note control. TearDown destroys the popup, which
// takes its child with it, before freeing the module.
class LanguageStrings : public UiModuleTest {
protected:
    void SetUp() override {
        UiModuleTest::SetUp();
        // Every test reads its strings, icons or manifest from this module, and
        // GetProcessLanguageDll returns it afterwards.
        ASSERT_NE(LoadProcessLanguageDll(kDriverName), nullptr);
        dialog_ = CreateWindowExW(0, u"Static", u"Page", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(dialog_, nullptr);
        // The HMENU argument of a child window is its control id, which is how CreateToolTip,
        // RefreshNoteTooltip and ShowHelpIcon find the note through kNoteId.
        note_ = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE, 10, 10, 18, 18, dialog_,
                                reinterpret_cast<HMENU>(INT_PTR(kNoteId)), GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(note_, nullptr);
    }
    void TearDown() override {
        if (IsWindow(dialog_)) DestroyWindow(dialog_);
        FreeProcessLanguageDll();
        UiModuleTest::TearDown();
    }
    static constexpr int kNoteId = 1447;
    HWND dialog_ = nullptr;
    HWND note_ = nullptr;
};

TEST_F(LanguageStrings, UntitledNameNewWatermarkAndDecimalSample) {
    WCHAR name[260];
    // The return is the length of the written name: 8 for "Untitled".
    EXPECT_EQ(FormatResString5005(dialog_, name), 8);
    EXPECT_EQ(std::u16string(name), u"Untitled");
    // The match is exact and case-sensitive: "<new>" fails, a trailing space fails, and null is no
    // match.
    EXPECT_TRUE(MatchResString5025(dialog_, u"<New>"));
    EXPECT_FALSE(MatchResString5025(dialog_, u"<new>"));
    EXPECT_FALSE(MatchResString5025(dialog_, u"<New> "));
    EXPECT_FALSE(MatchResString5025(dialog_, nullptr));
    // The English sample "Letter 8.5 x 11 in" writes a decimal point.
    EXPECT_TRUE(HasNoComma108(dialog_));
}

TEST_F(LanguageStrings, NoteTooltipIsAPaleYellowTipOfItsControl) {
    HWND tip = CreateToolTip(dialog_, kNoteId);
    ASSERT_NE(tip, nullptr);
    WCHAR className[64] = {};
    GetClassNameW(tip, className, 64);
    EXPECT_EQ(std::u16string(className), u"tooltips_class32");
    const DWORD style = DWORD(GetWindowLongW(tip, GWL_STYLE));
    // Only these three style bits are checked; the tip may carry other styles too.
    EXPECT_EQ(style & (WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP), DWORD(WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP));
    EXPECT_EQ(GetWindow(tip, GW_OWNER), dialog_);
    // The background colour and the 300-pixel maximum width are the values CreateToolTip gives the
    // tip.
    EXPECT_EQ(SendMessageW(tip, TTM_GETTIPBKCOLOR, 0, 0), LRESULT(0x00D8F6FF));
    EXPECT_EQ(SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), 300);
    ASSERT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    // The tool is the note control, owned by the dialog.
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = dialog_;
    tool.uId = reinterpret_cast<UINT_PTR>(note_);
    ASSERT_TRUE(SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)));
    // TTF_SUBCLASS lets the tip see the note's mouse messages itself. LPSTR_TEXTCALLBACKW means
    // the text is asked for on demand through TTN_GETDISPINFO.
    EXPECT_EQ(tool.uFlags & (TTF_IDISHWND | TTF_SUBCLASS), UINT(TTF_IDISHWND | TTF_SUBCLASS));
    EXPECT_EQ(tool.lpszText, LPSTR_TEXTCALLBACKW);
    DestroyWindow(tip);
}

// A refresh gives an enabled note's tool the language module and the text
// on demand again; a disabled note's tool is left as it was.
TEST_F(LanguageStrings, RefreshDescribesOnlyAnEnabledNote) {
    HWND tip = CreateToolTip(dialog_, kNoteId);
    ASSERT_NE(tip, nullptr);
    // Reads back the note's tool info each time, so every check sees the tip's current state.
    auto describe = [&] {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.hwnd = dialog_;
        tool.uId = reinterpret_cast<UINT_PTR>(note_);
        EXPECT_TRUE(SendMessageW(tip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)));
        return tool;
    };
    ASSERT_EQ(describe().hinst, nullptr);  // made without a module
    EnableWindow(note_, FALSE);
    // While the note is disabled, the refresh leaves the tool as it was made, still with no
    // module.
    RefreshNoteTooltip(dialog_, tip, WM_MOUSEMOVE, kNoteId);
    EXPECT_EQ(describe().hinst, nullptr);
    EnableWindow(note_, TRUE);
    // Once the note is enabled, the same refresh gives the tool the language module.
    RefreshNoteTooltip(dialog_, tip, WM_MOUSEMOVE, kNoteId);
    const TTTOOLINFOW tool = describe();
    EXPECT_EQ(tool.hinst, GetProcessLanguageDll());
    EXPECT_EQ(tool.lpszText, LPSTR_TEXTCALLBACKW);
    DestroyWindow(tip);
}

TEST_F(LanguageStrings, HelpIconIsTheLanguageModulesAndTheNoteWaitsHidden) {
    // SS_ICON makes the static hold an icon, so STM_GETICON returns the one ShowHelpIcon set.
    SetWindowLongW(note_, GWL_STYLE, GetWindowLongW(note_, GWL_STYLE) | SS_ICON);
    ShowHelpIcon(dialog_, kNoteId);
    EXPECT_FALSE(IsWindowVisible(note_));
    auto icon = reinterpret_cast<HICON>(SendMessageW(note_, STM_GETICON, 0, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    // GetIconInfo hands back copies of the colour and mask bitmaps, which the caller deletes
    // below.
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour{};
    ASSERT_EQ(GetObjectW(info.hbmColor, sizeof(colour), &colour), int(sizeof(colour)));
    // The icon matches the note's 18 by 18 size.
    EXPECT_EQ(colour.bmWidth, 18);
    EXPECT_EQ(colour.bmHeight, 18);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
}

TEST_F(LanguageStrings, ActivationContextComesFromTheLanguageModulesManifest) {
    HANDLE context = CreateModuleActivationContext(GetProcessLanguageDll());
    ASSERT_NE(context, INVALID_HANDLE_VALUE) << GetLastError();
    ULONG_PTR cookie = 0;
    // A context from a valid manifest activates and deactivates with the cookie it returns.
    EXPECT_TRUE(ActivateActCtx(context, &cookie));
    EXPECT_TRUE(DeactivateActCtx(0, cookie));
    ReleaseActCtx(context);
    // A module without a manifest, or none, gives no context.
    HMODULE bitmaps = LoadBitmapDll();
    ASSERT_NE(bitmaps, nullptr);
    // The bitmap module carries no manifest, so no context is made from it.
    EXPECT_EQ(CreateModuleActivationContext(bitmaps), INVALID_HANDLE_VALUE);
    FreeLibrary(bitmaps);
    EXPECT_EQ(CreateModuleActivationContext(nullptr), INVALID_HANDLE_VALUE);
}

}  // namespace
}  // namespace tam::test
