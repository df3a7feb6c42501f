// The scripted user (scripteduser.h): finding windows, acting through the
// keyboard and the mouse, pumping, and answering modal dialogs.
#include "user32/scripteduser.h"

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <map>

#include "kernel32/waitable.h"
#include "machine/unicode.h"
#include "user32/capture.h"
#include "user32/dialog.h"
#include "user32/input.h"
#include "user32/messagebox.h"
#include "user32/msgqueue.h"

namespace w32 {

namespace {

// The ScriptedUser whose answers and failures apply. Each constructor exchanges itself in and
// keeps the one it replaced, and each destructor stores that one back, so users nested in scopes
// form a stack. It is atomic so Active() can read it without taking any lock.
std::atomic<ScriptedUser*> gActive{nullptr};

// How long a modal dialog may wait for a message, on the machine clock.
constexpr ULONGLONG kUnansweredTimeout = 5000;
// A dialog that got an answer may wait this long for its next message before it is ended; an
// unanswered one gets kUnansweredTimeout.
constexpr ULONGLONG kAnsweredTimeout = 60000;
// While the thread has timers, an unanswered dialog keeps waiting until this long after it
// started. An answered one keeps waiting with no limit while timers exist.
constexpr ULONGLONG kLongestUnanswered = 600000;

// Template names of modal dialogs being made, until they start.
std::mutex& TemplateLock() {
    // Allocated once and never deleted, so it stays usable even from code that runs while statics
    // are being destroyed.
    static auto* lock = new std::mutex;
    return *lock;
}
// Maps a dialog's window to the integer template id given to NoteDialogTemplate. Started takes the
// entry out when that dialog begins.
std::map<HWND, int>& DialogTemplates() {
    static auto* templates = new std::map<HWND, int>;
    return *templates;
}

// The buffer holds the reported length plus the terminator, and is then cut to the count
// GetWindowTextW actually copied. std::max keeps a negative length from turning into a huge size.
std::u16string TextOf(HWND hwnd) {
    int length = GetWindowTextLengthW(hwnd);
    std::u16string text(size_t(std::max(length, 0)) + 1, u'\0');
    text.resize(size_t(GetWindowTextW(hwnd, text.data(), int(text.size()))));
    return text;
}

// The zeroed buffer gives an empty name if GetClassNameW fails; longer names are cut to 255
// characters.
std::u16string ClassOf(HWND hwnd) {
    WCHAR name[256] = {};
    GetClassNameW(hwnd, name, 256);
    return name;
}

// Used in failure messages, for example: Button "OK".
std::string Describe(HWND hwnd) {
    if (!hwnd) return "nothing";
    return ToUtf8(ClassOf(hwnd)) + " \"" + ToUtf8(TextOf(hwnd)) + "\"";
}

// Only A to Z are folded to lower case; every other character must match exactly, and strings of
// different lengths never match.
bool SameIgnoringCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The text as shown: "&&" is "&", a lone '&' marks the mnemonic.
std::u16string WithoutMnemonic(std::u16string_view text) {
    // Each '&' that has a character after it is dropped, and that character is kept. So "&Save"
    // gives "Save", "A&&B" gives "A&B", and a trailing '&' stays.
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        out.push_back(text[i]);
    }
    return out;
}

// An empty text matches any window. Otherwise the window text must equal it exactly, case
// included, either as stored or with mnemonic marks removed.
bool TextMatches(HWND hwnd, std::u16string_view text) {
    if (text.empty()) return true;
    std::u16string shown = TextOf(hwnd);
    return shown == text || WithoutMnemonic(shown) == text;
}

// The window's descendants (or the top-level windows for null), depth first.
void Descendants(HWND parent, std::vector<HWND>& out) {
    // Only a real parent recurses into its children. A null parent lists the desktop's direct
    // children, the top-level windows, without their descendants. Each window comes before its own
    // subtree, and siblings follow the GW_HWNDNEXT order.
    HWND first = parent ? GetWindow(parent, GW_CHILD) : GetWindow(GetDesktopWindow(), GW_CHILD);
    for (HWND child = first; child; child = GetWindow(child, GW_HWNDNEXT)) {
        out.push_back(child);
        if (parent) Descendants(child, out);
    }
}

// A window counts as a dialog when FindDialogInfo knows it.
bool IsDialogWindow(HWND hwnd) { return hwnd && FindDialogInfo(hwnd) != nullptr; }

// The centre of the whole window rectangle in screen coordinates, rounded down by integer
// division.
POINT CentreOnScreen(HWND hwnd) {
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// Fills in both the virtual key and its scan code. The extended-key flag is set when the extended
// scan code has a nonzero high byte.
INPUT KeyInput(WORD vk, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = WORD(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    const UINT scanEx = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC_EX);
    input.ki.dwFlags = ((scanEx & 0xFF00) ? KEYEVENTF_EXTENDEDKEY : 0) | (up ? KEYEVENTF_KEYUP : 0);
    return input;
}

INPUT MouseInput(DWORD flags, POINT screen = {}) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    if (flags & MOUSEEVENTF_ABSOLUTE) {
        // The smallest 0..65535 value that lands on the pixel.
        const LONGLONG width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
        // This is a ceiling division, so the value maps back to the same pixel. With a width of
        // 1920 and x = 1: (65536 + 1919) / 1920 = 35, and 35 * 1920 / 65536 gives pixel 1, while
        // 34 would give pixel 0.
        input.mi.dx = LONG((LONGLONG(screen.x) * 65536 + width - 1) / width);
        input.mi.dy = LONG((LONGLONG(screen.y) * 65536 + height - 1) / height);
    }
    return input;
}

// All the inputs go to SendInput in one call, so no other input can fall between them.
void Play(std::vector<INPUT> inputs) { SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)); }

// The innermost ThreadMessageLoop on this thread, or null. Each loop links to the one it hides
// through outer_, so loops must end in the reverse of the order they began.
thread_local ThreadMessageLoop* tInnermostLoop = nullptr;

}  // namespace

// Becomes the thread's innermost loop, remembering the one that was innermost before.
ThreadMessageLoop::ThreadMessageLoop(Runner runner) : runner_(std::move(runner)), outer_(tInnermostLoop) {
    tInnermostLoop = this;
}

ThreadMessageLoop::~ThreadMessageLoop() { tInnermostLoop = outer_; }

// If the innermost loop has a runner, the message goes only to that runner. Otherwise a message
// for a window inside a dialog first goes through IsDialogMessageW of its top-level window, so
// keys such as Tab reach the dialog. Any message it does not take is translated and dispatched.
void RunAsTheThreadsLoop(MSG& msg) {
    if (tInnermostLoop && tInnermostLoop->runner_) {
        tInnermostLoop->runner_(msg);
        return;
    }
    HWND top = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    if (IsDialogWindow(top) && IsDialogMessageW(top, &msg)) return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

// Becomes the active user; the user it replaces becomes active again when this one is destroyed.
ScriptedUser::ScriptedUser(Reporter reporter) : reporter_(std::move(reporter)) {
    previous_ = gActive.exchange(this);
}

ScriptedUser::~ScriptedUser() {
    gActive.store(previous_);
    std::vector<Answer> unused;
    {
        std::lock_guard lock(lock_);
        unused.swap(answers_);
    }
    // The answers are swapped out under lock_ so that Fail, which may call the reporter, runs
    // without holding the lock. Each leftover answer is reported.
    for (const Answer& answer : unused) Fail("the answer for " + answer.what + " was never used", true);
}

ScriptedUser* ScriptedUser::Active() { return gActive.load(); }

// The message is always kept as the last failure; `report` decides whether it also reaches the
// reporter, or the debug output when there is none. Finding methods report their own failures,
// while acting methods only record them and return false.
void ScriptedUser::Fail(std::string message, bool report) {
    lastFailure_ = message;
    if (!report) return;
    if (reporter_) {
        reporter_(message);
    } else {
        message = "scripted user: " + message + "\n";
        OutputDebugStringA(message.c_str());
    }
}

// --- Finding ----------------------------------------------------------------

HWND ScriptedUser::Control(HWND parent, int id) {
    // Searches all descendants depth first, not only direct children, and returns the first window
    // with WS_CHILD and the id. A parent that no longer exists fails.
    if (!IsWindow(parent)) {
        Fail("no control with id " + std::to_string(id) + ": the parent window is gone", true);
        return nullptr;
    }
    std::vector<HWND> all;
    Descendants(parent, all);
    for (HWND hwnd : all) {
        if ((GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) && GetDlgCtrlID(hwnd) == id) return hwnd;
    }
    Fail("no control with id " + std::to_string(id) + " in " + Describe(parent), true);
    return nullptr;
}

// A null parent searches only the top-level windows and skips any for which
// GetWindowThreadProcessId gives 0. An empty class name matches every class, and an empty text
// matches every text.
HWND ScriptedUser::Find(HWND parent, std::u16string_view className, std::u16string_view text) {
    if (parent && !IsWindow(parent)) {
        Fail("no window " + ToUtf8(className) + " \"" + ToUtf8(text) + "\": the parent window is gone", true);
        return nullptr;
    }
    std::vector<HWND> all;
    Descendants(parent, all);
    for (HWND hwnd : all) {
        if (!parent && GetWindowThreadProcessId(hwnd, nullptr) == 0) continue;
        if (!className.empty() && !SameIgnoringCase(ClassOf(hwnd), className)) continue;
        if (TextMatches(hwnd, text)) return hwnd;
    }
    Fail("no window " + ToUtf8(className) + " \"" + ToUtf8(text) + "\" in " +
             (parent ? Describe(parent) : std::string("the top-level windows")),
         true);
    return nullptr;
}

// Needs a visible top-level window whose text equals the caption exactly; case counts and '&' is
// not removed.
HWND ScriptedUser::TopLevel(std::u16string_view caption) {
    std::vector<HWND> all;
    Descendants(nullptr, all);
    for (HWND hwnd : all) {
        if (IsWindowVisible(hwnd) && TextOf(hwnd) == caption) return hwnd;
    }
    Fail("no visible top-level window \"" + ToUtf8(caption) + "\"", true);
    return nullptr;
}

// --- Acting -----------------------------------------------------------------

bool ScriptedUser::CanPointAt(HWND hwnd, POINT screen, bool click) {
    // Checks, in order: the window exists, it is visible, and, for a click only, it is enabled.
    // The point must also be on the screen, and the window found under the point must be this
    // window or one of its descendants. Failures are recorded but not reported.
    const std::string act = click ? "click" : "point at";
    if (!IsWindow(hwnd)) {
        Fail("cannot " + act + ": the window is gone", false);
        return false;
    }
    if (!IsWindowVisible(hwnd)) {
        Fail("cannot " + act + " " + Describe(hwnd) + ": it is hidden", false);
        return false;
    }
    // For a click the walk starts at the window and climbs while the current window has WS_CHILD.
    // The first ancestor without WS_CHILD, usually the top-level window, is still checked before
    // the walk stops.
    for (HWND w = click ? hwnd : nullptr; w;
         w = (GetWindowLongW(w, GWL_STYLE) & WS_CHILD) ? GetAncestor(w, GA_PARENT) : nullptr) {
        if (!IsWindowEnabled(w)) {
            Fail("cannot click " + Describe(hwnd) + ": " + (w == hwnd ? "it is disabled" : Describe(w) + " is disabled"),
                 false);
            return false;
        }
    }
    if (screen.x < 0 || screen.y < 0 || screen.x >= GetSystemMetrics(SM_CXSCREEN) ||
        screen.y >= GetSystemMetrics(SM_CYSCREEN)) {
        Fail("cannot " + act + " " + Describe(hwnd) + ": the point is off the screen", false);
        return false;
    }
    PointHit under = WindowUnderPoint(screen, true);
    if (under.hwnd != hwnd && !IsChild(hwnd, under.hwnd)) {
        Fail("cannot " + act + " " + Describe(hwnd) + ": the point is covered by " + Describe(under.hwnd), false);
        return false;
    }
    return true;
}

// The pointer moves first, then each click is a press and a release, all at the same point.
// Pumping after every input lets each message be handled before the next one is sent.
bool ScriptedUser::ClickScreen(HWND hwnd, POINT screen, int clicks) {
    if (!CanClickAt(hwnd, screen)) return false;
    Play({MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, screen)});
    PumpUntilIdle();
    for (int i = 0; i < clicks; ++i) {
        Play({MouseInput(MOUSEEVENTF_LEFTDOWN)});
        PumpUntilIdle();
        Play({MouseInput(MOUSEEVENTF_LEFTUP)});
        PumpUntilIdle();
    }
    return true;
}

bool ScriptedUser::Click(HWND hwnd) { return ClickScreen(hwnd, CentreOnScreen(hwnd), 1); }

bool ScriptedUser::DoubleClick(HWND hwnd) { return ClickScreen(hwnd, CentreOnScreen(hwnd), 2); }

// The point is in the window's client coordinates; ClientToScreen fails once the window is gone.
bool ScriptedUser::ClickAt(HWND hwnd, POINT client) {
    POINT screen = client;
    if (!ClientToScreen(hwnd, &screen)) {
        Fail("cannot click: the window is gone", false);
        return false;
    }
    return ClickScreen(hwnd, screen, 1);
}

// The button stays down for the whole time, because the wait's condition never becomes true.
// Messages that come while it is held, such as repeats from timers, are handled.
bool ScriptedUser::HoldAt(HWND hwnd, POINT client, DWORD milliseconds) {
    POINT screen = client;
    if (!ClientToScreen(hwnd, &screen)) {
        Fail("cannot hold the button: the window is gone", false);
        return false;
    }
    if (!CanClickAt(hwnd, screen)) return false;
    Play({MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, screen)});
    PumpUntilIdle();
    Play({MouseInput(MOUSEEVENTF_LEFTDOWN)});
    PumpUntil([] { return false; }, milliseconds);
    Play({MouseInput(MOUSEEVENTF_LEFTUP)});
    PumpUntilIdle();
    return true;
}

// Checks only that the point lies on the screen, not which window is under it. The points of a
// drag may therefore leave the window.
bool ScriptedUser::OnScreen(HWND hwnd, POINT screen) {
    if (screen.x >= 0 && screen.y >= 0 && screen.x < GetSystemMetrics(SM_CXSCREEN) &&
        screen.y < GetSystemMetrics(SM_CYSCREEN)) {
        return true;
    }
    Fail("cannot drag over " + Describe(hwnd) + ": the point is off the screen", false);
    return false;
}

// The end point is checked before the button goes down, so nothing is pressed when it lies off the
// screen. The path holds kSteps points in client coordinates ending at `to`. For example, from
// (0,0) to (10,6) it gives (2,1), (5,3), (7,4) and (10,6).
bool ScriptedUser::Drag(HWND hwnd, POINT from, POINT to) {
    POINT start = from, end = to;
    if (!ClientToScreen(hwnd, &start) || !ClientToScreen(hwnd, &end)) {
        Fail("cannot drag: the window is gone", false);
        return false;
    }
    if (!OnScreen(hwnd, end) || !PressAt(hwnd, from)) return false;
    // A person's hand passes through the points between.
    constexpr int kSteps = 4;
    std::vector<POINT> path;
    for (int i = 1; i <= kSteps; ++i)
        path.push_back(POINT{from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps});
    return MoveThrough(hwnd, path) && Release();
}

// Leaves the left button down; Release lets it go.
bool ScriptedUser::PressAt(HWND hwnd, POINT client) {
    POINT screen = client;
    if (!ClientToScreen(hwnd, &screen)) {
        Fail("cannot press the button: the window is gone", false);
        return false;
    }
    if (!CanClickAt(hwnd, screen)) return false;
    Play({MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, screen)});
    PumpUntilIdle();
    Play({MouseInput(MOUSEEVENTF_LEFTDOWN)});
    PumpUntilIdle();
    return true;
}

// Every point is converted and checked first, so a gone window or an off-screen point fails
// without moving the pointer at all.
bool ScriptedUser::MoveThrough(HWND hwnd, const std::vector<POINT>& clientPoints) {
    // Every point is checked before the pointer moves at all.
    std::vector<POINT> screens;
    for (POINT point : clientPoints) {
        if (!ClientToScreen(hwnd, &point)) {
            Fail("cannot move the pointer: the window is gone", false);
            return false;
        }
        if (!OnScreen(hwnd, point)) return false;
        screens.push_back(point);
    }
    for (POINT screen : screens) {
        Play({MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, screen)});
        PumpUntilIdle();
    }
    return true;
}

// Releases the left button wherever the pointer is now, and always succeeds.
bool ScriptedUser::Release() {
    Play({MouseInput(MOUSEEVENTF_LEFTUP)});
    PumpUntilIdle();
    return true;
}

// Only up-down controls are accepted. With a nonzero `milliseconds` the arrow is held for that
// long; otherwise it is clicked once.
bool ScriptedUser::PressSpinArrow(HWND upDown, bool up, DWORD milliseconds) {
    if (!IsWindow(upDown) || !SameIgnoringCase(ClassOf(upDown), u"msctls_updown32")) {
        Fail("cannot press a spin arrow of " + Describe(upDown) + ": not an up-down control", false);
        return false;
    }
    RECT client{};
    GetClientRect(upDown, &client);
    // The up arrow is the upper half, or the right half with UDS_HORZ.
    constexpr LONG kUpDownHorizontal = 0x0040;
    // The point is in the middle of one half of the client area. For a 16 by 24 control, the up
    // arrow is at (8,6) and the down arrow at (8,18). With UDS_HORZ the up arrow is in the right
    // half.
    POINT at{client.right / 2, up ? client.bottom / 4 : client.bottom * 3 / 4};
    if (GetWindowLongW(upDown, GWL_STYLE) & kUpDownHorizontal) {
        at = POINT{up ? client.right * 3 / 4 : client.right / 4, client.bottom / 2};
    }
    return milliseconds ? HoldAt(upDown, at, milliseconds) : ClickAt(upDown, at);
}

// Virtual keys must be 1 to 0xFE. Modifier bits 0, 1 and 2 hold Shift, Ctrl and Alt; they go down
// in that order and come up in reverse, all in one SendInput. With modifiers 3 the order is Shift
// down, Ctrl down, key down, key up, Ctrl up, Shift up.
bool ScriptedUser::Press(UINT vk, UINT modifiers) {
    if (vk == 0 || vk > 0xFE) {
        Fail("no key " + std::to_string(vk), false);
        return false;
    }
    std::vector<INPUT> inputs;
    const WORD held[] = {VK_SHIFT, VK_CONTROL, VK_MENU};
    for (int i = 0; i < 3; ++i) {
        if (modifiers & (1u << i)) inputs.push_back(KeyInput(held[i], false));
    }
    inputs.push_back(KeyInput(WORD(vk), false));
    inputs.push_back(KeyInput(WORD(vk), true));
    for (int i = 2; i >= 0; --i) {
        if (modifiers & (1u << i)) inputs.push_back(KeyInput(held[i], true));
    }
    Play(inputs);
    PumpUntilIdle();
    return true;
}

// The focus must be on the window or one of its descendants; if it is not, one click is tried. A
// character with no key on the layout (VkKeyScanW gives -1) is sent as a Unicode key down and up;
// any other is sent as its key with the shift state it needs.
bool ScriptedUser::Type(HWND hwnd, std::u16string_view text) {
    HWND focus = GetFocus();
    if (focus != hwnd && !IsChild(hwnd, focus)) {
        if (!Click(hwnd)) return false;
        focus = GetFocus();
        if (focus != hwnd && !IsChild(hwnd, focus)) {
            Fail("cannot type into " + Describe(hwnd) + ": a click did not give it the focus", false);
            return false;
        }
    }
    for (char16_t ch : text) {
        SHORT key = VkKeyScanW(ch);
        if (key == -1) {
            INPUT down{};
            down.type = INPUT_KEYBOARD;
            down.ki.wScan = ch;
            down.ki.dwFlags = KEYEVENTF_UNICODE;
            INPUT up = down;
            up.ki.dwFlags |= KEYEVENTF_KEYUP;
            Play({down, up});
            PumpUntilIdle();
            continue;
        }
        // The high byte of VkKeyScanW holds the shift state, masked here to the three modifiers
        // Press knows, in the same bit order as its held keys.
        Press(UINT(key & 0xFF), UINT((key >> 8) & (kShift | kCtrl | kAlt)));
    }
    return true;
}

// The item rectangle is in the list's client coordinates. An item not wholly visible from top to
// bottom is scrolled to the top and measured again. The x of the click is the middle of the item
// cut at the client's right edge: an item from 0 to 300 in a client 200 wide is clicked at x =
// 100.
bool ScriptedUser::ClickListItem(HWND list, int index) {
    RECT client{}, item{};
    GetClientRect(list, &client);
    if (SendMessageW(list, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&item)) == LB_ERR) {
        Fail("no item " + std::to_string(index) + " in " + Describe(list), false);
        return false;
    }
    if (item.top < client.top || item.bottom > client.bottom) {
        // Out of sight: scrolled to, as a person scrolls before clicking.
        SendMessageW(list, LB_SETTOPINDEX, WPARAM(index), 0);
        SendMessageW(list, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&item));
    }
    POINT point{(item.left + std::min(item.right, client.right)) / 2, (item.top + item.bottom) / 2};
    return ClickAt(list, point);
}

bool ScriptedUser::Choose(HWND control, std::u16string_view text) {
    if (!IsWindow(control)) {
        Fail("cannot choose: the window is gone", false);
        return false;
    }
    const std::u16string item(text);
    const std::u16string kind = ClassOf(control);
    if (SameIgnoringCase(kind, u"ListBox")) {
        // Searching from -1 covers the whole list for an item with exactly that text.
        auto index = int(SendMessageW(control, LB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(item.c_str())));
        if (index < 0) {
            Fail("no item \"" + ToUtf8(text) + "\" in " + Describe(control), false);
            return false;
        }
        const DWORD style = DWORD(GetWindowLongW(control, GWL_STYLE));
        // In a multiple-selection list an item that is already selected is left alone, since a
        // click there would toggle it off.
        if ((style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) && SendMessageW(control, LB_GETSEL, WPARAM(index), 0) > 0) {
            return true;
        }
        if (!ClickListItem(control, index)) return false;
        if (SendMessageW(control, LB_GETSEL, WPARAM(index), 0) <= 0) {
            Fail("the click did not select \"" + ToUtf8(text) + "\" in " + Describe(control), false);
            return false;
        }
        return true;
    }
    // A combo box is chosen through its list. Its list is dropped first unless the style is
    // CBS_SIMPLE, then the item is clicked there, and the combo box's current selection must
    // become that item.
    if (!SameIgnoringCase(kind, u"ComboBox")) {
        Fail("cannot choose in " + Describe(control) + ": not a list box or combo box", false);
        return false;
    }
    auto index = int(SendMessageW(control, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(item.c_str())));
    if (index < 0) {
        Fail("no item \"" + ToUtf8(text) + "\" in " + Describe(control), false);
        return false;
    }
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    if (!GetComboBoxInfo(control, &info)) {
        Fail("cannot choose in " + Describe(control) + ": it has no list", false);
        return false;
    }
    // The low two style bits hold the combo box type, CBS_SIMPLE among them.
    if ((GetWindowLongW(control, GWL_STYLE) & 3) != CBS_SIMPLE && !SendMessageW(control, CB_GETDROPPEDSTATE, 0, 0)) {
        POINT arrow{(info.rcButton.left + info.rcButton.right) / 2, (info.rcButton.top + info.rcButton.bottom) / 2};
        if (!ClickAt(control, arrow)) return false;
        if (!SendMessageW(control, CB_GETDROPPEDSTATE, 0, 0)) {
            Fail("a click on the arrow of " + Describe(control) + " did not drop its list", false);
            return false;
        }
    }
    if (!ClickListItem(info.hwndList, index)) return false;
    if (SendMessageW(control, CB_GETCURSEL, 0, 0) != index) {
        Fail("the click did not choose \"" + ToUtf8(text) + "\" in " + Describe(control), false);
        return false;
    }
    return true;
}

// Uses the window itself when it is a tab control, otherwise its first tab control in depth-first
// order. Labels are read up to 255 characters and compared as shown or with mnemonics removed. The
// tab's middle is clicked, and the tab control must then report that tab as selected.
bool ScriptedUser::ChooseTab(HWND window, std::u16string_view text) {
    if (!IsWindow(window)) {
        Fail("cannot choose a tab: the window is gone", false);
        return false;
    }
    HWND tab = nullptr;
    if (SameIgnoringCase(ClassOf(window), WC_TABCONTROLW)) {
        tab = window;
    } else {
        std::vector<HWND> all;
        Descendants(window, all);
        for (HWND hwnd : all) {
            if (SameIgnoringCase(ClassOf(hwnd), WC_TABCONTROLW)) {
                tab = hwnd;
                break;
            }
        }
    }
    if (!tab) {
        Fail("cannot choose a tab in " + Describe(window) + ": it has no tab control", false);
        return false;
    }
    const int count = int(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
    for (int index = 0; index < count; ++index) {
        WCHAR label[256] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = label;
        item.cchTextMax = 256;
        if (!SendMessageW(tab, TCM_GETITEMW, WPARAM(index), reinterpret_cast<LPARAM>(&item))) continue;
        const std::u16string_view shown(label);
        if (shown != text && WithoutMnemonic(shown) != text) continue;
        RECT rect{};
        if (!SendMessageW(tab, TCM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&rect))) {
            Fail("tab \"" + ToUtf8(text) + "\" of " + Describe(window) + " has no rectangle", false);
            return false;
        }
        if (!ClickAt(tab, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2})) return false;
        if (SendMessageW(tab, TCM_GETCURSEL, 0, 0) != index) {
            Fail("the click did not choose tab \"" + ToUtf8(text) + "\" of " + Describe(window), false);
            return false;
        }
        return true;
    }
    Fail("no tab \"" + ToUtf8(text) + "\" in " + Describe(window), false);
    return false;
}

// The state is read before each of up to three clicks, and once more after the third, so a button
// whose clicks pass through other states can still reach the wanted one.
bool ScriptedUser::Tick(HWND button, bool checked) {
    const LRESULT want = checked ? BST_CHECKED : BST_UNCHECKED;
    for (int i = 0; i < 3; ++i) {
        if (!IsWindow(button)) {
            Fail("cannot tick: the window is gone", false);
            return false;
        }
        if (SendMessageW(button, BM_GETCHECK, 0, 0) == want) return true;
        if (!Click(button)) return false;
    }
    if (SendMessageW(button, BM_GETCHECK, 0, 0) == want) return true;
    Fail("clicks did not make " + Describe(button) + (checked ? " checked" : " unchecked"), false);
    return false;
}

// Pointing does not need the window to be enabled, so disabled windows can be hovered too. The
// wait always lasts the full time, with messages pumped meanwhile.
bool ScriptedUser::HoverScreen(HWND hwnd, POINT screen, DWORD milliseconds) {
    if (!CanPointAt(hwnd, screen, false)) return false;
    Play({MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, screen)});
    PumpUntil([] { return false; }, milliseconds);
    return true;
}

bool ScriptedUser::Hover(HWND hwnd, DWORD milliseconds) {
    return HoverScreen(hwnd, CentreOnScreen(hwnd), milliseconds);
}

bool ScriptedUser::HoverAt(HWND hwnd, POINT client, DWORD milliseconds) {
    POINT screen = client;
    if (!ClientToScreen(hwnd, &screen)) {
        Fail("cannot point at: the window is gone", false);
        return false;
    }
    return HoverScreen(hwnd, screen, milliseconds);
}

// Returns the text of the first visible tooltip window among the top-level windows, whichever
// window it belongs to, or an empty string when none is shown.
std::u16string ScriptedUser::ShownTooltip() {
    std::vector<HWND> all;
    Descendants(nullptr, all);
    for (HWND hwnd : all) {
        if (GetWindowThreadProcessId(hwnd, nullptr) != 0 && IsWindowVisible(hwnd) &&
            SameIgnoringCase(ClassOf(hwnd), u"tooltips_class32")) {
            return TextOf(hwnd);
        }
    }
    return {};
}

// The click is checked before any modifier goes down, so nothing is pressed on failure. Modifiers
// are held across the whole click and released in reverse order even when the click fails.
bool ScriptedUser::ClickWithKeys(HWND hwnd, POINT screen, int clicks, UINT modifiers) {
    if (!CanClickAt(hwnd, screen)) return false;
    const WORD held[] = {VK_SHIFT, VK_CONTROL, VK_MENU};
    for (int i = 0; i < 3; ++i) {
        if (modifiers & (1u << i)) Play({KeyInput(held[i], false)});
    }
    const bool clicked = ClickScreen(hwnd, screen, clicks);
    for (int i = 2; i >= 0; --i) {
        if (modifiers & (1u << i)) Play({KeyInput(held[i], true)});
    }
    PumpUntilIdle();
    return clicked;
}

// Produces a point in the list's client coordinates. The item is scrolled into view first, and
// pumping lets the scroll take effect before anything is measured.
bool ScriptedUser::ListViewItemPoint(HWND list, int item, int subItem, bool checkBox, POINT& point) {
    if (!IsWindow(list) || !SameIgnoringCase(ClassOf(list), WC_LISTVIEWW)) {
        Fail("cannot click an item of " + Describe(list) + ": not a list view", false);
        return false;
    }
    if (!SendMessageW(list, LVM_ENSUREVISIBLE, WPARAM(item), FALSE)) {
        Fail("no item " + std::to_string(item) + " in " + Describe(list), false);
        return false;
    }
    PumpUntilIdle();
    RECT client{}, part{};
    GetClientRect(list, &client);
    if (checkBox) {
        // The check box lies left of the icon: the first point of the item
        // that hits its state image.
        part.left = LVIR_BOUNDS;
        // LVM_GETITEMRECT reads which part to measure from `left`.
        SendMessageW(list, LVM_GETITEMRECT, WPARAM(item), reinterpret_cast<LPARAM>(&part));
        auto onBox = [&](int x, int y) {
            LVHITTESTINFO hit{};
            hit.pt = POINT{x, y};
            return SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)) == item &&
                   hit.flags == LVHT_ONITEMSTATEICON;
        };
        // The item's bounds are scanned row by row, left to right within the client area, for the
        // first pixel whose hit test gives this item's state image. From there the image extends
        // right along that row and down along that column. A first hit at (4,10) that extends to
        // 15 and 21 gives the point (9,15).
        for (int y = part.top; y < part.bottom; ++y) {
            for (int x = std::max<int>(part.left, 0); x < part.right && x < client.right; ++x) {
                if (!onBox(x, y)) continue;
                // The middle of the state image, found from its corner.
                int right = x, bottom = y;
                while (onBox(right + 1, y)) ++right;
                while (onBox(x, bottom + 1)) ++bottom;
                point = POINT{(x + right) / 2, (y + bottom) / 2};
                return true;
            }
        }
        Fail("item " + std::to_string(item) + " of " + Describe(list) + " has no check box", false);
        return false;
    }
    // LVM_GETSUBITEMRECT reads the sub-item from `top` and the part from `left`.
    part.top = subItem;
    part.left = LVIR_LABEL;
    if (!SendMessageW(list, LVM_GETSUBITEMRECT, WPARAM(item), reinterpret_cast<LPARAM>(&part))) {
        Fail("no sub-item " + std::to_string(subItem) + " of item " + std::to_string(item) + " in " + Describe(list),
             false);
        return false;
    }
    // The rectangle is cut to the client area, so a sub-item scrolled out of view ends up empty
    // and fails.
    IntersectRect(&part, &part, &client);
    if (IsRectEmpty(&part)) {
        Fail("item " + std::to_string(item) + " of " + Describe(list) + " is out of sight", false);
        return false;
    }
    point = POINT{(part.left + part.right) / 2, (part.top + part.bottom) / 2};
    return true;
}

// The point is turned into screen coordinates, then clicked with the given modifiers held.
bool ScriptedUser::ClickItem(HWND list, int item, int subItem, UINT modifiers) {
    POINT point{};
    if (!ListViewItemPoint(list, item, subItem, false, point)) return false;
    ClientToScreen(list, &point);
    return ClickWithKeys(list, point, 1, modifiers);
}

bool ScriptedUser::DoubleClickItem(HWND list, int item, int subItem) {
    POINT point{};
    if (!ListViewItemPoint(list, item, subItem, false, point)) return false;
    ClientToScreen(list, &point);
    return ClickScreen(list, point, 2);
}

bool ScriptedUser::TickItem(HWND list, int item, bool checked) {
    for (int i = 0; i < 3; ++i) {
        if (!IsWindow(list)) {
            Fail("cannot tick: the window is gone", false);
            return false;
        }
        // Bits 12 to 15 of the item state hold the state image index. Here 2 counts as checked,
        // any other nonzero index as unchecked, and 0 as no check box at all, which never matches.
        const UINT image = UINT(SendMessageW(list, LVM_GETITEMSTATE, WPARAM(item), LVIS_STATEIMAGEMASK)) >> 12;
        if ((image == 2) == checked && image != 0) return true;
        POINT point{};
        if (!ListViewItemPoint(list, item, 0, true, point)) return false;
        ClientToScreen(list, &point);
        if (!ClickScreen(list, point, 1)) return false;
    }
    Fail("clicks did not make item " + std::to_string(item) + " of " + Describe(list) +
             (checked ? " checked" : " unchecked"),
         false);
    return false;
}

// A failure to save is recorded but not reported.
bool ScriptedUser::SavePng(HWND hwnd, const std::u16string& path) {
    if (SaveWindowPng(hwnd, path)) return true;
    Fail("could not save " + Describe(hwnd) + " as " + ToUtf8(path), false);
    return false;
}

// --- Pumping ----------------------------------------------------------------

void ScriptedUser::PumpUntilIdle() {
    // Handles every message queued for the thread until none is left. A WM_QUIT is posted again
    // and pumping stops, so the loop outside still sees it and ends.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(int(msg.wParam));  // for the loop outside
            return;
        }
        RunAsTheThreadsLoop(msg);
    }
}

// The condition is tested after each round of pumping, so it is tested at least once even with a
// timeout of 0. The deadline is on the machine clock, and false means the time ran out first.
bool ScriptedUser::PumpUntil(const std::function<bool()>& done, DWORD timeout) {
    Clock& clock = CurrentClock();
    const ULONGLONG deadline = clock.DeadlineAfter(timeout);
    for (;;) {
        PumpUntilIdle();
        if (done()) return true;
        if (clock.TickCount() >= deadline) return false;
        WaitForMessageUntil(deadline, true);
    }
}

// --- Modal dialogs ----------------------------------------------------------

void ScriptedUser::Register(Answer answer) {
    // Answers are kept in the order they are given; Started uses the first one that fits and
    // removes it.
    std::lock_guard lock(lock_);
    answers_.push_back(std::move(answer));
}

void ScriptedUser::AnswerDialog(std::u16string caption, DialogAnswer answer) {
    std::string what = "the dialog \"" + ToUtf8(caption) + "\"";
    Register(Answer{std::move(caption), 0, false, std::move(answer), std::move(what)});
}

void ScriptedUser::AnswerDialog(std::u16string caption, int buttonId) {
    // The dialog's button is found by id and clicked. A missing button is reported by Control, and
    // a click that fails is reported here from the recorded failure.
    AnswerDialog(std::move(caption), [buttonId](ScriptedUser& user, HWND dialog) {
        if (HWND button = user.Control(dialog, buttonId)) {
            if (!user.Click(button)) user.Fail(user.LastFailure(), true);
        }
    });
}

// An answer with an empty caption is matched only by template id, and only when the dialog's id
// was noted and is nonzero.
void ScriptedUser::AnswerDialogTemplate(int templateId, DialogAnswer answer) {
    Register(Answer{u"", templateId, false, std::move(answer), "the dialog of template " + std::to_string(templateId)});
}

void ScriptedUser::AnswerDialogTemplate(int templateId, int buttonId) {
    AnswerDialogTemplate(templateId, [buttonId](ScriptedUser& user, HWND dialog) {
        if (HWND button = user.Control(dialog, buttonId)) {
            if (!user.Click(button)) user.Fail(user.LastFailure(), true);
        }
    });
}

// Fits a message box whose caption is this text, or one that shows it in a static control.
void ScriptedUser::AnswerMessageBox(std::u16string captionOrText, int buttonId) {
    std::string what = "the message box \"" + ToUtf8(captionOrText) + "\"";
    Register(Answer{std::move(captionOrText), 0, true,
                    [buttonId](ScriptedUser& user, HWND box) {
                        if (HWND button = user.Control(box, buttonId)) {
                            if (!user.Click(button)) user.Fail(user.LastFailure(), true);
                        }
                    },
                    std::move(what)});
}

// Used for each message box that no registered answer fits; it is never used up, and a later call
// replaces it.
void ScriptedUser::AnswerEveryMessageBox(DialogAnswer answer) {
    std::lock_guard lock(lock_);
    everyMessageBox_ = std::move(answer);
}

// Returns a copy of the captions of dialogs that Idle ended.
std::vector<std::u16string> ScriptedUser::UnansweredDialogs() const {
    std::lock_guard lock(lock_);
    return unanswered_;
}

// Runs when a modal dialog starts. It takes the dialog's noted template id, drops records of
// dialogs whose windows are gone, and records this one with its start time. The chosen answer is
// removed from the list and then run after lock_ is released. An answer clicks and pumps, which
// can start a nested dialog that enters Started again.
void ScriptedUser::Started(HWND dialog) {
    const std::u16string caption = TextOf(dialog);
    int templateId = 0;
    {
        std::lock_guard lock(TemplateLock());
        auto it = DialogTemplates().find(dialog);
        if (it != DialogTemplates().end()) {
            templateId = it->second;
            DialogTemplates().erase(it);
        }
    }
    // A message box is known by its caption or by the text of a static in it.
    auto showsText = [dialog](const std::u16string& text) {
        std::vector<HWND> all;
        Descendants(dialog, all);
        return std::any_of(all.begin(), all.end(), [&](HWND child) {
            return SameIgnoringCase(ClassOf(child), u"Static") && TextOf(child) == text;
        });
    };
    DialogAnswer answer;
    {
        std::lock_guard lock(lock_);
        running_.erase(std::remove_if(running_.begin(), running_.end(),
                                      [](const RunningDialog& r) { return !IsWindow(r.hwnd); }),
                       running_.end());
        running_.push_back(RunningDialog{dialog, false, CurrentClock().TickCount()});
        for (auto it = answers_.begin(); it != answers_.end(); ++it) {
            // When the answer's caption is empty, it fits by template id. Otherwise it fits when
            // the caption equals the dialog's text, or, for a message box answer, when a static in
            // the dialog shows that text.
            bool fits = it->caption.empty() ? (templateId != 0 && it->templateId == templateId)
                                            : (it->caption == caption || (it->messageBox && showsText(it->caption)));
            if (!fits) continue;
            answer = std::move(it->answer);
            answers_.erase(it);
            running_.back().answered = true;
            break;
        }
        if (!answer && everyMessageBox_ && IsMessageBox(dialog)) {
            answer = everyMessageBox_;
            running_.back().answered = true;
        }
    }
    if (answer) answer(*this, dialog);
}

// Runs when a modal dialog's loop has nothing to do. Returning true keeps the dialog waiting, and
// returning false ends it. A dialog with no record counts as unanswered and as starting now.
bool ScriptedUser::Idle(HWND dialog) {
    Clock& clock = CurrentClock();
    bool answered = false;
    ULONGLONG started = clock.TickCount();
    {
        std::lock_guard lock(lock_);
        for (const RunningDialog& running : running_) {
            if (running.hwnd == dialog) {
                answered = running.answered;
                started = running.started;
            }
        }
    }
    const ULONGLONG now = clock.TickCount();
    // Timers will bring messages, so the dialog keeps going without waiting, unless it is
    // unanswered and began at least kLongestUnanswered ago. For example, an unanswered dialog
    // started at tick 1000 loses this at tick 601000.
    if (ThreadHasTimers() && (answered || now - started < kLongestUnanswered)) return true;
    const ULONGLONG deadline = now + (answered ? kAnsweredTimeout : kUnansweredTimeout);
    // When a message arrives before the deadline, the dialog keeps going; otherwise it is listed
    // as unanswered, forgotten and reported.
    if (WaitForMessageUntil(deadline, false)) return true;
    const std::u16string caption = TextOf(dialog);
    {
        std::lock_guard lock(lock_);
        unanswered_.push_back(caption);
        running_.erase(std::remove_if(running_.begin(), running_.end(),
                                      [dialog](const RunningDialog& r) { return r.hwnd == dialog; }),
                       running_.end());
    }
    Fail("the modal dialog \"" + ToUtf8(caption) + "\" " +
             (answered ? "was answered but stayed open" : "had no answer") + " and was ended with -1",
         true);
    return false;
}

// With no active user nothing happens here, and ModalLoopIdle always lets the dialog keep waiting.
void ModalDialogStarted(HWND dialog) {
    if (ScriptedUser* user = ScriptedUser::Active()) user->Started(dialog);
}

bool ModalLoopIdle(HWND dialog) {
    ScriptedUser* user = ScriptedUser::Active();
    return user ? user->Idle(dialog) : true;
}

// Writes at most 127 characters of the title to the debug output, with each character outside
// ASCII shown as '?'.
void LogUnansweredDialog(HWND dialog) {
    WCHAR title[128] = {};
    GetWindowTextW(dialog, title, 128);
    std::string line = "modal dialog \"";
    for (const WCHAR* p = title; *p; ++p) line.push_back(*p < 0x80 ? char(*p) : '?');
    line += "\" had no answer and ended with -1\n";
    OutputDebugStringA(line.c_str());
}

// Only integer template ids are noted, and only while a user is active. An integer resource id
// always fits in an int.
void NoteDialogTemplate(HWND dialog, LPCWSTR templateName) {
    if (!IS_INTRESOURCE(templateName) || !ScriptedUser::Active()) return;
    std::lock_guard lock(TemplateLock());
    DialogTemplates()[dialog] = int(reinterpret_cast<ULONG_PTR>(templateName));
}

}  // namespace w32
