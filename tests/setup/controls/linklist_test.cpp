// The link list: cells keyed "row x column", clicked by a person. A click
// on a web link opens it with the shell (the machine's shell log shows the
// request) and marks it visited; plain cells, other kinds of links, Enter
// and points below the last row open nothing. Items the list replaces or
// holds at its end are deleted.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "machine/shelllog.h"
#include "setup/controls/linklistctrl.h"
#include "support/machine_fixture.h"
#include "support/thread_windows.h"
#include "user32/scripteduser.h"

namespace tam::test {
namespace {

constexpr UINT kListId = 1200;
constexpr int kColumnWidths[] = {100, 150, 120};

class LinkList : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_LISTVIEW_CLASSES};
        ASSERT_TRUE(InitCommonControlsEx(&classes));
        host_ = std::make_unique<CWnd>();
        ASSERT_TRUE(host_->CreateEx(0, AfxRegisterWndClass(0), u"Printers", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                    500, 320, nullptr, nullptr));
        list_ = std::make_unique<CLinkListCtrl>();
        ASSERT_TRUE(list_->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_LIST, CRect(10, 10, 410, 210), host_.get(),
                                  kListId));
        list_->InsertColumn(0, u"Name", LVCFMT_LEFT, kColumnWidths[0]);
        list_->InsertColumn(1, u"Address", LVCFMT_LEFT, kColumnWidths[1]);
        list_->InsertColumn(2, u"Host", LVCFMT_LEFT, kColumnWidths[2]);
        for (int row = 0; row < 3; ++row) {
            const std::u16string name = u"Printer " + std::u16string(1, char16_t(u'A' + row));
            ASSERT_EQ(list_->InsertLinkItem(row, name.c_str()), row);
        }
        list_->InitLinkStyle();
    }
    void TearDown() override {
        list_.reset();
        host_.reset();
        MachineTest::TearDown();
    }

    // The requests the shell carried out (or wrote down) on this machine.
    static size_t Opened() { return w32::ShellLog().size(); }

    // Sends the list's parent an activation at a point of the list, as the
    // list does; the list's answer.
    LRESULT Activate(POINT point, int subItem, UINT changed = 0) {
        NMITEMACTIVATE activate{};
        activate.hdr.hwndFrom = list_->m_hWnd;
        activate.hdr.idFrom = kListId;
        activate.hdr.code = LVN_ITEMACTIVATE;
        activate.iItem = -1;
        activate.iSubItem = subItem;
        activate.ptAction = point;
        activate.uChanged = changed;
        return host_->SendMessage(WM_NOTIFY, kListId, reinterpret_cast<LPARAM>(&activate));
    }

    std::unique_ptr<CWnd> host_;
    std::unique_ptr<CLinkListCtrl> list_;
};

TEST_F(LinkList, CellKeyIsRowTimesColumn) {
    EXPECT_EQ(std::u16string(CLinkListCtrl::CellKey(3, 1)), u"3 x 1");
    EXPECT_EQ(std::u16string(CLinkListCtrl::CellKey(0, 12)), u"0 x 12");
}

TEST_F(LinkList, InitLinkStyleMakesAReportOfLinksAndPlainCells) {
    EXPECT_EQ(list_->GetStyle() & LVS_TYPEMASK, DWORD(LVS_REPORT));
    EXPECT_EQ(list_->GetExtendedStyle(), DWORD(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_ONECLICKACTIVATE));
    EXPECT_EQ(list_->GetItemState(0, LVIS_SELECTED | LVIS_FOCUSED), UINT(LVIS_SELECTED | LVIS_FOCUSED));

    EXPECT_EQ(list_->m_linkProperties.m_bUnderline, 1);
    EXPECT_EQ(list_->m_linkProperties.m_crColour, COLORREF(0xFF0000));
    EXPECT_EQ(list_->m_linkProperties.m_crVisited, COLORREF(0x800080));
    EXPECT_EQ(list_->m_linkProperties.m_hCursor, LoadCursorW(nullptr, IDC_HAND));
    EXPECT_EQ(list_->m_plainProperties.m_bUnderline, 0);
    EXPECT_EQ(list_->m_plainProperties.m_crColour, COLORREF(0));
    EXPECT_EQ(list_->m_plainProperties.m_crVisited, COLORREF(0));
    EXPECT_EQ(list_->m_plainProperties.m_hCursor, LoadCursorW(nullptr, IDC_ARROW));

    LOGFONTW listFont{}, link{}, plain{};
    GetObjectW(reinterpret_cast<HGDIOBJ>(list_->SendMessage(WM_GETFONT)), sizeof(listFont), &listFont);
    ASSERT_NE(list_->m_linkFont.GetLogFont(&link), 0);
    ASSERT_NE(list_->m_plainFont.GetLogFont(&plain), 0);
    EXPECT_EQ(link.lfUnderline, 1);
    EXPECT_EQ(plain.lfUnderline, 0);
    EXPECT_EQ(std::u16string(link.lfFaceName), std::u16string(listFont.lfFaceName));
    EXPECT_EQ(link.lfHeight, listFont.lfHeight);

    CLinkItem* name = list_->GetLinkItem(1, 0);
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->m_strLink.IsEmpty());
    EXPECT_EQ(name->m_pProperties, &list_->m_plainProperties);
    EXPECT_EQ(name->m_bVisited, 0);
}

// A click on a cell, by what the cell holds.
struct CellCase {
    const char* name;
    const char16_t* link;  // null: the row's name cell, made by InsertLinkItem
    int column;
    bool opens;
};
void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }

const CellCase kCells[] = {
    {"HttpAddress", u"http://192.168.1.20/", 1, true},
    {"HttpsAddress", u"https://printer-3f2a.example/status", 2, true},
    {"SchemeInCapitals", u"HTTP://192.168.1.21", 1, true},
    {"NameCell", nullptr, 0, false},
    {"EmptyLink", u"", 1, false},
    {"HostNameAlone", u"printer-3f2a", 2, false},
    {"ProgramOnTheMachine", u"C:\\Users\\Public\\setup.bat", 1, false},
    {"FileAddress", u"file:///C:/Users/Public/setup.bat", 1, false},
    {"Share", u"\\\\printserver\\drivers", 2, false},
    {"MailAddress", u"mailto:service@korvan.example", 2, false},
};

class LinkListClick : public LinkList, public testing::WithParamInterface<CellCase> {};

TEST_P(LinkListClick, OpensOnlyWebLinksAndMarksThemVisited) {
    const CellCase& c = GetParam();
    // A program a printer's reply could name.
    std::filesystem::path program = HostPath(u"C:\\Users\\Public\\setup.bat");
    std::filesystem::create_directories(program.parent_path());
    std::ofstream(program) << "echo unsafe\r\n";
    if (c.link) {
        ASSERT_TRUE(list_->SetLinkItemText(1, c.column, u"cell", c.link));
    }
    CLinkItem* item = list_->GetLinkItem(1, c.column);
    ASSERT_NE(item, nullptr);

    w32::ScriptedUser user([](const std::string& failure) { ADD_FAILURE() << failure; });
    ASSERT_TRUE(user.ClickItem(list_->m_hWnd, 1, c.column));
    EXPECT_EQ(item->m_bVisited, c.opens ? 1 : 0);
    const auto log = w32::ShellLog();
    ASSERT_EQ(log.size(), c.opens ? 1u : 0u);
    if (c.opens) {
        EXPECT_EQ(log[0].function, u"ShellExecuteW");
        EXPECT_EQ(log[0].path, std::u16string(c.link));
    }
}
INSTANTIATE_TEST_SUITE_P(All, LinkListClick, testing::ValuesIn(kCells),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkList, ALinkClickedTwiceOpensTwiceAndStaysVisited) {
    ASSERT_TRUE(list_->SetLinkItemText(2, 1, u"192.168.1.22", u"http://192.168.1.22/"));
    w32::ScriptedUser user([](const std::string& failure) { ADD_FAILURE() << failure; });
    ASSERT_TRUE(user.ClickItem(list_->m_hWnd, 2, 1));
    ASSERT_TRUE(user.ClickItem(list_->m_hWnd, 2, 1));
    EXPECT_EQ(Opened(), 2u);
    EXPECT_EQ(list_->GetLinkItem(2, 1)->m_bVisited, 1);
}

// The row is the one whose bounds hold the activation point; a point below
// the last row opens nothing, whatever the notification's sub-item.
TEST_F(LinkList, AnActivationBelowTheLastRowOpensNothing) {
    ASSERT_TRUE(list_->SetLinkItemText(2, 1, u"192.168.1.22", u"http://192.168.1.22/"));
    CRect last;
    ASSERT_TRUE(list_->GetItemRect(2, &last, LVIR_BOUNDS));
    EXPECT_EQ(Activate(CPoint(120, last.bottom + 2), 1), 1);
    EXPECT_EQ(Opened(), 0u);
    EXPECT_EQ(list_->GetLinkItem(2, 1)->m_bVisited, 0);
    EXPECT_EQ(Activate(CPoint(120, last.top + 1), 1), 1);
    EXPECT_EQ(Opened(), 1u);
}

// Enter activates the focused item's state, not a cell.
TEST_F(LinkList, EnterOpensNothing) {
    ASSERT_TRUE(list_->SetLinkItemText(0, 0, u"Printer A", u"http://192.168.1.20/"));
    EXPECT_EQ(Activate(CPoint(20, 5), 0, LVIF_STATE), 0);
    list_->SetFocus();
    w32::ScriptedUser user([](const std::string& failure) { ADD_FAILURE() << failure; });
    ASSERT_TRUE(user.Press(VK_RETURN));
    EXPECT_EQ(Opened(), 0u);
    EXPECT_EQ(list_->GetLinkItem(0, 0)->m_bVisited, 0);
}

// The column under the cursor: the one whose span holds it, column 0 left
// of the first column's start, none past the last column or off the list.
struct HitCase {
    const char* name;
    int x;       // from the list window's left edge
    int column;  // -1: no item
};
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.name; }

// Item 0 stood 40 pixels further left when the style was set (the origin),
// so the columns start 40 pixels in: 0 is [40, 140), 1 [140, 290), 2 [290, 410).
const HitCase kHits[] = {
    {"LeftOfTheFirstColumn", 10, 0}, {"StartOfColumn0", 40, 0}, {"EndOfColumn0", 139, 0},
    {"StartOfColumn1", 140, 1},      {"EndOfColumn1", 289, 1},  {"Column2", 300, 2},
    {"OffTheList", 450, -1},
};

class LinkListHit : public LinkList, public testing::WithParamInterface<HitCase> {};

TEST_P(LinkListHit, FindsTheColumnUnderTheCursor) {
    const HitCase& c = GetParam();
    ASSERT_TRUE(list_->SetLinkItemText(1, 1, u"a", u"http://a.example/"));
    ASSERT_TRUE(list_->SetLinkItemText(1, 2, u"b", u"http://b.example/"));
    list_->m_origin = CPoint(-40, 0);
    CRect window;
    list_->GetWindowRect(&window);
    SetCursorPos(window.left + c.x, window.top + 30);
    EXPECT_EQ(list_->HitTestLink(1), c.column < 0 ? nullptr : list_->GetLinkItem(1, c.column));
}
INSTANTIATE_TEST_SUITE_P(All, LinkListHit, testing::ValuesIn(kHits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkList, HitTestingLooksThroughAHundredColumnsAtMost) {
    list_->DeleteColumn(2);
    list_->DeleteColumn(1);
    list_->SetColumnWidth(0, 3);
    for (int column = 1; column <= 100; ++column) list_->InsertColumn(column, u"", LVCFMT_LEFT, 3);
    ASSERT_TRUE(list_->SetLinkItemText(0, 99, u"", u"http://99.example/"));
    ASSERT_TRUE(list_->SetLinkItemText(0, 100, u"", u"http://100.example/"));
    CPoint first;
    list_->GetItemPosition(0, &first);
    list_->m_origin = first;
    CRect window;
    list_->GetWindowRect(&window);
    SetCursorPos(window.left + 99 * 3 + 1, window.top + 30);
    EXPECT_EQ(list_->HitTestLink(0), list_->GetLinkItem(0, 99));
    SetCursorPos(window.left + 100 * 3 + 1, window.top + 30);
    EXPECT_EQ(list_->HitTestLink(0), nullptr);
    SetCursorPos(window.left + 10, window.bottom + 5);
    EXPECT_EQ(list_->HitTestLink(0), nullptr);
}

// An item that counts its deletions.
int deletedItems = 0;
struct CountedItem : CLinkItem {
    ~CountedItem() override { ++deletedItems; }
};

TEST_F(LinkList, ReplacedItemsAreDeletedAndTheListDeletesTheRest) {
    deletedItems = 0;
    auto* first = new CountedItem;
    auto* second = new CountedItem;
    list_->SetLinkItem(2, 2, first);
    list_->SetLinkItem(2, 2, first);
    EXPECT_EQ(deletedItems, 0) << "the item stored again stays";
    list_->SetLinkItem(2, 2, second);
    EXPECT_EQ(deletedItems, 1);
    EXPECT_EQ(list_->GetLinkItem(2, 2), second);
    ASSERT_TRUE(list_->SetLinkItemText(2, 2, u"refilled", u"http://192.168.1.23/"));
    EXPECT_EQ(deletedItems, 2) << "refilling a cell deletes its item";
    list_->SetLinkItem(2, 1, new CountedItem);
    list_.reset();
    EXPECT_EQ(deletedItems, 3);
}

}  // namespace
}  // namespace tam::test
