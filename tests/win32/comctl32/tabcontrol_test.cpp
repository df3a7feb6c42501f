// The tab control: TCM_* messages change tabs and the selection without
// telling the parent; a person's click asks the parent first
// (TCN_SELCHANGING, which a TRUE answer refuses) and tells it after
// (TCN_SELCHANGE); TCM_ADJUSTRECT converts both ways; InitCommonControlsEx
// checks its record.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comctl32/commoncontrols.h"
#include "support/machine_fixture.h"
#include "support/owner_window.h"

namespace tam::test {
namespace {

// Each WM_NOTIFY from the tab control adds one note here, in arrival order, with the selection
// read at that moment; SetUp clears it because it outlives each test.
std::vector<std::string> tabNotes;
// When true, the parent answers TCN_SELCHANGING with TRUE, so the click or key that caused it
// leaves the selection where it was.
bool refuseChange = false;

// Records the selection change notifications and decides whether a change may happen; any other
// message goes to DefWindowProcW.
LRESULT CALLBACK TabParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        auto hdr = reinterpret_cast<const NMHDR*>(lParam);
        // The selection is read back from the sender while the notification is still being
        // handled, so a TCN_SELCHANGING note shows the old index and a TCN_SELCHANGE note the new
        // one, as the expected strings need.
        const int selected = int(SendMessageW(hdr->hwndFrom, TCM_GETCURSEL, 0, 0));
        if (hdr->code == TCN_SELCHANGING) tabNotes.push_back("changing from " + std::to_string(selected));
        else if (hdr->code == TCN_SELCHANGE) tabNotes.push_back("changed to " + std::to_string(selected));
        // Every notification must carry the child id 42 given to the control in SetUp.
        EXPECT_EQ(hdr->idFrom, 42u);
        // Nonzero only for TCN_SELCHANGING while refuseChange is set; every other notification
        // gets 0.
        return hdr->code == TCN_SELCHANGING && refuseChange;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class TabControlTest : public MachineTest {
protected:
    // The globals are reset before anything can notify, then the 400x300 owner window, the 300x200
    // tab control with id 42 and its three tabs are made in that order.
    void SetUp() override {
        MachineTest::SetUp();
        tabNotes.clear();
        refuseChange = false;
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_TAB_CLASSES | ICC_BAR_CLASSES};
        ASSERT_TRUE(InitCommonControlsEx(&icc));
        parent_ = MakeOwnerWindow(u"TabParent", TabParentProc, u"", 400, 300);
        tab_ = CreateWindowExW(0, WC_TABCONTROLW, u"", WS_CHILD | WS_VISIBLE, 10, 10, 300, 200, parent_,
                               reinterpret_cast<HMENU>(42), nullptr, nullptr);
        ASSERT_NE(tab_, nullptr);
        // Index 99 is past the end, so each tab is appended: Basic 0, Paper 1, Layout 2.
        for (const char16_t* text : {u"Basic", u"Paper", u"Layout"}) {
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = const_cast<LPWSTR>(text);
            SendMessageW(tab_, TCM_INSERTITEMW, 99, reinterpret_cast<LPARAM>(&item));
        }
    }
    void TearDown() override {
        DestroyWindow(parent_);
        MachineTest::TearDown();
    }
    // Sends a WM_LBUTTONDOWN to the centre of the tab's rectangle, the path a person's click
    // takes, so unlike TCM_SETCURSEL it reaches the parent's notifications.
    void ClickTab(int index) {
        RECT r{};
        ASSERT_TRUE(SendMessageW(tab_, TCM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r)));
        SendMessageW(tab_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }

    HWND parent_ = nullptr;
    HWND tab_ = nullptr;
};

TEST_F(TabControlTest, MessagesChangeTabsSilently) {
    EXPECT_EQ(SendMessageW(tab_, TCM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageW(tab_, TCM_GETCURSEL, 0, 0), 0);  // the first tab inserted is selected
    // TCM_SETCURSEL answers with the previous selection, 0 here; index 3 equals the count, so it
    // is out of range, returns -1 and leaves the selection at 2.
    EXPECT_EQ(SendMessageW(tab_, TCM_SETCURSEL, 2, 0), 0);
    EXPECT_EQ(SendMessageW(tab_, TCM_SETCURSEL, 3, 0), -1);
    EXPECT_EQ(SendMessageW(tab_, TCM_GETCURSEL, 0, 0), 2);
    // Inserting before the selection moves it along.
    TCITEMW item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = const_cast<LPWSTR>(u"Favourites");
    item.lParam = 77;
    // Inserting at 0 returns the new tab's index; the selected Layout moves from 2 to 3 and the
    // selection follows it.
    EXPECT_EQ(SendMessageW(tab_, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), 0);
    EXPECT_EQ(SendMessageW(tab_, TCM_GETCURSEL, 0, 0), 3);
    WCHAR text[5] = {};
    TCITEMW got{};
    got.mask = TCIF_TEXT | TCIF_PARAM;
    got.pszText = text;
    // cchTextMax counts the terminator, so "Favourites" comes back as its first four characters.
    got.cchTextMax = 5;
    EXPECT_TRUE(SendMessageW(tab_, TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&got)));
    EXPECT_EQ(std::u16string(text), u"Favo");
    EXPECT_EQ(got.lParam, 77);
    // Only indexes 0 to 3 exist, so 9 fails.
    EXPECT_FALSE(SendMessageW(tab_, TCM_GETITEMW, 9, reinterpret_cast<LPARAM>(&got)));
    EXPECT_TRUE(tabNotes.empty());

    // The display area lies inside the control, below the tabs, and converts back.
    RECT area{0, 0, 300, 200};
    // FALSE turns the window rectangle into the display area; the TRUE call below must give the
    // exact rectangle back.
    SendMessageW(tab_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    RECT first{};
    SendMessageW(tab_, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    EXPECT_GT(area.left, 0);
    EXPECT_GE(area.top, first.bottom);
    EXPECT_LT(area.right, 300);
    EXPECT_LT(area.bottom, 200);
    SendMessageW(tab_, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&area));
    EXPECT_EQ(area.left, 0);
    EXPECT_EQ(area.top, 0);
    EXPECT_EQ(area.right, 300);
    EXPECT_EQ(area.bottom, 200);
}

TEST_F(TabControlTest, ClickAsksTheParentAndTellsIt) {
    ClickTab(2);
    EXPECT_EQ(tabNotes, (std::vector<std::string>{"changing from 0", "changed to 2"}));
    // No notes are added, which the full list checked at the end shows.
    ClickTab(2);  // the selected tab: nothing to change
    refuseChange = true;
    // The parent is asked and records "changing from 2", refuses, and no TCN_SELCHANGE follows.
    ClickTab(1);
    EXPECT_EQ(SendMessageW(tab_, TCM_GETCURSEL, 0, 0), 2);
    refuseChange = false;
    // The left arrow asks and tells the parent as a click does; that is why "changing from 2"
    // appears twice, once refused and once allowed.
    SendMessageW(tab_, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(SendMessageW(tab_, TCM_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(tabNotes, (std::vector<std::string>{"changing from 0", "changed to 2", "changing from 2",
                                               "changing from 2", "changed to 1"}));
}

TEST_F(TabControlTest, InitCommonControlsExChecksItsRecordAndNotesWhatWasAsked) {
    // cbSize four bytes too large is rejected with ERROR_INVALID_PARAMETER.
    INITCOMMONCONTROLSEX wrong{sizeof(wrong) + 4, ICC_TAB_CLASSES};
    SetLastError(0);
    EXPECT_FALSE(InitCommonControlsEx(&wrong));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(InitCommonControlsEx(nullptr));
    // The groups asked for by SetUp's successful call are still noted after the two failed calls.
    EXPECT_EQ(w32::CommonControlClassesAsked() & (ICC_TAB_CLASSES | ICC_BAR_CLASSES),
              DWORD(ICC_TAB_CLASSES | ICC_BAR_CLASSES));
    // Of a group asked for, a class the layer does not have (the status bar
    // beside the trackbar of ICC_BAR_CLASSES) makes no windows.
    HWND trackbar = CreateWindowExW(0, TRACKBAR_CLASSW, u"", WS_CHILD, 0, 0, 10, 10, parent_, nullptr, nullptr, nullptr);
    EXPECT_NE(trackbar, nullptr);
    SetLastError(0);
    EXPECT_EQ(CreateWindowExW(0, u"msctls_statusbar32", u"", WS_CHILD, 0, 0, 10, 10, parent_, nullptr, nullptr,
                              nullptr),
              nullptr);
    // The status bar class cannot be found even though its group was asked for.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CANNOT_FIND_WND_CLASS));
    // The module loads by its bare name, as a driver's DLL finds it.
    HMODULE module = LoadLibraryW(u"comctl32.dll");
    ASSERT_NE(module, nullptr);
    // The address found through the loaded module must equal the one this test links to, so both
    // name the same code.
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(module, "PropertySheetW")),
              reinterpret_cast<void*>(&PropertySheetW));
    FreeLibrary(module);
}

}  // namespace
}  // namespace tam::test
