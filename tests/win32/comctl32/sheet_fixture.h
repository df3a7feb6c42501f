// A machine with two test pages ("A" General, "B" Finishing) whose dialog
// procedures and callbacks write what they get into one log, in order:
//   "A ADDREF", "A CREATE", "A RELEASE"       the page callback
//   "A INIT"                                  WM_INITDIALOG
//   "A SETACTIVE", "A APPLY 1", "A RESET 0"   notifications (with lParam
//                                             for PSN_APPLY and PSN_RESET)
//   "A WM_HELP 1001"                          WM_HELP about a control
//   "A QUERYSIBLINGS 7 8"                     PSM_QUERYSIBLINGS, its params
// A page answers a notification with what the test set in `answers`
// (through DWLP_MSGRESULT), and runs the test's hook first when there is one;
// InitHook runs when a page gets WM_INITDIALOG.
//
// A modal sheet is driven from its owner's WM_ENTERIDLE: each time its
// loop is idle the next step of the script runs with the sheet's window.
// A sheet still open once the script is done is cancelled, and the test
// fails, so that nothing waits.
#pragma once
#include <commctrl.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/machine_fixture.h"
#include "support/owner_window.h"
#include "win32/comctl32/pages_res.h"

namespace tam::test {

// The id of a sheet's Apply button.
constexpr int kApplyId = 0x3021;

class SheetTest : public MachineTest {
protected:
    using Step = std::function<void(HWND sheet)>;
    using PageHook = std::function<void(HWND page, UINT code)>;
    using InitHookFunction = std::function<void(HWND page)>;

    void SetUp() override {
        MachineTest::SetUp();
        Log().clear();
        Answers().clear();
        Hook() = nullptr;
        InitHook() = nullptr;
        Script().clear();
        RefuseCreate().clear();
        owner_ = MakeOwnerWindow(u"SheetOwner", OwnerProc, u"Owner", 640, 480);
        ASSERT_NE(owner_, nullptr);
    }

    void TearDown() override {
        if (IsWindow(owner_)) DestroyWindow(owner_);
        Hook() = nullptr;
        InitHook() = nullptr;
        MachineTest::TearDown();
    }

public:

    static std::vector<std::string>& Log() {
        static std::vector<std::string> log;
        return log;
    }
    // Per page letter and notification code (or PSM_QUERYSIBLINGS): the
    // page's DWLP_MSGRESULT.
    static std::map<std::pair<char, UINT>, LRESULT>& Answers() {
        static std::map<std::pair<char, UINT>, LRESULT> answers;
        return answers;
    }
    static PageHook& Hook() {
        static PageHook hook;
        return hook;
    }
    // Runs in each page's WM_INITDIALOG, after the page logged it.
    static InitHookFunction& InitHook() {
        static InitHookFunction hook;
        return hook;
    }
    static std::deque<Step>& Script() {
        static std::deque<Step> script;
        return script;
    }
    // Pages whose callback answers 0 to PSPCB_CREATE.
    static std::string& RefuseCreate() {
        static std::string pages;
        return pages;
    }

    // The log from the first line that starts with `from` on.
    static std::vector<std::string> LogFrom(size_t at) {
        return std::vector<std::string>(Log().begin() + std::min(at, Log().size()), Log().end());
    }

    static PROPSHEETPAGEW Page(char letter, int templateId, DWORD flags = PSP_USECALLBACK) {
        PROPSHEETPAGEW page{};
        page.dwSize = sizeof(page);
        page.dwFlags = flags;
        page.hInstance = GetModuleHandleW(nullptr);
        page.pszTemplate = MAKEINTRESOURCEW(templateId);
        page.pfnDlgProc = PageProc;
        page.pfnCallback = PageCallback;
        page.lParam = letter;
        return page;
    }

    // The usual pair: A General with its template's caption, B Finishing
    // titled from the string table.
    static std::vector<PROPSHEETPAGEW> TwoPages() {
        PROPSHEETPAGEW b = Page('B', IDD_PAGE_FINISHING, PSP_USECALLBACK | PSP_USETITLE);
        b.pszTitle = MAKEINTRESOURCEW(IDS_FINISHING_TITLE);
        return {Page('A', IDD_PAGE_GENERAL), b};
    }

    PROPSHEETHEADERW Header(const std::vector<PROPSHEETPAGEW>& pages, DWORD flags = 0) const {
        PROPSHEETHEADERW header{};
        header.dwSize = sizeof(header);
        header.dwFlags = PSH_PROPSHEETPAGE | flags;
        header.hwndParent = owner_;
        header.hInstance = GetModuleHandleW(nullptr);
        header.pszCaption = u"Korvan";
        header.nPages = UINT(pages.size());
        header.ppsp = pages.data();
        return header;
    }

    // Runs the sheet modally with the script given.
    INT_PTR Run(const std::vector<PROPSHEETPAGEW>& pages, std::vector<Step> steps, DWORD flags = 0) {
        Script().assign(steps.begin(), steps.end());
        PROPSHEETHEADERW header = Header(pages, flags);
        return PropertySheetW(&header);
    }

    // Steps a person takes.
    static Step Click(int id) {
        return [id](HWND sheet) {
            HWND button = GetDlgItem(sheet, id);
            ASSERT_NE(button, nullptr) << "no button " << id;
            SendMessageW(button, BM_CLICK, 0, 0);
        };
    }
    static Step ClickTab(int index) {
        return [index](HWND sheet) {
            HWND tab = TabOf(sheet);
            RECT r{};
            ASSERT_TRUE(SendMessageW(tab, TCM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r)));
            LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            SendMessageW(tab, WM_LBUTTONDOWN, MK_LBUTTON, at);
            SendMessageW(tab, WM_LBUTTONUP, 0, at);
        };
    }
    static Step ClickOnPage(int id) {
        return [id](HWND sheet) {
            HWND page = CurrentPage(sheet);
            ASSERT_NE(GetDlgItem(page, id), nullptr);
            SendMessageW(GetDlgItem(page, id), BM_CLICK, 0, 0);
        };
    }
    static Step Do(std::function<void(HWND)> f) { return f; }

    static HWND TabOf(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0)); }
    static HWND CurrentPage(HWND sheet) {
        return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    }
    static char Letter(HWND page) { return char(GetWindowLongPtrW(page, DWLP_USER)); }

    HWND owner_ = nullptr;

private:
    static std::string Name(UINT code) {
        switch (code) {
            case PSN_SETACTIVE: return "SETACTIVE";
            case PSN_KILLACTIVE: return "KILLACTIVE";
            case PSN_APPLY: return "APPLY";
            case PSN_RESET: return "RESET";
            case PSN_HELP: return "HELP";
            case PSN_QUERYCANCEL: return "QUERYCANCEL";
            default: return "notify " + std::to_string(int(code));
        }
    }

    static INT_PTR CALLBACK PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) {
            auto psp = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
            SetWindowLongPtrW(hwnd, DWLP_USER, psp->lParam);
            Log().push_back(std::string(1, char(psp->lParam)) + " INIT");
            if (InitHook()) InitHook()(hwnd);
            return TRUE;
        }
        if (message == WM_HELP) {
            // F1 on one of the page's controls.
            auto info = reinterpret_cast<const HELPINFO*>(lParam);
            Log().push_back(std::string(1, Letter(hwnd)) + " WM_HELP " + std::to_string(info->iCtrlId));
            return TRUE;
        }
        if (message == PSM_QUERYSIBLINGS) {
            const char letter = Letter(hwnd);
            Log().push_back(std::string(1, letter) + " QUERYSIBLINGS " + std::to_string(wParam) + " " +
                            std::to_string(lParam));
            auto it = Answers().find({letter, PSM_QUERYSIBLINGS});
            SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, it == Answers().end() ? 0 : it->second);
            return TRUE;
        }
        if (message != WM_NOTIFY) return FALSE;
        auto notify = reinterpret_cast<const PSHNOTIFY*>(lParam);
        const char letter = Letter(hwnd);
        std::string line = std::string(1, letter) + " " + Name(notify->hdr.code);
        if (notify->hdr.code == PSN_APPLY || notify->hdr.code == PSN_RESET)
            line += " " + std::to_string(notify->lParam);
        Log().push_back(line);
        EXPECT_EQ(notify->hdr.hwndFrom, GetParent(hwnd));
        if (Hook()) Hook()(hwnd, notify->hdr.code);
        if (!IsWindow(hwnd)) return TRUE;
        auto it = Answers().find({letter, notify->hdr.code});
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, it == Answers().end() ? 0 : it->second);
        return TRUE;
    }

    static UINT CALLBACK PageCallback(HWND hwnd, UINT message, PROPSHEETPAGEW* psp) {
        EXPECT_EQ(hwnd, nullptr);
        const char letter = char(psp->lParam);
        const char* names[] = {"ADDREF", "RELEASE", "CREATE"};
        Log().push_back(std::string(1, letter) + " " + (message <= 2 ? names[message] : "?"));
        if (message == PSPCB_CREATE && RefuseCreate().find(letter) != std::string::npos) return 0;
        return 1;
    }

    static LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX) {
            HWND sheet = reinterpret_cast<HWND>(lParam);
            if (Script().empty()) {
                ADD_FAILURE() << "the sheet is still open after the script";
                PostMessageW(sheet, WM_COMMAND, IDCANCEL, 0);
                Answers().clear();
                return 0;
            }
            Step step = Script().front();
            Script().pop_front();
            step(sheet);
            // Wakes the loop for the next step.
            if (IsWindow(sheet)) PostMessageW(sheet, WM_NULL, 0, 0);
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
};

}  // namespace tam::test
