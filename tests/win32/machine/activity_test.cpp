// The machine's activity record: off until started, kept in the order of
// the machine clock's ticks, and the files DeleteFileW deletes or fails to.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "machine/activity.h"
#include "support/machine_fixture.h"

namespace {

// TearDown stops the record before the machine fixture's own teardown, so a test that ends with
// the record started does not leave it running.
class ActivityRecord : public tam::test::MachineTest {
protected:
    void TearDown() override {
        w32::StopActivityRecord();
        MachineTest::TearDown();
    }
    // Whats keeps only the text of each entry, in record order, so a test can compare the whole
    // record in one check.
    static std::vector<std::string> Whats() {
        std::vector<std::string> whats;
        for (const auto& entry : w32::ActivityRecord()) whats.push_back(entry.what);
        return whats;
    }
};

// The entry noted before the start is dropped. After Sleep(1000), "second" sits at start + 1000.
// The entry backdated to start + 500 sorts ahead of it even though it was noted later. The entry
// at start + 1000 ties with "second" and goes after it, so equal ticks keep the order in which
// they were noted.
TEST_F(ActivityRecord, KeepsEntriesInTheOrderOfTheirTicks) {
    w32::RecordActivity("before the start");
    w32::StartActivityRecord();
    const ULONGLONG start = GetTickCount64();
    Sleep(1000);
    w32::RecordActivity("second");
    w32::RecordActivityAt(start + 500, "first, noted late");
    w32::RecordActivityAt(start + 1000, "third, same tick");
    const auto record = w32::ActivityRecord();
    ASSERT_EQ(record.size(), 3u);
    EXPECT_EQ(record[0].what, "first, noted late");
    EXPECT_EQ(record[0].tick, start + 500);
    EXPECT_EQ(record[1].what, "second");
    EXPECT_EQ(record[1].tick, start + 1000);
    EXPECT_EQ(record[2].what, "third, same tick");
    w32::StopActivityRecord();
    w32::RecordActivity("after the stop");
    EXPECT_EQ(w32::ActivityRecord().size(), 3u);
    w32::StartActivityRecord();  // a new start empties it
    EXPECT_TRUE(w32::ActivityRecord().empty());
}

// The relative lower-case name resolves against the current folder set just above. Each entry
// shows the resolved path as spelled, followed by the error code (0 on success, 2 on failure).
TEST_F(ActivityRecord, NotesEachFileDeletionWithItsOutcome) {
    const std::filesystem::path file = HostPath(u"C:\\Temp\\Korvan.dll");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "x";
    w32::StartActivityRecord();
    SetCurrentDirectoryW(u"C:\\Temp");
    EXPECT_TRUE(DeleteFileW(u"korvan.dll"));
    EXPECT_FALSE(DeleteFileW(u"C:\\Temp\\Korvan.dll"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));  // kept through the record
    EXPECT_EQ(Whats(), (std::vector<std::string>{"DeleteFileW C:\\Temp\\korvan.dll: 0",
                                                 "DeleteFileW C:\\Temp\\Korvan.dll: 2"}));
}

}  // namespace
