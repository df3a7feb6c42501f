// Window classes for the framework: a copy of the dialog class registered
// under the program's name serves a framework dialog; a framework window
// class gives its object every message from the first.
#include <string>
#include <vector>

#include "win32/mfc/framework_fixture.h"

namespace tam::test {
namespace {

// Adds nothing of its own; each test uses FrameworkTest as it stands.
class WindowClasses : public FrameworkTest {};

class CClassedDlg : public CDialog {
public:
    CClassedDlg() : CDialog(IDD_CLASSED) {}
    // Becomes true only when OnInitDialog runs on this object, which shows the modal run reached
    // the C++ object.
    bool initialised = false;

protected:
    BOOL OnInitDialog() override {
        initialised = true;
        return CDialog::OnInitDialog();
    }
};

TEST_F(WindowClasses, ACopyOfTheDialogClassServesAFrameworkDialog) {
    WNDCLASSW wc{};
    // The system dialog class is used as a template; only its name and instance change, so the
    // copy keeps the dialog window procedure.
    ASSERT_TRUE(GetClassInfoW(AfxGetResourceHandle(), u"#32770", &wc));
    wc.lpszClassName = u"KorvanDialogClass";
    wc.hInstance = AfxGetInstanceHandle();
    EXPECT_TRUE(AfxRegisterClass(&wc));
    EXPECT_TRUE(AfxRegisterClass(&wc));  // registered already: still TRUE
    // Clearing the error first means the check below sees the code set by the refused call, not an
    // earlier one.
    SetLastError(0);
    EXPECT_FALSE(AfxRegisterClass(nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

    CClassedDlg dialog;
    // The scripted user must exist before DoModal, whose loop does not return until the dialog is
    // answered.
    w32::ScriptedUser user(FailTheTest());
    user.AnswerDialog(u"Classed", IDOK);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.initialised);
}

class CFrameworkWindow : public CWnd {
public:
    // Every message WindowProc receives, in arrival order.
    std::vector<UINT> messages;
    bool presubclassed = false;

protected:
    // True only if the object was attached before any message reached WindowProc.
    void PreSubclassWindow() override { presubclassed = messages.empty(); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        messages.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    afx_msg int OnCreate(LPCREATESTRUCTW cs) {
        // The title from the create parameters shows that WM_CREATE went through the message map.
        created = std::u16string(cs->lpszName);
        return CWnd::OnCreate(cs);
    }
    DECLARE_MESSAGE_MAP()

public:
    std::u16string created;
};

BEGIN_MESSAGE_MAP(CFrameworkWindow, CWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

TEST_F(WindowClasses, AFrameworkClassGivesTheObjectEveryMessage) {
    LPCWSTR name = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW);
    ASSERT_NE(name, nullptr);
    // The same style bits give the same class name, so the second call returns the name already
    // registered.
    EXPECT_EQ(std::u16string(name), std::u16string(AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW)));
    CFrameworkWindow window;
    ASSERT_TRUE(window.CreateEx(0, name, u"Framework", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr));
    EXPECT_TRUE(window.presubclassed);
    ASSERT_FALSE(window.messages.empty());
    // Finding WM_NCCREATE shows the object received messages from the window's creation on.
    EXPECT_NE(std::find(window.messages.begin(), window.messages.end(), UINT(WM_NCCREATE)), window.messages.end());
    EXPECT_EQ(window.created, u"Framework");
    HWND hwnd = window.m_hWnd;
    EXPECT_TRUE(window.DestroyWindow());
    // WM_NCDESTROY comes last; after it the object has let go of its handle and the handle no
    // longer maps to it.
    EXPECT_EQ(window.messages.back(), UINT(WM_NCDESTROY));
    EXPECT_EQ(window.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
}

TEST_F(WindowClasses, AStandardControlIsTakenAfterItIsMade) {
    CFrameworkWindow parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), u"Parent", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                nullptr));
    CButton button;
    ASSERT_TRUE(button.Create(u"Press", WS_VISIBLE | BS_PUSHBUTTON, CRect(5, 5, 80, 30), &parent, 7));
    // The button's class is a standard one, so the object is attached to the window after it is
    // made, yet it is still found as the permanent object.
    EXPECT_EQ(CWnd::FromHandlePermanent(button.m_hWnd), &button);
    EXPECT_EQ(button.GetDlgCtrlID(), 7);
    EXPECT_EQ(parent.GetDlgItem(7), &button);
    CString text;
    button.GetWindowText(text);
    EXPECT_EQ(text, u"Press");
    // A window no object holds gets a temporary one, the same while it exists.
    HWND plain = CreateWindowExW(0, u"STATIC", u"plain", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
    // The window was made outside the framework, so no permanent object holds it.
    CWnd* temporary = CWnd::FromHandle(plain);
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
    EXPECT_EQ(CWnd::FromHandle(plain), temporary);
    EXPECT_EQ(temporary->m_hWnd, plain);
    parent.DestroyWindow();
    // Destroying the parent destroys the child, and the button object drops its handle.
    EXPECT_EQ(button.m_hWnd, nullptr);  // let go with its parent
}

}  // namespace
}  // namespace tam::test
