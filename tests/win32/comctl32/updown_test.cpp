// The up-down control: messages set the range, the position and the
// acceleration without telling anyone; a person's press of an arrow asks
// the parent first (UDN_DELTAPOS, which a nonzero answer refuses), keeps the
// position within the range or wraps it, and tells the parent after
// (WM_VSCROLL/WM_HSCROLL); the buddy's text follows the position only with
// UDS_SETBUDDYINT; UDS_AUTOBUDDY and the alignment styles place the control
// beside the window made before it.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "user32/scripteduser.h"
#include "win32/user32/controlpaint_fixture.h"

namespace tam::test {
namespace {

constexpr int kSpinId = 1020;
constexpr int kBuddyEditId = 1019;

std::string Signed(int value) { return (value > 0 ? "+" : "") + std::to_string(value); }

class UpDownTest : public ControlPaintTest {
protected:
    void SetUp() override {
        ControlPaintTest::SetUp();
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_UPDOWN_CLASS};
        ASSERT_TRUE(InitCommonControlsEx(&icc));
        events.clear();
        onDelta = nullptr;
        // The parent writes down what it hears from the spin and its buddy:
        //   "delta 5 +1"   UDN_DELTAPOS with iPos and iDelta
        //   "vthumb 6"     WM_VSCROLL (h: WM_HSCROLL) SB_THUMBPOSITION, position
        //   "vend"         SB_ENDSCROLL
        //   "EN_CHANGE"    from the buddy edit
        TheHook() = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            if (hwnd != parent) return std::nullopt;
            if (message == WM_NOTIFY) {
                auto change = reinterpret_cast<NMUPDOWN*>(lParam);
                EXPECT_EQ(change->hdr.code, UDN_DELTAPOS);
                EXPECT_EQ(change->hdr.hwndFrom, spin);
                EXPECT_EQ(change->hdr.idFrom, UINT_PTR(kSpinId));
                EXPECT_EQ(wParam, WPARAM(kSpinId));
                events.push_back("delta " + std::to_string(change->iPos) + " " + Signed(change->iDelta));
                return onDelta ? onDelta(*change) : 0;
            }
            if (message == WM_VSCROLL || message == WM_HSCROLL) {
                EXPECT_EQ(reinterpret_cast<HWND>(lParam), spin);
                std::string name = message == WM_VSCROLL ? "v" : "h";
                if (LOWORD(wParam) == SB_THUMBPOSITION) {
                    events.push_back(name + "thumb " + std::to_string(short(HIWORD(wParam))));
                } else {
                    events.push_back(name + (LOWORD(wParam) == SB_ENDSCROLL ? "end" : "other"));
                }
            }
            if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) events.push_back("EN_CHANGE");
            return std::nullopt;
        };
        user = std::make_unique<w32::ScriptedUser>([](const std::string& m) { ADD_FAILURE() << m; });
    }

    void TearDown() override {
        user.reset();
        ControlPaintTest::TearDown();
    }

    HWND MakeSpin(DWORD style, RECT rect = RECT{200, 10, 216, 40}) {
        spin = Control(UPDOWN_CLASSW, style, kSpinId, u"", rect);
        EXPECT_TRUE(spin);
        return spin;
    }
    HWND MakeEdit(LPCWSTR text, RECT rect = RECT{20, 10, 120, 34}) {
        edit = Control(u"Edit", WS_BORDER | ES_AUTOHSCROLL, kBuddyEditId, text, rect);
        EXPECT_TRUE(edit);
        return edit;
    }
    std::u16string EditText() const {
        WCHAR text[64] = {};
        GetWindowTextW(edit, text, 64);
        return text;
    }
    int Pos(BOOL* error = nullptr) const { return int(SendMessageW(spin, UDM_GETPOS32, 0, LPARAM(error))); }
    void SetRange(int min, int max) { SendMessageW(spin, UDM_SETRANGE32, WPARAM(min), LPARAM(max)); }
    void SetPos(int pos) { SendMessageW(spin, UDM_SETPOS32, 0, LPARAM(pos)); }
    // A client rectangle of the parent holding the window.
    RECT RectOf(HWND hwnd) const {
        RECT r{};
        GetWindowRect(hwnd, &r);
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    std::vector<std::string> events;
    std::function<LRESULT(NMUPDOWN&)> onDelta;
    std::unique_ptr<w32::ScriptedUser> user;
    HWND spin = nullptr;
    HWND edit = nullptr;
};

using Events = std::vector<std::string>;

// --- Acceleration -------------------------------------------------------------

TEST_F(UpDownTest, SetAccelReadsExactlyTheCountItIsGiven) {
    MakeSpin(0);
    SetRange(0, 100);
    // One entry on the heap, as a driver page sends it: reading a second
    // one would be caught by the address sanitizer.
    auto one = std::make_unique<UDACCEL>(UDACCEL{200, 3});
    EXPECT_EQ(SendMessageW(spin, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(one.get())), TRUE);
    UDACCEL got[3] = {{7, 7}, {7, 7}, {7, 7}};
    EXPECT_EQ(SendMessageW(spin, UDM_GETACCEL, 3, reinterpret_cast<LPARAM>(got)), 1);
    EXPECT_EQ(got[0].nSec, 200u);
    EXPECT_EQ(got[0].nInc, 3u);
    EXPECT_EQ(got[1].nSec, 7u);  // nothing written past the control's table

    // The first entry's increment holds from the press, whatever its time.
    ASSERT_TRUE(user->PressSpinArrow(spin, true));
    EXPECT_EQ(events, (Events{"delta 0 +3", "vthumb 3", "vend"}));

    // No table, or an empty one, is refused and the old table stays.
    EXPECT_EQ(SendMessageW(spin, UDM_SETACCEL, 0, reinterpret_cast<LPARAM>(one.get())), FALSE);
    EXPECT_EQ(SendMessageW(spin, UDM_SETACCEL, 1, 0), FALSE);
    EXPECT_EQ(SendMessageW(spin, UDM_SETACCEL, 0x7FFFFFFF, reinterpret_cast<LPARAM>(one.get())), FALSE);
    EXPECT_EQ(SendMessageW(spin, UDM_GETACCEL, 1, reinterpret_cast<LPARAM>(got)), 1);
    EXPECT_EQ(got[0].nInc, 3u);
    EXPECT_EQ(SendMessageW(spin, UDM_GETACCEL, 0, 0), 1);  // only the count
}

TEST_F(UpDownTest, HoldingAnArrowRepeatsFasterAsTheTableSays) {
    MakeSpin(0);
    SetRange(0, 100000);
    const UDACCEL table[2] = {{0, 1}, {1, 10}};
    ASSERT_TRUE(SendMessageW(spin, UDM_SETACCEL, 2, reinterpret_cast<LPARAM>(table)));
    ASSERT_TRUE(user->PressSpinArrow(spin, true, 1600));

    std::vector<int> deltas;
    int pos = 0;
    for (const std::string& e : events) {
        if (e.rfind("delta ", 0) != 0) continue;
        EXPECT_EQ(e.substr(6, e.find(' ', 6) - 6), std::to_string(pos)) << "each step starts where the last ended";
        deltas.push_back(std::stoi(e.substr(e.find(' ', 6) + 1)));
        pos += deltas.back();
    }
    ASSERT_GE(deltas.size(), 4u);
    EXPECT_EQ(deltas.front(), 1);  // the press itself
    EXPECT_EQ(deltas[1], 1);       // the first repeats, within the first second
    EXPECT_EQ(deltas.back(), 10);  // after a second, the table's second step
    EXPECT_TRUE(std::is_sorted(deltas.begin(), deltas.end()));
    EXPECT_EQ(Pos(), pos);
    EXPECT_EQ(events.back(), "vend");

    // Once the button is up, time passing steps nothing.
    const size_t heard = events.size();
    user->PumpUntil([] { return false; }, 1000);
    EXPECT_EQ(events.size(), heard);
}

// --- A person's press --------------------------------------------------------

struct StepCase {
    const char* name;
    int min, max, start;
    DWORD style;
    bool up;
    UINT increment;
    int delta;  // what UDN_DELTAPOS proposes
    int end;    // the position after
};

std::ostream& operator<<(std::ostream& out, const StepCase& c) { return out << c.name; }

const StepCase kSteps[] = {
    {"UpWithinTheRange", 0, 10, 5, 0, true, 1, 1, 6},
    {"DownWithinTheRange", 0, 10, 5, 0, false, 1, -1, 4},
    {"UpStopsAtTheMaximum", 0, 10, 10, 0, true, 1, 1, 10},
    {"LongStepStopsAtTheMaximum", 0, 10, 8, 0, true, 5, 5, 10},
    {"DownStopsAtTheMinimum", -5, 5, -5, 0, false, 1, -1, -5},
    {"UpWrapsToTheMinimum", 0, 10, 10, UDS_WRAP, true, 1, 1, 0},
    {"DownWrapsToTheMaximum", 0, 10, 0, UDS_WRAP, false, 1, -1, 10},
    {"ReversedRangeUpDecreases", 100, 0, 50, 0, true, 1, -1, 49},
    {"ReversedRangeDownIncreases", 100, 0, 50, 0, false, 1, 1, 51},
    {"ReversedRangeUpWrapsToTheMinimum", 100, 0, 0, UDS_WRAP, true, 1, -1, 100},
    {"HorizontalRightArrowIncreases", 0, 10, 5, UDS_HORZ, true, 1, 1, 6},
    {"HorizontalLeftArrowDecreases", 0, 10, 5, UDS_HORZ, false, 1, -1, 4},
    {"WholeIntRangeWraps", INT_MIN, INT_MAX, INT_MAX, UDS_WRAP, true, 1, 1, INT_MIN},
    {"HugeIncrementStopsAtTheMaximum", INT_MIN, INT_MAX, 0, 0, true, 0xFFFFFFFFu, INT_MAX, INT_MAX},
    {"HugeIncrementDown", INT_MIN, INT_MAX, -1, 0, false, 0xFFFFFFFFu, -INT_MAX, INT_MIN},
};

class UpDownStep : public UpDownTest, public testing::WithParamInterface<StepCase> {};

TEST_P(UpDownStep, NotifiesThenMovesWithinTheRange) {
    const StepCase& c = GetParam();
    const bool horizontal = c.style & UDS_HORZ;
    MakeSpin(c.style, horizontal ? RECT{200, 10, 240, 26} : RECT{200, 10, 216, 40});
    SetRange(c.min, c.max);
    SetPos(c.start);
    const UDACCEL accel{0, c.increment};
    ASSERT_TRUE(SendMessageW(spin, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel)));
    ASSERT_TRUE(events.empty());

    ASSERT_TRUE(user->PressSpinArrow(spin, c.up));
    const std::string kind = horizontal ? "h" : "v";
    EXPECT_EQ(events, (Events{"delta " + std::to_string(c.start) + " " + Signed(c.delta),
                              kind + "thumb " + std::to_string(short(c.end)), kind + "end"}));
    BOOL error = TRUE;
    EXPECT_EQ(Pos(&error), c.end);
    EXPECT_FALSE(error);
}

INSTANTIATE_TEST_SUITE_P(All, UpDownStep, testing::ValuesIn(kSteps),
                         [](const testing::TestParamInfo<StepCase>& info) { return info.param.name; });

TEST_F(UpDownTest, TheParentRefusesOrChangesTheStep) {
    MakeSpin(0);
    SetRange(0, 100);
    SetPos(5);
    onDelta = [](NMUPDOWN&) -> LRESULT { return 1; };
    ASSERT_TRUE(user->PressSpinArrow(spin, true));
    EXPECT_EQ(events, (Events{"delta 5 +1", "vend"}));
    EXPECT_EQ(Pos(), 5);

    // The parent may put another change in iDelta and accept it.
    events.clear();
    onDelta = [](NMUPDOWN& change) -> LRESULT {
        change.iDelta = 10;
        return 0;
    };
    ASSERT_TRUE(user->PressSpinArrow(spin, false));
    EXPECT_EQ(events, (Events{"delta 5 -1", "vthumb 15", "vend"}));
    EXPECT_EQ(Pos(), 15);
}

TEST_F(UpDownTest, AParentThatDestroysTheControlInTheNotificationEndsThePress) {
    MakeSpin(0);
    SetRange(0, 100);
    onDelta = [this](NMUPDOWN&) -> LRESULT {
        DestroyWindow(spin);
        return 0;
    };
    ASSERT_TRUE(user->PressSpinArrow(spin, true));
    EXPECT_EQ(events, (Events{"delta 0 +1"}));
    EXPECT_FALSE(IsWindow(spin));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(UpDownTest, ArrowKeysOfTheBuddyPressTheArrowsWithUdsArrowKeys) {
    MakeEdit(u"0");
    MakeSpin(UDS_ARROWKEYS | UDS_SETBUDDYINT);
    SetRange(0, 10);
    SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    ASSERT_TRUE(user->Click(edit));
    events.clear();
    ASSERT_TRUE(user->Press(VK_UP));
    EXPECT_EQ(events, (Events{"delta 0 +1", "EN_CHANGE", "vthumb 1"}));
    EXPECT_EQ(EditText(), u"1");

    // Another buddy gets its keys back: the edit handles Up itself.
    SendMessageW(spin, UDM_SETBUDDY, 0, 0);
    events.clear();
    ASSERT_TRUE(user->Press(VK_UP));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Pos(), 1);
}

// --- Two up-downs on one buddy ---------------------------------------------------

// Two up-downs with UDS_ARROWKEYS take the same edit as their buddy; the
// parent writes down "first 11" or "last 51" for their SB_THUMBPOSITION and
// the edit's EN_CHANGE.
class UpDownSharedBuddy : public UpDownTest {
protected:
    void MakeBoth() {
        MakeEdit(u"");
        editProc = GetWindowLongPtrW(edit, GWLP_WNDPROC);
        first = Control(UPDOWN_CLASSW, UDS_ARROWKEYS | UDS_SETBUDDYINT, kSpinId, u"", RECT{200, 10, 216, 40});
        last = Control(UPDOWN_CLASSW, UDS_ARROWKEYS | UDS_SETBUDDYINT, kSpinId + 1, u"", RECT{220, 10, 236, 40});
        ASSERT_TRUE(first && last);
        TheHook() = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            if (hwnd != parent) return std::nullopt;
            if (message == WM_VSCROLL && LOWORD(wParam) == SB_THUMBPOSITION) {
                const std::string name = reinterpret_cast<HWND>(lParam) == first ? "first" : "last";
                events.push_back(name + " " + std::to_string(short(HIWORD(wParam))));
            }
            if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) events.push_back("EN_CHANGE");
            return std::nullopt;
        };
        for (HWND one : {first, last}) {
            SendMessageW(one, UDM_SETRANGE32, 0, 100);
            EXPECT_EQ(SendMessageW(one, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0), 0);
        }
        SendMessageW(first, UDM_SETPOS32, 0, 10);
        SendMessageW(last, UDM_SETPOS32, 0, 50);
        ASSERT_TRUE(user->Click(edit));
        events.clear();
    }

    LONG_PTR editProc = 0;
    HWND first = nullptr;
    HWND last = nullptr;
};

struct SharedBuddyCase {
    const char* name;
    bool firstGoes;  // the up-down destroyed first: the first to take the buddy, or the last
};

std::ostream& operator<<(std::ostream& out, const SharedBuddyCase& c) { return out << c.name; }

const SharedBuddyCase kSharedBuddy[] = {{"FirstToTakeItGoesFirst", true}, {"LastToTakeItGoesFirst", false}};

class UpDownSharedBuddyOrder : public UpDownSharedBuddy, public testing::WithParamInterface<SharedBuddyCase> {};

// The buddy's keys press the arrows of the up-down that took it last; the
// one left when the other goes keeps them, and the buddy gets its own
// procedure back when both are gone.
TEST_P(UpDownSharedBuddyOrder, TheOneLeftKeepsTheBuddysKeys) {
    MakeBoth();
    ASSERT_TRUE(user->Press(VK_UP));
    EXPECT_EQ(events, (Events{"EN_CHANGE", "last 51"}));
    EXPECT_EQ(EditText(), u"51");

    const bool firstGoes = GetParam().firstGoes;
    const HWND left = firstGoes ? last : first;
    const std::string name = firstGoes ? "last" : "first";
    const int at = firstGoes ? 51 : 10;
    ASSERT_TRUE(DestroyWindow(firstGoes ? first : last));
    EXPECT_EQ(SendMessageW(left, UDM_GETBUDDY, 0, 0), reinterpret_cast<LRESULT>(edit));
    events.clear();
    ASSERT_TRUE(user->Press(VK_UP));
    EXPECT_EQ(EditText(), std::u16string(u"") + (firstGoes ? u"52" : u"11"));
    ASSERT_TRUE(user->Press(VK_DOWN));
    ASSERT_TRUE(user->Press(VK_DOWN));
    EXPECT_EQ(events, (Events{"EN_CHANGE", name + " " + std::to_string(at + 1), "EN_CHANGE",
                              name + " " + std::to_string(at), "EN_CHANGE", name + " " + std::to_string(at - 1)}));
    EXPECT_EQ(EditText(), std::u16string(u"") + (firstGoes ? u"50" : u"9"));

    // The last one gone, the edit has its own procedure and takes its keys itself.
    ASSERT_TRUE(DestroyWindow(left));
    EXPECT_EQ(GetWindowLongPtrW(edit, GWLP_WNDPROC), editProc);
    events.clear();
    ASSERT_TRUE(user->Press(VK_UP));
    EXPECT_TRUE(events.empty());
    ASSERT_TRUE(SetWindowTextW(edit, u"42"));
    EXPECT_EQ(EditText(), u"42");
}

INSTANTIATE_TEST_SUITE_P(All, UpDownSharedBuddyOrder, testing::ValuesIn(kSharedBuddy),
                         [](const auto& info) { return std::string(info.param.name); });

// A shared buddy destroyed first leaves both up-downs without a buddy, their
// arrows still moving their positions.
TEST_F(UpDownSharedBuddy, ABuddyDestroyedFirstLeavesBothWithoutOne) {
    MakeBoth();
    ASSERT_TRUE(DestroyWindow(edit));
    for (HWND one : {first, last}) {
        EXPECT_EQ(SendMessageW(one, UDM_GETBUDDY, 0, 0), 0);
        ASSERT_TRUE(user->PressSpinArrow(one, true));
    }
    EXPECT_EQ(events, (Events{"first 11", "last 51"}));
}

// --- Messages ----------------------------------------------------------------

struct SetPosCase {
    const char* name;
    int min, max;
    UINT message;
    LPARAM value;
    int pos;  // where the position lands
};

std::ostream& operator<<(std::ostream& out, const SetPosCase& c) { return out << c.name; }

const SetPosCase kSetPos[] = {
    {"InRange", 0, 100, UDM_SETPOS32, 42, 42},
    {"AboveTheMaximum", 0, 100, UDM_SETPOS32, 500, 100},
    {"BelowTheMinimum", 0, 100, UDM_SETPOS32, -5, 0},
    {"ReversedRangeAbove", 100, 0, UDM_SETPOS32, 500, 100},
    {"ReversedRangeInside", 100, 0, UDM_SETPOS32, 30, 30},
    {"SixteenBitsAreSigned", -50, 50, UDM_SETPOS, MAKELONG(WORD(-20), 0), -20},
    {"TheLowestInt", INT_MIN, INT_MAX, UDM_SETPOS32, INT_MIN, INT_MIN},
};

class UpDownSetPos : public UpDownTest, public testing::WithParamInterface<SetPosCase> {};

TEST_P(UpDownSetPos, KeepsItWithinTheRangeAndTellsNobody) {
    const SetPosCase& c = GetParam();
    MakeEdit(u"7");
    MakeSpin(0);
    SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    SetRange(c.min, c.max);
    SetPos(c.min / 2 + c.max / 2);
    EXPECT_EQ(SendMessageW(spin, c.message, 0, c.value), LRESULT(c.min / 2 + c.max / 2));
    BOOL error = TRUE;
    EXPECT_EQ(Pos(&error), c.pos);
    EXPECT_FALSE(error);
    EXPECT_EQ(SendMessageW(spin, UDM_GETPOS, 0, 0), LRESULT(MAKELONG(WORD(c.pos), 0)));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(EditText(), u"7");  // without UDS_SETBUDDYINT the buddy is not touched
}

INSTANTIATE_TEST_SUITE_P(All, UpDownSetPos, testing::ValuesIn(kSetPos),
                         [](const testing::TestParamInfo<SetPosCase>& info) { return info.param.name; });

TEST_F(UpDownTest, RangeMessagesGiveBothEnds) {
    MakeSpin(0);
    // Windows' default range is reversed.
    EXPECT_EQ(SendMessageW(spin, UDM_GETRANGE, 0, 0), LRESULT(MAKELONG(0, 100)));
    EXPECT_EQ(SendMessageW(spin, UDM_SETRANGE, 0, MAKELPARAM(WORD(-10), WORD(-300))), 0);  // maximum, minimum
    int min = 0, max = 0;
    SendMessageW(spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&min), reinterpret_cast<LPARAM>(&max));
    EXPECT_EQ(min, -300);
    EXPECT_EQ(max, -10);
    SetRange(-100000, 70000);
    EXPECT_EQ(SendMessageW(spin, UDM_GETRANGE, 0, 0), LRESULT(MAKELONG(WORD(70000), WORD(-100000))));
    // Either pointer may be left out.
    SendMessageW(spin, UDM_GETRANGE32, 0, reinterpret_cast<LPARAM>(&max));
    EXPECT_EQ(max, 70000);
    SendMessageW(spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&min), 0);
    EXPECT_EQ(min, -100000);
    // Only 10 and 16 are bases.
    EXPECT_EQ(SendMessageW(spin, UDM_SETBASE, 16, 0), 10);
    EXPECT_EQ(SendMessageW(spin, UDM_SETBASE, 8, 0), 0);
    EXPECT_EQ(SendMessageW(spin, UDM_GETBASE, 0, 0), 16);
    EXPECT_TRUE(events.empty());
}

// --- The buddy ----------------------------------------------------------------

TEST_F(UpDownTest, WithoutSetBuddyIntOnlyTheOwnerStepsTheBuddy) {
    // As a driver page does: the spin only tells, the page steps its edit.
    MakeEdit(u"7");
    MakeSpin(UDS_ALIGNRIGHT | UDS_ARROWKEYS);
    SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    SetRange(1, 999);
    SetPos(7);
    onDelta = [this](NMUPDOWN& change) -> LRESULT {
        BOOL ok = FALSE;
        const int value = int(GetDlgItemInt(parent, kBuddyEditId, &ok, TRUE));
        SetDlgItemInt(parent, kBuddyEditId, UINT(value + (change.iDelta > 0 ? 1 : -1)), TRUE);
        return 0;
    };
    ASSERT_TRUE(user->PressSpinArrow(spin, true));
    ASSERT_TRUE(user->PressSpinArrow(spin, true));
    EXPECT_EQ(EditText(), u"9");
    EXPECT_EQ(events, (Events{"delta 7 +1", "EN_CHANGE", "vthumb 8", "vend", "delta 8 +1", "EN_CHANGE", "vthumb 9",
                              "vend"}));

    // With UDS_SETBUDDYINT the text follows the position, before the parent hears of it.
    onDelta = nullptr;
    events.clear();
    SetWindowLongW(spin, GWL_STYLE, GetWindowLongW(spin, GWL_STYLE) | UDS_SETBUDDYINT);
    ASSERT_TRUE(user->PressSpinArrow(spin, false));
    EXPECT_EQ(EditText(), u"8");
    EXPECT_EQ(events, (Events{"delta 9 -1", "EN_CHANGE", "vthumb 8", "vend"}));
}

struct BuddyTextCase {
    const char* name;
    DWORD style;
    int base;
    int pos;
    const char16_t* text;
};

std::ostream& operator<<(std::ostream& out, const BuddyTextCase& c) { return out << c.name; }

const BuddyTextCase kBuddyTexts[] = {
    {"Small", UDS_SETBUDDYINT, 10, 999, u"999"},
    {"Thousands", UDS_SETBUDDYINT, 10, 1234, u"1,234"},
    {"NoThousands", UDS_SETBUDDYINT | UDS_NOTHOUSANDS, 10, 1234, u"1234"},
    {"Negative", UDS_SETBUDDYINT, 10, -1234567, u"-1,234,567"},
    {"LowestInt", UDS_SETBUDDYINT, 10, INT_MIN, u"-2,147,483,648"},
    {"Hexadecimal", UDS_SETBUDDYINT, 16, 255, u"0x00FF"},
    {"HexadecimalNegative", UDS_SETBUDDYINT, 16, -1, u"0xFFFFFFFF"},
    {"WithoutSetBuddyInt", 0, 10, 1234, u"7"},
};

class UpDownBuddyText : public UpDownTest, public testing::WithParamInterface<BuddyTextCase> {};

TEST_P(UpDownBuddyText, FollowsThePositionAndReadsBack) {
    const BuddyTextCase& c = GetParam();
    MakeEdit(u"7");
    MakeSpin(c.style);
    SetRange(INT_MIN, INT_MAX);
    SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    SendMessageW(spin, UDM_SETBASE, WPARAM(c.base), 0);
    SetPos(c.pos);
    EXPECT_EQ(EditText(), c.text);
    if (c.style & UDS_SETBUDDYINT) {
        SetPos(0);
        SetWindowTextW(edit, c.text);  // what a person typed is read back
        BOOL error = TRUE;
        EXPECT_EQ(Pos(&error), c.pos);
        EXPECT_FALSE(error);
    }
}

INSTANTIATE_TEST_SUITE_P(All, UpDownBuddyText, testing::ValuesIn(kBuddyTexts),
                         [](const testing::TestParamInfo<BuddyTextCase>& info) { return info.param.name; });

struct ReadBackCase {
    const char* name;
    const char16_t* text;
    bool error;
    int pos;
};

std::ostream& operator<<(std::ostream& out, const ReadBackCase& c) { return out << c.name; }

const ReadBackCase kReadBack[] = {
    {"Number", u"2500", false, 2500},
    {"BlanksAndSeparator", u"  2,500 ", false, 2500},
    {"NotANumber", u"abc", true, 7},
    {"TrailingLetters", u"25x", true, 7},
    {"Empty", u"", true, 7},
    {"AboveTheRange", u"5000", true, 7},
    {"BelowTheRange", u"-1", true, 7},
    {"Huge", u"99999999999999999999", true, 7},
};

class UpDownReadBack : public UpDownTest, public testing::WithParamInterface<ReadBackCase> {};

TEST_P(UpDownReadBack, GetPosTakesTheBuddysTextOrReportsAnError) {
    const ReadBackCase& c = GetParam();
    MakeEdit(u"");
    MakeSpin(UDS_SETBUDDYINT);
    SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    SetRange(0, 3000);
    SetPos(7);
    SetWindowTextW(edit, c.text);
    EXPECT_EQ(SendMessageW(spin, UDM_GETPOS, 0, 0) & 0xFFFF, c.pos);
    EXPECT_EQ(HIWORD(SendMessageW(spin, UDM_GETPOS, 0, 0)) != 0, c.error);
    BOOL error = !c.error;
    EXPECT_EQ(Pos(&error), c.pos);
    EXPECT_EQ(error != FALSE, c.error);
    EXPECT_EQ(Pos(nullptr), c.pos);  // the error's pointer may be left out
}

INSTANTIATE_TEST_SUITE_P(All, UpDownReadBack, testing::ValuesIn(kReadBack),
                         [](const testing::TestParamInfo<ReadBackCase>& info) { return info.param.name; });

struct PlacementCase {
    const char* name;
    DWORD style;
    RECT spin;  // after the buddy is taken
    RECT edit;
};

std::ostream& operator<<(std::ostream& out, const PlacementCase& c) { return out << c.name; }

// The edit starts at (20, 10) 100 x 24 and the control at (200, 10) 16 x 30.
const PlacementCase kPlacements[] = {
    {"AlignRight", UDS_ALIGNRIGHT, RECT{104, 10, 120, 34}, RECT{20, 10, 104, 34}},
    {"AlignLeft", UDS_ALIGNLEFT, RECT{20, 10, 36, 34}, RECT{36, 10, 120, 34}},
    {"NotAligned", 0, RECT{200, 10, 216, 40}, RECT{20, 10, 120, 34}},
};

class UpDownPlacement : public UpDownTest, public testing::WithParamInterface<PlacementCase> {};

TEST_P(UpDownPlacement, AutoBuddyTakesTheWindowMadeBeforeAndSitsBesideIt) {
    const PlacementCase& c = GetParam();
    MakeEdit(u"1");
    MakeSpin(UDS_AUTOBUDDY | c.style);
    EXPECT_EQ(SendMessageW(spin, UDM_GETBUDDY, 0, 0), reinterpret_cast<LRESULT>(edit));
    const RECT spinRect = RectOf(spin), editRect = RectOf(edit);
    EXPECT_TRUE(EqualRect(&spinRect, &c.spin)) << spinRect.left << "," << spinRect.top << " " << spinRect.right << ","
                                               << spinRect.bottom;
    EXPECT_TRUE(EqualRect(&editRect, &c.edit)) << editRect.left << "," << editRect.top << " " << editRect.right << ","
                                               << editRect.bottom;
    // UDM_SETBUDDY answers the buddy it replaces; a handle that is no window is no buddy.
    EXPECT_EQ(SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(HWND(0x7777)), 0),
              reinterpret_cast<LRESULT>(edit));
    EXPECT_EQ(SendMessageW(spin, UDM_GETBUDDY, 0, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(All, UpDownPlacement, testing::ValuesIn(kPlacements),
                         [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

// --- Painting -----------------------------------------------------------------

TEST_F(UpDownTest, PaintsAnArrowInEachHalfGreyWhenDisabled) {
    MakeSpin(0, RECT{200, 10, 220, 50});
    Paint();
    // Inside each arrow's raised edge.
    const RECT up{3, 3, 17, 17}, down{3, 23, 17, 37};
    const COLORREF text = GetSysColor(COLOR_BTNTEXT), grey = GetSysColor(COLOR_GRAYTEXT);
    EXPECT_GT(Count(spin, up, text), 4);
    EXPECT_GT(Count(spin, down, text), 4);
    EXPECT_EQ(Count(spin, up, grey), 0);
    EnableWindow(spin, FALSE);
    Paint();
    EXPECT_EQ(Count(spin, up, text) + Count(spin, down, text), 0);
    EXPECT_GT(Count(spin, up, grey), 4);
    EXPECT_GT(Count(spin, down, grey), 4);
    // A click on a disabled control is refused.
    EXPECT_FALSE(user->PressSpinArrow(spin, true));
    EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace tam::test
