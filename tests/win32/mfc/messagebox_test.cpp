// The framework's message boxes: AfxMessageBox with the application's name
// as caption, an icon that fits its buttons when none is asked for, the
// string-table form; CWnd::MessageBox with the caption and style given.
#include "support/case_names.h"
#include "user32/messagebox.h"
#include "win32/mfc/framework_fixture.h"

namespace tam::test {
namespace {

using w32::ScriptedUser;

struct Shown {
    std::u16string text;
    UINT style = 0;
    HWND owner = nullptr;
};

class MessageBoxes : public FrameworkTest {
protected:
    // Answers the next box of this caption with the button, noting what it showed.
    static void Answer(ScriptedUser& user, const std::u16string& caption, int button, Shown& shown) {
        user.AnswerDialog(caption, [button, &shown](ScriptedUser& u, HWND box) {
            shown = {w32::MessageBoxText(box), w32::MessageBoxStyle(box), GetWindow(box, GW_OWNER)};
            EXPECT_TRUE(u.Click(u.Control(box, button)));
        });
    }
};

struct IconCase {
    UINT asked;
    UINT shown;
    int button;  // the answer
};
void PrintTo(const IconCase& c, std::ostream* os) { *os << "asked " << std::hex << c.asked << std::dec; }

class AfxMessageBoxIcons : public MessageBoxes, public testing::WithParamInterface<IconCase> {};

TEST_P(AfxMessageBoxIcons, MissingIconFitsTheButtons) {
    CWinApp app(u"Korvan");
    ScriptedUser user(FailTheTest());
    Shown shown;
    const int button = GetParam().button;
    Answer(user, u"Korvan", button, shown);
    EXPECT_EQ(AfxMessageBox(u"Disk full", GetParam().asked), button);
    EXPECT_EQ(shown.text, u"Disk full");
    EXPECT_EQ(shown.style, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(All, AfxMessageBoxIcons,
                         testing::Values(IconCase{MB_OK, MB_OK | MB_ICONEXCLAMATION, IDOK},
                                         IconCase{MB_OKCANCEL, MB_OKCANCEL | MB_ICONEXCLAMATION, IDCANCEL},
                                         IconCase{MB_YESNO, MB_YESNO | MB_ICONQUESTION, IDYES},
                                         IconCase{MB_YESNOCANCEL, MB_YESNOCANCEL | MB_ICONQUESTION, IDNO},
                                         IconCase{MB_OK | MB_ICONSTOP, MB_OK | MB_ICONSTOP, IDOK},
                                         IconCase{MB_RETRYCANCEL, MB_RETRYCANCEL, IDRETRY}),
                         tam::test::CaseNames());

TEST_F(MessageBoxes, TheStringFormAndTheApplicationsNameAndWindow) {
    CWinApp app;
    WCHAR commandLine[] = u"";
    ASSERT_TRUE(AfxWinInit(GetModuleHandleW(nullptr), nullptr, commandLine, SW_SHOW));
    CDialog main(IDD_HOST);
    ASSERT_TRUE(main.Create(IDD_HOST));
    main.ShowWindow(SW_SHOW);
    app.m_pMainWnd = &main;
    ScriptedUser user(FailTheTest());
    Shown shown;
    Answer(user, u"Korvan Setup", IDNO, shown);
    EXPECT_EQ(AfxMessageBox(IDS_QUESTION, MB_YESNO), IDNO);
    EXPECT_EQ(shown.text, u"Keep the settings?");
    EXPECT_EQ(shown.owner, main.m_hWnd);
    app.m_pMainWnd = nullptr;
}

TEST_F(MessageBoxes, AWindowsBoxKeepsTheCaptionAndStyleGiven) {
    CDialog dialog(IDD_HOST);
    ASSERT_TRUE(dialog.Create(IDD_HOST));
    dialog.ShowWindow(SW_SHOW);
    ScriptedUser user(FailTheTest());
    Shown shown;
    Answer(user, u"Setup", IDCANCEL, shown);
    EXPECT_EQ(dialog.MessageBox(u"Running already", u"Setup", MB_OKCANCEL | MB_ICONWARNING), IDCANCEL);
    EXPECT_EQ(shown.style, UINT(MB_OKCANCEL | MB_ICONWARNING));
    EXPECT_EQ(shown.owner, dialog.m_hWnd);
    // An empty caption stays empty (no application name): the box is found by its text.
    user.AnswerMessageBox(u"Running already", IDOK);
    EXPECT_EQ(dialog.MessageBox(u"Running already", u"", MB_ICONWARNING), IDOK);
}

}  // namespace
}  // namespace tam::test
