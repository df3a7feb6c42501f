// The dialog item helpers: numbers in controls' text, check states, and
// failures for ids no control has.
#include "support/case_names.h"
#include "win32/user32/dialog_fixture.h"

namespace tam::test {
namespace {

// Gives each test a fresh IDD_SETTINGS dialog and stops the test if it cannot be made. TearDown
// destroys it only while it is still a window, then runs the base fixture's teardown.
class DialogItems : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        dialog = MakeDialog(IDD_SETTINGS);
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override {
        if (IsWindow(dialog)) DestroyWindow(dialog);
        DialogTest::TearDown();
    }
    HWND dialog = nullptr;
};

// One GetDlgItemInt case: the text put in the control, whether it is read as signed, and the value
// and translated flag expected back.
struct IntCase {
    const char16_t* text;
    BOOL isSigned;
    UINT value;
    BOOL translated;
};

// Narrows each char16_t to char so that failure messages show the case's text and signedness.
void PrintTo(const IntCase& c, std::ostream* os) {
    *os << '"';
    for (const char16_t* p = c.text; *p; ++p) *os << char(*p);
    *os << '"' << (c.isSigned ? " signed" : " unsigned");
}

class DialogItemInt : public DialogItems, public testing::WithParamInterface<IntCase> {};

TEST_P(DialogItemInt, ReadsDecimalTextOrFails) {
    const auto& c = GetParam();
    ASSERT_TRUE(SetDlgItemTextW(dialog, IDC_USERNAME, c.text));
    // Starts at a value that is neither TRUE nor FALSE, so the check below shows that
    // GetDlgItemInt wrote the flag.
    BOOL translated = 0x55;
    EXPECT_EQ(GetDlgItemInt(dialog, IDC_USERNAME, &translated, c.isSigned), c.value);
    EXPECT_EQ(translated, c.translated);
}

// Signed results come back as their bit pattern: "-3" gives UINT(-3) and "-2147483648" gives
// 0x80000000. One past each range ("2147483648" signed, "4294967296" unsigned) gives 0 and FALSE.
// So do a '+', a lone '-', trailing letters, empty text and a minus sign read as unsigned. Leading
// spaces are skipped.
const IntCase kInts[] = {
    {u"12", FALSE, 12, TRUE},
    {u"  12", FALSE, 12, TRUE},
    {u"-3", TRUE, UINT(-3), TRUE},
    {u"-3", FALSE, 0, FALSE},
    {u"12a", FALSE, 0, FALSE},
    {u"", FALSE, 0, FALSE},
    {u"-", TRUE, 0, FALSE},
    {u"+5", TRUE, 0, FALSE},
    {u"2147483647", TRUE, 2147483647u, TRUE},
    {u"2147483648", TRUE, 0, FALSE},
    {u"-2147483648", TRUE, 0x80000000u, TRUE},
    {u"2147483648", FALSE, 2147483648u, TRUE},
    {u"4294967295", FALSE, 4294967295u, TRUE},
    {u"4294967296", FALSE, 0, FALSE},
};
// Names each instance from its spelt-out text plus its signedness, because the same text appears
// with both.
INSTANTIATE_TEST_SUITE_P(All, DialogItemInt, testing::ValuesIn(kInts), [](const testing::TestParamInfo<IntCase>& info) {
    return tam::test::SpeltName(info.param.text) + (info.param.isSigned ? "_signed" : "_unsigned");
});

TEST_F(DialogItems, SetDlgItemIntWritesSignedOrUnsignedText) {
    WCHAR text[16];
    // UINT(-5) is written as "-5" when the signed flag is set and as its unsigned bit pattern
    // otherwise: 2^32 − 5 = 4294967291.
    ASSERT_TRUE(SetDlgItemInt(dialog, IDC_USERNAME, UINT(-5), TRUE));
    EXPECT_EQ(GetDlgItemTextW(dialog, IDC_USERNAME, text, 16), 2u);
    EXPECT_EQ(std::u16string(text), u"-5");
    ASSERT_TRUE(SetDlgItemInt(dialog, IDC_USERNAME, UINT(-5), FALSE));
    GetDlgItemTextW(dialog, IDC_USERNAME, text, 16);
    EXPECT_EQ(std::u16string(text), u"4294967291");
}

TEST_F(DialogItems, CheckRadioButtonChecksOneAndClearsTheRestOfTheRange) {
    // Checks two buttons inside the range and one outside it. The log is then cleared so that only
    // CheckRadioButton's own messages are counted.
    for (int id : {IDC_PORTRAIT, IDC_LANDSCAPE, IDC_APPLY}) CheckDlgButton(dialog, id, BST_CHECKED);
    ClearLog();
    ASSERT_TRUE(CheckRadioButton(dialog, IDC_PORTRAIT, IDC_HIDDEN, IDC_LANDSCAPE));
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_PORTRAIT), UINT(BST_UNCHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_LANDSCAPE), UINT(BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_APPLY), UINT(BST_CHECKED));  // outside the range
    // Each of these, including disabled Sepia and hidden Hidden, gets exactly one BM_SETCHECK, and
    // Apply outside the range gets none.
    for (int id : {IDC_PORTRAIT, IDC_LANDSCAPE, IDC_SEPIA, IDC_HIDDEN}) {
        EXPECT_EQ(All(GetDlgItem(dialog, id), BM_SETCHECK).size(), 1u) << id;
    }
    EXPECT_TRUE(All(GetDlgItem(dialog, IDC_APPLY), BM_SETCHECK).empty());
}

TEST_F(DialogItems, IdsWithoutAControlFail) {
    WCHAR text[8] = u"xyz";
    // Seeds the last error with a known value so the check shows that GetDlgItemTextW itself set
    // ERROR_CONTROL_ID_NOT_FOUND.
    SetLastError(0xdeadbeef);
    EXPECT_EQ(GetDlgItemTextW(dialog, 4242, text, 8), 0u);
    // The buffer is emptied even though no control has the id.
    EXPECT_EQ(text[0], u'\0');
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CONTROL_ID_NOT_FOUND));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(CheckDlgButton(dialog, 4242, BST_CHECKED));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CONTROL_ID_NOT_FOUND));
    // For an unknown id, the reading helpers answer 0, and GetDlgItemInt clears translated, which
    // started as TRUE.
    EXPECT_EQ(IsDlgButtonChecked(dialog, 4242), 0u);
    BOOL translated = TRUE;
    EXPECT_EQ(GetDlgItemInt(dialog, 4242, &translated, FALSE), 0u);
    EXPECT_FALSE(translated);
    EXPECT_EQ(SendDlgItemMessageW(dialog, 4242, BM_GETCHECK, 0, 0), 0);
}

TEST_F(DialogItems, MapDialogRectNeedsADialog) {
    // A plain popup window, not a dialog. MapDialogRect must fail on it and leave the rectangle as
    // it was.
    HWND plain = Make(WS_POPUP);
    RECT rect{0, 0, 4, 8};
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(MapDialogRect(plain, &rect));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_WINDOW_NOT_DIALOG));
    EXPECT_EQ(rect.right, 4);
    DestroyWindow(plain);
}

}  // namespace
}  // namespace tam::test
