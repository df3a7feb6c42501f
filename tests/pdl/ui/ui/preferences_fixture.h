// The printing-preferences sheet as a person works it: a program calls
// DocumentPropertiesW with DM_IN_PROMPT on a machine where the driver is
// installed, and the scripted user works the sheet's pages. What the pages'
// tests share.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>
#include <winspool.h>

#include <functional>
#include <optional>
#include <string>

#include "pcl6/intrface/privdevmode.h"
#include "support/tamsheetui_fixture.h"
#include "ui/ui/resdll.h"
#include "user32/scripteduser.h"

namespace tam::test {

using tam::setup::kKorvanLaser;

constexpr char16_t kSheetCaption[] = u"Korvan Laser Printing Preferences";
constexpr int kApplyId = 0x3021;
constexpr char16_t kUntitled[] = u"Untitled";

using Script = std::function<void(w32::ScriptedUser& user, HWND sheet)>;

class PreferencesSheet : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        ASSERT_EQ(tam::setup::InstallKorvanLaser(machine(), nullptr), DWORD(ERROR_SUCCESS));
        PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kKorvanLaser), &printer_, &access)) << GetLastError();
        user_.emplace([](const std::string& failure) { ADD_FAILURE() << failure; });
    }
    void TearDown() override {
        user_.reset();
        if (printer_) ClosePrinter(printer_);
        MachineTest::TearDown();
    }

    w32::ScriptedUser& User() { return *user_; }

    // The printer's settings as a program gets them without a sheet.
    UiDevmode Settings() {
        UiDevmode out{};
        EXPECT_EQ(DocumentPropertiesW(nullptr, printer_, name_, &out.pub, nullptr, DM_OUT_BUFFER), IDOK);
        return out;
    }

    // The sheet, worked by `script` (which ends it); DocumentPropertiesW's answer.
    LONG Prompt(UiDevmode& out, const UiDevmode* in, Script script, DWORD extraMode = 0) {
        User().AnswerDialog(kSheetCaption, [script](w32::ScriptedUser& user, HWND sheet) { script(user, sheet); });
        DEVMODEW* inPub = in ? const_cast<DEVMODEW*>(&in->pub) : nullptr;
        const DWORD mode = DM_IN_PROMPT | DM_OUT_BUFFER | (in ? DM_IN_BUFFER : 0) | extraMode;
        return DocumentPropertiesW(nullptr, printer_, name_, &out.pub, inPub, mode);
    }

    static HWND Page(HWND sheet) { return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
    static HWND Item(HWND sheet, int id) { return GetDlgItem(Page(sheet), id); }
    static std::u16string Text(HWND window) {
        WCHAR text[512] = {};
        GetWindowTextW(window, text, 512);
        return text;
    }

    static bool Checked(HWND sheet, int id) { return IsDlgButtonChecked(Page(sheet), id) == BST_CHECKED; }
    static bool Enabled(HWND sheet, int id) { return IsWindowEnabled(Item(sheet, id)) != FALSE; }
    static bool Shown(HWND sheet, int id) { return IsWindowVisible(Item(sheet, id)) != FALSE; }
    // Clears an edit with the keyboard and types the text.
    static void Retype(w32::ScriptedUser& user, HWND edit, std::u16string_view text) {
        ASSERT_TRUE(user.Click(edit)) << user.LastFailure();
        ASSERT_TRUE(user.Press(VK_END));
        for (int n = GetWindowTextLengthW(edit); n > 0; --n) ASSERT_TRUE(user.Press(VK_BACK));
        ASSERT_TRUE(user.Type(edit, text)) << user.LastFailure();
    }
    static void Press(w32::ScriptedUser& user, HWND sheet, int buttonId) {
        ASSERT_TRUE(user.Click(GetDlgItem(sheet, buttonId))) << user.LastFailure();
    }

    HANDLE printer_ = nullptr;
    WCHAR name_[16] = u"Korvan Laser";
    std::optional<w32::ScriptedUser> user_;
};

}  // namespace tam::test
