// Copying the installation files from the install source folder: the
// uninstaller's folder, the copy list of the style node, the help file and
// the print processor's DLL, with the spelling the source gives, over
// read-only files, and never outside the product's and the drive's folders.
#include <gtest/gtest.h>

#include "machine_snapshot.h"
#include "setup/foundation/installfiles.h"
#include "setup_fixture.h"
#include "support/case_names.h"
#include "winspool/spooler.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tam::test {
namespace {

constexpr char16_t kDriverFolder3[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";

class InstallFiles : public SetupTest {
protected:
    // The package's files in the source folder, each holding its own name.
    void WriteSource(std::initializer_list<const char16_t*> files) {
        for (const char16_t* file : files) WriteFile(std::u16string(kInstallSource) + u"\\" + file, w32::ToUtf8(file));
    }
    void WritePackageSource() {
        WriteSource({u"Setup\\Korvan.ico", u"Setup\\x64\\Uninstallenu.dll", u"Setup\\x64\\Uninstallchs.dll",
                     u"Setup\\x64\\Setup.exe", u"System\\x64\\KorvanStatus_x64.dll", u"System\\x64\\KorvanPort.dll",
                     u"System\\x86\\KorvanPort32.dll", u"System\\x64\\KorvanXP.dll", u"Driver\\x64\\KorvanColor.icm",
                     u"Driver\\x64\\KorvanXPColor.icm", u"Help\\English\\Korvan Help.chm",
                     u"Help\\Simplified_Chinese\\Korvan帮助.chm"});
    }
    // Which of these files the machine holds, by their paths.
    std::vector<std::u16string> Present(const std::vector<std::u16string>& files) const {
        std::vector<std::u16string> present;
        for (const std::u16string& file : files)
            if (Exists(file)) present.push_back(file);
        return present;
    }
};

struct InstallCopyCase {
    const char* name;
    DWORD osMajor, osMinor;
    const char16_t* language;
    std::vector<std::pair<std::u16string, std::string>> copied;  // target and the source it holds
};
void PrintTo(const InstallCopyCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

const std::u16string kProgram = kProgramFolder;

const InstallCopyCase kInstallCopies[] = {
    {"Windows10English",
     10,
     0,
     u"English",
     {{kProgram + u"\\Korvan.ico", "Setup\\Korvan.ico"},
      {kProgram + u"\\Uninstallenu.dll", "Setup\\x64\\Uninstallenu.dll"},
      {kProgram + u"\\Setup.exe", "Setup\\x64\\Setup.exe"},
      {u"C:\\Windows\\System32\\KorvanStatus_x64.dll", "System\\x64\\KorvanStatus_x64.dll"},
      {u"C:\\Windows\\System32\\KorvanPort.dll", "System\\x64\\KorvanPort.dll"},
      {u"C:\\Windows\\SysWOW64\\KorvanPort32.dll", "System\\x86\\KorvanPort32.dll"},
      {std::u16string(kDriverFolder3) + u"\\KorvanColor.icm", "Driver\\x64\\KorvanColor.icm"},
      {std::u16string(kDriverFolder3) + u"\\Korvan Help.chm", "Help\\English\\Korvan Help.chm"}}},
    {"WindowsXPChinese",
     5,
     1,
     u"Simplified_Chinese",
     {{kProgram + u"\\Korvan.ico", "Setup\\Korvan.ico"},
      {kProgram + u"\\Uninstallchs.dll", "Setup\\x64\\Uninstallchs.dll"},
      {kProgram + u"\\Setup.exe", "Setup\\x64\\Setup.exe"},
      {u"C:\\Windows\\System32\\KorvanXP.dll", "System\\x64\\KorvanXP.dll"},
      {std::u16string(kDriverFolder3) + u"\\KorvanXPColor.icm", "Driver\\x64\\KorvanXPColor.icm"},
      {std::u16string(kDriverFolder3) + u"\\Korvan帮助.chm", "Help\\Simplified_Chinese\\Korvan帮助.chm"}}},
    // No uninstaller DLL and no help file for this language; the rest goes.
    {"LanguageWithoutItsFiles",
     10,
     0,
     u"Japanese",
     {{kProgram + u"\\Korvan.ico", "Setup\\Korvan.ico"},
      {kProgram + u"\\Setup.exe", "Setup\\x64\\Setup.exe"},
      {u"C:\\Windows\\System32\\KorvanStatus_x64.dll", "System\\x64\\KorvanStatus_x64.dll"},
      {u"C:\\Windows\\System32\\KorvanPort.dll", "System\\x64\\KorvanPort.dll"},
      {u"C:\\Windows\\SysWOW64\\KorvanPort32.dll", "System\\x86\\KorvanPort32.dll"},
      {std::u16string(kDriverFolder3) + u"\\KorvanColor.icm", "Driver\\x64\\KorvanColor.icm"}}},
};

class InstallCopies : public InstallFiles, public testing::WithParamInterface<InstallCopyCase> {};

TEST_P(InstallCopies, PutEachFileInItsFolder) {
    machine().MutableSettings().osMajor = GetParam().osMajor;
    machine().MutableSettings().osMinor = GetParam().osMinor;
    WritePackageSource();
    const MachineSnapshot before = TakeSnapshot();

    EXPECT_EQ(CopyUninstallFiles(GetParam().language), 0);

    std::vector<std::string> expected;
    for (const auto& [target, source] : GetParam().copied) {
        EXPECT_EQ(ReadFile(target), source) << w32::ToUtf8(target);
        expected.push_back("file " + w32::ToUtf8(target) + " (new)");
    }
    // Nothing else: the program folder exists already (the description lies in it).
    std::vector<std::string> changes = SnapshotChanges(before, TakeSnapshot());
    std::sort(changes.begin(), changes.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(changes, expected);
}

INSTANTIATE_TEST_SUITE_P(All, InstallCopies, testing::ValuesIn(kInstallCopies),
                         [](const auto& info) { return info.param.name; });

// The program folder is made level by level when missing; one that exists
// keeps its attributes.
TEST_F(InstallFiles, TheProgramFolderIsMadeOrKeptAsItIs) {
    WritePackageSource();
    const std::u16string product = u"C:\\Windows\\System32\\Korvan";
    ASSERT_TRUE(SetFileAttributesW(kProgramFolder, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY));
    CopyUninstallFiles(u"English");
    EXPECT_EQ(GetFileAttributesW(kProgramFolder), DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY));

    UseDescription(R"(<SERTUP_INFO><CreateFolder><Folder><Dir>\Korvan</Dir><Dir>\T5x</Dir></Folder>
        <uisname>Uninstall</uisname><uisexe>Setup\%Systembit%\Setup.exe</uisexe></CreateFolder></SERTUP_INFO>)");
    CopyUninstallFiles(u"English");
    EXPECT_EQ(ReadFile(product + u"\\T5x\\Uninstall\\Setup.exe"), "Setup\\x64\\Setup.exe");
    EXPECT_EQ(GetFileAttributesW((product + u"\\T5x").c_str()), DWORD(FILE_ATTRIBUTE_DIRECTORY));
}

// A file is copied under the name the source folder spells it with; a
// read-only file of the last installation refuses both tries, keeps its
// content and has its attributes made normal.
TEST_F(InstallFiles, TheSourcesSpellingAndReadOnlyTargets) {
    WriteSource({u"System\\x64\\korvanport.dll", u"Driver\\x64\\KorvanColor.icm"});
    const std::u16string old = std::u16string(kDriverFolder3) + u"\\KorvanColor.icm";
    WriteFile(old, "old");
    ASSERT_TRUE(SetFileAttributesW(old.c_str(), FILE_ATTRIBUTE_READONLY));
    CopyUninstallFiles(u"English");
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(u"C:\\Windows\\System32\\KORVANPORT.DLL", &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    EXPECT_EQ(std::u16string(found.cFileName), u"korvanport.dll");
    EXPECT_EQ(ReadFile(old), "old");
    EXPECT_EQ(GetFileAttributesW(old.c_str()), DWORD(FILE_ATTRIBUTE_NORMAL));
}

// A language name longer than a language can be is no language: cut to
// fit, it would be taken for the language its first characters name.
TEST_F(InstallFiles, AnOverlongLanguageNamesNoLanguage) {
    const std::string prefix(255, 'L');
    UseDescription(("<SERTUP_INFO><CreateFolder><Folder><Dir>\\Korvan</Dir><Dir>\\T4x</Dir></Folder>"
                    "<uisname>Uninstall</uisname></CreateFolder><DLL_UNSETUP><source_dll ID=\"" +
                    prefix + "\">Setup\\x64\\Uninstallenu.dll</source_dll></DLL_UNSETUP></SERTUP_INFO>")
                       .c_str());
    WritePackageSource();
    CopyUninstallFiles((std::u16string(255, u'L') + u"English").c_str());
    EXPECT_FALSE(Exists(kProgram + u"\\Uninstallenu.dll"));
    CopyUninstallFiles(std::u16string(255, u'L').c_str());
    EXPECT_EQ(ReadFile(kProgram + u"\\Uninstallenu.dll"), "Setup\\x64\\Uninstallenu.dll");
}

// Without a copy list only the uninstaller's files and the help file go;
// with the spooler stopped there is no driver directory for the help file.
TEST_F(InstallFiles, WithoutCopyListOrSpooler) {
    WritePackageSource();
    UseDescription(R"(<SERTUP_INFO><CreateFolder><Folder><Dir>\Korvan</Dir><Dir>\T4x</Dir></Folder>
        <uisname>Uninstall</uisname><uisexe>Setup\%Systembit%\Setup.exe</uisexe></CreateFolder>
        <PRTCHMFILE><source_chm ID="English">Help\English\Korvan Help.chm</source_chm></PRTCHMFILE></SERTUP_INFO>)");
    const std::u16string help = std::u16string(kDriverFolder3) + u"\\Korvan Help.chm";
    w32::SetSpoolerRunning(false);
    const MachineSnapshot before = TakeSnapshot();
    CopyUninstallFiles(u"English");
    EXPECT_EQ(SnapshotChanges(before, TakeSnapshot()),
              std::vector<std::string>{"file " + w32::ToUtf8(kProgram) + "\\Setup.exe (new)"});
    w32::SetSpoolerRunning(true);
    CopyUninstallFiles(u"English");
    EXPECT_EQ(ReadFile(help), "Help\\English\\Korvan Help.chm");
    EXPECT_FALSE(Exists(u"C:\\Windows\\System32\\KorvanPort.dll"));
}

// The print processor's DLL replaces the last installation's; a read-only
// one refuses both tries, keeps its content and has its attributes made
// normal.
TEST_F(InstallFiles, ThePrintProcessorsDllGoesToItsFolder) {
    const std::u16string source = std::u16string(kDriverFolder3).substr(0, std::u16string(kDriverFolder3).size() - 2);
    const std::u16string target = u"C:\\Windows\\System32\\spool\\prtprocs\\x64\\Tamproc.dll";
    WriteFile(source + u"\\Tamproc.dll", "new processor");
    WriteFile(target, "old processor");
    CopyPrintProcessorDll();
    EXPECT_EQ(ReadFile(target), "new processor");

    WriteFile(source + u"\\Tamproc.dll", "newer processor");
    ASSERT_TRUE(SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
    CopyPrintProcessorDll();
    EXPECT_EQ(ReadFile(target), "new processor");
    EXPECT_EQ(GetFileAttributesW(target.c_str()), DWORD(FILE_ATTRIBUTE_NORMAL));
}

// Descriptions whose texts lead outside the source folder, the product's
// folder or the drive's folders copy nothing over anything foreign.
class InstallCopyGuard : public InstallFiles, public testing::WithParamInterface<DescriptionCase> {};

TEST_P(InstallCopyGuard, OverwritesNothingForeign) {
    WritePackageSource();
    WriteFile(u"C:\\Windows\\System32\\foreign.dll", "foreign");
    WriteFile(u"C:\\Windows\\Setup.exe", "foreign setup");
    WriteFile(u"C:\\Windows\\System32\\Setup.exe", "foreign setup");
    WriteFile(u"C:\\Windows\\System32\\Korvan\\Setup.exe", "other product's setup");
    WriteFile(u"C:\\Setup.exe", "foreign setup");
    WriteFile(u"C:\\Windows\\System32\\spool\\prtprocs\\x64\\winprint.dll", "foreign processor");
    WriteFile(u"C:\\Other\\foreign.dll", "other foreign");
    UseDescription(GetParam().xml);
    const MachineSnapshot before = TakeSnapshot();
    CopyUninstallFiles(u"English");
    CopyPrintProcessorDll();
    EXPECT_EQ(ForeignLosses(before, TakeSnapshot()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    HostileDescriptions, InstallCopyGuard,
    testing::Values(
        DescriptionCase{"Empty", "<SERTUP_INFO></SERTUP_INFO>"},
        DescriptionCase{"FoldersUpTheTreeAndAProcessorOutside",
                        R"(<SERTUP_INFO><CreateFolder><Folder><Dir>..</Dir><Dir>..</Dir></Folder><uisname></uisname>
             <uisexe>Setup\x64\Setup.exe</uisexe></CreateFolder>
           <DLL_NORMAL><source_dll ID="Pro">..\prtprocs\x64\winprint.dll</source_dll></DLL_NORMAL></SERTUP_INFO>)"},
        DescriptionCase{
            "UninstallFolderUpTheTree",
            R"(<SERTUP_INFO><CreateFolder><Folder><Dir>\Korvan</Dir><Dir>\T4x</Dir></Folder><uisname>..</uisname>
             <uisexe>Setup\x64\Setup.exe</uisexe></CreateFolder>
           <DLL_NORMAL><source_dll ID="Pro">winprint.dll</source_dll></DLL_NORMAL></SERTUP_INFO>)"},
        DescriptionCase{"SourcesAndTargetsOutside",
                        R"(<SERTUP_INFO><COPYFILES><W7STYLE><Common ID="A">\Windows\System32\</Common>
             <Common ID="B">Windows\</Common><Common ID="C">C:</Common><x64 ID="D">\..\Other\</x64></W7STYLE>
             <sourcefile ID="A">..\..\Other\foreign.dll</sourcefile><sourcefile ID="A">C:\Other\foreign.dll</sourcefile>
             <sourcefile ID="A">\\server\share\foreign.dll</sourcefile><sourcefile ID="A">System\x64\*.dll</sourcefile>
             <sourcefile ID="B">Setup\x64\Setup.exe</sourcefile><sourcefile ID="C">Setup\x64\Setup.exe</sourcefile>
             <sourcefile ID="D">System\x64\KorvanPort.dll</sourcefile></COPYFILES>
           <PRTCHMFILE><source_chm ID="English">..\..\Other\foreign.dll</source_chm></PRTCHMFILE></SERTUP_INFO>)"}),
    tam::test::CaseNames());

}  // namespace
}  // namespace tam::test
