// The numeric edits and the control wrappers on real controls of a window:
// what a text typed into an edit becomes when it changes and when the edit
// is left, the spin's steps, and the groups that enable dependents.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "support/machine_fixture.h"
#include "support/owner_window.h"
#include "ui/ui/controlgroups.h"
#include "ui/ui/listcontrols.h"
#include "ui/ui/numedit.h"
#include "ui/ui/spincontrol.h"

namespace tam::test {
namespace {

// Control ids of the edit every test gets and of the spin one test adds.
constexpr int kEditId = 100;
constexpr int kSpinId = 101;

// The owner handles no message itself; the tests drive the wrappers by calling them.
LRESULT CALLBACK PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class ControlsTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        // The up-down class must be registered before the spin test can create one.
        INITCOMMONCONTROLSEX init{sizeof(init), ICC_UPDOWN_CLASS};
        InitCommonControlsEx(&init);
        owner_ = MakeOwnerWindow(u"NumEditOwner", PlainProc, u"Owner", 400, 300);
        ASSERT_NE(owner_, nullptr);
        // Every test starts with the edit of kEditId; ES_AUTOHSCROLL lets its text run past its
        // width.
        ASSERT_NE(Child(u"Edit", kEditId, ES_AUTOHSCROLL), nullptr);
    }
    void TearDown() override {
        // The owner is checked first since it may already be gone; destroying it also destroys its
        // children.
        if (IsWindow(owner_)) DestroyWindow(owner_);
        MachineTest::TearDown();
    }
    HWND Child(LPCWSTR className, int id, DWORD style, LPCWSTR text = u"") {
        // Shared by every test: y runs 30, 60, up to 210, then 0 and round again, so children made
        // in one test do not sit on top of each other.
        static int y = 0;
        y = (y + 30) % 240;
        return CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, 10, y, 100, 24, owner_,
                               reinterpret_cast<HMENU>(INT_PTR(id)), GetModuleHandleW(nullptr), nullptr);
    }
    // Reads at most 299 characters and the terminator.
    std::u16string Text(int id = kEditId) const {
        WCHAR text[300] = {};
        GetDlgItemTextW(owner_, id, text, 300);
        return text;
    }
    // Sets the text directly, as typing would, without going through a wrapper.
    void Put(const char16_t* text) { SetDlgItemTextW(owner_, kEditId, text); }
    HWND Edit() const { return GetDlgItem(owner_, kEditId); }

    HWND owner_ = nullptr;
};

// An integer edit of 25..400 (at most 5 characters), the scale of a page.
struct IntCase {
    const char* name;
    // Whether a minus sign may be typed.
    bool isSigned;
    const char16_t* previous;  // accepted before (nullptr: none)
    const char16_t* typed;
    int inputResult;           // ValidateInput
    const char16_t* afterInput;
    int leaveResult;           // Validate, on the text after the input check
    const char16_t* afterLeave;
};

// While typing, a positive number with fewer digits than the maximum stays, so 4 becomes the
// minimum 25 only on leaving; a number above the maximum, or a negative one below the minimum, is
// clamped at once. Text that is no number, or longer than five characters, puts back the previous
// text, and a lone minus passes while typing only in a signed edit, then is refused on leaving.
const IntCase kInts[] = {
    {"InRange", false, u"100", u"250", 1, u"250", 1, u"250"},
    {"FewerDigitsThanTheMaximumStayWhileTyping", false, u"100", u"4", 1, u"4", 1, u"25"},
    {"AboveTheMaximumBecomesIt", false, u"100", u"4000", 1, u"400", 1, u"400"},
    {"LongDigitTextCountsAsAboveTheMaximum", false, u"100", u"99999", 1, u"400", 1, u"400"},
    {"LetterPutsBackThePrevious", false, u"100", u"1a", -1, u"100", 1, u"100"},
    {"TooLongPutsBackThePrevious", false, u"100", u"123456", -1, u"100", 1, u"100"},
    {"SpaceBetweenDigitsIsRefused", false, u"100", u"1 2", -1, u"100", 1, u"100"},
    {"BlanksAroundAreRead", false, u"100", u" 12 ", 1, u" 12 ", 1, u"25"},
    {"LoneMinusWhileTypingInASignedEdit", true, u"100", u"-", 1, u"-", -1, u"-"},
    {"LoneMinusInAnUnsignedEdit", false, u"100", u"-", -1, u"100", 1, u"100"},
    {"NegativeBelowTheMinimumInASignedEdit", true, u"100", u"-50", 1, u"25", 1, u"25"},
};

void PrintTo(const IntCase& c, std::ostream* os) { *os << c.name; }

class IntEditCases : public ControlsTest, public testing::WithParamInterface<IntCase> {};

TEST_P(IntEditCases, TypedTextAndLeaving) {
    const IntCase& c = GetParam();
    IntEdit edit(c.isSigned);
    ASSERT_EQ(edit.Attach(owner_, kEditId), Edit());
    edit.SetRange(FloatRange(25, 400));
    edit.SetMaxLength(5);
    // The previous text is accepted first so a refused input has something to put back.
    Put(c.previous);
    ASSERT_EQ(edit.ValidateInput(), 1);
    Put(c.typed);
    EXPECT_EQ(edit.ValidateInput(), c.inputResult);
    EXPECT_EQ(Text(), c.afterInput);
    EXPECT_EQ(edit.Validate(), c.leaveResult);
    EXPECT_EQ(Text(), c.afterLeave);
}

INSTANTIATE_TEST_SUITE_P(All, IntEditCases, testing::ValuesIn(kInts),
                         [](const testing::TestParamInfo<IntCase>& info) { return info.param.name; });

// Digits beyond what an int holds are a number above the maximum, never a
// wrapped one.
TEST_F(ControlsTest, IntEditTakesDigitsBeyondAnIntAsAboveTheMaximum) {
    IntEdit edit(true);
    edit.Attach(owner_, kEditId);
    edit.SetRange(FloatRange(-10, 400));
    // Forty characters, so the length limit refuses none of these texts.
    edit.SetMaxLength(40);
    // 4294967696 is 2 to the 32nd plus 400, past even an unsigned 32-bit value; both texts clamp
    // to the maximum.
    for (const char16_t* typed : {u"99999999999999999999999999", u"4294967696"}) {
        Put(typed);
        EXPECT_EQ(edit.ValidateInput(), 1);
        EXPECT_EQ(Text(), u"400");
        // Put again, since the input check rewrote the text to 400.
        Put(typed);
        EXPECT_EQ(edit.Validate(), 1);
        EXPECT_EQ(Text(), u"400");
    }
    Put(u"-99999999999999999999999999");
    EXPECT_EQ(edit.Validate(), 1);
    // The negative text clamps to the minimum of -10.
    EXPECT_EQ(Text(), u"-10");
}

TEST_F(ControlsTest, IntEditOfBlanksPutsBackThePreviousAndAnEmptyOneIsRefused) {
    IntEdit edit;
    edit.Attach(owner_, kEditId);
    edit.SetRange(FloatRange(1, 999));
    edit.SetMaxLength(3);
    Put(u"12");
    ASSERT_EQ(edit.ValidateInput(), 1);
    // Blanks alone put back the last accepted 12.
    Put(u"   ");
    EXPECT_EQ(edit.Validate(), 1);
    EXPECT_EQ(Text(), u"12");
    Put(u"");
    // An empty text is refused and the focus moves to the edit.
    EXPECT_EQ(edit.Validate(), -1);
    EXPECT_EQ(GetFocus(), Edit());
    // Zero is left alone while typing and becomes the minimum on leaving.
    Put(u"0");
    EXPECT_EQ(edit.ValidateInput(), 1);
    EXPECT_EQ(Text(), u"0");
    EXPECT_EQ(edit.Validate(), 1);
    EXPECT_EQ(Text(), u"1");
}

// A decimal edit of one decimal and 74.9999..216.0001 (a paper width in
// millimetres), with the point or the decimal comma.
struct FloatCase {
    const char* name;
    bool comma;
    const char16_t* typed;
    int inputResult;
    int floatResult;  // FloatEdit::Validate, on the typed text
    int paperResult;  // PaperSizeEdit::Validate, on the typed text
    const char16_t* afterLeave;  // "" : the text is not rewritten
};

// The range reaches just past 75 and 216, so 75.0 and 216.0 themselves lie inside it. On leaving,
// FloatEdit returns 0 when it had to clamp and rewrites the text to the end of the range, where
// PaperSizeEdit returns 1; two decimals, a stray comma or an inner space are refused by both, and
// with the decimal comma a point is refused while typing but accepted on leaving.
const FloatCase kFloats[] = {
    {"InRange", false, u"100.5", 1, 1, 1, u""},
    {"AboveTheMaximumBecomesIt", false, u"300", 1, 0, 1, u"216.0"},
    {"BelowTheMinimumBecomesIt", false, u"10", 1, 0, 1, u"75.0"},
    {"TwoDecimalsAreTooMany", false, u"100.25", -1, -1, -1, u""},
    {"CommaWithoutTheDecimalComma", false, u"100,5", -1, -1, -1, u""},
    {"SpaceInside", false, u"10 0", -1, -1, -1, u""},
    {"BlanksAround", false, u" 100 ", 1, 1, 1, u""},
    {"CommaWithTheDecimalComma", true, u"100,5", 1, 1, 1, u""},
    {"PointWithTheDecimalComma", true, u"100.5", -1, 1, 1, u""},
    {"AboveWithTheDecimalComma", true, u"300,0", 1, 0, 1, u"216,0"},
};

void PrintTo(const FloatCase& c, std::ostream* os) { *os << c.name; }

class FloatEditCases : public ControlsTest, public testing::WithParamInterface<FloatCase> {};

TEST_P(FloatEditCases, TypedTextAndLeaving) {
    const FloatCase& c = GetParam();
    for (bool paper : {false, true}) {
        SCOPED_TRACE(paper ? "PaperSizeEdit" : "FloatEdit");
        // Both classes run the same case through the FloatEdit interface.
        std::unique_ptr<FloatEdit> edit =
            paper ? std::make_unique<PaperSizeEdit>(c.comma) : std::make_unique<FloatEdit>(c.comma);
        edit->Attach(owner_, kEditId);
        edit->SetRange(FloatRange(74.9999f, 216.0001f));
        edit->SetDecimals(1);
        edit->SetMaxLength(6);
        // 80 is accepted first; a refused input puts it back, as the check below expects.
        Put(u"80");
        ASSERT_EQ(edit->ValidateInput(), 1);
        Put(c.typed);
        EXPECT_EQ(edit->ValidateInput(), c.inputResult);
        EXPECT_EQ(Text(), c.inputResult == 1 ? std::u16string(c.typed) : u"80");
        // Typed again, since a refused input put 80 back.
        Put(c.typed);
        EXPECT_EQ(edit->Validate(), paper ? c.paperResult : c.floatResult);
        // An empty afterLeave leaves the text unchecked.
        if (*c.afterLeave) {
            EXPECT_EQ(Text(), c.afterLeave);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(All, FloatEditCases, testing::ValuesIn(kFloats),
                         [](const testing::TestParamInfo<FloatCase>& info) { return info.param.name; });

TEST_F(ControlsTest, FloatEditReadsWithTheDecimalCommaAndWritesItsDecimals) {
    FloatEdit edit(true);
    edit.Attach(owner_, kEditId);
    edit.SetDecimals(2);
    Put(u"12,5");
    float value = 0;
    // GetValue reads 12,5 with the decimal comma and returns 1 for a value read.
    ASSERT_EQ(edit.GetValue(value), 1);
    EXPECT_NEAR(value, 12.5f, 0.0001f);
    edit.SetValue(3.14159f);
    // SetValue writes two decimals with the comma: 3.14159 becomes 3,14.
    EXPECT_EQ(Text(), u"3,14");
    // A second wrapper on the same control, with the point and one decimal: 216 is written as
    // 216.0.
    FloatEdit plain(false);
    plain.Attach(owner_, kEditId);
    plain.SetDecimals(1);
    plain.SetValue(216.0f);
    EXPECT_EQ(Text(), u"216.0");
}

TEST_F(ControlsTest, PaperSizeEditUndoesAnEmptyText) {
    PaperSizeEdit edit(false);
    edit.Attach(owner_, kEditId);
    edit.SetRange(FloatRange(74.9999f, 216.0001f));
    Put(u"100");
    // The text deleted as a person deletes it, which the edit can undo.
    SendMessageW(Edit(), EM_SETSEL, 0, -1);
    SendMessageW(Edit(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u""));
    ASSERT_EQ(Text(), u"");
    EXPECT_EQ(edit.Validate(), 1);
    EXPECT_EQ(Text(), u"100");
}

// The up-down control gets one accelerator whatever its step.
TEST_F(ControlsTest, SpinGivesOneAcceleratorOfItsStep) {
    HWND spin = Child(UPDOWN_CLASSW, kSpinId, 0);
    ASSERT_NE(spin, nullptr);
    IntSpin wrapper;
    ASSERT_EQ(wrapper.Attach(owner_, kSpinId), spin);
    UDACCEL accels[4] = {};
    // UDM_GETACCEL returns the count the control holds, one here, with 200 in nSec and the step, 1
    // before SetAccel, in nInc; SetAccel replaces the step but keeps a single entry.
    EXPECT_EQ(SendMessageW(spin, UDM_GETACCEL, 4, reinterpret_cast<LPARAM>(accels)), 1);
    EXPECT_EQ(accels[0].nSec, 200u);
    EXPECT_EQ(accels[0].nInc, 1u);
    wrapper.SetAccel(10);
    EXPECT_EQ(SendMessageW(spin, UDM_GETACCEL, 4, reinterpret_cast<LPARAM>(accels)), 1);
    EXPECT_EQ(accels[0].nSec, 200u);
    EXPECT_EQ(accels[0].nInc, 10u);
}

struct StepCase {
    const char* name;
    const char16_t* start;
    bool up;
    bool stepped;
    const char16_t* after;
};

// The step is 0.1, the last place of one decimal; at 216.0 a step up would leave the range, so the
// text stays and Step returns false, likewise down at 75.0.
const StepCase kFloatSteps[] = {
    {"Up", u"100.5", true, true, u"100.6"},
    {"Down", u"100.5", false, true, u"100.4"},
    {"AtTheMaximum", u"216.0", true, false, u"216.0"},
    {"AtTheMinimum", u"75.0", false, false, u"75.0"},
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class FloatSteps : public ControlsTest, public testing::WithParamInterface<StepCase> {};

TEST_P(FloatSteps, StepByTheLastDecimalInsideTheRange) {
    const StepCase& c = GetParam();
    FloatEdit edit(false);
    edit.Attach(owner_, kEditId);
    edit.SetRange(FloatRange(74.9999f, 216.0001f));
    edit.SetDecimals(1);
    FloatSpin spin;
    // The spin works through its buddy edit, which also gives its step: one decimal makes it 0.1.
    spin.SetBuddy(&edit);
    EXPECT_FLOAT_EQ(spin.StepSize(), 0.1f);
    Put(c.start);
    EXPECT_EQ(spin.Step(c.up), c.stepped);
    EXPECT_EQ(Text(), c.after);
}

INSTANTIATE_TEST_SUITE_P(All, FloatSteps, testing::ValuesIn(kFloatSteps),
                         [](const testing::TestParamInfo<StepCase>& info) { return info.param.name; });

TEST_F(ControlsTest, IntSpinStepsByOneInsideTheRange) {
    IntEdit edit;
    edit.Attach(owner_, kEditId);
    edit.SetRange(FloatRange(1, 999));
    IntSpin spin;
    spin.SetBuddy(&edit);
    // 3 steps up to 4; at 999, the maximum, Step returns false and leaves the text.
    Put(u"3");
    EXPECT_TRUE(spin.Step(true));
    EXPECT_EQ(Text(), u"4");
    Put(u"999");
    EXPECT_FALSE(spin.Step(true));
    EXPECT_EQ(Text(), u"999");
}

TEST_F(ControlsTest, EditOfBlanksFailsValidationAndTakesTheFocus) {
    EditControl edit;
    edit.Attach(owner_, kEditId);
    edit.SetMaxLength(5);
    SetFocus(owner_);
    // Blanks fail validation and move the focus to the edit, away from the owner that had it.
    Put(u"   ");
    EXPECT_EQ(edit.Validate(), -1);
    EXPECT_EQ(GetFocus(), Edit());
    Put(u" name ");
    EXPECT_EQ(edit.Validate(), 1);
    WCHAR text[kEditTextChars];
    // GetTrimmedText returns the length without the blanks around: 4 for name.
    EXPECT_EQ(edit.GetTrimmedText(text), 4);
    EXPECT_EQ(std::u16string(text), u"name");
    Put(u"toolong");
    // Seven characters exceed the maximum length of 5.
    EXPECT_EQ(edit.Validate(), -1);
}

// Two radio buttons, each enabling its own dependent edit.
TEST_F(ControlsTest, RadioGroupChecksOneAndEnablesItsDependentsOnly) {
    // Plain BS_RADIOBUTTON, not the auto style, so only the wrappers change which button is
    // checked.
    Child(u"Button", 200, BS_RADIOBUTTON, u"One");
    Child(u"Button", 201, BS_RADIOBUTTON, u"Two");
    Child(u"Edit", 210, 0);
    Child(u"Edit", 211, 0);
    DialogControl firstEdit, secondEdit;
    firstEdit.Attach(owner_, 210);
    secondEdit.Attach(owner_, 211);
    CheckGroup first, second;
    first.Attach(owner_, 200);
    second.Attach(owner_, 201);
    // Each check group enables its own dependent edit; the radio group holds both buttons.
    first.Add(&firstEdit);
    second.Add(&secondEdit);
    RadioGroup radios;
    radios.Add(&first);
    radios.Add(&second);

    // Nothing checked yet, so no dependent enabled.
    firstEdit.Enable(FALSE);
    secondEdit.Enable(FALSE);
    // Select checks the button of that id, clears the other and enables only the checked button's
    // dependent.
    radios.Select(201);
    EXPECT_EQ(first.IsChecked(), 0);
    EXPECT_EQ(second.IsChecked(), 1);
    EXPECT_FALSE(IsWindowEnabled(firstEdit.Window()));
    EXPECT_TRUE(IsWindowEnabled(secondEdit.Window()));
    radios.Select(200);
    EXPECT_EQ(first.IsChecked(), 1);
    EXPECT_EQ(second.IsChecked(), 0);
    EXPECT_TRUE(IsWindowEnabled(firstEdit.Window()));
    EXPECT_FALSE(IsWindowEnabled(secondEdit.Window()));
    // Already checked: nothing changes, the dependent keeps its state.
    EnableWindow(firstEdit.Window(), FALSE);
    // SetChecked on a button already checked changes nothing, so the dependent disabled by hand
    // stays disabled.
    first.SetChecked(TRUE);
    EXPECT_FALSE(IsWindowEnabled(firstEdit.Window()));
    EnableWindow(firstEdit.Window(), TRUE);
    // An id no button has clears them all.
    radios.Select(999);
    EXPECT_EQ(first.IsChecked(), 0);
    EXPECT_EQ(second.IsChecked(), 0);
    EXPECT_FALSE(IsWindowEnabled(firstEdit.Window()));
    EXPECT_FALSE(IsWindowEnabled(secondEdit.Window()));
    // The group disables the buttons and their dependents.
    radios.Enable(FALSE);
    // Only the buttons are checked here; their dependents were already disabled by the last
    // Select.
    EXPECT_FALSE(IsWindowEnabled(first.Window()));
    EXPECT_FALSE(IsWindowEnabled(second.Window()));
}

TEST_F(ControlsTest, ComboFindsItemsByTextAndByData) {
    HWND combo = Child(u"ComboBox", 300, CBS_DROPDOWNLIST);
    ASSERT_NE(combo, nullptr);
    ComboBoxControl wrapper;
    wrapper.Attach(owner_, 300);
    // Inserted at 0, 1 and 2 with data 10, 11 and 12.
    for (int i = 0; i < 3; ++i) {
        const char16_t* names[] = {u"Letter", u"A4", u"Legal"};
        EXPECT_EQ(wrapper.Insert(i, names[i]), i);
        wrapper.SetItemData(i, 10 + i);
    }
    EXPECT_EQ(wrapper.FindByData(11), 1);
    EXPECT_EQ(wrapper.FindByData(99), -1);
    EXPECT_EQ(wrapper.FindByText(u"Legal"), 2);
    EXPECT_EQ(wrapper.FindByText(u"legal"), -1);  // exact, unlike the combo's own search
    EXPECT_EQ(wrapper.FindExact(nullptr), -1);
    WCHAR text[64] = {};
    // With nothing selected GetSelectedText returns -1; once A4 is selected it returns its length,
    // 2.
    EXPECT_EQ(wrapper.GetSelectedText(text), -1);
    wrapper.SetSelection(1);
    EXPECT_EQ(wrapper.GetSelectedText(text), 2);
    EXPECT_EQ(std::u16string(text), u"A4");
    wrapper.DeleteByText(u"A4");
    EXPECT_EQ(wrapper.FindExact(u"A4"), -1);
    // Deleting A4 moves Legal to index 1, and its data 12 goes with it.
    EXPECT_EQ(wrapper.GetItemData(1), 12);
}

}  // namespace
}  // namespace tam::test
