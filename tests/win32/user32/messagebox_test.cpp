// Message boxes: the buttons of each style and what each answers, Esc and
// the Close box, the default button, the owner and the thread's windows
// while a box runs, Help, boxes on a worker thread, refused styles, ANSI
// texts, and where the icon, the text and the buttons go. Each box is
// answered from inside its own loop (messagebox_answer.h).
#include <filesystem>

#include "user32/capture.h"
#include "user32/messagebox.h"
#include "support/test_picture.h"
#include "win32/kernel32/thread_helpers.h"
#include "win32/user32/messagebox_answer.h"
#include "win32/user32/window_fixture.h"

namespace tam::test {
namespace {

// Fixture for the box tests: Show runs MessageBoxW through AnswerMessageBox, so each answer lambda
// runs inside the box's own loop, and ClientRectOf gives where a control sits in the box's client
// area.
class MessageBoxTest : public WindowTest {
protected:
    // Shows a box answered by `answer`; the box's answer.
    static int Show(UINT style, BoxAnswer answer, HWND owner = nullptr, LPCWSTR text = u"Text",
                    LPCWSTR caption = u"Caption") {
        // The lambda captures the arguments by reference, which holds because AnswerMessageBox
        // calls it before it returns.
        return AnswerMessageBox(std::move(answer), [&] { return MessageBoxW(owner, text, caption, style); });
    }

    // GetWindowRect gives screen coordinates, and MapWindowPoints from the screen (null) into the
    // box moves both corners of the RECT, read as two POINTs, into client coordinates. For
    // example, a button at screen (410, 320) in a box whose client origin is at (400, 300) comes
    // out at (10, 20).
    static RECT ClientRectOf(HWND box, int id) {
        HWND control = GetDlgItem(box, id);
        RECT r{};
        GetWindowRect(control, &r);
        MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
};

// Each button set: its buttons in order with their texts, what Esc and the
// Close box answer (0: nothing, the box stays), and the Close box's state.
struct ButtonSetCase {
    const char* name;
    UINT style;
    // The expected control ids of the Button children, in the order the box's child list holds
    // them.
    std::vector<int> ids;
    // The texts as the buttons hold them, with their & mnemonic markers.
    std::vector<std::u16string> texts;
    // Also decides the Close item of the system menu: it is expected grayed exactly when this is
    // 0.
    int escape;  // 0: Esc and Close do nothing
};

const ButtonSetCase kButtonSets[] = {
    {"Ok", MB_OK, {IDOK}, {u"OK"}, IDOK},
    {"OkCancel", MB_OKCANCEL, {IDOK, IDCANCEL}, {u"OK", u"Cancel"}, IDCANCEL},
    {"AbortRetryIgnore", MB_ABORTRETRYIGNORE, {IDABORT, IDRETRY, IDIGNORE}, {u"&Abort", u"&Retry", u"&Ignore"}, 0},
    {"YesNoCancel", MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, {u"&Yes", u"&No", u"Cancel"}, IDCANCEL},
    {"YesNo", MB_YESNO, {IDYES, IDNO}, {u"&Yes", u"&No"}, 0},
    {"RetryCancel", MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, {u"&Retry", u"Cancel"}, IDCANCEL},
    {"CancelTryContinue", MB_CANCELTRYCONTINUE, {IDCANCEL, IDTRYAGAIN, IDCONTINUE},
     {u"Cancel", u"&Try Again", u"&Continue"}, IDCANCEL},
    {"OkHelp", MB_OK | MB_HELP, {IDOK, IDHELP}, {u"OK", u"Help"}, IDOK},
    {"YesNoHelp", MB_YESNO | MB_HELP, {IDYES, IDNO, IDHELP}, {u"&Yes", u"&No", u"Help"}, 0},
};

// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo(const ButtonSetCase& c, std::ostream* os) { *os << c.name; }

class MessageBoxButtonSets : public MessageBoxTest, public testing::WithParamInterface<ButtonSetCase> {};

TEST_P(MessageBoxButtonSets, ShowsTheSetAndAnswersEachButtonEscAndClose) {
    const ButtonSetCase& c = GetParam();
    // The buttons, left to right, are the set's; the focus and the default are the first.
    std::vector<int> ids;
    std::vector<std::u16string> texts;
    int focused = 0;
    LRESULT defId = 0;
    UINT closeState = 0;
    // Esc is posted before the click, so the box handles it first; when Esc does nothing, the
    // click on the last button ends the box.
    const int firstAnswer = Show(c.style, [&](HWND box) {
        // Walks the box's children in window order and keeps only the Button class, which leaves
        // out the icon and the text controls.
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            WCHAR cls[16] = {};
            GetClassNameW(child, cls, 16);
            if (std::u16string(cls) != u"Button") continue;
            ids.push_back(GetDlgCtrlID(child));
            texts.push_back(WindowTextOf(child));
        }
        focused = GetDlgCtrlID(GetFocus());
        // When a default button exists, DM_GETDEFID answers its id in the low word and DC_HASDEFID
        // in the high word.
        defId = SendMessageW(box, DM_GETDEFID, 0, 0);
        closeState = GetMenuState(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND);
        PressBoxKey(box, VK_ESCAPE);
        ClickBoxButton(box, c.ids.back());
    });
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(texts, c.texts);
    // Stops here if the walk found no buttons at all.
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(focused, c.ids[0]);
    EXPECT_EQ(defId, MAKELONG(c.ids[0], DC_HASDEFID));
    // For example, YesNo has escape 0, so its Close item must be grayed; OkCancel has IDCANCEL, so
    // its Close item must not be.
    EXPECT_EQ((closeState & MF_GRAYED) != 0, c.escape == 0);
    // Esc ends the box with its answer, else the click on the last button does
    // (Help leaves the box open, so a set that ends in Help stays unanswered).
    const int last = c.ids.back() == IDHELP ? kUnansweredBox : c.ids.back();
    EXPECT_EQ(firstAnswer, c.escape ? c.escape : last);

    // CloseBox sends, so the IDCANCEL that the Close item posts is queued ahead of the click
    // posted after it; the outcome must match Esc's.
    EXPECT_EQ(Show(c.style, [&](HWND box) {
                  CloseBox(box);
                  ClickBoxButton(box, c.ids.back());
              }),
              c.escape ? c.escape : last);

    // Each button other than Help must end its own box with its own id.
    for (int id : c.ids) {
        if (id == IDHELP) continue;
        EXPECT_EQ(Show(c.style, [&](HWND box) { ClickBoxButton(box, id); }), id) << "button " << id;
    }
}

// Uses the case's name as the test name's suffix, as in
// All/MessageBoxButtonSets.ShowsTheSetAndAnswersEachButtonEscAndClose/OkCancel.
INSTANTIATE_TEST_SUITE_P(All, MessageBoxButtonSets, testing::ValuesIn(kButtonSets),
                         [](const testing::TestParamInfo<ButtonSetCase>& info) { return info.param.name; });

struct DefaultCase {
    UINT style;
    // The button expected to be the default: it must hold the focus and the default id, look like
    // a default button, and answer Enter.
    int id;
};

TEST_F(MessageBoxTest, DefaultButtonTakesTheFocusAndEnter) {
    const DefaultCase cases[] = {
        {MB_YESNOCANCEL | MB_DEFBUTTON1, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON4, IDYES},  // past the set: the first
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDIGNORE},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, IDCONTINUE},
    };
    for (const DefaultCase& c : cases) {
        int focused = 0;
        LRESULT defId = 0;
        bool defaultLook = false;
        const int answer = Show(c.style, [&](HWND box) {
            focused = GetDlgCtrlID(GetFocus());
            defId = SendMessageW(box, DM_GETDEFID, 0, 0);
            // BS_TYPEMASK isolates the push button's type bits, which for the default button must
            // be BS_DEFPUSHBUTTON.
            defaultLook = (GetWindowLongW(GetDlgItem(box, c.id), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
            PressBoxKey(box, VK_RETURN);
        });
        // The style is printed in hex so that a failure shows which case it comes from.
        EXPECT_EQ(answer, c.id) << std::hex << c.style;
        EXPECT_EQ(focused, c.id) << std::hex << c.style;
        EXPECT_EQ(defId, MAKELONG(c.id, DC_HASDEFID)) << std::hex << c.style;
        EXPECT_TRUE(defaultLook) << std::hex << c.style;
    }
}

TEST_F(MessageBoxTest, MnemonicChoosesAButton) {
    // A posted 'n' on the focused button must pick the button whose text is &No; the box parameter
    // goes unused.
    EXPECT_EQ(Show(MB_YESNOCANCEL, [](HWND box) { PostMessageW(GetFocus(), WM_CHAR, u'n', 1); (void)box; }), IDNO);
}

TEST_F(MessageBoxTest, OwnerIsDisabledWhileTheBoxRunsAndEnabledAfter) {
    HWND owner = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // The owner is made active first, so the test can check that activation comes back to it once
    // the box is gone.
    SetActiveWindow(owner);
    HWND shownBox = nullptr, boxOwner = nullptr, active = nullptr;
    bool ownerEnabled = true;
    std::u16string caption, text, textById;
    // The doubled ampersand must come back unchanged, and the null caption must show as the
    // caption checked below.
    const int answer = Show(
        MB_OKCANCEL | MB_ICONQUESTION,
        [&](HWND box) {
            shownBox = box;
            boxOwner = GetWindow(box, GW_OWNER);
            // Read while the box runs, since the owner must be enabled again once MessageBoxW
            // returns.
            ownerEnabled = IsWindowEnabled(owner);
            active = GetActiveWindow();
            caption = WindowTextOf(box);
            text = w32::MessageBoxText(box);
            // The control with kMessageBoxTextId must hold the same text that MessageBoxText
            // reads.
            textById = WindowTextOf(GetDlgItem(box, w32::kMessageBoxTextId));
            ClickBoxButton(box, IDOK);
        },
        owner, u"Save && quit?", nullptr);
    EXPECT_EQ(answer, IDOK);
    EXPECT_EQ(boxOwner, owner);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_EQ(active, shownBox);
    EXPECT_EQ(caption, u"Error");  // a null caption
    EXPECT_EQ(text, u"Save && quit?");
    EXPECT_EQ(textById, text);
    EXPECT_FALSE(IsWindow(shownBox));
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    // A plain window is no message box, and MessageBoxText answers empty for it.
    EXPECT_FALSE(w32::IsMessageBox(owner));
    EXPECT_EQ(w32::MessageBoxText(owner), u"");
}

TEST_F(MessageBoxTest, StyleOptionsReachTheBoxWindow) {
    struct OptionCase {
        UINT style;
        DWORD exStyle;  // of the box, within the bits checked
    };
    // Only these two bits are compared, because the box's window carries other extended styles as
    // well.
    constexpr DWORD kChecked = WS_EX_TOPMOST | WS_EX_RTLREADING;
    const OptionCase cases[] = {
        {MB_OK, 0},
        {MB_OK | MB_TOPMOST, WS_EX_TOPMOST},
        {MB_OK | MB_SYSTEMMODAL, WS_EX_TOPMOST},
        {MB_OK | MB_RTLREADING, WS_EX_RTLREADING},
    };
    for (const OptionCase& c : cases) {
        DWORD exStyle = 0;
        EXPECT_EQ(Show(c.style,
                       [&](HWND box) {
                           exStyle = DWORD(GetWindowLongW(box, GWL_EXSTYLE));
                           ClickBoxButton(box, IDOK);
                       }),
                  IDOK);
        EXPECT_EQ(exStyle & kChecked, c.exStyle) << std::hex << c.style;
    }
}

// Windows with no owner on the thread: first is visible, second hidden, and the third is disabled
// before the box runs.
TEST_F(MessageBoxTest, TaskModalWithoutOwnerDisablesTheThreadsWindows) {
    HWND first = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND second = Make(WS_OVERLAPPEDWINDOW);
    HWND alreadyDisabled = Make(WS_OVERLAPPEDWINDOW | WS_DISABLED);
    for (UINT mode : {UINT(MB_TASKMODAL), UINT(MB_APPLMODAL)}) {
        bool firstEnabled = false, secondEnabled = false;
        EXPECT_EQ(Show(MB_OK | mode,
                       [&](HWND box) {
                           firstEnabled = IsWindowEnabled(first);
                           secondEnabled = IsWindowEnabled(second);
                           ClickBoxButton(box, IDOK);
                       }),
                  IDOK);
        const bool taskModal = mode == MB_TASKMODAL;
        EXPECT_EQ(firstEnabled, !taskModal) << mode;
        EXPECT_EQ(secondEnabled, !taskModal) << mode;
        EXPECT_TRUE(IsWindowEnabled(first));
        EXPECT_TRUE(IsWindowEnabled(second));
        // The box must not enable a window that was disabled before it ran.
        EXPECT_FALSE(IsWindowEnabled(alreadyDisabled));
    }
}

TEST_F(MessageBoxTest, HelpGoesToTheOwnerOrTheCallbackAndLeavesTheBoxOpen) {
    HWND owner = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    std::vector<HELPINFO> toOwner;
    // Records a copy of each HELPINFO the owner receives with WM_HELP; returning nullopt leaves
    // the message to its usual handling.
    TheHook() = [&](HWND hwnd, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (hwnd == owner && message == WM_HELP) toOwner.push_back(*reinterpret_cast<const HELPINFO*>(lParam));
        return std::nullopt;
    };
    HWND helpButton = nullptr;
    // Both clicks are posted in order: Help must leave the box open, so the click on OK is what
    // ends it.
    auto helpThenOk = [&](HWND box) {
        helpButton = GetDlgItem(box, IDHELP);
        ClickBoxButton(box, IDHELP);
        ClickBoxButton(box, IDOK);
    };

    MSGBOXPARAMSW params{};
    params.cbSize = sizeof(params);
    params.hwndOwner = owner;
    params.lpszText = u"Text";
    params.lpszCaption = u"Caption";
    params.dwStyle = MB_OKCANCEL | MB_HELP;
    // The id must come back unchanged in every HELPINFO, whether the owner or the callback
    // receives it.
    params.dwContextHelpId = 77;
    // Without a callback, the help must reach the owner as exactly one WM_HELP.
    EXPECT_EQ(AnswerMessageBox(helpThenOk, [&] { return MessageBoxIndirectW(&params); }), IDOK);
    ASSERT_EQ(toOwner.size(), 1u);
    EXPECT_EQ(toOwner[0].cbSize, sizeof(HELPINFO));
    EXPECT_EQ(toOwner[0].iContextType, HELPINFO_WINDOW);
    EXPECT_EQ(toOwner[0].iCtrlId, IDHELP);
    EXPECT_EQ(toOwner[0].hItemHandle, helpButton);
    EXPECT_EQ(toOwner[0].dwContextId, 77u);

    // Static because the callback is a lambda without captures, turned into a plain function
    // pointer, which cannot capture the vector.
    static std::vector<DWORD_PTR> toCallback;
    toCallback.clear();
    // With a callback set, the help must go to the callback alone, so the owner's count stays at
    // 1.
    params.lpfnMsgBoxCallback = [](LPHELPINFO info) { toCallback.push_back(info->dwContextId); };
    EXPECT_EQ(AnswerMessageBox(helpThenOk, [&] { return MessageBoxIndirectW(&params); }), IDOK);
    EXPECT_EQ(toCallback, std::vector<DWORD_PTR>{77});
    EXPECT_EQ(toOwner.size(), 1u);
}

TEST_F(MessageBoxTest, WorkerThreadWithoutOwnerRunsItsOwnBox) {
    HWND mine = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    bool mineEnabled = false;
    // The box runs on the worker, whose thread_local timers are its own; the thread's exit code
    // carries the box's answer.
    HANDLE thread = StartThread([&]() -> DWORD {
        return DWORD(Show(MB_RETRYCANCEL | MB_TASKMODAL | MB_ICONEXCLAMATION, [&](HWND box) {
            mineEnabled = IsWindowEnabled(mine);
            PressBoxKey(box, VK_ESCAPE);
        }));
    });
    ASSERT_TRUE(thread);
    // Once the answer has run, the end timer it starts keeps a box that stays open from blocking
    // this wait forever.
    ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    DWORD answer = 0;
    GetExitCodeThread(thread, &answer);
    CloseHandle(thread);
    EXPECT_EQ(answer, DWORD(IDCANCEL));
    EXPECT_TRUE(mineEnabled);  // a task-modal box disables its own thread's windows only
}

// Each refused call must return 0 and set its error without showing a box; if a box did show, the
// answer would end it with IDOK and set shown.
TEST_F(MessageBoxTest, RefusedCallsShowNothing) {
    HWND gone = Make(WS_OVERLAPPEDWINDOW);
    // A handle that was valid, now destroyed, gives the invalid-window case.
    DestroyWindow(gone);
    struct Refused {
        HWND owner;
        UINT style;
        DWORD error;
    };
    const Refused cases[] = {
        {nullptr, 7, ERROR_INVALID_MSGBOX_STYLE},
        {nullptr, MB_TYPEMASK | MB_ICONHAND, ERROR_INVALID_MSGBOX_STYLE},
        {gone, MB_OK, ERROR_INVALID_WINDOW_HANDLE},
    };
    for (const Refused& c : cases) {
        bool shown = false;
        // A value the refused call must overwrite, so the check below sees the error that the call
        // set.
        SetLastError(0xdeadbeef);
        const int answer = AnswerMessageBox(
            [&](HWND box) {
                shown = true;
                EndDialog(box, IDOK);
            },
            [&] { return MessageBoxW(c.owner, u"Text", u"Caption", c.style); });
        // With no box, no loop runs the answer timer, and AnswerMessageBox kills it after the
        // call.
        EXPECT_EQ(answer, 0) << c.style;
        EXPECT_EQ(GetLastError(), c.error) << c.style;
        EXPECT_FALSE(shown) << c.style;
    }
    SetLastError(0xdeadbeef);
    // A null parameter block must be refused with its own error.
    EXPECT_EQ(MessageBoxIndirectW(nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(MessageBoxTest, AnsiTextsAreConvertedFromTheAnsiCodePage) {
    std::u16string caption, text;
    const int answer = AnswerMessageBox(
        [&](HWND box) {
            caption = WindowTextOf(box);
            text = w32::MessageBoxText(box);
            ClickBoxButton(box, IDNO);
        },
        [] { return MessageBoxA(nullptr, "Caf\xe9 ferm\xe9", "R\xe9sum\xe9", MB_YESNO); });
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(caption, u"R\u00e9sum\u00e9");
    EXPECT_EQ(text, u"Caf\u00e9 ferm\u00e9");
}

// Layouts: the icon at the leading side of the text, the text wrapped, the
// buttons in one row centred under both, everything inside the client
// area, the box centred on the screen and as wide as its caption needs.
struct LayoutCase {
    const char* name;
    UINT style;
    // The box's text, passed through Show; a case whose text is over 150 characters must wrap into
    // three or more lines.
    const char16_t* text;
    const char16_t* caption;
};

const LayoutCase kLayouts[] = {
    {"ErrorOk", MB_OK | MB_ICONERROR, u"The file could not be saved.", u"Tamsheet"},
    {"QuestionLongText", MB_YESNOCANCEL | MB_ICONQUESTION | MB_HELP,
     u"The settings of this printer were changed by another program while you were editing them. Do you want to "
     u"keep your changes and replace the other program's settings? Choose No to load the other settings instead.",
     u"Printer settings"},
    {"WarningRetryRight", MB_RETRYCANCEL | MB_ICONWARNING | MB_RIGHT,
     u"The printer does not answer.\nCheck that it is on.",
     u"Print"},
    {"NoIconLongCaption", MB_OKCANCEL, u"Go on?",
     u"A caption much longer than the message it belongs to, which widens the box"},
    {"InformationRightToLeft", MB_OK | MB_ICONINFORMATION | MB_RTLREADING, u"The job was sent.\nPages: 12",
     u"Print"},
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class MessageBoxLayouts : public MessageBoxTest, public testing::WithParamInterface<LayoutCase> {};

TEST_P(MessageBoxLayouts, PlacesIconTextAndButtons) {
    const LayoutCase& c = GetParam();
    // The ids of the buttons that the style asks for, in order; each box is ended with the first
    // of them.
    const std::vector<int> ids = w32::MessageBoxButtons(c.style);
    RECT client{}, window{}, icon{}, text{};
    std::vector<RECT> buttons;
    bool hasIcon = false, iconShown = false;
    int captionWidth = 0, lineHeight = 0;
    bool saved = false;
    DWORD textStyle = 0;
    UINT askedStyle = 0;
    // Each case saves a picture of its box under its own name.
    const tam::test::TestPicture picture(std::string("messagebox_") + c.name + ".png");
    const std::filesystem::path& png = picture.Path();
    Show(
        c.style,
        [&](HWND box) {
            GetClientRect(box, &client);
            GetWindowRect(box, &window);
            // The icon control must exist only when the style asks for an icon.
            hasIcon = GetDlgItem(box, w32::kMessageBoxIconId) != nullptr;
            if (hasIcon) {
                icon = ClientRectOf(box, w32::kMessageBoxIconId);
                // STM_GETICON answers nonzero only when the static control has an icon set.
                iconShown = SendDlgItemMessageW(box, w32::kMessageBoxIconId, STM_GETICON, 0, 0) != 0;
            }
            text = ClientRectOf(box, w32::kMessageBoxTextId);
            textStyle = DWORD(GetWindowLongW(GetDlgItem(box, w32::kMessageBoxTextId), GWL_STYLE));
            // The style the box records as asked for must equal the one passed in.
            askedStyle = w32::MessageBoxStyle(box);
            for (int id : ids) buttons.push_back(ClientRectOf(box, id));
            HDC dc = GetDC(box);
            TEXTMETRICW tm{};
            // The box's font is selected into the DC so that the line height and the caption width
            // come from that font.
            SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
            GetTextMetricsW(dc, &tm);
            lineHeight = tm.tmHeight;
            RECT r{};
            // DT_CALCRECT only measures and draws nothing: r comes back as wide as the caption on
            // one line.
            DrawTextW(dc, c.caption, -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
            captionWidth = r.right - r.left;
            ReleaseDC(box, dc);
            saved = w32::SaveWindowPng(box, png.u16string());
            ClickBoxButton(box, ids[0]);
        },
        nullptr, c.text, c.caption);
    EXPECT_TRUE(saved) << png;

    EXPECT_EQ(askedStyle, c.style);
    // MB_RIGHT and right-to-left reading align the text at the right.
    EXPECT_EQ(textStyle & SS_TYPEMASK, DWORD((c.style & (MB_RIGHT | MB_RTLREADING)) ? SS_RIGHT : SS_LEFT));
    EXPECT_TRUE(textStyle & SS_NOPREFIX);
    const bool wantsIcon = (c.style & MB_ICONMASK) != 0;
    EXPECT_EQ(hasIcon, wantsIcon);
    // Keeps a margin of 8 pixels on each side: in a 300 by 150 client area, a rect must lie within
    // x 8..292 and y 8..142.
    auto inside = [&](const RECT& r) {
        return r.left >= 8 && r.top >= 8 && r.right <= client.right - 8 && r.bottom <= client.bottom - 8;
    };
    EXPECT_TRUE(inside(text));
    if (wantsIcon) {
        EXPECT_TRUE(iconShown);
        EXPECT_TRUE(inside(icon));
        EXPECT_EQ(icon.right - icon.left, GetSystemMetrics(SM_CXICON));
        // The icon is on the leading side: right of the text when reading right to left, else left
        // of it.
        if (c.style & MB_RTLREADING) {
            EXPECT_GE(icon.left, text.right);
        } else {
            EXPECT_LE(icon.right, text.left);
        }
        // A short text is centred on the icon's middle.
        if (text.bottom - text.top < icon.bottom - icon.top) {
            EXPECT_NEAR((text.top + text.bottom) / 2, (icon.top + icon.bottom) / 2, 1);
        }
    }
    // The long text wraps into lines no wider than a quarter of the screen.
    EXPECT_LE(text.right - text.left, GetSystemMetrics(SM_CXSCREEN) / 4);
    if (std::u16string(c.text).size() > 150) {
        EXPECT_GE(text.bottom - text.top, 3 * lineHeight);
    }

    ASSERT_EQ(buttons.size(), ids.size());
    // Buttons must start below the lower of the text and the icon.
    const LONG contentBottom = std::max(text.bottom, wantsIcon ? icon.bottom : 0);
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_TRUE(inside(buttons[i])) << i;
        EXPECT_GT(buttons[i].top, contentBottom) << i;
        EXPECT_EQ(buttons[i].top, buttons[0].top) << i;
        EXPECT_EQ(buttons[i].right - buttons[i].left, buttons[0].right - buttons[0].left) << i;
        // In order, left to right (right to left when mirrored), without overlapping.
        if (i > 0) {
            if (c.style & MB_RTLREADING) {
                EXPECT_LT(buttons[i].right, buttons[i - 1].left) << i;
            } else {
                EXPECT_GT(buttons[i].left, buttons[i - 1].right) << i;
            }
        }
    }
    // rowLeft starts at the client's right edge and rowRight at 0, so the first button sets both.
    LONG rowLeft = client.right, rowRight = 0;
    for (const RECT& b : buttons) {
        rowLeft = std::min(rowLeft, b.left);
        rowRight = std::max(rowRight, b.right);
    }
    // The gaps left and right of the row must match: in a client area 300 wide with the row at
    // 80..220, both gaps are 80.
    EXPECT_NEAR(rowLeft, client.right - rowRight, 1);  // centred

    // A centred window has left plus right equal to the screen's width: on a 1920 screen,
    // 760..1160 gives 1920.
    EXPECT_NEAR(window.left + window.right, GetSystemMetrics(SM_CXSCREEN), 1);
    EXPECT_NEAR(window.top + window.bottom, GetSystemMetrics(SM_CYSCREEN), 1);
    // The caption's title fits between its indent of 8 pixels and the close
    // button, which stands inside the frame with 4 pixels before it.
    const LONG frameSide = ((window.right - window.left) - client.right) / 2;
    // For example, 400 - 8 - a close button 36 wide - 4 - 8 leaves 344 pixels, which the caption's
    // width must not pass.
    const LONG titleRoom = (window.right - window.left) - frameSide - GetSystemMetrics(SM_CXSIZE) - 4 - 8;
    EXPECT_GE(titleRoom, captionWidth);
}

// The case names become the test names' suffixes, as for the button sets.
INSTANTIATE_TEST_SUITE_P(All, MessageBoxLayouts, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tam::test
