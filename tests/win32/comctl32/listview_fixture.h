// A list view in a visible parent window that writes down every WM_NOTIFY
// it hears (the fields of the record each code carries), answers
// LVN_ITEMCHANGING, LVN_GETDISPINFOW and NM_CUSTOMDRAW as a test asks, and
// a scripted user to act on it.
#pragma once
#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/machine_fixture.h"
#include "user32/scripteduser.h"

namespace tam::test {

// One record per WM_NOTIFY the parent receives, filled by ParentProc from whichever structure the
// code carries; fields a code does not carry keep these defaults, so item stays -1 for LVN_KEYDOWN
// and for codes the switch does not list.
struct Heard {
    HWND from = nullptr;
    UINT_PTR id = 0;
    UINT code = 0;
    int item = -1;
    int subItem = 0;
    UINT newState = 0;
    UINT oldState = 0;
    // uChanged for NMLISTVIEW and NMITEMACTIVATE codes; for LVN_GETDISPINFOW it holds the item
    // mask the list asks for instead.
    UINT changed = 0;
    POINT point{};
    // The item's lParam; for NM_CUSTOMDRAW it comes from lItemlParam.
    LPARAM param = 0;
    UINT keyFlags = 0;
    // Set only for LVN_KEYDOWN.
    WORD key = 0;
    // NM_CUSTOMDRAW
    DWORD stage = 0;
    UINT itemState = 0;
    RECT rect{};
};

// SetUp publishes the test through Current and creates the parent, MakeList and MakeReport put a
// list in it, and ParentProc records every notification into heard and answers through changing,
// customDraw and dispInfo.
class ListViewTest : public MachineTest {
protected:
    // Passed as the list's HMENU, so it comes back as idFrom and as the WM_NOTIFY wParam that
    // ParentProc compares.
    static constexpr int kId = 77;

    void SetUp() override {
        MachineTest::SetUp();
        // Set before any window exists, so ParentProc reaches this test for every notification of
        // a list made later.
        Current() = this;
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_LISTVIEW_CLASSES};
        ASSERT_TRUE(InitCommonControlsEx(&icc));
        WNDCLASSW wc{};
        wc.lpfnWndProc = ParentProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        // A class brush given as a system colour index plus one stands for that system colour.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = u"ListViewParent";
        // The result is not checked, so a later SetUp in the same process runs on the class
        // registered first, which has the same window procedure.
        RegisterClassW(&wc);
        parent = CreateWindowExW(0, u"ListViewParent", u"", WS_POPUP | WS_VISIBLE, 0, 0, 440, 320, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(parent, nullptr);
    }

    void TearDown() override {
        // Destroying the parent also destroys its list, and the list's deletion notifications are
        // still recorded because Current is cleared only afterwards.
        if (IsWindow(parent)) DestroyWindow(parent);
        // Cleared after destruction, so any later message to ParentProc goes straight to
        // DefWindowProcW.
        Current() = nullptr;
        MachineTest::TearDown();
    }

    // A list view of the style in the parent, with the GUI font.
    HWND MakeList(DWORD style, RECT rect = RECT{10, 10, 310, 210}, DWORD exStyle = 0) {
        HWND list = CreateWindowExW(exStyle, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                                    rect.right - rect.left, rect.bottom - rect.top, parent,
                                    reinterpret_cast<HMENU>(INT_PTR(kId)), GetModuleHandleW(nullptr), nullptr);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void.
        EXPECT_NE(list, nullptr);
        // FALSE in lParam: the font is set without redrawing.
        SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        return list;
    }

    // A report view with the columns "Name" (120) and "Port" (100) and the
    // rows given, each "name|port".
    HWND MakeReport(DWORD style, const std::vector<std::u16string>& rows, DWORD exStyle = 0,
                    RECT rect = RECT{10, 10, 310, 210}) {
        HWND list = MakeList(LVS_REPORT | style, rect);
        // These are list view extended styles sent after creation, not the window exStyle; a zero
        // wParam mask lets every style bit be set.
        if (exStyle) SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, exStyle);
        AddColumn(list, 0, u"Name", 120);
        AddColumn(list, 1, u"Port", 100);
        for (const std::u16string& row : rows) {
            // Splits at the first '|'; with no bar, substr(0, npos) is the whole row and no
            // sub-item text is set.
            const size_t bar = row.find(u'|');
            // The lParam is 1000 plus the count before insertion, so rows {"A", "B"} get 1000 and
            // 1001.
            const int index = AddItem(list, row.substr(0, bar), LPARAM(1000 + ItemCount(list)));
            if (bar != std::u16string::npos) SetText(list, index, 1, row.substr(bar + 1));
        }
        // Tests see only what happens after the build, not the LVN_INSERTITEM of each row.
        heard.clear();
        return list;
    }

    // Returns the new column's index or -1; text is taken by value so pszText points into a copy
    // that lives through the send.
    static int AddColumn(HWND list, int index, std::u16string text, int width, int format = LVCFMT_LEFT) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.pszText = text.data();
        column.cx = width;
        column.fmt = format;
        return int(SendMessageW(list, LVM_INSERTCOLUMNW, WPARAM(index), reinterpret_cast<LPARAM>(&column)));
    }

    static int AddItem(HWND list, std::u16string text, LPARAM param = 0, int at = INT_MAX) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        // The default INT_MAX appends at the current count.
        item.iItem = at == INT_MAX ? ItemCount(list) : at;
        item.pszText = text.data();
        item.lParam = param;
        return int(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    }

    static BOOL SetText(HWND list, int index, int subItem, std::u16string text) {
        LVITEMW item{};
        item.iSubItem = subItem;
        item.pszText = text.data();
        return BOOL(SendMessageW(list, LVM_SETITEMTEXTW, WPARAM(index), reinterpret_cast<LPARAM>(&item)));
    }

    // Text longer than 255 characters comes back cut; if the call fails, the zeroed buffer yields
    // an empty string.
    static std::u16string Text(HWND list, int index, int subItem = 0) {
        WCHAR buffer[256] = {};
        LVITEMW item{};
        item.iSubItem = subItem;
        item.pszText = buffer;
        item.cchTextMax = 256;
        SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(index), reinterpret_cast<LPARAM>(&item));
        return buffer;
    }

    static int ItemCount(HWND list) { return int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); }

    static BOOL SetState(HWND list, int index, UINT state, UINT mask) {
        LVITEMW item{};
        item.state = state;
        item.stateMask = mask;
        return BOOL(SendMessageW(list, LVM_SETITEMSTATE, WPARAM(index), reinterpret_cast<LPARAM>(&item)));
    }

    // The default mask ~0u asks for every state bit.
    static UINT State(HWND list, int index, UINT mask = ~0u) {
        return UINT(SendMessageW(list, LVM_GETITEMSTATE, WPARAM(index), LPARAM(mask)));
    }

    static RECT ItemRect(HWND list, int index, int part = LVIR_BOUNDS) {
        RECT rect{};
        // LVM_GETITEMRECT reads the portion code from rect.left on input.
        rect.left = part;
        EXPECT_TRUE(SendMessageW(list, LVM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&rect)));
        return rect;
    }

    static RECT SubItemRect(HWND list, int index, int subItem, int part = LVIR_BOUNDS) {
        RECT rect{};
        // LVM_GETSUBITEMRECT reads the sub-item from top and the portion from left.
        rect.top = subItem;
        rect.left = part;
        EXPECT_TRUE(SendMessageW(list, LVM_GETSUBITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&rect)));
        return rect;
    }

    // The selected items, in order, through LVM_GETNEXTITEM.
    static std::vector<int> Selected(HWND list) {
        std::vector<int> out;
        // -1 starts the search before the first item; each call continues after i, and the loop
        // ends when -1 comes back.
        for (int i = int(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); i >= 0;
             i = int(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(i), LVNI_SELECTED)))
            out.push_back(i);
        return out;
    }

    // -1 when no item has the focus.
    static int Focused(HWND list) { return int(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED)); }

    // The notifications of these codes, in order.
    std::vector<Heard> Of(std::vector<UINT> codes) const {
        std::vector<Heard> out;
        for (const Heard& h : heard) {
            if (std::find(codes.begin(), codes.end(), h.code) != codes.end()) out.push_back(h);
        }
        return out;
    }

    // Turns each message the scripted user reports into a non-fatal gtest failure.
    static w32::ScriptedUser::Reporter FailTheTest() {
        return [](const std::string& message) { ADD_FAILURE() << message; };
    }

    HWND parent = nullptr;
    std::vector<Heard> heard;
    // Answers: LVN_ITEMCHANGING (TRUE keeps the state), NM_CUSTOMDRAW, and a
    // hook run for every notification after it is written down.
    std::function<LRESULT(const NMLISTVIEW&)> changing;
    std::function<LRESULT(NMLVCUSTOMDRAW&)> customDraw;
    // Edits the NMLVDISPINFOW in place for the list to read back after the send; it returns
    // nothing, so that notification answers 0.
    std::function<void(NMLVDISPINFOW&)> dispInfo;
    // Runs after the record is appended, so heard already holds h.
    std::function<void(const Heard&)> then;

private:
    // A window procedure cannot carry this, so one function-local static points at the running
    // test.
    static ListViewTest*& Current() {
        static ListViewTest* current = nullptr;
        return current;
    }

    // Writes down the item fields NMLISTVIEW and NMITEMACTIVATE both carry.
    template <class Notify>
    static void NoteItem(Heard& h, const Notify& nm) {
        // One template serves both structures because they share these member names.
        h.item = nm.iItem;
        h.subItem = nm.iSubItem;
        h.newState = nm.uNewState;
        h.oldState = nm.uOldState;
        h.changed = nm.uChanged;
        h.point = nm.ptAction;
        h.param = nm.lParam;
    }

    static LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        ListViewTest* test = Current();
        // Messages other than WM_NOTIFY, and any arriving while no test is current, go to
        // DefWindowProcW unrecorded.
        if (message != WM_NOTIFY || !test) return DefWindowProcW(hwnd, message, wParam, lParam);
        auto hdr = reinterpret_cast<NMHDR*>(lParam);
        EXPECT_EQ(wParam, hdr->idFrom);
        Heard h;
        h.from = hdr->hwndFrom;
        h.id = hdr->idFrom;
        h.code = hdr->code;
        LRESULT answer = 0;
        switch (hdr->code) {
            case LVN_ITEMCHANGING:
            case LVN_ITEMCHANGED:
            case LVN_INSERTITEM:
            case LVN_DELETEITEM:
            case LVN_DELETEALLITEMS:
            case LVN_COLUMNCLICK: {
                auto nm = reinterpret_cast<NMLISTVIEW*>(lParam);
                NoteItem(h, *nm);
                // Only LVN_ITEMCHANGING consults changing; every other code in this group answers
                // 0.
                if (hdr->code == LVN_ITEMCHANGING && test->changing) answer = test->changing(*nm);
                break;
            }
            case NM_CLICK:
            case NM_DBLCLK:
            case NM_RCLICK:
            case LVN_ITEMACTIVATE: {
                auto nm = reinterpret_cast<NMITEMACTIVATE*>(lParam);
                NoteItem(h, *nm);
                h.keyFlags = nm->uKeyFlags;
                break;
            }
            case LVN_KEYDOWN:
                h.key = reinterpret_cast<NMLVKEYDOWN*>(lParam)->wVKey;
                break;
            case LVN_GETDISPINFOW: {
                auto info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
                h.item = info->item.iItem;
                h.subItem = info->item.iSubItem;
                // The mask of fields the list wants filled is kept in changed.
                h.changed = info->item.mask;
                h.param = info->item.lParam;
                if (test->dispInfo) test->dispInfo(*info);
                break;
            }
            case NM_CUSTOMDRAW: {
                auto cd = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
                h.stage = cd->nmcd.dwDrawStage;
                // dwItemSpec is the item index, narrowed to int.
                h.item = int(cd->nmcd.dwItemSpec);
                h.subItem = cd->iSubItem;
                h.itemState = cd->nmcd.uItemState;
                h.rect = cd->nmcd.rc;
                h.param = cd->nmcd.lItemlParam;
                // The hook's answer becomes the notification's return value.
                if (test->customDraw) answer = test->customDraw(*cd);
                break;
            }
            default:
                break;
        }
        // Every notification is recorded, including answered ones, before then runs.
        test->heard.push_back(h);
        if (test->then) test->then(h);
        return answer;
    }
};

}  // namespace tam::test
