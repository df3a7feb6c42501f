// What a person sees of the test dialog, in Chinese (the program's own
// table) and in English (the language module): captions centred on their
// stretched faces, texts without a box behind them, and pictures of the
// dialog normal, hovered, pushed and disabled kept for a person to look at.
#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "support/case_names.h"

namespace tam::test {
namespace {

using w32::ScriptedUser;

struct LanguageCase {
    const char* name;
    bool english;
    const char16_t* push;     // the captions the texts give
    const char16_t* heading;
};
void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }
const LanguageCase kLanguages[] = {
    {"Chinese", false, u"下一步", u"连接方式说明"},
    {"English", true, u"Next", u"Ways to connect"},
};

class Looks : public DialogTest, public testing::WithParamInterface<LanguageCase> {
protected:
    std::string Picture(const char* state) const { return std::string("Controls.") + GetParam().name + "." + state; }
    static std::u16string Text(HWND window) {
        WCHAR text[256] = {};
        GetWindowTextW(window, text, 256);
        return text;
    }
    // The columns of the control's client area where its caption has ink
    // (pixels of the colour), first and last.
    std::pair<int, int> InkColumns(HWND control, COLORREF ink) const {
        RECT client{};
        GetClientRect(control, &client);
        int first = -1, last = -1;
        for (int x = 0; x < client.right; ++x) {
            for (int y = 0; y < client.bottom; ++y) {
                if (PixelOf(control, x, y) != ink) continue;
                if (first < 0) first = x;
                last = x;
                break;
            }
        }
        return {first, last};
    }
};

TEST_P(Looks, CaptionsAreCentredOnTheirFaces) {
    CControlsTestDlg& dialog = MakeDialog(IDD_TEST_CONTROLS, GetParam().english);
    EXPECT_EQ(Text(dialog.m_push), GetParam().push);
    EXPECT_EQ(Text(dialog.m_heading), GetParam().heading);
    EXPECT_EQ(SizeOf(dialog.m_play).cx, 48);  // its picture drawn from the program's module, not the language's
    SavePicture(dialog, Picture("Normal"));
    RECT client{};
    GetClientRect(dialog.m_push, &client);
    const auto [first, last] = InkColumns(dialog.m_push, GetSysColor(COLOR_BTNTEXT));
    ASSERT_GE(first, 0) << "no caption drawn";
    EXPECT_NEAR(first, client.right - 1 - last, 2);  // as much room on the left as on the right
}

TEST_P(Looks, TransparentTextsHaveNoBoxBehindThem) {
    CControlsTestDlg& dialog = MakeDialog(IDD_TEST_CONTROLS, GetParam().english);
    // What the dialog shows under the text without it, and with it.
    const CRect area = InDialog(dialog.m_text);
    dialog.m_text.ShowWindow(SW_HIDE);
    Paint();
    std::vector<COLORREF> backdrop;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) backdrop.push_back(Pixel(dialog, x, y));
    }
    dialog.m_text.ShowWindow(SW_SHOW);
    Paint();
    size_t same = 0, ink = 0, i = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x, ++i) {
            const COLORREF shown = Pixel(dialog, x, y);
            same += shown == backdrop[i];
            ink += shown != backdrop[i];
        }
    }
    EXPECT_GT(ink, 20u) << "no text drawn";
    EXPECT_GT(same, backdrop.size() * 3 / 4);  // only the letters differ
}

TEST_P(Looks, PicturesOfEachState) {
    CControlsTestDlg& dialog = MakeDialog(IDD_TEST_CONTROLS, GetParam().english);
    ScriptedUser user(FailTheTest());
    ASSERT_TRUE(user.MoveThrough(dialog.m_push, {POINT{10, 10}}));
    EXPECT_EQ(PixelOf(dialog.m_push, 0, 0), RGB(150, 70, 0));  // the over face
    SavePicture(dialog, Picture("Hovered"));
    ASSERT_TRUE(user.PressAt(dialog.m_push, POINT{10, 10}));
    EXPECT_EQ(PixelOf(dialog.m_push, 0, 0), RGB(10, 30, 70));  // the down face
    SavePicture(dialog, Picture("Pushed"));
    ASSERT_TRUE(user.Release());
    ASSERT_TRUE(user.MoveThrough(dialog.m_push, {POINT{10, 200}}));
    for (int id : {IDC_TEST_PLAY, IDC_TEST_BITMAP, IDC_TEST_NO_PRESS, IDC_TEST_CLOSE, IDC_TEST_PUSH,
                   IDC_TEST_NO_FACES, IDC_TEST_CHECK, IDC_TEST_RADIO1, IDC_TEST_RADIO2, IDC_TEST_HEADING,
                   IDC_TEST_TEXT}) {
        ::EnableWindow(::GetDlgItem(dialog, id), FALSE);
    }
    Paint();
    EXPECT_EQ(PixelOf(dialog.m_push, 0, 0), RGB(110, 110, 110));  // the disabled face
    SavePicture(dialog, Picture("Disabled"));
}

INSTANTIATE_TEST_SUITE_P(All, Looks, testing::ValuesIn(kLanguages), CaseNames());

}  // namespace
}  // namespace tam::test
