// PropertySheetW as a page sees it: the order of the page callbacks and the
// notifications when a sheet opens, changes pages, applies, cancels and
// closes; a page keeping itself shown, refusing an apply or a cancel; the
// Apply button following PSM_CHANGED; the sheet's size and titles; and
// bad input failing clearly.
#include <gtest/gtest.h>

#include "machine/debuglog.h"
#include "support/case_names.h"
#include "user32/capture.h"
#include "user32/scripteduser.h"
#include "win32/comctl32/sheet_fixture.h"

namespace tam::test {
namespace {

using Lines = std::vector<std::string>;

struct OrderCase {
    const char* name;
    // Each pair is a page letter and a notification. The test answers PSN_APPLY with
    // PSNRET_INVALID and every other notification with TRUE.
    std::vector<std::pair<char, UINT>> answers;  // each answered with TRUE / PSNRET_INVALID
    // -kApplyId means the Apply button, and kCheckStaple means a PSM_CHANGED sent from the shown
    // page.
    std::vector<int> steps;  // >= 0: a tab; -IDOK, -IDCANCEL, -apply: a button; -1000: check Staple
    // The value that PropertySheetW is expected to return.
    INT_PTR result;
    // The page log expected for the whole run.
    Lines log;
};
void PrintTo(const OrderCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

// A step code that the step loop turns into a PSM_CHANGED instead of a button click. It must
// differ from every negated button id in the table.
constexpr int kCheckStaple = -1000;

// Reading the logs: every page is added before any page is made, and a page is made only when it
// is first shown. A page made once is never made again. OK applies with 1 and Apply applies with
// 0. Only made pages are applied or reset. After an Apply, a later Cancel still returns 1. A page
// that refuses KILLACTIVE keeps B from ever being made. An invalid apply shows B again and keeps
// the sheet open. A refused cancel sends no RESET.
const OrderCase kOrder[] = {
    {"OkOnFirstPage", {}, {-IDOK}, 1,
     {"A ADDREF", "B ADDREF", "A CREATE", "A INIT", "A SETACTIVE",
      "A KILLACTIVE", "A APPLY 1", "A RELEASE", "B RELEASE"}},
    {"CancelOnFirstPage", {}, {-IDCANCEL}, 0,
     {"A ADDREF", "B ADDREF", "A CREATE", "A INIT", "A SETACTIVE",
      "A QUERYCANCEL", "A RESET 0", "A RELEASE", "B RELEASE"}},
    {"SwitchApplyThenCancelCountsAsSaved", {}, {1, kCheckStaple, -kApplyId, -IDCANCEL}, 1,
     {"A ADDREF", "B ADDREF", "A CREATE", "A INIT", "A SETACTIVE",
      "A KILLACTIVE", "B CREATE", "B INIT", "B SETACTIVE",
      "B KILLACTIVE", "A APPLY 0", "B APPLY 0", "B SETACTIVE",
      "B QUERYCANCEL", "A RESET 0", "B RESET 0", "A RELEASE", "B RELEASE"}},
    {"SwitchBackMakesNoPageTwice", {}, {1, 0, -IDOK}, 1,
     {"A ADDREF", "B ADDREF", "A CREATE", "A INIT", "A SETACTIVE",
      "A KILLACTIVE", "B CREATE", "B INIT", "B SETACTIVE",
      "B KILLACTIVE", "A SETACTIVE",
      "A KILLACTIVE", "A APPLY 1", "B APPLY 1", "A RELEASE", "B RELEASE"}},
    {"KillActiveTrueKeepsThePage", {{'A', PSN_KILLACTIVE}}, {1, -IDCANCEL}, 0,
     {"A ADDREF", "B ADDREF", "A CREATE", "A INIT", "A SETACTIVE",
      "A KILLACTIVE",
      "A QUERYCANCEL", "A RESET 0", "A RELEASE", "B RELEASE"}},
    {"InvalidApplyShowsThatPageAndKeepsTheSheet", {{'B', PSN_APPLY}}, {1, 0, -IDOK, -IDCANCEL}, 0,
     {"A ADDREF", "B ADDREF", "A CREATE", "A INIT", "A SETACTIVE",
      "A KILLACTIVE", "B CREATE", "B INIT", "B SETACTIVE",
      "B KILLACTIVE", "A SETACTIVE",
      "A KILLACTIVE", "A APPLY 1", "B APPLY 1", "B SETACTIVE",
      "B QUERYCANCEL", "A RESET 0", "B RESET 0", "A RELEASE", "B RELEASE"}},
    {"QueryCancelTrueRefuses", {{'A', PSN_QUERYCANCEL}}, {-IDCANCEL, -IDOK}, 1,
     {"A ADDREF", "B ADDREF", "A CREATE", "A INIT", "A SETACTIVE",
      "A QUERYCANCEL",
      "A KILLACTIVE", "A APPLY 1", "A RELEASE", "B RELEASE"}},
};

class SheetOrder : public SheetTest, public testing::WithParamInterface<OrderCase> {};

TEST_P(SheetOrder, CallbacksAndNotificationsComeInWindowsOrder) {
    const OrderCase& c = GetParam();
    // The answers are set before Run, so the pages already see them on their first notification.
    for (const auto& answer : c.answers) Answers()[answer] = answer.second == PSN_APPLY ? PSNRET_INVALID : TRUE;
    std::vector<Step> steps;
    for (int step : c.steps) {
        if (step >= 0) steps.push_back(ClickTab(step));
        else if (step == kCheckStaple) steps.push_back(Do([](HWND sheet) {
                 // The page tells its sheet it changed, as a page does on a click.
                 HWND page = CurrentPage(sheet);
                 // Sends PSM_CHANGED to the page's parent, the sheet, with the page's handle, as a
                 // page does after a click.
                 SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
             }));
        else steps.push_back(Click(-step));
    }
    std::vector<PROPSHEETPAGEW> pages = TwoPages();
    EXPECT_EQ(Run(pages, steps), c.result);
    EXPECT_EQ(Log(), c.log);
    // Every scripted step must have been used before the sheet closed.
    EXPECT_TRUE(Script().empty());
}

INSTANTIATE_TEST_SUITE_P(All, SheetOrder, testing::ValuesIn(kOrder),
                         [](const testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

// Apply starts grey. PSM_CHANGED enables it and PSM_UNCHANGED greys it again. After the Apply
// click applies the change, it is grey once more, so `seen` reads false, true, false, false. The
// log then holds one apply from the Apply button (0) and one from OK (1).
TEST_F(SheetTest, ApplyIsGreyUntilAPageChangesAndAgainOnceNothingIsChanged) {
    std::vector<PROPSHEETPAGEW> pages = TwoPages();
    auto applyEnabled = [](HWND sheet) { return IsWindowEnabled(GetDlgItem(sheet, kApplyId)) != FALSE; };
    std::vector<bool> seen;
    EXPECT_EQ(Run(pages, {Do([&](HWND sheet) {
                              seen.push_back(applyEnabled(sheet));
                              HWND a = CurrentPage(sheet);
                              SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(a), 0);
                              seen.push_back(applyEnabled(sheet));
                              SendMessageW(sheet, PSM_UNCHANGED, reinterpret_cast<WPARAM>(a), 0);
                              seen.push_back(applyEnabled(sheet));
                              SendMessageW(sheet, PSM_CHANGED, reinterpret_cast<WPARAM>(a), 0);
                          }),
                          Click(kApplyId),
                          Do([&](HWND sheet) {
                              seen.push_back(applyEnabled(sheet));
                              // A press on the grey button does nothing.
                              EXPECT_FALSE(SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_APPLYNOW, 0));
                              EXPECT_TRUE(SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0));
                          })}),
              1);
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "A APPLY 0"), 1);
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "A APPLY 1"), 1);
}

// A carries PSP_HASHELP and B does not, so Help is grey while B is shown and enabled on A. The
// sheet disables its owner while it runs and enables it again afterwards.
TEST_F(SheetTest, SheetIsMadeOfTabsPagesAndButtonsSizedByTheLargestPage) {
    std::vector<PROPSHEETPAGEW> pages = TwoPages();
    pages[0].dwFlags |= PSP_HASHELP;
    HWND owner = owner_;
    EXPECT_EQ(Run(pages,
                  {ClickTab(1), Do([&](HWND sheet) {
                       WCHAR text[64] = {};
                       GetWindowTextW(sheet, text, 64);
                       // The expected caption carries the Properties suffix that PSH_PROPTITLE
                       // asks for.
                       EXPECT_EQ(std::u16string(text), u"Korvan Properties");
                       EXPECT_EQ(GetWindow(sheet, GW_OWNER), owner);
                       EXPECT_FALSE(IsWindowEnabled(owner));
                       GetClassNameW(sheet, text, 64);
                       EXPECT_EQ(std::u16string(text), u"#32770");
                       HWND tab = TabOf(sheet);
                       ASSERT_EQ(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0), 2);
                       std::vector<std::u16string> titles;
                       for (int i = 0; i < 2; ++i) {
                           TCITEMW item{};
                           item.mask = TCIF_TEXT;
                           item.pszText = text;
                           item.cchTextMax = 64;
                           SendMessageW(tab, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
                           titles.push_back(text);
                       }
                       EXPECT_EQ(titles, (std::vector<std::u16string>{u"General", u"Finishing"}));
                       // The display area holds the widest and the tallest page.
                       RECT area{};
                       GetClientRect(tab, &area);
                       // TCM_ADJUSTRECT with FALSE shrinks the tab's client rectangle to its
                       // display area, which is the space the pages get.
                       SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
                       // The page sizes in dialog units: General is 212 by 100 and Finishing is
                       // 150 by 160. The area must be General's width and Finishing's height,
                       // mapped to pixels with the sheet's font.
                       RECT general{0, 0, 212, 100}, finishing{0, 0, 150, 160};
                       MapDialogRect(sheet, &general);
                       MapDialogRect(sheet, &finishing);
                       EXPECT_EQ(area.right - area.left, general.right);
                       EXPECT_EQ(area.bottom - area.top, finishing.bottom);
                       // Page B is a visible child; A is hidden; Help is grey on B.
                       HWND b = CurrentPage(sheet);
                       EXPECT_EQ(Letter(b), 'B');
                       EXPECT_EQ(GetParent(b), sheet);
                       EXPECT_TRUE(GetWindowLongW(b, GWL_STYLE) & WS_CHILD);
                       EXPECT_FALSE(GetWindowLongW(b, GWL_STYLE) & WS_CAPTION);
                       EXPECT_TRUE(IsWindowVisible(b));
                       HWND a = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_INDEXTOHWND, 0, 0));
                       EXPECT_EQ(Letter(a), 'A');
                       EXPECT_FALSE(IsWindowVisible(a));
                       EXPECT_NE(GetDlgItem(sheet, IDHELP), nullptr);
                       EXPECT_FALSE(IsWindowEnabled(GetDlgItem(sheet, IDHELP)));
                   }),
                   ClickTab(0),
                   Do([](HWND sheet) { EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet, IDHELP))); }),
                   Click(IDHELP), Click(IDCANCEL)},
                  PSH_PROPTITLE),
              0);
    EXPECT_TRUE(IsWindowEnabled(owner_));
    EXPECT_NE(std::find(Log().begin(), Log().end(), "A HELP"), Log().end());
}

// While B's callback refuses to create it, PSM_SETCURSEL fails and A is activated again. That is
// why the log holds B CREATE twice. LogFrom(5) skips A and B being added and A being made,
// initialized and shown.
TEST_F(SheetTest, SheetMessagesMovePagesAndAskThem) {
    std::vector<PROPSHEETPAGEW> pages = TwoPages();
    RefuseCreate() = "B";
    EXPECT_EQ(Run(pages, {Do([](HWND sheet) {
                              // B's callback refuses: A stays shown, and the tab with it.
                              EXPECT_FALSE(SendMessageW(sheet, PSM_SETCURSEL, 1, 0));
                              EXPECT_EQ(Letter(CurrentPage(sheet)), 'A');
                              EXPECT_EQ(SendMessageW(TabOf(sheet), TCM_GETCURSEL, 0, 0), 0);
                              RefuseCreate().clear();
                              EXPECT_TRUE(SendMessageW(sheet, PSM_SETCURSEL, 1, 0));
                              EXPECT_EQ(Letter(CurrentPage(sheet)), 'B');
                              EXPECT_EQ(SendMessageW(TabOf(sheet), TCM_GETCURSEL, 0, 0), 1);
                              // Each made page is asked in turn until one answers.
                              EXPECT_EQ(SendMessageW(sheet, PSM_QUERYSIBLINGS, 7, 8), 0);
                              Answers()[{'B', PSM_QUERYSIBLINGS}] = 15;
                              Answers()[{'A', PSM_QUERYSIBLINGS}] = 0;
                              EXPECT_EQ(SendMessageW(sheet, PSM_QUERYSIBLINGS, 9, 10), 15);
                              Answers()[{'A', PSM_QUERYSIBLINGS}] = 4;
                              EXPECT_EQ(SendMessageW(sheet, PSM_QUERYSIBLINGS, 11, 12), 4);
                          }),
                          Click(IDOK)}),
              1);
    EXPECT_EQ(LogFrom(5), (Lines{"A KILLACTIVE", "B CREATE", "A SETACTIVE", "A KILLACTIVE", "B CREATE", "B INIT",
                                 "B SETACTIVE", "A QUERYSIBLINGS 7 8", "B QUERYSIBLINGS 7 8",
                                 "A QUERYSIBLINGS 9 10", "B QUERYSIBLINGS 9 10", "A QUERYSIBLINGS 11 12",
                                 "B KILLACTIVE", "A APPLY 1", "B APPLY 1", "A RELEASE", "B RELEASE"}));
}

TEST_F(SheetTest, HelpReachesThePageByItsButtonAndByF1) {
    std::vector<PROPSHEETPAGEW> pages = TwoPages();
    pages[0].dwFlags |= PSP_HASHELP;
    // Sends one key down and then up through SendInput, as a person typing.
    auto press = [](WORD key) {
        INPUT keys[2] = {};
        keys[0].type = keys[1].type = INPUT_KEYBOARD;
        keys[0].ki.wVk = keys[1].ki.wVk = key;
        keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(2, keys, sizeof(INPUT));
    };
    size_t before = 0;
    // F1 reaches A as WM_HELP naming the focused control's id. The Help button and PSM_PRESSBUTTON
    // PSBTN_HELP each log one A HELP, and Escape cancels the sheet.
    EXPECT_EQ(Run(pages, {Do([&](HWND sheet) {
                              before = Log().size();
                              // F1 with the focus on the page's Staple box.
                              SetFocus(GetDlgItem(CurrentPage(sheet), IDC_STAPLE));
                              press(VK_F1);
                          }),
                          Click(IDHELP),
                          // PSM_PRESSBUTTON presses Help as a person does.
                          Do([](HWND sheet) { EXPECT_TRUE(SendMessageW(sheet, PSM_PRESSBUTTON, PSBTN_HELP, 0)); }),
                          Do([&](HWND) { press(VK_ESCAPE); })}),
              0);
    EXPECT_EQ(LogFrom(before), (Lines{"A WM_HELP " + std::to_string(IDC_STAPLE), "A HELP", "A HELP", "A QUERYCANCEL",
                                      "A RESET 0", "A RELEASE", "B RELEASE"}));
}

// Both pages set PSP_USEICONID, but only B names an icon. A loadable icon gives B's tab image 0
// and puts one image in the tab's image list. An unknown id leaves both tabs at -1 and writes a
// debug log line about page 1 only.
TEST_F(SheetTest, PageIconsShowInTheirTabs) {
    struct IconCase {
        int icon;                  // B's PSP_USEICONID (A's names nothing)
        std::vector<int> images;   // the tabs' images
        bool redInB;               // the icon's red shows in B's tab
        bool logged;               // the debug log says B's icon could not be loaded
    };
    const IconCase cases[] = {{IDI_PAGE, {-1, 0}, true, false}, {IDI_PAGE + 50, {-1, -1}, false, true}};
    for (const IconCase& c : cases) {
        std::vector<PROPSHEETPAGEW> pages = TwoPages();
        pages[0].dwFlags |= PSP_USEICONID;
        pages[1].dwFlags |= PSP_USEICONID;
        pages[1].pszIcon = MAKEINTRESOURCEW(c.icon);
        std::vector<int> images;
        std::vector<bool> red;
        w32::DebugLogClear();
        EXPECT_EQ(Run(pages, {Do([&](HWND sheet) {
                                  HWND tab = TabOf(sheet);
                                  HBITMAP picture = w32::CaptureWindow(tab);
                                  ASSERT_NE(picture, nullptr);
                                  DIBSECTION section{};
                                  GetObjectW(picture, sizeof(section), &section);
                                  for (int i = 0; i < 2; ++i) {
                                      TCITEMW item{};
                                      item.mask = TCIF_IMAGE;
                                      SendMessageW(tab, TCM_GETITEMW, i, reinterpret_cast<LPARAM>(&item));
                                      images.push_back(item.iImage);
                                      RECT r{};
                                      SendMessageW(tab, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
                                      bool found = false;
                                      for (int y = r.top; y < r.bottom; ++y) {
                                          // Each captured pixel is four bytes with blue first, so
                                          // byte x*4+2 is red. A pure red pixel marks the icon in
                                          // that tab.
                                          auto row = static_cast<const BYTE*>(section.dsBm.bmBits) +
                                                     size_t(y) * size_t(section.dsBm.bmWidthBytes);
                                          for (int x = r.left; x < r.right; ++x)
                                              found = found || (row[x * 4 + 2] == 255 && row[x * 4 + 1] == 0 &&
                                                                row[x * 4] == 0);
                                      }
                                      red.push_back(found);
                                  }
                                  DeleteObject(picture);
                                  HIMAGELIST list =
                                      reinterpret_cast<HIMAGELIST>(SendMessageW(tab, TCM_GETIMAGELIST, 0, 0));
                                  EXPECT_EQ(list ? ImageList_GetImageCount(list) : 0, c.redInB ? 1 : 0);
                              }),
                              Click(IDCANCEL)}),
                  0);
        EXPECT_EQ(images, c.images) << c.icon;
        EXPECT_EQ(red, (std::vector<bool>{false, c.redInB})) << c.icon;
        EXPECT_EQ(w32::DebugLogText().find("page 1's icon could not be loaded") != std::string::npos, c.logged);
        EXPECT_EQ(w32::DebugLogText().find("page 0's icon"), std::string::npos);
    }
}

TEST_F(SheetTest, PageTitleIsCutAtItsLimit) {
    // A 300-character title comes back from the tab as 255 characters.
    std::u16string longTitle(300, u'x');
    std::vector<PROPSHEETPAGEW> pages = {Page('A', IDD_PAGE_GENERAL, PSP_USETITLE)};
    pages[0].pszTitle = longTitle.c_str();
    size_t length = 0;
    EXPECT_EQ(Run(pages, {Do([&](HWND sheet) {
                              std::vector<WCHAR> text(400, 0);
                              TCITEMW item{};
                              item.mask = TCIF_TEXT;
                              item.pszText = text.data();
                              item.cchTextMax = 400;
                              SendMessageW(TabOf(sheet), TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
                              length = std::u16string(text.data()).size();
                          }),
                          Click(IDCANCEL)}),
              0);
    EXPECT_EQ(length, 255u);
}

TEST_F(SheetTest, PageRecordOfAnUnknownSizeOrWithoutItsPartsIsRefused) {
    PROPSHEETPAGEW page = Page('A', IDD_PAGE_GENERAL);
    struct SizeCase {
        DWORD size;
        bool made;
    };
    // Only the version 1 size and the full structure size are accepted. Sizes 8 bytes short of or
    // past these, and 0, fail with ERROR_INVALID_PARAMETER.
    const SizeCase sizes[] = {{PROPSHEETPAGEW_V1_SIZE, true}, {sizeof(PROPSHEETPAGEW), true},
                              {PROPSHEETPAGEW_V1_SIZE - 8, false}, {sizeof(PROPSHEETPAGEW) + 8, false}, {0, false}};
    for (const SizeCase& c : sizes) {
        page.dwSize = c.size;
        SetLastError(0);
        HPROPSHEETPAGE made = CreatePropertySheetPageW(&page);
        EXPECT_EQ(made != nullptr, c.made) << "size " << c.size;
        if (made) {
            EXPECT_TRUE(DestroyPropertySheetPage(made));
        } else {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER)) << "size " << c.size;
        }
    }
    // Only the two records that were accepted reached the page callback, each added and then
    // released by DestroyPropertySheetPage.
    EXPECT_EQ(Log(), (Lines{"A ADDREF", "A RELEASE", "A ADDREF", "A RELEASE"}));
    page.dwSize = sizeof(page);
    // A record with no dialog procedure, or no record at all, is refused.
    page.pfnDlgProc = nullptr;
    EXPECT_EQ(CreatePropertySheetPageW(&page), nullptr);
    EXPECT_EQ(CreatePropertySheetPageW(nullptr), nullptr);
    SetLastError(0);
    EXPECT_FALSE(DestroyPropertySheetPage(nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST_F(SheetTest, PageWithoutItsTemplateIsLeftOutAndASheetOfNoneFails) {
    // M's template is not found. M is left out of the tabs but is still added and released, and
    // the debug log names it as page 0.
    std::vector<PROPSHEETPAGEW> pages = {Page('M', IDD_PAGE_MISSING), Page('A', IDD_PAGE_GENERAL)};
    w32::DebugLogClear();
    EXPECT_EQ(Run(pages, {Do([](HWND sheet) {
                              EXPECT_EQ(SendMessageW(TabOf(sheet), TCM_GETITEMCOUNT, 0, 0), 1);
                              EXPECT_EQ(Letter(CurrentPage(sheet)), 'A');
                          }),
                          Click(IDCANCEL)}),
              0);
    EXPECT_NE(w32::DebugLogText().find("page 0 has no dialog template"), std::string::npos);
    EXPECT_EQ(Log(), (Lines{"M ADDREF", "A ADDREF", "A CREATE", "A INIT", "A SETACTIVE", "A QUERYCANCEL", "A RESET 0",
                            "A RELEASE", "M RELEASE"}));

    Log().clear();
    std::vector<PROPSHEETPAGEW> none = {Page('M', IDD_PAGE_MISSING)};
    SetLastError(0);
    // With no page left to show, Run returns -1, and the last error reports the missing resource.
    EXPECT_EQ(Run(none, {}), -1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(Log(), (Lines{"M ADDREF", "M RELEASE"}));
}

TEST_F(SheetTest, BadHeadersFail) {
    std::vector<PROPSHEETPAGEW> pages = TwoPages();
    struct HeaderCase {
        const char* name;
        std::function<void(PROPSHEETHEADERW&)> spoil;
        DWORD error;
    };
    // Each case spoils one part of the header and expects its own error. A wizard header is
    // refused with ERROR_NOT_SUPPORTED.
    const HeaderCase cases[] = {
        {"size", [](PROPSHEETHEADERW& h) { h.dwSize = 12; }, ERROR_INVALID_PARAMETER},
        {"no pages", [](PROPSHEETHEADERW& h) { h.nPages = 0; }, ERROR_INVALID_PARAMETER},
        {"owner", [](PROPSHEETHEADERW& h) { h.hwndParent = reinterpret_cast<HWND>(0x4321); },
         ERROR_INVALID_WINDOW_HANDLE},
        {"wizard", [](PROPSHEETHEADERW& h) { h.dwFlags |= PSH_WIZARD; }, ERROR_NOT_SUPPORTED},
        {"page record", [](PROPSHEETHEADERW& h) { const_cast<PROPSHEETPAGEW*>(h.ppsp)->dwSize = 3; },
         ERROR_INVALID_PARAMETER},
    };
    for (const HeaderCase& c : cases) {
        // The pages are rebuilt for each case, because the page-record case changes the first
        // record through the header.
        pages = TwoPages();
        PROPSHEETHEADERW header = Header(pages);
        c.spoil(header);
        SetLastError(0);
        EXPECT_EQ(PropertySheetW(&header), -1) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    EXPECT_EQ(PropertySheetW(nullptr), -1);
    // Pages made for a refused wizard were released again.
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "A ADDREF"), std::count(Log().begin(), Log().end(), "A RELEASE"));
}

// Each case destroys the sheet from inside one notification, either with DestroyWindow or by
// posting WM_CLOSE. Whatever happens, the run ends with a result from -1 to 1, each page is
// released exactly once, and the owner is enabled again.
TEST_F(SheetTest, PageThatDestroysTheSheetFromANotificationEndsIt) {
    struct DestroyCase {
        UINT code;
        std::vector<int> steps;  // as in the order table: a tab or -button
        bool post;               // WM_CLOSE posted rather than DestroyWindow
    };
    const DestroyCase cases[] = {
        {PSN_SETACTIVE, {}, false},          {PSN_KILLACTIVE, {1}, false},
        {PSN_APPLY, {-IDOK}, false},         {PSN_APPLY, {-IDOK}, true},
        {PSN_QUERYCANCEL, {-IDCANCEL}, false}, {PSN_RESET, {-IDCANCEL}, false},
    };
    for (const DestroyCase& c : cases) {
        Log().clear();
        const UINT code = c.code;
        const bool post = c.post;
        bool done = false;
        Hook() = [&done, code, post](HWND page, UINT got) {
            // done limits the hook to the first matching notification, so the sheet is never
            // destroyed twice.
            if (got != code || done) return;
            done = true;
            if (post) PostMessageW(GetParent(page), WM_CLOSE, 0, 0);
            else DestroyWindow(GetParent(page));
        };
        std::vector<Step> steps;
        for (int step : c.steps) steps.push_back(step >= 0 ? ClickTab(step) : Click(-step));
        // When WM_CLOSE is posted, one more do-nothing step follows the clicks.
        if (post) steps.push_back(Do([](HWND) {}));
        std::vector<PROPSHEETPAGEW> pages = TwoPages();
        INT_PTR result = Run(pages, steps);
        EXPECT_TRUE(done) << code;
        EXPECT_GE(result, -1) << code;
        EXPECT_LE(result, 1) << code;
        // Both pages are released once, whatever happened.
        EXPECT_EQ(std::count(Log().begin(), Log().end(), "A RELEASE"), 1) << code;
        EXPECT_EQ(std::count(Log().begin(), Log().end(), "B RELEASE"), 1) << code;
        EXPECT_TRUE(IsWindowEnabled(owner_)) << code;
        // The hook is cleared so that it cannot act in the next case.
        Hook() = nullptr;
    }
}

// A modeless sheet returns its window from PropertySheetW. OK applies and releases the pages, but
// the window stays until the test destroys it, and PSM_GETRESULT answers 1. LogFrom(3) skips the
// two adds and A being made.
TEST_F(SheetTest, ModelessSheetAnswersItsWindowAndEndsWithoutDestroyingItself) {
    std::vector<PROPSHEETPAGEW> pages = TwoPages();
    PROPSHEETHEADERW header = Header(pages, PSH_MODELESS);
    HWND sheet = reinterpret_cast<HWND>(PropertySheetW(&header));
    ASSERT_TRUE(IsWindow(sheet));
    EXPECT_TRUE(IsWindowVisible(sheet));
    EXPECT_EQ(Letter(CurrentPage(sheet)), 'A');
    SendMessageW(GetDlgItem(sheet, IDOK), BM_CLICK, 0, 0);
    EXPECT_EQ(CurrentPage(sheet), nullptr);
    EXPECT_EQ(SendMessageW(sheet, PSM_GETRESULT, 0, 0), 1);
    EXPECT_TRUE(IsWindow(sheet));
    DestroyWindow(sheet);
    EXPECT_EQ(LogFrom(3), (Lines{"A INIT", "A SETACTIVE", "A KILLACTIVE", "A APPLY 1", "A RELEASE", "B RELEASE"}));
}

// The scripted user chooses a sheet's tab by its text as a person does,
// with a click on the tab: the pages hear it as they hear any click, and a
// page that keeps itself shown keeps the tab where it was.
struct TabChoiceCase {
    const char* name;
    const char16_t* text;
    // When set, the refusal makes the click fail to change pages.
    bool refuse;        // the shown page answers PSN_KILLACTIVE with TRUE
    bool chosen;        // ChooseTab's answer
    char shown;         // the page shown afterwards
    const char* failure;  // what LastFailure() begins with, when not chosen
};

void PrintTo(const TabChoiceCase& c, std::ostream* os) { *os << c.name; }

// ChooseTab matches a title even when the title carries an & mnemonic. A name that no tab has, or
// a click that the page refuses, returns false with the failure text given in the table.
const TabChoiceCase kTabChoices[] = {
    {"ByTitle", u"Finishing", false, true, 'B', ""},
    {"BackToTheFirst", u"General", false, true, 'A', ""},
    {"WithoutItsMnemonic", u"Finishing", false, true, 'B', ""},
    {"NoSuchTab", u"Paper", false, false, 'A', "no tab \"Paper\""},
    {"PageKeepsItselfShown", u"Finishing", true, false, 'A', "the click did not choose tab \"Finishing\""},
};

class TabChoice : public SheetTest, public testing::WithParamInterface<TabChoiceCase> {};

TEST_P(TabChoice, ClickOnTheTabOfThatText) {
    const TabChoiceCase& c = GetParam();
    std::vector<PROPSHEETPAGEW> pages = TwoPages();
    std::u16string mnemonic = u"&Finishing";
    if (std::string(c.name) == "WithoutItsMnemonic") {
        pages[1].dwFlags = PSP_USECALLBACK | PSP_USETITLE;
        pages[1].pszTitle = mnemonic.c_str();
    }
    if (c.refuse) Answers()[{'A', PSN_KILLACTIVE}] = TRUE;
    PROPSHEETHEADERW header = Header(pages, PSH_MODELESS);
    HWND sheet = reinterpret_cast<HWND>(PropertySheetW(&header));
    ASSERT_TRUE(IsWindow(sheet));
    w32::ScriptedUser user;
    // The sheet starts on General, so that case first moves to Finishing to make choosing General
    // a real change.
    if (std::u16string(c.text) == u"General") {
        ASSERT_TRUE(user.ChooseTab(sheet, u"Finishing")) << user.LastFailure();
    }
    // Only the log lines written by the choice itself are checked.
    const size_t before = Log().size();
    EXPECT_EQ(user.ChooseTab(sheet, c.text), c.chosen) << user.LastFailure();
    EXPECT_EQ(Letter(CurrentPage(sheet)), c.shown);
    EXPECT_EQ(SendMessageW(TabOf(sheet), TCM_GETCURSEL, 0, 0), c.shown == 'A' ? 0 : 1);
    if (c.chosen) {
        // The page left heard it first, then the page chosen was shown.
        const Lines after = LogFrom(before);
        ASSERT_FALSE(after.empty());
        EXPECT_EQ(after.front(), std::string(1, c.shown == 'A' ? 'B' : 'A') + " KILLACTIVE");
        EXPECT_EQ(after.back(), std::string(1, c.shown) + " SETACTIVE");
    } else {
        // rfind with position 0 returns 0 only when the failure text begins with the expected
        // words.
        EXPECT_EQ(user.LastFailure().rfind(c.failure, 0), 0u) << user.LastFailure();
    }
    DestroyWindow(sheet);
}

INSTANTIATE_TEST_SUITE_P(All, TabChoice, testing::ValuesIn(kTabChoices),
                         [](const testing::TestParamInfo<TabChoiceCase>& info) { return info.param.name; });

// With PSP_DLGINDIRECT, the page is made from a template already in memory, locked from this
// program's resources. Its tab takes the template's caption as the title, and its controls, such
// as IDC_PUNCH, are created.
TEST_F(SheetTest, TemplateInMemoryMakesThePageWithItsCaptionAsTitle) {
    HMODULE self = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(self, MAKEINTRESOURCEW(IDD_PAGE_FINISHING), RT_DIALOG);
    ASSERT_NE(found, nullptr);
    std::vector<PROPSHEETPAGEW> pages = {Page('B', 0, PSP_USECALLBACK | PSP_DLGINDIRECT)};
    pages[0].pResource = LockResource(LoadResource(self, found));
    std::u16string title;
    EXPECT_EQ(Run(pages, {Do([&](HWND sheet) {
                              WCHAR text[64] = {};
                              TCITEMW item{};
                              item.mask = TCIF_TEXT;
                              item.pszText = text;
                              item.cchTextMax = 64;
                              SendMessageW(TabOf(sheet), TCM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
                              title = text;
                              EXPECT_NE(GetDlgItem(CurrentPage(sheet), IDC_PUNCH), nullptr);
                          }),
                          Click(IDOK)}),
              1);
    EXPECT_EQ(title, u"Finishing from the template");
}

// Clearing PSH_PROPSHEETPAGE makes the sheet take the handles in phpage rather than records.
// nStartPage 1 shows B first, so A is never made. The sheet destroys the handles it was given, so
// destroying one afterwards fails with ERROR_INVALID_HANDLE.
TEST_F(SheetTest, HandedPagesBelongToTheSheet) {
    std::vector<PROPSHEETPAGEW> records = TwoPages();
    HPROPSHEETPAGE handles[2] = {CreatePropertySheetPageW(&records[0]), CreatePropertySheetPageW(&records[1])};
    ASSERT_NE(handles[0], nullptr);
    ASSERT_NE(handles[1], nullptr);
    PROPSHEETHEADERW header = Header(records);
    header.dwFlags &= ~PSH_PROPSHEETPAGE;
    header.phpage = handles;
    header.nStartPage = 1;
    // The steps go straight into Script(), because here the sheet is started with PropertySheetW
    // rather than through Run.
    Script().assign({Do([](HWND sheet) { EXPECT_EQ(Letter(CurrentPage(sheet)), 'B'); }), Click(IDOK)});
    EXPECT_EQ(PropertySheetW(&header), 1);
    EXPECT_EQ(Log(), (Lines{"A ADDREF", "B ADDREF", "B CREATE", "B INIT", "B SETACTIVE", "B KILLACTIVE", "B APPLY 1",
                            "A RELEASE", "B RELEASE"}));
    SetLastError(0);
    EXPECT_FALSE(DestroyPropertySheetPage(handles[0]));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

}  // namespace
}  // namespace tam::test
