// The print tool's command line: the help lists every option with its
// values, and a wrong option, value or combination is refused with a clear
// message and exit code 2 before any machine or job file is made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_names.h"
#include "tamprint_fixture.h"

namespace tam::test {
namespace {

using Tamprint = TamprintTest;

// The help is checked by fragments, not as one whole text, so its layout may change as long as
// each fragment stays.
TEST_F(Tamprint, HelpListsEveryOptionWithItsValues) {
    const RunResult help = Run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_EQ(help.err, "");
    // rfind with a start of 0 can match only at position 0, so this requires the help to begin
    // with the usage line.
    EXPECT_EQ(help.out.rfind("usage: tamprint [OPTIONS] [DOCUMENT]\n", 0), 0u) << help.out;
    // Each option with the values it documents. "1 to 999" is the copies range that NoCopies and
    // TooManyCopies break below, and "25 to 400" the scale range of ScaleTooSmall and
    // ScaleTooLarge.
    for (const char* text :
         {"-o, --output FILE", "default: ./tamprint.job", "--machine DIR", "$TAM_MACHINE", "--dump", "--pages N",
          "--paper NAME", "WIDTHxHEIGHTmm", "--orientation portrait|landscape", "--copies N", "1 to 999",
          "--collate", "--duplex none|long|short", "--nup 1|2|4|8|16", "--order N", "--scale PERCENT",
          "25 to 400", "--resolution 600|1200", "\"draw\"", "points (1/72 inch)", "Exit codes: 0 printed; 1", "2 a wrong option"}) {
        // The fragment goes out with the failure, so a missing one is named.
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
    }
    // Every paper of the paper page, with its size.
    for (const char* paper : {"  letter           215.9 x 279.4", "  a4               210.0 x 297.0",
                              "  a5               148.0 x 210.0", "  legal            215.9 x 355.6",
                              "  b5               182.0 x 257.0", "  executive        184.2 x 266.7",
                              "  com10            104.8 x 241.3", "  yougata2         114.0 x 162.0"}) {
        // Each paper line is matched with its leading spaces and padding, so the column layout of
        // the paper table is fixed by the test. Sizes are width x height in millimetres, e.g.
        // letter 215.9 x 279.4.
        EXPECT_NE(help.out.find(paper), std::string::npos) << paper;
    }
    // -h must print exactly the same text as --help.
    EXPECT_EQ(Run({"-h"}).out, help.out);
    // Asking for help makes nothing: the folder stays empty.
    EXPECT_TRUE(FolderEntries().empty());
}

// One refused command line: the arguments to pass and the first line of standard error the tool
// must write for them.
struct BadCase {
    const char* name;
    // Both "--opt value" and "--opt=value" appear. The message shows the value the same way for
    // either: "--copies=-3" is reported as "--copies -3".
    std::vector<std::string> args;
    const char* message;  // the whole first line of standard error
};
// Lets a failing case print as its name in gtest's output rather than as the raw struct.
void PrintTo(const BadCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

// Custom sizes are brought into the dialog's range, and the message shows the result. For
// 217x297mm, 217 is over the 216.0 width maximum, so the size becomes 216.0 x 297; for
// 100x147.9mm, 147.9 is under the 148.0 height minimum and becomes 148.0. Combinations are judged
// after the whole line is read: TwoUpOrderOfFourUp and DuplexEnvelope give the deciding option
// second. With no --nup, --order 1 is refused for lack of 2 or more pages per sheet.
const BadCase kBadCases[] = {
    {"UnknownOption", {"--colour"}, "tamprint: unknown option --colour (see --help)"},
    {"UnknownShortOption", {"-x"}, "tamprint: unknown option -x (see --help)"},
    {"FlagWithValue", {"--dump=yes"}, "tamprint: --dump takes no value"},
    {"EmptyOutput", {"-o", ""}, "tamprint: -o: an empty file name"},
    {"UnknownPaper", {"--paper", "a3"},
     "tamprint: --paper a3: unknown paper \"a3\" (see --help for the papers, or give WIDTHxHEIGHTmm)"},
    {"NoCustomSize", {"--paper", "100x1.50mm"},
     "tamprint: --paper 100x1.50mm: \"100x1.50mm\" is no custom size: give WIDTHxHEIGHTmm, e.g. 100x150mm or "
     "98.5x210mm"},
    // The custom paper size dialog brings a size to its range.
    {"CustomTooWide", {"--paper=217x297mm"},
     "tamprint: --paper 217x297mm: the custom paper size dialog takes 217 x 297 mm as 216.0 x 297 mm (its range: "
     "Width 75.0 to 216.0, height 148.0 to 356.0 (mm))"},
    {"CustomTooShort", {"--paper", "100x147.9mm"},
     "tamprint: --paper 100x147.9mm: the custom paper size dialog takes 100 x 147.9 mm as 100 x 148.0 mm (its "
     "range: Width 75.0 to 216.0, height 148.0 to 356.0 (mm))"},
    {"Orientation", {"--orientation", "sideways"}, "tamprint: --orientation sideways: expected portrait or landscape"},
    {"NoCopies", {"--copies", "0"}, "tamprint: --copies 0: the number of copies is 1 to 999"},
    {"TooManyCopies", {"--copies", "1000"}, "tamprint: --copies 1000: the number of copies is 1 to 999"},
    {"CopiesInWords", {"--copies", "two"}, "tamprint: --copies two: the number of copies is 1 to 999"},
    {"NegativeCopies", {"--copies=-3"}, "tamprint: --copies -3: the number of copies is 1 to 999"},
    {"Duplex", {"--duplex", "both"}, "tamprint: --duplex both: expected none, long or short"},
    {"ThreeUp", {"--nup", "3"}, "tamprint: --nup 3: pages per sheet are 1, 2, 4, 8 or 16"},
    {"ThirtyTwoUp", {"--nup", "32"}, "tamprint: --nup 32: pages per sheet are 1, 2, 4, 8 or 16"},
    {"OrderOutOfRange", {"--order", "6"},
     "tamprint: --order 6: a page order is 0 or 1 with --nup 2, 2 to 5 with --nup 4, 8 or 16"},
    {"ScaleTooSmall", {"--scale", "24"}, "tamprint: --scale 24: the scale is 25 to 400 percent"},
    {"ScaleTooLarge", {"--scale", "401"}, "tamprint: --scale 401: the scale is 25 to 400 percent"},
    {"Resolution", {"--resolution", "300"}, "tamprint: --resolution 300: expected 600 or 1200"},
    {"NoSamplePages", {"--pages", "0"}, "tamprint: --pages 0: the sample has 1 to 10000 pages"},
    {"TwoDocuments", {"a.json", "b.json"}, "tamprint: more than one document: a.json and b.json"},
    {"PagesOfADocument", {"--pages", "4", "a.json"},
     "tamprint: --pages sets the pages of the built-in sample; a.json lists its own"},
    // Combinations the driver's pages refuse, in the pages' own words.
    {"OrderWithOnePagePerSheet", {"--order", "1"},
     "tamprint: --order 1: the layout page offers a page order with 2 or more pages per sheet"},
    {"FourUpOrderOfTwoUp", {"--nup", "4", "--order", "1"},
     "tamprint: --order 1: the page order list offers \"Right, then down\" (2), \"Down, then right\" (3), \"Left, "
     "then down\" (4) or \"Down, then left\" (5)"},
    {"TwoUpOrderOfFourUp", {"--order", "2", "--nup", "2"},
     "tamprint: --order 2: the page order list offers \"Left to right\" (0) or \"Right to left\" (1)"},
    {"ScaledNup", {"--nup", "4", "--scale", "50"},
     "tamprint: --nup 4: Several pages cannot be printed on one sheet while the scale is not 100%. Set the scale to "
     "100% first."},
    {"DuplexA5", {"--paper", "a5", "--duplex", "long"},
     "tamprint: --duplex long: This paper size prints on one side only."},
    {"DuplexEnvelope", {"--duplex", "short", "--paper", "dl"},
     "tamprint: --duplex short: This paper size prints on one side only."},
    {"DuplexCustom", {"--duplex", "long", "--paper", "100x150mm"},
     "tamprint: --duplex long: This paper size prints on one side only."},
};

// Joins the fixture with gtest's parameter interface, so each entry of kBadCases runs with the
// fixture's setup and helpers.
class RefusedCommandLine : public TamprintTest, public testing::WithParamInterface<BadCase> {};

// Each bad command line must be refused with code 2 before anything is written.
TEST_P(RefusedCommandLine, ExitsTwoWithAClearMessageAndWritesNothing) {
    const BadCase& c = GetParam();
    const RunResult result = Print(c.args);
    // Code 2 is the one the help names for a wrong option.
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.out, "");
    // Only the text up to the first newline is compared, since option errors add a second line.
    // That line is checked in CommandLineErrorsPointToTheHelp.
    EXPECT_EQ(result.err.substr(0, result.err.find('\n')), c.message);
    // Nothing was made: no job file, no machine.
    EXPECT_TRUE(FolderEntries().empty()) << testing::PrintToString(FolderEntries());
}

// Names each instance after its case, so a single bad command line can be run on its own.
INSTANTIATE_TEST_SUITE_P(All, RefusedCommandLine, testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every option error adds "Try 'tamprint --help'." as a second line. A --scale with nothing after
// it is "needs a value", not a range error.
TEST_F(Tamprint, CommandLineErrorsPointToTheHelp) {
    const RunResult unknown = Run({"--colour"});
    EXPECT_EQ(unknown.code, 2);
    // Standard error here is compared whole, both lines together, unlike the first-line check in
    // RefusedCommandLine.
    EXPECT_EQ(unknown.err, "tamprint: unknown option --colour (see --help)\nTry 'tamprint --help'.\n");
    const RunResult noValue = Run({"--scale"});
    EXPECT_EQ(noValue.code, 2);
    EXPECT_EQ(noValue.err, "tamprint: --scale needs a value (see --help)\nTry 'tamprint --help'.\n");
    EXPECT_TRUE(FolderEntries().empty());
}

TEST_F(Tamprint, RefusesAnOutputItCannotWrite) {
    // A folder that does not exist, and a folder as the file.
    const RunResult missing = Run({"--machine", MachineFolder().string(), "-o", (Dir() / "no" / "job.pcl").string()});
    // A job path in a folder that does not exist is refused with code 2.
    EXPECT_EQ(missing.code, 2);
    // The message holds the path as given and the system's reason; the missing folder "no" is not
    // created.
    EXPECT_EQ(missing.err, "tamprint: cannot write the job to " + (Dir() / "no" / "job.pcl").string() +
                               ": No such file or directory\n");
    // The job path is made an existing folder, which the tool must refuse to write over.
    std::filesystem::create_directory(Dir() / "folder");
    const RunResult folder = Run({"--machine", MachineFolder().string(), "-o", (Dir() / "folder").string()});
    EXPECT_EQ(folder.code, 2);
    // For a folder, the tool gives its own reason, "it is a folder", not a system message.
    EXPECT_EQ(folder.err, "tamprint: cannot write the job to " + (Dir() / "folder").string() + ": it is a folder\n");
    // Afterwards the test folder holds only the folder made here, and that folder stays empty: no
    // job file was put in it.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"folder"});
    EXPECT_TRUE(std::filesystem::is_empty(Dir() / "folder"));
}

// The job path is given as "doc.json" and the document as the path WriteFile returned. The tool
// must take them as the same file and refuse.
TEST_F(Tamprint, RefusesToWriteTheJobOverItsDocument) {
    const auto document = WriteFile("doc.json", R"({"pages": 1})");
    const RunResult result = Run({"--machine", MachineFolder().string(), "-o", "doc.json", document.string()});
    EXPECT_EQ(result.code, 2);
    // The message names the document and repeats the -o value exactly as it was typed.
    EXPECT_EQ(result.err, "tamprint: the job would overwrite the document " + document.string() + " (-o doc.json)\n");
    // The document keeps its text, so it was neither written nor cut short before the refusal.
    EXPECT_EQ(ReadText(document), R"({"pages": 1})");
    // No job file or anything else was added beside the document.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"doc.json"});
}

// A folder with files but no machine is someone's folder: the tool does
// not lay a machine out in it.
TEST_F(Tamprint, RefusesAMachineFolderThatHoldsSomethingElse) {
    // The folder holds a note but no machine.ini, so it is not empty and is not a machine.
    std::filesystem::create_directory(Dir() / "papers");
    WriteFile("papers/note.txt", "keep me");
    // The machine folder is the only thing wrong here; the job path comes from the fixture's
    // JobPath.
    const RunResult result = Run({"--machine", (Dir() / "papers").string(), "-o", JobPath().string()});
    EXPECT_EQ(result.code, 2);
    // The folder's path appears twice: once as the folder given, and once as where machine.ini was
    // looked for.
    EXPECT_EQ(result.err, "tamprint: cannot use the machine folder " + (Dir() / "papers").string() + ": no machine in " +
                              (Dir() / "papers").string() + " (machine.ini is missing)\n");
    // The test folder still holds only "papers", so no job file was written.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"papers"});
    // Iterating from directory_iterator to its default end counts the folder's entries. The count
    // is exactly 1, so only note.txt is there and nothing was laid beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir() / "papers"), {}), 1);
}

}  // namespace
}  // namespace tam::test
