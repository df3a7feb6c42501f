// The "Button" class: checks, clicks by mouse, Space and BM_CLICK, radio
// groups, owner drawing and the dialog codes, as Windows' buttons behave.
#include <tuple>

#include "support/case_names.h"
#include "win32/user32/control_fixture.h"

namespace tam::test {
namespace {

constexpr WPARAM kLeftButton = 0x0001;  // MK_LBUTTON: the left button is down
// Both points are client coordinates. (5, 5) lies inside the 100-by-30 client area that
// MakeButton's default rectangle gives. kOutside's x of -5 and y of 200 both fall outside it, so
// the mouse tests can move in and out of that area.
constexpr LPARAM kInside = MAKELPARAM(5, 5);
constexpr LPARAM kOutside = MAKELPARAM(-5, 200);

class Button : public ControlTest {
protected:
    // Every button gets the caption "&Go" and the id 7 unless told otherwise. The tests'
    // Command(7, ...) expectations rely on that id. The default rectangle {10, 10, 110, 40} is 100
    // wide and 30 tall.
    HWND MakeButton(DWORD style, int id = 7, RECT rect = RECT{10, 10, 110, 40}) {
        return Control(u"Button", style, id, u"&Go", rect);
    }
    // BM_GETSTATE's low two bits hold the same values as BM_GETCHECK. That is why the tests mask
    // State with 3 to compare it with a check, and test BST_PUSHED and BST_FOCUS as separate bits.
    static LRESULT Check(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0); }
    static LRESULT State(HWND button) { return SendMessageW(button, BM_GETSTATE, 0, 0); }
};

// --- Checks set by the program --------------------------------------------

struct SetCheckCase {
    DWORD style;
    // The wParam sent with BM_SETCHECK; expected is what BM_GETCHECK must answer afterwards.
    WPARAM set;
    LRESULT expected;
};
// Two-state auto check boxes turn BST_INDETERMINATE into BST_CHECKED, while push buttons and group
// boxes keep no check at all and stay BST_UNCHECKED.
const SetCheckCase kSetCheck[] = {
    {BS_CHECKBOX, BST_CHECKED, BST_CHECKED},
    {BS_AUTOCHECKBOX, BST_CHECKED, BST_CHECKED},
    {BS_AUTOCHECKBOX, BST_INDETERMINATE, BST_CHECKED},  // two states only
    {BS_3STATE, BST_INDETERMINATE, BST_INDETERMINATE},
    {BS_AUTO3STATE, BST_INDETERMINATE, BST_INDETERMINATE},
    {BS_RADIOBUTTON, BST_CHECKED, BST_CHECKED},
    {BS_AUTORADIOBUTTON, BST_CHECKED, BST_CHECKED},
    {BS_PUSHBUTTON, BST_CHECKED, BST_UNCHECKED},  // push buttons keep no check
    {BS_GROUPBOX, BST_CHECKED, BST_UNCHECKED},
};

// Lets the test framework print a case in failure messages as its style and set value.
void PrintTo(const SetCheckCase& c, std::ostream* out) {
    *out << "style " << c.style << " set " << c.set;
}

class ButtonSetCheck : public Button, public testing::WithParamInterface<SetCheckCase> {};

// BM_SETCHECK must answer 0 and set the check silently, both when setting the case's value and
// when unchecking again.
TEST_P(ButtonSetCheck, ChangesTheCheckAndNotifiesNobody) {
    HWND button = MakeButton(GetParam().style);
    ASSERT_TRUE(button);
    // The log is cleared after creation, so only what BM_SETCHECK causes can make Heard()
    // non-empty.
    ClearLog();
    EXPECT_EQ(SendMessageW(button, BM_SETCHECK, GetParam().set, 0), 0);
    EXPECT_EQ(Check(button), GetParam().expected);
    EXPECT_EQ(State(button) & 3, GetParam().expected);
    EXPECT_TRUE(Heard().empty());
    SendMessageW(button, BM_SETCHECK, BST_UNCHECKED, 0);
    EXPECT_EQ(Check(button), BST_UNCHECKED);
    EXPECT_TRUE(Heard().empty());
}
// CaseNames gives each of the nine table rows its own instance name.
INSTANTIATE_TEST_SUITE_P(All, ButtonSetCheck, testing::ValuesIn(kSetCheck), tam::test::CaseNames());

// A checked radio button is the one Tab stops at in its group.
TEST_F(Button, RadioCheckCarriesTheTabStop) {
    HWND radio = MakeButton(BS_RADIOBUTTON);
    // A plain radio button made without WS_TABSTOP gains the style when checked and loses it again
    // when unchecked.
    EXPECT_FALSE(GetWindowLongW(radio, GWL_STYLE) & WS_TABSTOP);
    SendMessageW(radio, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_TRUE(GetWindowLongW(radio, GWL_STYLE) & WS_TABSTOP);
    SendMessageW(radio, BM_SETCHECK, BST_UNCHECKED, 0);
    EXPECT_FALSE(GetWindowLongW(radio, GWL_STYLE) & WS_TABSTOP);
}

// --- Clicks ------------------------------------------------------------------

enum class ClickBy { Mouse, Space, Message };

// Each way ends with the button released. Mouse sends a left-button down with MK_LBUTTON, then an
// up, both at kInside. Space gives the button the focus before its key down and key up. Message
// uses BM_CLICK alone.
void ClickButton(HWND button, ClickBy by) {
    switch (by) {
        case ClickBy::Mouse:
            SendMessageW(button, WM_LBUTTONDOWN, kLeftButton, kInside);
            SendMessageW(button, WM_LBUTTONUP, 0, kInside);
            break;
        case ClickBy::Space:
            SetFocus(button);
            SendMessageW(button, WM_KEYDOWN, VK_SPACE, 0x00390001);
            SendMessageW(button, WM_KEYUP, VK_SPACE, LPARAM(0xC0390001));
            break;
        case ClickBy::Message:
            SendMessageW(button, BM_CLICK, 0, 0);
            break;
    }
}

struct ClickCase {
    // before is the check set with BM_SETCHECK before the click; after is the check expected both
    // inside BN_CLICKED and once the click is over.
    DWORD style;
    WPARAM before;
    LRESULT after;
};
// BS_AUTO3STATE cycles unchecked to checked to indeterminate to unchecked. The non-auto styles
// keep whatever check they had. A checked auto radio button stays checked when clicked again.
const ClickCase kClick[] = {
    {BS_PUSHBUTTON, BST_UNCHECKED, BST_UNCHECKED},
    {BS_DEFPUSHBUTTON, BST_UNCHECKED, BST_UNCHECKED},
    {BS_OWNERDRAW, BST_UNCHECKED, BST_UNCHECKED},
    {BS_CHECKBOX, BST_UNCHECKED, BST_UNCHECKED},  // the program checks it
    {BS_AUTOCHECKBOX, BST_UNCHECKED, BST_CHECKED},
    {BS_AUTOCHECKBOX, BST_CHECKED, BST_UNCHECKED},
    {BS_3STATE, BST_CHECKED, BST_CHECKED},
    {BS_AUTO3STATE, BST_UNCHECKED, BST_CHECKED},
    {BS_AUTO3STATE, BST_CHECKED, BST_INDETERMINATE},
    {BS_AUTO3STATE, BST_INDETERMINATE, BST_UNCHECKED},
    {BS_RADIOBUTTON, BST_UNCHECKED, BST_UNCHECKED},
    {BS_AUTORADIOBUTTON, BST_UNCHECKED, BST_CHECKED},
    {BS_AUTORADIOBUTTON, BST_CHECKED, BST_CHECKED},
};

void PrintTo(const ClickCase& c, std::ostream* out) {
    *out << "style " << c.style << " from " << c.before;
}
// Names the way of clicking in instance names and failure messages.
void PrintTo(ClickBy by, std::ostream* out) {
    *out << (by == ClickBy::Mouse ? "mouse" : by == ClickBy::Space ? "space" : "BM_CLICK");
}

// Each ClickCase is run with each ClickBy, so the 13 rows give 39 instances.
class ButtonClick : public Button, public testing::WithParamInterface<std::tuple<ClickCase, ClickBy>> {};

// The parent hears BN_CLICKED once, after the button changed its check.
TEST_P(ButtonClick, ChangesTheCheckThenSendsClicked) {
    auto [c, by] = GetParam();
    HWND button = MakeButton(c.style);
    ASSERT_TRUE(button);
    SendMessageW(button, BM_SETCHECK, c.before, 0);
    // -1 is no check value, so if the hook never sees BN_CLICKED the later comparison with c.after
    // fails.
    LRESULT seenInClick = -1;
    TheHook() = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        // Reads the check at the moment the parent hears BN_CLICKED. This proves the check changed
        // before the notification, not after it.
        if (hwnd == parent && message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) seenInClick = Check(button);
        return std::nullopt;
    };
    ClearLog();
    ClickButton(button, by);
    // Exactly one notification for each way of clicking: control id 7, BN_CLICKED, from this
    // button.
    EXPECT_EQ(Heard(), (std::vector<Notification>{Command(7, BN_CLICKED, button)}));
    EXPECT_EQ(seenInClick, c.after);
    EXPECT_EQ(Check(button), c.after);
    // A finished click must leave the button up and the mouse capture released, whichever way it
    // came.
    EXPECT_EQ(State(button) & BST_PUSHED, 0);
    EXPECT_EQ(GetCapture(), nullptr);
}
INSTANTIATE_TEST_SUITE_P(All, ButtonClick,
                         testing::Combine(testing::ValuesIn(kClick),
                                          testing::Values(ClickBy::Mouse, ClickBy::Space, ClickBy::Message)),
                         tam::test::CaseNames());

// A press takes the focus and the capture; while the pointer is away the
// button is up, and released away from it there is no click.
TEST_F(Button, PressDraggedOutAndReleasedGivesNoClick) {
    HWND button = MakeButton(BS_AUTOCHECKBOX);
    ClearLog();
    // The press alone makes the button focused, captured and pushed, before any release.
    SendMessageW(button, WM_LBUTTONDOWN, kLeftButton, kInside);
    EXPECT_EQ(GetFocus(), button);
    EXPECT_EQ(GetCapture(), button);
    EXPECT_EQ(State(button), BST_PUSHED | BST_FOCUS);
    // Moving outside while still captured clears BST_PUSHED but keeps BST_FOCUS; moving back in
    // sets it again.
    SendMessageW(button, WM_MOUSEMOVE, kLeftButton, kOutside);
    EXPECT_EQ(State(button), BST_FOCUS);
    SendMessageW(button, WM_MOUSEMOVE, kLeftButton, kInside);
    EXPECT_EQ(State(button), BST_PUSHED | BST_FOCUS);
    SendMessageW(button, WM_MOUSEMOVE, kLeftButton, kOutside);
    // Releasing outside ends the capture but sends no BN_CLICKED and leaves the auto check box
    // unchecked.
    SendMessageW(button, WM_LBUTTONUP, 0, kOutside);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(State(button), BST_FOCUS);
    EXPECT_EQ(Check(button), BST_UNCHECKED);
    EXPECT_TRUE(Heard().empty());
}

// Losing the focus or the capture while pushed brings the button up
// without a click.
TEST_F(Button, LosingFocusOrCaptureWhilePushedCancelsTheClick) {
    HWND button = MakeButton(BS_PUSHBUTTON);
    // The second button has id 8 and sits in the row below, so the two rectangles do not overlap.
    HWND other = MakeButton(BS_PUSHBUTTON, 8, RECT{10, 50, 110, 80});
    SetFocus(button);
    ClearLog();
    SendMessageW(button, WM_KEYDOWN, VK_SPACE, 0x00390001);
    EXPECT_EQ(State(button), BST_PUSHED | BST_FOCUS);
    // Moving the focus away while Space holds the button down clears both the pushed and the focus
    // bits, leaving State at 0.
    SetFocus(other);
    EXPECT_EQ(State(button), 0);
    // The key up that would have completed the Space click now arrives at an unfocused button that
    // is no longer pushed.
    SendMessageW(button, WM_KEYUP, VK_SPACE, LPARAM(0xC0390001));

    SendMessageW(button, WM_LBUTTONDOWN, kLeftButton, kInside);
    EXPECT_EQ(State(button), BST_PUSHED | BST_FOCUS);
    // Taking the capture away also raises the button, so the later release inside it is not a
    // click.
    SetCapture(other);
    EXPECT_EQ(State(button) & BST_PUSHED, 0);
    SendMessageW(button, WM_LBUTTONUP, 0, kInside);
    // The log has been empty since before the Space press, so this covers both cancelled presses.
    EXPECT_TRUE(Heard().empty());
}

TEST_F(Button, DisabledButtonIgnoresClicks) {
    HWND button = MakeButton(BS_AUTOCHECKBOX);
    EnableWindow(button, FALSE);
    ClearLog();
    // Only the mouse and BM_CLICK are tried on the disabled button; a Space press is not tested
    // here.
    for (ClickBy by : {ClickBy::Mouse, ClickBy::Message}) ClickButton(button, by);
    EXPECT_EQ(Check(button), BST_UNCHECKED);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(Heard().empty());
}

// A parent that destroys the button when it hears the click.
TEST_F(Button, ParentMayDestroyTheButtonInItsClick) {
    for (ClickBy by : {ClickBy::Mouse, ClickBy::Space, ClickBy::Message}) {
        // A fresh button is made on each pass, because the previous pass destroyed its own.
        HWND button = MakeButton(BS_AUTORADIOBUTTON);
        // The hook captures button by reference, so it destroys the button of the current pass
        // from inside WM_COMMAND.
        TheHook() = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (hwnd == parent && message == WM_COMMAND) DestroyWindow(button);
            return std::nullopt;
        };
        ClickButton(button, by);
        // The click path must survive its window vanishing in mid-click and still leave no capture
        // behind.
        EXPECT_FALSE(IsWindow(button));
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

// --- Radio groups --------------------------------------------------------------

// Two groups of auto radio buttons, each started by WS_GROUP; the first
// group also holds a check box.
class RadioGroups : public Button {
protected:
    // Creation order matters: a1, a2, box and a3 follow the WS_GROUP of a1, and b1 starts the
    // second group. Ids 1 to 6 also pick each control's row. BM_SETCHECK clears no siblings, so
    // all six start checked, as the tests' expected vectors show.
    void SetUp() override {
        Button::SetUp();
        a1 = Radio(WS_GROUP, 1);
        a2 = Radio(0, 2);
        box = MakeButton(BS_AUTOCHECKBOX, 3, Row(3));
        a3 = Radio(0, 4);
        b1 = Radio(WS_GROUP, 5);
        b2 = Radio(0, 6);
        for (HWND hwnd : {a1, a2, box, a3, b1, b2}) SendMessageW(hwnd, BM_SETCHECK, BST_CHECKED, 0);
        ClearLog();
    }
    // Rows are 25 pixels tall every 30 pixels; Row(3) is {10, 100, 110, 125}.
    static RECT Row(int i) { return RECT{10, 10 + 30 * i, 110, 35 + 30 * i}; }
    HWND Radio(DWORD style, int id) { return MakeButton(BS_AUTORADIOBUTTON | style, id, Row(id)); }
    // Checks come back in creation order: a1, a2, box, a3, b1, b2.
    std::vector<LRESULT> Checks() const {
        std::vector<LRESULT> out;
        for (HWND hwnd : {a1, a2, box, a3, b1, b2}) out.push_back(Check(hwnd));
        return out;
    }
    HWND a1 = nullptr, a2 = nullptr, box = nullptr, a3 = nullptr, b1 = nullptr, b2 = nullptr;
};

TEST_F(RadioGroups, ClickClearsTheOtherRadiosOfItsGroupOnly) {
    SendMessageW(a2, BM_CLICK, 0, 0);
    // Clicking a2 clears a1 and a3 but not the check box between them, and leaves group b alone.
    EXPECT_EQ(Checks(), (std::vector<LRESULT>{0, 1, 1, 0, 1, 1}));
    EXPECT_EQ(Heard(), (std::vector<Notification>{Command(2, BN_CLICKED, a2)}));
    ClearLog();
    SendMessageW(b2, WM_LBUTTONDOWN, kLeftButton, kInside);
    SendMessageW(b2, WM_LBUTTONUP, 0, kInside);
    // A mouse click on b2 clears b1 only, while group a keeps the state the first click left.
    EXPECT_EQ(Checks(), (std::vector<LRESULT>{0, 1, 1, 0, 0, 1}));
    EXPECT_EQ(Heard(), (std::vector<Notification>{Command(6, BN_CLICKED, b2)}));
}

TEST_F(RadioGroups, FirstOfAGroupClearsTheRestOfIt) {
    SendMessageW(a1, BM_CLICK, 0, 0);
    // The first radio of a group clears the radios after it, up to the next WS_GROUP.
    EXPECT_EQ(Checks(), (std::vector<LRESULT>{1, 0, 1, 0, 1, 1}));
}

// --- Kinds, styles and notifications ------------------------------------------

struct DialogCodeCase {
    DWORD style;
    LRESULT code;
};
// Push buttons say whether they are the default, radio buttons add DLGC_RADIOBUTTON, and a group
// box answers DLGC_STATIC rather than DLGC_BUTTON.
const DialogCodeCase kDialogCodes[] = {
    {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
    {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
    {BS_CHECKBOX, DLGC_BUTTON},
    {BS_AUTO3STATE, DLGC_BUTTON},
    {BS_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
    {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
    {BS_GROUPBOX, DLGC_STATIC},
    {BS_OWNERDRAW, DLGC_BUTTON},
};
void PrintTo(const DialogCodeCase& c, std::ostream* out) {
    *out << "style " << c.style;
}
class ButtonDialogCode : public Button, public testing::WithParamInterface<DialogCodeCase> {};
TEST_P(ButtonDialogCode, AnswersItsKind) {
    HWND button = MakeButton(GetParam().style);
    // WM_GETDLGCODE is sent with no key or message, so the answer depends on the style alone.
    EXPECT_EQ(SendMessageW(button, WM_GETDLGCODE, 0, 0), GetParam().code);
}
INSTANTIATE_TEST_SUITE_P(All, ButtonDialogCode, testing::ValuesIn(kDialogCodes), tam::test::CaseNames());

// The dialog manager moves the default between push buttons with
// BM_SETSTYLE; the button's other style bits stay.
TEST_F(Button, SetStyleSwitchesTheDefaultPushButton) {
    HWND button = MakeButton(BS_PUSHBUTTON | BS_NOTIFY | BS_MULTILINE | WS_TABSTOP);
    // BM_SETSTYLE answers 0; its lParam of TRUE asks for a redraw.
    EXPECT_EQ(SendMessageW(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE), 0);
    EXPECT_EQ(SendMessageW(button, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    // WS_CHILD and WS_VISIBLE were not passed to MakeButton yet are on the window. Only the type
    // bits changed, from BS_PUSHBUTTON to BS_DEFPUSHBUTTON, and BS_NOTIFY, BS_MULTILINE and
    // WS_TABSTOP survive.
    EXPECT_EQ(DWORD(GetWindowLongW(button, GWL_STYLE)),
              DWORD(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON | BS_NOTIFY | BS_MULTILINE));
    SendMessageW(button, BM_SETSTYLE, BS_PUSHBUTTON, FALSE);
    EXPECT_EQ(SendMessageW(button, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
}

TEST_F(Button, GroupBoxIsTransparentAndTakesNoClicks) {
    HWND group = MakeButton(BS_GROUPBOX);
    // HTTRANSPARENT sends mouse input on to the window beneath the group box.
    EXPECT_EQ(SendMessageW(group, WM_NCHITTEST, 0, MAKELPARAM(15, 15)), HTTRANSPARENT);
    ClearLog();
    // BM_CLICK on a group box neither notifies the parent nor takes the capture.
    SendMessageW(group, BM_CLICK, 0, 0);
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(GetCapture(), nullptr);
}

// Focus notifications and double clicks come only from buttons that ask
// for them with BS_NOTIFY (radio and owner-drawn buttons always report
// double clicks).
struct NotifyCase {
    DWORD style;
    // Whether BN_SETFOCUS and BN_KILLFOCUS are expected; doubleClickNote is whether BN_DBLCLK is
    // expected.
    bool focusNotes;
    bool doubleClickNote;
};
// The plain push button reports nothing, while the auto radio and owner-drawn buttons report
// double clicks without BS_NOTIFY.
const NotifyCase kNotify[] = {
    {BS_PUSHBUTTON, false, false},
    {BS_PUSHBUTTON | BS_NOTIFY, true, true},
    {BS_AUTOCHECKBOX | BS_NOTIFY, true, true},
    {BS_AUTORADIOBUTTON, false, true},
    {BS_OWNERDRAW, false, true},
};
void PrintTo(const NotifyCase& c, std::ostream* out) {
    *out << "style " << c.style;
}
class ButtonNotify : public Button, public testing::WithParamInterface<NotifyCase> {};
TEST_P(ButtonNotify, FocusAndDoubleClick) {
    HWND button = MakeButton(GetParam().style);
    ClearLog();
    // Focus in and then out gives BN_SETFOCUS before BN_KILLFOCUS, both ahead of any BN_DBLCLK.
    SetFocus(button);
    SetFocus(parent);
    SendMessageW(button, WM_LBUTTONDBLCLK, kLeftButton, kInside);
    std::vector<Notification> expected;
    if (GetParam().focusNotes) {
        expected.push_back(Command(7, BN_SETFOCUS, button));
        expected.push_back(Command(7, BN_KILLFOCUS, button));
    }
    if (GetParam().doubleClickNote) expected.push_back(Command(7, BN_DBLCLK, button));
    EXPECT_EQ(Heard(), expected);
    SendMessageW(button, WM_LBUTTONUP, 0, kInside);  // ends a press that the double click began
}
INSTANTIATE_TEST_SUITE_P(All, ButtonNotify, testing::ValuesIn(kNotify), tam::test::CaseNames());

TEST_F(Button, KeepsItsFontAndImage) {
    HWND button = MakeButton(BS_PUSHBUTTON | BS_BITMAP);
    HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"DejaVu Sans");
    // A new button answers 0 to WM_GETFONT until a font is set.
    EXPECT_EQ(SendMessageW(button, WM_GETFONT, 0, 0), 0);
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    EXPECT_EQ(SendMessageW(button, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));

    // Two 8-by-8, 32-bit bitmaps so that BM_SETIMAGE's answer can be told apart.
    HBITMAP first = CreateBitmap(8, 8, 1, 32, nullptr), second = CreateBitmap(8, 8, 1, 32, nullptr);
    // BM_SETIMAGE answers the image it replaces: 0 the first time, then first.
    EXPECT_EQ(SendMessageW(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(first)), 0);
    EXPECT_EQ(SendMessageW(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(second)),
              reinterpret_cast<LRESULT>(first));
    EXPECT_EQ(SendMessageW(button, BM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(second));
    // The button holds a bitmap, so asking for an icon answers 0.
    EXPECT_EQ(SendMessageW(button, BM_GETIMAGE, IMAGE_ICON, 0), 0);
    DestroyWindow(button);
    BITMAP info{};
    EXPECT_EQ(GetObjectW(second, sizeof(info), &info), int(sizeof(info)));  // not the button's to delete
    // The caller made these objects and deletes them after the button is gone.
    DeleteObject(first);
    DeleteObject(second);
    DeleteObject(font);
}

// --- Owner drawing -------------------------------------------------------------

struct OwnerDrawCase {
    const char* name;
    // pushed, focused and disabled say how the button is prepared; state is the itemState the
    // parent must be given.
    bool pushed, focused, disabled;
    UINT state;
};
void PrintTo(const OwnerDrawCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }
const OwnerDrawCase kOwnerDraw[] = {
    {"normal", false, false, false, 0},
    {"pushed", true, false, false, ODS_SELECTED},
    {"focused", false, true, false, ODS_FOCUS},
    {"disabled", false, false, true, ODS_DISABLED},
    {"pushedFocused", true, true, false, ODS_SELECTED | ODS_FOCUS},
};
class ButtonOwnerDraw : public Button, public testing::WithParamInterface<OwnerDrawCase> {};

TEST_P(ButtonOwnerDraw, ParentDrawsWithTheButtonsState) {
    const OwnerDrawCase& c = GetParam();
    // Id 42 and an 80-by-30 rectangle, which the expected rcItem of {0, 0, 80, 30} reflects.
    HWND button = MakeButton(BS_OWNERDRAW, 42, RECT{5, 5, 85, 35});
    if (c.focused) SetFocus(button);
    // BM_SETSTATE with TRUE marks the button pushed without a click.
    if (c.pushed) SendMessageW(button, BM_SETSTATE, TRUE, 0);
    if (c.disabled) EnableWindow(button, FALSE);
    std::optional<DRAWITEMSTRUCT> drawn;
    WPARAM drawnId = 0;
    TheHook() = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        if (hwnd != parent || message != WM_DRAWITEM) return std::nullopt;
        drawnId = wParam;
        // The structure is copied, because the pointer is only good during this WM_DRAWITEM.
        drawn = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        return TRUE;
    };
    // WM_PRINTCLIENT with PRF_CLIENT makes the button draw into this memory DC, which must come
    // back as hDC.
    HDC dc = CreateCompatibleDC(nullptr);
    SendMessageW(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    // ASSERT ends the test if the parent never got WM_DRAWITEM, since drawn would be empty below.
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawnId, 42u);
    EXPECT_EQ(drawn->CtlType, UINT(ODT_BUTTON));
    EXPECT_EQ(drawn->CtlID, 42u);
    EXPECT_EQ(drawn->itemAction, UINT(ODA_DRAWENTIRE));
    EXPECT_EQ(drawn->itemState, c.state);
    EXPECT_EQ(drawn->hwndItem, button);
    EXPECT_EQ(drawn->hDC, dc);
    EXPECT_EQ(drawn->rcItem.left, 0);
    EXPECT_EQ(drawn->rcItem.top, 0);
    EXPECT_EQ(drawn->rcItem.right, 80);
    EXPECT_EQ(drawn->rcItem.bottom, 30);
    DeleteDC(dc);
}
INSTANTIATE_TEST_SUITE_P(All, ButtonOwnerDraw, testing::ValuesIn(kOwnerDraw),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tam::test
