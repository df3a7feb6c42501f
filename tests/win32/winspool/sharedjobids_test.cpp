// The processes of one machine take job ids from one counter, so that a
// job printed by one never gets the id (and the job file) of another's.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "job_fixture.h"
#include "support/case_names.h"
#include "support/machine_peer.h"

namespace {

class SharedJobIds : public tam::test::JobTest {
protected:
    // Prints a job here: its id.
    DWORD PrintHere(unsigned seed) {
        const DWORD id = StartDoc(printer_);
        EXPECT_NE(id, 0u) << GetLastError();
        WriteAll(printer_, Pattern(64, seed));
        EXPECT_TRUE(EndDocPrinter(printer_));
        return id;
    }
    // Has the peer print a job: its id.
    static DWORD PrintByPeer() {
        const std::string answer = tam::test::RunPeer({"print", "Korvan Laser"});
        EXPECT_EQ(answer.rfind("job ", 0), 0u) << answer;
        return answer.rfind("job ", 0) == 0 ? DWORD(std::stoul(answer.substr(4))) : 0;
    }
    // What the spool file of a job holds, whichever process printed it.
    std::string SpoolFile(DWORD id) const {
        char name[32];
        std::snprintf(name, sizeof(name), "%05u.SPL", unsigned(id));
        std::ifstream in(HostPath(u"C:\\Windows\\System32\\spool\\PRINTERS\\" + w32::FromUtf8(name)),
                         std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

// Jobs printed in turn here and by another process get growing ids, each
// of its own, and this process's job file is its own.
TEST_F(SharedJobIds, AnotherProcessNeverGetsTheIdOfAJobPrintedHere) {
    const DWORD first = PrintHere(1);
    const DWORD peers = PrintByPeer();
    EXPECT_GT(peers, first);
    const DWORD next = PrintHere(2);
    EXPECT_GT(next, peers);
    EXPECT_EQ(JobBytes(first), Pattern(64, 1));
    EXPECT_EQ(JobBytes(next), Pattern(64, 2));
}

struct CounterDamage {
    const char* name;
    const char* text;  // what the counter file holds
};
void PrintTo(const CounterDamage& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }
const CounterDamage kCounterDamages[] = {
    {"Emptied", ""},  // a process died between cutting it and writing it
    {"Garbage", "zz\n"},
    {"Zero", "0\n"},
    {"BehindTheJobs", "1\n"},
};

class DamagedJobCounter : public SharedJobIds, public testing::WithParamInterface<CounterDamage> {};

// A counter that no longer says which ids are taken never makes this
// process write over the job file of another's.
TEST_P(DamagedJobCounter, NeverGivesTheIdOfAnotherProcesssJob) {
    const DWORD first = PrintHere(1);
    const DWORD peers = PrintByPeer();
    ASSERT_GT(peers, first);
    std::ofstream(machineFolder() / "spooler-next-job-id", std::ios::binary | std::ios::trunc) << GetParam().text;

    const DWORD next = PrintHere(2);
    EXPECT_NE(next, first);
    EXPECT_NE(next, peers);
    EXPECT_EQ(SpoolFile(peers), "peer job");
    EXPECT_EQ(JobBytes(next), Pattern(64, 2));
    EXPECT_GT(PrintByPeer(), next);
}

INSTANTIATE_TEST_SUITE_P(Counters, DamagedJobCounter, testing::ValuesIn(kCounterDamages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
