// Setup's texts: strings of the language module, else of the program's own
// Simplified Chinese table, with the product heading put in; control texts;
// a page placed on its host's frame; the dialog fonts; the name of the
// interface language.
#include <gtest/gtest.h>
#include <afxwin.h>

#include "setup/foundation/resstrings.h"
#include "setup/res/resource.h"
#include "setup_fixture.h"
#include "setup_test_res.h"
#include "support/case_names.h"
#include "support/module_install.h"

namespace tam::test {
namespace {

// Each test may switch MFC's resource module. TearDown switches back to the program and frees the
// English module.
class Texts : public SetupTest {
protected:
    void TearDown() override {
        // The handle is restored before FreeLibrary, so MFC never refers to an unloaded module.
        AfxSetResourceHandle(AfxGetInstanceHandle());
        if (english_) FreeLibrary(english_);
        SetupTest::TearDown();
    }
    // The uninstaller's English language module as the current resource module.
    void UseEnglish() {
        const std::u16string path = std::u16string(kProgramFolder) + u"\\Uninstallenu.dll";
        // The module is built from SetupTestEnglish.res and put at the uninstaller's
        // language-module path, then loaded and made current.
        InstallModule(machine(), "SetupTestEnglish.res", path);
        english_ = LoadLibraryW(path.c_str());
        ASSERT_NE(english_, nullptr);
        AfxSetResourceHandle(english_);
    }
    static std::u16string Load(UINT id, int* result = nullptr, size_t capacity = 1024) {
        WCHAR buffer[1024];
        // Seeded so a call that writes nothing is visible. The capacity passed below may be
        // smaller than the real buffer.
        lstrcpyW(buffer, u"previous");
        const int answer = LoadResString(1, id, u"fallback", buffer, capacity);
        if (result) *result = answer;
        return buffer;
    }
    HMODULE english_ = nullptr;
};

TEST_F(Texts, TheProgramsOwnStringsAreChinese) {
    int result = 0;
    EXPECT_EQ(Load(IDS_FILE_COPY_FAILED, &result), u"文件拷贝失败。");
    // With no language module loaded, the text comes from the program's own table and the answer
    // is 2.
    EXPECT_EQ(result, 2);
    // Link names begin with a backslash, so they can be appended straight to a folder path.
    EXPECT_EQ(Load(IDS_LINK_HELP), u"\\帮助文件.lnk");
    EXPECT_EQ(Load(IDS_LINK_SCAN_APP_DESCRIPTION), u"\"\"");
    EXPECT_EQ(Load(IDS_GUIDE_WIRED), u"1、请确认计算机已通过网线或Wi-Fi连接路由器\r\n2、请使用网线连接打印机至同一路由器");
}

TEST_F(Texts, TheLanguageModuleComesFirstAndTheProgramFillsItsGaps) {
    UseEnglish();
    EXPECT_EQ(Load(IDS_FILE_COPY_FAILED), u"File copy failed.");
    EXPECT_EQ(Load(IDS_LINK_HELP_DESCRIPTION), u"The help file tells you all about the Korvan T42-T45-T46 Series printers");
    // A string the English module lacks falls back to the program's Chinese table.
    EXPECT_EQ(Load(IDS_LINK_UNINSTALL_DESCRIPTION), u"卸载您的Korvan T42-T45-T46打印机驱动");  // only the program has it
    int result = -1;
    EXPECT_EQ(Load(IDS_TEST_MISSING, &result), u"previous");  // neither has it
    // A string missing from both tables, or empty in them, leaves the buffer untouched and answers
    // 0.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Load(IDS_TEST_EMPTY, &result), u"previous");
    EXPECT_EQ(result, 0);
}

TEST_F(Texts, TheHeadingReplacesEveryPlaceholder) {
    UseEnglish();
    // Every placeholder in the string is replaced with HeadingText. Once HeadingText is cleared at
    // 661, only the text around the placeholders remains.
    EXPECT_EQ(Load(IDS_TEST_HEADING_TWICE), u"Korvan T42-T45-T46 Series and again Korvan T42-T45-T46 Series");
    HeadingText[0] = 0;
    EXPECT_EQ(Load(IDS_TEST_HEADING_TWICE), u" and again ");
}

TEST_F(Texts, LongTextsAreCutAtTheBufferOr511Characters) {
    UseEnglish();
    const std::u16string whole = Load(IDS_TEST_LONG);
    // Even with room for 1024 characters, the text stops at 511.
    ASSERT_EQ(whole.size(), 511u);
    EXPECT_EQ(whole.substr(0, 3), u"abc");
    // A capacity of 4 holds 3 characters and the terminator.
    EXPECT_EQ(Load(IDS_TEST_LONG, nullptr, 4), u"abc");
    int result = -1;
    EXPECT_EQ(Load(IDS_FILE_COPY_FAILED, &result, 0), u"previous");  // no room: nothing written
    // With first argument 0 and no buffer, the call answers 1.
    EXPECT_EQ(LoadResString(0, IDS_FILE_COPY_FAILED, nullptr, nullptr, 16), 1);
}

TEST_F(Texts, ControlTextsShowAnErrorForAMissingString) {
    UseEnglish();
    HWND parent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    HWND first = CreateWindowExW(0, u"STATIC", u"a", WS_CHILD, 0, 0, 50, 20, parent, HMENU(1), nullptr, nullptr);
    HWND second = CreateWindowExW(0, u"STATIC", u"b", WS_CHILD, 0, 30, 50, 20, parent, HMENU(2), nullptr, nullptr);
    HWND third = CreateWindowExW(0, u"BUTTON", u"c", WS_CHILD, 0, 60, 50, 20, parent, HMENU(3), nullptr, nullptr);
    // Each entry pairs a control with a string id. A string that cannot be loaded sets the control
    // to an error text instead.
    const ControlTextEntry table[] = {{CWnd::FromHandle(first), IDS_TEST_HEADING_TWICE},
                                      {CWnd::FromHandle(second), IDS_TEST_MISSING},
                                      {CWnd::FromHandle(third), IDS_ASK_RESTART}};
    LoadControlTexts(table, 3);
    auto text = [](HWND hwnd) {
        WCHAR buffer[512];
        GetWindowTextW(hwnd, buffer, 512);
        return std::u16string(buffer);
    };
    EXPECT_EQ(text(first), u"Korvan T42-T45-T46 Series and again Korvan T42-T45-T46 Series");
    EXPECT_EQ(text(second), u"Load String Error!");
    // The English module lacks IDS_ASK_RESTART, so the program's Chinese text appears.
    EXPECT_EQ(text(third), u"为了不影响您下次使用，完成Korvan T45-T46系列驱动软件的卸载需要重启电脑。\n\n您确定要执行重启电脑的操作吗？");
    DestroyWindow(parent);
}

TEST_F(Texts, APageCoversItsHostsFrameAndTakesTheFocus) {
    HWND host = CreateWindowExW(0, u"STATIC", u"host", WS_POPUP | WS_VISIBLE | WS_CAPTION, 100, 80, 500, 400, nullptr,
                                nullptr, nullptr, nullptr);
    // The frame is the host's child with id 1100. The page is expected to take exactly its
    // rectangle: origin 20,30 plus 240 by 160 gives 260,190.
    HWND frame = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 20, 30, 240, 160, host, HMENU(1100),
                                 nullptr, nullptr);
    HWND page = CreateWindowExW(0, u"BUTTON", u"page", WS_CHILD, 0, 0, 10, 10, host, HMENU(7), nullptr, nullptr);
    ASSERT_TRUE(host && frame && page);
    PlaceDialogInFrame(CWnd::FromHandle(host), CWnd::FromHandle(page));
    RECT placed;
    GetWindowRect(page, &placed);
    // Converts the page's screen rectangle into the host's client coordinates, where the frame was
    // placed.
    MapWindowPoints(nullptr, host, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.left, 20);
    EXPECT_EQ(placed.top, 30);
    EXPECT_EQ(placed.right, 260);
    EXPECT_EQ(placed.bottom, 190);
    EXPECT_TRUE(IsWindowVisible(page));
    // Placing the page also shows it and gives it the focus.
    EXPECT_EQ(GetFocus(), page);
    DestroyWindow(host);
}

TEST_F(Texts, TheDialogFontsAreShellDialogInTwoSizes) {
    CreateDialogFonts();
    struct Expected {
        CFont* font;
        LONG height, weight;
    };
    // Three shared fonts: bold at 12 and 14, normal at 14. All are MS Shell Dlg, Swiss family,
    // ANSI character set, with no set width and no italic, underline or strike-out.
    for (const Expected& e : {Expected{&DialogFontBold12, 12, 700}, Expected{&DialogFontBold14, 14, 700},
                              Expected{&DialogFontNormal14, 14, 400}}) {
        LOGFONTW font{};
        ASSERT_EQ(GetObjectW(HGDIOBJ(e.font->GetSafeHandle()), sizeof(font), &font), int(sizeof(font)));
        EXPECT_EQ(font.lfHeight, e.height);
        EXPECT_EQ(font.lfWeight, e.weight);
        EXPECT_EQ(std::u16string(font.lfFaceName), u"MS Shell Dlg");
        EXPECT_EQ(font.lfPitchAndFamily, FF_SWISS);
        EXPECT_EQ(font.lfCharSet, ANSI_CHARSET);
        EXPECT_EQ(font.lfWidth, 0);
        EXPECT_EQ(font.lfItalic | font.lfUnderline | font.lfStrikeOut, 0);
    }
    const HGDIOBJ first = DialogFontBold12.GetSafeHandle();
    CreateDialogFonts();  // made again, the old fonts go
    // A second CreateDialogFonts deletes the earlier GDI objects. GetObjectType answers 0 for the
    // deleted handle.
    EXPECT_EQ(GetObjectType(first), 0u);
    // The global fonts are deleted so they do not outlive the test.
    DialogFontBold12.DeleteObject();
    DialogFontBold14.DeleteObject();
    DialogFontNormal14.DeleteObject();
}

struct LanguageCase {
    LANGID id;
    const char16_t* name;
};
void PrintTo(const LanguageCase& c, std::ostream* os) { *os << "language " << c.id; }

class UiLanguage : public SetupTest, public testing::WithParamInterface<LanguageCase> {};

TEST_P(UiLanguage, NamesTheLanguageOfTheUser) {
    // Different identifiers can give one name, such as 1025 and 16385 both giving Arabic.
    // Identifiers not matched, including 0 and 1043, give English. So does 1034, while 3082 and
    // 20490 give Spanish.
    machine().MutableSettings().uiLanguage = GetParam().id;
    WCHAR name[256];
    lstrcpyW(name, u"previous");
    GetUiLanguageName(name);
    EXPECT_EQ(std::u16string(name), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Identifiers, UiLanguage,
    testing::Values(LanguageCase{1025, u"Arabic"}, LanguageCase{16385, u"Arabic"},
                    LanguageCase{4100, u"Traditional_Chinese"}, LanguageCase{1028, u"Traditional_Chinese"},
                    LanguageCase{2052, u"Simplified_Chinese"}, LanguageCase{4103, u"German"},
                    LanguageCase{1033, u"English"}, LanguageCase{2057, u"English"}, LanguageCase{1043, u"English"},
                    LanguageCase{0, u"English"}, LanguageCase{6156, u"French"}, LanguageCase{1037, u"Hebrew"},
                    LanguageCase{2064, u"Italian"}, LanguageCase{1041, u"Japanese"}, LanguageCase{2068, u"Norwegian"},
                    LanguageCase{1045, u"Polish"}, LanguageCase{2070, u"Portuguese"}, LanguageCase{1049, u"Russian"},
                    LanguageCase{2077, u"Swedish"}, LanguageCase{1055, u"Turkish"}, LanguageCase{3082, u"Spanish"},
                    LanguageCase{20490, u"Spanish"}, LanguageCase{1034, u"English"}),
    tam::test::CaseNames());

TEST_F(SetupTest, TheLanguageNameIsCutToTheBuffer) {
    machine().MutableSettings().uiLanguage = 4100;
    WCHAR name[8];
    GetUiLanguageName(name);
    // An 8-character buffer holds 7 characters and the terminator, so Traditional_Chinese becomes
    // Traditi.
    EXPECT_EQ(std::u16string(name), u"Traditi");
}

}  // namespace
}  // namespace tam::test
