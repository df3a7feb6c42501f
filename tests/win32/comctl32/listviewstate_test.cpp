// The list view's item states: LVM_SETITEMSTATE tells the parent of every
// change (unlike the list box and the combo box), one focused item, one
// selected item with LVS_SINGLESEL, a refused change, LVM_GETNEXTITEM, and
// check boxes as state images.
#include "support/case_names.h"
#include "win32/comctl32/listview_fixture.h"

namespace tam::test {
namespace {

// LVIS_FOCUSED is 1 and LVIS_SELECTED is 2, so kBoth is 3. The state numbers in the tables below
// use these values.
constexpr UINT kBoth = LVIS_SELECTED | LVIS_FOCUSED;

// One change as the parent heard it: item, old and new state.
struct Change {
    int item;
    UINT oldState;
    UINT newState;
    // The defaulted comparison lets whole vectors of changes be compared in one EXPECT_EQ.
    bool operator==(const Change&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Change& c) {
    // States print in hex, so a failing case shows, for example, {0, 3 -> 2}: item 0 losing the
    // focus but staying selected.
    return out << "{" << c.item << ", " << std::hex << c.oldState << " -> " << c.newState << std::dec << "}";
}

class ListViewStates : public ListViewTest {
protected:
    // The LVN_ITEMCHANGED heard, checking each has its LVN_ITEMCHANGING just
    // before with the same fields.
    std::vector<Change> Changed() const {
        // Only ITEMCHANGED entries are returned, and each must directly follow its ITEMCHANGING,
        // so a change told without first being asked fails here. Item and new state are matched,
        // but not the old state.
        std::vector<Change> out;
        const auto told = Of({LVN_ITEMCHANGING, LVN_ITEMCHANGED});
        for (size_t i = 0; i < told.size(); ++i) {
            if (told[i].code != LVN_ITEMCHANGED) continue;
            EXPECT_GT(i, 0u);
            if (i > 0) {
                EXPECT_EQ(told[i - 1].code, LVN_ITEMCHANGING);
                EXPECT_EQ(told[i - 1].item, told[i].item);
                EXPECT_EQ(told[i - 1].newState, told[i].newState);
            }
            // A state change names LVIF_STATE alone, and the item's lParam is 1000 plus its index,
            // as MakeReport sets it.
            EXPECT_EQ(told[i].changed, UINT(LVIF_STATE));
            EXPECT_EQ(told[i].param, LPARAM(1000 + told[i].item));
            out.push_back({told[i].item, told[i].oldState, told[i].newState});
        }
        return out;
    }
};

struct SetStateCase {
    const char* name;
    DWORD style;
    // Applied with the same SetState before heard is cleared, so their notifications stay out of
    // the case's expected changes.
    std::vector<std::pair<int, UINT>> before;  // items selected and focused first, silently
    // -1 applies the state and mask to every item.
    int item;
    UINT state;
    UINT mask;
    BOOL result;
    std::vector<Change> heard;
    std::vector<int> selected;
    // -1 when no item has the focus.
    int focused;
};
void PrintTo(const SetStateCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

// Focusing item 2 while item 0 has both first takes the focus off 0 ({0, 3, 2}), then gives it to
// 2 ({2, 0, 1}). For item -1, items already in the state are not told ("everyItemSelected" skips
// item 1), and no item gets LVIS_FOCUSED. With LVS_SINGLESEL, -1 changes nothing, yet the call
// still returns TRUE.
const SetStateCase kSetStates[] = {
    {"selectOne", 0, {}, 1, LVIS_SELECTED, LVIS_SELECTED, TRUE, {{1, 0, 2}}, {1}, -1},
    {"selectAndFocus", 0, {}, 0, kBoth, kBoth, TRUE, {{0, 0, 3}}, {0}, 0},
    {"focusMovesFromTheOther", 0, {{0, kBoth}}, 2, LVIS_FOCUSED, LVIS_FOCUSED, TRUE, {{0, 3, 2}, {2, 0, 1}}, {0}, 2},
    {"multipleSelectionKeepsOthers", 0, {{0, kBoth}}, 2, LVIS_SELECTED, LVIS_SELECTED, TRUE, {{2, 0, 2}}, {0, 2}, 0},
    {"singleSelectionMovesIt", LVS_SINGLESEL, {{0, kBoth}}, 2, kBoth, kBoth, TRUE, {{0, 3, 0}, {2, 0, 3}}, {2}, 2},
    {"sameStateTellsNothing", 0, {{1, kBoth}}, 1, LVIS_SELECTED, LVIS_SELECTED, TRUE, {}, {1}, 1},
    {"clearingOnlyTheMask", 0, {{1, kBoth}}, 1, 0, LVIS_SELECTED, TRUE, {{1, 3, 1}}, {}, 1},
    {"everyItemCleared", 0, {{0, LVIS_SELECTED}, {2, kBoth}}, -1, 0, LVIS_SELECTED, TRUE, {{0, 2, 0}, {2, 3, 1}}, {}, 2},
    {"everyItemSelected", 0, {{1, LVIS_SELECTED}}, -1, LVIS_SELECTED, LVIS_SELECTED, TRUE, {{0, 0, 2}, {2, 0, 2}},
     {0, 1, 2}, -1},
    {"focusNeverToEveryItem", 0, {}, -1, kBoth, kBoth, TRUE, {{0, 0, 2}, {1, 0, 2}, {2, 0, 2}}, {0, 1, 2}, -1},
    {"singleSelectionNeverToEveryItem", LVS_SINGLESEL, {{1, kBoth}}, -1, LVIS_SELECTED, LVIS_SELECTED, TRUE, {}, {1}, 1},
};

class ListViewSetState : public ListViewStates, public testing::WithParamInterface<SetStateCase> {};

TEST_P(ListViewSetState, TellsTheParentOfEachChange) {
    const SetStateCase& c = GetParam();
    HWND list = MakeReport(c.style, {u"A", u"B", u"C"});
    for (auto [item, state] : c.before) SetState(list, item, state, state);
    heard.clear();
    EXPECT_EQ(SetState(list, c.item, c.state, c.mask), c.result);
    EXPECT_EQ(Changed(), c.heard);
    EXPECT_EQ(Selected(list), c.selected);
    EXPECT_EQ(Focused(list), c.focused);
    // The count the list keeps matches the items found selected.
    EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), LRESULT(c.selected.size()));
}

INSTANTIATE_TEST_SUITE_P(All, ListViewSetState, testing::ValuesIn(kSetStates),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListViewStates, AParentThatRefusesKeepsTheState) {
    HWND list = MakeReport(0, {u"A", u"B"});
    // A nonzero answer to LVN_ITEMCHANGING refuses the change; here only item 1 is refused.
    changing = [](const NMLISTVIEW& nm) -> LRESULT { return nm.iItem == 1; };
    EXPECT_FALSE(SetState(list, 1, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_EQ(State(list, 1), 0u);
    EXPECT_TRUE(SetState(list, 0, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_EQ(Changed(), (std::vector<Change>{{0, 0, 2}}));
    // Two ITEMCHANGING were sent, the refused one for item 1 and item 0's, but only item 0 got an
    // ITEMCHANGED.
    EXPECT_EQ(Of({LVN_ITEMCHANGING}).size(), 2u);
}

TEST_F(ListViewStates, AParentThatDestroysTheListInANotificationEndsTheChange) {
    HWND list = MakeReport(0, {u"A", u"B", u"C"});
    then = [&](const Heard& h) {
        if (h.code == LVN_ITEMCHANGED) DestroyWindow(list);
    };
    // Selecting all three items stops at the first item told: only one ITEMCHANGED is heard, and
    // the call fails.
    EXPECT_FALSE(SetState(list, -1, LVIS_SELECTED, LVIS_SELECTED));
    EXPECT_FALSE(IsWindow(list));
    EXPECT_EQ(Of({LVN_ITEMCHANGED}).size(), 1u);
}

struct NextCase {
    int start;
    UINT flags;
    int found;
};
void PrintTo(const NextCase& c, std::ostream* os) {
    *os << "start " << c.start << " flags " << std::hex << c.flags << std::dec;
}
// Items 0 selected, 2 selected and focused, 3 cut; 4 items.
const NextCase kNext[] = {
    {-1, LVNI_ALL, 0},
    {0, LVNI_ALL, 1},
    {3, LVNI_ALL, -1},
    {-1, LVNI_SELECTED, 0},
    {0, LVNI_SELECTED, 2},
    {2, LVNI_SELECTED, -1},
    {-1, LVNI_FOCUSED, 2},
    {-1, LVNI_SELECTED | LVNI_FOCUSED, 2},
    {-1, LVNI_CUT, 3},
    {-1, LVNI_DROPHILITED, -1},
    {2, LVNI_ABOVE, 1},
    {2, LVNI_ABOVE | LVNI_SELECTED, 0},
    {0, LVNI_ABOVE, -1},
    {0, LVNI_BELOW | LVNI_SELECTED, 2},
    {3, LVNI_BELOW, -1},
    {1, LVNI_TORIGHT, -1},
    {-1, LVNI_BELOW, -1},
};

class ListViewNextItem : public ListViewTest, public testing::WithParamInterface<NextCase> {};

// Every case uses the same list: item 0 selected, item 2 selected and focused, item 3 cut. A start
// of -1 searches from the first item; any other start is itself skipped, so {0, LVNI_SELECTED}
// finds 2. From 2, LVNI_ABOVE with LVNI_SELECTED goes up past unselected item 1 to item 0.
TEST_P(ListViewNextItem, FindsTheNextItemWithTheStates) {
    const NextCase& c = GetParam();
    HWND list = MakeReport(0, {u"A", u"B", u"C", u"D"});
    SetState(list, 0, LVIS_SELECTED, LVIS_SELECTED);
    SetState(list, 2, kBoth, kBoth);
    SetState(list, 3, LVIS_CUT, LVIS_CUT);
    // The flags travel in the low word of lParam.
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(c.start), MAKELPARAM(c.flags, 0)), c.found)
        << c.start << " " << std::hex << c.flags;
}

INSTANTIATE_TEST_SUITE_P(All, ListViewNextItem, testing::ValuesIn(kNext), tam::test::CaseNames());

// The list as Setup's link list makes itself: report view, check boxes,
// full-row selection and one-click activation, the first item selected and
// focused.
TEST_F(ListViewStates, CheckBoxesAreStateImagesEveryItemHas) {
    HWND list = MakeReport(0, {u"A", u"B"});
    // ListView_GetCheckState gives the state image index minus one, so with no state image, index
    // 0 reads back as UINT(-1).
    EXPECT_EQ(ListView_GetCheckState(list, 0), UINT(-1));  // no state image yet
    EXPECT_EQ(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_STATE, 0), 0);
    // A mask of 0 lets every bit be set, and the call returns the previous extended style, 0. The
    // readback shows 0x64 as check boxes, full-row select and one-click activation.
    EXPECT_EQ(SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, 0x64), 0);
    EXPECT_EQ(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0),
              LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_ONECLICKACTIVATE);
    auto states = reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_STATE, 0));
    ASSERT_NE(states, nullptr);
    // Two images: the unchecked box and the checked box.
    EXPECT_EQ(ImageList_GetImageCount(states), 2);
    // Turning check boxes on gives each existing item state image 1, which is 0x1000 in its state,
    // and tells the parent.
    EXPECT_EQ(Changed(), (std::vector<Change>{{0, 0, 0x1000}, {1, 0, 0x1000}}));
    EXPECT_EQ(ListView_GetCheckState(list, 0), 0u);
    SetState(list, 0, 3, 3);
    // Selection and focus sit in the low bits next to the state image: 0x1000 plus 3.
    EXPECT_EQ(State(list, 0), 0x1003u);

    // An item inserted later gets its box too, told after its insertion.
    heard.clear();
    EXPECT_EQ(AddItem(list, u"C", 1002), 2);
    const auto told = Of({LVN_INSERTITEM, LVN_ITEMCHANGED});
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].code, LVN_INSERTITEM);
    // The new item's box is told after LVN_INSERTITEM.
    EXPECT_EQ(told[1].newState, 0x1000u);

    heard.clear();
    ListView_SetCheckState(list, 2, TRUE);
    ListView_SetCheckState(list, 0, TRUE);
    // Checking item 0 a second time changes nothing and tells nothing, so item 0 appears only once
    // below.
    ListView_SetCheckState(list, 0, TRUE);
    EXPECT_EQ(ListView_GetCheckState(list, 2), 1u);
    EXPECT_EQ(ListView_GetCheckState(list, 1), 0u);
    // A checked box is state image 2, which is 0x2000. Item 0 keeps its select and focus bits, so
    // 0x1003 becomes 0x2003.
    EXPECT_EQ(Changed(), (std::vector<Change>{{2, 0x1000, 0x2000}, {0, 0x1003, 0x2003}}));
    EXPECT_EQ(Selected(list), std::vector<int>{0});  // checking is no selection

    // The previous extended style comes back; a mask leaves other bits.
    EXPECT_EQ(SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES, LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES),
              0x64);
    EXPECT_EQ(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0), 0x65);
}

}  // namespace
}  // namespace tam::test
