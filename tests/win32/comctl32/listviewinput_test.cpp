// A person at a list view, through the mouse and the keyboard: selection by
// click, Ctrl+click, Shift+click and the arrows; check boxes swapped by a
// click on the box or Space; activation by one click, a double click and
// Enter with the NMITEMACTIVATE fields Windows fills; the focus
// notifications and LVN_KEYDOWN.
#include "support/case_names.h"
#include "win32/comctl32/listview_fixture.h"

namespace tam::test {
namespace {

using w32::ScriptedUser;

std::vector<std::u16string> Printers(int count) {
    std::vector<std::u16string> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(u"Printer " + std::u16string(1, char16_t(u'A' + i)) + u"|USB00" +
                       std::u16string(1, char16_t(u'1' + i)));
    return rows;
}

bool Within(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

TEST_F(ListViewTest, ClicksSelectAsAPersonMeans) {
    HWND list = MakeReport(0, Printers(5));
    ScriptedUser user(FailTheTest());
    ASSERT_TRUE(user.ClickItem(list, 1)) << user.LastFailure();
    EXPECT_EQ(GetFocus(), list);
    EXPECT_EQ(Selected(list), std::vector<int>{1});
    EXPECT_EQ(Focused(list), 1);
    // The parent heard: the focus, the change, then the click.
    std::vector<UINT> codes;
    for (const Heard& h : Of({NM_SETFOCUS, LVN_ITEMCHANGED, NM_CLICK})) codes.push_back(h.code);
    EXPECT_EQ(codes, (std::vector<UINT>{NM_SETFOCUS, LVN_ITEMCHANGED, NM_CLICK}));
    const Heard click = Of({NM_CLICK})[0];
    EXPECT_EQ(click.item, 1);
    EXPECT_EQ(click.subItem, 0);
    EXPECT_TRUE(Within(ItemRect(list, 1, LVIR_LABEL), click.point));
    EXPECT_EQ(click.param, 1001);
    EXPECT_EQ(click.keyFlags, 0u);
    EXPECT_TRUE(Of({LVN_ITEMACTIVATE}).empty());  // no activation without the style

    ASSERT_TRUE(user.ClickItem(list, 3, 0, w32::kCtrl));
    EXPECT_EQ(Selected(list), (std::vector<int>{1, 3}));
    EXPECT_EQ(Focused(list), 3);
    EXPECT_EQ(Of({NM_CLICK}).back().keyFlags, UINT(LVKF_CONTROL));
    ASSERT_TRUE(user.ClickItem(list, 1, 0, w32::kCtrl));  // Ctrl+click takes one away
    EXPECT_EQ(Selected(list), std::vector<int>{3});
    ASSERT_TRUE(user.ClickItem(list, 0, 0, w32::kShift));  // from the mark (item 1) to item 0
    EXPECT_EQ(Selected(list), (std::vector<int>{0, 1}));
    ASSERT_TRUE(user.ClickItem(list, 4));
    EXPECT_EQ(Selected(list), std::vector<int>{4});
    // Sub-items are no part of the item without full-row selection; a click
    // there (or below the items) clears the selection but is heard.
    ASSERT_TRUE(user.ClickItem(list, 2, 1));
    EXPECT_EQ(Selected(list), std::vector<int>{});
    EXPECT_EQ(Focused(list), 4);
    EXPECT_EQ(Of({NM_CLICK}).back().item, -1);

    // A click on a heading names its column and leaves the items.
    heard.clear();
    RECT cell = SubItemRect(list, 0, 1);
    ASSERT_TRUE(user.ClickAt(list, POINT{(cell.left + cell.right) / 2, cell.top / 2}));
    const auto columns = Of({LVN_COLUMNCLICK});
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_EQ(columns[0].item, -1);
    EXPECT_EQ(columns[0].subItem, 1);
    EXPECT_TRUE(Of({LVN_ITEMCHANGED, NM_CLICK}).empty());

    // Losing the focus is heard too.
    SetFocus(parent);
    EXPECT_EQ(heard.back().code, NM_KILLFOCUS);
}

TEST_F(ListViewTest, SingleSelectionKeepsOneItemAndFullRowsTakeSubItemClicks) {
    HWND list = MakeReport(LVS_SINGLESEL, Printers(4), LVS_EX_FULLROWSELECT);
    ScriptedUser user(FailTheTest());
    ASSERT_TRUE(user.ClickItem(list, 2, 1));
    EXPECT_EQ(Selected(list), std::vector<int>{2});
    const Heard click = Of({NM_CLICK}).back();
    EXPECT_EQ(click.item, 2);
    EXPECT_EQ(click.subItem, 1);
    EXPECT_TRUE(Within(SubItemRect(list, 2, 1), click.point));
    ASSERT_TRUE(user.ClickItem(list, 0, 0, w32::kCtrl));
    EXPECT_EQ(Selected(list), std::vector<int>{0});
    ASSERT_TRUE(user.ClickItem(list, 3, 0, w32::kShift));
    EXPECT_EQ(Selected(list), std::vector<int>{3});
    // The selection leaves the item that had it before the other takes it.
    std::vector<std::pair<int, UINT>> changes;
    for (const Heard& h : Of({LVN_ITEMCHANGED})) changes.emplace_back(h.item, h.newState);
    EXPECT_EQ(changes.back(), std::make_pair(3, UINT(LVIS_SELECTED | LVIS_FOCUSED)));
    EXPECT_EQ(changes[changes.size() - 2], std::make_pair(0, 0u));
}

struct KeyCase {
    const char* name;
    std::vector<std::pair<UINT, UINT>> keys;  // key and modifiers, pressed in turn
    std::vector<int> selected;
    int focused;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

// The list starts with item 2 selected and focused (by a click).
const KeyCase kKeys[] = {
    {"down", {{VK_DOWN, 0}}, {3}, 3},
    {"upTwice", {{VK_UP, 0}, {VK_UP, 0}}, {0}, 0},
    {"upStopsAtTheFirst", {{VK_UP, 0}, {VK_UP, 0}, {VK_UP, 0}}, {0}, 0},
    {"shiftDownExtends", {{VK_DOWN, w32::kShift}, {VK_DOWN, w32::kShift}}, {2, 3, 4}, 4},
    {"ctrlDownMovesOnlyTheFocus", {{VK_DOWN, w32::kCtrl}}, {2}, 3},
    {"ctrlSpaceAddsTheFocusedItem", {{VK_DOWN, w32::kCtrl}, {VK_SPACE, w32::kCtrl}}, {2, 3}, 3},
    {"endThenHome", {{VK_END, 0}, {VK_HOME, 0}}, {0}, 0},
    {"pageDownStopsAtTheLast", {{VK_NEXT, 0}, {VK_NEXT, 0}}, {5}, 5},
    {"aCharacterFindsAnItem", {{'B', 0}}, {4}, 4},
};

class ListViewKeys : public ListViewTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(ListViewKeys, MoveTheFocusAndTheSelection) {
    const KeyCase& c = GetParam();
    HWND list = MakeReport(0, {u"Alpha", u"Apple", u"Avocado", u"Axe", u"Banana", u"Cherry"});
    ScriptedUser user(FailTheTest());
    ASSERT_TRUE(user.ClickItem(list, 2));
    heard.clear();
    for (auto [key, modifiers] : c.keys) ASSERT_TRUE(user.Press(key, modifiers));
    EXPECT_EQ(Selected(list), c.selected);
    EXPECT_EQ(Focused(list), c.focused);
    // Every key went to the parent first.
    const auto keys = Of({LVN_KEYDOWN});
    ASSERT_GE(keys.size(), c.keys.size());
    EXPECT_EQ(keys.back().key, c.keys.back().first);
}

INSTANTIATE_TEST_SUITE_P(All, ListViewKeys, testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListViewTest, ArrowsScrollTheFocusedItemIntoSight) {
    HWND list = MakeReport(0, Printers(20), 0, RECT{10, 10, 310, 120});
    ScriptedUser user(FailTheTest());
    ASSERT_TRUE(user.ClickItem(list, 0));
    const int perPage = int(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
    for (int i = 0; i < perPage + 2; ++i) ASSERT_TRUE(user.Press(VK_DOWN));
    EXPECT_EQ(Focused(list), perPage + 2);
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 3);
    // A click reaches an item out of sight by scrolling to it first.
    ASSERT_TRUE(user.ClickItem(list, 0));
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 0);
    EXPECT_EQ(Selected(list), std::vector<int>{0});
}

TEST_F(ListViewTest, CheckBoxesSwapByAClickOnTheBoxOrSpace) {
    HWND list = MakeReport(0, Printers(3), LVS_EX_CHECKBOXES);
    ScriptedUser user(FailTheTest());
    ASSERT_TRUE(user.ClickItem(list, 0));
    heard.clear();
    ASSERT_TRUE(user.TickItem(list, 2, true)) << user.LastFailure();
    EXPECT_EQ(ListView_GetCheckState(list, 2), 1u);
    EXPECT_EQ(Selected(list), std::vector<int>{0});  // the box is no selection
    auto changed = Of({LVN_ITEMCHANGED});
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].item, 2);
    EXPECT_EQ(changed[0].oldState, 0x1000u);
    EXPECT_EQ(changed[0].newState, 0x2000u);
    EXPECT_EQ(changed[0].changed, UINT(LVIF_STATE));
    EXPECT_EQ(changed[0].param, 1002);
    const Heard click = Of({NM_CLICK}).back();
    EXPECT_EQ(click.item, 2);

    // Space swaps the focused item's box; the selected item keeps its state.
    heard.clear();
    ASSERT_TRUE(user.Press(VK_SPACE));
    ASSERT_TRUE(user.Press(VK_SPACE));
    ASSERT_TRUE(user.Press(VK_SPACE));
    EXPECT_EQ(ListView_GetCheckState(list, 0), 1u);
    changed = Of({LVN_ITEMCHANGED});
    ASSERT_EQ(changed.size(), 3u);
    EXPECT_EQ(changed[0].oldState, 0x1003u);
    EXPECT_EQ(changed[0].newState, 0x2003u);
    EXPECT_EQ(changed[1].newState, 0x1003u);
    ASSERT_TRUE(user.TickItem(list, 2, false));
    EXPECT_EQ(ListView_GetCheckState(list, 2), 0u);

    // A parent that keeps one box ticked, as Setup's USB list does, unticks
    // the others when one is ticked.
    then = [&](const Heard& h) {
        if (h.code != LVN_ITEMCHANGED || (h.newState & LVIS_STATEIMAGEMASK) != 0x2000) return;
        for (int i = 0; i < ItemCount(list); ++i)
            if (i != h.item) ListView_SetCheckState(list, i, FALSE);
    };
    ASSERT_TRUE(user.TickItem(list, 1, true));
    EXPECT_EQ(ListView_GetCheckState(list, 0), 0u);
    EXPECT_EQ(ListView_GetCheckState(list, 1), 1u);
    EXPECT_EQ(ListView_GetCheckState(list, 2), 0u);
}

struct ActivationCase {
    const char* name;
    DWORD exStyle;
    enum Action { kClick, kDoubleClick, kEnter } action;
    int subItem;
    bool activates;
    UINT changed;  // uChanged of LVN_ITEMACTIVATE
};
void PrintTo(const ActivationCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

const ActivationCase kActivations[] = {
    {"clickWithoutTheStyle", LVS_EX_FULLROWSELECT, ActivationCase::kClick, 0, false, 0},
    {"oneClick", LVS_EX_ONECLICKACTIVATE, ActivationCase::kClick, 0, true, 0},
    {"oneClickOnASubItem", LVS_EX_ONECLICKACTIVATE | LVS_EX_FULLROWSELECT, ActivationCase::kClick, 1, true, 0},
    {"doubleClick", 0, ActivationCase::kDoubleClick, 0, true, 0},
    {"doubleClickOnASubItem", LVS_EX_FULLROWSELECT, ActivationCase::kDoubleClick, 1, true, 0},
    {"enter", 0, ActivationCase::kEnter, 0, true, LVIF_STATE},
};

class ListViewActivation : public ListViewTest, public testing::WithParamInterface<ActivationCase> {};

// The list scrolled down two rows, item 4 activated.
TEST_P(ListViewActivation, TellsTheItemSubItemAndPoint) {
    const ActivationCase& c = GetParam();
    HWND list = MakeReport(0, Printers(12), c.exStyle, RECT{10, 10, 310, 120});
    SendMessageW(list, LVM_ENSUREVISIBLE, 11, FALSE);
    SendMessageW(list, LVM_ENSUREVISIBLE, 2, FALSE);
    ASSERT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 2);
    ScriptedUser user(FailTheTest());
    // A parent that finds the row as Setup's link list does: the row from
    // the top index whose bounds hold ptAction's y.
    int rowFound = -1;
    then = [&](const Heard& h) {
        if (h.code != LVN_ITEMACTIVATE) return;
        for (int i = int(SendMessageW(list, LVM_GETTOPINDEX, 0, 0)); i < ItemCount(list); ++i) {
            RECT bounds{LVIR_BOUNDS, 0, 0, 0};
            SendMessageW(list, LVM_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&bounds));
            if (h.point.y >= bounds.top && h.point.y < bounds.bottom) {
                rowFound = i;
                break;
            }
        }
    };
    switch (c.action) {
        case ActivationCase::kClick: ASSERT_TRUE(user.ClickItem(list, 4, c.subItem)) << user.LastFailure(); break;
        case ActivationCase::kDoubleClick:
            ASSERT_TRUE(user.DoubleClickItem(list, 4, c.subItem)) << user.LastFailure();
            break;
        case ActivationCase::kEnter:
            ASSERT_TRUE(user.ClickItem(list, 4));
            heard.clear();
            ASSERT_TRUE(user.Press(VK_RETURN));
            break;
    }
    const auto activated = Of({LVN_ITEMACTIVATE});
    if (!c.activates) {
        EXPECT_TRUE(activated.empty());
        return;
    }
    ASSERT_EQ(activated.size(), 1u);
    const Heard& a = activated[0];
    EXPECT_EQ(a.from, list);
    EXPECT_EQ(a.id, UINT_PTR(kId));
    EXPECT_EQ(a.item, 4);
    EXPECT_EQ(a.subItem, c.subItem);
    EXPECT_EQ(a.changed, c.changed);
    EXPECT_EQ(a.param, 1004);
    if (c.action == ActivationCase::kEnter) {
        EXPECT_EQ(a.point.x, 0);
        EXPECT_EQ(a.point.y, 0);
        EXPECT_EQ(a.oldState, UINT(LVIS_SELECTED | LVIS_FOCUSED));
        EXPECT_EQ(a.newState, a.oldState);
        EXPECT_EQ(Of({NM_RETURN}).size(), 1u);
        EXPECT_EQ(rowFound, -1);  // no place: the parent finds no row
    } else {
        EXPECT_TRUE(Within(SubItemRect(list, 4, c.subItem, c.subItem == 0 ? LVIR_LABEL : LVIR_BOUNDS), a.point));
        EXPECT_EQ(rowFound, 4);
        EXPECT_EQ(a.oldState, 0u);
        EXPECT_EQ(a.newState, 0u);
    }
    if (c.action == ActivationCase::kDoubleClick) {
        const auto doubles = Of({NM_DBLCLK});
        ASSERT_EQ(doubles.size(), 1u);
        EXPECT_EQ(doubles[0].item, 4);
        EXPECT_EQ(doubles[0].subItem, c.subItem);
        EXPECT_EQ(doubles[0].point.y, a.point.y);
        EXPECT_EQ(Of({NM_CLICK}).size(), 1u);  // the first click of the two
    }
    EXPECT_EQ(Selected(list), std::vector<int>{4});
}

INSTANTIATE_TEST_SUITE_P(All, ListViewActivation, testing::ValuesIn(kActivations),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListViewTest, TheScriptedUserRefusesWhatAPersonCouldNotClick) {
    HWND list = MakeReport(0, Printers(2));
    ScriptedUser user(FailTheTest());
    EXPECT_FALSE(user.ClickItem(list, 5));
    EXPECT_NE(user.LastFailure().find("no item 5"), std::string::npos) << user.LastFailure();
    EXPECT_FALSE(user.ClickItem(list, 0, 4));
    EXPECT_NE(user.LastFailure().find("no sub-item 4"), std::string::npos) << user.LastFailure();
    EXPECT_FALSE(user.TickItem(list, 0, true));  // no check boxes
    EXPECT_NE(user.LastFailure().find("no check box"), std::string::npos) << user.LastFailure();
    EXPECT_FALSE(user.ClickItem(parent, 0));
    EXPECT_NE(user.LastFailure().find("not a list view"), std::string::npos) << user.LastFailure();
    EnableWindow(list, FALSE);
    EXPECT_FALSE(user.ClickItem(list, 0));
    EXPECT_NE(user.LastFailure().find("disabled"), std::string::npos) << user.LastFailure();
    EXPECT_TRUE(Of({NM_CLICK, LVN_ITEMCHANGED}).empty());
}

TEST_F(ListViewTest, AParentThatDestroysTheListOnAClickEndsQuietly) {
    HWND list = MakeReport(0, Printers(3), LVS_EX_ONECLICKACTIVATE);
    then = [&](const Heard& h) {
        if (h.code == LVN_ITEMCHANGED && IsWindow(list)) DestroyWindow(list);
    };
    ScriptedUser user(FailTheTest());
    EXPECT_TRUE(user.ClickItem(list, 1));
    EXPECT_FALSE(IsWindow(list));
    EXPECT_TRUE(Of({NM_CLICK, LVN_ITEMACTIVATE}).empty());
}

}  // namespace
}  // namespace tam::test
