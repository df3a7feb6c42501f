// The current resource module: strings and bitmaps come from it, and from
// the program's own module when it lacks them; each thread switches its
// own, and a thread that never switched follows the application thread's.
#include <gtest/gtest.h>
#include <afxwin.h>
#include "win32/mfc/cstring_print.h"

#include <thread>

#include "support/machine_fixture.h"
#include "support/module_install.h"
#include "win32/mfc/mfc_res.h"

namespace tam::test {
namespace {

class ResourceHandle : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        InstallModule(machine(), "MfcTestLang.res", u"C:\\Program Files\\Korvan\\MfcTestLang.dll");
        language_ = LoadLibraryW(u"C:\\Program Files\\Korvan\\MfcTestLang.dll");
        ASSERT_NE(language_, nullptr);
    }
    void TearDown() override {
        AfxSetResourceHandle(AfxGetInstanceHandle());
        FreeLibrary(language_);
        MachineTest::TearDown();
    }
    static CString Load(UINT id) {
        CString text(u"unchanged");
        text.LoadString(id);
        return text;
    }
    HMODULE language_ = nullptr;
};

TEST_F(ResourceHandle, StringsComeFromTheCurrentModuleThenTheProgram) {
    EXPECT_EQ(AfxGetResourceHandle(), GetModuleHandleW(nullptr));
    EXPECT_EQ(Load(IDS_PRODUCT), u"Korvan");
    EXPECT_EQ(Load(IDS_LANGUAGE_ONLY), u"unchanged");
    AfxSetResourceHandle(language_);
    EXPECT_EQ(AfxGetResourceHandle(), language_);
    EXPECT_EQ(Load(IDS_PRODUCT), u"Korvan (language module)");
    EXPECT_EQ(Load(IDS_LANGUAGE_ONLY), u"Only in the language module");
    EXPECT_EQ(Load(IDS_QUESTION), u"Keep the settings?");  // the program's, which the module lacks
    EXPECT_EQ(CString(MAKEINTRESOURCEW(IDS_PRODUCT)), u"Korvan (language module)");
}

TEST_F(ResourceHandle, MissingAndEmptyStringsLeaveTheStringUnchanged) {
    CString text(u"kept");
    EXPECT_FALSE(text.LoadString(IDS_MISSING));
    EXPECT_EQ(text, u"kept");
    EXPECT_FALSE(text.LoadString(IDS_EMPTY));
    EXPECT_EQ(text, u"kept");
    EXPECT_FALSE(text.LoadString(60000));  // a block the table does not have
    EXPECT_EQ(text, u"kept");
    EXPECT_TRUE(CString(MAKEINTRESOURCEW(IDS_MISSING)).IsEmpty());

    CString formatted;
    formatted.Format(IDS_PAGES, 12);
    EXPECT_EQ(formatted, u"12 pages");
    formatted.FormatMessage(IDS_MODEL_OF, 45, u"T4x");
    EXPECT_EQ(formatted, u"Model 45 of T4x");
}

TEST_F(ResourceHandle, EachThreadSwitchesItsOwn) {
    AfxSetResourceHandle(language_);
    HINSTANCE followed = nullptr, own = nullptr;
    CString loaded;
    std::thread worker([&] {
        followed = AfxGetResourceHandle();
        AfxSetResourceHandle(GetModuleHandleW(nullptr));
        own = AfxGetResourceHandle();
        loaded.LoadString(IDS_PRODUCT);
    });
    worker.join();
    EXPECT_EQ(followed, language_);  // it had set none: the application thread's
    EXPECT_EQ(own, GetModuleHandleW(nullptr));
    EXPECT_EQ(loaded, u"Korvan");
    EXPECT_EQ(AfxGetResourceHandle(), language_);  // the worker's switch stayed on the worker
}

TEST_F(ResourceHandle, BitmapsAndFindingTheModule) {
    AfxSetResourceHandle(language_);
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEW(IDB_PROGRAM), RT_BITMAP), GetModuleHandleW(nullptr));
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEW(IDB_NOWHERE), RT_BITMAP), language_);  // nowhere
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBitmap(IDB_PROGRAM));
    BITMAP info{};
    EXPECT_EQ(bitmap.GetBitmap(&info), int(sizeof(BITMAP)));
    EXPECT_GT(info.bmWidth, 0);
    CBitmap missing;
    EXPECT_FALSE(missing.LoadBitmap(IDB_NOWHERE));
    EXPECT_EQ(missing.m_hObject, nullptr);
}

}  // namespace
}  // namespace tam::test
