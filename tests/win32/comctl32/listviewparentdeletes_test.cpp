// A parent may delete items from inside any notification a list view sends
// while it handles a click: when asked for a text (LVN_GETDISPINFOW, as the
// click is hit-tested on the labels), when an item's state changes, or on
// NM_CLICK and NM_DBLCLK. Every notification still names an item that
// exists, with that item's lParam; the item clicked is followed to the
// index it moves to, and one that is gone is neither selected nor
// activated. (The sanitizer build checks that nothing deleted is read.)
#include <ostream>

#include "win32/comctl32/listview_fixture.h"

namespace tam::test {
namespace {

constexpr int kDeletesItems = 5;
constexpr int kDeletesClicked = 2;
constexpr LPARAM kDeletesFirstParam = 1000;
constexpr LPARAM kDeletesClickedParam = kDeletesFirstParam + kDeletesClicked;

// Which items the parent deletes.
enum class Gone { Clicked, First, All };

struct DeleteCase {
    const char* name;
    UINT code;  // the notification, about the clicked item, in which the parent deletes
    Gone gone;
    bool doubleClick;
    // The outcome, as lParams (0: none): the item the click notification
    // (NM_CLICK or NM_DBLCLK) names, the item activated and the selection.
    LPARAM named;
    LPARAM activated;
    std::vector<LPARAM> selected;
};

std::ostream& operator<<(std::ostream& out, const DeleteCase& c) { return out << c.name; }

const DeleteCase kDeleteCases[] = {
    // Hit testing learns that the list changed under the pointer: the click
    // lands on no item.
    {"AskedForTextDeletesClicked", LVN_GETDISPINFOW, Gone::Clicked, false, 0, 0, {}},
    {"AskedForTextDeletesFirst", LVN_GETDISPINFOW, Gone::First, false, 0, 0, {}},
    {"AskedForTextDeletesAll", LVN_GETDISPINFOW, Gone::All, false, 0, 0, {}},
    {"ChangingDeletesClicked", LVN_ITEMCHANGING, Gone::Clicked, false, 0, 0, {}},
    {"ChangingDeletesFirst", LVN_ITEMCHANGING, Gone::First, false, kDeletesClickedParam, kDeletesClickedParam, {kDeletesClickedParam}},
    {"ChangingDeletesAll", LVN_ITEMCHANGING, Gone::All, false, 0, 0, {}},
    {"ClickDeletesClicked", NM_CLICK, Gone::Clicked, false, kDeletesClickedParam, 0, {}},
    {"ClickDeletesFirst", NM_CLICK, Gone::First, false, kDeletesClickedParam, kDeletesClickedParam, {kDeletesClickedParam}},
    {"DoubleClickDeletesClicked", NM_DBLCLK, Gone::Clicked, true, kDeletesClickedParam, 0, {}},
    {"DoubleClickDeletesFirst", NM_DBLCLK, Gone::First, true, kDeletesClickedParam, kDeletesClickedParam, {kDeletesClickedParam}},
};

class ListViewParentDeletes : public ListViewTest, public testing::WithParamInterface<DeleteCase> {
protected:
    static LPARAM ParamAt(HWND list, int index) {
        LVITEMW item{};
        item.mask = LVIF_PARAM;
        item.iItem = index;
        if (!SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return 0;
        return item.lParam;
    }

    static std::vector<LPARAM> Params(HWND list, const std::vector<int>& indexes) {
        std::vector<LPARAM> out;
        for (int i : indexes) out.push_back(ParamAt(list, i));
        return out;
    }

    static std::vector<LPARAM> AllParams(HWND list) {
        std::vector<int> indexes;
        for (int i = 0; i < ItemCount(list); ++i) indexes.push_back(i);
        return Params(list, indexes);
    }
};

TEST_P(ListViewParentDeletes, NotificationsNameLiveItemsAndTheClickFollowsItsItem) {
    const DeleteCase& c = GetParam();
    // A list whose parent keeps the texts and where one click activates.
    HWND list = MakeList(LVS_LIST);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_ONECLICKACTIVATE);
    for (int i = 0; i < kDeletesItems; ++i) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = i;
        item.pszText = LPSTR_TEXTCALLBACKW;
        item.lParam = kDeletesFirstParam + i;
        ASSERT_EQ(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), i);
    }
    dispInfo = [](NMLVDISPINFOW& info) {
        if (!(info.item.mask & LVIF_TEXT)) return;
        const std::u16string text = u"Printer " + std::u16string(1, char16_t(u'A' + (info.item.lParam - kDeletesFirstParam)));
        lstrcpynW(info.item.pszText, text.c_str(), info.item.cchTextMax);
    };
    const RECT label = ItemRect(list, kDeletesClicked, LVIR_LABEL);
    const LPARAM at = MAKELPARAM((label.left + label.right) / 2, (label.top + label.bottom) / 2);
    UpdateWindow(list);
    heard.clear();

    bool deleted = false;
    then = [&](const Heard& h) {
        switch (h.code) {
            case LVN_ITEMCHANGING:
            case LVN_ITEMCHANGED:
            case NM_CLICK:
            case NM_DBLCLK:
            case LVN_ITEMACTIVATE:
            case LVN_GETDISPINFOW:
                // The item named is there, and it is the item the record says.
                if (h.item >= 0) {
                    EXPECT_LT(h.item, ItemCount(list)) << "code " << int(h.code);
                    EXPECT_EQ(ParamAt(list, h.item), h.param) << "code " << int(h.code) << " item " << h.item;
                } else {
                    EXPECT_EQ(h.param, 0) << "code " << int(h.code);
                }
                break;
            default:
                return;
        }
        if (deleted || h.code != c.code || h.param != kDeletesClickedParam) return;
        deleted = true;
        switch (c.gone) {
            case Gone::Clicked: EXPECT_TRUE(SendMessageW(list, LVM_DELETEITEM, WPARAM(h.item), 0)); break;
            case Gone::First: EXPECT_TRUE(SendMessageW(list, LVM_DELETEITEM, 0, 0)); break;
            case Gone::All: EXPECT_TRUE(SendMessageW(list, LVM_DELETEALLITEMS, 0, 0)); break;
        }
    };

    SendMessageW(list, c.doubleClick ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(list, WM_LBUTTONUP, 0, at);
    then = nullptr;
    ASSERT_TRUE(deleted);

    std::vector<LPARAM> left;
    for (int i = 0; i < kDeletesItems; ++i) {
        const LPARAM param = kDeletesFirstParam + i;
        if (c.gone == Gone::All || (c.gone == Gone::Clicked && i == kDeletesClicked) || (c.gone == Gone::First && i == 0))
            continue;
        left.push_back(param);
    }
    EXPECT_EQ(AllParams(list), left);

    const auto clicks = Of({UINT(c.doubleClick ? NM_DBLCLK : NM_CLICK)});
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].param, c.named);
    EXPECT_EQ(clicks[0].item < 0, c.named == 0);
    const auto activations = Of({LVN_ITEMACTIVATE});
    EXPECT_EQ(activations.size(), c.activated ? 1u : 0u);
    if (!activations.empty()) {
        EXPECT_EQ(activations[0].param, c.activated);
    }
    EXPECT_EQ(Params(list, Selected(list)), c.selected);
    const int focused = Focused(list);
    EXPECT_EQ(focused < 0 ? 0 : ParamAt(list, focused), c.selected.empty() ? 0 : c.selected[0]);
}

INSTANTIATE_TEST_SUITE_P(All, ListViewParentDeletes, testing::ValuesIn(kDeleteCases),
                         [](const testing::TestParamInfo<DeleteCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tam::test
