// A fresh machine for the framework's window tests, and a scripted user
// whose failures fail the test.
#pragma once
#include <gtest/gtest.h>
#include <afxwin.h>

#include "support/machine_fixture.h"
#include "user32/scripteduser.h"
#include "win32/mfc/cstring_print.h"
#include "win32/mfc/mfc_res.h"

namespace tam::test {

class FrameworkTest : public MachineTest {
protected:
    static w32::ScriptedUser::Reporter FailTheTest() {
        return [](const std::string& message) { ADD_FAILURE() << message; };
    }
};

}  // namespace tam::test
