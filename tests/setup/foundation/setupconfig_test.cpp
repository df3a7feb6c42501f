// Loading the setup description from the program's folder, the heading and
// multifunction mark read at start-up, the copy into the installed program
// folder, and the style node of each Windows version.
#include <gtest/gtest.h>

#include <filesystem>

#include "kernel32/exithook.h"
#include "machine/debuglog.h"
#include "setup/foundation/setupconfig.h"
#include "setup/foundation/systemops.h"
#include "setup_fixture.h"
#include "support/case_names.h"

namespace tam::test {
namespace {

// SetUp has already loaded the heading and the multifunction mark from the package's description.
// After UseDescription replaces the document, both must be loaded again, so a description holding
// only a MultiFunc Type of 0 leaves the heading empty and the mark "0".
TEST_F(SetupTest, StartUpValuesComeFromTheDescription) {
    EXPECT_EQ(std::u16string(HeadingText), u"Korvan T42-T45-T46 Series");
    EXPECT_EQ(std::u16string(MultiFuncType), u"1");
    UseDescription("<SERTUP_INFO><MultiFunc><Type>0</Type></MultiFunc></SERTUP_INFO>");
    LoadHeadingText();
    LoadMultiFuncType();
    EXPECT_EQ(std::u16string(HeadingText), u"");  // no Headingline: "%Text%" becomes nothing
    EXPECT_EQ(std::u16string(MultiFuncType), u"0");
}

// A Type of 300 characters keeps only its first 255 in MultiFuncType, so 300 ones in the text give
// 255 ones in the field.
TEST_F(SetupTest, TheMultifunctionMarkIsCutToItsField) {
    UseDescription(("<SERTUP_INFO><MultiFunc><Type>" + std::string(300, '1') + "</Type></MultiFunc></SERTUP_INFO>").c_str());
    LoadMultiFuncType();
    EXPECT_EQ(std::u16string(MultiFuncType), std::u16string(255, u'1'));
}

// A description that cannot be loaded ends the program with exit code 1
// and says so on the debugger output.
void ExpectTheProgramEnds() {
    // The hook turns the program's exit into a ProgramEnded exception, so LoadSetupConfig unwinds
    // to the catch below with its exit code instead of ending the test process.
    w32::SetExitHook([](UINT code) { throw ProgramEnded{code}; });
    // Cleared first so that the log compared afterwards holds only what this load wrote.
    w32::DebugLogClear();
    try {
        LoadSetupConfig();
        ADD_FAILURE() << "the program went on";
    } catch (const ProgramEnded& exited) {
        EXPECT_EQ(exited.code, 1u);
    }
    // Removed once the load has ended, so no later code of this test meets the throwing hook.
    w32::SetExitHook(nullptr);
    EXPECT_EQ(w32::DebugLogText(), "XMLload fail");
    // The failed load leaves the document without a root element.
    EXPECT_FALSE(SetupDocument.document_element());
}

TEST_F(SetupTest, AMissingDescriptionEndsTheProgram) {
    // Removing the copy that SetUp placed beside Setup.exe leaves nothing to load.
    std::filesystem::remove(HostPath(std::u16string(kProgramFolder) + u"\\SetupCFG.xml"));
    ExpectTheProgramEnds();
}

TEST_F(SetupTest, AMalformedDescriptionEndsTheProgram) {
    // CreateFolder is never closed, so the text is not well-formed XML.
    WriteFile(std::u16string(kProgramFolder) + u"\\SetupCFG.xml", "<SERTUP_INFO><CreateFolder></SERTUP_INFO>");
    ExpectTheProgramEnds();
}

// The file is renamed to other letter cases and the document is reset, so only a fresh load by
// LoadSetupConfig can yield the uisname read below.
TEST_F(SetupTest, TheDescriptionIsFoundWhateverTheCaseOfItsName) {
    std::filesystem::rename(HostPath(std::u16string(kProgramFolder) + u"\\SetupCFG.xml"),
                            HostPath(std::u16string(kProgramFolder) + u"\\setupcfg.XML"));
    SetupDocument.reset();
    LoadSetupConfig();
    WCHAR text[64];
    ASSERT_TRUE(GetXmlNodeText(u"/SERTUP_INFO/CreateFolder/uisname", text));
    EXPECT_EQ(std::u16string(text), u"Uninstall");
}

constexpr char16_t kInstalledCopy[] = u"C:\\Windows\\System32\\Korvan\\T4x\\Uninstall\\SetupCFG.xml";

// CopySetupConfig takes the description from the Setup folder of the install source and overwrites
// the copy that SetUp placed in the program folder.
TEST_F(SetupTest, TheDescriptionIsCopiedIntoTheProgramFolder) {
    WriteFile(std::u16string(kInstallSource) + u"\\Setup\\SetupCFG.xml", "<SERTUP_INFO>new</SERTUP_INFO>");
    CopySetupConfig();
    EXPECT_EQ(ReadFile(kInstalledCopy), "<SERTUP_INFO>new</SERTUP_INFO>");
}

// With the installed copy read-only, the first call leaves its old text but clears the mark; the
// second call then replaces it.
TEST_F(SetupTest, AReadOnlyCopyStaysButLosesItsReadOnlyMark) {
    WriteFile(std::u16string(kInstallSource) + u"\\Setup\\SetupCFG.xml", "<SERTUP_INFO>new</SERTUP_INFO>");
    WriteFile(kInstalledCopy, "<SERTUP_INFO>old</SERTUP_INFO>");
    ASSERT_TRUE(SetFileAttributesW(kInstalledCopy, FILE_ATTRIBUTE_READONLY));
    CopySetupConfig();
    EXPECT_EQ(ReadFile(kInstalledCopy), "<SERTUP_INFO>old</SERTUP_INFO>");
    EXPECT_EQ(GetFileAttributesW(kInstalledCopy) & FILE_ATTRIBUTE_READONLY, 0u);
    CopySetupConfig();  // the next attempt succeeds
    EXPECT_EQ(ReadFile(kInstalledCopy), "<SERTUP_INFO>new</SERTUP_INFO>");
}

// Folder texts that would put the copy anywhere but the program folder
// copy nothing.
class HostileCopyTarget : public SetupTest, public testing::WithParamInterface<DescriptionCase> {};

// Decoy files sit in the folders above the program folder; the folder text of every case must
// leave them unchanged and write no copy to the drive root.
TEST_P(HostileCopyTarget, CopiesNothing) {
    UseDescription(GetParam().xml);
    WriteFile(std::u16string(kInstallSource) + u"\\Setup\\SetupCFG.xml", "<SERTUP_INFO>new</SERTUP_INFO>");
    WriteFile(u"C:\\Windows\\SetupCFG.xml", "foreign");
    WriteFile(u"C:\\Windows\\System32\\SetupCFG.xml", "foreign");
    CopySetupConfig();
    EXPECT_EQ(ReadFile(u"C:\\Windows\\SetupCFG.xml"), "foreign");
    EXPECT_EQ(ReadFile(u"C:\\Windows\\System32\\SetupCFG.xml"), "foreign");
    EXPECT_FALSE(Exists(u"C:\\SetupCFG.xml"));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HostileCopyTarget,
    testing::Values(
        DescriptionCase{"FolderAndNameUpTheTree",
                        "<SERTUP_INFO><CreateFolder><Folder><Dir>..</Dir></Folder><uisname>..</uisname></"
                        "CreateFolder></SERTUP_INFO>"},
        DescriptionCase{
            "EmptyFolderAndName",
            "<SERTUP_INFO><CreateFolder><Folder><Dir></Dir></Folder><uisname></uisname></CreateFolder></SERTUP_INFO>"},
        DescriptionCase{"NameWithoutFolder",
                        "<SERTUP_INFO><CreateFolder><uisname>Uninstall</uisname></CreateFolder></SERTUP_INFO>"},
        DescriptionCase{"NameABareDrive",
                        "<SERTUP_INFO><CreateFolder><Folder><Dir>\\Korvan</Dir></Folder><uisname>C:</uisname></"
                        "CreateFolder></SERTUP_INFO>"},
        DescriptionCase{"FolderTwoUpTheTree",
                        "<SERTUP_INFO><CreateFolder><Folder><Dir>..\\..</Dir></Folder><uisname>x</uisname></"
                        "CreateFolder></SERTUP_INFO>"}),
    tam::test::CaseNames());

// The style node of each Windows version.
struct StyleCase {
    DWORD major, minor;
    BYTE productType;
    const char16_t* style;
};
void PrintTo(const StyleCase& c, std::ostream* os) {
    *os << "version " << c.major << "." << c.minor << " type " << int(c.productType);
}

class StyleNode : public SetupTest, public testing::WithParamInterface<StyleCase> {};

TEST_P(StyleNode, FollowsTheVersion) {
    // The version is changed on the running machine after SetUp, and the style starts as "unset"
    // so that a call which wrote nothing would fail.
    w32::MachineSettings& settings = machine().MutableSettings();
    settings.osMajor = GetParam().major;
    settings.osMinor = GetParam().minor;
    settings.productType = GetParam().productType;
    CString style(u"unset");
    GetStyleNodeName(style);
    EXPECT_EQ(std::u16string(style.GetString()), GetParam().style);
}

INSTANTIATE_TEST_SUITE_P(Versions, StyleNode,
                         testing::Values(StyleCase{5, 1, 1, u"/XPSTYLE"}, StyleCase{5, 2, 1, u"/XPSTYLE"},
                                         StyleCase{5, 2, 3, u"/XPSTYLE"}, StyleCase{5, 0, 1, u"/W7STYLE"},
                                         StyleCase{6, 0, 1, u"/W7STYLE"}, StyleCase{6, 1, 1, u"/W7STYLE"},
                                         StyleCase{10, 0, 3, u"/W7STYLE"}),
                         tam::test::CaseNames());

}  // namespace
}  // namespace tam::test
