// Where a list view's items lie: rows below the heading row in report view
// with the first column's parts and the sub-items' cells, the top index and
// scrolling, LVM_HITTEST and LVM_SUBITEMHITTEST agreeing with the
// rectangles, the column widths that add up to a cell's edge, and the icon
// view's grid.
#include "support/case_names.h"
#include "win32/comctl32/listview_fixture.h"

namespace tam::test {
namespace {

bool Inside(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

std::vector<std::u16string> Rows(int count) {
    std::vector<std::u16string> rows;
    for (int i = 0; i < count; ++i) rows.push_back(u"Printer " + std::u16string(1, char16_t(u'A' + i)) + u"|USB00" +
                                                   std::u16string(1, char16_t(u'0' + i % 10)));
    return rows;
}

TEST_F(ListViewTest, ReportRowsLieBelowTheHeadingRowAcrossTheColumns) {
    HWND list = MakeReport(0, Rows(3));
    const RECT first = ItemRect(list, 0), second = ItemRect(list, 1);
    const int rowHeight = first.bottom - first.top;
    EXPECT_GT(first.top, 0);  // the heading row is above
    EXPECT_EQ(second.top, first.bottom);
    EXPECT_EQ(second.bottom - second.top, rowHeight);
    EXPECT_EQ(first.left, 0);
    EXPECT_EQ(first.right, 220);  // both columns
    POINT position{};
    EXPECT_TRUE(SendMessageW(list, LVM_GETITEMPOSITION, 1, reinterpret_cast<LPARAM>(&position)));
    EXPECT_EQ(position.x, second.left);
    EXPECT_EQ(position.y, second.top);
    // The first column holds icon and label; without images the icon has
    // no width and the label fills the column.
    const RECT icon = ItemRect(list, 1, LVIR_ICON), label = ItemRect(list, 1, LVIR_LABEL);
    EXPECT_EQ(icon.right, icon.left);
    EXPECT_EQ(label.left, icon.right);
    EXPECT_EQ(label.right, 120);
    EXPECT_TRUE(Inside(second, label));
    // Sub-item 0's bounds are the whole row; the others are their columns.
    const RECT whole = SubItemRect(list, 1, 0);
    EXPECT_TRUE(EqualRect(&second, &whole));
    const RECT cell = SubItemRect(list, 1, 1), cellLabel = SubItemRect(list, 1, 1, LVIR_LABEL);
    EXPECT_EQ(cell.left, 120);
    EXPECT_EQ(cell.right, 220);
    EXPECT_EQ(cell.top, second.top);
    EXPECT_TRUE(EqualRect(&cell, &cellLabel));

    // Check boxes and small icons come before the label.
    HIMAGELIST small = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(small));
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    const RECT withIcon = ItemRect(list, 1, LVIR_ICON), withLabel = ItemRect(list, 1, LVIR_LABEL);
    EXPECT_EQ(withIcon.left, 16);  // after the state image
    EXPECT_EQ(withIcon.right, 32);
    EXPECT_EQ(withLabel.left, 32);
    EXPECT_GE(ItemRect(list, 1).bottom - ItemRect(list, 1).top, 17);  // rows as high as the images

    // Without the heading row the rows start at the top.
    HWND bare = MakeReport(LVS_NOCOLUMNHEADER, Rows(2));
    EXPECT_EQ(ItemRect(bare, 0).top, 0);
}

TEST_F(ListViewTest, ScrollingMovesTheTopIndexAndTheRows) {
    HWND list = MakeReport(0, Rows(20), 0, RECT{10, 10, 310, 140});
    const int perPage = int(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
    EXPECT_GT(perPage, 2);
    EXPECT_LT(perPage, 20);
    EXPECT_TRUE(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL);  // more rows than shown
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 0);
    const int firstTop = ItemRect(list, 0).top, rowHeight = ItemRect(list, 0).bottom - firstTop;

    EXPECT_TRUE(SendMessageW(list, LVM_ENSUREVISIBLE, 15, FALSE));
    const int top = int(SendMessageW(list, LVM_GETTOPINDEX, 0, 0));
    EXPECT_EQ(top, 15 - perPage + 1);  // the item shows at the bottom
    EXPECT_EQ(ItemRect(list, top).top, firstTop);
    EXPECT_EQ(ItemRect(list, 0).top, firstTop - top * rowHeight);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), top);
    EXPECT_TRUE(SendMessageW(list, LVM_ENSUREVISIBLE, 2, FALSE));
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 2);
    // LVM_SCROLL moves by whole rows; never past the last page.
    EXPECT_TRUE(SendMessageW(list, LVM_SCROLL, 0, rowHeight * 3 + 1));
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 5);
    SendMessageW(list, LVM_SCROLL, 0, rowHeight * 100);
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 20 - perPage);
    SendMessageW(list, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 0);
    SendMessageW(list, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 1);

    // Deleting rows brings the bar away once all show.
    for (int i = 0; i < 18; ++i) SendMessageW(list, LVM_DELETEITEM, 0, 0);
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 0);
    EXPECT_FALSE(GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL);
}

// The widest scrolls a caller can ask for stop at the ends.
TEST_F(ListViewTest, ScrollingByTheWidestAmountsStopsAtTheEnds) {
    HWND report = MakeReport(0, Rows(20), 0, RECT{10, 10, 310, 140});
    const int perPage = int(SendMessageW(report, LVM_GETCOUNTPERPAGE, 0, 0));
    EXPECT_TRUE(SendMessageW(report, LVM_SCROLL, 0, INT_MAX));
    EXPECT_EQ(SendMessageW(report, LVM_GETTOPINDEX, 0, 0), 20 - perPage);
    EXPECT_TRUE(SendMessageW(report, LVM_SCROLL, WPARAM(INT_MAX), INT_MIN));
    EXPECT_EQ(SendMessageW(report, LVM_GETTOPINDEX, 0, 0), 0);

    HWND icons = MakeList(LVS_ICON, RECT{10, 10, 210, 110});
    for (int i = 0; i < 40; ++i) AddItem(icons, u"icon");
    RECT client{};
    GetClientRect(icons, &client);
    POINT end{-1, -1}, origin{-1, -1};
    EXPECT_TRUE(SendMessageW(icons, LVM_SCROLL, 0, INT_MAX));
    ASSERT_TRUE(SendMessageW(icons, LVM_GETORIGIN, 0, reinterpret_cast<LPARAM>(&end)));
    EXPECT_GT(end.y, 0);
    EXPECT_LE(ItemRect(icons, 39).bottom, client.bottom);  // the last row shows
    // Scrolled to the end already, the widest scroll again stays there.
    EXPECT_TRUE(SendMessageW(icons, LVM_SCROLL, 0, INT_MAX));
    ASSERT_TRUE(SendMessageW(icons, LVM_GETORIGIN, 0, reinterpret_cast<LPARAM>(&origin)));
    EXPECT_EQ(origin.y, end.y);
    EXPECT_TRUE(SendMessageW(icons, LVM_SCROLL, 0, INT_MIN));
    ASSERT_TRUE(SendMessageW(icons, LVM_GETORIGIN, 0, reinterpret_cast<LPARAM>(&origin)));
    EXPECT_EQ(origin.y, 0);
}

// Column widths and indents beyond what can be laid out are taken at the
// largest the list view keeps: 32767 pixels, 255 image widths.
TEST_F(ListViewTest, HugeColumnWidthsAndIndentsAreTakenAtTheLargest) {
    HWND list = MakeReport(0, Rows(3));
    HIMAGELIST small = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
    SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(small));
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    column.cx = INT_MAX;
    for (int c = 0; c < 2; ++c) EXPECT_TRUE(SendMessageW(list, LVM_SETCOLUMNW, c, reinterpret_cast<LPARAM>(&column)));
    EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), 0x7FFF);
    LVITEMW item{};
    item.mask = LVIF_INDENT;
    item.iItem = 1;
    item.iIndent = INT_MAX;
    EXPECT_TRUE(SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    item.iIndent = 0;
    ASSERT_TRUE(SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(item.iIndent, 255);
    const RECT bounds = ItemRect(list, 1), icon = ItemRect(list, 1, LVIR_ICON);
    EXPECT_EQ(bounds.right - bounds.left, 2 * 0x7FFF);
    EXPECT_EQ(icon.left - bounds.left, 255 * 16);
    UpdateWindow(list);  // paints without overflowing
}

struct HitCase {
    const char* name;
    DWORD exStyle;
    int column;     // the point's column, -1 right of the columns
    int rowOffset;  // rows below the top index; -1 the heading row
    bool checkBox;  // the point on the state image
    int item;       // LVM_HITTEST's answer
    UINT flags;
    int subItem;  // LVM_SUBITEMHITTEST's
};
void PrintTo(const HitCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

const HitCase kHits[] = {
    {"label", 0, 0, 1, false, 4, LVHT_ONITEMLABEL, 0},
    {"subItemWithoutFullRow", 0, 1, 1, false, -1, LVHT_NOWHERE, 1},
    {"subItemWithFullRow", LVS_EX_FULLROWSELECT, 1, 2, false, 5, LVHT_ONITEMLABEL, 1},
    {"checkBox", LVS_EX_CHECKBOXES, 0, 0, true, 3, LVHT_ONITEMSTATEICON, 0},
    {"rightOfTheColumns", LVS_EX_FULLROWSELECT, -1, 1, false, -1, LVHT_NOWHERE, 0},
    {"headingRow", LVS_EX_FULLROWSELECT, 0, -1, false, -1, LVHT_NOWHERE, 0},
};

class ListViewHitTest : public ListViewTest, public testing::WithParamInterface<HitCase> {};

// The list scrolled to top index 3, points in the middle of a cell.
TEST_P(ListViewHitTest, AgreesWithTheItemsRectangles) {
    const HitCase& c = GetParam();
    HWND list = MakeReport(0, Rows(12), c.exStyle, RECT{10, 10, 310, 140});
    SendMessageW(list, LVM_SCROLL, 0, 3 * (ItemRect(list, 0).bottom - ItemRect(list, 0).top));
    ASSERT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 3);
    const int row = 3 + std::max(c.rowOffset, 0);
    RECT cell = c.column >= 0 ? SubItemRect(list, row, c.column) : RECT{230, 0, 290, 0};
    if (c.column < 0) {
        cell.top = ItemRect(list, row).top;
        cell.bottom = ItemRect(list, row).bottom;
    }
    POINT pt{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    if (c.rowOffset < 0) pt.y = ItemRect(list, 3).top / 2;
    if (c.checkBox) pt.x = 8;
    LVHITTESTINFO hit{};
    hit.pt = pt;
    hit.iSubItem = 99;
    EXPECT_EQ(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), c.item);
    EXPECT_EQ(hit.iItem, c.item);
    EXPECT_EQ(hit.flags, c.flags);
    EXPECT_EQ(hit.iSubItem, 99);  // LVM_HITTEST leaves it
    LVHITTESTINFO sub{};
    sub.pt = pt;
    const int subItemAnswer = c.column < 0 || c.rowOffset < 0 ? -1 : row;
    EXPECT_EQ(SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&sub)), subItemAnswer);
    EXPECT_EQ(sub.iSubItem, c.subItem);
    if (c.item >= 0) {
        // The row whose bounds hold the point's y, searched from the top
        // index as a parent finds an activated row.
        int found = -1;
        for (int i = int(SendMessageW(list, LVM_GETTOPINDEX, 0, 0)); i < ItemCount(list) && found < 0; ++i) {
            const RECT bounds = ItemRect(list, i);
            if (pt.y >= bounds.top && pt.y < bounds.bottom) found = i;
        }
        EXPECT_EQ(found, c.item);
    }
}

INSTANTIATE_TEST_SUITE_P(All, ListViewHitTest, testing::ValuesIn(kHits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListViewTest, PointsOutsideTheClientAreaSayWhere) {
    HWND list = MakeReport(0, Rows(3));
    RECT client{};
    GetClientRect(list, &client);
    const struct {
        POINT pt;
        UINT flags;
    } cases[] = {
        {{10, -5}, LVHT_ABOVE},
        {{10, client.bottom + 3}, LVHT_BELOW},
        {{-4, 30}, LVHT_TOLEFT},
        {{client.right, 30}, LVHT_TORIGHT},
        {{-1, -1}, LVHT_TOLEFT | LVHT_ABOVE},
        {{50, client.bottom - 2}, LVHT_NOWHERE},  // below the last item
    };
    for (const auto& c : cases) {
        LVHITTESTINFO hit{};
        hit.pt = c.pt;
        EXPECT_EQ(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
        EXPECT_EQ(hit.flags, c.flags) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(hit.iItem, -1);
    }
}

// A parent that finds the column under a point as Setup's link list does:
// from item 0's x, adding column widths while the point is at or beyond
// the sum, at most 100 columns.
TEST_F(ListViewTest, ColumnWidthsAddUpToTheCellsEdges) {
    HWND list = MakeReport(0, Rows(2));
    AddColumn(list, 2, u"Host", 90);
    POINT origin{};
    SendMessageW(list, LVM_GETITEMPOSITION, 0, reinterpret_cast<LPARAM>(&origin));
    for (int column = 0; column < 3; ++column) {
        // Sub-item 0's bounds are the whole row: its label ends the column.
        const RECT cell = SubItemRect(list, 1, column, column == 0 ? LVIR_LABEL : LVIR_BOUNDS);
        for (int x : {int(cell.left), int(cell.right) - 1}) {
            int sum = origin.x, found = 0;
            for (int c = 0; c < 100; ++c) {
                sum += int(SendMessageW(list, LVM_GETCOLUMNWIDTH, c, 0));
                if (x < sum) break;
                found = c + 1;
            }
            EXPECT_EQ(found, column) << x;
        }
    }
    EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 3, 0), 0);
}

struct ViewCase {
    const char* name;
    DWORD view;
    UINT towardsSecond;  // where item 1 lies from item 0
};
void PrintTo(const ViewCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }
const ViewCase kViews[] = {
    {"report", LVS_REPORT, LVNI_BELOW},
    {"icon", LVS_ICON, LVNI_TORIGHT},
    {"smallIcon", LVS_SMALLICON, LVNI_TORIGHT},
    {"list", LVS_LIST, LVNI_BELOW},
};

class ListViewViews : public ListViewTest, public testing::WithParamInterface<ViewCase> {};

TEST_P(ListViewViews, ItemsFollowEachOtherAndAnswerHitTests) {
    const ViewCase& c = GetParam();
    HWND list = MakeList(c.view);
    AddColumn(list, 0, u"Name", 120);
    for (const char16_t* name : {u"Office laser", u"Colour inkjet", u"Label"}) AddItem(list, name);
    const RECT first = ItemRect(list, 0), second = ItemRect(list, 1);
    if (c.towardsSecond == LVNI_BELOW) {
        EXPECT_EQ(second.left, first.left);
        EXPECT_GE(second.top, first.bottom);
    } else {
        EXPECT_EQ(second.top, first.top);
        EXPECT_GE(second.left, first.right);
    }
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, 0, c.towardsSecond), 1);
    for (int i = 0; i < 3; ++i) {
        const RECT label = ItemRect(list, i, LVIR_LABEL);
        EXPECT_GT(label.right - label.left, 20) << i;
        EXPECT_TRUE(Inside(ItemRect(list, i), label)) << i;
        LVHITTESTINFO hit{};
        hit.pt = POINT{(label.left + label.right) / 2, (label.top + label.bottom) / 2};
        EXPECT_EQ(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), i);
        EXPECT_EQ(hit.flags, UINT(LVHT_ONITEMLABEL));
    }
}

INSTANTIATE_TEST_SUITE_P(All, ListViewViews, testing::ValuesIn(kViews),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListViewTest, IconViewLaysItemsOutInAGrid) {
    HWND list = MakeList(LVS_ICON, RECT{10, 10, 250, 200});
    for (int i = 0; i < 7; ++i) AddItem(list, u"Printer " + std::u16string(1, char16_t(u'1' + i)), i);
    const RECT a = ItemRect(list, 0), b = ItemRect(list, 1);
    const RECT aIcon = ItemRect(list, 0, LVIR_ICON), aLabel = ItemRect(list, 0, LVIR_LABEL);
    EXPECT_EQ(aLabel.top, aIcon.bottom);  // the label under the icon
    EXPECT_GE(aIcon.bottom - aIcon.top, GetSystemMetrics(SM_CYICON));
    EXPECT_TRUE(Inside(a, aLabel));
    EXPECT_EQ(b.top, a.top);  // left to right ...
    EXPECT_GT(b.left, a.left);
    const LONG spacing = LONG(SendMessageW(list, LVM_GETITEMSPACING, FALSE, 0));
    RECT client{};
    GetClientRect(list, &client);
    const int perRow = client.right / LOWORD(spacing);
    ASSERT_GT(perRow, 1);
    ASSERT_LT(perRow, 7);
    EXPECT_EQ(ItemRect(list, perRow).left, a.left);  // ... then down
    EXPECT_EQ(ItemRect(list, perRow, LVIR_ICON).top, aIcon.top + HIWORD(spacing));
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, 0, LVNI_BELOW), perRow);
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, 0, LVNI_TORIGHT), 1);
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, 0, LVNI_TOLEFT), -1);
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), 0);
    EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), 0);
    POINT origin{1, 1};
    EXPECT_TRUE(SendMessageW(list, LVM_GETORIGIN, 0, reinterpret_cast<LPARAM>(&origin)));
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    for (int part : {LVIR_ICON, LVIR_LABEL}) {
        const RECT r = ItemRect(list, 1, part);
        LVHITTESTINFO hit{};
        hit.pt = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        EXPECT_EQ(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
        EXPECT_EQ(hit.flags, UINT(part == LVIR_ICON ? LVHT_ONITEMICON : LVHT_ONITEMLABEL));
    }
    // The view changes by style; report view answers its top index again.
    EXPECT_EQ(SendMessageW(list, LVM_SETVIEW, LV_VIEW_DETAILS, 0), 1);
    EXPECT_EQ(GetWindowLongW(list, GWL_STYLE) & LVS_TYPEMASK, LVS_REPORT);
    EXPECT_EQ(SendMessageW(list, LVM_GETVIEW, 0, 0), LV_VIEW_DETAILS);
    EXPECT_EQ(SendMessageW(list, LVM_SETVIEW, 9, 0), -1);
}

}  // namespace
}  // namespace tam::test
