// Combo boxes with an edit (CBS_DROPDOWN and CBS_SIMPLE): the edit holds
// the text, CBN_EDITUPDATE and CBN_EDITCHANGE come only from typing, and
// the combo box counts as focused while its edit has the focus.
#include "support/case_names.h"
#include "win32/user32/listcombo_fixture.h"

namespace tam::test {
namespace {

using Codes_ = std::vector<int>;

class ComboEdit : public ControlTest {
protected:
    // The combo's field is a window of the Edit class, so the suite first asserts that the class
    // is registered.
    void SetUp() override {
        ControlTest::SetUp();
        WNDCLASSEXW edit{};
        edit.cbSize = sizeof(edit);
        ASSERT_TRUE(GetClassInfoExW(nullptr, u"Edit", &edit)) << "no Edit class to make the field of";
    }
    // The log is cleared after the items go in, so Codes shows only the notifications from the
    // test's own steps.
    HWND MakeCombo(DWORD style, std::initializer_list<const char16_t*> items = {}) {
        HWND combo = MakeControl(u"ComboBox", style, RECT{20, 20, 220, 170}, 200);
        EXPECT_NE(combo, nullptr);
        AddStrings(combo, CB_ADDSTRING, items);
        ClearLog();
        return combo;
    }
    // For CBS_DROPDOWN and CBS_SIMPLE, hwndItem is the edit window, which the first test also
    // finds as child id 1001.
    static HWND EditOf(HWND combo) {
        COMBOBOXINFO info{};
        info.cbSize = sizeof(info);
        EXPECT_TRUE(GetComboBoxInfo(combo, &info));
        return info.hwndItem;
    }
    static HWND ListOf(HWND combo) {
        COMBOBOXINFO info{};
        info.cbSize = sizeof(info);
        EXPECT_TRUE(GetComboBoxInfo(combo, &info));
        return info.hwndList;
    }
    // Sends each character straight to the edit as WM_CHAR with lParam 1, a repeat count of one.
    // The edit handles it as typing, so it raises the edit notifications, unlike WM_SETTEXT.
    static void Type(HWND edit, const char16_t* text) {
        for (; *text; ++text) SendMessageW(edit, WM_CHAR, *text, 1);
    }
};

TEST_F(ComboEdit, DropDownKeepsItsTextInAnEditWithTheId1001) {
    HWND combo = MakeCombo(CBS_DROPDOWN | CBS_AUTOHSCROLL, {u"Letter", u"A4"});
    HWND edit = EditOf(combo);
    ASSERT_NE(edit, combo);
    EXPECT_EQ(GetDlgItem(combo, 1001), edit);
    WCHAR name[16] = {};
    GetClassNameW(edit, name, 16);
    EXPECT_EQ(std::u16string(name), u"Edit");
    EXPECT_TRUE(GetWindowLongW(edit, GWL_STYLE) & ES_AUTOHSCROLL);
    // Text set by the program reaches the edit and is not a person's edit.
    EXPECT_EQ(SendMessageW(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"Custom 1")), TRUE);
    EXPECT_EQ(WindowText(edit), u"Custom 1");
    EXPECT_EQ(WindowText(combo), u"Custom 1");
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);  // text no item has
    EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(WindowText(combo), u"A4");
    // Selecting -1 clears both the selection and the edit's text, yet the call still answers
    // CB_ERR.
    EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, WPARAM(-1), 0), CB_ERR);
    EXPECT_EQ(WindowText(combo), u"");
    // Neither WM_SETTEXT nor CB_SETCURSEL sent a notification; only typing does, as the next test
    // shows.
    EXPECT_TRUE(Codes(combo).empty());
}

TEST_F(ComboEdit, TypingSendsEditUpdateThenEditChangeForEveryCharacter) {
    HWND combo = MakeCombo(CBS_DROPDOWN, {u"Letter"});
    HWND edit = EditOf(combo);
    Type(edit, u"A5");
    EXPECT_EQ(WindowText(combo), u"A5");
    // Two characters give two pairs, each CBN_EDITUPDATE coming before its CBN_EDITCHANGE.
    EXPECT_EQ(Codes(combo), (Codes_{CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_EDITUPDATE, CBN_EDITCHANGE}));
    ClearLog();
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);  // empties the edit too, without a word
    EXPECT_EQ(WindowText(combo), u"");
    EXPECT_TRUE(Codes(combo).empty());
}

TEST_F(ComboEdit, LimitTextLimitsWhatAPersonTypesOnly) {
    HWND combo = MakeCombo(CBS_DROPDOWN);
    HWND edit = EditOf(combo);
    // The limit of 4 cuts the typed "ABCDEF" to "ABCD", while WM_SETTEXT below puts in all 16
    // characters.
    EXPECT_EQ(SendMessageW(combo, CB_LIMITTEXT, 4, 0), TRUE);
    Type(edit, u"ABCDEF");
    EXPECT_EQ(WindowText(combo), u"ABCD");
    SendMessageW(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"Longer than four"));
    EXPECT_EQ(WindowText(combo), u"Longer than four");
}

// One row holds the start and end sent with CB_SETEDITSEL and the pair CB_GETEDITSEL must give
// back. An end of -1 selects to the end of the 6-character text, and an end of 40 is cut to 6.
struct EditSelectionCase {
    const char* what;
    SHORT start;
    SHORT end;
    DWORD start2;  // the selection CB_GETEDITSEL answers after
    DWORD end2;
};
// The text is "Letter" (6 characters).
const EditSelectionCase kSelections[] = {
    {"a range", 1, 3, 1, 3},
    {"to the end", 2, -1, 2, 6},
    {"all", 0, -1, 0, 6},
    {"past the end", 4, 40, 4, 6},
};
std::ostream& operator<<(std::ostream& out, const EditSelectionCase& c) { return out << c.what; }
class ComboEditSelection : public ComboEdit, public testing::WithParamInterface<EditSelectionCase> {};

TEST_P(ComboEditSelection, SetEditSelSelectsInTheEdit) {
    HWND combo = MakeCombo(CBS_DROPDOWN, {u"Letter"});
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    const EditSelectionCase& c = GetParam();
    // MAKELPARAM packs the two SHORTs as 16-bit words, so an end of -1 travels as 0xFFFF.
    EXPECT_EQ(SendMessageW(combo, CB_SETEDITSEL, 0, MAKELPARAM(c.start, c.end)), TRUE);
    // Both start at 99, so a value the call fails to write is caught.
    DWORD start = 99, end = 99;
    LRESULT both = SendMessageW(combo, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, c.start2);
    EXPECT_EQ(end, c.end2);
    // The result also packs both values, start in the low word and end in the high word. For "to
    // the end" that is MAKELRESULT(2, 6).
    EXPECT_EQ(both, MAKELRESULT(c.start2, c.end2));
}
INSTANTIATE_TEST_SUITE_P(All, ComboEditSelection, testing::ValuesIn(kSelections), tam::test::CaseNames());

TEST_F(ComboEdit, TheComboBoxIsFocusedWhileItsEditIs) {
    HWND combo = MakeCombo(CBS_DROPDOWN, {u"Letter"});
    // A second control that takes the focus away at the end, so CBN_KILLFOCUS can be seen.
    HWND other = MakeControl(u"ListBox", 0, RECT{250, 10, 350, 100}, 300);
    SetFocus(combo);
    EXPECT_EQ(GetFocus(), EditOf(combo));
    EXPECT_EQ(Codes(combo), (Codes_{CBN_SETFOCUS}));
    SetFocus(combo);  // already inside: nothing more
    // Moving the focus to the edit directly is still inside the combo, so no second CBN_SETFOCUS
    // follows.
    SetFocus(EditOf(combo));
    EXPECT_EQ(Codes(combo), (Codes_{CBN_SETFOCUS}));
    SetFocus(other);
    EXPECT_EQ(Codes(combo), (Codes_{CBN_SETFOCUS, CBN_KILLFOCUS}));
}

TEST_F(ComboEdit, AChoiceInTheDroppedListFillsTheEditWithoutAnEditChange) {
    HWND combo = MakeCombo(CBS_DROPDOWN, {u"Letter", u"A4", u"Legal"});
    HWND edit = EditOf(combo);
    // "a4" is lower case, so the next line shows that the list opens on "A4", index 1, although
    // the case differs.
    SendMessageW(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"a4"));
    EXPECT_TRUE(SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0));
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);  // the list opens on the edit's text
    HWND list = ListOf(combo);
    // Clicking item 2 chooses "Legal". That fills the edit without any CBN_EDITUPDATE or
    // CBN_EDITCHANGE, as the codes below show.
    Click(list, ItemCenter(list, 2));
    EXPECT_EQ(WindowText(edit), u"Legal");
    DWORD start = 9, end = 9;
    SendMessageW(combo, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);  // the chosen text is selected whole
    EXPECT_EQ(end, 5u);
    // The expected order: CBN_DROPDOWN, then CBN_SELENDOK and CBN_CLOSEUP, and CBN_SELCHANGE last.
    EXPECT_EQ(Codes(combo), (Codes_{CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
    // Arrows in the edit move the selection.
    ClearLog();
    // From "Legal" (index 2), the up arrow pressed in the edit moves the selection to index 1,
    // "A4", with only a CBN_SELCHANGE.
    Key(edit, VK_UP);
    EXPECT_EQ(WindowText(edit), u"A4");
    EXPECT_EQ(Codes(combo), (Codes_{CBN_SELCHANGE}));
}

TEST_F(ComboEdit, SimpleComboShowsItsListAndAClickSelectsWithSelEndOkFirst) {
    HWND combo = MakeCombo(CBS_SIMPLE, {u"Letter", u"A4", u"Legal"});
    HWND list = ListOf(combo);
    // A simple combo's list is the combo's own child and always visible. So the combo never counts
    // as dropped, and it refuses the extended UI with CB_ERR.
    EXPECT_EQ(GetParent(list), combo);
    EXPECT_TRUE(IsWindowVisible(list));
    EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    EXPECT_EQ(SendMessageW(combo, CB_SETEXTENDEDUI, TRUE, 0), CB_ERR);
    // The click also gives the combo the focus, which is why CBN_SETFOCUS leads the codes below.
    Click(list, ItemCenter(list, 1));
    EXPECT_EQ(WindowText(combo), u"A4");
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
    // The double click is sent to the list as a message at item 1's centre, and adds CBN_DBLCLK
    // after the click's codes.
    SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, At(ItemCenter(list, 1)));
    EXPECT_EQ(Codes(combo), (Codes_{CBN_SETFOCUS, CBN_SELENDOK, CBN_SELCHANGE, CBN_DBLCLK}));
    ClearLog();
    // In a simple combo, the down arrow in the edit sends CBN_SELENDOK before CBN_SELCHANGE,
    // moving from "A4" to "Legal".
    Key(EditOf(combo), VK_DOWN);
    EXPECT_EQ(WindowText(combo), u"Legal");
    EXPECT_EQ(Codes(combo), (Codes_{CBN_SELENDOK, CBN_SELCHANGE}));
}

}  // namespace
}  // namespace tam::test
