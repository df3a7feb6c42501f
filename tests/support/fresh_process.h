// A check of what a process does once in its life (binding a library that
// then stays for good, say), which an earlier test of the same process may
// already have done. The check runs in a process of its own that starts the
// test program afresh for this test alone: it runs the fixture's SetUp, the
// test up to the check, then `body`, which ends with the fixture's TearDown.
// The test fails when `body` does in that process.
//
//   TEST_F(JobFrame, BindsTheLibraryAtSessionStart) {
//       InFreshProcess([&] { ...; TearDown(); });
//   }
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace tam::test {

// Writes the current test's failures to standard error, which a death
// test shows when the process it watched fails.
inline void WriteFailuresToStderr() {
    const testing::TestResult& result = *testing::UnitTest::GetInstance()->current_test_info()->result();
    for (int i = 0; i < result.total_part_count(); ++i) {
        const testing::TestPartResult& part = result.GetTestPartResult(i);
        if (part.failed())
            std::fprintf(stderr, "%s:%d: %s\n", part.file_name() ? part.file_name() : "?", part.line_number(),
                         part.message());
    }
}

inline void InFreshProcess(const std::function<void()>& body) {
    // The "threadsafe" style runs the program again instead of forking this
    // process, whose state is what the check must not inherit.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            body();
            WriteFailuresToStderr();
            std::exit(testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "")
        << "the check failed in its own process";
    GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace tam::test
