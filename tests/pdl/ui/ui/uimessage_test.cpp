// Messages by string id: each box goes through UiMessageBox with the texts
// of the language DLL, the caption and the style of its kind; the tests
// answer the boxes as a person would, from inside the box's loop.
#include <gtest/gtest.h>
#include <windows.h>

#include "support/case_names.h"
#include "ui/res/uires.h"
#include "ui/ui/processlanguage.h"
#include "ui/ui/uimessage.h"
#include "ui_fixture.h"
#include "user32/messagebox.h"
#include "win32/user32/messagebox_answer.h"

namespace {

using namespace tam::test;

enum class Kind { Warning, WarningFromDialog, Error, YesNo };

struct MessageCase {
    const char* name;
    Kind kind;
    UINT textId;
    const char16_t* text;     // as the English language DLL gives it
    const char16_t* caption;  // as the English language DLL gives it
    UINT style;
};
void PrintTo(const MessageCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

const MessageCase kMessages[] = {
    {"warning", Kind::Warning, IDS_UNTITLED, u"Untitled", u"Warning", MB_ICONEXCLAMATION},
    {"warning from a dialog", Kind::WarningFromDialog, IDS_NEW_WATERMARK, u"<New>", u"Warning",
     MB_ICONEXCLAMATION},
    {"error", Kind::Error, IDS_DEFAULT_FAVORITE, u"Default Settings", u"Error", MB_ICONHAND},
    {"question", Kind::YesNo, IDS_UNTITLED, u"Untitled", u"Warning", MB_YESNO | MB_ICONEXCLAMATION},
    {"missing text", Kind::Error, 4999, u"id:4999 missing!", u"Error", MB_ICONHAND},
};

class UiMessageTest : public UiModuleTest {
protected:
    void SetUp() override {
        UiModuleTest::SetUp();
        ASSERT_NE(LoadProcessLanguageDll(kDriverName), nullptr);
    }
    void TearDown() override {
        FreeProcessLanguageDll();
        UiModuleTest::TearDown();
    }

    static int Show(const UiMessage& message, Kind kind) {
        switch (kind) {
            case Kind::Warning: return message.ShowWarning();
            case Kind::WarningFromDialog: return message.ShowWarningFromDialog();
            case Kind::Error: return message.ShowError();
            case Kind::YesNo: return message.AskYesNo();
        }
        return 0;
    }

    // A box as it was shown.
    struct ShownBox {
        HWND owner = nullptr;
        std::u16string text;
        std::u16string caption;
        UINT style = 0;
    };

    // Shows the message, answering its box with the button `reply`; the
    // message's answer.
    static int ShowAnswering(const UiMessage& message, Kind kind, int reply, ShownBox& shown) {
        return AnswerMessageBox(
            [&](HWND box) {
                shown = ShownBox{GetWindow(box, GW_OWNER), w32::MessageBoxText(box), WindowTextOf(box),
                                 w32::MessageBoxStyle(box)};
                ClickBoxButton(box, reply);
            },
            [&] { return Show(message, kind); });
    }
};

class UiMessageBoxes : public UiMessageTest, public testing::WithParamInterface<MessageCase> {};

TEST_P(UiMessageBoxes, TextCaptionAndStyle) {
    const MessageCase& c = GetParam();
    HWND window = GetActiveWindow();
    ASSERT_NE(window, nullptr);
    const int reply = c.kind == Kind::YesNo ? IDYES : IDOK;
    ShownBox shown;
    EXPECT_EQ(ShowAnswering(UiMessage(window, c.textId), c.kind, reply, shown), reply);
    EXPECT_EQ(shown.owner, window);
    EXPECT_EQ(shown.text, c.text);
    EXPECT_EQ(shown.caption, c.caption);
    EXPECT_EQ(shown.style, c.style);
    EXPECT_TRUE(IsWindowEnabled(window));
}

INSTANTIATE_TEST_SUITE_P(Kinds, UiMessageBoxes, testing::ValuesIn(kMessages),
                         [](const testing::TestParamInfo<MessageCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

// A right-to-left user interface reads every box from the right. The
// language flags last for the process: in a process of its own.
TEST_F(UiMessageTest, RightToLeftLanguageAddsRightReading) {
    InFreshProcess([&] {
        WCHAR name[MAX_PATH];
        SetSuffixKey(u"he");
        ASSERT_TRUE(BuildLanguageDllName(kDriverName, name));
        ASSERT_TRUE(IsRightToLeftLanguage());
        ShownBox shown;
        EXPECT_EQ(ShowAnswering(UiMessage(nullptr, IDS_UNTITLED), Kind::YesNo, IDNO, shown), IDNO);
        EXPECT_EQ(shown.style, UINT(MB_YESNO | MB_ICONEXCLAMATION | MB_RIGHT | MB_RTLREADING));
    });
}

}  // namespace
