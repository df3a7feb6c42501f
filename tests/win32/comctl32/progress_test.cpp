// The progress bar: each message answers the previous value, the position
// stays within the range, PBM_STEPIT starts over past the end, and the bar
// is filled in proportion to the position: in chunks, or smooth, from the
// left or (PBS_VERTICAL) from the bottom, in the colours it was given.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <climits>
#include <ostream>

#include "win32/user32/controlpaint_fixture.h"

namespace tam::test {
namespace {

// Fixture for every progress bar test. SetUp registers the progress class, MakeBar keeps the bar
// it makes in bar, and Send always targets that bar, so each test calls MakeBar before its first
// Send.
class ProgressTest : public ControlPaintTest {
protected:
    void SetUp() override {
        ControlPaintTest::SetUp();
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_PROGRESS_CLASS};
        // Registers the progress class before any bar is made. ASSERT_TRUE ends the test here if
        // registration fails, so no test runs against a class that was never registered.
        ASSERT_TRUE(InitCommonControlsEx(&icc));
    }
    // The default rectangle is 200 by 20 pixels. The painting test scans that 200-pixel length,
    // and swaps the sides for vertical bars.
    HWND MakeBar(DWORD style, RECT rect = RECT{10, 10, 210, 30}) {
        bar = Make(PROGRESS_CLASSW, style, u"", rect, 1105);
        return bar;
    }
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { return SendMessageW(bar, message, wParam, lParam); }

    HWND bar = nullptr;
};

// Each message in turn, with its answer and the position after it.
struct Call {
    const char* what;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // The value the message returns, which for the setters is the value it replaced.
    LRESULT answer;
    // The position that PBM_GETPOS reports after the message.
    int pos;
};

// Each row depends on the state left by the rows before it, so their order matters. For example,
// 0x640000 packs 0 into the low word and 100 (0x64) into the high word, and PBM_SETRANGE answers
// the old range packed the same way. A range of 200..70000 lifts position 0 to 200. The next
// 16-bit answer holds 70000 cut to a WORD. Reversed ranges answer 0 and leave 10..20 in place.
// INT_MIN clamps to the minimum of 10.
const Call kCalls[] = {
    // As the set-up program starts its bars: range 0..100, step 1, position 0.
    {"the range 0..100 replaces the first one, also 0..100", PBM_SETRANGE, 0, 0x640000, MAKELONG(0, 100), 0},
    {"the step 1 replaces the first one, 10", PBM_SETSTEP, 1, 0, 10, 0},
    {"the position 0", PBM_SETPOS, 0, 0, 0, 0},
    {"a step", PBM_STEPIT, 0, 0, 0, 1},
    {"a position", PBM_SETPOS, 40, 0, 1, 40},
    {"a move forwards", PBM_DELTAPOS, 25, 0, 40, 65},
    {"a move backwards past the minimum", PBM_DELTAPOS, WPARAM(-100), 0, 65, 0},
    {"a position past the maximum", PBM_SETPOS, 500, 0, 0, 100},
    {"a negative position", PBM_SETPOS, WPARAM(-3), 0, 100, 0},
    {"a range above the position moves it", PBM_SETRANGE32, 200, 70000, MAKELONG(0, 100), 200},
    {"the old range cut to 16 bits", PBM_SETRANGE, 0, MAKELPARAM(10, 20), MAKELONG(200, WORD(70000)), 20},
    {"a reversed range is refused", PBM_SETRANGE32, 50, 10, 0, 20},
    {"a reversed 16-bit range too", PBM_SETRANGE, 0, MAKELPARAM(30, 5), 0, 20},
    {"the kept range's maximum", PBM_GETRANGE, FALSE, 0, 20, 20},
    {"the kept range's minimum", PBM_GETRANGE, TRUE, 0, 10, 20},
    {"the position", PBM_GETPOS, 0, 0, 20, 20},
    {"a huge move stops at the end", PBM_DELTAPOS, WPARAM(INT_MIN), 0, 20, 10},
};

TEST_F(ProgressTest, EachMessageAnswersThePreviousValue) {
    MakeBar(0);
    for (const Call& call : kCalls) {
        // Names the failing row in gtest's output.
        SCOPED_TRACE(call.what);
        EXPECT_EQ(Send(call.message, call.wParam, call.lParam), call.answer);
        EXPECT_EQ(Send(PBM_GETPOS), call.pos);
    }
    // The -1 fields show whether PBM_GETRANGE fills the structure as well as returning the minimum
    // for wParam TRUE.
    PBRANGE range{-1, -1};
    EXPECT_EQ(Send(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range)), 10);
    EXPECT_EQ(range.iLow, 10);
    EXPECT_EQ(range.iHigh, 20);
}

struct StepCase {
    const char* name;
    int min, max, start, step;
    // The position after a single PBM_STEPIT.
    int after;
};

std::ostream& operator<<(std::ostream& out, const StepCase& c) { return out << c.name; }

// The expected positions fit min + (start + step - min) modulo (max - min), with no 32-bit
// overflow. For example, 95+10 gives 5, 5-10 gives 95, and 10 + (20+25-10) mod 10 gives 15. For
// HugeStep, (50 + INT_MAX) mod 100 gives 97. An empty range keeps the position where it is.
const StepCase kSteps[] = {
    {"ReachesTheMaximum", 0, 100, 90, 10, 100},
    {"PastTheMaximumStartsOverWithTheRest", 0, 100, 100, 10, 10},
    {"PartlyPastTheMaximum", 0, 100, 95, 10, 5},
    {"NegativeStepPastTheMinimumStartsFromTheMaximum", 0, 100, 5, -10, 95},
    {"OffsetRange", 10, 20, 20, 25, 15},
    {"HugeStep", 0, 100, 50, INT_MAX, 97},
    {"EmptyRange", 5, 5, 5, 1, 5},
};

class ProgressStep : public ProgressTest, public testing::WithParamInterface<StepCase> {};

TEST_P(ProgressStep, StepItWrapsAsWindowsDoes) {
    const StepCase& c = GetParam();
    MakeBar(0);
    Send(PBM_SETRANGE32, WPARAM(c.min), c.max);
    Send(PBM_SETPOS, WPARAM(c.start));
    Send(PBM_SETSTEP, WPARAM(c.step));
    // PBM_STEPIT answers the position from before the step.
    EXPECT_EQ(Send(PBM_STEPIT), c.start);
    EXPECT_EQ(Send(PBM_GETPOS), c.after);
}

// Each case's name becomes its test's name, so the names must be valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(All, ProgressStep, testing::ValuesIn(kSteps),
                         [](const testing::TestParamInfo<StepCase>& info) { return info.param.name; });

// --- Painting -----------------------------------------------------------------

struct PaintCase {
    const char* name;
    DWORD style;
    int pos;  // of 0..100
};

std::ostream& operator<<(std::ostream& out, const PaintCase& c) { return out << c.name; }

const PaintCase kPaints[] = {
    {"ChunksHalfway", 0, 50},
    {"SmoothHalfway", PBS_SMOOTH, 50},
    {"SmoothFull", PBS_SMOOTH, 100},
    {"VerticalSmoothQuarter", PBS_VERTICAL | PBS_SMOOTH, 25},
    {"VerticalChunksFull", PBS_VERTICAL, 100},
};

class ProgressPaint : public ProgressTest, public testing::WithParamInterface<PaintCase> {};

TEST_P(ProgressPaint, FillsInProportionToThePosition) {
    const PaintCase& c = GetParam();
    const bool vertical = c.style & PBS_VERTICAL;
    // A vertical bar is 20 wide and 200 tall, so both shapes have the same 200-pixel length to
    // scan.
    MakeBar(c.style, vertical ? RECT{10, 10, 30, 210} : RECT{10, 10, 210, 30});
    Send(PBM_SETPOS, WPARAM(c.pos));
    Paint();
    // Along the middle line, from the start of the bar (left, or bottom).
    const COLORREF fill = GetSysColor(COLOR_HIGHLIGHT), empty = GetSysColor(COLOR_BTNFACE);
    // first and last are the scan indexes of the first and last highlight pixels. gaps counts the
    // breaks between runs of highlight pixels.
    int first = -1, last = -1, gaps = 0;
    for (int i = 0; i < 200; ++i) {
        // For a vertical bar, the scan climbs from y 199, so index i is always measured from the
        // start of the fill.
        const COLORREF pixel = vertical ? Pixel(bar, 10, 199 - i) : Pixel(bar, i, 10);
        if (pixel == fill) {
            if (first < 0) first = i;
            else if (last >= 0 && last < i - 1) ++gaps;
            last = i;
        }
    }
    // The bar starts inside the edge and ends where the position says, give
    // or take a chunk (a chunk is two thirds of the bar's 16-pixel inside).
    ASSERT_GE(first, 0);
    EXPECT_LE(first, 3);
    // This is where the fill should end if it covers 196 of the 200 pixels and starts 2 in. For
    // example, position 50 gives 2+98=100, and position 25 gives 2+49=51.
    const int end = 2 + 196 * c.pos / 100;
    // Chunks may stop up to one chunk short or past the exact end, so they get 12 pixels of slack.
    // The smooth style gets 1.
    const int slack = (c.style & PBS_SMOOTH) ? 1 : 12;
    EXPECT_NEAR(last + 1, end, slack);
    if (c.style & PBS_SMOOTH) {
        EXPECT_EQ(gaps, 0);
    } else {
        EXPECT_GE(gaps, 5);  // chunks with the background between them
    }
    // At position 100 the far end is filled. Below 100, the pixel near the far end (x 196, or y 3
    // at the top) must still be background.
    if (c.pos < 100) {
        EXPECT_EQ(vertical ? Pixel(bar, 10, 3) : Pixel(bar, 196, 10), empty);
    }
}

INSTANTIATE_TEST_SUITE_P(All, ProgressPaint, testing::ValuesIn(kPaints),
                         [](const testing::TestParamInfo<PaintCase>& info) { return info.param.name; });

// Each colour message returns the colour it replaces. That colour is CLR_DEFAULT until a colour is
// set, and setting CLR_DEFAULT again brings back the system colours. At position 50, x 20 lies in
// the filled half and x 180 lies in the empty half.
TEST_F(ProgressTest, ColoursAnswerThePreviousOneAndPaint) {
    MakeBar(PBS_SMOOTH);
    Send(PBM_SETPOS, 50);
    const COLORREF red = RGB(200, 0, 0), blue = RGB(0, 0, 160);
    EXPECT_EQ(COLORREF(Send(PBM_SETBARCOLOR, 0, LPARAM(red))), COLORREF(CLR_DEFAULT));
    EXPECT_EQ(COLORREF(Send(PBM_SETBKCOLOR, 0, LPARAM(blue))), COLORREF(CLR_DEFAULT));
    Paint();
    EXPECT_EQ(Pixel(bar, 20, 10), red);
    EXPECT_EQ(Pixel(bar, 180, 10), blue);
    // With both colours set, no pixel may keep the system highlight colour.
    EXPECT_EQ(Count(bar, GetSysColor(COLOR_HIGHLIGHT)), 0);
    EXPECT_EQ(COLORREF(Send(PBM_SETBARCOLOR, 0, LPARAM(CLR_DEFAULT))), red);
    EXPECT_EQ(COLORREF(Send(PBM_SETBKCOLOR, 0, LPARAM(CLR_DEFAULT))), blue);
    Paint();
    EXPECT_EQ(Pixel(bar, 20, 10), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(Pixel(bar, 180, 10), GetSysColor(COLOR_BTNFACE));
}

}  // namespace
}  // namespace tam::test
