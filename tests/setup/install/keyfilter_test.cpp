// The key filter the wizards' dialogs share: key messages of Enter, Esc and
// Space going down, of the row's keys (Alt+F4 among them) and with lParam
// 0x2000 are swallowed; other messages pass whatever their wParam and
// lParam (a timer of id 3, a click with both buttons down), and Space
// passes in the edits a row names.
#include <gtest/gtest.h>
#include <windows.h>

#include <iterator>
#include <string>

#include "setup/install/keyfilter.h"
#include "setup/res/resource.h"
#include "support/machine_fixture.h"
#include "support/thread_windows.h"

namespace tam::test {
namespace {

// One message as the filter would receive it, and whether FilterDialogKeys must report it
// swallowed (TRUE) or let it pass (FALSE).
struct KeyCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool swallowed;
};
// gtest calls this to print a failing case, so the report shows the case's name rather than its
// raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// Cases come in pairs that differ in one thing, so each rule is checked from both sides. Enter
// going down is swallowed but going up passes. Alt+F4 is swallowed while Alt+Enter passes. An 'A'
// key passes unless its lParam is 0x2000. Space is swallowed both down and up, while its WM_CHAR
// passes.
const KeyCase kKeys[] = {
    {"EnterDown", WM_KEYDOWN, VK_RETURN, 0x001C0001, true},
    {"EscapeDown", WM_KEYDOWN, VK_ESCAPE, 0x00010001, true},
    {"SpaceDown", WM_KEYDOWN, VK_SPACE, 0x00390001, true},
    {"SpaceUp", WM_KEYUP, VK_SPACE, LPARAM(0xC0390001), true},
    {"AltF4Down", WM_SYSKEYDOWN, VK_F4, 0x203E0001, true},
    {"AltF4Up", WM_SYSKEYUP, VK_F4, LPARAM(0xE03E0001), true},
    {"InsertDown", WM_KEYDOWN, VK_INSERT, 0x01520001, true},
    {"KeypadMinusDown", WM_KEYDOWN, VK_SUBTRACT, 0x004A0001, true},
    {"CtrlBreakDown", WM_KEYDOWN, VK_CANCEL, 0x01460001, true},
    {"AKeyWithLParam2000", WM_KEYDOWN, 'A', 0x2000, true},
    {"EnterUp", WM_KEYUP, VK_RETURN, LPARAM(0xC01C0001), false},
    {"EscapeUp", WM_KEYUP, VK_ESCAPE, LPARAM(0xC0010001), false},
    {"AltEnter", WM_SYSKEYDOWN, VK_RETURN, 0x201C0001, false},
    {"AKeyDown", WM_KEYDOWN, 'A', 0x001E0001, false},
    {"TabDown", WM_KEYDOWN, VK_TAB, 0x000F0001, false},
    {"SpaceCharacter", WM_CHAR, ' ', 0x00390001, false},
    {"TimerOfId3", WM_TIMER, 3, 0, false},
    {"CommandOfId32", WM_COMMAND, 0x20, 0, false},
    {"TwoButtonClick", WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(10, 10), false},
    {"MoveWithLParam2000", WM_MOUSEMOVE, 0, 0x2000, false},
    {"PrivateMessageOfF4", WM_APP + 5, VK_F4, 0, false},
};

class KeyFilter : public MachineTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeyFilter, SwallowsOnlyKeyMessagesOfItsRules) {
    const KeyCase& c = GetParam();
    // Any real window serves as the dialog here, and the message targets that window itself, so no
    // edit exception of a row can apply.
    HWND dialog = CreateWindowExW(0, u"Static", u"guide", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    MSG msg{};
    msg.hwnd = dialog;
    msg.message = c.message;
    msg.wParam = c.wParam;
    msg.lParam = c.lParam;
    // Both templates must give the answer the table expects, so a rule checked here holds for the
    // IDD_GIF_SHOW and IDD_SHOW_WAIT rows alike.
    EXPECT_EQ(FilterDialogKeys(IDD_GIF_SHOW, dialog, &msg), c.swallowed ? TRUE : FALSE);
    EXPECT_EQ(FilterDialogKeys(IDD_SHOW_WAIT, dialog, &msg), c.swallowed ? TRUE : FALSE);
    // A dialog without a row is not filtered.
    EXPECT_FALSE(FilterDialogKeys(9999, dialog, &msg));
    DestroyWindow(dialog);
}
// The lambda makes each case's name part of the test's name, so a failure reads as, for example,
// All/KeyFilter.SwallowsOnlyKeyMessagesOfItsRules/EnterUp.
INSTANTIATE_TEST_SUITE_P(All, KeyFilter, testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.name); });

// Each listed template must find a row whose templateId is that same ID. An ID with no row yields
// null, as 0 shows here and 9999 shows in the test above.
TEST(KeyFilterRows, EveryDialogOfTheSharedFilterHasItsRow) {
    const UINT dialogs[] = {IDD_AGREEMENT,        IDD_SEARCH_NET_PRINT,   IDD_INSTALL,        IDD_INSTALL_COMPLETE,
                            IDD_UNINSTALL_DOING,  IDD_UNINSTALL_COMPLETE, IDD_UNINSTALL_MAIN, IDD_FRESH,
                            IDD_ASK_SHOW_WIFI,    IDD_SHOW_WAIT,          IDD_GIF_SHOW};
    for (UINT id : dialogs) {
        const DialogKeyRow* row = FindDialogKeyRow(id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_EQ(row->templateId, id);
    }
    EXPECT_EQ(FindDialogKeyRow(0), nullptr);
}

// A row that lets Space be typed in one of its dialog's edits.
class KeyFilterEdits : public MachineTest {};

// The test builds its own row instead of looking one up. It swallows Space and VK_CANCEL and
// exempts only control ID 1080. The edit "password" has that ID and "other" has 1081, so the two
// edits differ only in ID.
TEST_F(KeyFilterEdits, SpacePassesInTheRowsEditsOnly) {
    HWND dialog = CreateWindowExW(0, u"Static", u"input", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    HWND password = CreateWindowExW(0, u"Edit", u"", WS_CHILD, 0, 0, 100, 20, dialog,
                                    reinterpret_cast<HMENU>(INT_PTR(1080)), nullptr, nullptr);
    HWND other = CreateWindowExW(0, u"Edit", u"", WS_CHILD, 0, 30, 100, 20, dialog,
                                 reinterpret_cast<HMENU>(INT_PTR(1081)), nullptr, nullptr);
    ASSERT_TRUE(dialog && password && other);
    const BYTE keys[] = {VK_SPACE, VK_CANCEL};
    const WORD edits[] = {1080};
    // std::size keeps each count in step with its array, so adding a key or an edit ID needs no
    // second edit.
    const DialogKeyRow row{203, "CDlg_WIFI_INPUT", keys, std::size(keys), edits, std::size(edits)};
    // Every message carries the same lParam, so only the target window, the message and the key
    // vary between the checks below.
    auto message = [](HWND hwnd, UINT m, WPARAM w) {
        MSG msg{};
        msg.hwnd = hwnd;
        msg.message = m;
        msg.wParam = w;
        msg.lParam = 0x00390001;
        return msg;
    };
    // Space passes only when it goes to the edit the row names, both down and up. Space sent to
    // the other edit or to the dialog itself is still swallowed. Enter is swallowed even in the
    // named edit, although the row's key list names only Space and VK_CANCEL.
    EXPECT_FALSE(SwallowsDialogKey(row, dialog, message(password, WM_KEYDOWN, VK_SPACE)));
    EXPECT_FALSE(SwallowsDialogKey(row, dialog, message(password, WM_KEYUP, VK_SPACE)));
    EXPECT_TRUE(SwallowsDialogKey(row, dialog, message(password, WM_KEYDOWN, VK_RETURN)));
    EXPECT_TRUE(SwallowsDialogKey(row, dialog, message(other, WM_KEYDOWN, VK_SPACE)));
    EXPECT_TRUE(SwallowsDialogKey(row, dialog, message(other, WM_KEYUP, VK_SPACE)));
    EXPECT_TRUE(SwallowsDialogKey(row, dialog, message(dialog, WM_KEYDOWN, VK_SPACE)));
    // Destroying the parent also destroys its two child edits, so one call cleans up all three
    // windows.
    DestroyWindow(dialog);
}

}  // namespace
}  // namespace tam::test
