// The "Edit" control: its text, the notifications changes send, the limit,
// undo, and the styles that refuse or change what is typed.
#include "support/case_names.h"
#include "win32/user32/edit_fixture.h"

namespace tam::test {
namespace {

using Codes = std::vector<std::string>;
// The pair a single change is expected to send, in this order; several tests compare a whole
// notification log against it.
const Codes kChanged = {"EN_UPDATE", "EN_CHANGE"};

// A control created with text already holds that text, yet is unmodified, has nothing to undo and
// has sent no notification for it.
TEST_F(EditTest, CreationTextSendsNothing) {
    HWND edit = MakeEdit(0, u"first");
    EXPECT_EQ(Text(edit), u"first");
    EXPECT_EQ(Notifications(edit), Codes{});
    EXPECT_EQ(SendMessageW(edit, EM_GETMODIFY, 0, 0), FALSE);
    EXPECT_EQ(SendMessageW(edit, EM_CANUNDO, 0, 0), FALSE);
}

// WM_SETTEXT replaces the text and always sends EN_UPDATE then EN_CHANGE:
// the same text again, a multi-line, a read-only and a disabled control too.
struct SetTextCase {
    const char* name;
    DWORD style;
    const char16_t* before;
    const char16_t* after;
};
// Prints a case by its name field through CaseName, so a failure shows which case ran instead of
// gtest's default dump of the struct's bytes.
void PrintTo(const SetTextCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }
const SetTextCase kSetText[] = {
    {"SingleLine", ES_AUTOHSCROLL, u"old", u"new text"},
    {"SameText", ES_AUTOHSCROLL, u"same", u"same"},
    {"MultiLine", ES_MULTILINE, u"a\r\nb", u"one\r\ntwo\r\nthree"},
    {"ReadOnly", ES_READONLY, u"old", u"new"},
    {"Disabled", WS_DISABLED, u"old", u"new"},
    {"ToEmpty", 0, u"old", u""},
};
class EditSetText : public EditTest, public testing::WithParamInterface<SetTextCase> {};

TEST_P(EditSetText, SendsUpdateThenChangeAndResetsTheControl) {
    const auto& c = GetParam();
    HWND edit = MakeEdit(c.style, c.before);
    Type(edit, u"x");  // something to undo and a modified flag
    // A 1..2 selection is set so the check below proves WM_SETTEXT collapses any selection to
    // 0..0.
    SendMessageW(edit, EM_SETSEL, 1, 2);
    // The log is cleared so that only what SetWindowTextW sends is compared. The SameText case
    // shows the pair comes even when the text does not change.
    ClearLog();
    EXPECT_TRUE(SetWindowTextW(edit, c.after));
    EXPECT_EQ(Notifications(edit), kChanged);
    EXPECT_EQ(Text(edit), c.after);
    // After new text the control is reset as if freshly made: the selection is 0..0, the modify
    // flag is off and there is nothing to undo, whatever typing did before.
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD(0), DWORD(0)));
    EXPECT_EQ(SendMessageW(edit, EM_GETMODIFY, 0, 0), FALSE);
    EXPECT_EQ(SendMessageW(edit, EM_CANUNDO, 0, 0), FALSE);
}
// The generator lambda makes each instance's name end in its name field, such as SameText, rather
// than in an index.
INSTANTIATE_TEST_SUITE_P(All, EditSetText, testing::ValuesIn(kSetText),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditTest, GetTextCopiesWhatFitsWithATerminator) {
    HWND edit = MakeEdit(0, u"abcdef");
    // All eight slots are filled with '#' so that anything written past the copied count would
    // show.
    WCHAR buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    // A size of 4 leaves room for three characters and the terminator: "abc" goes into slots 0..2,
    // the null into slot 3, the return is 3, and slot 4 keeps its '#'.
    EXPECT_EQ(SendMessageW(edit, WM_GETTEXT, 4, reinterpret_cast<LPARAM>(buffer)), 3);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    EXPECT_EQ(buffer[4], u'#');
    // A size of zero copies nothing and returns 0, while WM_GETTEXTLENGTH still reports all six
    // characters.
    EXPECT_EQ(SendMessageW(edit, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)), 0);
    EXPECT_EQ(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0), 6);
}

TEST_F(EditTest, EachTypedCharacterSendsOneUpdateAndChange) {
    HWND edit = MakeEdit(0);
    ClearLog();
    Type(edit, u"abc");
    EXPECT_EQ(Text(edit), u"abc");
    // Three characters give three separate EN_UPDATE/EN_CHANGE pairs, one per character, not one
    // pair for the whole run; the caret ends at 3..3 and the flag is set.
    EXPECT_EQ(Notifications(edit), (Codes{"EN_UPDATE", "EN_CHANGE", "EN_UPDATE", "EN_CHANGE", "EN_UPDATE", "EN_CHANGE"}));
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD(3), DWORD(3)));
    EXPECT_EQ(SendMessageW(edit, EM_GETMODIFY, 0, 0), TRUE);
}

TEST_F(EditTest, TypingReplacesTheSelection) {
    HWND edit = MakeEdit(0, u"abcdef");
    SendMessageW(edit, EM_SETSEL, 1, 4);
    // Typing over 1..4 removes "bcd" and puts X in its place, so "abcdef" becomes "aXef" with the
    // caret just after X at 2.
    Type(edit, u"X");
    EXPECT_EQ(Text(edit), u"aXef");
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD(2), DWORD(2)));
}

TEST_F(EditTest, BackspaceErasesTheCharacterBeforeTheCaretOrTheSelection) {
    HWND edit = MakeEdit(0, u"abcdef");
    SendMessageW(edit, EM_SETSEL, 3, 3);
    // With the caret at 3, backspace removes the character at index 2, the 'c'.
    Type(edit, u"\b");
    EXPECT_EQ(Text(edit), u"abdef");
    SendMessageW(edit, EM_SETSEL, 1, 3);
    // With 1..3 selected in "abdef", backspace removes only the selection "bd" and nothing before
    // it, leaving "aef".
    Type(edit, u"\b");
    EXPECT_EQ(Text(edit), u"aef");
    SendMessageW(edit, EM_SETSEL, 0, 0);
    ClearLog();
    Type(edit, u"\b");  // nothing before the caret
    EXPECT_EQ(Text(edit), u"aef");
    // At position 0 there is nothing to erase, so neither the text changes nor any notification is
    // sent.
    EXPECT_EQ(Notifications(edit), Codes{});
}

TEST_F(EditTest, BackspaceTakesALineBreakAsOne) {
    HWND edit = MakeEdit(ES_MULTILINE, u"ab\r\ncd");
    // Caret 4 is just after "\r\n"; one backspace removes both characters, joining the lines into
    // "abcd" and moving the caret back to 2.
    SendMessageW(edit, EM_SETSEL, 4, 4);
    Type(edit, u"\b");
    EXPECT_EQ(Text(edit), u"abcd");
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD(2), DWORD(2)));
}

// Enter and Tab go into a multi-line control; a single-line control leaves
// them (and other control characters) to its dialog.
struct KeyCharCase {
    DWORD style;
    char16_t ch;
    const char16_t* expected;
};
// These cases have no name, so the style is printed in hex and the character as a number, since
// control characters would not print readably.
void PrintTo(const KeyCharCase& c, std::ostream* os) {
    *os << "style " << std::hex << c.style << " char " << int(c.ch) << std::dec;
}
// Only the first two cases insert anything: Enter in a multi-line control with ES_WANTRETURN
// becomes "\r\n", and Tab goes into a multi-line control. Escape is refused even there, and so is
// 0x02 in a single-line one.
const KeyCharCase kKeyChars[] = {
    {ES_MULTILINE | ES_WANTRETURN, u'\r', u"ab\r\n"}, {ES_MULTILINE, u'\t', u"ab\t"},
    {0, u'\r', u"ab"}, {0, u'\t', u"ab"}, {0, 0x1B, u"ab"}, {ES_MULTILINE, 0x1B, u"ab"}, {0, 0x02, u"ab"},
};
class EditKeyChars : public EditTest, public testing::WithParamInterface<KeyCharCase> {};

TEST_P(EditKeyChars, GoInOnlyWhereTheControlTakesThem) {
    HWND edit = MakeEdit(GetParam().style, u"ab");
    // The caret is put at the end so whatever goes in lands after "ab".
    SendMessageW(edit, EM_SETSEL, 2, 2);
    Type(edit, std::u16string(1, GetParam().ch));
    EXPECT_EQ(Text(edit), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(All, EditKeyChars, testing::ValuesIn(kKeyChars), tam::test::CaseNames());

TEST_F(EditTest, DefaultLimitAndWhatZeroStandsFor) {
    HWND single = MakeEdit(0);
    HWND multi = MakeEdit(ES_MULTILINE, u"", RECT{10, 50, 210, 150}, 101);
    EXPECT_EQ(SendMessageW(single, EM_GETLIMITTEXT, 0, 0), 32767);
    // A limit of 0 does not mean no characters but the largest limit: 0x7FFFFFFE for a single-line
    // control, while a multi-line one given 0 through EM_SETLIMITTEXT reports 0xFFFFFFFF.
    SendMessageW(single, EM_LIMITTEXT, 0, 0);
    EXPECT_EQ(SendMessageW(single, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
    SendMessageW(multi, EM_SETLIMITTEXT, 0, 0);
    // The cast makes the comparison use only the low 32 bits of the result.
    EXPECT_EQ(DWORD(SendMessageW(multi, EM_GETLIMITTEXT, 0, 0)), 0xFFFFFFFFu);
    SendMessageW(single, EM_LIMITTEXT, 12, 0);
    // A nonzero count is kept exactly as given.
    EXPECT_EQ(SendMessageW(single, EM_GETLIMITTEXT, 0, 0), 12);
}

TEST_F(EditTest, LimitRefusesTypingBeyondItWithMaxText) {
    HWND edit = MakeEdit(0);
    SendMessageW(edit, EM_LIMITTEXT, 3, 0);
    Type(edit, u"ab");
    ClearLog();
    Type(edit, u"cd");
    EXPECT_EQ(Text(edit), u"abc");
    // Limit 3 with "ab" in place: 'c' fits and sends its pair, 'd' would make four characters and
    // is refused with EN_MAXTEXT alone, leaving "abc".
    EXPECT_EQ(Notifications(edit), (Codes{"EN_UPDATE", "EN_CHANGE", "EN_MAXTEXT"}));
    // Typing over a selection has the selection's room.
    SendMessageW(edit, EM_SETSEL, 0, 1);
    Type(edit, u"Z");
    // Replacing the one selected character keeps the length at 3, so Z goes in although the text
    // is full: "abc" becomes "Zbc".
    EXPECT_EQ(Text(edit), u"Zbc");
}

TEST_F(EditTest, LimitDoesNotCutSetTextButStopsTypingAfterIt) {
    HWND edit = MakeEdit(0);
    SendMessageW(edit, EM_LIMITTEXT, 3, 0);
    SetWindowTextW(edit, u"abcdef");
    // The limit of 3 bounds only typing; SetWindowTextW puts all six characters in.
    EXPECT_EQ(Text(edit), u"abcdef");
    SendMessageW(edit, EM_SETSEL, 6, 6);
    ClearLog();
    Type(edit, u"g");
    EXPECT_EQ(Text(edit), u"abcdef");
    // With six characters already past the limit, a typed character is refused outright: only
    // EN_MAXTEXT, no EN_UPDATE or EN_CHANGE.
    EXPECT_EQ(Notifications(edit), Codes{"EN_MAXTEXT"});
}

TEST_F(EditTest, ReplaceSelIsCutToTheLimit) {
    HWND edit = MakeEdit(0, u"ab");
    SendMessageW(edit, EM_LIMITTEXT, 5, 0);
    SendMessageW(edit, EM_SETSEL, 2, 2);
    ClearLog();
    // With the limit at 5 and "ab" present there is room for three of "12345", so "123" goes in.
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"12345"));
    EXPECT_EQ(Text(edit), u"ab123");
    Codes codes = Notifications(edit);
    // The codes are counted rather than compared as a whole log, so only one EN_MAXTEXT and one
    // EN_CHANGE are required and their order is left open.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "EN_MAXTEXT"), 1);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "EN_CHANGE"), 1);
}

// Without automatic scrolling typing stops where the control is full, with
// EN_MAXTEXT; with it the text scrolls on.
struct FullCase {
    const char* name;
    DWORD style;
    const char16_t* unit;  // typed again and again
    // True when typing is expected to be refused, with EN_MAXTEXT, before all 40 units are in.
    bool stops;
};
void PrintTo(const FullCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }
const FullCase kFull[] = {
    {"SingleLineFixed", 0, u"W", true},
    {"SingleLineScrolling", ES_AUTOHSCROLL, u"W", false},
    {"MultiLineFixed", ES_MULTILINE | ES_WANTRETURN, u"a\r", true},
    {"MultiLineScrolling", ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, u"a\r", false},
};
class EditFull : public EditTest, public testing::WithParamInterface<FullCase> {};

TEST_P(EditFull, TypingStopsOnlyWithoutAutomaticScrolling) {
    const auto& c = GetParam();
    // A rectangle 100 wide and 60 high, small enough that 40 W's or 40 lines cannot all be shown
    // at once.
    HWND edit = MakeEdit(c.style, u"", RECT{10, 10, 110, 70});
    // The log is not cleared, so it holds everything since creation, which itself sends nothing.
    for (int i = 0; i < 40; ++i) Type(edit, c.unit);
    Codes codes = Notifications(edit);
    int refused = int(std::count(codes.begin(), codes.end(), "EN_MAXTEXT"));
    int length = GetWindowTextLengthW(edit);
    if (c.stops) {
        EXPECT_GT(refused, 0);
        EXPECT_GT(length, 0);
        // A fixed control takes some text but not all of it; in the multi-line cases each "a\r"
        // unit adds three characters, so fewer than 14 units went in.
        EXPECT_LT(length, 40);
        // What went in is still all in view.
        LRESULT end = SendMessageW(edit, EM_POSFROMCHAR, length, 0);
        RECT client{};
        GetClientRect(edit, &client);
        // EM_POSFROMCHAR packs signed coordinates, hence SHORT: the end of the text must lie
        // within the client width and start above the client bottom.
        EXPECT_LE(SHORT(LOWORD(end)), client.right);
        EXPECT_LT(SHORT(HIWORD(end)), client.bottom);
    } else {
        // With automatic scrolling nothing is refused, and each unit adds at least one character,
        // so the length is at least 40.
        EXPECT_EQ(refused, 0);
        EXPECT_GE(length, 40);
    }
}
INSTANTIATE_TEST_SUITE_P(All, EditFull, testing::ValuesIn(kFull),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditTest, UndoSwapsBackAndForth) {
    HWND edit = MakeEdit(0, u"start");
    SendMessageW(edit, EM_SETSEL, 5, 5);
    Type(edit, u" more");
    EXPECT_EQ(SendMessageW(edit, EM_CANUNDO, 0, 0), TRUE);
    ClearLog();
    // One undo removes the whole typed run " more" and sends a single EN_UPDATE/EN_CHANGE pair,
    // yet the control can still undo afterwards.
    EXPECT_EQ(SendMessageW(edit, EM_UNDO, 0, 0), TRUE);
    EXPECT_EQ(Text(edit), u"start");  // the whole typed run at once
    EXPECT_EQ(Notifications(edit), kChanged);
    EXPECT_EQ(SendMessageW(edit, EM_CANUNDO, 0, 0), TRUE);
    // WM_UNDO does the same as EM_UNDO: undoing the undo puts " more" back, and a third undo takes
    // it away again, so undo swaps between two texts rather than keeping a history.
    EXPECT_EQ(SendMessageW(edit, WM_UNDO, 0, 0), TRUE);
    EXPECT_EQ(Text(edit), u"start more");
    EXPECT_EQ(SendMessageW(edit, EM_UNDO, 0, 0), TRUE);
    EXPECT_EQ(Text(edit), u"start");
}

TEST_F(EditTest, UndoBringsBackErasedTextSelected) {
    HWND edit = MakeEdit(0, u"one two three");
    // The selection 3..7 covers " two"; WM_CLEAR removes it, leaving "one three".
    SendMessageW(edit, EM_SETSEL, 3, 7);
    SendMessageW(edit, WM_CLEAR, 0, 0);
    EXPECT_EQ(Text(edit), u"one three");
    // Undo puts " two" back and selects it again as 3..7.
    SendMessageW(edit, EM_UNDO, 0, 0);
    EXPECT_EQ(Text(edit), u"one two three");
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD(3), DWORD(7)));
}

TEST_F(EditTest, AMoveOfTheCaretStartsANewUndoUnit) {
    HWND edit = MakeEdit(0);
    Type(edit, u"ab");
    // Moving the caret to 0 ends the unit holding "ab", so the undo below removes only X, not
    // everything typed.
    SendMessageW(edit, EM_SETSEL, 0, 0);
    Type(edit, u"X");
    SendMessageW(edit, EM_UNDO, 0, 0);
    EXPECT_EQ(Text(edit), u"ab");
}

TEST_F(EditTest, EmptyingTheUndoBufferAndReplaceSelWithoutUndo) {
    HWND single = MakeEdit(0);
    HWND multi = MakeEdit(ES_MULTILINE, u"", RECT{10, 50, 210, 150}, 101);
    // Both kinds run the same steps, each control's text growing "abc", "abcd", "abcde", then
    // "abcdef".
    for (HWND edit : {single, multi}) {
        Type(edit, u"abc");
        SendMessageW(edit, EM_EMPTYUNDOBUFFER, 0, 0);
        EXPECT_EQ(SendMessageW(edit, EM_CANUNDO, 0, 0), FALSE);
        Type(edit, u"d");
        // A replacement with FALSE is not only itself not undoable but also drops the undo for the
        // "d" typed just before; with TRUE the replacement can be undone.
        SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"e"));
        EXPECT_EQ(SendMessageW(edit, EM_CANUNDO, 0, 0), FALSE);
        SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"f"));
        EXPECT_EQ(SendMessageW(edit, EM_CANUNDO, 0, 0), TRUE);
    }
    // With nothing to undo a single-line control still answers TRUE.
    SendMessageW(single, EM_EMPTYUNDOBUFFER, 0, 0);
    SendMessageW(multi, EM_EMPTYUNDOBUFFER, 0, 0);
    // With the buffer emptied, EM_UNDO on the single-line control answers TRUE and on the
    // multi-line one FALSE; the text check shows the single-line answer changed nothing.
    EXPECT_EQ(SendMessageW(single, EM_UNDO, 0, 0), TRUE);
    EXPECT_EQ(SendMessageW(multi, EM_UNDO, 0, 0), FALSE);
    EXPECT_EQ(Text(single), u"abcdef");
}

TEST_F(EditTest, ModifyFlagFollowsChangesAndEmSetModify) {
    HWND edit = MakeEdit(0, u"abc");
    EXPECT_EQ(SendMessageW(edit, EM_GETMODIFY, 0, 0), FALSE);
    SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"x"));
    // A replacement made by the program sets the modify flag just as typing does; EM_SETMODIFY
    // then sets it either way regardless of the text.
    EXPECT_EQ(SendMessageW(edit, EM_GETMODIFY, 0, 0), TRUE);
    SendMessageW(edit, EM_SETMODIFY, FALSE, 0);
    EXPECT_EQ(SendMessageW(edit, EM_GETMODIFY, 0, 0), FALSE);
    SendMessageW(edit, EM_SETMODIFY, TRUE, 0);
    EXPECT_EQ(SendMessageW(edit, EM_GETMODIFY, 0, 0), TRUE);
}

TEST_F(EditTest, NumberStyleRefusesNonDigitsSilently) {
    HWND edit = MakeEdit(ES_NUMBER);
    ClearLog();
    Type(edit, u"1a-2 ");
    EXPECT_EQ(Text(edit), u"12");
    // Of "1a-2 " only the digits go in; each refused character sends nothing, not even EN_MAXTEXT,
    // so the log holds exactly two pairs.
    EXPECT_EQ(Notifications(edit), (Codes{"EN_UPDATE", "EN_CHANGE", "EN_UPDATE", "EN_CHANGE"}));
}

struct CaseStyle {
    DWORD style;
    const char16_t* typed;
    const char16_t* expected;
};
void PrintTo(const CaseStyle& c, std::ostream* os) {
    *os << "style " << std::hex << c.style << std::dec << " typed " << tam::test::CaseName(c.typed);
}
// The space and the digit pass unchanged under either style; style 0 is the case with no
// conversion.
const CaseStyle kCaseStyles[] = {
    {ES_UPPERCASE, u"MixEd 1", u"MIXED 1"},
    {ES_LOWERCASE, u"MixEd 1", u"mixed 1"},
    {0, u"MixEd 1", u"MixEd 1"},
};
class EditCase : public EditTest, public testing::WithParamInterface<CaseStyle> {};

TEST_P(EditCase, ConvertsTypedAndSetText) {
    HWND edit = MakeEdit(GetParam().style);
    Type(edit, GetParam().typed);
    EXPECT_EQ(Text(edit), GetParam().expected);
    // SetWindowTextW is converted too, so the same expected text must come out after setting it.
    SetWindowTextW(edit, GetParam().typed);
    EXPECT_EQ(Text(edit), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(All, EditCase, testing::ValuesIn(kCaseStyles), tam::test::CaseNames());

TEST_F(EditTest, PasswordCharacterAndTheRealText) {
    HWND edit = MakeEdit(ES_PASSWORD, u"secret");
    // ES_PASSWORD alone gives '*' as the mask, while Text still returns the real characters.
    EXPECT_EQ(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), u'*');
    EXPECT_EQ(Text(edit), u"secret");
    SendMessageW(edit, EM_SETPASSWORDCHAR, u'#', 0);
    EXPECT_EQ(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), u'#');
    EXPECT_TRUE(GetWindowLongW(edit, GWL_STYLE) & ES_PASSWORD);
    SendMessageW(edit, EM_SETPASSWORDCHAR, 0, 0);
    // Setting the character to 0 also removes ES_PASSWORD from the style bits, and giving a plain
    // single-line control a character adds the style.
    EXPECT_EQ(SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0), 0);
    EXPECT_FALSE(GetWindowLongW(edit, GWL_STYLE) & ES_PASSWORD);

    HWND plain = MakeEdit(0, u"", RECT{10, 50, 210, 74}, 101);
    EXPECT_EQ(SendMessageW(plain, EM_GETPASSWORDCHAR, 0, 0), 0);
    SendMessageW(plain, EM_SETPASSWORDCHAR, u'*', 0);
    EXPECT_TRUE(GetWindowLongW(plain, GWL_STYLE) & ES_PASSWORD);
    // Multi-line controls have no password style.
    HWND multi = MakeEdit(ES_MULTILINE, u"", RECT{10, 80, 210, 150}, 102);
    SendMessageW(multi, EM_SETPASSWORDCHAR, u'*', 0);
    // On a multi-line control EM_SETPASSWORDCHAR has no effect: the character reads back as 0 and
    // the style stays without ES_PASSWORD.
    EXPECT_EQ(SendMessageW(multi, EM_GETPASSWORDCHAR, 0, 0), 0);
    EXPECT_FALSE(GetWindowLongW(multi, GWL_STYLE) & ES_PASSWORD);
}

TEST_F(EditTest, ReadOnlyRefusesTheUserButNotThePrograms) {
    HWND edit = MakeEdit(0, u"fixed");
    // EM_SETREADONLY answers TRUE and sets ES_READONLY in the style bits.
    EXPECT_EQ(SendMessageW(edit, EM_SETREADONLY, TRUE, 0), TRUE);
    EXPECT_TRUE(GetWindowLongW(edit, GWL_STYLE) & ES_READONLY);
    SendMessageW(edit, EM_SETSEL, 0, 2);
    ClearLog();
    // A typed character and a backspace, cut, clear and paste are all refused: the text, the 0..2
    // selection and the empty log are all left unchanged.
    Type(edit, u"x\b");
    SendMessageW(edit, WM_CUT, 0, 0);
    SendMessageW(edit, WM_CLEAR, 0, 0);
    SendMessageW(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(edit), u"fixed");
    EXPECT_EQ(Notifications(edit), Codes{});
    EXPECT_EQ(Selection(edit), std::make_pair(DWORD(0), DWORD(2)));
    // A program still replaces text.
    SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"un"));
    // "un" replaces the selected "fi" of "fixed", leaving the caret at 2.
    EXPECT_EQ(Text(edit), u"unxed");

    EXPECT_EQ(SendMessageW(edit, EM_SETREADONLY, FALSE, 0), TRUE);
    EXPECT_FALSE(GetWindowLongW(edit, GWL_STYLE) & ES_READONLY);
    // With the flag cleared typing works again, going in at caret 2 after "un", giving "un!xed".
    Type(edit, u"!");
    EXPECT_EQ(Text(edit), u"un!xed");
}

struct DialogCodeCase {
    DWORD style;
    UINT key;  // 0: no message asked about
    LRESULT expected;
};
void PrintTo(const DialogCodeCase& c, std::ostream* os) {
    *os << "style " << std::hex << c.style << " key " << c.key << std::dec;
}
// What each case answers at least: the control takes characters, EM_SETSEL and arrow keys; only
// some multi-line cases add DLGC_WANTALLKEYS.
constexpr LRESULT kSingleCode = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
// A multi-line control wants all keys when asked with no message or for Tab; for Escape, and for
// Return without ES_WANTRETURN, it answers like a single-line control, leaving those keys to the
// dialog.
const DialogCodeCase kDialogCodes[] = {
    {0, 0, kSingleCode},
    {0, VK_RETURN, kSingleCode},
    {ES_MULTILINE, 0, kSingleCode | DLGC_WANTALLKEYS},
    {ES_MULTILINE, VK_ESCAPE, kSingleCode},
    {ES_MULTILINE, VK_RETURN, kSingleCode},
    {ES_MULTILINE | ES_WANTRETURN, VK_RETURN, kSingleCode | DLGC_WANTALLKEYS},
    {ES_MULTILINE, VK_TAB, kSingleCode | DLGC_WANTALLKEYS},
};
class EditDialogCode : public EditTest, public testing::WithParamInterface<DialogCodeCase> {};

TEST_P(EditDialogCode, AnswersWhatItWants) {
    const auto& c = GetParam();
    HWND edit = MakeEdit(c.style);
    // The key is wrapped in a WM_KEYDOWN message, and lParam points at it only when a key is
    // given; otherwise 0 makes it a general query.
    MSG msg{edit, WM_KEYDOWN, c.key, 0, 0, {0, 0}, 0};
    LPARAM asked = c.key ? reinterpret_cast<LPARAM>(&msg) : 0;
    EXPECT_EQ(SendMessageW(edit, WM_GETDLGCODE, c.key, asked), c.expected);
}
INSTANTIATE_TEST_SUITE_P(All, EditDialogCode, testing::ValuesIn(kDialogCodes), tam::test::CaseNames());

TEST_F(EditTest, FontIsKeptWithTheMarginsItGives) {
    HWND edit = MakeEdit(0);
    EXPECT_EQ(SendMessageW(edit, WM_GETFONT, 0, 0), 0);
    // With no WM_SETFONT yet there is no font and both margins are 0.
    EXPECT_EQ(SendMessageW(edit, EM_GETMARGINS, 0, 0), 0);
    // A negative height of -20 asks for a character height of 20 pixels.
    HFONT font = CreateFontW(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"DejaVu Sans");
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)), font);
    // The font's margins are those EC_USEFONTINFO asks for.
    const LRESULT fromFont = SendMessageW(edit, EM_GETMARGINS, 0, 0);
    // The font gives a positive left margin.
    EXPECT_GT(LOWORD(fromFont), 0);
    SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 0));
    SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(EC_USEFONTINFO, EC_USEFONTINFO));
    // Zeroing both margins and then asking EC_USEFONTINFO for both restores exactly what the font
    // gave, and the left margin equals the right.
    EXPECT_EQ(SendMessageW(edit, EM_GETMARGINS, 0, 0), fromFont);
    EXPECT_EQ(LOWORD(fromFont), HIWORD(fromFont));
    SendMessageW(edit, WM_SETFONT, 0, FALSE);
    // Taking the font away sets the margins back to 0.
    EXPECT_EQ(SendMessageW(edit, EM_GETMARGINS, 0, 0), 0);
    // The control is destroyed before the font is deleted, so no window holds the handle when it
    // goes.
    DestroyWindow(edit);
    DeleteObject(font);
}

TEST_F(EditTest, MarginsAreKept) {
    HWND edit = MakeEdit(0);
    // MAKELPARAM puts the left margin in the low word and the right in the high: 4 and 7.
    SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(4, 7));
    EXPECT_EQ(SendMessageW(edit, EM_GETMARGINS, 0, 0), MAKELRESULT(4, 7));
    // Only EC_RIGHTMARGIN is given, so the low word 1 is ignored and the right becomes 2, giving
    // (4, 2).
    SendMessageW(edit, EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(1, 2));
    EXPECT_EQ(SendMessageW(edit, EM_GETMARGINS, 0, 0), MAKELRESULT(4, 2));
    // The first character sits at the left margin.
    SetWindowTextW(edit, u"abc");
    // With a left margin of 4 the first character starts at x = 4.
    EXPECT_EQ(LOWORD(SendMessageW(edit, EM_POSFROMCHAR, 0, 0)), 4);
    RECT format{};
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    RECT client{};
    GetClientRect(edit, &client);
    EXPECT_EQ(format.left, 4);
    // The formatting rectangle is the client area inset by the margins: left at 4, right at
    // client.right - 2.
    EXPECT_EQ(format.right, client.right - 2);
}

TEST_F(EditTest, AnEditMessageItDoesNotHandleFailsTheWin32Way) {
    HWND edit = MakeEdit(ES_MULTILINE);
    // The last error is cleared first so that only the message can set it.
    SetLastError(0);
    EXPECT_EQ(SendMessageW(edit, EM_SETTABSTOPS, 0, 0), 0);
    // The message returns 0 and sets ERROR_CALL_NOT_IMPLEMENTED as its error.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CALL_NOT_IMPLEMENTED));
}

// A parent that destroys its edit while it is told of a change: the edit
// stops there, and nothing touches the dead control.
TEST_F(EditTest, ParentDestroyingTheControlInsideANotification) {
    HWND edit = MakeEdit(0, u"abc");
    TheHook() = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        // EN_UPDATE reaches the parent as WM_COMMAND with the code in the high word of wParam; the
        // hook destroys the edit right there.
        if (hwnd == parent_ && message == WM_COMMAND && HIWORD(wParam) == EN_UPDATE) DestroyWindow(edit);
        return std::nullopt;
    };
    ClearLog();
    // The lParam of 1 is a repeat count of one.
    SendMessageW(edit, WM_CHAR, u'x', 1);
    EXPECT_FALSE(IsWindow(edit));
    // Only EN_UPDATE is logged: EN_CHANGE is never sent once the control has been destroyed.
    EXPECT_EQ(Notifications(edit), Codes{"EN_UPDATE"});
    // A message to the destroyed handle returns 0.
    EXPECT_EQ(SendMessageW(edit, WM_CHAR, u'y', 1), 0);
}

TEST_F(EditTest, AnotherThreadReadsTheTextTheControlKeeps) {
    HWND edit = MakeEdit(0);
    Type(edit, u"typed");
    std::u16string seen;
    HANDLE thread = StartThread([&] {
        WCHAR buffer[16] = {};
        GetWindowTextW(edit, buffer, 16);
        seen = buffer;
        return DWORD(0);
    });
    ASSERT_NE(thread, nullptr);
    // WaitForSingleObject does not dispatch messages, so this passes only if GetWindowTextW gets
    // the text without the main thread answering a sent WM_GETTEXT.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    EXPECT_EQ(seen, u"typed");
}

}  // namespace
}  // namespace tam::test
