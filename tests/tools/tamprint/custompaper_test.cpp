// A custom --paper is made as a user makes it, in the driver's custom paper
// size dialog, on the tool's machine: a saved size of the same dimensions is
// used as it is, a size saved only for the job is deleted after it, and a
// full store of saved sizes refuses the job with the dialog's message. The
// user's saved sizes are read as applications see them (the custom codes of
// DC_PAPERS, with their DC_PAPERNAMES) and saved through the dialog itself.
#include <gtest/gtest.h>
#include <windows.h>
#include <prsht.h>
#include <winspool.h>

#include <string>
#include <utility>
#include <vector>

#include "machine/machine.h"
#include "machine/unicode.h"
#include "pcl6/intrface/custompaper.h"
#include "pcl6/intrface/privdevmode.h"
#include "tamprint_fixture.h"
#include "ui/res/uires.h"
#include "user32/scripteduser.h"

namespace tam::test {
namespace {

struct SavedSize {
    std::u16string name;
    int width, length;  // 0.1 mm
};

class TamprintCustomPaper : public TamprintTest {
protected:
    // The tool's machine with its driver: the tool installs it at its first run.
    void SetUp() override {
        TamprintTest::SetUp();
        MakeMachineOnVirtualClock();
        const RunResult first = Print({"--pages", "1"});
        ASSERT_EQ(first.code, 0) << first.err;
    }

    // The names of the user's saved sizes, in the driver's order, without
    // the sizes the driver writes after them.
    std::vector<std::string> SavedNames() {
        std::vector<std::string> names;
        w32::Machine::Open(MachineFolder());
        const int count = DeviceCapabilitiesW(u"Korvan Laser", nullptr, DC_PAPERS, nullptr, nullptr);
        if (count > 0) {
            std::vector<WORD> codes(static_cast<size_t>(count));
            std::vector<WCHAR> text(static_cast<size_t>(count) * 64);
            DeviceCapabilitiesW(u"Korvan Laser", nullptr, DC_PAPERS, reinterpret_cast<LPWSTR>(codes.data()), nullptr);
            DeviceCapabilitiesW(u"Korvan Laser", nullptr, DC_PAPERNAMES, text.data(), nullptr);
            for (int i = 0; i < count; ++i) {
                if (!IsCustomPaperCode(SHORT(codes[static_cast<size_t>(i)]))) continue;
                const WCHAR* name = &text[static_cast<size_t>(i) * 64];
                // "Card (100 x 150mm)": the name, then the size.
                const std::string shown = w32::ToUtf8(std::u16string(name, std::u16string_view(name, 64).find(u'\0')));
                names.push_back(shown.substr(0, shown.rfind(" (")));
            }
        }
        w32::Machine::CloseCurrent();
        return names;
    }

    // Saves the sizes in the custom paper size dialog, as a user does.
    void Save(const std::vector<SavedSize>& sizes) {
        w32::Machine::Open(MachineFolder());
        {
            w32::ScriptedUser user([](const std::string& failure) { ADD_FAILURE() << failure; });
            user.AnswerDialogTemplate(IDD_CUSTOM_PAPER, [&](w32::ScriptedUser& u, HWND dialog) {
                u.Click(GetDlgItem(dialog, IDC_CUSTOM_MILLIMETRES));
                for (const SavedSize& size : sizes) {
                    const std::pair<int, int> fields[] = {{IDC_CUSTOM_WIDTH, size.width},
                                                          {IDC_CUSTOM_HEIGHT, size.length}};
                    for (auto [id, tenths] : fields) {
                        Retype(u, GetDlgItem(dialog, id),
                               w32::FromUtf8(std::to_string(tenths / 10) + "." + std::to_string(tenths % 10)));
                        u.Press(VK_TAB);
                    }
                    Retype(u, GetWindow(GetDlgItem(dialog, IDC_CUSTOM_NAME), GW_CHILD), size.name);
                    EXPECT_TRUE(u.Click(GetDlgItem(dialog, IDC_CUSTOM_SAVE))) << u.LastFailure();
                }
                u.Click(GetDlgItem(dialog, IDOK));
            });
            user.AnswerDialog(u"Korvan Laser Printing Preferences", [](w32::ScriptedUser& u, HWND sheet) {
                ASSERT_TRUE(u.ChooseTab(sheet, u"Paper/Quality")) << u.LastFailure();
                HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
                ASSERT_TRUE(u.Click(GetDlgItem(page, IDC_PAPER_CUSTOM))) << u.LastFailure();
                u.Click(GetDlgItem(sheet, IDCANCEL));
            });
            WCHAR printer[] = u"Korvan Laser";
            UiDevmode out{};
            DocumentPropertiesW(nullptr, nullptr, printer, &out.pub, nullptr, DM_IN_PROMPT | DM_OUT_BUFFER);
        }
        w32::Machine::CloseCurrent();
    }

    static void Retype(w32::ScriptedUser& user, HWND edit, std::u16string_view text) {
        ASSERT_TRUE(user.Click(edit)) << user.LastFailure();
        user.Press(VK_END);
        for (int n = GetWindowTextLengthW(edit); n > 0; --n) user.Press(VK_BACK);
        ASSERT_TRUE(user.Type(edit, text)) << user.LastFailure();
    }
};

TEST_F(TamprintCustomPaper, ASizeSavedForTheJobIsDeletedAfterIt) {
    Save({{u"Card", 1000, 1500}});
    const RunResult result = Print({"--paper", "101x151mm", "--pages", "1"});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.out.find("settings: custom 101 x 151 mm,"), std::string::npos) << result.out;
    EXPECT_EQ(SavedNames(), std::vector<std::string>{"Card"});
}

TEST_F(TamprintCustomPaper, ASavedSizeOfTheSameDimensionsIsUsedAndKept) {
    Save({{u"Card", 1000, 1500}});
    const RunResult result = Print({"--paper", "100x150mm", "--pages", "1"});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.out.find("settings: custom 100 x 150 mm,"), std::string::npos) << result.out;
    EXPECT_EQ(SavedNames(), std::vector<std::string>{"Card"});
}

// A later choice the pages refuse takes back the size saved for the job.
TEST_F(TamprintCustomPaper, ARefusedJobLeavesTheSavedSizesAsTheyWere) {
    Save({{u"Card", 1000, 1500}});
    std::filesystem::remove(JobPath());
    const RunResult result = Print({"--paper", "101x151mm", "--duplex", "long", "--pages", "1"});
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.err, "tamprint: --duplex long: This paper size prints on one side only.\n");
    EXPECT_FALSE(std::filesystem::exists(JobPath()));
    EXPECT_EQ(SavedNames(), std::vector<std::string>{"Card"});
}

TEST_F(TamprintCustomPaper, AFullStoreRefusesTheJobWithTheDialogsMessage) {
    std::vector<SavedSize> sizes;
    std::vector<std::string> names;
    for (int i = 0; i < 16; ++i) {
        sizes.push_back({w32::FromUtf8("Size " + std::to_string(i + 1)), 1000 + 10 * i, 1500});
        names.push_back("Size " + std::to_string(i + 1));
    }
    Save(sizes);
    ASSERT_EQ(SavedNames(), names);
    std::filesystem::remove(JobPath());
    const RunResult result = Print({"--paper", "120x150mm", "--pages", "1"});
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "tamprint: --paper 120x150mm: No more than 16 paper sizes can be kept. Delete one before saving "
              "another.\n");
    EXPECT_FALSE(std::filesystem::exists(JobPath()));
    EXPECT_EQ(SavedNames(), names);
}

}  // namespace
}  // namespace tam::test
