// Setup's file roads on a machine seeded with foreign things, where a
// junction or symbolic link on the way leads out of the product's folders:
// into another maker's program folder, another product's TWAIN folder. No
// road that deletes, copies or removes empty folders passes through it;
// nothing the link leads to changes.
#include <gtest/gtest.h>
#include <shlwapi.h>

#include "machine/links.h"
#include "machine_snapshot.h"
#include "setup/foundation/folders.h"
#include "setup/foundation/installfiles.h"
#include "setup/foundation/pathguard.h"
#include "setup/foundation/registryops.h"
#include "setup/foundation/restart.h"
#include "setup/foundation/setupconfig.h"
#include "setup_fixture.h"
#include "support/foreign_things.h"

#include <filesystem>

namespace tam::test {
namespace {

using foreign::kOtherMaker;
using foreign::kOtherMakerSetup;
using foreign::PutFile;
using foreign::PutJunction;

// A string copy, so that paths below the other maker's folder can be built with +.
const std::u16string kMaker = kOtherMaker;
constexpr char16_t kCopySource[] = u"C:\\KorvanSetup\\Files";

// Clears a folder the seeded machine already holds, so that a junction can be put at its path in
// the next step.
void RemoveFolder(std::u16string_view windowsPath) { std::filesystem::remove_all(foreign::HostPath(windowsPath)); }

// The third argument given to CopyFolderTree, derived from the source's length: its 20 characters
// give 20 * 2 + 1 = 41.
int CopyOffset() { return int(std::u16string(kCopySource).size() * 2 + 1); }

// One road per case: arrange runs on the seeded machine before the snapshot, and run calls the
// road and checks its answers.
struct LinkRoadCase {
    const char* name;
    void (*arrange)();  // the links, and what the road would reach through them
    void (*run)();      // the road, with what it answers
};

const LinkRoadCase kLinkRoads[] = {
    {"ProfileDataBeyondAJunctionInAppData",
     [] {
         // Something the road must not reach: a file in the other maker's folder, which the
         // junction below makes the product's profile folder.
         PutFile(kMaker + u"\\T4x\\settings.dat");
         PutJunction(u"C:\\Users\\Bob\\AppData\\Roaming\\Korvan", kOtherMaker);
     },
     [] { DeleteUserProfileData(); }},
    {"DeleteTreeBeyondAJunction",
     [] {
         // Deleting T4x below the junction would delete the other maker's settings.dat; the road
         // must answer 3 and leave it.
         PutFile(kMaker + u"\\T4x\\settings.dat");
         PutJunction(u"C:\\Program Files\\Korvan", kOtherMaker);
     },
     [] { EXPECT_EQ(DeleteDirectoryTree(u"C:\\Program Files\\Korvan\\T4x"), 3); }},
    {"RemoveEmptyBeyondAJunction",
     [] {
         // An empty folder, not a file, because RemoveEmptyDirectory only removes folders that are
         // empty.
         std::filesystem::create_directories(foreign::HostPath(kMaker + u"\\T4x\\Empty"));
         PutJunction(u"C:\\Program Files\\Korvan", kOtherMaker);
     },
     [] { EXPECT_EQ(RemoveEmptyDirectory(u"C:\\Program Files\\Korvan\\T4x\\Empty", u"C:\\Program Files"), 3); }},
    {"FolderCopyThroughAJunctionInTheDestination",
     [] {
         // Both files go into the destination, but the Uninstall level there is a junction to the
         // other maker's folder.
         PutFile(std::u16string(kCopySource) + u"\\Uninstall\\Setup.exe", "new");
         PutFile(std::u16string(kCopySource) + u"\\readme.txt", "new");
         PutJunction(u"C:\\Windows\\System32\\Korvan\\T5x\\Uninstall", kOtherMaker);
     },
     [] {
         // The copy still answers 0, and readme.txt arriving shows that the rest of the tree is
         // copied around the linked level.
         EXPECT_EQ(CopyFolderTree(kCopySource, u"C:\\Windows\\System32\\Korvan\\T5x", CopyOffset()), 0);
         EXPECT_TRUE(PathFileExistsW(u"C:\\Windows\\System32\\Korvan\\T5x\\readme.txt"));
     }},
    {"FolderCopyIntoADestinationBeyondAJunction",
     [] {
         // Here the destination itself lies beyond the junction, so the other maker's
         // T4x\Setup.exe must keep its content while the copy answers 2.
         PutFile(std::u16string(kCopySource) + u"\\Setup.exe", "new");
         PutFile(kMaker + u"\\T4x\\Setup.exe");
         PutJunction(u"C:\\Program Files\\Korvan", kOtherMaker);
     },
     [] { EXPECT_EQ(CopyFolderTree(kCopySource, u"C:\\Program Files\\Korvan\\T4x", CopyOffset()), 2); }},
    {"UninstallFilesThroughAJunctionUnderSystem32",
     [] {
         PutFile(u"C:\\KorvanSetup\\Setup\\x64\\Setup.exe", "new");
         // With the program folder replaced by a junction, copying the uninstaller's files would
         // write into the other maker's folder.
         RemoveFolder(kProgramFolder);
         PutJunction(kProgramFolder, kOtherMaker);
     },
     [] { CopyUninstallFiles(u"English"); }},
    {"CopyListFileThatIsALink",
     [] {
         PutFile(u"C:\\KorvanSetup\\System\\x64\\KorvanPort.dll", "new");
         // The copy list's target is itself a symbolic link to another maker's setup file; copying
         // over it would write through to that file.
         w32::MakeSymbolicLink(u"C:\\Windows\\System32\\KorvanPort.dll", kOtherMakerSetup, false);
     },
     [] { CopyUninstallFiles(u"English"); }},
    {"CopyListFolderThatIsAJunction",
     [] {
         PutFile(u"C:\\KorvanSetup\\System\\x86\\KorvanPort32.dll", "new");
         PutFile(kMaker + u"\\KorvanPort32.dll");
         // SysWOW64 becomes a junction to a folder holding a KorvanPort32.dll of the same name.
         RemoveFolder(u"C:\\Windows\\SysWOW64");
         PutJunction(u"C:\\Windows\\SysWOW64", kOtherMaker);
     },
     [] { CopyUninstallFiles(u"English"); }},
    {"PrintProcessorThatIsALink",
     [] {
         // The processor's source lies in the drivers folder and its target is a link, so copying
         // over the target would change the linked file.
         PutFile(u"C:\\Windows\\System32\\spool\\drivers\\x64\\Tamproc.dll", "new");
         w32::MakeSymbolicLink(u"C:\\Windows\\System32\\spool\\prtprocs\\x64\\Tamproc.dll", kOtherMakerSetup, false);
     },
     [] { CopyPrintProcessorDll(); }},
    {"SetupDescriptionCopyThroughAJunction",
     [] {
         PutFile(u"C:\\KorvanSetup\\Setup\\SetupCFG.xml", "new");
         // The other maker's SetupCFG.xml lies where the copied description would land through the
         // junction.
         PutFile(kMaker + u"\\SetupCFG.xml");
         RemoveFolder(kProgramFolder);
         PutJunction(kProgramFolder, kOtherMaker);
     },
     [] { CopySetupConfig(); }},
    {"TwainFilesBeyondAJunction",
     [] {
         PutFile(u"C:\\Windows\\twain_32\\Other Maker\\KorvanDS.ds");
         // A junction inside twain_32 leads to a sibling folder of another product.
         PutJunction(u"C:\\Windows\\twain_32\\Korvan", u"C:\\Windows\\twain_32\\Other Maker");
     },
     [] { DeleteTwainFiles(); }},
    {"CopiedSystemFilesBeyondAJunction",
     [] {
         // DeleteCopiedSystemFiles would delete KorvanPort32.dll in SysWOW64, which is now the
         // other maker's.
         PutFile(kMaker + u"\\KorvanPort32.dll");
         RemoveFolder(u"C:\\Windows\\SysWOW64");
         PutJunction(u"C:\\Windows\\SysWOW64", kOtherMaker);
     },
     [] { DeleteCopiedSystemFiles(); }},
};

void PrintTo(const LinkRoadCase& road, std::ostream* out) { *out << road.name; }

class LinkRoads : public SetupTest, public testing::WithParamInterface<LinkRoadCase> {
protected:
    void SetUp() override {
        // The base SetUp must run first, so that the machine exists before SeedAll puts foreign
        // things on it.
        SetupTest::SetUp();
        foreign::SeedAll();
    }
};

TEST_P(LinkRoads, LeaveWhatTheLinkLeadsTo) {
    GetParam().arrange();
    // Taken after arrange, so the links themselves count; with no allowed names, anything gone or
    // changed fails, even a removed junction.
    const MachineSnapshot before = TakeSnapshot();
    GetParam().run();
    EXPECT_EQ(ForeignLosses(before, TakeSnapshot()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(All, LinkRoads, testing::ValuesIn(kLinkRoads),
                         [](const auto& info) { return std::string(info.param.name); });

// The check every road asks: a path is reached without links when no level
// is a junction or symbolic link and what exists of it lies where the path
// says, not beyond a host link that leaves the drive.
struct ReachCase {
    const char* name;
    const char16_t* path;
    // When false, the last level may itself be a link, as in TheJunctionLastAndLeftOut.
    bool includeLast;
    bool reached;
};

// BeyondAJunction is unreached even with includeLast false, because Linked is not the last level
// there; MissingLevels shows that absent levels still count as reached.
const ReachCase kReach[] = {
    {"DriveRoot", u"C:\\", true, true},
    {"Folder", u"C:\\Program Files\\Other Maker", true, true},
    {"OtherCaseAndSeparators", u"c:/program files//OTHER MAKER/", true, true},
    {"MissingLevels", u"C:\\Program Files\\Korvan\\T4x\\Scan", true, true},
    {"TheJunctionItself", u"C:\\Program Files\\Linked", true, false},
    {"TheJunctionLastAndLeftOut", u"C:\\Program Files\\Linked", false, true},
    {"BeyondAJunction", u"C:\\Program Files\\Linked\\Setup.exe", false, false},
    {"MissingBeyondAJunction", u"C:\\Program Files\\Linked\\New\\File.txt", true, false},
    {"AFileLink", u"C:\\Program Files\\setup.lnk", true, false},
    {"AHostLinkOffTheDrive", u"C:\\Windows\\Fonts\\DejaVuSans.ttf", true, false},
    {"Relative", u"Program Files\\Other Maker", true, false},
};

void PrintTo(const ReachCase& reach, std::ostream* out) { *out << reach.name; }

class Reach : public SetupTest, public testing::WithParamInterface<ReachCase> {};

TEST_P(Reach, WithoutLinks) {
    foreign::SeedOtherMaker();
    // Only the other maker is seeded, and each run makes the junction and the file link that the
    // cases name.
    w32::MakeJunction(u"C:\\Program Files\\Linked", kOtherMaker);
    w32::MakeSymbolicLink(u"C:\\Program Files\\setup.lnk", kOtherMakerSetup, false);
    EXPECT_EQ(foundation::IsReachedWithoutLinks(GetParam().path, GetParam().includeLast), GetParam().reached);
}

INSTANTIATE_TEST_SUITE_P(All, Reach, testing::ValuesIn(kReach),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tam::test
