// Tooltips as a person meets them: the pointer rests over a tool for the
// initial delay on the (virtual) machine clock and the tip shows the tool's
// text, asked of the tool's window when it is a callback; it pops after the
// automatic-pop delay, when the pointer leaves or a button is pressed; an
// inactive tooltip shows nothing. The pointer is seen through the tool's
// subclassed window or through relayed messages.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/machine_fixture.h"
#include "support/test_picture.h"
#include "user32/capture.h"
#include "user32/msgqueue.h"
#include "user32/scripteduser.h"
#include "win32/comctl32/pages_res.h"

namespace tam::test {
namespace {

constexpr UINT kInitial = 500;   // the default delays: the double-click time,
constexpr UINT kAutoPop = 5000;  // ten times it,
constexpr UINT kReshow = 100;    // and a fifth of it
constexpr UINT kLeaveNoticed = 100;  // the pointer's leaving is seen within this
// The note button's control id; tools here are named by window handle, not by this id.
constexpr int kNoteId = 1447;

// One notification as the parent received it; the defaulted == lets whole vectors of notes be
// compared.
struct TipNote {
    UINT code;
    // The tool's uId, which for the TTF_IDISHWND tools here is the control's handle.
    UINT_PTR idFrom;
    HWND from;
    bool operator==(const TipNote&) const = default;
};

// How the tool's window answers TTN_GETDISPINFOW.
enum class Answer { InBuffer, OwnText, Resource, Nothing, KeptWithSetItem };

// Only TTN_GETDISPINFOW, TTN_SHOW and TTN_POP are recorded, in the order they arrive.
std::vector<TipNote> tipNotes;
// The uFlags each TTN_GETDISPINFOW arrived with, saved before the answer can add TTF_DI_SETITEM.
std::vector<UINT> askedFlags;
Answer answer = Answer::InBuffer;
HWND relayTo = nullptr;  // where the relaying windows send their mouse messages
// When true, the parent relays its own mouse messages, which is how a rectangle tool on the parent
// is seen.
bool parentRelays = false;
// 0 matches no notification, so nothing is destroyed unless a test sets it.
UINT destroyTipOn = 0;  // the notification in which the tool's window destroys the tooltip

// Longer than szText's 80 characters, so only an answer through lpszText can show it whole; it has
// static storage, so the pointer handed out stays valid after the notification returns.
constexpr char16_t kOwnText[] =
    u"A text of the window's own, longer than the eighty characters the notification's buffer holds";

// Only the three mouse messages are relayed, and only while relayTo is set; the point is read from
// lParam as signed shorts so coordinates left of or above the window keep their sign, and the time
// is 0.
void Relay(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!relayTo || (message != WM_MOUSEMOVE && message != WM_LBUTTONDOWN && message != WM_LBUTTONUP)) return;
    MSG msg{hwnd, message, wParam, lParam, 0, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))}, 0};
    SendMessageW(relayTo, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

// Answers the tooltip's notifications as each case asks; other messages may be relayed and then
// get default handling.
LRESULT CALLBACK TipParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        auto hdr = reinterpret_cast<NMHDR*>(lParam);
        if (hdr->code != TTN_GETDISPINFOW && hdr->code != TTN_SHOW && hdr->code != TTN_POP) return 0;
        tipNotes.push_back(TipNote{hdr->code, hdr->idFrom, hdr->hwndFrom});
        // Destroying the tooltip from inside its own notification is what TooltipDestroyed checks;
        // the record is still filled in below.
        if (hdr->code == destroyTipOn) {
            EXPECT_TRUE(DestroyWindow(hdr->hwndFrom));
        }
        if (hdr->code != TTN_GETDISPINFOW) return 0;
        auto info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        askedFlags.push_back(info->uFlags);
        switch (answer) {
            case Answer::InBuffer:
            case Answer::KeptWithSetItem:
                // The count 80 includes the terminator, so the text fits szText.
                lstrcpynW(info->szText, u"Staple the pages", 80);
                // TTF_DI_SETITEM asks the tooltip to keep this text, so a later visit does not ask
                // again.
                if (answer == Answer::KeptWithSetItem) info->uFlags |= TTF_DI_SETITEM;
                break;
            case Answer::OwnText:
                info->lpszText = const_cast<LPWSTR>(kOwnText);
                break;
            case Answer::Resource:
                // The text is a string resource of this module, loaded by the tooltip from hinst
                // and the id; the expected result is "Finishing".
                info->hinst = GetModuleHandleW(nullptr);
                info->lpszText = MAKEINTRESOURCEW(IDS_FINISHING_TITLE);
                break;
            // szText and lpszText are left as the tooltip passed them; the case expects no text
            // shown and no TTN_SHOW.
            case Answer::Nothing:
                break;
        }
        return 0;
    }
    // Relaying comes before the default handling of the same message.
    if (parentRelays) Relay(hwnd, message, wParam, lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A window that relays its own mouse messages, lParam and time 0.
LRESULT CALLBACK RelayingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Relay(hwnd, message, wParam, 0);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class TooltipTest : public MachineTest {
protected:
    // The globals outlive each test, so they are reset first, before any window can send a
    // notification.
    void SetUp() override {
        MachineTest::SetUp();
        tipNotes.clear();
        askedFlags.clear();
        answer = Answer::InBuffer;
        relayTo = nullptr;
        parentRelays = false;
        destroyTipOn = 0;
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_BAR_CLASSES};
        ASSERT_TRUE(InitCommonControlsEx(&icc));
        const HINSTANCE self = GetModuleHandleW(nullptr);
        // One class record serves both registrations, only the procedure and name changing; the
        // results of RegisterClassW are not checked.
        WNDCLASSW wc{};
        wc.lpfnWndProc = TipParentProc;
        wc.hInstance = self;
        wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        wc.lpszClassName = u"TipParent";
        RegisterClassW(&wc);
        wc.lpfnWndProc = RelayingProc;
        wc.lpszClassName = u"RelayingTool";
        RegisterClassW(&wc);
        parent_ = CreateWindowExW(0, u"TipParent", u"Tips", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 420, 300,
                                  nullptr, nullptr, self, nullptr);
        ASSERT_NE(parent_, nullptr);
        // Three 100x30 children stacked at y 20, 80 and 140, each a separate tool target.
        note_ = Child(u"Button", u"Note", kNoteId, 20, 20);
        other_ = Child(u"Button", u"Other", 1448, 20, 80);
        relaying_ = Child(u"RelayingTool", u"", 1449, 20, 140);
        // As the driver pages make theirs.
        tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent_, nullptr, self,
                               nullptr);
        ASSERT_NE(tip_, nullptr);
        // The popup loses WS_EX_TOPMOST here; the callback test still expects it on the shown tip.
        SetWindowPos(tip_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    void TearDown() override {
        // Destroying the parent takes its children and the tooltip it owns with it.
        if (IsWindow(parent_)) DestroyWindow(parent_);
        MachineTest::TearDown();
    }

    HWND Child(LPCWSTR cls, LPCWSTR text, int id, int x, int y) {
        HWND child = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE, x, y, 100, 30, parent_,
                                     reinterpret_cast<HMENU>(INT_PTR(id)), GetModuleHandleW(nullptr), nullptr);
        EXPECT_NE(child, nullptr);
        return child;
    }

    // cbSize is that of the full record; a null text means the tool has none.
    static TTTOOLINFOW Info(HWND window, UINT_PTR id, UINT flags, LPCWSTR text = nullptr) {
        TTTOOLINFOW ti{};
        ti.cbSize = sizeof(ti);
        ti.uFlags = flags;
        ti.hwnd = window;
        ti.uId = id;
        ti.lpszText = const_cast<LPWSTR>(text);
        return ti;
    }
    // A tool that is a control of the parent, as the driver pages add theirs.
    TTTOOLINFOW ToolFor(HWND control, LPCWSTR text, UINT flags = TTF_IDISHWND | TTF_SUBCLASS) const {
        return Info(parent_, reinterpret_cast<UINT_PTR>(control), flags, text);
    }
    // The record's address is passed as is, so TTM_GETTOOLINFOW and TTM_GETTEXTW write their
    // answers into the caller's record.
    LRESULT Send(UINT message, WPARAM wParam, const TTTOOLINFOW& ti) {
        return SendMessageW(tip_, message, wParam, reinterpret_cast<LPARAM>(&ti));
    }
    BOOL Add(HWND control, LPCWSTR text, UINT flags = TTF_IDISHWND | TTF_SUBCLASS) {
        return BOOL(Send(TTM_ADDTOOLW, 0, ToolFor(control, text, flags)));
    }

    // The pointer rests where it is for a while of the machine clock.
    void Rest(DWORD milliseconds) { user_.PumpUntil([] { return false; }, milliseconds); }
    // The pointer goes to the parent's empty corner and stays long enough for
    // the tooltip to notice.
    void MoveAway() { ASSERT_TRUE(user_.HoverAt(parent_, POINT{380, 240}, kLeaveNoticed)) << user_.LastFailure(); }
    // On failure the scripted user's reason is added to the test's message.
    void Hover(HWND control, DWORD milliseconds) {
        ASSERT_TRUE(user_.Hover(control, milliseconds)) << user_.LastFailure();
    }
    RECT TipRect() const {
        RECT r{};
        GetWindowRect(tip_, &r);
        return r;
    }
    // Only the codes, for tests that do not care which tool was named.
    std::vector<UINT> Codes() const {
        std::vector<UINT> codes;
        for (const TipNote& n : tipNotes) codes.push_back(n.code);
        return codes;
    }

    // Failures the scripted user meets are reported as non-fatal test failures.
    w32::ScriptedUser user_{[](const std::string& failure) { ADD_FAILURE() << failure; }};
    HWND parent_ = nullptr, note_ = nullptr, other_ = nullptr, relaying_ = nullptr, tip_ = nullptr;
};

// --- Callback text -----------------------------------------------------------

struct AnswerCase {
    const char* name;
    Answer answer;
    // The text expected on the first visit; empty means no tip is shown.
    std::u16string shown;
    // Whether a later visit starts with TTN_GETDISPINFOW again.
    bool asksEachTime;
};
// Used by the test framework to name the parameter when printing it.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

const AnswerCase kAnswers[] = {
    {"InBuffer", Answer::InBuffer, u"Staple the pages", true},
    {"OwnText", Answer::OwnText, kOwnText, true},
    {"ResourceString", Answer::Resource, u"Finishing", true},
    {"Nothing", Answer::Nothing, u"", true},
    {"KeptWithSetItem", Answer::KeptWithSetItem, u"Staple the pages", false},
};

class TooltipCallback : public TooltipTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(TooltipCallback, TextIsAskedOfTheToolsWindowOnceThePointerHasRested) {
    const AnswerCase& c = GetParam();
    answer = c.answer;
    ASSERT_TRUE(Add(note_, LPSTR_TEXTCALLBACKW));
    // One millisecond short of the initial delay nothing is shown or asked; the Rest(1) below
    // reaches exactly 500 ms.
    Hover(note_, kInitial - 1);
    EXPECT_EQ(user_.ShownTooltip(), u"");
    EXPECT_TRUE(tipNotes.empty()) << "nothing is asked before the delay";

    Rest(1);
    const HWND note = note_;
    const UINT_PTR noteId = reinterpret_cast<UINT_PTR>(note);
    std::vector<TipNote> expected{{TTN_GETDISPINFOW, noteId, tip_}};
    // TTN_SHOW follows only when the answer gave text to show.
    if (!c.shown.empty()) expected.push_back(TipNote{TTN_SHOW, noteId, tip_});
    EXPECT_EQ(tipNotes, expected);
    // The flags the tool was added with arrive in the request unchanged.
    EXPECT_EQ(askedFlags, std::vector<UINT>{TTF_IDISHWND | TTF_SUBCLASS});
    EXPECT_EQ(user_.ShownTooltip(), c.shown);
    EXPECT_EQ(IsWindowVisible(tip_) != FALSE, !c.shown.empty());
    if (!c.shown.empty()) {
        // A top-most popup just below the pointer, which leaves the
        // activation where it was.
        POINT pointer{};
        GetCursorPos(&pointer);
        const RECT r = TipRect();
        // The tip's top edge lies below the pointer by less than 40 pixels, and the tip spans the
        // pointer's x.
        EXPECT_GT(r.top, pointer.y);
        EXPECT_LT(r.top, pointer.y + 40);
        EXPECT_LE(r.left, pointer.x);
        EXPECT_GT(r.right, pointer.x);
        EXPECT_TRUE(GetWindowLongW(tip_, GWL_EXSTYLE) & WS_EX_TOPMOST);
        EXPECT_EQ(GetActiveWindow(), parent_);
        EXPECT_NE(WindowFromPoint(POINT{r.left + 2, r.top + 2}), tip_) << "the tip lets the pointer through";
    }

    // Another visit asks again, unless the answer was kept.
    MoveAway();
    tipNotes.clear();
    Hover(note_, kInitial);
    EXPECT_EQ(user_.ShownTooltip(), c.shown);
    // Only KeptWithSetItem expects no new request.
    EXPECT_EQ(!tipNotes.empty() && tipNotes.front().code == TTN_GETDISPINFOW, c.asksEachTime);
}

// Each case's name becomes the suffix of its test's name.
INSTANTIATE_TEST_SUITE_P(All, TooltipCallback, testing::ValuesIn(kAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Delays ------------------------------------------------------------------

struct DelayCase {
    const char* name;
    int automaticBefore;  // TTDT_AUTOMATIC sent first, when not 0
    int which;            // the delay set, -1 for none
    int value;
    // The delays TTM_GETDELAYTIME must report after the settings.
    UINT initial, autopop, reshow;
};
void PrintTo(const DelayCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

// AutomaticSetsAllThree: 200 gives initial 200, autopop ten times it, 2000, and reshow a fifth,
// 40. MinusOneRestoresOne: automatic 3000 gives 3000, 30000 and 600, then autopop -1 brings only
// it back to 5000.
const DelayCase kDelays[] = {
    {"Defaults", 0, -1, 0, kInitial, kAutoPop, kReshow},
    {"Initial", 0, TTDT_INITIAL, 1000, 1000, kAutoPop, kReshow},
    {"AutoPopOfEightSeconds", 0, TTDT_AUTOPOP, 8000, kInitial, 8000, kReshow},
    {"AutomaticSetsAllThree", 0, TTDT_AUTOMATIC, 200, 200, 2000, 40},
    {"MinusOneRestoresTheDefaults", 3000, TTDT_AUTOMATIC, -1, kInitial, kAutoPop, kReshow},
    {"MinusOneRestoresOne", 3000, TTDT_AUTOPOP, -1, 3000, kAutoPop, 600},
};

class TooltipDelays : public TooltipTest, public testing::WithParamInterface<DelayCase> {};

TEST_P(TooltipDelays, TipShowsAfterTheInitialDelayAndPopsAfterTheAutoPopDelay) {
    const DelayCase& c = GetParam();
    if (c.automaticBefore) SendMessageW(tip_, TTM_SETDELAYTIME, TTDT_AUTOMATIC, MAKELPARAM(c.automaticBefore, 0));
    // WORD(-1) puts 0xFFFF in the low word, which the tooltip reads as -1.
    if (c.which >= 0) SendMessageW(tip_, TTM_SETDELAYTIME, WPARAM(c.which), MAKELPARAM(WORD(c.value), 0));
    EXPECT_EQ(SendMessageW(tip_, TTM_GETDELAYTIME, TTDT_INITIAL, 0), LRESULT(c.initial));
    EXPECT_EQ(SendMessageW(tip_, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), LRESULT(c.autopop));
    EXPECT_EQ(SendMessageW(tip_, TTM_GETDELAYTIME, TTDT_RESHOW, 0), LRESULT(c.reshow));

    ASSERT_TRUE(Add(note_, u"Punch holes"));
    Hover(note_, c.initial - 1);
    EXPECT_EQ(user_.ShownTooltip(), u"");
    Rest(1);
    EXPECT_EQ(user_.ShownTooltip(), u"Punch holes");
    // The tip stays through autopop - 1 ms after showing and is gone at exactly autopop.
    Rest(c.autopop - 1);
    EXPECT_TRUE(IsWindowVisible(tip_));
    Rest(1);
    EXPECT_FALSE(IsWindowVisible(tip_));
    EXPECT_EQ(Codes(), (std::vector<UINT>{TTN_SHOW, TTN_POP}));
    // Still resting on the tool: the tip does not come back.
    Rest(2 * c.autopop);
    EXPECT_FALSE(IsWindowVisible(tip_));
}

INSTANTIATE_TEST_SUITE_P(All, TooltipDelays, testing::ValuesIn(kDelays),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Popping -----------------------------------------------------------------

TEST_F(TooltipTest, TipPopsWhenThePointerLeavesOrAButtonIsPressed) {
    ASSERT_TRUE(Add(note_, u"Note text"));
    ASSERT_TRUE(Add(other_, u"Other text"));
    const UINT_PTR noteId = reinterpret_cast<UINT_PTR>(note_), otherId = reinterpret_cast<UINT_PTR>(other_);
    Hover(note_, kInitial);
    EXPECT_EQ(user_.ShownTooltip(), u"Note text");

    // From one tool to the next while a tip shows: the next after the reshow delay.
    Hover(other_, kReshow - 1);
    EXPECT_FALSE(IsWindowVisible(tip_));
    Rest(1);
    EXPECT_EQ(user_.ShownTooltip(), u"Other text");

    // To a window that is no tool.
    MoveAway();
    EXPECT_FALSE(IsWindowVisible(tip_));

    // A click on the tool pops the tip, which stays away while the pointer stays.
    Hover(note_, kInitial);
    ASSERT_TRUE(IsWindowVisible(tip_));
    // The click pops the tip, and resting four initial delays longer does not bring it back.
    ASSERT_TRUE(user_.Click(note_));
    EXPECT_FALSE(IsWindowVisible(tip_));
    Rest(kInitial * 4);
    EXPECT_FALSE(IsWindowVisible(tip_));
    // Back after leaving and coming again.
    MoveAway();
    Hover(note_, kInitial);
    EXPECT_EQ(user_.ShownTooltip(), u"Note text");

    // TTM_POP pops it too.
    SendMessageW(tip_, TTM_POP, 0, 0);
    EXPECT_FALSE(IsWindowVisible(tip_));

    // Four show and pop pairs: note, other (popped by leaving), note (popped by the click) and
    // note (popped by TTM_POP).
    EXPECT_EQ(tipNotes, (std::vector<TipNote>{{TTN_SHOW, noteId, tip_}, {TTN_POP, noteId, tip_},
                                        {TTN_SHOW, otherId, tip_}, {TTN_POP, otherId, tip_},
                                        {TTN_SHOW, noteId, tip_}, {TTN_POP, noteId, tip_},
                                        {TTN_SHOW, noteId, tip_}, {TTN_POP, noteId, tip_}}));
}

TEST_F(TooltipTest, TimersEndWhileThePointerRestsOnAPoppedTool) {
    ASSERT_TRUE(Add(note_, u"Note text"));
    // After the initial and autopop delays the tip has shown and popped.
    Hover(note_, kInitial + kAutoPop);
    ASSERT_FALSE(IsWindowVisible(tip_));
    EXPECT_TRUE(w32::ThreadHasTimers()) << "the leave is watched for";
    Rest(10000);
    // Resting ten more seconds must end every timer, though the pointer still rests on the tool.
    EXPECT_FALSE(w32::ThreadHasTimers()) << "a modal loop would wait for ever";
    EXPECT_EQ(Codes(), (std::vector<UINT>{TTN_SHOW, TTN_POP}));
}

TEST_F(TooltipTest, InactiveTooltipShowsNothing) {
    ASSERT_TRUE(Add(note_, LPSTR_TEXTCALLBACKW));
    SendMessageW(tip_, TTM_ACTIVATE, FALSE, 0);
    Hover(note_, kAutoPop);
    EXPECT_FALSE(IsWindowVisible(tip_));
    EXPECT_TRUE(tipNotes.empty()) << "an inactive tooltip asks for no text";

    SendMessageW(tip_, TTM_ACTIVATE, TRUE, 0);
    // Reactivating shows nothing by itself; the pointer leaves and comes back to start a new
    // delay.
    MoveAway();
    Hover(note_, kInitial);
    EXPECT_EQ(user_.ShownTooltip(), u"Staple the pages");
    // Made inactive while it shows: the tip goes.
    SendMessageW(tip_, TTM_ACTIVATE, FALSE, 0);
    EXPECT_FALSE(IsWindowVisible(tip_));
    // A single request: the inactive span asked for nothing.
    EXPECT_EQ(Codes(), (std::vector<UINT>{TTN_GETDISPINFOW, TTN_SHOW, TTN_POP}));
}

// --- Styles ------------------------------------------------------------------

struct StyleCase {
    const char* name;
    DWORD style;
    // When false, another top-level window is made active before the hover.
    bool ownerActive;
    const char16_t* text;
    const char16_t* shown;
};
void PrintTo(const StyleCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

// Without TTS_NOPREFIX, "&&" becomes "&" and a lone "&" is dropped, so "Save && &close" shows as
// "Save & close".
const StyleCase kStyles[] = {
    {"NoPrefixKeepsAmpersands", TTS_NOPREFIX | TTS_ALWAYSTIP, true, u"Save && &close", u"Save && &close"},
    {"PrefixesAreTakenOut", TTS_ALWAYSTIP, true, u"Save && &close", u"Save & close"},
    {"AlwaysTipShowsForAnInactiveOwner", TTS_ALWAYSTIP, false, u"Tip", u"Tip"},
    {"InactiveOwnerShowsNoTip", 0, false, u"Tip", u""},
    {"ActiveOwnerShowsItsTip", 0, true, u"Tip", u"Tip"},
};

class TooltipStyle : public TooltipTest, public testing::WithParamInterface<StyleCase> {};

TEST_P(TooltipStyle, StyleDecidesTheTextAndWhenItShows) {
    const StyleCase& c = GetParam();
    // The fixture's tooltip is replaced by one with only the case's styles and no WS_EX_TOPMOST.
    DestroyWindow(tip_);
    tip_ = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | c.style, 0, 0, 0, 0, parent_, nullptr, nullptr,
                           nullptr);
    ASSERT_NE(tip_, nullptr);
    HWND elsewhere = nullptr;
    if (!c.ownerActive) {
        elsewhere = CreateWindowExW(0, u"TipParent", u"Elsewhere", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 420, 200,
                                    150, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(elsewhere, nullptr);
        // With another window active, only TTS_ALWAYSTIP lets the tip show.
        SetForegroundWindow(elsewhere);
        ASSERT_EQ(GetActiveWindow(), elsewhere);
    }
    ASSERT_TRUE(Add(note_, c.text));
    Hover(note_, kInitial);
    EXPECT_EQ(user_.ShownTooltip(), c.shown);
    if (elsewhere) DestroyWindow(elsewhere);
}

INSTANTIATE_TEST_SUITE_P(All, TooltipStyle, testing::ValuesIn(kStyles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TooltipTest, CentredTipLiesBelowTheTool) {
    ASSERT_TRUE(Add(note_, u"Centred", TTF_IDISHWND | TTF_SUBCLASS | TTF_CENTERTIP));
    // The pointer rests near the tool's top-left corner, yet the tip is placed by the tool, not by
    // the pointer.
    ASSERT_TRUE(user_.HoverAt(note_, POINT{5, 5}, kInitial)) << user_.LastFailure();
    RECT tool{};
    GetWindowRect(note_, &tool);
    const RECT r = TipRect();
    EXPECT_EQ(r.top, tool.bottom);
    // Comparing sums of the two edges compares twice the centres, so a tolerance of 1 allows half
    // a pixel of rounding.
    EXPECT_LE(std::abs((r.left + r.right) - (tool.left + tool.right)), 1);
}

// --- Text --------------------------------------------------------------------

TEST_F(TooltipTest, UpdateTipTextChangesTheShownText) {
    ASSERT_TRUE(Add(note_, u"Short"));
    Hover(note_, kInitial);
    ASSERT_EQ(user_.ShownTooltip(), u"Short");
    const RECT before = TipRect();
    const auto longer = u"A much longer text for the same tool";
    // The tip is resized in place while shown: the left edge stays and the width grows.
    Send(TTM_UPDATETIPTEXTW, 0, ToolFor(note_, longer));
    EXPECT_EQ(user_.ShownTooltip(), longer);
    const RECT after = TipRect();
    EXPECT_TRUE(IsWindowVisible(tip_));
    EXPECT_EQ(after.left, before.left);
    EXPECT_GT(after.right - after.left, before.right - before.left);

    // Only the first character is 'x'; TTM_GETTEXTW with 8 copies seven characters and the
    // terminator, "A much ".
    WCHAR text[8] = {u'x'};
    TTTOOLINFOW get = ToolFor(note_, text);
    Send(TTM_GETTEXTW, 8, get);
    EXPECT_EQ(std::u16string(text), u"A much ");

    // As the driver pages refresh a note's tip: off, a callback text, on.
    SendMessageW(tip_, TTM_ACTIVATE, FALSE, 0);
    Send(TTM_UPDATETIPTEXTW, 0, ToolFor(note_, LPSTR_TEXTCALLBACKW));
    SendMessageW(tip_, TTM_ACTIVATE, TRUE, 0);
    // Turning the tooltip back on does not show the tip by itself.
    EXPECT_FALSE(IsWindowVisible(tip_));
    MoveAway();
    tipNotes.clear();
    Hover(note_, kInitial);
    EXPECT_EQ(user_.ShownTooltip(), u"Staple the pages");
    EXPECT_EQ(Codes(), (std::vector<UINT>{TTN_GETDISPINFOW, TTN_SHOW}));
}

struct WidthCase {
    const char* name;
    int maxWidth;
    const char16_t* text;
    int lines;
};
void PrintTo(const WidthCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

// With -1 there is no maximum: the text stays on one line and CR LF does not break it; 100 pixels
// wraps the same text at word breaks into three lines.
const WidthCase kWidths[] = {
    {"NoMaximumIsOneLine", -1, u"Aaaaaaaaaa Bbbbbbbbbb Cccccccccc", 1},
    {"NoMaximumIgnoresLineBreaks", -1, u"First\r\nSecond", 1},
    {"WrapsAtWordsToTheMaximum", 100, u"Aaaaaaaaaa Bbbbbbbbbb Cccccccccc", 3},
    {"BreaksLinesWithAMaximum", 300, u"First\r\nSecond", 2},
    {"WideEnoughForOneLine", 300, u"Aaaaaaaaaa Bbbbbbbbbb Cccccccccc", 1},
};

class TooltipWidth : public TooltipTest, public testing::WithParamInterface<WidthCase> {};

TEST_P(TooltipWidth, TextWrapsToTheMaximumWidth) {
    const WidthCase& c = GetParam();
    // The first set returns the previous maximum, -1 when none was set; the second returns the 50
    // just set.
    EXPECT_EQ(SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, 50), -1);
    EXPECT_EQ(SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, c.maxWidth), 50);
    EXPECT_EQ(SendMessageW(tip_, TTM_GETMAXTIPWIDTH, 0, 0), c.maxWidth);
    ASSERT_TRUE(Add(note_, c.text));
    Hover(note_, kInitial);
    ASSERT_TRUE(IsWindowVisible(tip_));
    // The tip is as tall as its lines and a margin smaller than a line.
    HDC dc = GetDC(tip_);
    SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(tip_, WM_GETFONT, 0, 0)));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    ReleaseDC(tip_, dc);
    const RECT r = TipRect();
    // Integer division drops the margin, which is smaller than a line, leaving the line count.
    EXPECT_EQ((r.bottom - r.top) / tm.tmHeight, c.lines);
    if (c.maxWidth > 0) {
        // The width may exceed the maximum by at most one line's height of margin.
        EXPECT_LE(r.right - r.left, c.maxWidth + tm.tmHeight);
    }
}

INSTANTIATE_TEST_SUITE_P(All, TooltipWidth, testing::ValuesIn(kWidths),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Relayed events ----------------------------------------------------------

enum class Source { WindowRelaysItself, ParentRelaysARectangle, OutsideTheRectangle, NeitherRelayedNorSubclassed };

struct RelayCase {
    const char* name;
    Source source;
    bool shows;
};
void PrintTo(const RelayCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

const RelayCase kRelays[] = {
    {"WindowRelaysItsOwnMessages", Source::WindowRelaysItself, true},
    {"ParentRelaysARectangleTool", Source::ParentRelaysARectangle, true},
    {"PointerOutsideTheRectangle", Source::OutsideTheRectangle, false},
    {"NeitherRelayedNorSubclassed", Source::NeitherRelayedNorSubclassed, false},
};

class TooltipRelay : public TooltipTest, public testing::WithParamInterface<RelayCase> {};

TEST_P(TooltipRelay, RelayedMouseMessagesShowTheTip) {
    const RelayCase& c = GetParam();
    relayTo = tip_;
    // The rectangle tool's area, compared with points in the parent's client coordinates.
    const RECT area{200, 20, 300, 60};  // the rectangle tool, in the parent's client area
    switch (c.source) {
        case Source::WindowRelaysItself:
            // Without TTF_SUBCLASS the tooltip sees this window's pointer only through its own
            // relaying.
            ASSERT_TRUE(Add(relaying_, u"Relayed", TTF_IDISHWND));
            Hover(relaying_, kInitial);
            break;
        case Source::ParentRelaysARectangle:
        case Source::OutsideTheRectangle: {
            parentRelays = true;
            // A rectangle tool of the parent with id 7, seen through the parent's relayed
            // messages.
            TTTOOLINFOW ti = Info(parent_, 7, 0, u"Relayed");
            ti.rect = area;
            ASSERT_TRUE(Send(TTM_ADDTOOLW, 0, ti));
            // (250, 40) lies inside the rectangle 200..300 by 20..60; (250, 100) lies below it.
            const POINT at = c.source == Source::ParentRelaysARectangle ? POINT{250, 40} : POINT{250, 100};
            ASSERT_TRUE(user_.HoverAt(parent_, at, kInitial)) << user_.LastFailure();
            break;
        }
        case Source::NeitherRelayedNorSubclassed:
            // No relaying and no subclass: the tooltip never learns of the pointer, even after
            // resting the autopop delay.
            relayTo = nullptr;
            ASSERT_TRUE(Add(other_, u"Relayed", TTF_IDISHWND));
            Hover(other_, kAutoPop);
            break;
    }
    EXPECT_EQ(user_.ShownTooltip(), c.shows ? u"Relayed" : u"");
    EXPECT_EQ(Codes(), c.shows ? std::vector<UINT>{TTN_SHOW} : std::vector<UINT>{});
}

INSTANTIATE_TEST_SUITE_P(All, TooltipRelay, testing::ValuesIn(kRelays),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Painting and reading direction ------------------------------------------

constexpr COLORREF kBack = RGB(0xFF, 0xF6, 0xD8);  // the driver pages' 0x00D8F6FF
constexpr COLORREF kInk = RGB(0, 0, 160);

// The defaults mean no ink found; right stays -1 then.
struct InkSpan {
    int left = INT_MAX;
    int right = -1;
};

// Where the text lies across the rows [top, bottom) of the tip, inside its
// frame: the pixels much darker than the light background.
InkSpan InkIn(HWND tip, int top, int bottom) {
    RECT r{};
    GetWindowRect(tip, &r);
    HDC dc = GetWindowDC(tip);
    InkSpan span;
    for (int y = std::max(top, 1); y < std::min<int>(bottom, r.bottom - r.top - 1); ++y) {
        for (int x = 1; x < r.right - r.left - 1; ++x) {
            const COLORREF p = GetPixel(dc, x, y);
            // A sum over 400 counts as background: kBack sums to 717 and is skipped, kInk sums to
            // 160 and counts.
            if (GetRValue(p) + GetGValue(p) + GetBValue(p) > 400) continue;
            span.left = std::min(span.left, x);
            span.right = std::max(span.right, x);
        }
    }
    ReleaseDC(tip, dc);
    return span;
}

TEST_F(TooltipTest, TipIsPaintedInItsColours) {
    SendMessageW(tip_, TTM_SETTIPBKCOLOR, kBack, 0);
    SendMessageW(tip_, TTM_SETTIPTEXTCOLOR, kInk, 0);
    EXPECT_EQ(SendMessageW(tip_, TTM_GETTIPBKCOLOR, 0, 0), LRESULT(kBack));
    EXPECT_EQ(SendMessageW(tip_, TTM_GETTIPTEXTCOLOR, 0, 0), LRESULT(kInk));
    ASSERT_TRUE(Add(note_, u"Two-sided printing needs plain paper"));
    Hover(note_, kInitial);
    ASSERT_TRUE(IsWindowVisible(tip_));
    UpdateWindow(tip_);
    const RECT r = TipRect();
    HDC dc = GetWindowDC(tip_);
    // The outer pixel is the frame and the pixels just inside it, at both corners, are the
    // background.
    EXPECT_EQ(GetPixel(dc, 0, 0), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(GetPixel(dc, 1, 1), kBack);
    EXPECT_EQ(GetPixel(dc, r.right - r.left - 2, r.bottom - r.top - 2), kBack);
    ReleaseDC(tip_, dc);
    const InkSpan ink = InkIn(tip_, 0, r.bottom - r.top);
    // The text starts at least two pixels in and covers more than half the tip's width.
    EXPECT_GE(ink.left, 2);
    EXPECT_GT(ink.right - ink.left, (r.right - r.left) / 2);
    // A picture of the page with its tip, for a person to look at.
    const TestPicture picture("tam-tooltip.png");
    EXPECT_TRUE(w32::SaveWindowPng(parent_, picture.Path().u16string()));
}

struct DirectionCase {
    const char* name;
    UINT addFlags;
    bool switchToRightToLeft;  // by TTM_SETTOOLINFOW after adding
    bool rightToLeft;
};
void PrintTo(const DirectionCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

const DirectionCase kDirections[] = {
    {"LeftToRight", 0, false, false},
    {"RightToLeftWhenAdded", TTF_RTLREADING, false, true},
    {"SwitchedToRightToLeft", 0, true, true},
};

class TooltipDirection : public TooltipTest, public testing::WithParamInterface<DirectionCase> {};

// The 300-pixel maximum lets CR LF break the text, putting the short "End" on a second line.
TEST_P(TooltipDirection, LinesAlignWhereTheTextStarts) {
    const DirectionCase& c = GetParam();
    SendMessageW(tip_, TTM_SETTIPTEXTCOLOR, kInk, 0);
    SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, 300);
    ASSERT_TRUE(Add(note_, u"A first line that is long\r\nEnd", TTF_IDISHWND | TTF_SUBCLASS | c.addFlags));
    if (c.switchToRightToLeft) {
        TTTOOLINFOW ti = ToolFor(note_, nullptr);
        // The query fills ti; the flag is then added and the text given again in the record passed
        // to TTM_SETTOOLINFOW.
        ASSERT_TRUE(Send(TTM_GETTOOLINFOW, 0, ti));
        ti.uFlags |= TTF_RTLREADING;
        ti.lpszText = const_cast<LPWSTR>(u"A first line that is long\r\nEnd");
        Send(TTM_SETTOOLINFOW, 0, ti);
    }
    // Flags 0 in the query: the tooltip fills uFlags with the tool's own.
    TTTOOLINFOW got = ToolFor(note_, nullptr, 0);
    ASSERT_TRUE(Send(TTM_GETTOOLINFOW, 0, got));
    EXPECT_EQ((got.uFlags & TTF_RTLREADING) != 0, c.rightToLeft);

    Hover(note_, kInitial);
    ASSERT_TRUE(IsWindowVisible(tip_));
    UpdateWindow(tip_);
    const RECT r = TipRect();
    const int width = r.right - r.left, height = r.bottom - r.top;
    // The short second line lies in the lower half, at the side the text starts.
    const InkSpan last = InkIn(tip_, height / 2 + 1, height);
    ASSERT_GE(last.right, 0);
    if (c.rightToLeft) {
        EXPECT_GT(last.left, width / 2);
        EXPECT_GE(last.right, width - 8);
    } else {
        EXPECT_LE(last.left, 8);
        EXPECT_LT(last.right, width / 2);
    }
}

INSTANTIATE_TEST_SUITE_P(All, TooltipDirection, testing::ValuesIn(kDirections),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Bad input ---------------------------------------------------------------

struct SizeCase {
    const char* name;
    UINT cbSize;
    bool added;
    bool keepsParam;
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

// Version 1 adds but does not keep lParam; versions 2 and 3 keep it; any other size, including
// zero, one short or larger, is refused.
const SizeCase kSizes[] = {
    {"Zero", 0, false, false},
    {"FirstVersion", TTTOOLINFOW_V1_SIZE, true, false},
    {"SecondVersion", TTTOOLINFOW_V2_SIZE, true, true},
    {"ThirdVersion", TTTOOLINFOW_V3_SIZE, true, true},
    {"OneShort", TTTOOLINFOW_V3_SIZE - 1, false, false},
    {"Larger", TTTOOLINFOW_V3_SIZE + 8, false, false},
};

class TooltipInfoSize : public TooltipTest, public testing::WithParamInterface<SizeCase> {};

TEST_P(TooltipInfoSize, AddToolChecksTheRecordsSize) {
    const SizeCase& c = GetParam();
    TTTOOLINFOW ti = ToolFor(note_, u"Sized");
    ti.cbSize = c.cbSize;
    ti.lParam = 77;
    EXPECT_EQ(Send(TTM_ADDTOOLW, 0, ti), LRESULT(c.added));
    EXPECT_EQ(SendMessageW(tip_, TTM_GETTOOLCOUNT, 0, 0), c.added ? 1 : 0);
    TTTOOLINFOW got = ToolFor(note_, nullptr, TTF_IDISHWND);
    // -1 makes a written 0 visible.
    got.lParam = -1;
    EXPECT_EQ(Send(TTM_GETTOOLINFOW, 0, got), LRESULT(c.added));
    if (c.added) {
        EXPECT_EQ(got.lParam, c.keepsParam ? 77 : 0);
        // The flags come back as the tool was added, TTF_SUBCLASS included, though the query asked
        // with TTF_IDISHWND only.
        EXPECT_EQ(got.uFlags, UINT(TTF_IDISHWND | TTF_SUBCLASS));
        EXPECT_EQ(got.hwnd, parent_);
    }
}

INSTANTIATE_TEST_SUITE_P(All, TooltipInfoSize, testing::ValuesIn(kSizes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TooltipTest, BadInputFailsClearly) {
    // Null records.
    EXPECT_EQ(SendMessageW(tip_, TTM_ADDTOOLW, 0, 0), FALSE);
    EXPECT_EQ(SendMessageW(tip_, TTM_GETTOOLINFOW, 0, 0), FALSE);
    // Each gets wParam 80 and a null record, and returns 0.
    for (UINT message : {TTM_DELTOOLW, TTM_UPDATETIPTEXTW, TTM_GETTEXTW, TTM_RELAYEVENT, TTM_SETTOOLINFOW})
        EXPECT_EQ(SendMessageW(tip_, message, 80, 0), 0);
    // A tool whose window is none.
    EXPECT_FALSE(Add(reinterpret_cast<HWND>(0x1234), u"Gone"));
    // Tracking tools are not done here.
    SetLastError(0);
    // TTF_TRACK is refused with ERROR_CALL_NOT_IMPLEMENTED and adds nothing, so the count stays 0.
    EXPECT_FALSE(Add(note_, u"Tracked", TTF_IDISHWND | TTF_TRACK));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CALL_NOT_IMPLEMENTED));
    EXPECT_EQ(SendMessageW(tip_, TTM_GETTOOLCOUNT, 0, 0), 0);

    // A tool without text shows nothing.
    ASSERT_TRUE(Add(note_, nullptr));
    Hover(note_, kAutoPop);
    EXPECT_FALSE(IsWindowVisible(tip_));
    // The buffer starts with "xy", so an empty result shows the tooltip wrote to it.
    WCHAR text[16] = {u'x', u'y'};
    Send(TTM_GETTEXTW, 16, ToolFor(note_, text));
    EXPECT_EQ(std::u16string(text), u"");

    // An unknown tool: nothing changes, and its text reads empty.
    text[0] = u'x';
    Send(TTM_GETTEXTW, 16, ToolFor(other_, text));
    EXPECT_EQ(std::u16string(text), u"");
    Send(TTM_DELTOOLW, 0, ToolFor(other_, nullptr));
    Send(TTM_UPDATETIPTEXTW, 0, ToolFor(other_, u"Other"));
    // Only the note's tool exists; deleting or updating the unknown tool changed nothing.
    EXPECT_EQ(SendMessageW(tip_, TTM_GETTOOLCOUNT, 0, 0), 1);
    TTTOOLINFOW unknown = ToolFor(other_, nullptr);
    EXPECT_FALSE(Send(TTM_GETTOOLINFOW, 0, unknown));

    // Messages the layer does not do fail the Win32 way.
    SetLastError(0);
    EXPECT_EQ(SendMessageW(tip_, TTM_SETTITLEW, 0, reinterpret_cast<LPARAM>(u"Title")), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CALL_NOT_IMPLEMENTED));
    SetLastError(0);
    // Creating the window with TTS_BALLOON fails with the same error.
    EXPECT_EQ(CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_BALLOON, 0, 0, 10, 10, parent_, nullptr,
                              nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CALL_NOT_IMPLEMENTED));
}

TEST_F(TooltipTest, DeletingTheShownToolHidesTheTipAndGivesTheWindowItsProcedureBack) {
    const LONG_PTR own = GetWindowLongPtrW(note_, GWLP_WNDPROC);
    ASSERT_TRUE(Add(note_, u"Note text"));
    // Adding with TTF_SUBCLASS replaced the button's window procedure.
    EXPECT_NE(GetWindowLongPtrW(note_, GWLP_WNDPROC), own);
    Hover(note_, kInitial);
    ASSERT_TRUE(IsWindowVisible(tip_));
    Send(TTM_DELTOOLW, 0, ToolFor(note_, nullptr));
    EXPECT_FALSE(IsWindowVisible(tip_));
    EXPECT_EQ(SendMessageW(tip_, TTM_GETTOOLCOUNT, 0, 0), 0);
    // Deleting the tool puts the button's own procedure back.
    EXPECT_EQ(GetWindowLongPtrW(note_, GWLP_WNDPROC), own);
    EXPECT_EQ(Codes(), (std::vector<UINT>{TTN_SHOW, TTN_POP}));
    // The button still works as a button.
    EXPECT_TRUE(user_.Click(note_));
}

// --- Destroyed while it tells the tool's window -----------------------------

struct DestroyedCase {
    const char* name;
    UINT destroyOn;
    std::vector<UINT> told;
};
void PrintTo(const DestroyedCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

// The notifications told before the destruction; nothing follows it.
const DestroyedCase kDestroyed[] = {
    {"AskingForTheText", TTN_GETDISPINFOW, {TTN_GETDISPINFOW}},
    {"Showing", TTN_SHOW, {TTN_GETDISPINFOW, TTN_SHOW}},
    {"Popping", TTN_POP, {TTN_GETDISPINFOW, TTN_SHOW, TTN_POP}},
};

class TooltipDestroyed : public TooltipTest, public testing::WithParamInterface<DestroyedCase> {};

TEST_P(TooltipDestroyed, TooltipEndsQuietlyAndGivesTheToolsWindowItsProcedureBack) {
    const DestroyedCase& c = GetParam();
    const LONG_PTR own = GetWindowLongPtrW(note_, GWLP_WNDPROC);
    ASSERT_TRUE(Add(note_, LPSTR_TEXTCALLBACKW));
    destroyTipOn = c.destroyOn;
    Hover(note_, kInitial);
    // TTN_POP comes only once the pointer leaves, so the test moves away.
    if (c.destroyOn == TTN_POP) MoveAway();
    EXPECT_EQ(Codes(), c.told);
    // tip_ still holds the handle, but no window has it now.
    EXPECT_FALSE(IsWindow(tip_));
    EXPECT_EQ(user_.ShownTooltip(), u"");
    // The subclass is undone even though the tooltip died inside a notification, and the button
    // still answers a click.
    EXPECT_EQ(GetWindowLongPtrW(note_, GWLP_WNDPROC), own);
    EXPECT_TRUE(user_.Click(note_));
}

INSTANTIATE_TEST_SUITE_P(All, TooltipDestroyed, testing::ValuesIn(kDestroyed),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tam::test
