// The "ListBox" control: items, searches, selection, and the notifications
// that only a person's clicks and keys send.
#include "support/case_names.h"
#include "win32/user32/listcombo_fixture.h"

namespace tam::test {
namespace {

using Codes_ = std::vector<int>;

// Adds list-specific builders to ControlTest; the tests drive each list with SendMessageW and
// compare the notification codes that Codes(list) reports.
class ListBox : public ControlTest {
protected:
    // LBS_NOINTEGRALHEIGHT is always added, so the list keeps the height it is made with rather
    // than being cut to whole items. The items are added in the order given, and the log is
    // cleared last so each test sees only the codes its own steps cause.
    HWND MakeList(DWORD style, std::initializer_list<const char16_t*> items = {}) {
        HWND list = MakeControl(u"ListBox", style | LBS_NOINTEGRALHEIGHT);
        EXPECT_NE(list, nullptr);
        AddStrings(list, LB_ADDSTRING, items);
        ClearLog();
        return list;
    }
    // Reads each item's text by index, from 0 up to LB_GETCOUNT less one, so the vector shows the
    // list's order. An empty list gives an empty vector.
    std::vector<std::u16string> Items(HWND list) {
        std::vector<std::u16string> out;
        int count = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) out.push_back(ItemText(list, LB_GETTEXTLEN, LB_GETTEXT, i));
        return out;
    }
};

// In the expected order, "apple" and "APPLE" compare equal and stay in the order they were added.
// "Banana" comes before "banana split" because it is a prefix of it.
TEST_F(ListBox, SortedListOrdersWithoutCaseAndInsertKeepsTheIndex) {
    HWND list = MakeList(LBS_SORT, {u"pear", u"Banana", u"apple", u"banana split", u"Cherry", u"APPLE"});
    EXPECT_EQ(Items(list), (std::vector<std::u16string>{u"apple", u"APPLE", u"Banana", u"banana split", u"Cherry",
                                                        u"pear"}));
    // LB_INSERTSTRING does not sort, even in a sorted list; -1 is the end.
    EXPECT_EQ(SendMessageW(list, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>(u"zebra")), 1);
    // After "zebra" the list holds seven items (indexes 0 to 6), so -1 appends at index 7, and the
    // answer is the new item's index.
    EXPECT_EQ(SendMessageW(list, LB_INSERTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(u"aardvark")), 7);
    EXPECT_EQ(ItemText(list, LB_GETTEXTLEN, LB_GETTEXT, 1), u"zebra");
    EXPECT_EQ(ItemText(list, LB_GETTEXTLEN, LB_GETTEXT, 7), u"aardvark");
    // Unsorted lists keep the order of adding.
    HWND plain = MakeList(0, {u"b", u"a"});
    EXPECT_EQ(Items(plain), (std::vector<std::u16string>{u"b", u"a"}));
}

// One message sent with an index that the three-item list cannot have; the name labels the case in
// test output.
struct BadIndexCase {
    const char* name;
    UINT message;
    WPARAM wParam;
};
// With items 0 to 2, index 3 is one past the end. LB_INSERTSTRING accepts 3 as an append, so 4 is
// its first bad index. The -1 entries show that these two messages do not take -1 as meaning the
// end or all items.
const BadIndexCase kBadIndexes[] = {
    {"GETTEXT past the end", LB_GETTEXT, 3},  {"GETTEXTLEN -1", LB_GETTEXTLEN, WPARAM(-1)},
    {"GETITEMDATA", LB_GETITEMDATA, 3},       {"SETITEMDATA", LB_SETITEMDATA, 7},
    {"DELETESTRING", LB_DELETESTRING, 3},     {"DELETESTRING -1", LB_DELETESTRING, WPARAM(-1)},
    {"INSERTSTRING past", LB_INSERTSTRING, 4}, {"SETCURSEL", LB_SETCURSEL, 3},
    {"GETSEL", LB_GETSEL, 3},                 {"SETTOPINDEX", LB_SETTOPINDEX, 3},
    {"SETCARETINDEX", LB_SETCARETINDEX, 9},   {"GETITEMRECT", LB_GETITEMRECT, 3},
};
// Prints only the case name, which is how the runner labels each case.
std::ostream& operator<<(std::ostream& out, const BadIndexCase& c) { return out << c.name; }
class ListBoxBadIndex : public ListBox, public testing::WithParamInterface<BadIndexCase> {};

// Selects item 1 and sets sentinel values, sends the bad call, then checks that the count, the
// selection, the buffer, the rectangle and the notification log are all as they were.
TEST_P(ListBoxBadIndex, AnswersErrAndChangesNothing) {
    HWND list = MakeList(0, {u"one", u"two", u"three"});
    SendMessageW(list, LB_SETCURSEL, 1, 0);
    // Only buffer[0] is 'x' and the rest is zero, so checking buffer[0] shows whether LB_GETTEXT
    // wrote anything.
    WCHAR buffer[32] = {u'x'};
    RECT rect{1, 2, 3, 4};
    // Messages that take a pointer get a real one: a buffer, a rectangle or a string. Every other
    // message gets a plain 5, which for LB_SETITEMDATA is the data to store.
    LPARAM lParam = GetParam().message == LB_GETTEXT           ? reinterpret_cast<LPARAM>(buffer)
                    : GetParam().message == LB_GETITEMRECT     ? reinterpret_cast<LPARAM>(&rect)
                    : GetParam().message == LB_INSERTSTRING    ? reinterpret_cast<LPARAM>(u"new")
                                                               : 5;
    EXPECT_EQ(SendMessageW(list, GetParam().message, GetParam().wParam, lParam), LB_ERR) << GetParam().name;
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(buffer[0], u'x');
    EXPECT_EQ(rect.left, 1);
    EXPECT_TRUE(Codes(list).empty());
}
INSTANTIATE_TEST_SUITE_P(All, ListBoxBadIndex, testing::ValuesIn(kBadIndexes), tam::test::CaseNames());

// Trace: with a b c d and "c" selected at 2, deleting 0 leaves b c d (count 3) and the selection
// moves to 1. Deleting index 1 removes "c" itself, which leaves b d and no selection.
TEST_F(ListBox, DeleteAnswersTheCountLeftAndTheSelectionFollowsItsItem) {
    HWND list = MakeList(0, {u"a", u"b", u"c", u"d"});
    EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 2, 0), 2);
    EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 0, 0), 3);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);  // "c" moved up
    EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 1, 0), 2);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);  // its item is gone
    EXPECT_EQ(Items(list), (std::vector<std::u16string>{u"b", u"d"}));
    // After LB_RESETCONTENT the count is 0, so index 0 no longer exists and deleting it answers
    // LB_ERR.
    EXPECT_EQ(SendMessageW(list, LB_RESETCONTENT, 0, 0), TRUE);
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 0, 0), LB_ERR);
}

// Checks that the data set on an item stays with it when a sorted insert shifts the item to a new
// index.
TEST_F(ListBox, ItemDataStaysWithItsItemAndDeletingSendsDeleteItem) {
    HWND list = MakeList(LBS_SORT, {u"m", u"z"});
    EXPECT_EQ(SendMessageW(list, LB_SETITEMDATA, 0, 0x1234), TRUE);
    // The value is wider than 32 bits, so a 64-bit build checks that the whole pointer-sized word
    // is stored.
    EXPECT_EQ(SendMessageW(list, LB_SETITEMDATA, 1, LPARAM(0x5678abcdef)), TRUE);
    // "a" takes index 0, which moves "m" to 1 and "z" to 2. The new item's data starts at 0.
    AddStrings(list, LB_ADDSTRING, {u"a"});  // sorts before both
    EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 0, 0), 0);
    EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 1, 0), 0x1234);
    EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 2, 0), LRESULT(0x5678abcdef));
    // Items with data are announced to the parent as they go.
    std::vector<DELETEITEMSTRUCT> deleted;
    // The hook copies the struct out rather than keeping the lParam pointer, so the records remain
    // valid after each message returns.
    TheHook() = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_DELETEITEM) deleted.push_back(*reinterpret_cast<DELETEITEMSTRUCT*>(lParam));
        return std::nullopt;
    };
    // Count 2 is left. In this list, which is not owner-drawn, an item whose data is 0 is removed
    // without a WM_DELETEITEM.
    EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 0, 0), 2);  // "a" has no data: nothing sent
    EXPECT_TRUE(deleted.empty());
    // Resetting removes "m" and "z". They are announced in index order, 0 and then 1, each with
    // the data it carried.
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    ASSERT_EQ(deleted.size(), 2u);
    EXPECT_EQ(deleted[0].CtlType, UINT(ODT_LISTBOX));
    // 100 is the control id that the fixture's lists carry here, which WM_MEASUREITEM's wParam
    // also shows.
    EXPECT_EQ(deleted[0].CtlID, 100u);
    EXPECT_EQ(deleted[0].itemID, 0u);
    EXPECT_EQ(deleted[0].hwndItem, list);
    EXPECT_EQ(deleted[0].itemData, 0x1234u);
    EXPECT_EQ(deleted[1].itemID, 1u);
    EXPECT_EQ(deleted[1].itemData, ULONG_PTR(0x5678abcdef));
}

// One search: the message, the start index sent in wParam, the text, and the expected index or
// LB_ERR.
struct FindCase {
    UINT message;
    int start;
    const char16_t* text;
    int expected;
};
// Items: "Apple", "apricot", "Banana", "apple".
const FindCase kFinds[] = {
    {LB_FINDSTRING, -1, u"ap", 0},       {LB_FINDSTRING, 0, u"ap", 1},     {LB_FINDSTRING, 1, u"AP", 3},
    {LB_FINDSTRING, 3, u"ap", 0},        // goes round to the first
    {LB_FINDSTRING, 2, u"ban", 2},       // ends at the start item itself
    {LB_FINDSTRING, -1, u"cherry", LB_ERR}, {LB_FINDSTRING, 9, u"b", 2},  // past the end: from the first
    {LB_FINDSTRINGEXACT, -1, u"APPLE", 0}, {LB_FINDSTRINGEXACT, 0, u"apple", 3},
    {LB_FINDSTRINGEXACT, -1, u"appl", LB_ERR}, {LB_FINDSTRINGEXACT, -1, u"apple pie", LB_ERR},
    {LB_SELECTSTRING, 0, u"a", 1},       {LB_SELECTSTRING, -1, u"x", LB_ERR},
};
// Labels each case by message number, start index and text.
std::ostream& operator<<(std::ostream& out, const FindCase& c) {
    return out << "message " << c.message << " from " << c.start << " for \"" << MessageText(c.text) << "\"";
}
class ListBoxFind : public ListBox, public testing::WithParamInterface<FindCase> {};

// Traces with items Apple, apricot, Banana, apple: "AP" from 1 tests 2 and then 3, giving 3. "ap"
// from 3 wraps around to 0. "b" from 9 is past the end, so the search starts at the first item and
// finds 2. The exact search for "apple" from 0 skips "Apple" and finds 3.
TEST_P(ListBoxFind, SearchesWithoutCaseFromAfterTheStart) {
    HWND list = MakeList(0, {u"Apple", u"apricot", u"Banana", u"apple"});
    SendMessageW(list, LB_SETCURSEL, 2, 0);
    const FindCase& c = GetParam();
    EXPECT_EQ(SendMessageW(list, c.message, WPARAM(c.start), reinterpret_cast<LPARAM>(c.text)), c.expected);
    // Only an LB_SELECTSTRING that finds an item moves the selection. For example, "a" from 0
    // selects 1. Failed searches and the two find messages leave the selection at 2.
    int selection = c.message == LB_SELECTSTRING && c.expected >= 0 ? c.expected : 2;
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), selection);
    // None of these programmatic searches or selections sends a notification, even when the
    // selection moves.
    EXPECT_TRUE(Codes(list).empty());
}
INSTANTIATE_TEST_SUITE_P(All, ListBoxFind, testing::ValuesIn(kFinds), tam::test::CaseNames());

// Checks that only a person's actions reach the parent. All the messages sent before the first
// click move the selection silently.
TEST_F(ListBox, ProgramSelectionSendsNothingButAPersonsClickDoes) {
    HWND list = MakeList(LBS_NOTIFY, {u"a", u"b", u"c"});
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 1, 0), 1);
    // -1 clears the selection but still answers LB_ERR, so the answer alone does not show whether
    // the call worked.
    EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, WPARAM(-1), 0), LB_ERR);  // -1 clears and answers LB_ERR
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(list, LB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(u"c")), 2);
    EXPECT_TRUE(Codes(list).empty());

    // The click gives the list the focus before it changes the selection, so LBN_SETFOCUS comes
    // before LBN_SELCHANGE.
    Click(list, ItemCenter(list, 0));
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(GetFocus(), list);
    EXPECT_EQ(Codes(list), (Codes_{LBN_SETFOCUS, LBN_SELCHANGE}));
    ClearLog();
    // Clicking the item that is already selected still sends LBN_SELCHANGE. The double-click then
    // adds LBN_DBLCLK.
    Click(list, ItemCenter(list, 0));  // the same item again: a person chose it again
    SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, At(ItemCenter(list, 0)));
    EXPECT_EQ(Codes(list), (Codes_{LBN_SELCHANGE, LBN_DBLCLK}));
    ClearLog();
    // A click below the last item selects nothing.
    RECT client{};
    GetClientRect(list, &client);
    // The point is 2 pixels above the client bottom, x 5. The selection stays at 0 and no code is
    // sent.
    Click(list, POINT{5, client.bottom - 2});
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(Codes(list).empty());
}

// The click, the double-click and VK_UP all take effect, leaving the selection at 0, but without
// LBS_NOTIFY only the focus codes reach the parent. LBN_KILLFOCUS comes from moving the focus to
// the parent.
TEST_F(ListBox, WithoutNotifyOnlyTheFocusIsAnnounced) {
    HWND list = MakeList(0, {u"a", u"b"});
    Click(list, ItemCenter(list, 1));
    SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, At(ItemCenter(list, 1)));
    Key(list, VK_UP);
    SetFocus(parent);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(Codes(list), (Codes_{LBN_SETFOCUS, LBN_KILLFOCUS}));
}

// One key press: the key, the selection before it (-1 for none), the selection expected after it,
// and whether LBN_SELCHANGE is expected. No code is expected when the selection cannot move at an
// edge.
struct KeyCase {
    WPARAM key;
    int from;
    int to;
    bool notifies;
};
// Ten items of which the list shows four whole ones (PageUp/PageDown move
// by the items shown less one).
const KeyCase kKeys[] = {
    {VK_DOWN, 0, 1, true},   {VK_UP, 5, 4, true},   {VK_UP, 0, 0, false},   {VK_DOWN, 9, 9, false},
    {VK_HOME, 6, 0, true},   {VK_END, 2, 9, true},  {VK_NEXT, 1, 4, true},  {VK_PRIOR, 8, 5, true},
    {VK_DOWN, -1, 0, true},  {VK_RIGHT, 3, 4, true}, {VK_END, 9, 9, false},
};
// Labels each case by key code and by its start and end selection.
std::ostream& operator<<(std::ostream& out, const KeyCase& c) {
    return out << "key " << c.key << " from " << c.from << " to " << c.to;
}
class ListBoxKeys : public ListBox, public testing::WithParamInterface<KeyCase> {};

// Traces with four rows shown: VK_NEXT from 1 moves by three rows to 4, and VK_PRIOR from 8 moves
// back to 5. VK_DOWN with no selection selects 0, and VK_RIGHT moves like VK_DOWN.
TEST_P(ListBoxKeys, MoveTheSelectionAndNotifyWhenItMoved) {
    HWND list = MakeList(LBS_NOTIFY, {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"});
    int height = int(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    RECT rect{};
    GetWindowRect(list, &rect);
    // The height is four item heights plus 2 pixels, so four whole items show. FALSE skips the
    // repaint.
    MoveWindow(list, 10, 10, rect.right - rect.left, 4 * height + 2, FALSE);
    // A from-value of -1 becomes WPARAM(-1), which clears the selection.
    SendMessageW(list, LB_SETCURSEL, WPARAM(GetParam().from), 0);
    ClearLog();
    Key(list, GetParam().key);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), GetParam().to);
    EXPECT_EQ(Codes(list), GetParam().notifies ? Codes_{LBN_SELCHANGE} : Codes_{});
    // The selection is in view.
    int top = int(SendMessageW(list, LB_GETTOPINDEX, 0, 0));
    EXPECT_LE(top, GetParam().to);
    EXPECT_GT(top + 4, GetParam().to);
}
INSTANTIATE_TEST_SUITE_P(All, ListBoxKeys, testing::ValuesIn(kKeys), tam::test::CaseNames());

// Trace with no selection: 'p' selects 0 ("Paper"). 'P' ignores case and searches from 1, skipping
// "tray", to select 2 ("Photo"). 'p' selects 3 ("plain"). The next 'p' finds no match in "Tray 2",
// wraps, and selects 0. Each of these four moves sends one LBN_SELCHANGE, while 'x' sends nothing.
// An lParam of 1 is the key's repeat count.
TEST_F(ListBox, ALetterSelectsTheNextItemStartingWithIt) {
    HWND list = MakeList(LBS_NOTIFY, {u"Paper", u"tray", u"Photo", u"plain", u"Tray 2"});
    SendMessageW(list, WM_CHAR, u'p', 1);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
    SendMessageW(list, WM_CHAR, u'P', 1);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
    SendMessageW(list, WM_CHAR, u'p', 1);
    SendMessageW(list, WM_CHAR, u'p', 1);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);  // round past the end
    SendMessageW(list, WM_CHAR, u'x', 1);                    // no item: nothing moves
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(Codes(list), (Codes_{LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE}));
}

TEST_F(ListBox, SelectingScrollsTheItemIntoViewAndPointsFindItems) {
    HWND list = MakeList(0, {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7"});
    int height = int(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    ASSERT_GT(height, 0);
    // The list is three item heights tall. LBS_NOINTEGRALHEIGHT from MakeList keeps that height
    // untrimmed.
    MoveWindow(list, 10, 10, 100, 3 * height, FALSE);
    EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 6, 0), 6);
    // Selecting 6 scrolls just far enough to show it as the last of the three rows: 6 - 3 + 1 = 4.
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 4);
    RECT rect{};
    EXPECT_EQ(SendMessageW(list, LB_GETITEMRECT, 6, reinterpret_cast<LPARAM>(&rect)), LB_OKAY);
    // Item rectangles are measured from the top item shown, so item 6 is row 6 - 4 = 2, which
    // spans 2h to 3h.
    EXPECT_EQ(rect.top, 2 * height);
    EXPECT_EQ(rect.bottom, 3 * height);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.right, 100);
    EXPECT_EQ(SendMessageW(list, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&rect)), LB_OKAY);
    EXPECT_EQ(rect.top, -height);  // above the first item shown
    // y = h + 1 lies in row 1, which is item 4 + 1 = 5. The high word 0 means the point is inside
    // an item. The point at 10h is below every item, so the answer is the nearest item, 7, with
    // the high word 1.
    EXPECT_EQ(SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, height + 1)), MAKELRESULT(5, 0));
    EXPECT_EQ(SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 10 * height)), MAKELRESULT(7, 1));
    EXPECT_EQ(SendMessageW(list, LB_SETTOPINDEX, 0, 0), LB_OKAY);
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);
    // The last items cannot scroll above the bottom.
    EXPECT_EQ(SendMessageW(list, LB_SETTOPINDEX, 7, 0), LB_OKAY);
    // Eight items and three rows make the largest top index 8 - 3 = 5, so asking for 7 gives 5.
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 5);
}

// Without LBS_NOINTEGRALHEIGHT the 100-pixel client area is cut to a whole number of items. It
// loses less than one item height. The free list keeps all 100 pixels.
TEST_F(ListBox, HeightShrinksToWholeItemsUnlessNoIntegralHeight) {
    HWND integral = MakeControl(u"ListBox", 0, RECT{0, 0, 100, 100});
    HWND free = MakeControl(u"ListBox", LBS_NOINTEGRALHEIGHT, RECT{0, 0, 100, 100});
    int height = int(SendMessageW(integral, LB_GETITEMHEIGHT, 0, 0));
    RECT client{};
    GetClientRect(integral, &client);
    EXPECT_EQ(client.bottom % height, 0);
    EXPECT_GT(client.bottom, 100 - height);
    GetClientRect(free, &client);
    EXPECT_EQ(client.bottom, 100);
    // A height of 300 is refused and a height of 20 is accepted.
    EXPECT_EQ(SendMessageW(free, LB_SETITEMHEIGHT, 0, 300), LB_ERR);
    EXPECT_EQ(SendMessageW(free, LB_SETITEMHEIGHT, 0, 20), LB_OKAY);
    EXPECT_EQ(SendMessageW(free, LB_GETITEMHEIGHT, 0, 0), 20);
}

// In a multiple-selection list, LB_SETCURSEL is refused. LB_SETSEL takes TRUE or FALSE in wParam
// and the index in lParam. Index 4 is past the end of four items.
TEST_F(ListBox, MultipleSelectionTogglesAndCounts) {
    HWND list = MakeList(LBS_MULTIPLESEL | LBS_NOTIFY, {u"a", u"b", u"c", u"d"});
    EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 1, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(list, LB_SETSEL, TRUE, 1), LB_OKAY);
    EXPECT_EQ(SendMessageW(list, LB_SETSEL, TRUE, 3), LB_OKAY);
    EXPECT_EQ(SendMessageW(list, LB_SETSEL, TRUE, 4), LB_ERR);
    EXPECT_EQ(SendMessageW(list, LB_GETSELCOUNT, 0, 0), 2);
    INT selected[4] = {-1, -1, -1, -1};
    // With room for one index, only one is written and the answer is the number written. Slot 1
    // keeps its -1.
    EXPECT_EQ(SendMessageW(list, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(selected)), 1);  // room for one
    EXPECT_EQ(selected[1], -1);
    EXPECT_EQ(SendMessageW(list, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(selected)), 2);
    EXPECT_EQ(selected[0], 1);
    EXPECT_EQ(selected[1], 3);
    EXPECT_TRUE(Codes(list).empty());
    // The click toggles item 1 off and leaves item 3 selected. Item 1 becomes the caret.
    Click(list, ItemCenter(list, 1));  // toggles it off
    EXPECT_EQ(SendMessageW(list, LB_GETSEL, 1, 0), 0);
    EXPECT_GT(SendMessageW(list, LB_GETSEL, 3, 0), 0);
    // VK_UP moves only the caret, to 0, without selecting and without a code. VK_SPACE then
    // toggles item 0. The codes come from the click (focus and change) and from the space.
    Key(list, VK_UP);
    Key(list, VK_SPACE);  // the caret is on item 0 now
    EXPECT_GT(SendMessageW(list, LB_GETSEL, 0, 0), 0);
    EXPECT_EQ(Codes(list), (Codes_{LBN_SETFOCUS, LBN_SELCHANGE, LBN_SELCHANGE}));
    // An index of -1 applies the change to every item, so this clears them all.
    EXPECT_EQ(SendMessageW(list, LB_SETSEL, FALSE, -1), LB_OKAY);
    EXPECT_EQ(SendMessageW(list, LB_GETSELCOUNT, 0, 0), 0);
    // Single-selection lists have no count.
    HWND single = MakeList(0, {u"a"});
    EXPECT_EQ(SendMessageW(single, LB_GETSELCOUNT, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(single, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(selected)), LB_ERR);
}

// Trace: a plain click selects 1. Shift-click selects 1 to 3 (3 items). Control-click adds 0 (4
// items). A plain click on 4 replaces the whole selection with just 4.
TEST_F(ListBox, ExtendedSelectionExtendsWithShiftAndAddsWithControl) {
    HWND list = MakeList(LBS_EXTENDEDSEL, {u"a", u"b", u"c", u"d", u"e"});
    Click(list, ItemCenter(list, 1));
    Click(list, ItemCenter(list, 3), MK_SHIFT);
    EXPECT_EQ(SendMessageW(list, LB_GETSELCOUNT, 0, 0), 3);
    Click(list, ItemCenter(list, 0), MK_CONTROL);
    EXPECT_EQ(SendMessageW(list, LB_GETSELCOUNT, 0, 0), 4);
    Click(list, ItemCenter(list, 4));
    EXPECT_EQ(SendMessageW(list, LB_GETSELCOUNT, 0, 0), 1);
    EXPECT_GT(SendMessageW(list, LB_GETSEL, 4, 0), 0);
}

TEST_F(ListBox, OwnerDrawnFixedListIsMeasuredOnceAtCreation) {
    std::vector<MEASUREITEMSTRUCT> measured;
    // The hook answers WM_MEASUREITEM by setting a height of 24, and keeps a copy of each request.
    TheHook() = [&](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        if (message != WM_MEASUREITEM) return std::nullopt;
        auto measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        EXPECT_EQ(wParam, 100u);
        EXPECT_GT(measure->itemHeight, 0u);  // comes preset to the font's line
        measured.push_back(*measure);
        measure->itemHeight = 24;
        return TRUE;
    };
    HWND list = MakeControl(u"ListBox", LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT);
    ASSERT_NE(list, nullptr);
    // A fixed owner-drawn list is measured once, while it is created, for item id 0.
    ASSERT_EQ(measured.size(), 1u);
    EXPECT_EQ(measured[0].CtlType, UINT(ODT_LISTBOX));
    EXPECT_EQ(measured[0].CtlID, 100u);
    EXPECT_EQ(measured[0].itemID, 0u);
    EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), 24);
    // Without LBS_HASSTRINGS the item is its data word.
    EXPECT_EQ(SendMessageW(list, LB_ADDSTRING, 0, 0x77), 0);
    EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 0, 0), 0x77);
    EXPECT_EQ(SendMessageW(list, LB_FINDSTRING, WPARAM(-1), 0x77), 0);
    EXPECT_EQ(measured.size(), 1u);
    // Every item of an owner-drawn list is announced as it goes.
    std::vector<DELETEITEMSTRUCT> deleted;
    TheHook() = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_DELETEITEM) deleted.push_back(*reinterpret_cast<DELETEITEMSTRUCT*>(lParam));
        return std::nullopt;
    };
    // The data is set to 0, yet WM_DELETEITEM is still sent, unlike for the text list without
    // owner drawing.
    SendMessageW(list, LB_SETITEMDATA, 0, 0);
    SendMessageW(list, LB_DELETESTRING, 0, 0);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0].CtlType, UINT(ODT_LISTBOX));
}

TEST_F(ListBox, OwnerDrawnVariableListMeasuresEveryItem) {
    std::vector<UINT> ids;
    // Each item's height is 10 plus its data, so the heights show which item was measured.
    TheHook() = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message != WM_MEASUREITEM) return std::nullopt;
        auto measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        ids.push_back(measure->itemID);
        measure->itemHeight = UINT(10 + measure->itemData);
        return TRUE;
    };
    HWND list = MakeControl(u"ListBox", LBS_OWNERDRAWVARIABLE);
    ASSERT_NE(list, nullptr);
    // A variable owner-drawn list sends nothing when it is created; instead, each added item is
    // measured as it comes.
    EXPECT_TRUE(ids.empty());
    SendMessageW(list, LB_ADDSTRING, 0, 5);
    SendMessageW(list, LB_ADDSTRING, 0, 20);
    EXPECT_EQ(ids, (std::vector<UINT>{0, 1}));
    // Item 0 is 10 + 5 = 15 high and item 1 is 10 + 20 = 30 high, so item 1 spans 15 to 45. Index
    // 2 does not exist and answers LB_ERR.
    EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 1, 0), 30);
    RECT rect{};
    SendMessageW(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&rect));
    EXPECT_EQ(rect.top, 15);
    EXPECT_EQ(rect.bottom, 45);
    EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 2, 0), LB_ERR);
}

TEST_F(ListBox, SortedOwnerDrawnListWithoutStringsAsksTheParentToCompare) {
    // The hook orders items by their data words, answering -1, 0 or 1.
    TheHook() = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message != WM_COMPAREITEM) return std::nullopt;
        auto compare = reinterpret_cast<COMPAREITEMSTRUCT*>(lParam);
        EXPECT_EQ(compare->CtlType, UINT(ODT_LISTBOX));
        return compare->itemData1 < compare->itemData2 ? -1 : compare->itemData1 > compare->itemData2 ? 1 : 0;
    };
    HWND list = MakeControl(u"ListBox", LBS_OWNERDRAWFIXED | LBS_SORT);
    // Added in the order 30, 10, 20, the items end up in the order 10, 20, 30 by the parent's
    // comparison.
    for (LPARAM data : {30, 10, 20}) SendMessageW(list, LB_ADDSTRING, 0, data);
    EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 0, 0), 10);
    EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 1, 0), 20);
    EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 2, 0), 30);
}

// The parent gets WM_VKEYTOITEM with the key in the low word, the caret index (1) in the high
// word, and the list as lParam. An answer of -2 means the parent handled the key; -1 means the
// list moves as usual.
TEST_F(ListBox, WantKeyboardInputAsksTheParentFirst) {
    HWND list = MakeList(LBS_WANTKEYBOARDINPUT | LBS_NOTIFY, {u"a", u"b", u"c"});
    SendMessageW(list, LB_SETCURSEL, 1, 0);
    LRESULT answer = -2;
    std::vector<WPARAM> asked;
    TheHook() = [&](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        if (message != WM_VKEYTOITEM) return std::nullopt;
        EXPECT_EQ(lParam, reinterpret_cast<LPARAM>(list));
        asked.push_back(wParam);
        return answer;
    };
    Key(list, VK_DOWN);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);  // -2: the parent handled it
    answer = -1;
    Key(list, VK_DOWN);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
    // Both requests carry caret 1 because the first key press, which the parent handled, did not
    // move the caret. Only the second key press sent LBN_SELCHANGE.
    EXPECT_EQ(asked, (std::vector<WPARAM>{MAKEWPARAM(VK_DOWN, 1), MAKEWPARAM(VK_DOWN, 1)}));
    EXPECT_EQ(Codes(list), (Codes_{LBN_SELCHANGE}));
    // Without the style nobody is asked.
    HWND plain = MakeList(0, {u"a", u"b"});
    asked.clear();
    Key(plain, VK_DOWN);
    EXPECT_TRUE(asked.empty());
}

// Checks the dialog code, a font change that makes the items taller, an LB_DIR that is refused
// with ERROR_CALL_NOT_IMPLEMENTED, and LB_INITSTORAGE's answers for a huge request and for a
// normal one.
TEST_F(ListBox, AnswersDialogCodesFontsAndUnsupportedMessages) {
    HWND list = MakeList(0, {u"a"});
    EXPECT_EQ(SendMessageW(list, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS);
    HFONT font = CreateFontW(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"DejaVu Sans");
    int before = int(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    EXPECT_EQ(SendMessageW(list, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
    EXPECT_GT(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), before);
    SetLastError(0);
    EXPECT_EQ(SendMessageW(list, LB_DIR, 0, reinterpret_cast<LPARAM>(u"*.*")), LB_ERR);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CALL_NOT_IMPLEMENTED));
    EXPECT_EQ(SendMessageW(list, LB_INITSTORAGE, WPARAM(0x7FFFFFFF), 0), LB_ERRSPACE);
    EXPECT_GE(SendMessageW(list, LB_INITSTORAGE, 100, 1000), 100);
    // The list is destroyed before the font is deleted, so the font is not deleted while the list
    // still holds it.
    DestroyWindow(list);
    DeleteObject(font);
}

TEST_F(ListBox, AParentDestroyingTheListInItsNotificationEndsCleanly) {
    HWND list = MakeList(LBS_NOTIFY, {u"a", u"b"});
    // The hook destroys the list while the list is still inside the click that sent LBN_SELCHANGE.
    TheHook() = [&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_COMMAND && HIWORD(wParam) == LBN_SELCHANGE) DestroyWindow(list);
        return std::nullopt;
    };
    Click(list, ItemCenter(list, 1));
    EXPECT_FALSE(IsWindow(list));
    // Afterwards the window is gone and the mouse capture from the click has been released.
    EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
}  // namespace tam::test
