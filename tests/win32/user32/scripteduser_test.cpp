// The scripted user: driving a dialog as a person, answering modal dialogs,
// refusing what a person could not do, and never waiting for ever.
#include <algorithm>

#include "machine/debuglog.h"
#include "user32/messagebox.h"
#include "user32/scripteduser.h"
#include "win32/user32/dialog_fixture.h"

namespace tam::test {
namespace {

using w32::ScriptedUser;


// Fixture that runs the order dialog and reads back the commands the dialog logged.
class Scripted : public DialogTest {
protected:
    // Turns each problem the scripted user reports into a non-fatal test failure. Tests that
    // expect reports pass their own collecting reporter instead.
    static ScriptedUser::Reporter FailTheTest() {
        return [](const std::string& message) { ADD_FAILURE() << message; };
    }

    INT_PTR RunOrder() {
        // Runs IDD_ORDER modally with no owner and returns the value passed to EndDialog, or -1
        // when the dialog fails (see the unanswered-dialog test).
        return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ORDER), nullptr, LoggingDialogProc, 0);
    }

    // The WM_COMMAND notifications the dialog got, as (control id, code).
    static std::vector<std::pair<int, int>> Notifications(HWND dialog) {
        std::vector<std::pair<int, int>> out;
        for (const auto& m : Logged()) {
            // For WM_COMMAND from a control, LOWORD of wParam is the control id and HIWORD is the
            // notification code.
            if (m.hwnd == dialog && m.message == WM_COMMAND) out.emplace_back(LOWORD(m.wParam), HIWORD(m.wParam));
        }
        return out;
    }
};

TEST_F(Scripted, DrivesADialogThroughAnErrand) {
    HWND dialog = nullptr;
    std::u16string name;
    LRESULT size = -1, gift = -1;
    // Fills the combo box when the dialog starts. On IDOK it reads the three controls before
    // EndDialog, while the dialog still exists.
    TheDialogHook() = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<INT_PTR> {
        if (message == WM_INITDIALOG) {
            dialog = hwnd;
            for (const char16_t* item : {u"Small", u"Medium", u"Large"}) {
                SendDlgItemMessageW(hwnd, IDC_ORDER_SIZE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
            }
        }
        if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
            WCHAR text[64] = {};
            GetDlgItemTextW(hwnd, IDC_ORDER_NAME, text, 64);
            name = text;
            size = SendDlgItemMessageW(hwnd, IDC_ORDER_SIZE, CB_GETCURSEL, 0, 0);
            gift = SendDlgItemMessageW(hwnd, IDC_ORDER_GIFT, BM_GETCHECK, 0, 0);
            EndDialog(hwnd, IDOK);
            return TRUE;
        }
        return std::nullopt;
    };
    ScriptedUser user(FailTheTest());
    // Registered before RunOrder, so the answer is in place when the IDD_ORDER dialog shows. It
    // then runs inside the dialog's modal loop.
    user.AnswerDialogTemplate(IDD_ORDER, [&](ScriptedUser& u, HWND hwnd) {
        EXPECT_TRUE(u.Type(u.Control(hwnd, IDC_ORDER_NAME), u"Ann B.")) << u.LastFailure();
        EXPECT_TRUE(u.Choose(u.Control(hwnd, IDC_ORDER_SIZE), u"Large")) << u.LastFailure();
        EXPECT_TRUE(u.Tick(u.Control(hwnd, IDC_ORDER_GIFT), true)) << u.LastFailure();
        // The scripted user refuses to click a disabled control, and gives "disabled" as the
        // reason in LastFailure.
        EXPECT_FALSE(u.Click(u.Control(hwnd, IDC_ORDER_LOCKED)));
        EXPECT_NE(u.LastFailure().find("disabled"), std::string::npos) << u.LastFailure();
        EXPECT_TRUE(u.SavePng(hwnd, w32::FromUtf8((machineFolder() / "order.png").string())));
        // Shift+Tab goes back to the list, Alt+N to the name after its label,
        // and Enter there presses the default button.
        EXPECT_TRUE(u.Press(VK_TAB, w32::kShift));
        EXPECT_EQ(GetFocus(), GetDlgItem(hwnd, IDC_ORDER_SIZE));
        EXPECT_TRUE(u.Press('N', w32::kAlt));
        EXPECT_EQ(GetFocus(), GetDlgItem(hwnd, IDC_ORDER_NAME));
        // Enter in the edit control presses the default button. The hook takes that IDOK and ends
        // the dialog.
        EXPECT_TRUE(u.Press(VK_RETURN));
    });
    EXPECT_EQ(RunOrder(), IDOK);
    EXPECT_EQ(name, u"Ann B.");
    // 2 is the zero-based index of "Large", the third item added.
    EXPECT_EQ(size, 2);
    EXPECT_EQ(gift, BST_CHECKED);
    // What a person's actions bring: a change per character typed, the
    // combo box's choice from its dropped list, one click on the box, and
    // the default button's command.
    std::vector<int> combo;
    int changes = 0, gifts = 0;
    for (auto [id, code] : Notifications(dialog)) {
        if (id == IDC_ORDER_SIZE) combo.push_back(code);
        if (id == IDC_ORDER_NAME && code == EN_CHANGE) ++changes;
        if (id == IDC_ORDER_GIFT && code == BN_CLICKED) ++gifts;
    }
    // The combo box first gets focus, drops its list, confirms the choice, closes and reports the
    // change; all of this comes from Choose. Tick takes the focus away. Shift+Tab gives the focus
    // back, and Alt+N takes it away again.
    EXPECT_EQ(combo, (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE,
                                       CBN_KILLFOCUS, CBN_SETFOCUS, CBN_KILLFOCUS}));
    // Six EN_CHANGE, one for each of the six characters of "Ann B.".
    EXPECT_EQ(changes, 6);
    // Ticking the unchecked box takes one click, so one BN_CLICKED.
    EXPECT_EQ(gifts, 1);
    auto all = Notifications(dialog);
    EXPECT_NE(std::find(all.begin(), all.end(), std::pair<int, int>{IDOK, BN_CLICKED}), all.end());
    EXPECT_TRUE(user.UnansweredDialogs().empty());
}

// A program's own loop with a key filter (one that swallows Enter, as a
// wizard page does): the scripted user's keys meet the filter while the
// loop runs, and a modal dialog inside it runs its own loop, unfiltered.
TEST_F(Scripted, KeysGoThroughTheProgramsOwnLoop) {
    ScriptedUser user(FailTheTest());
    // A modeless dialog gets keyboard navigation only from a loop that passes messages to
    // IsDialogMessageW.
    HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ORDER), nullptr,
                                     LoggingDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
    HWND modal = nullptr;
    TheDialogHook() = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<INT_PTR> {
        // Only the modal dialog's IDOK ends it, with result 5. The modeless dialog's IDOK would
        // only be logged.
        if (message == WM_COMMAND && LOWORD(wParam) == IDOK && hwnd != dialog) {
            modal = hwnd;
            EndDialog(hwnd, 5);
            return TRUE;
        }
        return std::nullopt;
    };
    int swallowed = 0;
    INT_PTR modalResult = 0;
    {
        // While this object lives in the block, the scripted user's keys go through this filter.
        w32::ThreadMessageLoop loop([&](MSG& msg) {
            // The Enter key-down is counted and never dispatched, so IsDialogMessageW never turns
            // it into IDOK.
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN) {
                ++swallowed;
                return;
            }
            if (!IsDialogMessageW(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        });
        EXPECT_TRUE(user.Type(user.Control(dialog, IDC_ORDER_NAME), u"Ann"));
        EXPECT_TRUE(user.Press(VK_RETURN));
        // The modal dialog runs its own loop, which does not use the filter. The answer's Enter
        // therefore reaches IDOK, and the hook ends the dialog with 5.
        user.AnswerDialogTemplate(IDD_ORDER, [](ScriptedUser& u, HWND) { EXPECT_TRUE(u.Press(VK_RETURN)); });
        modalResult = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_ORDER), nullptr,
                                      LoggingDialogProc, 0);
    }
    // Counts the IDOK commands logged for one window.
    auto oks = [](HWND hwnd) {
        auto ids = Commands(hwnd);
        return std::count(ids.begin(), ids.end(), IDOK);
    };
    // Only the first Enter met the filter. The modal dialog's Enter went through its own loop.
    EXPECT_EQ(swallowed, 1);
    WCHAR name[16] = {};
    GetDlgItemTextW(dialog, IDC_ORDER_NAME, name, 16);
    EXPECT_EQ(std::u16string(name), u"Ann");  // typed through the loop's IsDialogMessageW
    EXPECT_EQ(oks(dialog), 0);
    EXPECT_EQ(modalResult, 5);
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(oks(modal), 1);
    // Without the program's loop, Enter presses the default button.
    EXPECT_TRUE(user.Press(VK_RETURN));
    // The filter's block has ended, so Enter now reaches the modeless dialog as IDOK.
    EXPECT_EQ(oks(dialog), 1);
    DestroyWindow(dialog);
}

TEST_F(Scripted, AnswersAModalDialogByCaption) {
    ScriptedUser user(FailTheTest());
    // Matches the dialog by its caption and answers with IDCANCEL. The hook turns IDCANCEL into 7,
    // so a result of 7 shows the answer went through the dialog's own command.
    user.AnswerDialog(u"Order", IDCANCEL);
    TheDialogHook() = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<INT_PTR> {
        if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
            EndDialog(hwnd, 7);
            return TRUE;
        }
        return std::nullopt;
    };
    EXPECT_EQ(RunOrder(), 7);
    EXPECT_TRUE(user.UnansweredDialogs().empty());
}

// A worker thread's message boxes without an owner are answered on the
// worker's thread, by their text or caption, while the thread that made
// the scripted user waits for the worker.
TEST_F(Scripted, AnswersAWorkersMessageBoxesWithoutAnOwner) {
    ScriptedUser user(FailTheTest());
    HWND main = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, u"Main", 0, RECT{0, 0, 200, 100});
    DWORD boxThread = 0, answeringThread = 0;
    // Starts at a value other than null. A null after the wait then shows that the answer ran and
    // found no owner.
    HWND owner = reinterpret_cast<HWND>(1);
    BOOL mainEnabled = FALSE;
    // The first box fits both answers and gets the one given for its text. The second box has
    // other text and fits only the caption answer.
    user.AnswerMessageBox(u"The tray is empty.", IDRETRY);
    user.AnswerDialog(u"Printing stopped", [&](ScriptedUser& u, HWND box) {
        answeringThread = GetCurrentThreadId();
        owner = GetWindow(box, GW_OWNER);
        mainEnabled = IsWindowEnabled(main);
        EXPECT_TRUE(u.Click(u.Control(box, IDCANCEL))) << u.LastFailure();
    });
    HANDLE worker = StartThread([&]() -> DWORD {
        boxThread = GetCurrentThreadId();
        const int first = MessageBoxW(nullptr, u"The tray is empty.", u"Printing stopped", MB_RETRYCANCEL);
        const int second = MessageBoxW(nullptr, u"Try later.", u"Printing stopped", MB_OKCANCEL | MB_ICONWARNING);
        // Packs both results into one exit code as first * 100 + second.
        return DWORD(first * 100 + second);
    });
    ASSERT_TRUE(worker);
    // The wait is bounded, so an unanswered box fails the test instead of hanging it.
    ASSERT_EQ(WaitForSingleObject(worker, 10000), WAIT_OBJECT_0);
    DWORD answers = 0;
    GetExitCodeThread(worker, &answers);
    CloseHandle(worker);
    EXPECT_EQ(answers, DWORD(IDRETRY * 100 + IDCANCEL));
    EXPECT_NE(boxThread, GetCurrentThreadId());
    EXPECT_EQ(answeringThread, boxThread);
    EXPECT_EQ(owner, nullptr);
    EXPECT_TRUE(mainEnabled);  // a box without an owner disables nothing of another thread
    EXPECT_TRUE(user.UnansweredDialogs().empty());
}

// A standing answer reads every message box no other answer fits, and
// leaves dialogs that are no message boxes to their own answers.
TEST_F(Scripted, AnswersEveryMessageBoxThatNoOtherAnswerFits) {
    ScriptedUser user(FailTheTest());
    std::vector<std::u16string> read;
    user.AnswerEveryMessageBox([&](ScriptedUser& u, HWND box) {
        read.push_back(w32::MessageBoxText(box));
        EXPECT_TRUE(u.Click(u.Control(box, IDOK))) << u.LastFailure();
    });
    user.AnswerMessageBox(u"Second", IDCANCEL);
    // "First" and "Third" fit only the standing answer and are read. "Second" goes to its own
    // answer, so it is missing from `read`.
    EXPECT_EQ(MessageBoxW(nullptr, u"First", u"Tool", MB_OKCANCEL), IDOK);
    EXPECT_EQ(MessageBoxW(nullptr, u"Second", u"Tool", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBoxW(nullptr, u"Third", u"Other", MB_OK | MB_ICONWARNING), IDOK);
    EXPECT_EQ(read, (std::vector<std::u16string>{u"First", u"Third"}));
    user.AnswerEveryMessageBox(nullptr);
    EXPECT_TRUE(user.UnansweredDialogs().empty());
}

TEST_F(Scripted, UnansweredModalDialogEndsWithMinusOneInsteadOfWaiting) {
    std::vector<std::string> reported;
    // Collects the reports instead of failing, because this test expects one.
    ScriptedUser user([&](const std::string& message) { reported.push_back(message); });
    w32::DebugLogClear();
    const ULONGLONG start = GetTickCount64();
    SetLastError(0);
    EXPECT_EQ(RunOrder(), -1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CANCELLED));
    EXPECT_GE(GetTickCount64() - start, 5000u);  // the time-out passed on the machine clock
    // The caption of the dialog that timed out is kept for the test to read.
    EXPECT_EQ(user.UnansweredDialogs(), std::vector<std::u16string>{u"Order"});
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("\"Order\" had no answer"), std::string::npos) << reported[0];
    EXPECT_NE(w32::DebugLogText().find("modal dialog \"Order\" had no answer"), std::string::npos);
}

TEST_F(Scripted, RefusesWhatAPersonCouldNotDoAndReportsWhatItCannotFind) {
    std::vector<std::string> reported;
    ScriptedUser user([&](const std::string& message) { reported.push_back(message); });
    HWND top = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, u"Host", 0, RECT{100, 100, 400, 300});
    // The caption is "&Go", yet Find matches "Go" and the class name "button".
    HWND button = CreateWindowExW(0, u"Button", u"&Go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 24, top,
                                  reinterpret_cast<HMENU>(INT_PTR(5)), nullptr, nullptr);
    HWND hidden = CreateWindowExW(0, u"Button", u"Later", WS_CHILD | BS_PUSHBUTTON, 10, 50, 80, 24, top,
                                  reinterpret_cast<HMENU>(INT_PTR(6)), nullptr, nullptr);
    EXPECT_EQ(user.Find(top, u"button", u"Go"), button);
    // Finding a hidden control is allowed. Only acting on it is refused.
    EXPECT_EQ(user.Control(top, 6), hidden);
    EXPECT_EQ(user.TopLevel(u"Host"), top);
    EXPECT_TRUE(reported.empty());

    EXPECT_FALSE(user.Click(hidden));
    EXPECT_NE(user.LastFailure().find("hidden"), std::string::npos) << user.LastFailure();
    // The popup covers the top-left part of the host, where the button lies, so a click there
    // would not reach the button.
    HWND cover = Make(WS_POPUP | WS_VISIBLE, nullptr, 0, u"Cover", 0, RECT{100, 100, 250, 250});
    EXPECT_FALSE(user.Click(button));
    EXPECT_NE(user.LastFailure().find("covered by Recorder \"Cover\""), std::string::npos) << user.LastFailure();
    DestroyWindow(cover);
    EXPECT_TRUE(user.Click(button)) << user.LastFailure();

    EXPECT_EQ(user.Control(top, 99), nullptr);
    EXPECT_EQ(user.TopLevel(u"Nowhere"), nullptr);
    // Only the failed lookups reach the reporter. The refused clicks above gave their reasons
    // through LastFailure alone.
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_NE(reported[0].find("no control with id 99"), std::string::npos) << reported[0];
    EXPECT_NE(reported[1].find("\"Nowhere\""), std::string::npos) << reported[1];
}

TEST_F(Scripted, ChoosesAListItemOutOfSightAndDoubleClicksIt) {
    ScriptedUser user(FailTheTest());
    HWND top = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, u"Host", 0, RECT{100, 100, 400, 300});
    HWND list = CreateWindowExW(0, u"ListBox", u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY, 10, 10, 150, 100,
                                top, reinterpret_cast<HMENU>(INT_PTR(8)), nullptr, nullptr);
    // Thirty items in a list 100 high put "Item 25" out of sight, so Choose has to scroll. This is
    // why the top index becomes greater than 0.
    for (int i = 0; i < 30; ++i) {
        std::u16string item = u"Item " + w32::FromUtf8(std::to_string(i));
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    }
    ClearLog();
    EXPECT_TRUE(user.Choose(list, u"Item 25")) << user.LastFailure();
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 25);
    EXPECT_GT(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);
    auto commands = [&] {
        std::vector<WPARAM> out;
        for (const auto& m : Logged()) {
            if (m.hwnd == top && m.message == WM_COMMAND) out.push_back(m.wParam);
        }
        return out;
    };
    // The list gets focus, then reports the selection. LBS_NOTIFY is what makes it send
    // LBN_SELCHANGE and LBN_DBLCLK.
    EXPECT_EQ(commands(), (std::vector<WPARAM>{MAKEWPARAM(8, LBN_SETFOCUS), MAKEWPARAM(8, LBN_SELCHANGE)}));
    EXPECT_FALSE(user.Choose(list, u"Item 99"));
    EXPECT_NE(user.LastFailure().find("no item \"Item 99\""), std::string::npos) << user.LastFailure();

    ClearLog();
    // A double click at the list's centre lands on whatever item is there.
    EXPECT_TRUE(user.DoubleClick(list));
    // The first click selects the item under the centre, and the second reports the double click.
    EXPECT_EQ(commands(), (std::vector<WPARAM>{MAKEWPARAM(8, LBN_SELCHANGE), MAKEWPARAM(8, LBN_DBLCLK)}));
}

TEST_F(Scripted, F1OnAControlSendsItsDialogWmHelpAboutIt) {
    std::vector<HELPINFO> seen;
    TheDialogHook() = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<INT_PTR> {
        if (message == WM_HELP) {
            // The HELPINFO is copied because lParam points to it only while the message is
            // handled.
            seen.push_back(*reinterpret_cast<const HELPINFO*>(lParam));
            return TRUE;
        }
        if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
            EndDialog(hwnd, IDCANCEL);
            return TRUE;
        }
        return std::nullopt;
    };
    ScriptedUser user(FailTheTest());
    HWND name = nullptr;
    user.AnswerDialogTemplate(IDD_ORDER, [&](ScriptedUser& u, HWND hwnd) {
        name = u.Control(hwnd, IDC_ORDER_NAME);
        // The click gives the edit control the focus, so the F1 that follows asks for help about
        // it.
        EXPECT_TRUE(u.Click(name)) << u.LastFailure();
        EXPECT_TRUE(u.Press(VK_F1));
        // With Shift, Ctrl or Alt held F1 asks for no help; nor do other keys.
        EXPECT_TRUE(u.Press(VK_F1, w32::kShift));
        EXPECT_TRUE(u.Press(VK_F1, w32::kCtrl));
        EXPECT_TRUE(u.Press(VK_F2));
        // Escape sends IDCANCEL, which the hook turns into the end of the dialog.
        EXPECT_TRUE(u.Press(VK_ESCAPE));
    });
    EXPECT_EQ(RunOrder(), IDCANCEL);
    // Only the plain F1 asked for help. dwContextId is 0 because no help id was set on the
    // control.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].cbSize, sizeof(HELPINFO));
    EXPECT_EQ(seen[0].iContextType, HELPINFO_WINDOW);
    EXPECT_EQ(seen[0].iCtrlId, IDC_ORDER_NAME);
    EXPECT_EQ(seen[0].hItemHandle, name);
    EXPECT_EQ(seen[0].dwContextId, 0u);
    // The text typed has no F1 in it.
    EXPECT_TRUE(Notifications(name).empty());
}

TEST_F(Scripted, HelpNobodyTakesGoesUpToTheOwner) {
    // Who got WM_HELP, and about what.
    static std::vector<std::pair<HWND, HELPINFO>> helped;
    helped.clear();
    WNDCLASSW wc{};
    // A lambda without captures converts to a WNDPROC.
    wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_HELP) {
            helped.emplace_back(hwnd, *reinterpret_cast<const HELPINFO*>(lParam));
            return TRUE;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    };
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = u"HelpOwner";
    RegisterClassW(&wc);
    // The same WNDCLASSW is registered again with DefWindowProcW as the procedure, under a second
    // class name.
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"HelpPasser";
    RegisterClassW(&wc);
    HWND owner = CreateWindowExW(0, u"HelpOwner", u"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    HWND popup = CreateWindowExW(0, u"HelpPasser", u"Popup", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40, 40, 200, 120,
                                 owner, nullptr, GetModuleHandleW(nullptr), nullptr);
    HWND button = CreateWindowExW(0, u"Button", u"Go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 60, 24, popup,
                                  reinterpret_cast<HMENU>(INT_PTR(77)), GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(button, nullptr);
    ScriptedUser user(FailTheTest());
    // The popup is made foreground and the button given focus, so the F1 key goes to the button.
    SetForegroundWindow(popup);
    SetFocus(button);
    ASSERT_EQ(GetFocus(), button);
    // The button and the popup leave it to DefWindowProcW: child to parent, popup to owner.
    EXPECT_TRUE(user.Press(VK_F1));
    ASSERT_EQ(helped.size(), 1u);
    EXPECT_EQ(helped[0].first, owner);
    // The HELPINFO passed up to the owner still describes the button where F1 was pressed.
    EXPECT_EQ(helped[0].second.iCtrlId, 77);
    EXPECT_EQ(helped[0].second.hItemHandle, button);
    // Destroying the owner also destroys the popup it owns and the popup's button.
    DestroyWindow(owner);
}

TEST_F(Scripted, PumpUntilWaitsOnTheMachineClockForAWorker) {
    ScriptedUser user(FailTheTest());
    HWND hwnd = Make(WS_OVERLAPPEDWINDOW);
    bool arrived = false;
    TheHook() = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // The hook runs where the posted WM_USER is dispatched, on this thread. `arrived` is set
        // only when PumpUntil dispatches it.
        if (message == WM_USER) arrived = true;
        return std::nullopt;
    };
    HANDLE worker = StartThread([hwnd]() -> DWORD {
        Sleep(3000);
        PostMessageW(hwnd, WM_USER, 0, 0);
        return 0;
    });
    ASSERT_TRUE(worker);
    const ULONGLONG start = GetTickCount64();
    EXPECT_TRUE(user.PumpUntil([&] { return arrived; }, 10000));
    // The worker sleeps 3000 ms of machine time, so the wait ends after that and before the 10000
    // ms limit.
    EXPECT_GE(GetTickCount64() - start, 3000u);
    EXPECT_LT(GetTickCount64() - start, 10000u);
    WaitForSingleObject(worker, INFINITE);
    CloseHandle(worker);
    // A condition that never holds returns false once the 1000 ms run out.
    EXPECT_FALSE(user.PumpUntil([] { return false; }, 1000));
}

TEST_F(Scripted, HoldsTheButtonOnTheMachineClockAndDragsThroughThePointsBetween) {
    ScriptedUser user(FailTheTest());
    HWND top = Make(WS_POPUP | WS_VISIBLE, nullptr, 0, u"Pad", 0, RECT{100, 100, 300, 200});
    std::vector<std::string> heard;
    ULONGLONG downAt = 0, upAt = 0;
    TheHook() = [&](HWND hwnd, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (hwnd != top) return std::nullopt;
        // The casts to short keep coordinates outside the window negative.
        const std::string at = std::to_string(short(LOWORD(lParam))) + "," + std::to_string(short(HIWORD(lParam)));
        if (message == WM_LBUTTONDOWN) {
            downAt = GetTickCount64();
            SetCapture(hwnd);  // as a control that follows a drag does
            heard.push_back("down " + at);
        } else if (message == WM_MOUSEMOVE && GetCapture() == hwnd) {
            heard.push_back("move " + at);
        } else if (message == WM_LBUTTONUP) {
            upAt = GetTickCount64();
            ReleaseCapture();
            heard.push_back("up " + at);
        }
        return std::nullopt;
    };
    EXPECT_TRUE(user.HoldAt(top, POINT{20, 30}, 700)) << user.LastFailure();
    // Holding the button without moving gives no WM_MOUSEMOVE between down and up. The 700 ms held
    // pass on the machine clock.
    EXPECT_EQ(heard, (std::vector<std::string>{"down 20,30", "up 20,30"}));
    EXPECT_GE(upAt - downAt, 700u);

    heard.clear();
    // The end may lie outside the window: the capture follows it there.
    EXPECT_TRUE(user.Drag(top, POINT{10, 10}, POINT{250, 50})) << user.LastFailure();
    // Goes from 10,10 to 250,50 in four equal steps of 60 across and 10 down: 70,20, then 130,30,
    // 190,40 and 250,50. The last point lies beyond the window's width of 200 and arrives only
    // through the capture.
    EXPECT_EQ(heard, (std::vector<std::string>{"down 10,10", "move 70,20", "move 130,30", "move 190,40",
                                               "move 250,50", "up 250,50"}));
    // Client x -500 lies left of the screen's edge, so the drag is refused before it starts.
    EXPECT_FALSE(user.Drag(top, POINT{10, 10}, POINT{-500, 10}));
    EXPECT_NE(user.LastFailure().find("off the screen"), std::string::npos) << user.LastFailure();
    EnableWindow(top, FALSE);
    EXPECT_FALSE(user.HoldAt(top, POINT{20, 30}, 100));
    EXPECT_NE(user.LastFailure().find("disabled"), std::string::npos) << user.LastFailure();
    // Only an up-down control has spin arrows.
    EXPECT_FALSE(user.PressSpinArrow(top, true));
    EXPECT_NE(user.LastFailure().find("not an up-down control"), std::string::npos) << user.LastFailure();
}

// A press, moves out of the button and back, and the release, taken as
// separate steps: between them the button shows what a person's hand does
// (pushed while the pointer is over it), and only a release over it clicks.
TEST_F(Scripted, PressesMovesAndReleasesAsStepsATestLooksBetween) {
    ScriptedUser user(FailTheTest());
    HWND top = Make(WS_POPUP | WS_VISIBLE, nullptr, 0, u"Pad", 0, RECT{100, 100, 400, 300});
    HWND button = CreateWindowExW(0, u"Button", u"Go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 24, top,
                                  reinterpret_cast<HMENU>(INT_PTR(5)), nullptr, nullptr);
    // BST_PUSHED is the button's pushed look.
    auto pushed = [&] { return (SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0; };
    auto clicks = [&] {
        const std::vector<LoggedMessage> logged = Logged();
        return std::count_if(logged.begin(), logged.end(), [&](const LoggedMessage& m) {
            return m.hwnd == top && m.message == WM_COMMAND && m.wParam == MAKEWPARAM(5, BN_CLICKED);
        });
    };

    ASSERT_TRUE(user.PressAt(button, POINT{40, 12})) << user.LastFailure();
    EXPECT_TRUE(pushed());
    // Point 150,12 is past the button's width of 80, so the pushed look drops. Point 30,5 brings
    // it back.
    ASSERT_TRUE(user.MoveThrough(button, {POINT{60, 12}, POINT{150, 12}})) << user.LastFailure();
    EXPECT_FALSE(pushed());
    ASSERT_TRUE(user.MoveThrough(button, {POINT{30, 5}})) << user.LastFailure();
    EXPECT_TRUE(pushed());
    EXPECT_EQ(clicks(), 0);
    // A release over the button clicks it once.
    ASSERT_TRUE(user.Release());
    EXPECT_FALSE(pushed());
    EXPECT_EQ(clicks(), 1);

    // Released outside: no click.
    ASSERT_TRUE(user.PressAt(button, POINT{40, 12})) << user.LastFailure();
    // Point 40,100 is below the button's height of 24, so the release there gives no click.
    ASSERT_TRUE(user.MoveThrough(button, {POINT{40, 100}})) << user.LastFailure();
    ASSERT_TRUE(user.Release());
    EXPECT_EQ(clicks(), 1);

    // A point off the screen moves the pointer nowhere.
    POINT before{}, after{};
    GetCursorPos(&before);
    // The first point is on the screen, but the whole path is refused. The pointer stays where it
    // was.
    EXPECT_FALSE(user.MoveThrough(button, {POINT{20, 20}, POINT{-5000, 0}}));
    EXPECT_NE(user.LastFailure().find("off the screen"), std::string::npos) << user.LastFailure();
    GetCursorPos(&after);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EnableWindow(button, FALSE);
    EXPECT_FALSE(user.PressAt(button, POINT{40, 12}));
    EXPECT_NE(user.LastFailure().find("disabled"), std::string::npos) << user.LastFailure();
}

TEST_F(Scripted, HoversForATimeOfTheMachineClockWhereAPersonCouldPoint) {
    ScriptedUser user(FailTheTest());
    HWND top = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, u"Host", 0, RECT{100, 100, 400, 300});
    // The button is disabled from the start.
    HWND button = CreateWindowExW(0, u"Button", u"Go", WS_CHILD | WS_VISIBLE | WS_DISABLED | BS_PUSHBUTTON, 10, 10,
                                  80, 24, top, reinterpret_cast<HMENU>(INT_PTR(5)), nullptr, nullptr);
    HWND hidden = CreateWindowExW(0, u"Button", u"Later", WS_CHILD | BS_PUSHBUTTON, 10, 50, 80, 24, top,
                                  reinterpret_cast<HMENU>(INT_PTR(6)), nullptr, nullptr);
    // A disabled window can be pointed at; the pointer rests there as long as asked.
    const ULONGLONG start = GetTickCount64();
    EXPECT_TRUE(user.Hover(button, 700)) << user.LastFailure();
    // Exactly 700 ms pass on the machine clock.
    EXPECT_EQ(GetTickCount64() - start, 700u);
    POINT pointer{};
    GetCursorPos(&pointer);
    EXPECT_EQ(WindowFromPoint(pointer), top);  // the disabled button gives way to its parent
    // A time of 0 still moves the pointer, to client point 250,150.
    EXPECT_TRUE(user.HoverAt(top, POINT{250, 150}, 0)) << user.LastFailure();
    GetCursorPos(&pointer);
    POINT client = pointer;
    ScreenToClient(top, &client);
    EXPECT_EQ(client.x, 250);
    EXPECT_EQ(client.y, 150);

    EXPECT_FALSE(user.Hover(hidden, 100));
    EXPECT_NE(user.LastFailure().find("cannot point at"), std::string::npos) << user.LastFailure();
    EXPECT_NE(user.LastFailure().find("hidden"), std::string::npos) << user.LastFailure();
    // Client x 5000 lies beyond the screen.
    EXPECT_FALSE(user.HoverAt(top, POINT{5000, 10}, 100));
    EXPECT_NE(user.LastFailure().find("off the screen"), std::string::npos) << user.LastFailure();
    // No tooltip shows.
    EXPECT_EQ(user.ShownTooltip(), u"");
}

}  // namespace
}  // namespace tam::test
