// Folders and files: a folder tree copied below a destination root, the end
// of the program when the source cannot be read, folder paths made level by
// level, empty folders removed up to a boundary, and the files installation
// put into Windows folders deleted again.
#include <gtest/gtest.h>

#include "kernel32/exithook.h"
#include "machine/debuglog.h"
#include "machine/links.h"
#include "machine_snapshot.h"
#include "setup/foundation/folders.h"
#include "setup_fixture.h"
#include "support/case_names.h"
#include "user32/scripteduser.h"

namespace tam::test {
namespace {

constexpr char16_t kSource[] = u"C:\\KorvanSetup\\Driver";

// Derived from the source's length as twice its character count plus one: kSource has 21
// characters, giving 43. The failing calls below pass 10, which matches no source here.
int CopyOffset(const std::u16string& source) { return int(source.size() * 2 + 1); }

// The destination root is not made beforehand; the older file written below it also creates its
// intermediate folders, so the copy must fill in the rest and replace that file's content.
TEST_F(SetupTest, ATreeIsCopiedBelowTheDestinationAndOverwrites) {
    WriteFile(std::u16string(kSource) + u"\\top.inf", "top");
    WriteFile(std::u16string(kSource) + u"\\x64\\Tamrend.dll", "driver");
    WriteFile(std::u16string(kSource) + u"\\x64\\res\\Tamsheetenus.dll", "new");
    MakeFolder(std::u16string(kSource) + u"\\empty");
    WriteFile(u"C:\\Temp\\Copy\\x64\\res\\Tamsheetenus.dll", "old");
    // 0 means the whole tree was copied.
    EXPECT_EQ(CopyFolderTree(kSource, u"C:\\Temp\\Copy", CopyOffset(kSource)), 0);
    EXPECT_EQ(ReadFile(u"C:\\Temp\\Copy\\top.inf"), "top");
    EXPECT_EQ(ReadFile(u"C:\\Temp\\Copy\\x64\\Tamrend.dll"), "driver");
    EXPECT_EQ(ReadFile(u"C:\\Temp\\Copy\\x64\\res\\Tamsheetenus.dll"), "new");
    // An empty subfolder is recreated too, not only folders that hold files.
    EXPECT_TRUE(Exists(u"C:\\Temp\\Copy\\empty"));
    EXPECT_EQ(ReadFile(std::u16string(kSource) + u"\\x64\\Tamrend.dll"), "driver");  // the source stays
}

TEST_F(SetupTest, ALinkInTheSourceIsNotFollowed) {
    // A junction back to the source's root would copy for ever.
    WriteFile(std::u16string(kSource) + u"\\x64\\Tamrend.dll", "driver");
    // The junction leads back to the source root. The copy must neither follow it nor recreate it
    // at the destination, and it still answers 0.
    w32::MakeJunction(std::u16string(kSource) + u"\\x64\\loop", kSource);
    // The destination is made here because no seeded file creates it.
    MakeFolder(u"C:\\Temp\\Copy");
    EXPECT_EQ(CopyFolderTree(kSource, u"C:\\Temp\\Copy", CopyOffset(kSource)), 0);
    EXPECT_EQ(ReadFile(u"C:\\Temp\\Copy\\x64\\Tamrend.dll"), "driver");
    EXPECT_FALSE(Exists(u"C:\\Temp\\Copy\\x64\\loop"));
}

TEST_F(SetupTest, ACopyThatCannotStartAnswers2) {
    WriteFile(std::u16string(kSource) + u"\\x64\\Tamrend.dll", "driver");
    // Every refused call below is checked against this snapshot, so a refusal must not even create
    // the destination.
    const MachineSnapshot before = TakeSnapshot();
    // A missing source, a null source and a null destination each answer 2 before anything is
    // written.
    EXPECT_EQ(CopyFolderTree(u"C:\\KorvanSetup\\Missing", u"C:\\Temp\\Copy", 10), 2);
    EXPECT_EQ(CopyFolderTree(nullptr, u"C:\\Temp\\Copy", 10), 2);
    EXPECT_EQ(CopyFolderTree(kSource, nullptr, 10), 2);
    // Into itself: the copy would never end.
    EXPECT_EQ(CopyFolderTree(kSource, std::u16string(kSource).append(u"\\x64").c_str(), CopyOffset(kSource)), 2);
    // A destination equal to the source is refused like one nested inside it.
    EXPECT_EQ(CopyFolderTree(kSource, kSource, CopyOffset(kSource)), 2);
    EXPECT_EQ(SnapshotChanges(before, TakeSnapshot()), std::vector<std::string>{});
}

// On success the wrapper answers 0 and shows no message, so a null window handle is enough.
TEST_F(SetupTest, ACopyThatStartsIsNotEndedByTheMessage) {
    WriteFile(std::u16string(kSource) + u"\\a.txt", "a");
    MakeFolder(u"C:\\Temp\\Copy");  // the caller makes the destination
    EXPECT_EQ(CopyFolderOrQuit(nullptr, kSource, u"C:\\Temp\\Copy", CopyOffset(kSource), u"English"), 0);
    EXPECT_EQ(ReadFile(u"C:\\Temp\\Copy\\a.txt"), "a");
}

// The user sees the failure in the wizard's language and confirms it; the
// program ends with exit code 1.
class CopyFailure : public SetupTest, public testing::WithParamInterface<const char16_t*> {};

TEST_P(CopyFailure, EndsTheProgramOnceTheUserConfirms) {
    // Any dialog the script does not expect becomes a test failure through this callback.
    w32::ScriptedUser user([](const std::string& failure) { ADD_FAILURE() << failure; });
    // Pressing OK on the box with exactly this text is the only answer scripted, whatever language
    // the parameter names.
    user.AnswerMessageBox(u"文件拷贝失败。", IDOK);
    // Ending the process becomes a ProgramEnded exception, so the test can catch it and read the
    // exit code.
    w32::SetExitHook([](UINT code) { throw ProgramEnded{code}; });
    try {
        CopyFolderOrQuit(nullptr, u"C:\\KorvanSetup\\Missing", u"C:\\Temp", 10, GetParam());
        // Reached only if the call returned instead of ending the program.
        ADD_FAILURE() << "the program went on";
    } catch (const ProgramEnded& exited) {
        EXPECT_EQ(exited.code, 1u);
    }
    // The hook is cleared so later tests end normally.
    w32::SetExitHook(nullptr);
}

TEST_F(SetupTest, AFailureNobodyConfirmsAnswers3) {
    w32::ScriptedUser user;  // answers nothing: the box ends unanswered
    // Without a confirmation the program is not ended; the call answers 3.
    EXPECT_EQ(CopyFolderOrQuit(nullptr, u"C:\\KorvanSetup\\Missing", u"C:\\Temp", 10, u"English"), 3);
    // The only unanswered dialog is the box, recorded by its caption.
    EXPECT_EQ(user.UnansweredDialogs(), std::vector<std::u16string>{u"Korvan T42-T45-T46 Series"});
}

// CaseNames turns each language parameter into a readable test name.
INSTANTIATE_TEST_SUITE_P(Languages, CopyFailure, testing::Values(u"English", u"Arabic", u"Hebrew"),
                         tam::test::CaseNames());

TEST_F(SetupTest, AFailureThatCannotBeShownAnswers3) {
    // A handle that names no window: the box cannot be shown, and the call answers 3 without
    // ending the program.
    const HWND noWindow = reinterpret_cast<HWND>(0x7654);
    EXPECT_EQ(CopyFolderOrQuit(noWindow, u"C:\\KorvanSetup\\Missing", u"C:\\Temp", 10, u"English"), 3);
}

TEST_F(SetupTest, FolderPathsAreMadeLevelByLevel) {
    CreateFolderTree(u"C:\\Program Files\\Korvan\\T4x\\Scan");
    EXPECT_TRUE(Exists(u"C:\\Program Files\\Korvan\\T4x\\Scan"));
    // A second call on a path that already exists must not fail.
    CreateFolderTree(u"C:\\Program Files\\Korvan\\T4x\\Scan");  // already there
    // A trailing separator is accepted and does not create an extra, unnamed level.
    CreateFolderTree(u"C:\\Windows\\twain_32\\Korvan\\");
    EXPECT_TRUE(Exists(u"C:\\Windows\\twain_32\\Korvan"));
    const MachineSnapshot before = TakeSnapshot();
    // Relative, drive-relative, upward ("..") and empty paths are each refused. The snapshot
    // comparison proves none of them created anything.
    CreateFolderTree(u"Relative\\Folder");
    CreateFolderTree(u"C:Drive\\Relative");
    CreateFolderTree(u"C:\\Program Files\\..\\Escape");
    CreateFolderTree(u"");
    EXPECT_EQ(SnapshotChanges(before, TakeSnapshot()), std::vector<std::string>{});
}

// Empty folders removed up to a boundary.
struct RemoveCase {
    const char* name;
    const char16_t* path;
    // The folder that is never removed. It must hold the path, and nullptr or a relative text
    // makes the call answer 3.
    const char16_t* boundary;
    // 0 when the path was handled, even if nothing was removed; 3 when the path or boundary is
    // refused.
    int result;
    // Every seeded folder not listed here must still exist afterwards.
    std::vector<std::u16string> gone;  // of the seeded folders
};
// Makes gtest print the case by its name rather than as raw bytes.
void PrintTo(const RemoveCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

const std::u16string kSeeded[] = {
    u"C:\\Program Files\\Korvan\\T4x\\Scan",  // empty
    u"C:\\Program Files\\Korvan\\T4x",        // holds only Scan
    u"C:\\Program Files\\Korvan",             // holds only T4x
    u"C:\\Program Files\\Other",              // holds a file
    u"C:\\Empty1\\Empty2",                    // empty
    u"C:\\Empty1",                            // holds only Empty2
    u"C:\\Users\\Bob\\AppData\\Roaming\\Korvan",  // empty, in an otherwise empty profile
    u"C:\\Windows\\twain_64\\Korvan",           // empty, in a folder other vendors share
    u"C:\\Windows\\twain_64",                   // holds only Korvan
};

// For example, UpToTheBoundary removes the empty Scan, then T4x, then Korvan, each empty once its
// child is gone, and stops at C:\Program Files. AMissingFolderStillClimbs starts from a folder
// that does not exist and still removes the same three. ProfileFoldersStayEvenEmpty removes Korvan
// but keeps the emptied Roaming.
const RemoveCase kRemoveCases[] = {
    {"UpToTheBoundary", u"C:\\Program Files\\Korvan\\T4x\\Scan", u"C:\\Program Files", 0,
     {u"C:\\Program Files\\Korvan\\T4x\\Scan", u"C:\\Program Files\\Korvan\\T4x", u"C:\\Program Files\\Korvan"}},
    {"TheBoundaryStays", u"C:\\Program Files\\Korvan\\T4x\\Scan", u"C:\\Program Files\\Korvan", 0,
     {u"C:\\Program Files\\Korvan\\T4x\\Scan", u"C:\\Program Files\\Korvan\\T4x"}},
    {"TwoLevelsKeepTheDriveRoot", u"C:\\Empty1\\Empty2", u"C:\\", 0, {u"C:\\Empty1\\Empty2", u"C:\\Empty1"}},
    {"AMissingFolderStillClimbs", u"C:\\Program Files\\Korvan\\T4x\\Scan\\Gone", u"C:\\Program Files", 0,
     {u"C:\\Program Files\\Korvan\\T4x\\Scan", u"C:\\Program Files\\Korvan\\T4x", u"C:\\Program Files\\Korvan"}},
    {"AFullFolderStays", u"C:\\Program Files\\Other", u"C:\\Program Files", 0, {}},
    {"ProfileFoldersStayEvenEmpty", u"C:\\Users\\Bob\\AppData\\Roaming\\Korvan", u"C:\\", 0,
     {u"C:\\Users\\Bob\\AppData\\Roaming\\Korvan"}},
    {"NothingInAFolderOtherVendorsShare", u"C:\\Windows\\twain_64\\Korvan", u"C:\\Windows", 0, {}},
    {"BareDrive", u"C:", u"C:\\", 0, {}},
    {"BareDriveRoot", u"C:\\", u"C:\\", 0, {}},
    {"Empty", u"", u"C:\\", 3, {}},
    {"DriveRelative", u"C:Empty1\\Empty2", u"C:\\", 3, {}},
    {"NoDrive", u"Empty1\\Empty2", u"C:\\", 3, {}},
    {"UpwardLevels", u"C:\\Program Files\\Korvan\\T4x\\Scan\\..\\..", u"C:\\Program Files", 3, {}},
    {"OutsideTheBoundary", u"C:\\Empty1\\Empty2", u"C:\\Program Files", 3, {}},
    {"TheBoundaryItself", u"C:\\Program Files\\Korvan", u"C:\\Program Files\\Korvan", 3, {}},
    {"NoBoundary", u"C:\\Empty1\\Empty2", nullptr, 3, {}},
    {"RelativeBoundary", u"C:\\Empty1\\Empty2", u"Empty1", 3, {}},
};

class RemoveEmpty : public SetupTest, public testing::WithParamInterface<RemoveCase> {};

TEST_P(RemoveEmpty, RemovesOnlyEmptyFoldersInsideTheBoundary) {
    // Registers Bob's profile under a %SystemDrive% path, so C:\Users\Bob is known as a profile
    // and its folders are kept.
    AddProfile(u"S-1-5-21-1-2-3-1002", u"%SystemDrive%\\Users\\Bob");
    for (const std::u16string& folder : kSeeded) MakeFolder(folder);
    // Gives Other a file, so it is never empty.
    WriteFile(u"C:\\Program Files\\Other\\keep.txt");
    const RemoveCase& c = GetParam();
    EXPECT_EQ(RemoveEmptyDirectory(c.path, c.boundary), c.result);
    for (const std::u16string& folder : kSeeded) {
        // A seeded folder must exist exactly when the case does not list it as gone.
        const bool gone = std::find(c.gone.begin(), c.gone.end(), folder) != c.gone.end();
        EXPECT_EQ(Exists(folder), !gone) << w32::ToUtf8(folder);
    }
    // The boundary and the emptied profile folder survive every case.
    EXPECT_TRUE(Exists(u"C:\\Program Files"));
    EXPECT_TRUE(Exists(u"C:\\Users\\Bob\\AppData\\Roaming"));
}

INSTANTIATE_TEST_SUITE_P(Paths, RemoveEmpty, testing::ValuesIn(kRemoveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A path longer than the removal takes is refused whole: cut to fit, it
// would name another folder, here an empty folder of another vendor.
TEST_F(SetupTest, AnOverlongPathIsRefusedNotCut) {
    // 9 + 250 + 1 + 251 = 511 characters. Adding "zz" makes 513, and cutting those two characters
    // would name this existing empty folder.
    const std::u16string other = u"C:\\Other\\" + std::u16string(250, u'x') + u"\\" + std::u16string(251, u'y');
    ASSERT_EQ(other.size(), 511u);
    MakeFolder(other);
    const MachineSnapshot before = TakeSnapshot();
    EXPECT_EQ(RemoveEmptyDirectory((other + u"zz").c_str(), u"C:\\Other"), 3);
    // The refusal removes nothing at all.
    EXPECT_EQ(SnapshotChanges(before, TakeSnapshot()), std::vector<std::string>{});
}

// The files installation copied into Windows folders, for both styles.
struct SystemFilesCase {
    const char* name;
    // The operating system version that picks which group of files is deleted.
    DWORD major, minor;
    // Files expected gone; every other file in kCopiedFiles must stay.
    std::vector<std::u16string> deleted;
};
void PrintTo(const SystemFilesCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

const std::u16string kCopiedFiles[] = {
    u"C:\\Windows\\System32\\KorvanXP.dll",
    u"C:\\Windows\\System32\\KorvanStatus_x64.dll",
    u"C:\\Windows\\System32\\KorvanPort.dll",
    u"C:\\Windows\\SysWOW64\\KorvanPort32.dll",
    u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KorvanXPColor.icm",
    u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\KorvanColor.icm",
    u"C:\\Windows\\System32\\KorvanStatus_%Systembit%.dll",  // a name that only looks like the placeholder
};

const SystemFilesCase kSystemFilesCases[] = {
    {"Windows10", 10, 0,
     {u"C:\\Windows\\System32\\KorvanStatus_x64.dll", u"C:\\Windows\\System32\\KorvanPort.dll",
      u"C:\\Windows\\SysWOW64\\KorvanPort32.dll"}},
    {"WindowsXP", 5, 1, {u"C:\\Windows\\System32\\KorvanXP.dll"}},
};

class CopiedSystemFiles : public SetupTest, public testing::WithParamInterface<SystemFilesCase> {};

TEST_P(CopiedSystemFiles, OnlyTheCommonGroupsOfTheStyleAreDeleted) {
    // The version is set before deletion runs, because it is what picks the style.
    machine().MutableSettings().osMajor = GetParam().major;
    machine().MutableSettings().osMinor = GetParam().minor;
    for (const std::u16string& file : kCopiedFiles) WriteFile(file);
    // Clearing the log means the search below only sees lines written by this call.
    w32::DebugLogClear();
    DeleteCopiedSystemFiles();
    for (const std::u16string& file : kCopiedFiles) {
        const auto& deleted = GetParam().deleted;
        const bool gone = std::find(deleted.begin(), deleted.end(), file) != deleted.end();
        EXPECT_EQ(Exists(file), !gone) << w32::ToUtf8(file);
    }
    const std::string log = w32::DebugLogText();
    // Each deleted file must be logged right after this phrase, with no separator between them.
    for (const std::u16string& file : GetParam().deleted)
        EXPECT_NE(log.find("pause wia services for delete" + w32::ToUtf8(file)), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Styles, CopiedSystemFiles, testing::ValuesIn(kSystemFilesCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SetupTest, EveryTwainFileGoesFromEveryTargetFolder) {
    // Each folder ends in a separator, so a file name is appended directly.
    const std::u16string folders[] = {u"C:\\Windows\\twain_32\\Korvan\\", u"C:\\Windows\\twain_64\\Korvan\\"};
    const std::u16string files[] = {u"KorvanDS.ds", u"KorvanDSui.dll", u"KorvanDS.ini"};
    for (const auto& folder : folders) {
        for (const auto& file : files) WriteFile(folder + file);
        WriteFile(folder + u"Other.ds");
    }
    DeleteTwainFiles();
    for (const auto& folder : folders) {
        for (const auto& file : files) EXPECT_FALSE(Exists(folder + file)) << w32::ToUtf8(folder + file);
        // A file that is not one of the three listed names stays in both folders.
        EXPECT_TRUE(Exists(folder + u"Other.ds"));
    }
}

}  // namespace
}  // namespace tam::test
