// ChooseColorW worked by a person: a basic colour clicked comes back as the
// colour its cell shows, numbers typed mix a colour, Add to Custom Colors
// keeps it among the 16 custom colours, the part that mixes is there only
// once opened, and Cancel changes nothing.
#include <colordlg.h>
#include <dlgs.h>

#include <algorithm>
#include <array>
#include <functional>

#include "support/case_names.h"
#include "user32/capture.h"
#include "win32/comdlg32/dialog_fixture.h"

namespace tam::test {
namespace {

using w32::ScriptedUser;

// The colour a window shows at a point of its client area.
COLORREF ShownAt(HWND window, POINT client) {
    // Captures the window as a bitmap and reads one pixel of its bits; when the capture gives no
    // bitmap the result is CLR_INVALID, which callers compare against.
    HBITMAP picture = w32::CaptureWindow(window);
    if (!picture) return CLR_INVALID;
    DIBSECTION section{};
    GetObjectW(picture, sizeof(section), &section);
    RECT frame{}, inside{};
    GetWindowRect(window, &frame);
    GetClientRect(window, &inside);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    // Turns the client point into a point of the whole window's picture. For client (10,5), a
    // client origin on screen at (108,230) and a window frame at (100,200), x = 10+108-100 = 18
    // and y = 5+230-200 = 35.
    const int x = client.x + origin.x - frame.left, y = client.y + origin.y - frame.top;
    // Rows are counted from the start of the bits as the window's top row, each bmWidthBytes long.
    const auto* row = static_cast<const BYTE*>(section.dsBm.bmBits) + size_t(y) * size_t(section.dsBm.bmWidthBytes);
    // Four bytes to a pixel, stored blue, green, red, so the next line swaps them into a COLORREF.
    const BYTE* pixel = row + size_t(x) * 4;
    const COLORREF shown = RGB(pixel[2], pixel[1], pixel[0]);
    // The bitmap is freed only after the colour has been read from its bits.
    DeleteObject(picture);
    return shown;
}

// The centre of cell `index` of a colour grid (up to 8 cells to a row, the
// rows sharing the control's height).
POINT CellCentre(HWND grid, int index, int cells) {
    RECT client{};
    GetClientRect(grid, &client);
    // Rounds the row count up. Example: 48 cells give 6 rows, 16 give 2, and 1 gives 1.
    const int rows = (cells + 7) / 8;
    // With fewer than 8 cells the width is split among the cells alone. Example: a 160x120 grid of
    // 48 cells gives 20x20 cells, and index 13 (column 5, row 1) has its centre at (110,30).
    const int width = client.right / std::min(cells, 8), height = client.bottom / rows;
    return POINT{(index % 8) * width + width / 2, (index / 8) * height + height / 2};
}

// Gives every colour test the same 16 custom colours and a way to build a record that points at
// them.
class ColorTest : public CommonDialogTest {
protected:
    void SetUp() override {
        CommonDialogTest::SetUp();
        // Every custom colour starts white except the first, so a test can see which slots the
        // dialog wrote.
        custom_.fill(RGB(255, 255, 255));
        custom_[0] = RGB(1, 2, 3);
    }
    CHOOSECOLORW Record(DWORD flags, COLORREF start) {
        CHOOSECOLORW cc{};
        cc.lStructSize = sizeof(cc);
        cc.hwndOwner = owner_;
        cc.rgbResult = start;
        // The record points at custom_, so whatever the dialog writes to the custom colours lands
        // in the fixture's array, and tests compare that array after the call.
        cc.lpCustColors = custom_.data();
        cc.Flags = flags;
        return cc;
    }
    std::array<COLORREF, 16> custom_{};
};

// Runs with no flags, so the dialog opens without its mixing part, and rgbResult's start value is
// not meant to preselect a colour.
TEST_F(ColorTest, BasicColourClickedComesBackAsItsCellShowsIt) {
    COLORREF shown = CLR_INVALID;
    bool mixingShown = true, mixEnabled = false;
    user_->AnswerDialogTemplate(DLG_COLOR, [&](ScriptedUser& user, HWND dialog) {
        HWND grid = user.Control(dialog, COLOR_BOX1);
        // Cell 13 of the 48-cell basic grid: column 5 of the second row.
        const POINT cell = CellCentre(grid, 13, 48);
        // Reads the cell's colour before the click changes anything on screen, so the result can
        // be compared with what the person saw.
        shown = ShownAt(grid, cell);
        ASSERT_TRUE(user.ClickAt(grid, cell)) << user.LastFailure();
        // Without CC_FULLOPEN the part that mixes a colour is not there to click.
        mixingShown = IsWindowVisible(user.Control(dialog, COLOR_RED));
        mixEnabled = IsWindowEnabled(user.Control(dialog, COLOR_MIX));
        // With the mixing part closed, the Add button is expected to refuse the click.
        EXPECT_FALSE(user.Click(user.Control(dialog, COLOR_ADD)));
        ClickButton(user, dialog, IDOK);
    });
    // Copied before the dialog runs, so the check at the end shows the dialog left every custom
    // slot as it was.
    const std::array<COLORREF, 16> before = custom_;
    CHOOSECOLORW cc = Record(0, RGB(9, 9, 9));
    ASSERT_TRUE(ChooseColorW(&cc));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_NE(shown, CLR_INVALID);
    // The colour returned is the pixel read from the cell, not a value written into the test.
    EXPECT_EQ(cc.rgbResult, shown);
    EXPECT_FALSE(mixingShown);
    EXPECT_TRUE(mixEnabled);
    EXPECT_EQ(custom_, before);
}

// One mixing case: the edits typed, whether the colour is added, the colour expected and the edit
// texts expected at the end.
struct MixCase {
    const char* name;
    DWORD flags;
    std::vector<std::pair<int, const char16_t*>> typed;  // edit id and number
    bool add;                                            // Add to Custom Colors, then OK
    COLORREF result;
    std::vector<std::pair<int, const char16_t*>> shown;  // edits and what they show at the end
};
void PrintTo(const MixCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

// Worked example for the first case: red 10, green 20, blue 30 gives luminosity (30+10)/2 = 20 out
// of 255, that is 18.8 out of 240, shown as 19. Saturation is 20/40 = 0.5, that is 120 out of 240,
// and the hue is (4 + (10-20)/20) x 40 = 140. The grey-blue case goes back the other way:
// luminosity 0.25 and saturation 0.5 give blue 0.375 x 255 = 96 and red and green 0.125 x 255 =
// 32.
const MixCase kMixes[] = {
    {"RedGreenBlue", CC_FULLOPEN, {{COLOR_RED, u"10"}, {COLOR_GREEN, u"20"}, {COLOR_BLUE, u"30"}}, false,
     RGB(10, 20, 30), {{COLOR_HUE, u"140"}, {COLOR_SAT, u"120"}, {COLOR_LUM, u"19"}}},
    {"NumberPastItsRangeIsItsEnd", CC_FULLOPEN, {{COLOR_RED, u"300"}}, false, RGB(255, 0, 0),
     {{COLOR_RED, u"255"}, {COLOR_HUE, u"0"}, {COLOR_SAT, u"240"}, {COLOR_LUM, u"120"}}},
    {"HueSatLumGreen", CC_FULLOPEN, {{COLOR_HUE, u"80"}, {COLOR_SAT, u"240"}, {COLOR_LUM, u"120"}}, false,
     RGB(0, 255, 0), {{COLOR_RED, u"0"}, {COLOR_GREEN, u"255"}, {COLOR_BLUE, u"0"}}},
    {"HueSatLumGreyBlue", CC_FULLOPEN, {{COLOR_HUE, u"160"}, {COLOR_SAT, u"120"}, {COLOR_LUM, u"60"}}, false,
     RGB(32, 32, 96), {{COLOR_RED, u"32"}, {COLOR_GREEN, u"32"}, {COLOR_BLUE, u"96"}}},
    {"AddedToTheFirstCustomColour", CC_FULLOPEN | CC_RGBINIT, {{COLOR_BLUE, u"200"}}, true, RGB(4, 5, 200), {}},
};

class MixColor : public ColorTest, public testing::WithParamInterface<MixCase> {};

TEST_P(MixColor, NumbersTypedMixTheColour) {
    const MixCase& c = GetParam();
    std::vector<std::pair<int, std::u16string>> shown;
    user_->AnswerDialogTemplate(DLG_COLOR, [&](ScriptedUser& user, HWND dialog) {
        // Each edit is typed over in the order the case lists them, so a later edit's value is the
        // one the dialog sees last.
        for (const auto& [id, number] : c.typed) TypeOver(user, user.Control(dialog, id), number);
        for (const auto& [id, expected] : c.shown) {
            // Eight characters hold any three-digit value and its terminator.
            WCHAR text[8] = {};
            GetDlgItemTextW(dialog, id, text, 8);
            shown.emplace_back(id, text);
        }
        // The colour shown is the colour mixed.
        HWND current = user.Control(dialog, COLOR_CURRENT);
        // The current-colour swatch is treated as a single cell, so its centre is read.
        EXPECT_EQ(ShownAt(current, CellCentre(current, 0, 1)), c.result);
        if (c.add) ClickButton(user, dialog, COLOR_ADD);
        ClickButton(user, dialog, IDOK);
    });
    std::array<COLORREF, 16> expected = custom_;
    // An added colour is expected in the first custom slot, replacing its starting RGB(1,2,3).
    if (c.add) expected[0] = c.result;
    // The start colour matters only in the case that sets CC_RGBINIT, where typing blue 200 over
    // RGB(4,5,6) gives RGB(4,5,200).
    CHOOSECOLORW cc = Record(c.flags, RGB(4, 5, 6));
    ASSERT_TRUE(ChooseColorW(&cc));
    EXPECT_EQ(cc.rgbResult, c.result);
    EXPECT_EQ(custom_, expected);
    std::vector<std::pair<int, std::u16string>> wanted;
    for (const auto& [id, text] : c.shown) wanted.emplace_back(id, text);
    // The texts were read inside the dialog while it was open and are compared only here, after it
    // closed.
    EXPECT_EQ(shown, wanted);
}

// Each case's name becomes its test name, so the names must stay valid, distinct identifiers.
INSTANTIATE_TEST_SUITE_P(All, MixColor, testing::ValuesIn(kMixes),
                         [](const testing::TestParamInfo<MixCase>& info) { return info.param.name; });

TEST_F(ColorTest, CustomColoursFillInTurnFromTheOneChosen) {
    user_->AnswerDialogTemplate(DLG_COLOR, [](ScriptedUser& user, HWND dialog) {
        // Opened by a click: the part that mixes shows.
        ClickButton(user, dialog, COLOR_MIX);
        EXPECT_TRUE(IsWindowVisible(user.Control(dialog, COLOR_RED)));
        EXPECT_FALSE(IsWindowEnabled(user.Control(dialog, COLOR_MIX)));
        HWND custom = user.Control(dialog, COLOR_CUSTOM1);
        // Custom cell 5 is still white, so the red typed next starts from white.
        ASSERT_TRUE(user.ClickAt(custom, CellCentre(custom, 5, 16))) << user.LastFailure();
        TypeOver(user, user.Control(dialog, COLOR_RED), u"200");
        // The first Add stores the colour in the chosen slot, 5; the second Add, after green
        // changes, goes to the next slot, 6.
        ClickButton(user, dialog, COLOR_ADD);
        TypeOver(user, user.Control(dialog, COLOR_GREEN), u"100");
        ClickButton(user, dialog, COLOR_ADD);
        ClickButton(user, dialog, IDOK);
    });
    std::array<COLORREF, 16> expected = custom_;
    // Cell 5 was white: the colour starts from it.
    expected[5] = RGB(200, 255, 255);
    // RGB(200,255,255) with green then typed as 100.
    expected[6] = RGB(200, 100, 255);
    // Flags 0: the mixing part appears only because the script clicks its button.
    CHOOSECOLORW cc = Record(0, 0);
    ASSERT_TRUE(ChooseColorW(&cc));
    EXPECT_EQ(cc.rgbResult, RGB(200, 100, 255));
    EXPECT_EQ(custom_, expected);
}

// Starts at RGB(1,2,3), the first custom colour, with CC_PREVENTFULLOPEN, then clicks a basic
// colour and cancels.
TEST_F(ColorTest, CancelChangesNothingAndStartsFromTheColourGiven) {
    bool firstCustomChosen = false, mixDisabled = false;
    user_->AnswerDialogTemplate(DLG_COLOR, [&](ScriptedUser& user, HWND dialog) {
        // CC_RGBINIT with a custom colour: its cell is the one chosen.
        firstCustomChosen = GetFocus() == user.Control(dialog, COLOR_CUSTOM1);
        mixDisabled = !IsWindowEnabled(user.Control(dialog, COLOR_MIX));
        HWND grid = user.Control(dialog, COLOR_BOX1);
        ASSERT_TRUE(user.ClickAt(grid, CellCentre(grid, 0, 48))) << user.LastFailure();
        ClickButton(user, dialog, IDCANCEL);
    });
    const std::array<COLORREF, 16> before = custom_;
    // The dialog is expected to choose the custom cell whose colour equals the start colour.
    CHOOSECOLORW cc = Record(CC_RGBINIT | CC_PREVENTFULLOPEN, RGB(1, 2, 3));
    // Cancel makes ChooseColorW return FALSE, yet the extended error stays 0, which sets it apart
    // from a failure.
    EXPECT_FALSE(ChooseColorW(&cc));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    // The basic colour clicked before Cancel does not reach the record.
    EXPECT_EQ(cc.rgbResult, RGB(1, 2, 3));
    EXPECT_EQ(custom_, before);
    EXPECT_TRUE(firstCustomChosen);
    EXPECT_TRUE(mixDisabled);
}

// Each case spoils one field of an otherwise good record. The call must fail with that case's code
// and leave rgbResult alone, and a null record must fail with CDERR_STRUCTSIZE.
TEST_F(ColorTest, BadRecordsFailWithTheirCodes) {
    struct BadCase {
        const char* name;
        std::function<void(CHOOSECOLORW&)> spoil;
        DWORD code;
    };
    const BadCase cases[] = {
        {"size", [](CHOOSECOLORW& c) { c.lStructSize = sizeof(CHOOSECOLORW) + 4; }, CDERR_STRUCTSIZE},
        {"no custom colours", [](CHOOSECOLORW& c) { c.lpCustColors = nullptr; }, CDERR_INITIALIZATION},
        {"owner", [](CHOOSECOLORW& c) { c.hwndOwner = reinterpret_cast<HWND>(0x4321); }, CDERR_DIALOGFAILURE},
        {"hook", [](CHOOSECOLORW& c) { c.Flags |= CC_ENABLEHOOK; }, CDERR_DIALOGFAILURE},
    };
    for (const BadCase& c : cases) {
        // A fresh record each time, so only one field is spoiled per call.
        CHOOSECOLORW cc = Record(CC_RGBINIT, RGB(7, 7, 7));
        c.spoil(cc);
        EXPECT_FALSE(ChooseColorW(&cc)) << c.name;
        EXPECT_EQ(CommDlgExtendedError(), c.code) << c.name;
        EXPECT_EQ(cc.rgbResult, RGB(7, 7, 7)) << c.name;
    }
    EXPECT_FALSE(ChooseColorW(nullptr));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_STRUCTSIZE));
}

}  // namespace
}  // namespace tam::test
