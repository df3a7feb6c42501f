// A document printed with what the paper and layout pages set: a custom
// paper made in the custom paper size dialog, landscape, four pages to a
// sheet down then right with frames. The decoded job has its sheets on the
// custom paper and each page in the cell the layout preview shows it in.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "jobdecode.h"
#include "preferences_fixture.h"
#include "support/page_box.h"
#include "ui/res/uires.h"
#include "winspool/jobs.h"

namespace tam::test {
namespace {

class PreferencesJob : public PreferencesSheet {};

TEST_F(PreferencesJob, PagesLieWhereThePreviewShowsThem) {
    User().AnswerDialogTemplate(IDD_CUSTOM_PAPER, [](w32::ScriptedUser& user, HWND dialog) {
        ASSERT_TRUE(user.Click(GetDlgItem(dialog, IDC_CUSTOM_MILLIMETRES))) << user.LastFailure();
        for (auto [id, value] : {std::pair{IDC_CUSTOM_WIDTH, u"100"}, std::pair{IDC_CUSTOM_HEIGHT, u"150"}}) {
            Retype(user, GetDlgItem(dialog, id), value);
            ASSERT_TRUE(user.Press(VK_TAB));
        }
        Retype(user, GetWindow(GetDlgItem(dialog, IDC_CUSTOM_NAME), GW_CHILD), u"Card");
        ASSERT_TRUE(user.Click(GetDlgItem(dialog, IDOK))) << user.LastFailure();
    });
    UiDevmode out{};
    ASSERT_EQ(Prompt(out, nullptr,
                     [](w32::ScriptedUser& user, HWND sheet) {
                         ASSERT_TRUE(user.ChooseTab(sheet, u"Paper/Quality")) << user.LastFailure();
                         ASSERT_TRUE(user.Click(Item(sheet, IDC_PAPER_CUSTOM))) << user.LastFailure();
                         ASSERT_TRUE(user.ChooseTab(sheet, u"Layout")) << user.LastFailure();
                         ASSERT_TRUE(user.Click(Item(sheet, IDC_LAYOUT_LANDSCAPE))) << user.LastFailure();
                         ASSERT_TRUE(user.Choose(Item(sheet, IDC_LAYOUT_NUP), u"4")) << user.LastFailure();
                         ASSERT_TRUE(user.Choose(Item(sheet, IDC_LAYOUT_ORDER), u"Down, then right"))
                             << user.LastFailure();
                         ASSERT_TRUE(user.Choose(Item(sheet, IDC_LAYOUT_BORDER), u"Thin line")) << user.LastFailure();
                         Press(user, sheet, IDOK);
                     }),
              IDOK);
    ASSERT_EQ(out.pub.dmPaperSize, 288);
    ASSERT_EQ(out.priv.MultipleUp, 4);
    ASSERT_EQ(out.priv.PageOrder, 3);

    HDC dc = CreateDCW(nullptr, kKorvanLaser, nullptr, &out.pub);
    ASSERT_NE(dc, nullptr) << GetLastError();
    DOCINFOW info{};
    info.cbSize = sizeof(info);
    info.lpszDocName = u"Eight pages";
    const int jobId = StartDocW(dc, &info);
    ASSERT_GT(jobId, 0) << GetLastError();
    for (int page = 0; page < 8; ++page) {
        EXPECT_GT(StartPage(dc), 0);
        EXPECT_GT(EndPage(dc), 0);
    }
    EXPECT_GT(EndDoc(dc), 0) << GetLastError();
    DeleteDC(dc);

    const auto bytes = w32::ReadJobBytes(DWORD(jobId));
    ASSERT_TRUE(bytes.has_value());
    const job::DecodedJob decoded = job::DecodeJob(*bytes);
    EXPECT_TRUE(decoded.Ok());
    const auto sheets = decoded.Pages();
    ASSERT_EQ(sheets.size(), 2u);
    for (const auto& [first, last] : sheets) {
        const job::Operator& begin = decoded.ops[first];
        // The custom paper: 100 x 150 mm, in the job's own unit.
        EXPECT_FALSE(begin.Text("MediaSize").has_value());
        const auto width = begin.Number("CustomMediaSize", 0), height = begin.Number("CustomMediaSize", 1);
        ASSERT_TRUE(width && height);
        EXPECT_NEAR(std::min(*width, *height) / std::max(*width, *height), 100.0 / 150.0, 0.01);
        // Each page's placement: the scaled ones (the frames are drawn
        // unscaled). Down then right: 1 top left, 2 below it, 3 top
        // right, 4 below it.
        struct Centre {
            double x, y;
        };
        std::vector<Centre> centres;
        int64_t x = 0, y = 0, angle = 0;
        for (size_t i = first; i <= last; ++i) {
            const job::Operator& op = decoded.ops[i];
            if (op.name == "SetPageOrigin") {
                x = op.Int("PageOrigin", 0).value_or(0);
                y = op.Int("PageOrigin", 1).value_or(0);
            } else if (op.name == "SetPageRotation") {
                angle = op.Int("PageAngle").value_or(0);
            } else if (op.name == "SetPageScale" && op.Number("PageScale", 0).value_or(1) < 0.99) {
                const double s = *op.Number("PageScale", 0);
                // A landscape card page, less its margins, as the page box
                // of the placement turns it.
                const PageBox b = PlacedPageBox(double(x), double(y), angle, s, s, 3543 - 190, 2362 - 190);
                centres.push_back({(b.left + b.right) / 2, (b.top + b.bottom) / 2});
            }
        }
        ASSERT_EQ(centres.size(), 4u);
        EXPECT_LT(centres[0].y, centres[1].y);
        EXPECT_NEAR(centres[0].x, centres[1].x, 2);
        EXPECT_LT(centres[0].x, centres[2].x);
        EXPECT_NEAR(centres[0].y, centres[2].y, 2);
        EXPECT_NEAR(centres[2].x, centres[3].x, 2);
        EXPECT_NEAR(centres[1].y, centres[3].y, 2);
    }
}

}  // namespace
}  // namespace tam::test
