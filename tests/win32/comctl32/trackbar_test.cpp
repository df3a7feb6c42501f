// The trackbar: range and position messages keep the position within the
// range and tell nobody; a person dragging the thumb sends the parent
// TB_THUMBTRACK with each new position, then TB_THUMBPOSITION and
// TB_ENDTRACK when the button comes up; the thumb is drawn where the
// position puts it.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "user32/scripteduser.h"
#include "win32/user32/controlpaint_fixture.h"

namespace tam::test {
namespace {

class TrackbarTest : public ControlPaintTest {
protected:
    void SetUp() override {
        ControlPaintTest::SetUp();
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_BAR_CLASSES};
        ASSERT_TRUE(InitCommonControlsEx(&icc));
        user = std::make_unique<w32::ScriptedUser>([](const std::string& m) { ADD_FAILURE() << m; });
    }
    void TearDown() override {
        user.reset();
        ControlPaintTest::TearDown();
    }
    HWND MakeBar(DWORD style, RECT rect) {
        bar = Make(TRACKBAR_CLASSW, style, u"", rect, 300);
        return bar;
    }
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { return SendMessageW(bar, message, wParam, lParam); }
    RECT Thumb() {
        RECT r{};
        Send(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&r));
        return r;
    }

    std::unique_ptr<w32::ScriptedUser> user;
    HWND bar = nullptr;
};

TEST_F(TrackbarTest, RangeAndPositionMessagesKeepThePositionInside) {
    MakeBar(0, RECT{10, 10, 210, 40});
    EXPECT_EQ(Send(TBM_GETRANGEMIN), 0);
    EXPECT_EQ(Send(TBM_GETRANGEMAX), 100);
    EXPECT_EQ(Send(TBM_SETRANGE, TRUE, MAKELONG(10, 50)), 0);
    EXPECT_EQ(Send(TBM_GETPOS), 10);  // the position follows the minimum up
    Send(TBM_SETPOS, TRUE, 70);
    EXPECT_EQ(Send(TBM_GETPOS), 50);
    Send(TBM_SETRANGEMIN, FALSE, -20);
    Send(TBM_SETPOS, TRUE, -30);
    EXPECT_EQ(Send(TBM_GETPOS), -20);
    EXPECT_EQ(Send(TBM_GETRANGEMIN), -20);
    Send(TBM_SETRANGEMAX, TRUE, 1000000);
    Send(TBM_SETPOS, TRUE, 999999);
    EXPECT_EQ(Send(TBM_GETPOS), 999999);
    EXPECT_EQ(Send(TBM_GETRANGEMAX), 1000000);
    // A reversed range holds the position at its maximum.
    Send(TBM_SETRANGEMIN, TRUE, 2000000);
    EXPECT_EQ(Send(TBM_GETPOS), 1000000);
    EXPECT_TRUE(Heard().empty());
    // A message the control does not have fails as Windows says.
    SetLastError(0);
    EXPECT_EQ(Send(WM_USER + 21, 0, 5), 0);  // TBM_SETPAGESIZE
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CALL_NOT_IMPLEMENTED));
}

struct DragCase {
    const char* name;
    DWORD style;
    int start;    // the position before
    int toAlong;  // where the pointer goes, along the bar, in client pixels
    int end;
};

std::ostream& operator<<(std::ostream& out, const DragCase& c) { return out << c.name; }

// A horizontal bar 200 pixels long, a vertical one 200 high, range 0..100.
const DragCase kDrags[] = {
    {"ToTheRightEnd", TBS_HORZ, 0, 192, 100},
    {"BeyondTheWindow", TBS_HORZ, 0, 260, 100},
    {"BackToTheMiddle", TBS_HORZ, 80, 100, 50},
    {"VerticalToTheTop", TBS_VERT, 100, 0, 0},
    {"VerticalDownwards", TBS_VERT, 0, 145, 75},
};

class TrackbarDrag : public TrackbarTest, public testing::WithParamInterface<DragCase> {};

TEST_P(TrackbarDrag, SendsTrackThenPositionThenEnd) {
    const DragCase& c = GetParam();
    const bool vertical = c.style & TBS_VERT;
    MakeBar(c.style, vertical ? RECT{10, 10, 40, 210} : RECT{10, 10, 210, 40});
    Send(TBM_SETPOS, TRUE, c.start);
    const RECT before = Thumb();
    const POINT grab{(before.left + before.right) / 2, (before.top + before.bottom) / 2};
    const POINT to = vertical ? POINT{grab.x, c.toAlong} : POINT{c.toAlong, grab.y};
    ASSERT_TRUE(user->Drag(bar, grab, to));

    const UINT scroll = vertical ? WM_VSCROLL : WM_HSCROLL;
    const std::vector<Notification> heard = Heard();
    ASSERT_GE(heard.size(), 3u);
    int last = c.start;
    for (size_t i = 0; i + 2 < heard.size(); ++i) {
        EXPECT_EQ(heard[i].message, scroll);
        EXPECT_EQ(heard[i].code, TB_THUMBTRACK);
        EXPECT_NE(heard[i].id, last) << "a move that changes nothing is not told";
        last = heard[i].id;
    }
    EXPECT_NEAR(last, c.end, 1);
    const int end = int(Send(TBM_GETPOS));
    EXPECT_NEAR(end, c.end, 1);
    EXPECT_EQ(heard[heard.size() - 2], (Notification{scroll, end, TB_THUMBPOSITION, bar}));
    EXPECT_EQ(heard.back(), (Notification{scroll, 0, TB_ENDTRACK, bar}));
    EXPECT_EQ(GetCapture(), nullptr);

    // The thumb is drawn where it now is: its face in the middle of its rectangle.
    const RECT after = Thumb();
    EXPECT_NE(vertical ? after.top : after.left, vertical ? before.top : before.left);
    Paint();
    EXPECT_EQ(Pixel(bar, (after.left + after.right) / 2, (after.top + after.bottom) / 2), GetSysColor(COLOR_BTNFACE));
    EXPECT_GT(Count(bar, after, GetSysColor(COLOR_BTNHIGHLIGHT)), 4);  // its raised edge
}

INSTANTIATE_TEST_SUITE_P(All, TrackbarDrag, testing::ValuesIn(kDrags),
                         [](const testing::TestParamInfo<DragCase>& info) { return info.param.name; });

TEST_F(TrackbarTest, APressBesideTheThumbMovesNothing) {
    MakeBar(0, RECT{10, 10, 210, 40});
    const RECT thumb = Thumb();
    ASSERT_TRUE(user->ClickAt(bar, POINT{150, (thumb.top + thumb.bottom) / 2}));
    EXPECT_EQ(Send(TBM_GETPOS), 0);
    EXPECT_TRUE(Heard().empty());
    // The channel lies across the bar under the thumb, given as if horizontal.
    RECT channel{};
    Send(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    EXPECT_LT(channel.left, thumb.right);
    EXPECT_GT(channel.right, 150);
    EXPECT_GE(channel.top, thumb.top);
    EXPECT_LE(channel.bottom, thumb.bottom);
}

}  // namespace
}  // namespace tam::test
