// How a program ends: ExitProcess and the C runtime's exit go through the
// exit hook, which a test uses to see the code without ending itself; with
// no hook the process ends with the code, its buffered output written.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>

#include "kernel32/exithook.h"

namespace {

struct Exited {
    UINT code;
};

// What a program's own code does: the C runtime's exit under its own name.
void ProgramGivesUp() { exit(7); }

TEST(ExitHook, CatchesExitProcessAndTheRuntimesExit) {
    w32::SetExitHook([](UINT code) { throw Exited{code}; });
    try {
        ExitProcess(3);
        FAIL() << "ExitProcess returned";
    } catch (const Exited& e) {
        EXPECT_EQ(e.code, 3u);
    }
    try {
        ProgramGivesUp();
        FAIL() << "exit returned";
    } catch (const Exited& e) {
        EXPECT_EQ(e.code, 7u);
    }
    w32::SetExitHook(nullptr);
}

TEST(ExitHookDeathTest, WithoutAHookTheProcessEndsWithTheCodeAndItsOutput) {
    EXPECT_EXIT(
        {
            std::fputs("last words", stderr);
            std::setvbuf(stdout, nullptr, _IOFBF, 4096);
            ProgramGivesUp();
        },
        testing::ExitedWithCode(7), "last words");
    EXPECT_EXIT(ExitProcess(259), testing::ExitedWithCode(259 & 0xFF), "");
}

}  // namespace
