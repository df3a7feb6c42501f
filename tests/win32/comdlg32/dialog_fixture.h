// A machine with a person at it for the common dialogs' tests: an owner
// window, and the scripted user, whose failures fail the test. The machine
// has the folder C:\Work with report.txt, notes.txt, logo.bmp, a hidden
// file and the subfolder Pictures (photo.bmp); the current directory is C:\.
#pragma once
#include <commdlg.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/machine_fixture.h"
#include "support/owner_window.h"
#include "user32/scripteduser.h"

namespace tam::test {

class CommonDialogTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        ASSERT_TRUE(CreateDirectoryW(u"C:\\Work", nullptr));
        ASSERT_TRUE(CreateDirectoryW(u"C:\\Work\\Pictures", nullptr));
        for (const char16_t* name : {u"C:\\Work\\report.txt", u"C:\\Work\\notes.txt", u"C:\\Work\\logo.bmp",
                                     u"C:\\Work\\hidden.txt", u"C:\\Work\\Pictures\\photo.bmp"}) {
            HANDLE file = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(file, INVALID_HANDLE_VALUE);
            CloseHandle(file);
        }
        ASSERT_TRUE(SetFileAttributesW(u"C:\\Work\\hidden.txt", FILE_ATTRIBUTE_HIDDEN));
        ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\"));
        owner_ = MakeOwnerWindow(u"DialogOwner", OwnerProc, u"Application", 800, 600);
        ASSERT_NE(owner_, nullptr);
        user_ = std::make_unique<w32::ScriptedUser>([](const std::string& failure) { ADD_FAILURE() << failure; });
    }
    void TearDown() override {
        user_.reset();
        if (IsWindow(owner_)) DestroyWindow(owner_);
        MachineTest::TearDown();
    }

    // Puts the text in place of what the edit holds, as a person selects
    // it and types over it.
    static void TypeOver(w32::ScriptedUser& user, HWND edit, std::u16string_view text) {
        ASSERT_TRUE(user.Click(edit)) << user.LastFailure();
        ASSERT_TRUE(user.Press('A', w32::kCtrl));
        ASSERT_TRUE(user.Type(edit, text)) << user.LastFailure();
    }
    static void ClickButton(w32::ScriptedUser& user, HWND dialog, int id) {
        HWND button = user.Control(dialog, id);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(user.Click(button)) << user.LastFailure();
    }

    static std::u16string CurrentDirectory() {
        WCHAR folder[MAX_PATH] = {};
        GetCurrentDirectoryW(MAX_PATH, folder);
        return folder;
    }

    // The Help messages the owner got: the registered message's lParam.
    static std::vector<LPARAM>& HelpMessages() {
        static std::vector<LPARAM> messages;
        return messages;
    }

    HWND owner_ = nullptr;
    std::unique_ptr<w32::ScriptedUser> user_;

private:
    static LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        static const UINT help = RegisterWindowMessageW(HELPMSGSTRINGW);
        if (message == help) {
            HelpMessages().push_back(lParam);
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
};

}  // namespace tam::test
