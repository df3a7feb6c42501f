// A machine on which Setup's controls run: GDI+ started, the bitmap module
// ("Riveru64.dll") and the English language module in the program's
// folder, and the program's own module (Setup's resources) as the first
// resource module. Windows the test leaves are destroyed when it ends.
#pragma once
#include <gtest/gtest.h>
#include <afxwin.h>
#include <gdiplus.h>

#include <string>

#include "setup/res/resource.h"
#include "support/machine_fixture.h"
#include "support/module_install.h"
#include "support/thread_windows.h"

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
    ULONG_PTR gdiplus_ = 0;
    HMODULE bitmaps_ = nullptr;
    HMODULE english_ = nullptr;
};

}  // namespace tam::test
