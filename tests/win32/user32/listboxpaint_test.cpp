// What a list box paints: its items' texts, the selection highlight on the
// selected items only, the focus rectangle only while it has the focus,
// grey text when disabled, the parent's WM_CTLCOLORLISTBOX colours, the top
// index, and the WM_DRAWITEM records of an owner-drawn list.
#include "win32/user32/listcombo_fixture.h"
#include "win32/user32/picture_fixture.h"

namespace tam::test {
namespace {

// The background and the text colour that the parent supplies through WM_CTLCOLORLISTBOX when a
// case asks for parent colours.
constexpr COLORREF kParentBrush = RGB(200, 230, 200);
constexpr COLORREF kParentText = RGB(0, 0, 160);

// One painting case. MakeList applies its fields in order: the selection, then the caret, top
// index, focus and disabling.
struct ListPaintCase {
    const char* name;
    DWORD style;
    std::vector<int> selected;  // LB_SETCURSEL, or LB_SETSEL for each in a multiple-selection list
    int caret = -1;             // LB_SETCARETINDEX when set
    // The index of the first row shown, set with LB_SETTOPINDEX.
    int top = 0;
    bool focused = false;
    bool disabled = false;
    bool parentColors = false;
};

// The hook installed in SetUp lasts for the whole test. It answers WM_CTLCOLORLISTBOX only while
// parentColors is set, and it records every WM_DRAWITEM in drawn.
class ListBoxPaint : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        brush = CreateSolidBrush(kParentBrush);
        TheHook() = [this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            if (message == WM_CTLCOLORLISTBOX && parentColors) {
                SetTextColor(reinterpret_cast<HDC>(wParam), kParentText);
                return reinterpret_cast<LRESULT>(brush);
            }
            if (message == WM_DRAWITEM) {
                // A copy is stored, so the records remain valid after each WM_DRAWITEM returns.
                drawn.push_back(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
                return TRUE;
            }
            (void)wParam;
            return std::nullopt;
        };
    }
    void TearDown() override {
        DeleteObject(brush);
        ControlTest::TearDown();
    }

    // The list is 150 x 100 and uses the stock GUI font. It holds eight items, "Item A" to "Item
    // H", whose data is 100 plus the index, so a draw record's data can be checked as 100 +
    // itemID.
    HWND MakeList(const ListPaintCase& c) {
        HWND list = MakeControl(u"ListBox", c.style | LBS_NOINTEGRALHEIGHT, RECT{10, 10, 160, 110});
        SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        for (int i = 0; i < 8; ++i) {
            std::u16string text = u"Item " + std::u16string(1, char16_t(u'A' + i));
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            SendMessageW(list, LB_SETITEMDATA, i, 100 + i);
        }
        const bool multiple = c.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL);
        // A single-selection list gets LB_SETCURSEL with the index in wParam. A multiple or
        // extended list gets LB_SETSEL with TRUE and the index in lParam.
        for (int index : c.selected) SendMessageW(list, multiple ? LB_SETSEL : LB_SETCURSEL, multiple ? TRUE : index, index);
        if (c.caret >= 0) SendMessageW(list, LB_SETCARETINDEX, c.caret, FALSE);
        SendMessageW(list, LB_SETTOPINDEX, c.top, 0);
        if (c.focused) SetFocus(list);
        if (c.disabled) EnableWindow(list, FALSE);
        return list;
    }

    HBRUSH brush = nullptr;
    bool parentColors = false;
    std::vector<DRAWITEMSTRUCT> drawn;
};

// The item's rectangle in client coordinates. If the call fails, the rectangle stays all zero.
RECT ItemArea(HWND list, int index) {
    RECT rect{};
    SendMessageW(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rect));
    return rect;
}

// Pixels other than the item's fill: its text.
int TextPixels(const Picture& picture, RECT area, COLORREF fill) {
    // For example, a 10 x 5 area with 45 pixels of fill gives 5 text pixels.
    return (area.right - area.left) * (area.bottom - area.top) - picture.Count(fill, area);
}

TEST_F(ListBoxPaint, DrawsItemsSelectionFocusAndColours) {
    const COLORREF window = GetSysColor(COLOR_WINDOW), highlight = GetSysColor(COLOR_HIGHLIGHT);
    const ListPaintCase cases[] = {
        {"single", 0, {1}},
        {"single_focused", 0, {1}, -1, 0, true},
        {"multiple_caret_unselected", LBS_MULTIPLESEL, {0, 2}, 3, 0, true},
        {"extended_unfocused", LBS_EXTENDEDSEL, {0, 2}, 3, 0, false},
        {"scrolled", 0, {3}, -1, 2},
        {"disabled", 0, {1}, -1, 0, false, true},
        {"parent_colours", 0, {1}, -1, 0, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        parentColors = c.parentColors;
        HWND list = MakeList(c);
        Picture picture = TakePicture(list, (std::string("listbox_") + c.name).c_str());
        const COLORREF background = c.parentColors ? kParentBrush : window;
        // Checks the four rows from the top index, the rows that the 100-pixel list is expected to
        // show whole.
        for (int i = c.top; i < c.top + 4; ++i) {
            SCOPED_TRACE(i);
            RECT item = ItemArea(list, i);
            // Within the item, away from the focus rectangle's dotted edge.
            RECT inside{item.left + 1, item.top + 1, item.right - 1, item.bottom - 1};
            const bool selected = !c.disabled && std::find(c.selected.begin(), c.selected.end(), i) != c.selected.end();
            // A selected row has more highlight pixels than its inner height, so its fill is wider
            // than a single column.
            EXPECT_EQ(picture.Count(highlight, inside) > inside.bottom - inside.top, selected);
            const COLORREF fill = selected ? highlight : background;
            EXPECT_GT(TextPixels(picture, inside, fill), 10) << "no text";
            // When no caret is set, the caret is the first selected item.
            const int caret = c.caret >= 0 ? c.caret : c.selected.front();
            // The focus rectangle's dots break the top row of the caret item.
            RECT topRow{item.left, item.top, item.right, item.top + 1};
            // A top row with more than 4 pixels that differ from the fill marks the dotted focus
            // rectangle. It is expected only on the caret item, and only while the list has the
            // focus.
            EXPECT_EQ(picture.Count(fill, topRow) < (item.right - item.left) - 4, c.focused && i == caret);
        }
        if (c.disabled) {
            EXPECT_GT(picture.Count(GetSysColor(COLOR_GRAYTEXT)), 10);
            EXPECT_EQ(picture.Count(RGB(0, 0, 0)), 0);
        }
        if (c.parentColors) {
            EXPECT_GT(picture.Count(kParentText), 10);
            // White is only the selected item's text.
            EXPECT_EQ(picture.Count(window), picture.Count(window, ItemArea(list, 1)));
        }
        DestroyWindow(list);
    }
}

TEST_F(ListBoxPaint, OwnerDrawnListHasItsParentDrawEachItemShown) {
    // Top index 1, item 2 selected, and the list focused.
    const ListPaintCase c{"owner", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, {2}, -1, 1, true};
    HWND list = MakeList(c);
    drawn.clear();
    TakePicture(list);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front().itemID, 1u);  // from the top index down
    for (const auto& item : drawn) {
        SCOPED_TRACE(item.itemID);
        EXPECT_EQ(item.CtlType, UINT(ODT_LISTBOX));
        EXPECT_EQ(item.CtlID, 100u);
        EXPECT_EQ(item.hwndItem, list);
        EXPECT_EQ(item.itemAction, UINT(ODA_DRAWENTIRE));
        EXPECT_EQ(item.itemData, ULONG_PTR(100 + item.itemID));
        // Only item 2 is marked as selected and as having the focus. Every other item's state is
        // 0.
        EXPECT_EQ(item.itemState, item.itemID == 2 ? UINT(ODS_SELECTED | ODS_FOCUS) : 0u);
        RECT expected = ItemArea(list, int(item.itemID));
        EXPECT_TRUE(EqualRect(&item.rcItem, &expected));
    }
    // The items that show, no more.
    RECT client{};
    GetClientRect(list, &client);
    size_t shown = 0;
    // Counts the items from the top index whose top edge is above the client bottom, including any
    // item that shows only in part.
    for (int i = 1; i < 8 && ItemArea(list, i).top < client.bottom; ++i) ++shown;
    EXPECT_EQ(drawn.size(), shown);

    EnableWindow(list, FALSE);
    drawn.clear();
    TakePicture(list);
    ASSERT_FALSE(drawn.empty());
    // After the list is disabled, every item drawn carries ODS_DISABLED.
    for (const auto& item : drawn) EXPECT_TRUE(item.itemState & ODS_DISABLED);
}

}  // namespace
}  // namespace tam::test
