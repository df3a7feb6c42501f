// The whole-package road on a machine where the package was installed
// beside other makers' printers, the maker's other product and other users'
// data: everything the package put there goes, listed by name so that a
// leftover shows by its name, and nothing else changes; the services end as
// they were found, the package's programs are ended and the other product's
// program of the same name runs on.
#include <gtest/gtest.h>

#include <algorithm>

#include "installed_machine.h"
#include "package_entries.h"

namespace tam::test {
namespace {

class WholeRoad : public InstalledMachineTest {};

TEST_F(WholeRoad, RemovesEveryEntryOfThePackageAndNothingElse) {
    InstallEverything();
    ASSERT_FALSE(HasFatalFailure());
    StartPrograms();
    ASSERT_FALSE(HasFatalFailure());
    const DWORD spooler = ServiceState(u"Spooler"), stillImage = ServiceState(u"stisvc");
    const MachineSnapshot before = TakeSnapshot();

    RecordedPage recorded(ModelList());
    recorded.page().UninstallWholeModel();

    EXPECT_EQ(recorded.Positions(), (std::vector<int>{5, 20, 30, 40, 50, 60, 75, 80, 100}));
    const MachineSnapshot after = TakeSnapshot();
    const std::vector<std::string> package = PackageEntries(before);
    // Each entry of the package is there before and gone after, but for the
    // file of the running program (this one), which no program can delete
    // while it runs.
    const std::string running = "file " + w32::ToUtf8(machine().ProgramPath());
    for (const std::string& entry : package) {
        EXPECT_FALSE(EntriesAt(before, entry).empty()) << "not installed: " << entry;
        for (const std::string& left : EntriesAt(after, entry))
            if (left != running) ADD_FAILURE() << "left: " << left;
    }
    EXPECT_EQ(after.count(running), 1u) << running;
    std::vector<std::string> allowed = package;
    for (const std::string& change : IncidentalChanges(before)) allowed.push_back(change);
    EXPECT_EQ(LossesOutside(before, after, allowed), std::vector<std::string>{});
    EXPECT_EQ(ServiceState(u"Spooler"), spooler);
    EXPECT_EQ(ServiceState(u"stisvc"), stillImage);
    for (size_t ours : {0, 1, 2}) EXPECT_TRUE(HasEnded(ours)) << ours;
    EXPECT_TRUE(IsRunning(3));
}

}  // namespace
}  // namespace tam::test
