// Keyboard and mouse input: where SendInput's clicks and keys go, the
// messages around them, the key state threads see, the characters
// TranslateMessage types, and TrackMouseEvent.
#include "support/case_names.h"
#include "win32/user32/window_fixture.h"

namespace tam::test {
namespace {

INPUT Mouse(DWORD flags, POINT screen = {}, DWORD data = 0) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    input.mi.mouseData = data;
    if (flags & MOUSEEVENTF_ABSOLUTE) {
        // Without the absolute flag dx and dy stay zero, and callers set relative deltas
        // themselves.
        const LONG width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
        input.mi.dx = LONG((LONGLONG(screen.x) * 65536 + width - 1) / width);
        input.mi.dy = LONG((LONGLONG(screen.y) * 65536 + height - 1) / height);
    }
    return input;
}

// Builds one key event. Setting up adds KEYEVENTF_KEYUP to any flags passed. scan carries the
// character for KEYEVENTF_UNICODE or the scan code for KEYEVENTF_SCANCODE.
INPUT Key(WORD vk, bool up, DWORD flags = 0, WORD scan = 0) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = scan;
    input.ki.dwFlags = flags | (up ? KEYEVENTF_KEYUP : 0);
    return input;
}

void Play(std::vector<INPUT> inputs) {
    // The return value counts the events SendInput inserted, so every event must be taken for the
    // assertion to pass.
    ASSERT_EQ(SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)), inputs.size());
}

class Input : public WindowTest {
protected:
    // Drains the thread's queue. TranslateMessage posts WM_CHAR or WM_SYSCHAR for key messages,
    // and the same loop then takes those too.
    static void Pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }

    // Only queues the move. Callers Pump afterwards to deliver WM_MOUSEMOVE.
    static void MoveTo(POINT screen) { Play({Mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, screen)}); }

    static void ClickAt(POINT screen) {
        // The move, press and release go in one SendInput, so they are queued together before the
        // Pump.
        Play({Mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, screen), Mouse(MOUSEEVENTF_LEFTDOWN),
              Mouse(MOUSEEVENTF_LEFTUP)});
        Pump();
    }

    // A press and release of the left button where the pointer is.
    static void PressAndRelease() {
        Play({Mouse(MOUSEEVENTF_LEFTDOWN), Mouse(MOUSEEVENTF_LEFTUP)});
        Pump();
    }

    static POINT ClientToScreenPoint(HWND hwnd, POINT client) {
        // Converts the by-value copy in place and returns it.
        ClientToScreen(hwnd, &client);
        return client;
    }

    // The mouse messages (and WM_MOUSEACTIVATE, WM_SETCURSOR) the windows
    // named got, in order, as "name:MESSAGE".
    static std::vector<std::string> MouseSequence(const std::map<HWND, std::string>& names) {
        // Messages missing from this table, and messages to windows missing from names, are left
        // out of the sequence.
        static const std::map<UINT, const char*> kinds = {
            {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"}, {WM_SETCURSOR, "WM_SETCURSOR"},
            {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},     {WM_LBUTTONUP, "WM_LBUTTONUP"},
            {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"}, {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"},
            {WM_NCLBUTTONUP, "WM_NCLBUTTONUP"},     {WM_ACTIVATE, "WM_ACTIVATE"},
            {WM_MOUSEMOVE, "WM_MOUSEMOVE"},         {WM_MOUSELEAVE, "WM_MOUSELEAVE"},
        };
        std::vector<std::string> out;
        for (const auto& m : Logged()) {
            auto name = names.find(m.hwnd);
            auto kind = kinds.find(m.message);
            if (name != names.end() && kind != kinds.end()) out.push_back(name->second + ":" + kind->second);
        }
        return out;
    }
};

// Where a click on the middle of a child control goes, with the top-level
// window active or not, the child disabled, hidden, covered by a
// transparent window or with another window holding the capture.
struct ClickCase {
    const char* name;
    bool activeBefore;
    // Which single change is made to the child, or to the capture, before the click.
    enum { Plain, Disabled, Hidden, UnderTransparent, CapturedElsewhere } setup;
    // The expected "name:MESSAGE" sequence, as MouseSequence builds it.
    std::vector<std::string> expected;
};
// Lets gtest print each case by its name rather than its bytes.
void PrintTo(const ClickCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

// Each button message is preceded by WM_SETCURSOR, which a child passes to
// its parent first, unless a window holds the capture.
const ClickCase kClicks[] = {
    {"inactive", false, ClickCase::Plain,
     {"child:WM_MOUSEACTIVATE", "top:WM_MOUSEACTIVATE", "top:WM_ACTIVATE", "child:WM_SETCURSOR", "top:WM_SETCURSOR",
      "child:WM_LBUTTONDOWN", "child:WM_SETCURSOR", "top:WM_SETCURSOR", "child:WM_LBUTTONUP"}},
    {"active", true, ClickCase::Plain,
     {"child:WM_SETCURSOR", "top:WM_SETCURSOR", "child:WM_LBUTTONDOWN", "child:WM_SETCURSOR", "top:WM_SETCURSOR",
      "child:WM_LBUTTONUP"}},
    // A disabled child's click is dropped: only the cursor is asked for.
    {"disabled", true, ClickCase::Disabled,
     {"child:WM_SETCURSOR", "top:WM_SETCURSOR", "child:WM_SETCURSOR", "top:WM_SETCURSOR"}},
    {"hidden", true, ClickCase::Hidden,
     {"top:WM_SETCURSOR", "top:WM_LBUTTONDOWN", "top:WM_SETCURSOR", "top:WM_LBUTTONUP"}},
    {"transparent", true, ClickCase::UnderTransparent,
     {"child:WM_SETCURSOR", "top:WM_SETCURSOR", "child:WM_LBUTTONDOWN", "child:WM_SETCURSOR", "top:WM_SETCURSOR",
      "child:WM_LBUTTONUP"}},
    {"captured", true, ClickCase::CapturedElsewhere, {"other:WM_LBUTTONDOWN", "other:WM_LBUTTONUP"}},
};

class InputClick : public Input, public testing::WithParamInterface<ClickCase> {};

TEST_P(InputClick, ReachesTheWindowsWindowsWould) {
    const ClickCase& c = GetParam();
    HWND top = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, u"Top", 0, RECT{100, 100, 500, 400});
    HWND child = Make(WS_CHILD | WS_VISIBLE, top, 1, u"", 0, RECT{20, 20, 120, 70});
    // The other child's left edge is 180 pixels to the right of the first child's left edge (200
    // against 20).
    HWND other = Make(WS_CHILD | WS_VISIBLE, top, 2, u"", 0, RECT{200, 20, 300, 70});
    ASSERT_TRUE(child && other);
    if (c.setup == ClickCase::Disabled) EnableWindow(child, FALSE);
    if (c.setup == ClickCase::Hidden) ShowWindow(child, SW_HIDE);
    if (c.setup == ClickCase::UnderTransparent) {
        // A static without SS_NOTIFY over the child lets the click through.
        HWND label = CreateWindowExW(0, u"Static", u"label", WS_CHILD | WS_VISIBLE, 10, 10, 200, 100, top, nullptr,
                                     nullptr, nullptr);
        ASSERT_TRUE(label);
        SetWindowPos(label, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        // 70,45 in the top window's client area is the middle of the child's 20..120 by 20..70
        // rectangle.
        POINT centre = ClientToScreenPoint(top, POINT{70, 45});
        EXPECT_EQ(WindowFromPoint(centre), child);
    }
    // In the inactive case another popup is made active, so the click itself must activate the top
    // window through WM_MOUSEACTIVATE.
    if (c.activeBefore) {
        SetActiveWindow(top);
    } else {
        HWND elsewhere = Make(WS_POPUP | WS_VISIBLE, nullptr, 0, u"", 0, RECT{600, 100, 700, 200});
        SetActiveWindow(elsewhere);
    }
    // 50,25 is the middle of the 100 by 50 child. The Pump delivers the move before the log is
    // cleared, so only the click's messages are compared.
    MoveTo(ClientToScreenPoint(child, POINT{50, 25}));
    Pump();
    // The capture is taken after the pointer is in place.
    if (c.setup == ClickCase::CapturedElsewhere) SetCapture(other);
    ClearLog();
    PressAndRelease();
    EXPECT_EQ(MouseSequence({{top, "top"}, {child, "child"}, {other, "other"}}), c.expected);
    if (c.setup == ClickCase::CapturedElsewhere) {
        // lParam is in the capture window's client coordinates: 180 pixels to its left.
        LoggedMessage down = First(other, WM_LBUTTONDOWN);
        // 50 - 180 = -130, negative because the point lies left of the capture window. SHORT keeps
        // the sign that LOWORD drops.
        EXPECT_EQ(SHORT(LOWORD(down.lParam)), 50 - 180);
        EXPECT_EQ(SHORT(HIWORD(down.lParam)), 25);
        EXPECT_EQ(down.wParam, WPARAM(MK_LBUTTON));
    }
    if (c.setup == ClickCase::Plain) {
        LoggedMessage down = First(child, WM_LBUTTONDOWN);
        EXPECT_EQ(down.lParam, MAKELPARAM(50, 25));
        EXPECT_EQ(down.wParam, WPARAM(MK_LBUTTON));
        // No button is down any more, so the button-up's key flags are zero.
        EXPECT_EQ(First(child, WM_LBUTTONUP).wParam, WPARAM(0));
        // For WM_SETCURSOR the low word is the hit-test code and the high word the mouse message
        // that triggered it.
        EXPECT_EQ(First(child, WM_SETCURSOR).lParam, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
        EXPECT_EQ(GetActiveWindow(), top);
    }
    if (c.setup == ClickCase::Disabled) {
        // The disabled child answers HTERROR, and WindowFromPoint skips it for its parent.
        EXPECT_EQ(SHORT(LOWORD(First(child, WM_SETCURSOR).lParam)), HTERROR);
        EXPECT_EQ(WindowFromPoint(ClientToScreenPoint(child, POINT{50, 25})), top);
    }
}

INSTANTIATE_TEST_SUITE_P(All, InputClick, testing::ValuesIn(kClicks),
                         [](const testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

TEST_F(Input, CaptionClickIsNonClientAndActivationCanEatIt) {
    HWND top = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, u"Top", 0, RECT{100, 100, 500, 400});
    HWND elsewhere = Make(WS_POPUP | WS_VISIBLE, nullptr, 0, u"", 0, RECT{600, 100, 700, 200});
    SetActiveWindow(elsewhere);
    RECT window{};
    GetWindowRect(top, &window);
    // Horizontally centred, and five pixels below the sizing frame, which puts the point on the
    // caption.
    POINT caption{(window.left + window.right) / 2, window.top + GetSystemMetrics(SM_CYFRAME) + 5};
    MoveTo(caption);
    Pump();
    ClearLog();
    PressAndRelease();
    EXPECT_EQ(MouseSequence({{top, "top"}}),
              (std::vector<std::string>{"top:WM_MOUSEACTIVATE", "top:WM_ACTIVATE", "top:WM_SETCURSOR",
                                        "top:WM_NCLBUTTONDOWN", "top:WM_SETCURSOR", "top:WM_NCLBUTTONUP"}));
    LoggedMessage down = First(top, WM_NCLBUTTONDOWN);
    EXPECT_EQ(down.wParam, WPARAM(HTCAPTION));
    // Non-client button messages carry screen coordinates, so lParam is the screen point itself.
    EXPECT_EQ(down.lParam, MAKELPARAM(caption.x, caption.y));

    // MA_NOACTIVATEANDEAT: neither activated nor clicked.
    SetActiveWindow(elsewhere);
    // With MA_NOACTIVATEANDEAT the expected sequence has neither WM_ACTIVATE nor WM_NCLBUTTONDOWN.
    // The button-up still arrives.
    TheHook() = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (hwnd == top && message == WM_MOUSEACTIVATE) return MA_NOACTIVATEANDEAT;
        return std::nullopt;
    };
    // Flushes what the reactivation queued, before the log is cleared.
    Pump();
    ClearLog();
    PressAndRelease();
    EXPECT_EQ(MouseSequence({{top, "top"}}), (std::vector<std::string>{"top:WM_MOUSEACTIVATE", "top:WM_SETCURSOR",
                                                                        "top:WM_SETCURSOR", "top:WM_NCLBUTTONUP"}));
    EXPECT_EQ(GetActiveWindow(), elsewhere);
}

// Two presses close in time and place are a double click only for a class
// that asks for them.
struct DoubleClickCase {
    const char* name;
    bool classDoubleClicks;
    ULONGLONG pause;  // between the clicks, on the machine clock
    int moved;        // pixels between the clicks
    std::vector<UINT> expected;
};
void PrintTo(const DoubleClickCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

// double: 100 on the clock and 1 pixel apart. tooSlow: 600 and no move. tooFar: 5 pixels.
// classWithout: a class lacking CS_DBLCLKS, so even an immediate second press stays
// WM_LBUTTONDOWN.
const DoubleClickCase kDoubleClicks[] = {
    {"double", true, 100, 1, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
    {"tooSlow", true, 600, 0, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
    {"tooFar", true, 0, 5, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
    {"classWithout", false, 0, 0, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}},
};

class InputDoubleClick : public Input, public testing::WithParamInterface<DoubleClickCase> {};

TEST_P(InputDoubleClick, FollowsTimeDistanceAndClass) {
    const DoubleClickCase& c = GetParam();
    // Each style gets its own class name. Registration outlives one test, so a second case with
    // the same class meets ERROR_CLASS_ALREADY_EXISTS, which is accepted below.
    const char16_t* name = c.classDoubleClicks ? u"DoubleClicked" : u"Clicked";
    WNDCLASSW wc{};
    wc.style = c.classDoubleClicks ? CS_DBLCLKS : 0;
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = name;
    if (!RegisterClassW(&wc)) {
        ASSERT_EQ(GetLastError(), DWORD(ERROR_CLASS_ALREADY_EXISTS));
    }
    HWND hwnd = CreateWindowExW(0, name, u"", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(hwnd);
    SetActiveWindow(hwnd);
    Pump();
    ClearLog();
    ClickAt(POINT{150, 150});
    // The pause is taken on the machine's clock, so the test never waits in real time.
    machine().TheClock().Advance(c.pause);
    ClickAt(POINT{150 + c.moved, 150});
    std::vector<UINT> got;
    for (const auto& m : Logged()) {
        // The range WM_LBUTTONDOWN..WM_LBUTTONDBLCLK keeps down, up and double click, and leaves
        // out WM_MOUSEMOVE just below it.
        if (m.hwnd == hwnd && m.message >= WM_LBUTTONDOWN && m.message <= WM_LBUTTONDBLCLK) got.push_back(m.message);
    }
    EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(All, InputDoubleClick, testing::ValuesIn(kDoubleClicks),
                         [](const testing::TestParamInfo<DoubleClickCase>& info) {
                             return std::string(info.param.name);
                         });

// What key presses type through TranslateMessage, with the key state the
// thread sees as it takes them.
struct TypingCase {
    const char* name;
    std::vector<INPUT> keys;
    std::vector<std::pair<UINT, WPARAM>> expected;  // key and character messages
};
void PrintTo(const TypingCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

// In capsLock, Caps Lock is toggled on, so B types 'B' while VK_OEM_1 still types ';'. It is
// toggled off again at the end. Control with C types 0x03. Alt turns every message into its system
// form. KEYEVENTF_UNICODE arrives as VK_PACKET, with the character in WM_CHAR. Scan code 0x1E is
// read as the A key.
const TypingCase kTyping[] = {
    {"letter", {Key('A', false), Key('A', true)}, {{WM_KEYDOWN, 'A'}, {WM_CHAR, u'a'}, {WM_KEYUP, 'A'}}},
    {"shifted",
     {Key(VK_SHIFT, false), Key('1', false), Key('1', true), Key(VK_SHIFT, true)},
     {{WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, '1'}, {WM_CHAR, u'!'}, {WM_KEYUP, '1'}, {WM_KEYUP, VK_SHIFT}}},
    {"capsLock",
     {Key(VK_CAPITAL, false), Key(VK_CAPITAL, true), Key('B', false), Key('B', true), Key(VK_OEM_1, false),
      Key(VK_OEM_1, true), Key(VK_CAPITAL, false), Key(VK_CAPITAL, true)},
     {{WM_KEYDOWN, VK_CAPITAL}, {WM_KEYUP, VK_CAPITAL}, {WM_KEYDOWN, 'B'}, {WM_CHAR, u'B'}, {WM_KEYUP, 'B'},
      {WM_KEYDOWN, VK_OEM_1}, {WM_CHAR, u';'}, {WM_KEYUP, VK_OEM_1}, {WM_KEYDOWN, VK_CAPITAL},
      {WM_KEYUP, VK_CAPITAL}}},
    {"control",
     {Key(VK_CONTROL, false), Key('C', false), Key('C', true), Key(VK_CONTROL, true)},
     {{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, 'C'}, {WM_CHAR, 0x03}, {WM_KEYUP, 'C'}, {WM_KEYUP, VK_CONTROL}}},
    {"alt",
     {Key(VK_MENU, false), Key('F', false), Key('F', true), Key(VK_MENU, true)},
     {{WM_SYSKEYDOWN, VK_MENU}, {WM_SYSKEYDOWN, 'F'}, {WM_SYSCHAR, u'f'}, {WM_SYSKEYUP, 'F'},
      {WM_SYSKEYUP, VK_MENU}}},
    {"unicode",
     {Key(0, false, KEYEVENTF_UNICODE, 0x00E9), Key(0, true, KEYEVENTF_UNICODE, 0x00E9)},
     {{WM_KEYDOWN, VK_PACKET}, {WM_CHAR, 0x00E9}, {WM_KEYUP, VK_PACKET}}},
    {"scanCode",
     {Key(0, false, KEYEVENTF_SCANCODE, 0x1E), Key(0, true, KEYEVENTF_SCANCODE, 0x1E)},
     {{WM_KEYDOWN, 'A'}, {WM_CHAR, u'a'}, {WM_KEYUP, 'A'}}},
};

class InputTyping : public Input, public testing::WithParamInterface<TypingCase> {};

TEST_P(InputTyping, KeysAndCharacters) {
    HWND hwnd = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetFocus(hwnd);
    Pump();
    ClearLog();
    // The whole sequence is queued first, then taken and translated in one Pump.
    Play(GetParam().keys);
    Pump();
    std::vector<std::pair<UINT, WPARAM>> got;
    for (const auto& m : Logged()) {
        if (m.hwnd == hwnd && m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) got.emplace_back(m.message, m.wParam);
    }
    EXPECT_EQ(got, GetParam().expected);
    // After each case every key listed is up both for the thread (sign bit clear) and for the
    // keyboard itself (zero).
    for (int key : {int(VK_SHIFT), int(VK_CONTROL), int(VK_MENU), int('A'), int('B'), int('C')}) {
        EXPECT_GE(GetKeyState(key), 0) << key;
        EXPECT_EQ(GetAsyncKeyState(key), 0) << key;
    }
}

INSTANTIATE_TEST_SUITE_P(All, InputTyping, testing::ValuesIn(kTyping),
                         [](const testing::TestParamInfo<TypingCase>& info) { return std::string(info.param.name); });

TEST_F(Input, ThreadKeyStateFollowsTheMessagesTaken) {
    HWND hwnd = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetFocus(hwnd);
    Pump();
    std::vector<std::pair<WPARAM, bool>> shiftSeen;  // key, Shift down as the thread saw it
    TheHook() = [&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_KEYDOWN || message == WM_KEYUP) shiftSeen.emplace_back(wParam, GetKeyState(VK_SHIFT) < 0);
        return std::nullopt;
    };
    // All six events are queued before the thread takes any of them.
    Play({Key(VK_SHIFT, false), Key(VK_TAB, false), Key(VK_TAB, true), Key(VK_SHIFT, true), Key(VK_TAB, false),
          Key(VK_TAB, true)});
    // The keyboard has Shift up again already; the thread has taken nothing yet.
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    MSG msg;
    // The first message taken is Shift's key-down. Taking it sets the thread's Shift state, though
    // the keyboard already has Shift up.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_KEYDOWN));
    EXPECT_EQ(msg.hwnd, hwnd);
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    // Taking Shift's key-down marks the left Shift down as well.
    EXPECT_LT(GetKeyState(VK_LSHIFT), 0);
    BYTE state[256];
    ASSERT_TRUE(GetKeyboardState(state));
    // In the keyboard state array the 0x80 bit marks a key that is down.
    EXPECT_EQ(state[VK_SHIFT] & 0x80, 0x80);
    // The hook reads the thread's state as each message is handled. Shift is down for the first
    // three and up from Shift's key-up on.
    DispatchMessageW(&msg);
    Pump();
    EXPECT_EQ(shiftSeen, (std::vector<std::pair<WPARAM, bool>>{{VK_SHIFT, true},
                                                                 {VK_TAB, true},
                                                                 {VK_TAB, true},
                                                                 {VK_SHIFT, false},
                                                                 {VK_TAB, false},
                                                                 {VK_TAB, false}}));
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST_F(Input, KeysWithoutFocusGoToTheActiveWindowAsSystemKeys) {
    HWND hwnd = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetActiveWindow(hwnd);
    // The window stays active with no focus. Its keys then arrive as WM_SYSKEYDOWN and
    // WM_SYSKEYUP, and the character as WM_SYSCHAR.
    SetFocus(nullptr);
    Pump();
    ClearLog();
    Play({Key('X', false), Key('X', true)});
    Pump();
    std::vector<UINT> keys;
    for (const auto& m : Logged()) {
        if (m.hwnd == hwnd && m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) keys.push_back(m.message);
    }
    EXPECT_EQ(keys, (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP}));
    EXPECT_EQ(First(hwnd, WM_SYSCHAR).wParam, WPARAM(u'x'));
}

TEST_F(Input, SendInputRefusesWhatItCannotPlay) {
    INPUT input = Key('A', false);
    SetLastError(0xdeadbeef);
    // A structure size one byte short rejects the whole call, and nothing is played.
    EXPECT_EQ(SendInput(1, &input, sizeof(INPUT) - 1), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    INPUT inputs[2] = {Key('A', true), {}};
    inputs[1].type = INPUT_HARDWARE;
    SetLastError(0xdeadbeef);
    // The first event is played and the INPUT_HARDWARE one stops the call, so the count is 1.
    EXPECT_EQ(SendInput(2, inputs, sizeof(INPUT)), 1u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED));
}

TEST_F(Input, PointerMovesStayOnTheScreen) {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    POINT point{};
    MoveTo(POINT{10, 20});
    ASSERT_TRUE(GetCursorPos(&point));
    EXPECT_EQ(point.x, 10);
    EXPECT_EQ(point.y, 20);
    INPUT relative = Mouse(MOUSEEVENTF_MOVE);
    // The relative move takes x from 10 to -40, which is held at 0. y goes from 20 to 27.
    relative.mi.dx = -50;
    relative.mi.dy = 7;
    Play({relative});
    GetCursorPos(&point);
    EXPECT_EQ(point.x, 0);
    EXPECT_EQ(point.y, 27);
    INPUT corner = Mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE);
    // The largest absolute value lands on the last pixel, width - 1 and height - 1.
    corner.mi.dx = corner.mi.dy = 65535;
    Play({corner});
    GetCursorPos(&point);
    EXPECT_EQ(point.x, width - 1);
    EXPECT_EQ(point.y, height - 1);
    // SetCursorPos succeeds, but x is held at 0.
    EXPECT_TRUE(SetCursorPos(-5, 40));
    GetCursorPos(&point);
    EXPECT_EQ(point.x, 0);
    EXPECT_EQ(point.y, 40);
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(GetCursorPos(nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOACCESS));
}

// The US layout's keys and characters.
TEST_F(Input, KeyboardLayout) {
    struct ScanCase {
        WCHAR ch;
        SHORT key;
    };
    // VkKeyScanW returns the virtual key in the low byte and the needed modifiers in the high
    // byte: 0x100 for Shift, 0x200 for Control. -1 means no key types the character, as with
    // 0x00E9. 0x01 is typed as Control+A.
    const ScanCase scans[] = {{u'a', 'A'},        {u'A', 0x100 | 'A'}, {u'7', '7'},
                              {u'&', 0x100 | '7'}, {u' ', VK_SPACE},    {u'\r', VK_RETURN},
                              {u'?', 0x100 | VK_OEM_2}, {u'"', 0x100 | VK_OEM_7}, {0x01, 0x200 | 'A'},
                              {0x00E9, -1}};
    for (const ScanCase& c : scans) EXPECT_EQ(VkKeyScanW(c.ch), c.key) << int(c.ch);

    struct MapCase {
        UINT code, type, expected;
    };
    // The _EX forms keep the 0xE0 prefix and tell the sides apart: scan 0x36 gives VK_SHIFT
    // plainly but VK_RSHIFT with _EX. MAPVK_VK_TO_CHAR gives the unshifted character, or 0 for a
    // key that types none such as F1. Unknown scan 0x7F maps to 0.
    const MapCase maps[] = {
        {'A', MAPVK_VK_TO_VSC, 0x1E},         {VK_SHIFT, MAPVK_VK_TO_VSC, 0x2A},
        {VK_RSHIFT, MAPVK_VK_TO_VSC, 0x36},   {VK_LEFT, MAPVK_VK_TO_VSC_EX, 0xE04B},
        {0x1E, MAPVK_VSC_TO_VK, 'A'},         {0x36, MAPVK_VSC_TO_VK, VK_SHIFT},
        {0x36, MAPVK_VSC_TO_VK_EX, VK_RSHIFT}, {0x47, MAPVK_VSC_TO_VK, VK_HOME},
        {0xE01D, MAPVK_VSC_TO_VK_EX, VK_RCONTROL}, {'A', MAPVK_VK_TO_CHAR, 'A'},
        {VK_OEM_COMMA, MAPVK_VK_TO_CHAR, ','}, {VK_F1, MAPVK_VK_TO_CHAR, 0},
        {0x7F, MAPVK_VSC_TO_VK, 0},
    };
    for (const MapCase& c : maps) EXPECT_EQ(MapVirtualKeyW(c.code, c.type), c.expected) << c.code << "/" << c.type;

    BYTE state[256] = {};
    WCHAR buffer[4] = {};
    EXPECT_EQ(ToUnicode(VK_NUMPAD5, 0x4C, state, buffer, 4, 0), 0);  // Num Lock off
    // The low bit is the toggle, so Num Lock is now on and keypad 5 types '5'.
    state[VK_NUMLOCK] = 0x01;
    EXPECT_EQ(ToUnicode(VK_NUMPAD5, 0x4C, state, buffer, 4, 0), 1);
    EXPECT_EQ(buffer[0], u'5');
    state[VK_SHIFT] = 0x80;
    state[VK_CONTROL] = 0x80;
    // Shift, Control and 6 together type the control character 0x1E.
    EXPECT_EQ(ToUnicode('6', 0x07, state, buffer, 4, 0), 1);
    EXPECT_EQ(buffer[0], 0x1E);
    state[VK_MENU] = 0x80;
    EXPECT_EQ(ToUnicode('6', 0x07, state, buffer, 4, 0), 0);  // no AltGr characters
    // The 0x8000 bit in the scan code marks a release, which types nothing.
    EXPECT_EQ(ToUnicode('A', 0x1E | 0x8000, state, buffer, 4, 0), 0);  // a key going up
}

TEST_F(Input, TrackMouseEventPostsLeaveWhenThePointerGoesElsewhere) {
    HWND left = Make(WS_POPUP | WS_VISIBLE, nullptr, 0, u"", 0, RECT{100, 100, 200, 200});
    HWND right = Make(WS_POPUP | WS_VISIBLE, nullptr, 0, u"", 0, RECT{200, 100, 300, 200});
    MoveTo(POINT{150, 150});
    Pump();
    // Leave tracking is asked for on the left window while the pointer is inside it. The query
    // then reports the flags and the window being tracked.
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, left, HOVER_DEFAULT};
    ASSERT_TRUE(TrackMouseEvent(&track));
    TRACKMOUSEEVENT query{sizeof(query), TME_QUERY, nullptr, 0};
    ASSERT_TRUE(TrackMouseEvent(&query));
    EXPECT_EQ(query.dwFlags, DWORD(TME_LEAVE));
    EXPECT_EQ(query.hwndTrack, left);
    const std::map<HWND, std::string> names{{left, "left"}, {right, "right"}};
    ClearLog();
    MoveTo(POINT{160, 150});
    Pump();
    // Moving within the left window sends no WM_MOUSELEAVE.
    EXPECT_EQ(MouseSequence(names), (std::vector<std::string>{"left:WM_SETCURSOR", "left:WM_MOUSEMOVE"}));
    ClearLog();
    MoveTo(POINT{250, 150});
    Pump();
    MoveTo(POINT{150, 150});
    Pump();
    // Leaving for the right window posts the left window's WM_MOUSELEAVE. Coming back sends the
    // left window its move messages again.
    EXPECT_EQ(MouseSequence(names),
              (std::vector<std::string>{"right:WM_SETCURSOR", "right:WM_MOUSEMOVE", "left:WM_MOUSELEAVE",
                                        "left:WM_SETCURSOR", "left:WM_MOUSEMOVE"}));

    // Asked while the pointer is elsewhere: it has left already.
    ClearLog();
    track.hwndTrack = right;
    ASSERT_TRUE(TrackMouseEvent(&track));
    Pump();
    // The pointer is in the left window when tracking starts on the right one, so the leave is
    // posted at once.
    EXPECT_EQ(MouseSequence(names), (std::vector<std::string>{"right:WM_MOUSELEAVE"}));

    // Cancelled: nothing comes.
    track.hwndTrack = left;
    ASSERT_TRUE(TrackMouseEvent(&track));
    track.dwFlags = TME_LEAVE | TME_CANCEL;
    // TME_CANCEL with TME_LEAVE ends the left window's tracking, so leaving afterwards posts
    // nothing.
    ASSERT_TRUE(TrackMouseEvent(&track));
    ClearLog();
    MoveTo(POINT{250, 150});
    Pump();
    EXPECT_EQ(MouseSequence({{left, "left"}}), std::vector<std::string>{});
}

TEST_F(Input, TrackMouseEventHoverComesAfterTheHoverTime) {
    HWND hwnd = Make(WS_POPUP | WS_VISIBLE, nullptr, 0, u"", 0, RECT{100, 100, 200, 200});
    MoveTo(POINT{150, 150});
    Pump();
    // Hover tracking with a 300 millisecond hover time.
    TRACKMOUSEEVENT track{sizeof(track), TME_HOVER, hwnd, 300};
    ASSERT_TRUE(TrackMouseEvent(&track));
    const ULONGLONG start = GetTickCount64();
    constexpr UINT_PTR kGiveUp = 99;
    // Timer 99 after 5000 milliseconds ends the wait with a failure if WM_MOUSEHOVER never comes.
    SetTimer(hwnd, kGiveUp, 5000, nullptr);
    MSG msg{};
    while (GetMessageW(&msg, nullptr, 0, 0) && msg.message != WM_MOUSEHOVER) {
        ASSERT_FALSE(msg.message == WM_TIMER && msg.wParam == kGiveUp) << "no WM_MOUSEHOVER";
        DispatchMessageW(&msg);
    }
    EXPECT_EQ(msg.hwnd, hwnd);
    // The hover's lParam is in client coordinates: screen 150,150 less the window's 100,100
    // origin.
    EXPECT_EQ(msg.lParam, MAKELPARAM(50, 50));
    EXPECT_GE(GetTickCount64() - start, 300u);
}

}  // namespace
}  // namespace tam::test
