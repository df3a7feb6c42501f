// _TrackMouseEvent does what TrackMouseEvent does: WM_MOUSELEAVE once the
// pointer's messages go to another window (at once when the pointer is not
// over the window when asked), none after TME_CANCEL | TME_LEAVE, TME_QUERY
// filling the record in, and the same refusals and last errors.
#include <commctrl.h>

#include "win32/user32/window_fixture.h"

namespace tam::test {
namespace {

class TrackMouse : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The two popups meet at screen x 200, so (150, 150) lies over left_ and (250, 150) and
        // (260, 150) over right_.
        left_ = Make(WS_POPUP | WS_VISIBLE, nullptr, 0, u"", 0, RECT{100, 100, 200, 200});
        right_ = Make(WS_POPUP | WS_VISIBLE, nullptr, 0, u"", 0, RECT{200, 100, 300, 200});
    }

    // Moves the real pointer through SendInput and then pumps, so the windows see the move before
    // the caller checks anything.
    static void MoveTo(POINT screen) {
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        const LONG width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
        // Absolute input takes 0..65535 across the screen, so the pixel is scaled by 65536 over
        // the screen size, rounding up. On a 1920-wide screen, x 250 gives (250 * 65536 + 1919) /
        // 1920 = 8534.
        input.mi.dx = LONG((LONGLONG(screen.x) * 65536 + width - 1) / width);
        input.mi.dy = LONG((LONGLONG(screen.y) * 65536 + height - 1) / height);
        ASSERT_EQ(SendInput(1, &input, sizeof(input)), 1u);
        Pump();
    }
    static void Pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    // Each logged WM_MOUSELEAVE for hwnd adds the bool, 1 or 0, to the count.
    int LeavesOf(HWND hwnd) const {
        int count = 0;
        for (const auto& m : Logged()) count += m.hwnd == hwnd && m.message == WM_MOUSELEAVE;
        return count;
    }

    HWND left_ = nullptr;
    HWND right_ = nullptr;
};

struct LeaveCase {
    const char* name;
    bool startOver;       // the pointer is over the tracked window when asked
    bool cancel;          // TME_CANCEL | TME_LEAVE follows the request
    int leaves;           // WM_MOUSELEAVE after the pointer goes to the other window
};

const LeaveCase kLeaves[] = {
    {"LeavingPostsOneLeave", true, false, 1},
    {"CancelledTrackingPostsNone", true, true, 0},
    {"PointerElsewhereLeavesAtOnce", false, false, 1},
};

class TrackMouseLeave : public TrackMouse, public testing::WithParamInterface<LeaveCase> {};

TEST_P(TrackMouseLeave, LeaveFollowsThePointer) {
    const LeaveCase& c = GetParam();
    // startOver puts the pointer over left_ before the request; otherwise it is already over
    // right_.
    MoveTo(c.startOver ? POINT{150, 150} : POINT{250, 150});
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, left_, HOVER_DEFAULT};
    ASSERT_TRUE(_TrackMouseEvent(&track));
    if (c.cancel) {
        track.dwFlags = TME_CANCEL | TME_LEAVE;
        ASSERT_TRUE(_TrackMouseEvent(&track));
    }
    // Clearing here leaves only what is logged from the moves below onward.
    ClearLog();
    MoveTo(POINT{250, 150});
    // A second move inside right_ gives a chance for a second WM_MOUSELEAVE, so an expected count
    // of 1 shows that only one is posted.
    MoveTo(POINT{260, 150});
    EXPECT_EQ(LeavesOf(left_), c.leaves);
    EXPECT_EQ(LeavesOf(right_), 0);
}
INSTANTIATE_TEST_SUITE_P(All, TrackMouseLeave, testing::ValuesIn(kLeaves),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrackMouse, QueryFillsInWhatTheThreadTracks) {
    MoveTo(POINT{150, 150});
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE | TME_HOVER, left_, 250};
    ASSERT_TRUE(_TrackMouseEvent(&track));
    // The query starts with no window and zero time, so whatever it reads back was written by
    // _TrackMouseEvent.
    TRACKMOUSEEVENT query{sizeof(query), TME_QUERY, nullptr, 0};
    ASSERT_TRUE(_TrackMouseEvent(&query));
    EXPECT_EQ(query.cbSize, DWORD(sizeof(query)));
    EXPECT_EQ(query.dwFlags, DWORD(TME_LEAVE | TME_HOVER));
    EXPECT_EQ(query.hwndTrack, left_);
    EXPECT_EQ(query.dwHoverTime, 250u);

    track.dwFlags = TME_CANCEL | TME_LEAVE | TME_HOVER;
    ASSERT_TRUE(_TrackMouseEvent(&track));
    // Here the query is filled with right_ and 7, so the empty answer shows that the call
    // overwrites the fields rather than leaving them.
    query = TRACKMOUSEEVENT{sizeof(query), TME_QUERY, right_, 7};
    ASSERT_TRUE(_TrackMouseEvent(&query));
    EXPECT_EQ(query.dwFlags, 0u);
    EXPECT_EQ(query.hwndTrack, nullptr);
}

struct RefusedCase {
    const char* name;
    DWORD size;
    DWORD flags;
    bool window;  // the left window, else a handle that names none
    DWORD error;
};

// Each case gets exactly one field wrong, so the error can be tied to that field.
const RefusedCase kRefused[] = {
    {"RecordOfTheWrongSize", sizeof(TRACKMOUSEEVENT) - 1, TME_LEAVE, true, ERROR_INVALID_PARAMETER},
    {"UnknownFlag", sizeof(TRACKMOUSEEVENT), TME_LEAVE | 0x100, true, ERROR_INVALID_FLAGS},
    {"NoWindow", sizeof(TRACKMOUSEEVENT), TME_LEAVE, false, ERROR_INVALID_WINDOW_HANDLE},
};

class TrackMouseRefused : public TrackMouse, public testing::WithParamInterface<RefusedCase> {};

TEST_P(TrackMouseRefused, AnswersFalseWithTheReason) {
    const RefusedCase& c = GetParam();
    TRACKMOUSEEVENT track{c.size, c.flags, c.window ? left_ : reinterpret_cast<HWND>(ULONG_PTR(0x7777)),
                          HOVER_DEFAULT};
    // Zeroing the last error first stops an earlier error from passing the check.
    SetLastError(0);
    EXPECT_FALSE(_TrackMouseEvent(&track));
    EXPECT_EQ(GetLastError(), c.error);
}
INSTANTIATE_TEST_SUITE_P(All, TrackMouseRefused, testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tam::test
