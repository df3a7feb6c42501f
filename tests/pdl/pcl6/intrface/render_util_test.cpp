// The rendering DLL's build of the shared routines: the same answers, with
// the country read through the system's multibyte conversion and the calling
// program compared as 8-bit text.
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>

#include "machine/unicode.h"
#include "pcl6/intrface/util.h"
#include "pdl/pcl6/intrface/util_cases.h"
#include "support/case_names.h"
#include "support/machine_fixture.h"

namespace tam::test {
namespace {

// The rendering build must give the same A4 answer for each country in the shared case table.
class RenderA4Country : public MachineTest, public testing::WithParamInterface<CountryCase> {};

TEST_P(RenderA4Country, ByTheUsersCountryCode) {
    // The country is set on the machine before the call because IsA4Country reads the user's
    // setting each time it is called.
    machine().MutableSettings().country = GetParam().country;
    EXPECT_EQ(IsA4Country(), GetParam().a4) << GetParam().country;
}

INSTANTIATE_TEST_SUITE_P(All, RenderA4Country, testing::ValuesIn(kCountries), tam::test::CaseNames());

class RenderCountedBlock : public testing::TestWithParam<CounterCase> {};

// The counter starts at 0 so it equals the amount added, which also covers the block's two 4-byte
// size fields; a 100-byte block counts as 108.
TEST_P(RenderCountedBlock, CounterFollowsTheBlock) {
    LONG counter = 0;
    void* block = Util_GlobalAlloc(&counter, GetParam().size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(counter, GetParam().added);
    Util_GlobalFree(&counter, block);
    EXPECT_EQ(counter, 0);
}

INSTANTIATE_TEST_SUITE_P(All, RenderCountedBlock, testing::ValuesIn(kCounterSizes), tam::test::CaseNames());

// programPath is the active module's path, name is the text compared with it, and calling is the
// expected result.
struct CallingProgramCase {
    const char16_t* programPath;
    const char* name;
    BOOL calling;
};
void PrintTo(const CallingProgramCase& c, std::ostream* os) { *os << w32::ToUtf8(c.programPath) << " as " << c.name; }

// The name must match the whole file part of the path, ignoring case; forward slashes separate
// too, and "ntsd printdrvstress.exe" fails because it is more than the file name.
const CallingProgramCase kCallingPrograms[] = {
    {u"C:\\Program Files\\Microsoft Office\\root\\Office16\\POWERPNT.EXE", "POWERPNT.EXE", TRUE},
    {u"C:\\Program Files\\Microsoft Office\\root\\Office16\\POWERPNT.EXE", "powerpnt.exe", TRUE},
    {u"C:\\Tools\\printdrvstress.exe", "ntsd printdrvstress.exe", FALSE},
    {u"C:\\Tools\\DevModeCorruptW.exe", "devmodecorruptw.EXE", TRUE},
    {u"C:/Tools/printdrvstress.exe", "PRINTDRVSTRESS.EXE", TRUE},
    // 8-bit text: a character outside the ANSI code page becomes "?".
    {u"C:\\Apps\\\u0394raw.exe", "?raw.exe", TRUE},
    {u"C:\\Apps\\Caf\u00e9.exe", "CAF\xc9.EXE", TRUE},
};

class RenderCallingProgram : public MachineTest, public testing::WithParamInterface<CallingProgramCase> {};

TEST_P(RenderCallingProgram, ByTheActiveWindowsModule) {
    // The program path is set on the machine before the call, since the comparison reads the
    // active program's module.
    machine().MutableSettings().programPath = GetParam().programPath;
    EXPECT_EQ(IsCallingApplication(GetParam().name, nullptr), GetParam().calling);
}

INSTANTIATE_TEST_SUITE_P(All, RenderCallingProgram, testing::ValuesIn(kCallingPrograms), tam::test::CaseNames());

using RenderSystemQueries = MachineTest;

// Given a window, the name is compared with its title, again ignoring case; a null name with no
// window gives FALSE.
TEST_F(RenderSystemQueries, CallingProgramByWindowTitle) {
    machine().MutableSettings().programWindowTitle = u"Slides.pptx - PowerPoint";
    HWND window = GetActiveWindow();
    EXPECT_TRUE(IsCallingApplication("slides.PPTX - powerpoint", window));
    EXPECT_FALSE(IsCallingApplication("tamprint.exe", window));
    EXPECT_FALSE(IsCallingApplication(nullptr, nullptr));
}

}  // namespace
}  // namespace tam::test
