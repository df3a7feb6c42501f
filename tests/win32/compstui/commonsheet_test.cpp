// CommonPropertySheetUIW: the groups' callbacks in Windows' order (INIT,
// GET_INFO_HEADER of the top group, the sheet, DESTROY of the added group
// before its parent), CPSFUNC_SET_RESULT reaching the parent's SET_RESULT,
// the host's functions and their failures, and a group whose INIT or
// header fails ending the call with nothing shown.
#include <compstui.h>

#include "win32/comctl32/sheet_fixture.h"

namespace tam::test {
namespace {

using Lines = std::vector<std::string>;

// How the test's groups behave, set per test.
struct Behaviour {
    // When set, TopGroup's INIT fails with ERROR_GEN_FAILURE only after it has already added its
    // page and, if asked, the child group, so the log shows what the host undoes.
    bool topInitFails = false;
    // When set, GET_INFO_HEADER fails with ERROR_BAD_FORMAT before it touches the header.
    bool headerFails = false;
    // When set, TopGroup adds page A at INIT; without it and without a child, no group adds a
    // page, which the "no page" case relies on.
    bool topAddsPage = true;
    // When set, TopGroup adds ChildGroup at INIT with 77 as its lParam.
    bool addsChild = true;
};
// Globals, because the group callbacks and the page hook are plain functions with no way to carry
// test state; SetUp resets them for each test.
Behaviour behaviour;
// Filled in by ChildGroup's INIT. The page hook and the test steps use it as the group handle for
// host calls, and ReasonLine requires every SET_RESULT's hSetResult to equal it.
HANDLE childHandle = nullptr;
// Captured at TopGroup's INIT so that code running later, in the page hook and in script steps,
// can call the host's functions.
PFNCOMPROPSHEET hostFunction = nullptr;

// Builds one log line per callback, for example "top SET_RESULT 1" or "child DESTROY 0". DESTROY
// carries its lParam, which is 1 after OK and 0 after Cancel or a failure in these tests.
std::string ReasonLine(const char* group, const PROPSHEETUI_INFO* info, LPARAM lParam) {
    const char* names[] = {"INIT", "GET_INFO_HEADER", "DESTROY", "SET_RESULT"};
    // The reason value indexes names directly; any value above 3 shows as "?".
    std::string line = std::string(group) + " " + (info->Reason <= 3 ? names[info->Reason] : "?");
    if (info->Reason == PROPSHEETUI_REASON_DESTROY) line += " " + std::to_string(lParam);
    if (info->Reason == PROPSHEETUI_REASON_SET_RESULT) {
        auto result = reinterpret_cast<const SETRESULT_INFO*>(lParam);
        line += " " + std::to_string(result->Result);
        EXPECT_EQ(result->hSetResult, childHandle);
    }
    return line;
}

// The added group: one page (B), and the result CPSUI_OK when B applies.
LONG CALLBACK ChildGroup(PPROPSHEETUI_INFO info, LPARAM lParam) {
    SheetTest::Log().push_back(ReasonLine("child", info, lParam));
    // The 77 that TopGroup passed with ADD_PFNPROPSHEETUIW must arrive both as lParamInit and as
    // the INIT call's lParam.
    if (info->Reason == PROPSHEETUI_REASON_INIT) {
        EXPECT_EQ(info->lParamInit, 77);
        EXPECT_EQ(lParam, 77);
        childHandle = info->hComPropSheet;
        // The page is copied into a local so that the address given to the host stays valid for
        // the whole call.
        PROPSHEETPAGEW page = SheetTest::TwoPages()[1];
        // A zero answer from the host becomes ERR_CPSUI_GETLASTERROR, leaving the host's own last
        // error for the caller to read.
        return info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW, reinterpret_cast<LPARAM>(&page),
                                     0)
                   ? 1
                   : ERR_CPSUI_GETLASTERROR;
    }
    return 1;
}

// Every call must carry the full structure size and the Unicode flag, whatever the reason.
LONG CALLBACK TopGroup(PPROPSHEETUI_INFO info, LPARAM lParam) {
    SheetTest::Log().push_back(ReasonLine("top", info, lParam));
    EXPECT_EQ(info->cbSize, sizeof(PROPSHEETUI_INFO));
    EXPECT_EQ(info->Flags, PSUIINFO_UNICODE);
    switch (info->Reason) {
        case PROPSHEETUI_REASON_INIT: {
            hostFunction = info->pfnComPropSheet;
            // GET_INFO_HEADER checks for this 5, which shows that UserData persists between calls
            // to the same group.
            info->UserData = 5;
            if (behaviour.topAddsPage) {
                PROPSHEETPAGEW page = SheetTest::TwoPages()[0];
                if (!info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW,
                                           reinterpret_cast<LPARAM>(&page), 0))
                    return ERR_CPSUI_GETLASTERROR;
            }
            if (behaviour.addsChild &&
                !info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PFNPROPSHEETUIW,
                                       reinterpret_cast<LPARAM>(ChildGroup), 77))
                return ERR_CPSUI_GETLASTERROR;
            // Failing here, after A (and maybe the child) was added, lets the "init" case check
            // that A is released even though the group never reached DESTROY.
            if (behaviour.topInitFails) {
                SetLastError(ERROR_GEN_FAILURE);
                return ERR_CPSUI_GETLASTERROR;
            }
            return 1;
        }
        case PROPSHEETUI_REASON_GET_INFO_HEADER: {
            EXPECT_EQ(info->UserData, 5u);
            if (behaviour.headerFails) {
                SetLastError(ERROR_BAD_FORMAT);
                return ERR_CPSUI_GETLASTERROR;
            }
            auto header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
            // With PSUIHDRF_PROPTITLE the sheet's caption becomes "Korvan Properties", and
            // PSUIHDRF_NOAPPLYNOW removes the Apply button; the first test checks both.
            header->pTitle = const_cast<LPWSTR>(u"Korvan");
            header->Flags = PSUIHDRF_PROPTITLE | PSUIHDRF_NOAPPLYNOW;
            return 1;
        }
        case PROPSHEETUI_REASON_SET_RESULT:
            // The child's result plus 40, so CPSUI_OK (1) becomes the 41 that the first test reads
            // back through Show's result.
            info->Result = ULONG_PTR(reinterpret_cast<SETRESULT_INFO*>(lParam)->Result) + 40;
            return 1;
        default:
            return 1;
    }
}

class CommonSheetTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        behaviour = Behaviour{};
        childHandle = nullptr;
        // Page B tells the host its result when it applies.
        Hook() = [](HWND page, UINT code) {
            // When B applies, the hook calls SET_RESULT with the child's handle as both the group
            // and the lParam. The answer is logged after the top group's SET_RESULT line, so the
            // log shows that the call reaches the parent before it returns.
            if (code == PSN_APPLY && Letter(page) == 'B') {
                Log().push_back("B sets result");
                Log().push_back("answer " + std::to_string(hostFunction(childHandle, CPSFUNC_SET_RESULT,
                                                                        reinterpret_cast<LPARAM>(childHandle),
                                                                        CPSUI_OK)));
            }
        };
    }
    // Queues the steps for the sheet, then runs the whole call with TopGroup and an lParam of 0.
    LONG Show(std::vector<Step> steps, DWORD* result) {
        Script().assign(steps.begin(), steps.end());
        return CommonPropertySheetUIW(owner_, TopGroup, 0, result);
    }
};

TEST_F(CommonSheetTest, GroupsAreCalledInWindowsOrderAndResultsGoToTheParent) {
    DWORD result = 0;
    std::u16string title;
    bool hasApply = true;
    EXPECT_EQ(Show({[&](HWND sheet) {
                        WCHAR text[64] = {};
                        GetWindowTextW(sheet, text, 64);
                        title = text;
                        hasApply = GetDlgItem(sheet, kApplyId) != nullptr;
                        // The top group counts its pages and those of the group it added.
                        EXPECT_EQ(hostFunction(childHandle, CPSFUNC_GET_PAGECOUNT, 0, 0), 1);
                    },
                    ClickTab(1), Click(IDOK)},
                   &result),
              CPSUI_OK);
    EXPECT_EQ(result, 41u);  // the top group's Result after its SET_RESULT
    EXPECT_EQ(title, u"Korvan Properties");
    EXPECT_FALSE(hasApply);
    // Both INITs and the page ADDREFs come before the header. Pages are created only when their
    // tab is first shown. A applies before B, pages are released before any DESTROY, and the child
    // is destroyed before its parent.
    EXPECT_EQ(Log(), (Lines{"top INIT", "A ADDREF", "child INIT", "B ADDREF", "top GET_INFO_HEADER",
                            "A CREATE", "A INIT", "A SETACTIVE",
                            "A KILLACTIVE", "B CREATE", "B INIT", "B SETACTIVE",
                            "B KILLACTIVE", "A APPLY 1", "B APPLY 1", "B sets result", "top SET_RESULT 1", "answer 1",
                            "A RELEASE", "B RELEASE", "child DESTROY 1", "top DESTROY 1"}));
}

TEST_F(CommonSheetTest, CancelledSheetAnswersCancel) {
    DWORD result = 9;
    EXPECT_EQ(Show({Click(IDCANCEL)}, &result), CPSUI_CANCEL);
    // Cancel overwrites the 9 with 0, and each DESTROY carries 0.
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(Lines(Log().end() - 2, Log().end()), (Lines{"child DESTROY 0", "top DESTROY 0"}));
}

TEST_F(CommonSheetTest, FailingGroupEndsTheCallWithNothingShown) {
    struct FailCase {
        const char* name;
        Behaviour behaviour;
        DWORD error;
        Lines log;
    };
    // Behaviour fields in order: topInitFails, headerFails, topAddsPage, addsChild. The "init"
    // case adds A but no child, so no child lines appear. The "no page" case succeeds in both
    // callbacks, yet the call still fails with ERROR_INVALID_DATA because there is nothing to
    // show.
    const FailCase cases[] = {
        {"init", {true, false, true, false}, ERROR_GEN_FAILURE, {"top INIT", "A ADDREF", "A RELEASE"}},
        {"header", {false, true, true, true}, ERROR_BAD_FORMAT,
         {"top INIT", "A ADDREF", "child INIT", "B ADDREF", "top GET_INFO_HEADER", "child DESTROY 0", "B RELEASE",
          "top DESTROY 0", "A RELEASE"}},
        {"no page", {false, false, false, false}, ERROR_INVALID_DATA,
         {"top INIT", "top GET_INFO_HEADER", "top DESTROY 0"}},
    };
    for (const FailCase& c : cases) {
        Log().clear();
        behaviour = c.behaviour;
        DWORD result = 0;
        // Cleared first so that the error checked below can only come from this call.
        SetLastError(0);
        EXPECT_EQ(Show({}, &result), ERR_CPSUI_GETLASTERROR) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
        EXPECT_EQ(Log(), c.log) << c.name;
        // After a failure, the owner window is still enabled.
        EXPECT_TRUE(IsWindowEnabled(owner_)) << c.name;
    }
    SetLastError(0);
    // A null group function is refused with ERROR_INVALID_PARAMETER, with no result pointer given.
    EXPECT_EQ(CommonPropertySheetUIW(owner_, nullptr, 0, nullptr), ERR_CPSUI_GETLASTERROR);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(CommonSheetTest, HostFunctionsFailAsWindowsFailsThem) {
    std::vector<std::pair<std::string, DWORD>> seen;
    // Records the call's name and whether it succeeded; the last error is kept only for failures,
    // so a success pairs with 0.
    auto call = [&](const std::string& name, HANDLE group, UINT function, LPARAM a, LPARAM b) {
        SetLastError(0);
        LONG_PTR answer = hostFunction(group, function, a, b);
        seen.push_back({name + " " + std::to_string(answer != 0), answer ? 0 : GetLastError()});
        return answer;
    };
    EXPECT_EQ(Show({[&](HWND) {
                        // Pages are added before the sheet shows, not while it does.
                        PROPSHEETPAGEW page = TwoPages()[0];
                        call("add while shown", childHandle, CPSFUNC_ADD_PROPSHEETPAGEW,
                             reinterpret_cast<LPARAM>(&page), 0);
                        call("unknown", childHandle, 999, 0, 0);
                        call("not done", childHandle, CPSFUNC_LOAD_CPSUI_STRINGW, 0, 0);
                        // 0x1234 is a value the host never handed out, so it is refused as a
                        // handle.
                        call("bad handle", reinterpret_cast<HANDLE>(0x1234), CPSFUNC_GET_PAGECOUNT, 0, 0);
                        call("delete while shown", childHandle, CPSFUNC_DELETE_HCOMPROPSHEET, 0, 0);
                    },
                    Click(IDCANCEL)},
                   nullptr),
              CPSUI_CANCEL);
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, DWORD>>{
                        {"add while shown 0", ERROR_NOT_SUPPORTED},
                        {"unknown 0", ERROR_INVALID_FUNCTION},
                        {"not done 0", ERROR_NOT_SUPPORTED},
                        {"bad handle 0", ERROR_INVALID_HANDLE},
                        {"delete while shown 0", ERROR_NOT_SUPPORTED},
                    }));
}

}  // namespace
}  // namespace tam::test
