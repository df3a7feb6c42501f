// Dialogs made from templates: the messages in Windows' order, controls
// placed in dialog units of the template's font, the dialog class, and
// DefDlgProcW's answers.
#include "win32/user32/dialog_fixture.h"

#include "machine/debuglog.h"

namespace tam::test {
namespace {

// Adds nothing to DialogTest; it gives the plain tests the suite name Dialog, and Reposition
// derives from it to share the same fixture.
class Dialog : public DialogTest {};

// The base units of a font as Windows defines them: the average width of
// the 52 letters (their extent over 26, halved with rounding) and tmHeight.
SIZE MeasureBaseUnits(HFONT font) {
    // A memory DC compatible with the screen is enough to measure the font. Example: an extent of
    // 338 gives 338/26 = 13, then (13 + 1)/2 = 7, so an average of 6.5 rounds up to 7.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE extent{};
    GetTextExtentPoint32W(dc, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &extent);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // The previous object is selected back in before the DC is deleted; the font belongs to the
    // caller, such as the dialog, and is not freed here.
    SelectObject(dc, old);
    DeleteDC(dc);
    return SIZE{(extent.cx / 26 + 1) / 2, metrics.tmHeight};
}

// One horizontal dialog unit is a quarter of the base width and one vertical unit an eighth of the
// height. Right and bottom are mapped from x+cx and y+cy as points, as MapDialogRect maps a RECT's
// four fields, not from the size alone. Example: units {6, 13} and x 50, y 5 give left
// MulDiv(50,6,4) = 75 and top MulDiv(5,13,8) = 8.
RECT InDialogUnits(int x, int y, int cx, int cy, SIZE units) {
    return RECT{MulDiv(x, units.cx, 4), MulDiv(y, units.cy, 8), MulDiv(x + cx, units.cx, 4),
                MulDiv(y + cy, units.cy, 8)};
}

RECT ChildRect(HWND dialog, HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    // With a count of 2, the RECT is treated as two POINTs, turning the screen rectangle into the
    // dialog's client coordinates.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Compares field by field, so a failure names the edge that differs.
void ExpectRect(const RECT& actual, const RECT& expected) {
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
}

TEST_F(Dialog, ProcedureGetsTheFontThenEachControlIsMadeThenInitDialog) {
    // 0x5150 is only a marker; the check at 243 expects it back as WM_INITDIALOG's lParam.
    HWND dialog = MakeDialog(IDD_SETTINGS, nullptr, 0x5150);
    ASSERT_NE(dialog, nullptr);
    // Turns handles into short labels. Messages to windows missing from this map are skipped at
    // 226.
    std::map<HWND, std::string> names{{dialog, "dialog"}};
    const std::pair<int, const char*> ids[] = {{IDC_LABEL, "label"},       {IDC_USERNAME, "name"},
                                               {IDC_PORTRAIT, "portrait"}, {IDC_LANDSCAPE, "landscape"},
                                               {IDC_SEPIA, "sepia"},       {IDC_HIDDEN, "hidden"},
                                               {IDC_APPLY, "apply"},       {IDOK, "ok"},
                                               {IDCANCEL, "cancel"}};
    // The order expected: the dialog's WM_SETFONT, then WM_CREATE and WM_SETFONT for each control
    // in template order, and WM_INITDIALOG last.
    std::vector<std::string> expected{"dialog:setfont"};
    for (auto [id, name] : ids) {
        names[Item(dialog, id)] = name;
        expected.push_back(std::string(name) + ":create");
        expected.push_back(std::string(name) + ":setfont");
    }
    expected.push_back("dialog:initdialog");
    std::vector<std::string> seen;
    for (const auto& m : Logged()) {
        auto it = names.find(m.hwnd);
        if (it == names.end()) continue;
        if (m.message == WM_SETFONT) seen.push_back(it->second + ":setfont");
        if (m.message == WM_CREATE) seen.push_back(it->second + ":create");
        if (m.message == WM_INITDIALOG) seen.push_back(it->second + ":initdialog");
    }
    EXPECT_EQ(seen, expected);

    // Controls are children in template order, with WS_EX_NOPARENTNOTIFY.
    HWND previous = nullptr;
    // previous starts as null, so the first control must have no sibling above it, and each later
    // one must sit right after the one before.
    for (auto [id, name] : ids) {
        HWND control = Item(dialog, id);
        EXPECT_EQ(GetWindow(control, GW_HWNDPREV), previous) << name;
        EXPECT_TRUE(GetWindowLongW(control, GWL_EXSTYLE) & WS_EX_NOPARENTNOTIFY) << name;
        previous = control;
    }
    LoggedMessage init = First(dialog, WM_INITDIALOG);
    // IDC_LABEL comes first in the template, but the first tab stop is what arrives in wParam.
    EXPECT_EQ(reinterpret_cast<HWND>(init.wParam), Item(dialog, IDC_USERNAME));  // the first tab stop
    EXPECT_EQ(init.lParam, 0x5150);
    // The procedure never sees creation itself.
    EXPECT_TRUE(All(dialog, WM_CREATE).empty());
    DestroyWindow(dialog);
}

TEST_F(Dialog, InitDialogAnsweringTrueFocusesTheFirstTabStopAndSelectsItsText) {
    // With no hook set, LoggingDialogProc answers TRUE to WM_INITDIALOG, which lets the dialog
    // manager set the focus.
    HWND dialog = MakeDialog(IDD_SETTINGS);
    ASSERT_NE(dialog, nullptr);
    HWND name = Item(dialog, IDC_USERNAME);
    EXPECT_EQ(GetFocus(), name);
    // The focus change sends the edit a single EM_SETSEL(0, -1), which selects all of its text.
    auto selections = All(name, EM_SETSEL);
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0].wParam, 0u);
    EXPECT_EQ(selections[0].lParam, -1);
    DestroyWindow(dialog);
}

TEST_F(Dialog, InitDialogAnsweringFalseLeavesTheFocusAlone) {
    HWND other = Make(WS_POPUP | WS_VISIBLE);
    SetFocus(other);
    // Any message other than WM_INITDIALOG falls through to LoggingDialogProc's default answer.
    // TearDown clears the hook, so it cannot leak into later tests.
    TheDialogHook() = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<INT_PTR> {
        if (message == WM_INITDIALOG) return FALSE;
        return std::nullopt;
    };
    HWND dialog = MakeDialog(IDD_SETTINGS);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(GetFocus(), other);
    EXPECT_FALSE(IsWindowVisible(dialog));  // the template has no WS_VISIBLE
    DestroyWindow(dialog);
    DestroyWindow(other);
}

TEST_F(Dialog, ControlsAndClientAreaAreTheTemplatesRectanglesInTheFontsUnits) {
    HWND dialog = MakeDialog(IDD_SETTINGS);
    ASSERT_NE(dialog, nullptr);
    auto font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTW lf{};
    ASSERT_EQ(GetObjectW(font, sizeof(lf), &lf), int(sizeof(lf)));
    // The height is -MulDiv(8, 96, 72). That is -10.67, which rounds to -11.
    EXPECT_EQ(lf.lfHeight, -11);  // 8 points at 96 dpi
    EXPECT_EQ(lf.lfWeight, 400);
    EXPECT_EQ(std::u16string(lf.lfFaceName), u"MS Shell Dlg");

    // Every expected rectangle below comes from this font's measured units, not from fixed pixel
    // counts.
    SIZE units = MeasureBaseUnits(font);
    ASSERT_GT(units.cx, 0);
    ExpectRect(ChildRect(dialog, Item(dialog, IDC_USERNAME)), InDialogUnits(50, 5, 100, 12, units));
    ExpectRect(ChildRect(dialog, Item(dialog, IDCANCEL)), InDialogUnits(143, 99, 50, 14, units));
    RECT client{};
    GetClientRect(dialog, &client);
    ExpectRect(client, InDialogUnits(0, 0, 200, 120, units));
    // The template's position (10, 12) and size 200 by 120, given as a rectangle in dialog units.
    RECT mapped{10, 12, 210, 132};
    ASSERT_TRUE(MapDialogRect(dialog, &mapped));
    ExpectRect(mapped, InDialogUnits(10, 12, 200, 120, units));
    // The client area's origin is the template's position (no owner: on the screen).
    POINT origin{0, 0};
    // With no owner, the client origin on the screen must equal the template's position mapped to
    // pixels.
    ClientToScreen(dialog, &origin);
    EXPECT_EQ(origin.x, mapped.left);
    EXPECT_EQ(origin.y, mapped.top);
    DestroyWindow(dialog);
}

TEST_F(Dialog, WithoutAFontTheSystemFontsUnitsAndNoSetFont) {
    HWND dialog = MakeDialog(IDD_PLAIN_NOFONT);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(All(dialog, WM_SETFONT).empty());
    EXPECT_EQ(SendMessageW(dialog, WM_GETFONT, 0, 0), 0);
    // GetDialogBaseUnits packs the width in the low word and the height in the high word; only the
    // width is checked against the system font.
    LONG base = GetDialogBaseUnits();
    SIZE units{LOWORD(base), HIWORD(base)};
    EXPECT_EQ(units.cx, MeasureBaseUnits(static_cast<HFONT>(GetStockObject(SYSTEM_FONT))).cx);
    RECT client{};
    GetClientRect(dialog, &client);
    ExpectRect(client, InDialogUnits(0, 0, 100, 50, units));
    // A static's title given as an ordinal reaches the control as 0xFFFF and the id.
    EXPECT_EQ(GetPropW(Item(dialog, IDC_ICON_STATIC), u"TitleOrdinal"), reinterpret_cast<HANDLE>(7));
    DestroyWindow(dialog);
}

TEST_F(Dialog, TemplateClassCopiedFromTheDialogClassMakesTheDialog) {
    WNDCLASSW wc{};
    // GetClassInfoW with a null instance reads the system dialog class.
    ASSERT_TRUE(GetClassInfoW(nullptr, u"#32770", &wc));
    EXPECT_EQ(wc.cbWndExtra, DLGWINDOWEXTRA);
    // The copy keeps #32770's window procedure and its DLGWINDOWEXTRA bytes, which hold the
    // DWLP_DLGPROC read at 331. Only the instance and the name change.
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = u"ProbeDialogClass";
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND dialog = MakeDialog(IDD_COPIED_CLASS);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ClassOf(dialog), u"ProbeDialogClass");
    EXPECT_EQ(GetWindowLongPtrW(dialog, DWLP_DLGPROC), reinterpret_cast<LONG_PTR>(&LoggingDialogProc));
    EXPECT_EQ(All(dialog, WM_INITDIALOG).size(), 1u);
    EXPECT_EQ(GetFocus(), Item(dialog, IDC_COPIES));
    DestroyWindow(dialog);
}

TEST_F(Dialog, MissingTemplateFailsWithTheResourceError) {
    // Seeding the error with 0xdeadbeef shows that the failing call itself set the error code.
    SetLastError(0xdeadbeef);
    EXPECT_EQ(MakeDialog(999), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    SetLastError(0xdeadbeef);
    // DialogBoxParamW reports failure as -1, not as a null handle.
    EXPECT_EQ(DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(999), nullptr, LoggingDialogProc, 0), -1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
}

TEST_F(Dialog, ControlOfAMissingClassFailsTheDialogUnlessNoFailCreate) {
    SetLastError(0xdeadbeef);
    EXPECT_EQ(MakeDialog(IDD_MISSING_CLASS), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CANNOT_FIND_WND_CLASS));
    // The failure must also destroy the dialog it had begun to build, and the procedure must never
    // get WM_INITDIALOG.
    EXPECT_EQ(FindWindowW(u"#32770", nullptr), nullptr);  // the half-made dialog is gone
    for (const auto& m : Logged()) EXPECT_NE(m.message, UINT(WM_INITDIALOG));

    // Here the dialog survives; only the control of the missing class, IDC_COPIES, is absent.
    HWND dialog = MakeDialog(IDD_MISSING_CLASS_NOFAIL);
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(Item(dialog, IDC_USERNAME), nullptr);
    EXPECT_EQ(Item(dialog, IDC_COPIES), nullptr);
    DestroyWindow(dialog);
}

// DefDlgProcW: a handled message answers DWLP_MSGRESULT, except those whose
// answer is the procedure's own.
TEST_F(Dialog, HandledMessagesAnswerMsgResultOrTheProceduresOwnValue) {
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    // WM_APP+5 answers through DWLP_MSGRESULT. WM_APP+6 claims the message but leaves the word
    // alone. WM_CTLCOLORSTATIC answers with its own return value.
    TheDialogHook() = [brush](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<INT_PTR> {
        if (message == WM_APP + 5) {
            SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 77);
            return TRUE;
        }
        if (message == WM_APP + 6) return TRUE;  // handled, result left 0
        if (message == WM_CTLCOLORSTATIC) return reinterpret_cast<INT_PTR>(brush);
        return std::nullopt;
    };
    HWND dialog = MakeDialog(IDD_SETTINGS);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(SendMessageW(dialog, WM_APP + 5, 0, 0), 77);
    // The earlier message left 77 in the word, so getting 0 here shows the word is reset before
    // the procedure runs.
    EXPECT_EQ(SendMessageW(dialog, WM_APP + 6, 0, 0), 0);  // the word is cleared before each message
    EXPECT_EQ(SendMessageW(dialog, WM_CTLCOLORSTATIC, 0, 0), reinterpret_cast<LRESULT>(brush));
    // The brush answer did not pass through DWLP_MSGRESULT, which is still 0.
    EXPECT_EQ(GetWindowLongPtrW(dialog, DWLP_MSGRESULT), 0);
    DestroyWindow(dialog);
    DeleteObject(brush);
}

// The dialog's background is the brush it answers to WM_CTLCOLORDLG, or
// the button face when it answers none.
TEST_F(Dialog, BackgroundIsTheBrushTheDialogAnswersForItself) {
    HBRUSH brush = CreateSolidBrush(RGB(10, 200, 30));
    // Runs twice, replacing the hook each time. When it answers none, the hook returns nullopt and
    // LoggingDialogProc answers FALSE.
    for (bool answers : {true, false}) {
        SCOPED_TRACE(answers ? "answers a brush" : "answers none");
        TheDialogHook() = [brush, answers](HWND, UINT message, WPARAM, LPARAM) -> std::optional<INT_PTR> {
            if (answers && message == WM_CTLCOLORDLG) return reinterpret_cast<INT_PTR>(brush);
            return std::nullopt;
        };
        HWND dialog = MakeDialog(IDD_SETTINGS);
        ASSERT_NE(dialog, nullptr);
        ShowWindow(dialog, SW_SHOW);
        // UpdateWindow paints at once, so the pixels read below already show the erased
        // background.
        UpdateWindow(dialog);
        RECT client{};
        GetClientRect(dialog, &client);
        const COLORREF background = answers ? RGB(10, 200, 30) : GetSysColor(COLOR_BTNFACE);
        HDC dc = GetDC(dialog);
        EXPECT_EQ(GetPixel(dc, 1, 1), background);
        EXPECT_EQ(GetPixel(dc, client.right - 1, client.bottom - 1), background) << "the far corner";
        ReleaseDC(dialog, dc);
        // In both runs the procedure must have been asked for WM_CTLCOLORDLG.
        EXPECT_FALSE(All(dialog, WM_CTLCOLORDLG).empty());
        DestroyWindow(dialog);
    }
    DeleteObject(brush);
}

// DM_REPOSITION moves a top-level dialog the least it takes to lie on the
// screen: the start and the end of its window, given from the screen's
// right and bottom edges when `fromFar` (size: the dialog's own, or 0 for
// one wider and taller than the screen).
struct RepositionCase {
    // The case's label, printed by PrintTo and used as the test's name.
    const char* name;
    // An offset from the screen's left and top, or, when startFromFar, from its right and bottom
    // edges.
    POINT start;
    bool startFromFar;
    POINT end;
    bool endFromFar;
    // When true, the dialog is resized to 50 by 40 pixels more than the screen before the move.
    bool larger = false;
};
const RepositionCase kReposition[] = {
    {"OnTheScreen", {50, 60}, false, {50, 60}, false},
    {"PastTheRightAndBottom", {-40, -30}, true, {0, 0}, true},
    {"PastTheLeftAndTop", {-25, -35}, false, {0, 0}, false},
    {"PastTheRightOnly", {-10, 80}, true, {0, 80}, true},
    {"LargerThanTheScreen", {-20, -20}, false, {0, 0}, false, true},
};
void PrintTo(const RepositionCase& c, std::ostream* os) { *os << c.name; }

class Reposition : public Dialog, public testing::WithParamInterface<RepositionCase> {};

TEST_P(Reposition, MovesTheDialogOntoTheScreen) {
    const RepositionCase& c = GetParam();
    HWND dialog = MakeDialog(IDD_SETTINGS);
    ASSERT_NE(dialog, nullptr);
    const int screenX = GetSystemMetrics(SM_CXSCREEN), screenY = GetSystemMetrics(SM_CYSCREEN);
    RECT rect{};
    GetWindowRect(dialog, &rect);
    SIZE size{rect.right - rect.left, rect.bottom - rect.top};
    if (c.larger) size = SIZE{screenX + 50, screenY + 40};
    // Example: a screen 1024 wide and a dialog 300 wide. A start x of -40 from the far edge gives
    // 1024 - 300 + 40 = 764, so the right edge is 40 past the screen. An end x of 0 from the far
    // edge gives 724, flush with the right edge.
    auto place = [&](POINT p, bool fromFar) {
        return fromFar ? POINT{screenX - size.cx - p.x, screenY - size.cy - p.y} : p;
    };
    const POINT start = place(c.start, c.startFromFar), end = place(c.end, c.endFromFar);
    SetWindowPos(dialog, nullptr, start.x, start.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    // DM_REPOSITION answers 0. The only effect checked is the window's new position.
    EXPECT_EQ(SendMessageW(dialog, DM_REPOSITION, 0, 0), 0);
    GetWindowRect(dialog, &rect);
    EXPECT_EQ(rect.left, end.x);
    EXPECT_EQ(rect.top, end.y);
    EXPECT_EQ(rect.right - rect.left, size.cx);  // moved, never resized
    EXPECT_EQ(rect.bottom - rect.top, size.cy);
    DestroyWindow(dialog);
}

// Each case is named after its name field, such as All/Reposition.PastTheLeftAndTop.
INSTANTIATE_TEST_SUITE_P(All, Reposition, testing::ValuesIn(kReposition),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dialog, RepositionLeavesAChildDialogWhereItIs) {
    HWND host = MakeDialog(IDD_PAGE_HOST);
    ASSERT_NE(host, nullptr);
    // The page is made with host as its parent window.
    HWND page = MakeDialog(IDD_PAGE, host);
    ASSERT_NE(page, nullptr);
    // SWP_NOSIZE makes the zero size ignored; only the move to (-30, 5000), far off the screen,
    // takes effect.
    SetWindowPos(page, nullptr, -30, 5000, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT before{}, after{};
    GetWindowRect(page, &before);
    EXPECT_EQ(SendMessageW(page, DM_REPOSITION, 0, 0), 0);
    GetWindowRect(page, &after);
    EXPECT_TRUE(EqualRect(&before, &after));
    // Destroying host also destroys the page, which is its child.
    DestroyWindow(host);
}

TEST_F(Dialog, CloseWithoutAnAnswerPostsCancelUnlessCancelIsDisabled) {
    HWND dialog = MakeDialog(IDD_SETTINGS);
    ASSERT_NE(dialog, nullptr);
    HWND cancel = Item(dialog, IDCANCEL);
    // WM_CLOSE is answered at once, while the IDCANCEL command waits in the queue until the pump
    // below.
    EXPECT_EQ(SendMessageW(dialog, WM_CLOSE, 0, 0), 0);
    EXPECT_TRUE(Commands(dialog).empty());  // posted, not sent
    PumpDialog(dialog);
    auto commands = All(dialog, WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, MAKEWPARAM(IDCANCEL, BN_CLICKED));
    EXPECT_EQ(reinterpret_cast<HWND>(commands[0].lParam), cancel);
    // LoggingDialogProc does not act on IDCANCEL, so the dialog stays open.
    EXPECT_TRUE(IsWindow(dialog));

    // With Cancel disabled, WM_CLOSE queues nothing. The log is cumulative, so the count stays at
    // the earlier 1.
    EnableWindow(cancel, FALSE);
    SendMessageW(dialog, WM_CLOSE, 0, 0);
    PumpDialog(dialog);
    EXPECT_EQ(All(dialog, WM_COMMAND).size(), 1u);
    DestroyWindow(dialog);
}

TEST_F(Dialog, FocusIsKeptWhileInactiveAndGivenBackOnActivation) {
    HWND dialog = MakeDialog(IDD_SETTINGS);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
    HWND apply = Item(dialog, IDC_APPLY);
    // An lParam of TRUE means wParam is the control's handle, not a direction.
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(apply), TRUE);
    ASSERT_EQ(GetFocus(), apply);
    HWND other = Make(WS_POPUP | WS_VISIBLE);
    // Activating another window takes the focus away. Reactivating the dialog must return it to
    // Apply, not to the first tab stop.
    SetActiveWindow(other);
    EXPECT_NE(GetFocus(), apply);
    SetActiveWindow(dialog);
    EXPECT_EQ(GetFocus(), apply);
    DestroyWindow(other);
    DestroyWindow(dialog);
}

// Templates built in memory, in a GlobalAlloc block of exactly their size.
class TemplateWriter {
public:
    // Writes the value's bytes in the host's order, which is little-endian, as the template format
    // expects.
    void Word(WORD w) { Put(&w, sizeof(w)); }
    void DWord(DWORD d) { Put(&d, sizeof(d)); }
    // Writes UTF-16 units followed by a zero word, the form the template uses for names, titles
    // and the face.
    void String(std::u16string_view s) {
        for (char16_t c : s) Word(WORD(c));
        Word(0);
    }
    // Pads from the start of the vector. The block is allocated aligned, so item templates start
    // on DWORD boundaries.
    void Align() {
        while (bytes.size() % 4) bytes.push_back(0);
    }
    void Put(const void* p, size_t n) {
        auto b = static_cast<const BYTE*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
    std::vector<BYTE> bytes;
};

struct TemplateShape {
    const char* name;
    bool extended;
    // Written as the template's item count; it can differ from items, the number of items actually
    // written.
    WORD declaredItems;
    int items;
    WORD classAtom;  // 0: the class "ProbeEdit" by name
    // The count word written before each item's creation data. creationGiven is the number of 0x2A
    // bytes that actually follow.
    WORD creationDeclared;
    WORD creationGiven;
    // Bytes cut from the end after building, to make a template that ends partway through.
    size_t cut;  // bytes taken off the end
};

std::vector<BYTE> BuildTemplate(const TemplateShape& s) {
    TemplateWriter w;
    const DWORD style = DS_SETFONT | WS_POPUP | WS_CAPTION;
    if (s.extended) {
        // The extended header opens with version 1 and the 0xFFFF signature, which sets it apart
        // from a classic template, whose first field is the style.
        w.Word(1);
        w.Word(0xFFFF);
        w.DWord(0);  // help id
        w.DWord(0);  // extended style
        w.DWord(style);
    } else {
        w.DWord(style);
        w.DWord(0);
    }
    w.Word(s.declaredItems);
    // Position (0, 0) and size 100 by 50 in dialog units.
    for (short v : {short(0), short(0), short(100), short(50)}) w.Word(WORD(v));
    w.Word(0);  // no menu
    w.Word(0);  // the dialog class
    w.String(u"Built");
    // A point size of 8. DS_SETFONT in the style makes the font fields follow the title.
    w.Word(8);
    if (s.extended) {
        w.Word(400);
        w.Put("\0\1", 2);  // not italic, DEFAULT_CHARSET
    }
    w.String(u"MS Shell Dlg");
    // Example: "HeaderCutShort" removes 54 bytes from an extended header of 74 (16 fixed, 2 count,
    // 8 rectangle, 2 menu, 2 class, 12 title, 6 font fields, 26 face). That leaves 20 bytes, which
    // end inside the rectangle.
    for (int i = 0; i < s.items; ++i) {
        w.Align();
        const DWORD itemStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        if (s.extended) {
            w.DWord(0);
            w.DWord(0);
            w.DWord(itemStyle);
        } else {
            w.DWord(itemStyle);
            w.DWord(0);
        }
        // Each item sits 15 dialog units below the one before.
        for (short v : {short(5), short(5 + 15 * i), short(40), short(12)}) w.Word(WORD(v));
        // The control id is a DWORD in the extended form and a WORD in the classic one.
        if (s.extended)
            w.DWord(DWORD(1200 + i));
        else
            w.Word(WORD(1200 + i));
        if (s.classAtom) {
            w.Word(0xFFFF);
            w.Word(s.classAtom);
        } else {
            w.String(u"ProbeEdit");
        }
        w.Word(0);  // no title
        w.Word(s.creationDeclared);
        // Example: "ItemCutInItsClassName" cuts 6 bytes. That removes this count word, the title
        // word and the class name's terminator.
        for (WORD k = 0; k < s.creationGiven; ++k) w.Put("\x2A", 1);
    }
    w.bytes.resize(w.bytes.size() - s.cut);
    return w.bytes;
}

HGLOBAL InBlock(const std::vector<BYTE>& bytes) {
    // A GMEM_FIXED handle is the block's address, so it is copied into directly. Its exact size
    // puts any read past the template outside the block.
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, bytes.size());
    std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

void PrintTo(const TemplateShape& shape, std::ostream* os) { *os << shape.name; }

class MalformedTemplate : public DialogTest, public testing::WithParamInterface<TemplateShape> {};

TEST_P(MalformedTemplate, FailsTheDialogWithoutReadingPastItsEnd) {
    HGLOBAL block = InBlock(BuildTemplate(GetParam()));
    auto dialogTemplate = static_cast<LPCDLGTEMPLATEW>(block);
    // Clearing the debug log first means the refusal text found at 610 comes from this call.
    w32::DebugLogClear();
    SetLastError(0xdeadbeef);
    EXPECT_EQ(CreateDialogIndirectParamW(nullptr, dialogTemplate, nullptr, LoggingDialogProc, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_NE(w32::DebugLogText().find("dialog template refused"), std::string::npos);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, dialogTemplate, nullptr, LoggingDialogProc, 0), -1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // The log is filled only by the test's procedures, so it stays empty when no window was made.
    EXPECT_TRUE(Logged().empty());  // no window was made
    GlobalFree(block);
}

const TemplateShape kMalformed[] = {
    {"CountPromisesAMissingItem", true, 2, 1, 0, 0, 0, 0},
    {"ClassicCountPromisesAMissingItem", false, 3, 2, 0, 0, 0, 0},
    {"CreationDataRunsPastTheEnd", true, 1, 1, 0, 8, 2, 0},
    {"FaceLosesItsTerminator", true, 0, 0, 0, 0, 0, 2},
    {"HeaderCutShort", true, 0, 0, 0, 0, 0, 54},
    {"UnknownControlAtom", true, 1, 1, 0x0090, 0, 0, 0},
    {"ItemCutInItsClassName", false, 1, 1, 0, 0, 0, 6},
};
INSTANTIATE_TEST_SUITE_P(All, MalformedTemplate, testing::ValuesIn(kMalformed),
                         [](const testing::TestParamInfo<TemplateShape>& info) { return info.param.name; });

TEST_F(Dialog, InMemoryTemplatesOfBothFormsMakeTheirControlsWithCreationData) {
    for (bool extended : {true, false}) {
        // An extended or classic template with two declared and two written items of class
        // ProbeEdit, each with a count of 4 followed by 4 bytes.
        TemplateShape shape{"", extended, 2, 2, 0, 4, 4, 0};
        HGLOBAL block = InBlock(BuildTemplate(shape));
        HWND dialog = CreateDialogIndirectParamW(nullptr, static_cast<LPCDLGTEMPLATEW>(block), nullptr,
                                                 LoggingDialogProc, 0);
        ASSERT_NE(dialog, nullptr) << extended;
        for (int id : {1200, 1201}) {
            HWND control = Item(dialog, id);
            ASSERT_NE(control, nullptr) << id;
            EXPECT_EQ(ClassOf(control), u"ProbeEdit");
            // The control's WM_CREATE gets the count word and the bytes after it.
            EXPECT_EQ(GetPropW(control, u"CreationCount"), reinterpret_cast<HANDLE>(4));
            // The first two 0x2A bytes, read as one little-endian word.
            EXPECT_EQ(GetPropW(control, u"CreationFirst"), reinterpret_cast<HANDLE>(0x2A2A));
        }
        WCHAR title[16];
        GetWindowTextW(dialog, title, 16);
        EXPECT_EQ(std::u16string(title), u"Built");
        DestroyWindow(dialog);
        GlobalFree(block);
    }
}

// A template's font is sized at the screen's resolution: its points become
// pixels at LOGPIXELSY, and the dialog's units, its controls and its size
// follow the font.
struct DpiFontCase {
    DWORD dpi;
    // Equal to -MulDiv(8, dpi, 72).
    LONG height;  // lfHeight of 8 points
};

void PrintTo(const DpiFontCase& c, std::ostream* os) { *os << c.dpi << " dpi"; }

class DialogAtResolution : public DialogTest, public testing::WithParamInterface<DpiFontCase> {
protected:
    // The fixture's machine settings, with the screen's dpi replaced by the case's.
    w32::MachineSettings MakeSettings() const override {
        w32::MachineSettings settings = DialogTest::MakeSettings();
        settings.screenDpi = GetParam().dpi;
        return settings;
    }
};

TEST_P(DialogAtResolution, TemplateFontIsSizedAtTheScreensResolution) {
    HWND dialog = MakeDialog(IDD_SETTINGS);
    ASSERT_NE(dialog, nullptr);
    auto font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTW lf{};
    ASSERT_EQ(GetObjectW(font, sizeof(lf), &lf), int(sizeof(lf)));
    EXPECT_EQ(lf.lfHeight, GetParam().height);
    const SIZE units = MeasureBaseUnits(font);
    RECT client{};
    GetClientRect(dialog, &client);
    // The client area must still be 200 by 120 dialog units, measured in the larger font's units.
    ExpectRect(client, InDialogUnits(0, 0, 200, 120, units));
    DestroyWindow(dialog);
}

// 96 dpi gives -10.67 and rounds to -11; 120 gives -13.33 and rounds to -13; 144 gives exactly
// -16.
const DpiFontCase kDpiFonts[] = {{96, -11}, {120, -13}, {144, -16}};

INSTANTIATE_TEST_SUITE_P(All, DialogAtResolution, testing::ValuesIn(kDpiFonts),
                         [](const testing::TestParamInfo<DpiFontCase>& info) {
                             // Gives names such as Dpi120.
                             return "Dpi" + std::to_string(info.param.dpi);
                         });

}  // namespace
}  // namespace tam::test
