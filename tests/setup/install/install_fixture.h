// The install wizard's host on a machine of the controls tests (the bitmap
// module and the English language module beside the program), its dialog
// fonts made, in the language of a test's case: the program's own module
// holds the Chinese texts, the English module the others.
#pragma once
#include <gtest/gtest.h>
#include <afxwin.h>
#include <commctrl.h>

#include <memory>
#include <string>

#include "install_test_res.h"
#include "setup/controls/controls_fixture.h"
#include "setup/foundation/resstrings.h"
#include "setup/install/setupwizard.h"
#include "support/test_picture.h"
#include "user32/capture.h"
#include "user32/scripteduser.h"

namespace tam::test {

enum class Language { Chinese, English };

class InstallTest : public ControlsTest {
protected:
    void SetUpHost(Language language) {
        INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_PROGRESS_CLASS};
        ASSERT_TRUE(InitCommonControlsEx(&classes));
        CreateDialogFonts();
        host_ = std::make_unique<SetupWizard>(IDD_TEST_WIZARD_HOST);
        ASSERT_TRUE(host_->Create(IDD_TEST_WIZARD_HOST));
        host_->m_hDefaultResource = language == Language::English ? English() : AfxGetInstanceHandle();
        host_->m_hPageResource = Bitmaps();
        host_->m_bPageResource = 1;
    }
    void TearDown() override {
        if (host_ && host_->m_hWnd) host_->DestroyWindow();
        host_.reset();
        DialogFontBold12.DeleteObject();
        DialogFontBold14.DeleteObject();
        DialogFontNormal14.DeleteObject();
        ControlsTest::TearDown();
    }

    // Saves what the window shows for a person to look at.
    static void SavePicture(HWND window, const std::string& name) {
        if (auto folder = PicturesFolder()) w32::SaveWindowPng(window, (*folder / (name + ".png")).u16string());
    }

    static std::u16string Text(HWND window) {
        WCHAR text[512] = u"";
        GetWindowTextW(window, text, 512);
        return text;
    }

    std::unique_ptr<SetupWizard> host_;
};

inline const char* LanguageName(Language language) { return language == Language::English ? "English" : "Chinese"; }

}  // namespace tam::test
