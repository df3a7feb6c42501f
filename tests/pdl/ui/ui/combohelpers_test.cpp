// The pages' combo boxes: an owner-drawn item's height at the screen's
// resolution, and a combo filled from a table of strings.
#include <gtest/gtest.h>

#include "ui/res/uires.h"
#include "ui/ui/combohelpers.h"
#include "ui/ui/processlanguage.h"
#include "ui_fixture.h"

namespace tam::test {
namespace {

// Control ID given to the combo by MakePageWithCombo and passed to both helpers so they can find
// it on the page.
constexpr int kComboId = 1009;

// Builds a visible popup page with one drop-down-list combo as its child under kComboId; the
// caller destroys the page, and the combo goes with it.
HWND MakePageWithCombo() {
    HWND page = CreateWindowExW(0, u"Static", u"Page", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    CreateWindowExW(0, u"ComboBox", u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 200, 120, page,
                    reinterpret_cast<HMENU>(INT_PTR(kComboId)), GetModuleHandleW(nullptr), nullptr);
    return page;
}

// One case: the screen DPI, the smallest height passed to MeasureComboItem, and the item height
// expected back.
struct MeasureCase {
    DWORD dpi;
    UINT minimum;
    UINT height;
};

// Twelve points at the DPI is 12 × dpi / 72, so 96 gives 16, 120 gives 20 and 144 gives 24; a
// larger minimum wins, as 30 over 16 at 96 dpi, while 10 loses to 24 at 144 dpi.
const MeasureCase kMeasures[] = {{96, 16, 16}, {120, 16, 20}, {144, 16, 24}, {96, 30, 30}, {144, 10, 24}};

void PrintTo(const MeasureCase& c, std::ostream* os) { *os << c.dpi << " dpi, minimum " << c.minimum; }

class ComboItemHeight : public MachineTest, public testing::WithParamInterface<MeasureCase> {
protected:
    w32::MachineSettings MakeSettings() const override {
        w32::MachineSettings settings = MachineTest::MakeSettings();
        settings.screenDpi = GetParam().dpi;
        return settings;
    }
};

TEST_P(ComboItemHeight, IsATwelvePointFontOrTheMinimum) {
    HWND page = MakePageWithCombo();
    ASSERT_NE(page, nullptr);
    // Zeroed, with only the control type and ID set, so the height read back is the one
    // MeasureComboItem wrote.
    MEASUREITEMSTRUCT item{};
    item.CtlType = ODT_COMBOBOX;
    item.CtlID = kComboId;
    MeasureComboItem(page, &item, GetParam().minimum);
    EXPECT_EQ(item.itemHeight, GetParam().height);
    DestroyWindow(page);
}

// Names such as Dpi120Minimum16; each DPI and minimum pair in kMeasures is distinct, so no two
// names collide.
INSTANTIATE_TEST_SUITE_P(All, ComboItemHeight, testing::ValuesIn(kMeasures),
                         [](const testing::TestParamInfo<MeasureCase>& info) {
                             return "Dpi" + std::to_string(info.param.dpi) + "Minimum" +
                                    std::to_string(info.param.minimum);
                         });

class ComboFill : public UiModuleTest {
protected:
    void TearDown() override {
        FreeProcessLanguageDll();
        UiModuleTest::TearDown();
    }
};

TEST_F(ComboFill, TakesEachStringWithItsSignedDataAndSelects) {
    // The table's strings come from the process language DLL, so it must be loaded before the
    // fill.
    ASSERT_NE(LoadProcessLanguageDll(kDriverName), nullptr);
    HWND page = MakePageWithCombo();
    ASSERT_NE(page, nullptr);
    HWND combo = GetDlgItem(page, kComboId);
    // A stale item: the count of 3 below shows the fill empties the combo before adding the table.
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"left over"));
    // The 9999 string is not in the language DLL, and its data 0x1FFFF comes back as -1, which
    // matches its low 16 bits read as signed.
    const ComboTableEntry table[] = {
        {IDS_PAPER_LETTER, 901, 1}, {IDS_PAPER_A4, 902, 9}, {9999, 903, 0x1FFFF}};
    FillComboFromTable(page, kComboId, 3, table, 1);
    ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 3);
    const char16_t* texts[] = {u"Letter 8.5 x 11 in", u"A4 210 x 297 mm", u"id:9999 missing!"};
    const LRESULT data[] = {1, 9, -1};
    for (int i = 0; i < 3; ++i) {
        WCHAR text[64] = {};
        SendMessageW(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(std::u16string(text), texts[i]) << i;
        EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, WPARAM(i), 0), data[i]) << i;
    }
    // The fill's last argument, 1, selects the second item.
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
    DestroyWindow(page);
}

}  // namespace
}  // namespace tam::test
