// A machine on which Setup's controls run: GDI+ started, the bitmap module
// ("Riveru64.dll") and the English language module in the program's
// folder, and the program's own module (Setup's resources) as the first
// resource module. The scripted user's pumping runs messages as the
// framework's loop does (pre-translation first). Windows the test leaves are
// destroyed when it ends.
#pragma once
#include <gtest/gtest.h>
#include <afxwin.h>
#include <gdiplus.h>

#include <filesystem>
#include <string>

#include "setup/res/resource.h"
#include "support/machine_fixture.h"
#include "support/module_install.h"
#include "support/test_picture.h"
#include "support/thread_windows.h"
#include "user32/capture.h"
#include "user32/scripteduser.h"

namespace tam::test {

inline constexpr char16_t kControlsFolder[] = u"C:\\Program Files\\Korvan\\Setup";

class ControlsTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&gdiplus_, &input, nullptr), Gdiplus::Ok);
        bitmaps_ = Install("Riveru64.res", u"Riveru64.dll");
        english_ = Install("SetupTestEnglish.res", u"Setupenu.dll");
    }
    void TearDown() override {
        AfxSetResourceHandle(AfxGetInstanceHandle());
        for (HMODULE module : {bitmaps_, english_}) {
            if (module) FreeLibrary(module);
        }
        Gdiplus::GdiplusShutdown(gdiplus_);
        MachineTest::TearDown();
    }

    // A scripted user whose failures fail the test.
    static w32::ScriptedUser::Reporter FailTheTest() {
        return [](const std::string& message) { ADD_FAILURE() << message; };
    }
    // A window's pixel, in its client coordinates, as it shows now.
    static COLORREF Pixel(HWND window, int x, int y) {
        HDC dc = GetDC(window);
        const COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(window, dc);
        return colour;
    }
    // Saves what the window shows under the pictures folder, when one is
    // asked for, for a person to look at.
    static void SavePicture(HWND window, const std::string& name) {
        if (auto folder = PicturesFolder()) {
            std::filesystem::create_directories(*folder);
            EXPECT_TRUE(w32::SaveWindowPng(window, (*folder / (name + ".png")).u16string())) << name;
        }
    }

    // The bitmap module and the English language module.
    HMODULE Bitmaps() const { return bitmaps_; }
    HMODULE English() const { return english_; }

private:
    HMODULE Install(const char* built, const std::u16string& name) {
        const std::u16string path = std::u16string(kControlsFolder) + u"\\" + name;
        InstallModule(machine(), built, path);
        HMODULE module = LoadLibraryW(path.c_str());
        EXPECT_NE(module, nullptr) << built;
        return module;
    }
    // Messages pumped for the scripted user go through the framework's
    // pre-translation, as in the program's own loops.
    w32::ThreadMessageLoop loop_{[](MSG& msg) {
        if (CWnd::WalkPreTranslateTree(nullptr, &msg)) return;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }};
    ULONG_PTR gdiplus_ = 0;
    HMODULE bitmaps_ = nullptr;
    HMODULE english_ = nullptr;
};

}  // namespace tam::test
