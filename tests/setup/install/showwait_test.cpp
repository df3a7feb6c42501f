// The wait box in the wizard's frame: its text in the wizard's language,
// and its bar moving by ten each second of the machine's clock and starting
// again after a full bar.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "install_fixture.h"
#include "setup/install/showwait.h"

namespace tam::test {
namespace {

struct WaitCase {
    const char* name;
    Language language;
    const char16_t* text;
};
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

const WaitCase kWaitCases[] = {
    {"Chinese", Language::Chinese, u"正在连接打印机..."},
    {"English", Language::English, u"Connecting to the printer..."},
};

class WaitBox : public InstallTest, public testing::WithParamInterface<WaitCase> {};

TEST_P(WaitBox, BarClimbsByTenEachSecondAndStartsAgainAfterAFullBar) {
    const WaitCase& c = GetParam();
    SetUpHost(c.language);
    CDlg_ShowWait wait(host_.get());
    ASSERT_TRUE(wait.Create(IDD_SHOW_WAIT, host_.get()));
    PlaceDialogInFrame(host_.get(), &wait);

    // Over the frame, with its text and an empty bar.
    CRect frame, placed;
    host_->GetDlgItem(IDC_PAGE_FRAME)->GetWindowRect(&frame);
    wait.GetWindowRect(&placed);
    EXPECT_EQ(placed, frame);
    EXPECT_EQ(Text(wait.GetDlgItem(IDC_WAIT_TEXT)->m_hWnd), c.text);
    HWND bar = wait.GetDlgItem(IDC_WAIT_PROGRESS)->m_hWnd;
    PBRANGE range{};
    SendMessageW(bar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.iLow, 0);
    EXPECT_EQ(range.iHigh, 100);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 0);

    w32::ScriptedUser user([](const std::string& failure) { ADD_FAILURE() << failure; });
    std::vector<LRESULT> positions;
    std::vector<ULONGLONG> gaps;
    ULONGLONG last = GetTickCount64();
    for (int tick = 1; tick <= 12; ++tick) {
        ASSERT_TRUE(user.PumpUntil([&] { return wait.m_step == 10 * tick; }, 1500)) << "tick " << tick;
        positions.push_back(SendMessageW(bar, PBM_GETPOS, 0, 0));
        gaps.push_back(GetTickCount64() - last);
        last = GetTickCount64();
        if (tick == 5) SavePicture(host_->m_hWnd, std::string("wait_box_") + c.name);
    }
    EXPECT_EQ(positions, (std::vector<LRESULT>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 0, 10}));
    EXPECT_EQ(gaps, std::vector<ULONGLONG>(12, 1000));
    wait.DestroyWindow();
}
INSTANTIATE_TEST_SUITE_P(All, WaitBox, testing::ValuesIn(kWaitCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tam::test
