// The processes of one machine take job ids from one counter, so that a
// job printed by one never gets the id (and the job file) of another's.
#include <gtest/gtest.h>

#include "job_fixture.h"
#include "support/machine_peer.h"

namespace {

class SharedJobIds : public tam::test::JobTest {};

// Jobs printed in turn here and by another process get growing ids, each
// of its own, and this process's job file is its own.
TEST_F(SharedJobIds, AnotherProcessNeverGetsTheIdOfAJobPrintedHere) {
    const DWORD first = StartDoc(printer_);
    ASSERT_NE(first, 0u) << GetLastError();
    WriteAll(printer_, Pattern(64, 1));
    ASSERT_TRUE(EndDocPrinter(printer_));

    const std::string answer = tam::test::RunPeer({"print", "Korvan Laser"});
    ASSERT_EQ(answer.rfind("job ", 0), 0u) << answer;
    const DWORD peers = DWORD(std::stoul(answer.substr(4)));
    EXPECT_GT(peers, first);

    const DWORD next = StartDoc(printer_);
    ASSERT_NE(next, 0u) << GetLastError();
    WriteAll(printer_, Pattern(64, 2));
    ASSERT_TRUE(EndDocPrinter(printer_));
    EXPECT_GT(next, peers);
    EXPECT_EQ(JobBytes(first), Pattern(64, 1));
    EXPECT_EQ(JobBytes(next), Pattern(64, 2));
}

}  // namespace
