// The list view's items, sub-items and columns: inserting, reading with
// the caller's buffer, texts the parent keeps, sorted lists, deleting with
// its notifications, column widths, and bad input failing clearly.
#include <algorithm>
#include <cstdint>
#include <functional>

#include "support/case_names.h"
#include "win32/comctl32/listview_fixture.h"

namespace tam::test {
namespace {

// Three inserts: "Second" appends at 0, "Third" at 99 is clamped to the count 1, and "First" at 0
// pushes both down, giving First, Second, Third.
TEST_F(ListViewTest, ItemsKeepTheirPlaceTextParamAndSubItems) {
    HWND list = MakeReport(0, {});
    EXPECT_EQ(AddItem(list, u"Second", 2), 0);
    EXPECT_EQ(AddItem(list, u"Third", 3, 99), 1);  // beyond the end: last
    EXPECT_EQ(AddItem(list, u"First", 1, 0), 0);
    EXPECT_EQ(ItemCount(list), 3);
    // Item 2 is now "Third".
    EXPECT_TRUE(SetText(list, 2, 1, u"USB001"));
    EXPECT_EQ(Text(list, 0), u"First");
    EXPECT_EQ(Text(list, 1), u"Second");
    EXPECT_EQ(Text(list, 2), u"Third");
    EXPECT_EQ(Text(list, 2, 1), u"USB001");
    // A sub-item never set reads as empty.
    EXPECT_EQ(Text(list, 1, 1), u"");
    const auto inserted = Of({LVN_INSERTITEM});
    ASSERT_EQ(inserted.size(), 3u);
    // The third insertion was "First" at index 0 with lParam 1.
    EXPECT_EQ(inserted[2].item, 0);
    EXPECT_EQ(inserted[2].param, 1);
    EXPECT_EQ(inserted[2].from, list);
    EXPECT_EQ(inserted[2].id, UINT_PTR(kId));

    WCHAR buffer[16] = {};
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE | LVIF_IMAGE | LVIF_INDENT;
    item.iItem = 2;
    item.pszText = buffer;
    item.cchTextMax = 16;
    item.stateMask = ~0u;
    // Preset to values the list must overwrite, so the check sees that it filled them.
    item.iImage = 55;
    item.iIndent = 9;
    EXPECT_TRUE(SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(std::u16string(buffer), u"Third");
    EXPECT_EQ(item.lParam, 3);
    EXPECT_EQ(item.state, 0u);
    EXPECT_EQ(item.iImage, 0);  // an item's image is 0 until set
    EXPECT_EQ(item.iIndent, 0);
    // The same structure, now for sub-item 1 of item 2.
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iSubItem = 1;
    EXPECT_TRUE(SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(std::u16string(buffer), u"USB001");
    EXPECT_EQ(item.iImage, I_IMAGENONE);

    // LVM_SETITEMW tells of a new text (not of the same one again) and
    // changes sub-items silently.
    heard.clear();
    LVITEMW set{};
    set.mask = LVIF_TEXT;
    set.iItem = 1;
    set.pszText = const_cast<LPWSTR>(u"Renamed");
    // First call: new text, one LVN_ITEMCHANGING and one LVN_ITEMCHANGED; the second, with the
    // same text, sends nothing, and the sub-item call also sends nothing, hence exactly two.
    EXPECT_TRUE(SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&set)));
    EXPECT_TRUE(SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&set)));
    set.iSubItem = 1;
    EXPECT_TRUE(SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&set)));
    EXPECT_EQ(Text(list, 1), u"Renamed");
    EXPECT_EQ(Text(list, 1, 1), u"Renamed");
    const auto changes = Of({LVN_ITEMCHANGING, LVN_ITEMCHANGED});
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].code, LVN_ITEMCHANGING);
    EXPECT_EQ(changes[1].code, LVN_ITEMCHANGED);
    for (const Heard& h : changes) {
        EXPECT_EQ(h.item, 1);
        EXPECT_EQ(h.changed, UINT(LVIF_TEXT));
        // Item 1 is "Second", inserted with lParam 2.
        EXPECT_EQ(h.param, 2);
    }
    // A refused change keeps the text.
    changing = [](const NMLISTVIEW&) -> LRESULT { return TRUE; };
    set.iSubItem = 0;
    set.pszText = const_cast<LPWSTR>(u"Refused");
    EXPECT_FALSE(SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&set)));
    EXPECT_EQ(Text(list, 1), u"Renamed");
}

// copied is what LVM_GETITEMTEXTW returns: the characters copied without the terminator.
struct BufferCase {
    int capacity;
    LRESULT copied;
    const char16_t* text;  // what the buffer holds after
};
void PrintTo(const BufferCase& c, std::ostream* os) { *os << "capacity " << c.capacity; }
// Traces for "USB001": capacity 0 leaves the buffer as it was, 1 holds only the terminator, 4
// holds "USB" plus terminator, and 7 or more hold all six characters.
const BufferCase kBuffers[] = {
    {0, 0, u"xxxxxxxxxx"}, {1, 0, u""}, {4, 3, u"USB"}, {7, 6, u"USB001"}, {8, 6, u"USB001"}, {64, 6, u"USB001"},
};

class ListViewBuffer : public ListViewTest, public testing::WithParamInterface<BufferCase> {};

TEST_P(ListViewBuffer, CopiesWhatFitsWithItsTerminator) {
    const BufferCase& c = GetParam();
    HWND list = MakeReport(0, {u"USB001|USB001"});
    for (int subItem : {0, 1}) {
        for (UINT message : {UINT(LVM_GETITEMTEXTW), UINT(LVM_GETITEMW)}) {
            // Ten 'x' and a terminator, so any character the list does not write shows.
            WCHAR buffer[11] = u"xxxxxxxxxx";
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iSubItem = subItem;
            item.pszText = buffer;
            item.cchTextMax = c.capacity;
            const LRESULT result =
                SendMessageW(list, message, message == LVM_GETITEMTEXTW ? 0 : 0, reinterpret_cast<LPARAM>(&item));
            // LVM_GETITEMW answers TRUE however much of the text fits.
            EXPECT_EQ(result, message == LVM_GETITEMTEXTW ? c.copied : TRUE) << subItem;
            EXPECT_EQ(std::u16string(buffer), c.text) << subItem;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(All, ListViewBuffer, testing::ValuesIn(kBuffers), tam::test::CaseNames());

TEST_F(ListViewTest, TextsTheParentKeepsAreAskedForWhenNeeded) {
    HWND list = MakeReport(0, {});
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    // These values mark the text and image as kept by the parent, to be asked for through
    // LVN_GETDISPINFOW.
    item.pszText = LPSTR_TEXTCALLBACKW;
    item.iImage = I_IMAGECALLBACK;
    ASSERT_EQ(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), 0);
    LVITEMW sub{};
    sub.iSubItem = 1;
    sub.pszText = LPSTR_TEXTCALLBACKW;
    EXPECT_TRUE(SendMessageW(list, LVM_SETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&sub)));
    // Static so the pointer handed back stays valid after the callback returns.
    static const char16_t kOwn[] = u"from the parent's own string";
    dispInfo = [](NMLVDISPINFOW& info) {
        if (info.item.mask & LVIF_IMAGE) info.item.iImage = 4;
        if (!(info.item.mask & LVIF_TEXT)) return;
        // Sub-item 0 is copied into the list's buffer, cut to cchTextMax; sub-item 1 repoints
        // pszText at kOwn, which the list then reads.
        if (info.item.iSubItem == 0) lstrcpynW(info.item.pszText, u"Asked", info.item.cchTextMax);
        else info.item.pszText = const_cast<LPWSTR>(kOwn);
    };
    heard.clear();
    EXPECT_EQ(Text(list, 0), u"Asked");
    EXPECT_EQ(Text(list, 0, 1), kOwn);
    LVITEMW image{};
    image.mask = LVIF_IMAGE;
    EXPECT_TRUE(SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&image)));
    EXPECT_EQ(image.iImage, 4);
    const auto asked = Of({LVN_GETDISPINFOW});
    // One ask per read, each with only the field wanted: text for the two Text calls, image for
    // LVM_GETITEMW.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].subItem, 0);
    EXPECT_EQ(asked[0].changed, UINT(LVIF_TEXT));
    EXPECT_EQ(asked[1].subItem, 1);
    EXPECT_EQ(asked[2].changed, UINT(LVIF_IMAGE));
}

TEST_F(ListViewTest, SortedListsPutItemsInOrderOfTheirText) {
    HWND list = MakeList(LVS_REPORT | LVS_SORTASCENDING);
    // Each goes in at 0, yet the list orders by text without regard to case: Alpha, Bravo,
    // charlie, delta.
    for (const char16_t* text : {u"delta", u"Alpha", u"charlie", u"Bravo"}) AddItem(list, text, 0, 0);
    EXPECT_EQ(Text(list, 0), u"Alpha");
    EXPECT_EQ(Text(list, 1), u"Bravo");
    EXPECT_EQ(Text(list, 2), u"charlie");
    EXPECT_EQ(Text(list, 3), u"delta");
    LVITEMW callback{};
    callback.mask = LVIF_TEXT;
    callback.pszText = LPSTR_TEXTCALLBACKW;
    // A sorted list refuses an item whose text the parent keeps.
    EXPECT_EQ(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&callback)), -1);
}

// Positive when a is less, so larger lParams sort first.
int CALLBACK ByParamDescending(LPARAM a, LPARAM b, LPARAM) { return a < b ? 1 : (a > b ? -1 : 0); }

// A comparison that is no consistent order (as a difference of two 64-bit
// values cut to an int can be): it answers at random.
int CALLBACK AtRandom(LPARAM, LPARAM, LPARAM state) {
    // state points at the caller's seed, advanced in place so each call answers differently, with
    // a result of -1, 0 or 1.
    auto& seed = *reinterpret_cast<uint32_t*>(state);
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 16) % 3) - 1;
}

TEST_F(ListViewTest, SortItemsOrdersByTheCallersComparison) {
    HWND list = MakeReport(0, {u"A", u"B", u"C", u"D"});  // lParam 1000 to 1003
    // The mark is on 1, "B".
    SendMessageW(list, LVM_SETSELECTIONMARK, 0, 1);
    EXPECT_TRUE(SendMessageW(list, LVM_SORTITEMS, 0, reinterpret_cast<LPARAM>(ByParamDescending)));
    EXPECT_EQ(Text(list, 0) + Text(list, 1) + Text(list, 2) + Text(list, 3), u"DCBA");
    EXPECT_EQ(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0), 2);  // it follows "B"
}

// Whatever the comparison answers, the sort keeps within the items and
// loses or repeats none.
TEST_F(ListViewTest, SortItemsSurvivesAComparisonThatIsNoOrder) {
    HWND list = MakeList(LVS_REPORT);
    for (int i = 0; i < 300; ++i) AddItem(list, u"item", LPARAM(i));
    for (uint32_t seed : {1u, 7u, 12345u}) {
        // The seed's address goes in wParam and reaches AtRandom as its third argument; each seed
        // sorts the order the last sort left.
        EXPECT_TRUE(SendMessageW(list, LVM_SORTITEMS, reinterpret_cast<WPARAM>(&seed), reinterpret_cast<LPARAM>(AtRandom)));
        std::vector<LPARAM> params;
        for (int i = 0; i < ItemCount(list); ++i) {
            LVITEMW item{};
            item.mask = LVIF_PARAM;
            item.iItem = i;
            ASSERT_TRUE(SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
            params.push_back(item.lParam);
        }
        // Sorted, the lParams must equal 0 to 299 one for one, which shows no item was lost or
        // repeated.
        std::sort(params.begin(), params.end());
        ASSERT_EQ(params.size(), 300u);
        for (int i = 0; i < 300; ++i) ASSERT_EQ(params[size_t(i)], LPARAM(i));
    }
}

TEST_F(ListViewTest, DeletingTellsTheParentFirst) {
    HWND list = MakeReport(0, {u"A", u"B", u"C", u"D"});
    // "C" is selected and focused, and the mark is on "D".
    SetState(list, 2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SendMessageW(list, LVM_SETSELECTIONMARK, 0, 3);
    heard.clear();
    int countWhenTold = -1;
    // Records the count only at the first LVN_DELETEITEM.
    then = [&](const Heard& h) {
        if (h.code == LVN_DELETEITEM && countWhenTold < 0) countWhenTold = ItemCount(list);
    };
    // Deletes "B", lParam 1001.
    EXPECT_TRUE(SendMessageW(list, LVM_DELETEITEM, 1, 0));
    EXPECT_EQ(countWhenTold, 4);  // the item is still there when the parent hears
    ASSERT_EQ(Of({LVN_DELETEITEM}).size(), 1u);
    EXPECT_EQ(Of({LVN_DELETEITEM})[0].item, 1);
    EXPECT_EQ(Of({LVN_DELETEITEM})[0].param, 1001);
    EXPECT_EQ(Text(list, 1), u"C");
    EXPECT_EQ(Selected(list), std::vector<int>{1});  // the states move with their items
    EXPECT_EQ(Focused(list), 1);
    // The mark was 3 ("D") and moves to 2 with its item.
    EXPECT_EQ(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0), 2);

    // Deleting all: LVN_DELETEALLITEMS, then each item unless it answers TRUE.
    heard.clear();
    EXPECT_TRUE(SendMessageW(list, LVM_DELETEALLITEMS, 0, 0));
    auto told = Of({LVN_DELETEALLITEMS, LVN_DELETEITEM});
    // A, C and D remain: one LVN_DELETEALLITEMS and three LVN_DELETEITEM, since the fixture
    // answers 0; the last is "D" at index 2 with lParam 1003.
    ASSERT_EQ(told.size(), 4u);
    EXPECT_EQ(told[0].code, LVN_DELETEALLITEMS);
    EXPECT_EQ(told[0].item, -1);
    EXPECT_EQ(told[3].item, 2);
    EXPECT_EQ(told[3].param, 1003);
    EXPECT_EQ(ItemCount(list), 0);
    EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 0);

    // Destroying the control deletes its items the same way.
    AddItem(list, u"X", 7);
    AddItem(list, u"Y", 8);
    heard.clear();
    DestroyWindow(list);
    told = Of({LVN_DELETEALLITEMS, LVN_DELETEITEM});
    // LVN_DELETEALLITEMS and one each for X and Y, recorded because the parent still lives.
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[2].param, 8);
}

TEST_F(ListViewTest, ColumnsHoldTheirSubItemsAndWidths) {
    HWND list = MakeReport(0, {u"HP|USB001", u"Canon|LPT1"});
    // Index 9 is clamped to the count, 2.
    EXPECT_EQ(AddColumn(list, 9, u"Driver", 80, LVCFMT_RIGHT), 2);  // beyond the end: last
    SetText(list, 0, 2, u"hp.inf");
    // A column put in the middle moves the sub-items after it along.
    EXPECT_EQ(AddColumn(list, 1, u"Model", 60), 1);
    EXPECT_EQ(Text(list, 0, 1), u"");
    EXPECT_EQ(Text(list, 0, 2), u"USB001");
    EXPECT_EQ(Text(list, 0, 3), u"hp.inf");
    EXPECT_EQ(Text(list, 0, 0), u"HP");
    WCHAR heading[5] = {};
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    column.pszText = heading;
    // Room for "Driv" and its terminator.
    column.cchTextMax = 5;
    EXPECT_TRUE(SendMessageW(list, LVM_GETCOLUMNW, 3, reinterpret_cast<LPARAM>(&column)));
    EXPECT_EQ(std::u16string(heading), u"Driv");
    EXPECT_EQ(column.cx, 80);
    EXPECT_EQ(column.fmt, LVCFMT_RIGHT);
    // The column at position 3 reports sub-item 2, the index it got when inserted.
    EXPECT_EQ(column.iSubItem, 2);
    // Removing "Model" moves the later sub-items back by one.
    EXPECT_TRUE(SendMessageW(list, LVM_DELETECOLUMN, 1, 0));
    EXPECT_EQ(Text(list, 0, 1), u"USB001");
    EXPECT_EQ(Text(list, 0, 2), u"hp.inf");

    // Widths: set, fitted to the widest text, or to the heading with the
    // last column filling the rest of the control.
    const int widths[] = {120, 100, 80};
    int sum = 0;
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, c, 0), widths[c]);
        sum += widths[c];
    }
    // 120 + 100 + 80 = 300 spans from the item's left edge to the right of its last sub-item.
    EXPECT_EQ(sum, SubItemRect(list, 0, 2).right - ItemRect(list, 0).left);
    // Fits column 1 to its widest text among "USB001", "LPT1" and the heading, plus under 20
    // pixels of padding.
    EXPECT_TRUE(SendMessageW(list, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(LVSCW_AUTOSIZE, 0)));
    const int fitted = int(SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0));
    const int widest = int(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(u"USB001")));
    EXPECT_GT(widest, 20);
    EXPECT_GT(fitted, widest);
    EXPECT_LT(fitted, widest + 20);
    // The last column grows to the client's right edge: 120 + fitted + its width equals
    // client.right.
    EXPECT_TRUE(SendMessageW(list, LVM_SETCOLUMNWIDTH, 2, MAKELPARAM(LVSCW_AUTOSIZE_USEHEADER, 0)));
    RECT client{};
    GetClientRect(list, &client);
    EXPECT_EQ(120 + fitted + SendMessageW(list, LVM_GETCOLUMNWIDTH, 2, 0), client.right);
    EXPECT_TRUE(SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(45, 0)));
    EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), 45);
}

// Each case: a call with bad input, its answer, and nothing changed.
struct BadCase {
    const char* name;
    std::function<LRESULT(HWND)> call;
    LRESULT expected;
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

LRESULT Send(HWND list, UINT message, WPARAM wParam, const void* lParam) {
    return SendMessageW(list, message, wParam, reinterpret_cast<LPARAM>(lParam));
}

// If accepted, this would select the item and set its text, which the test then checks did not
// happen.
LVITEMW Item(int index, int subItem, const char16_t* text = u"bad") {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_STATE;
    item.iItem = index;
    item.iSubItem = subItem;
    item.pszText = const_cast<LPWSTR>(text);
    item.state = item.stateMask = LVIS_SELECTED;
    return item;
}

// Packs a portion code in left and a sub-item in top, where the rectangle messages read them.
RECT Part(int subItem, int code) { return RECT{code, subItem, 0, 0}; }

// Each runs on two items and two columns, so item 2 and beyond, and sub-item 2 and beyond, are out
// of range.
const BadCase kBad[] = {
    {"insertNull", [](HWND l) { return Send(l, LVM_INSERTITEMW, 0, nullptr); }, -1},
    {"insertNegative", [](HWND l) { auto i = Item(-1, 0); return Send(l, LVM_INSERTITEMW, 0, &i); }, -1},
    {"insertSubItem", [](HWND l) { auto i = Item(0, 1); return Send(l, LVM_INSERTITEMW, 0, &i); }, -1},
    {"setNull", [](HWND l) { return Send(l, LVM_SETITEMW, 0, nullptr); }, FALSE},
    {"setBadItem", [](HWND l) { auto i = Item(2, 0); return Send(l, LVM_SETITEMW, 0, &i); }, FALSE},
    {"setSubItemWithoutColumn", [](HWND l) { auto i = Item(0, 2); return Send(l, LVM_SETITEMW, 0, &i); }, FALSE},
    {"setTextNegativeSubItem", [](HWND l) { auto i = Item(0, -1); return Send(l, LVM_SETITEMTEXTW, 0, &i); }, FALSE},
    {"setTextBadItem", [](HWND l) { auto i = Item(0, 0); return Send(l, LVM_SETITEMTEXTW, 5, &i); }, FALSE},
    {"setTextNull", [](HWND l) { return Send(l, LVM_SETITEMTEXTW, 0, nullptr); }, FALSE},
    {"getTextBadItem", [](HWND l) { WCHAR b[8] = u"keep"; auto i = Item(0, 0, b); i.cchTextMax = 8;
                                    LRESULT r = Send(l, LVM_GETITEMTEXTW, 7, &i);
                                    // Maps to 0 only when the call returns 0 and the buffer still
                                    // holds "keep", so one expected value checks both.
                                    return r == 0 && std::u16string(b) == u"keep" ? 0 : 1; }, 0},
    {"getTextNullBuffer", [](HWND l) { LVITEMW i{}; i.cchTextMax = 8; return Send(l, LVM_GETITEMTEXTW, 0, &i); }, 0},
    {"getNull", [](HWND l) { return Send(l, LVM_GETITEMW, 0, nullptr); }, FALSE},
    {"getSubItemWithoutColumn", [](HWND l) { auto i = Item(0, 3); return Send(l, LVM_GETITEMW, 0, &i); }, FALSE},
    {"deleteBadItem", [](HWND l) { return Send(l, LVM_DELETEITEM, 2, nullptr); }, FALSE},
    {"deleteNegative", [](HWND l) { return Send(l, LVM_DELETEITEM, WPARAM(-1), nullptr); }, FALSE},
    {"setStateNull", [](HWND l) { return Send(l, LVM_SETITEMSTATE, 0, nullptr); }, FALSE},
    {"setStateBadItem", [](HWND l) { auto i = Item(0, 0); return Send(l, LVM_SETITEMSTATE, 2, &i); }, FALSE},
    {"getStateBadItem", [](HWND l) { return SendMessageW(l, LVM_GETITEMSTATE, 2, ~0); }, 0},
    {"itemRectNull", [](HWND l) { return Send(l, LVM_GETITEMRECT, 0, nullptr); }, FALSE},
    {"itemRectBadItem", [](HWND l) { RECT r = Part(0, LVIR_BOUNDS); return Send(l, LVM_GETITEMRECT, 2, &r); }, FALSE},
    {"itemRectBadPart", [](HWND l) { RECT r = Part(0, 7); return Send(l, LVM_GETITEMRECT, 0, &r); }, FALSE},
    {"subItemRectBadSubItem", [](HWND l) { RECT r = Part(2, LVIR_BOUNDS); return Send(l, LVM_GETSUBITEMRECT, 0, &r); }, FALSE},
    {"subItemRectNull", [](HWND l) { return Send(l, LVM_GETSUBITEMRECT, 0, nullptr); }, FALSE},
    {"positionNull", [](HWND l) { return Send(l, LVM_GETITEMPOSITION, 0, nullptr); }, FALSE},
    {"hitTestNull", [](HWND l) { return Send(l, LVM_HITTEST, 0, nullptr); }, -1},
    {"nextFromBeyond", [](HWND l) { return SendMessageW(l, LVM_GETNEXTITEM, 2, LVNI_ALL); }, -1},
    {"nextFromBelowStart", [](HWND l) { return SendMessageW(l, LVM_GETNEXTITEM, WPARAM(-3), LVNI_ALL); }, -1},
    {"ensureVisibleBadItem", [](HWND l) { return SendMessageW(l, LVM_ENSUREVISIBLE, 9, FALSE); }, FALSE},
    {"insertColumnNull", [](HWND l) { return Send(l, LVM_INSERTCOLUMNW, 0, nullptr); }, -1},
    {"insertColumnNegative", [](HWND l) { LVCOLUMNW c{}; return Send(l, LVM_INSERTCOLUMNW, WPARAM(-1), &c); }, -1},
    {"getColumnBad", [](HWND l) { LVCOLUMNW c{}; return Send(l, LVM_GETCOLUMNW, 2, &c); }, FALSE},
    {"columnWidthBad", [](HWND l) { return SendMessageW(l, LVM_GETCOLUMNWIDTH, 2, 0); }, 0},
    {"setColumnWidthBad", [](HWND l) { return SendMessageW(l, LVM_SETCOLUMNWIDTH, 2, 50); }, FALSE},
    {"setColumnWidthNegative", [](HWND l) { return SendMessageW(l, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(-7, 0)); }, FALSE},
    {"deleteFirstColumn", [](HWND l) { return SendMessageW(l, LVM_DELETECOLUMN, 0, 0); }, FALSE},
    {"imageListBadKind", [](HWND l) { return SendMessageW(l, LVM_SETIMAGELIST, 7, 0); }, 0},
    {"sortWithoutFunction", [](HWND l) { return SendMessageW(l, LVM_SORTITEMS, 0, 0); }, FALSE},
    {"findNull", [](HWND l) { return Send(l, LVM_FINDITEMW, WPARAM(-1), nullptr); }, -1},
};

class ListViewBadInput : public ListViewTest, public testing::WithParamInterface<BadCase> {};

TEST_P(ListViewBadInput, FailsAndChangesNothing) {
    HWND list = MakeReport(0, {u"One|1", u"Two|2"});
    // The state checked after each call is the one MakeReport built; heard starts empty, so any
    // insert, change or delete notification means the bad call acted.
    EXPECT_EQ(GetParam().call(list), GetParam().expected);
    EXPECT_EQ(ItemCount(list), 2);
    EXPECT_EQ(Text(list, 0), u"One");
    EXPECT_EQ(Text(list, 1, 1), u"2");
    EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0), 120);
    EXPECT_TRUE(Of({LVN_ITEMCHANGED, LVN_INSERTITEM, LVN_DELETEITEM}).empty());
}

INSTANTIATE_TEST_SUITE_P(All, ListViewBadInput, testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListViewTest, MessagesTheLayerDoesNotDoFailAsNotImplemented) {
    HWND list = MakeReport(0, {u"One"});
    // Cleared first so the code read afterwards comes from this call alone.
    SetLastError(0);
    EXPECT_EQ(SendMessageW(list, LVM_GETHEADER, 0, 0), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CALL_NOT_IMPLEMENTED));
    SetLastError(0);
    EXPECT_EQ(SendMessageW(list, LVM_EDITLABELW, 0, 0), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CALL_NOT_IMPLEMENTED));
    // Virtual and owner-drawn lists are not made.
    for (DWORD style : {DWORD(LVS_OWNERDATA), DWORD(LVS_OWNERDRAWFIXED)}) {
        SetLastError(0);
        EXPECT_EQ(CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | LVS_REPORT | style, 0, 0, 100, 100, parent,
                                  nullptr, nullptr, nullptr),
                  nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_CALL_NOT_IMPLEMENTED));
    }
}

}  // namespace
}  // namespace tam::test
