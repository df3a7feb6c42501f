// What a combo box paints: a drop-down list's field with the selection's
// text (highlighted while focused, grey when disabled, the owner's drawing
// when owner-drawn), the arrow (pushed while the list is dropped), the
// parent's colours passed on to the edit and the list, and the dropped list
// over the dialog in a picture of it.
#include "user32/capture.h"
#include "win32/user32/listcombo_fixture.h"
#include "win32/user32/picture_fixture.h"

namespace tam::test {
namespace {

// Returned as the brush for WM_CTLCOLOREDIT and WM_CTLCOLORLISTBOX when a case asks for the
// parent's colours. This colour, not COLOR_WINDOW, then becomes the background the first test
// counts in the field and in a simple combo's list.
constexpr COLORREF kParentBrush = RGB(250, 240, 200);

// One row of the first test's table. The three flags default to false, so a row such as
// {"dropdown", CBS_DROPDOWN} tests the plain control: enabled, unfocused, in the system's colours.
struct ComboPaintCase {
    const char* name;
    DWORD style;
    bool focused = false;
    bool disabled = false;
    bool parentColors = false;
};

class ComboBoxPaint : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        brush = CreateSolidBrush(kParentBrush);
        // The parent's hook answers only two kinds of message. It answers the edit and list colour
        // messages while parentColors is set, and WM_DRAWITEM, whose structure is copied into
        // drawn before TRUE is returned. Returning std::nullopt leaves every other message to the
        // default handling.
        TheHook() = [this](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            if ((message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX) && parentColors)
                return reinterpret_cast<LRESULT>(brush);
            if (message == WM_DRAWITEM) {
                drawn.push_back(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
                return TRUE;
            }
            return std::nullopt;
        };
    }
    void TearDown() override {
        DeleteObject(brush);
        ControlTest::TearDown();
    }
    // Every combo gets id 200 and the stock GUI font, and four items whose item data are 50 to 53,
    // with item 1 ("Beta") selected. The owner-drawn test relies on that id, that index and the
    // data 51.
    HWND MakeCombo(DWORD style) {
        HWND combo = MakeControl(u"ComboBox", style | WS_VSCROLL, RECT{20, 20, 200, 160}, 200);
        EXPECT_NE(combo, nullptr);
        SendMessageW(combo, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        AddStrings(combo, CB_ADDSTRING, {u"Alpha", u"Beta", u"Gamma", u"Delta"});
        for (int i = 0; i < 4; ++i) SendMessageW(combo, CB_SETITEMDATA, i, 50 + i);
        SendMessageW(combo, CB_SETCURSEL, 1, 0);
        return combo;
    }
    // Gives the combo's parts: rcItem (the field), rcButton (the arrow), hwndItem and hwndList.
    // For a drop-down list, hwndItem is the combo itself, which the first test branches on.
    static COMBOBOXINFO Info(HWND combo) {
        COMBOBOXINFO info{};
        info.cbSize = sizeof(info);
        EXPECT_TRUE(GetComboBoxInfo(combo, &info));
        return info;
    }
    HBRUSH brush = nullptr;
    bool parentColors = false;
    std::vector<DRAWITEMSTRUCT> drawn;
};

TEST_F(ComboBoxPaint, DrawsTheFieldTheArrowAndTheParentsColours) {
    const COLORREF window = GetSysColor(COLOR_WINDOW), face = GetSysColor(COLOR_3DFACE);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT), black = RGB(0, 0, 0);
    const ComboPaintCase cases[] = {
        {"dropdownlist", CBS_DROPDOWNLIST},
        {"dropdownlist_focused", CBS_DROPDOWNLIST, true},
        {"dropdownlist_disabled", CBS_DROPDOWNLIST, false, true},
        {"dropdownlist_parent_colours", CBS_DROPDOWNLIST, false, false, true},
        {"dropdown", CBS_DROPDOWN},
        {"dropdown_parent_colours", CBS_DROPDOWN, false, false, true},
        {"simple", CBS_SIMPLE},
        {"simple_parent_colours", CBS_SIMPLE, false, false, true},
    };
    // Each case builds a fresh combo and destroys it at the end, so focus and the disabled state
    // never carry over into the next case. parentColors is set before the combo is made, because
    // the colour messages arrive while it paints.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        parentColors = c.parentColors;
        HWND combo = MakeCombo(c.style);
        if (c.focused) SetFocus(combo);
        if (c.disabled) EnableWindow(combo, FALSE);
        COMBOBOXINFO info = Info(combo);
        Picture picture = TakePicture(combo, (std::string("combo_") + c.name).c_str());
        // Parent colours win over disabled, and disabled wins over the window colour. So
        // "dropdownlist_disabled" expects COLOR_3DFACE, while every "_parent_colours" case expects
        // kParentBrush.
        const COLORREF background = c.parentColors ? kParentBrush : c.disabled ? face : window;
        // The low two style bits hold the kind (CBS_SIMPLE 1, CBS_DROPDOWN 2, CBS_DROPDOWNLIST 3).
        // Masking with 3 compares the kind whatever other style bits are set.
        const bool dropDownList = (c.style & 3) == CBS_DROPDOWNLIST;
        const bool simple = (c.style & 3) == CBS_SIMPLE;
        // The field: the selection's text on the background, or highlighted.
        Picture field = info.hwndItem == combo ? picture : TakePicture(info.hwndItem);
        // A drop-down list has no edit, so its field is counted inside rcItem of the combo's own
        // picture. With an edit, the edit's own picture is taken, and its width times its height
        // is the area.
        RECT fieldArea = info.hwndItem == combo ? info.rcItem : RECT{};
        const int area = info.hwndItem == combo ? (fieldArea.right - fieldArea.left) * (fieldArea.bottom - fieldArea.top)
                                                : field.width * field.height;
        const COLORREF fieldFill = c.focused ? highlight : background;
        // The fill must cover more than half of the field yet leave at least 10 pixels for the
        // selection's text. Only the focused case fills with the highlight colour instead of the
        // background.
        EXPECT_GT(field.Count(fieldFill, fieldArea), area / 2) << "field background";
        EXPECT_LT(field.Count(fieldFill, fieldArea), area - 10) << "field text";
        if (dropDownList) {
            // Black text is expected only on the plain drop-down list, and grey text only on the
            // disabled one. The focused field's text must not be black.
            EXPECT_EQ(field.Count(black, fieldArea) > 5, !c.focused && !c.disabled);
            EXPECT_EQ(field.Count(GetSysColor(COLOR_GRAYTEXT), fieldArea) > 5, c.disabled);
        }
        // Only the drop-down kinds have an arrow button. A simple combo instead always shows its
        // list, which is checked for a background over half its area and more than 20 pixels that
        // are neither background nor highlight, namely the items' text.
        if (!simple) {
            // The arrow: black, or grey when disabled.
            EXPECT_EQ(picture.Count(black, info.rcButton) > 5, !c.disabled);
            EXPECT_EQ(picture.Count(GetSysColor(COLOR_GRAYTEXT), info.rcButton) > 5, c.disabled);
        } else {
            Picture list = TakePicture(info.hwndList);
            EXPECT_GT(list.Count(background), list.width * list.height / 2) << "list background";
            EXPECT_GT(list.width * list.height - list.Count(background) - list.Count(highlight), 20) << "list items";
        }
        DestroyWindow(combo);
    }
}

TEST_F(ComboBoxPaint, DroppedListShowsPushedArrowAndAppearsInThePicture) {
    HWND combo = MakeCombo(CBS_DROPDOWNLIST);
    COMBOBOXINFO info = Info(combo);
    // The arrow button's top-left pixel before dropping; both the pushed arrow and the released
    // arrow are compared with it.
    const COLORREF arrowCorner = TakePicture(combo).At(info.rcButton.left, info.rcButton.top);
    SetFocus(combo);
    // CB_SHOWDROPDOWN opens the list without a click. The assert that follows stops the test if
    // the list is not visible, since everything below reads the list.
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    ASSERT_TRUE(IsWindowVisible(info.hwndList));
    EXPECT_NE(TakePicture(combo, "combo_dropped").At(info.rcButton.left, info.rcButton.top), arrowCorner);

    // The picture of the parent shows the list below the combo box with its
    // selected item highlighted.
    RECT parentRect{}, listRect{}, item{};
    GetWindowRect(parent, &parentRect);
    GetWindowRect(info.hwndList, &listRect);
    // Item 1 is the selected one. Its centre is turned from the list's client coordinates into
    // screen coordinates, then into the parent's picture by subtracting the parent's window
    // rectangle. The pixel checked lies 20 to the left of that centre.
    SendMessageW(info.hwndList, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    POINT itemCenter{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ClientToScreen(info.hwndList, &itemCenter);
    HBITMAP shot = w32::CaptureWindow(parent);
    ASSERT_NE(shot, nullptr);
    HDC memory = CreateCompatibleDC(nullptr);
    // The captured bitmap is read through a memory DC. The previous object is put back before the
    // DC and the bitmap are deleted.
    HGDIOBJ old = SelectObject(memory, shot);
    EXPECT_EQ(GetPixel(memory, itemCenter.x - parentRect.left - 20, itemCenter.y - parentRect.top),
              GetSysColor(COLOR_HIGHLIGHT));
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(shot);
    // The parent with the list dropped over it is saved only when a pictures folder is set.
    if (auto folder = PicturesFolder()) {
        w32::SaveWindowPng(parent, (*folder / "combo_dropped_parent.png").u16string());
    }
    // Closing the list must bring back the arrow's unpushed corner pixel.
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_EQ(TakePicture(combo).At(info.rcButton.left, info.rcButton.top), arrowCorner);
}

// With CBS_OWNERDRAWFIXED, the parent draws the field through WM_DRAWITEM, which the fixture's
// hook copies into drawn.
TEST_F(ComboBoxPaint, OwnerDrawnDropDownListHasItsParentDrawTheField) {
    HWND combo = MakeCombo(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
    COMBOBOXINFO info = Info(combo);
    // Each row gives the focus, the enabled state and the itemState that the field's WM_DRAWITEM
    // must carry. ODS_COMBOBOXEDIT appears in every row because the item drawn is the field, not a
    // list item.
    struct { bool focused; bool enabled; UINT state; } const cases[] = {
        {false, true, ODS_COMBOBOXEDIT},
        {true, true, ODS_COMBOBOXEDIT | ODS_SELECTED | ODS_FOCUS},
        {false, false, ODS_COMBOBOXEDIT | ODS_DISABLED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // In the unfocused rows, giving the focus to the parent undoes any focus an earlier row
        // gave the combo.
        if (c.focused) SetFocus(combo);
        else SetFocus(parent);
        EnableWindow(combo, c.enabled);
        // Invalidating forces a repaint, so taking the picture causes the field's single
        // WM_DRAWITEM. The assert on drawn.size() catches it, which is why drawn is cleared just
        // before.
        InvalidateRect(combo, nullptr, TRUE);
        drawn.clear();
        TakePicture(combo);
        ASSERT_EQ(drawn.size(), 1u);
        const DRAWITEMSTRUCT& field = drawn.front();
        EXPECT_EQ(field.CtlType, UINT(ODT_COMBOBOX));
        EXPECT_EQ(field.CtlID, 200u);
        EXPECT_EQ(field.hwndItem, combo);
        // Both values come from MakeCombo: item 1 is selected, and its data is 50 + 1.
        EXPECT_EQ(field.itemID, 1u);
        EXPECT_EQ(field.itemData, ULONG_PTR(51));
        EXPECT_EQ(field.itemState, c.state);
        // rcItem is read once before the loop, so the field's rectangle must stay the same through
        // focusing and disabling.
        EXPECT_TRUE(EqualRect(&field.rcItem, &info.rcItem));
    }
}

}  // namespace
}  // namespace tam::test
