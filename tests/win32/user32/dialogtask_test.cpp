// A whole task in a dialog of every kind of standard control, made from the
// test program's template and run by DialogBoxParamW: the scripted user
// types, chooses, ticks, clicks and tabs as a person, and presses OK; the
// dialog procedure sees the messages a dialog sees on Windows, reads the
// values in its IDOK handler and ends the dialog with a value of them; and
// the picture taken in the middle of the task shows what a person would see.
#include <algorithm>
#include <filesystem>
#include <map>

#include "user32/scripteduser.h"
#include "win32/user32/dialog_fixture.h"
#include "win32/user32/paintres.h"
#include "win32/user32/picture_fixture.h"

namespace tam::test {
namespace {

using w32::ScriptedUser;

// What the dialog procedure read in its IDOK handler.
struct TaskValues {
    std::u16string name, password, model, notes, tray, scale;
    UINT copies = 0;
    BOOL copiesTranslated = FALSE;
    LRESULT paper = -1, colour = -1, port = -1;
    UINT portrait = 0, landscape = 0, oneSided = 0, longEdge = 0, shortEdge = 0;
    UINT collate = 0, staple = 0, booklet = 0;
    int darkness = -1;
};

RECT FieldOf(HWND combo) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    GetComboBoxInfo(combo, &info);
    return info.rcItem;
}

std::u16string ItemText(HWND dialog, int id) {
    WCHAR text[128] = {};
    GetDlgItemTextW(dialog, id, text, 128);
    return text;
}

class DialogTask : public DialogTest {
protected:
    static ScriptedUser::Reporter FailTheTest() {
        return [](const std::string& message) { ADD_FAILURE() << message; };
    }

    // The procedure's own work: filling the lists, drawing the owner-drawn
    // controls, checking the radio buttons and the box it owns, moving the
    // scroll bar, and reading everything when OK comes.
    std::optional<INT_PTR> Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
            case WM_INITDIALOG: {
                this->dialog = dialog;
                for (const char16_t* item : {u"Letter", u"Legal", u"A4", u"A5"})
                    SendDlgItemMessageW(dialog, IDC_TASK_PAPER, CB_ADDSTRING, 0, LPARAM(item));
                for (const char16_t* item : {u"Automatic", u"Tray 1", u"Manual feed"})
                    SendDlgItemMessageW(dialog, IDC_TASK_TRAY, CB_ADDSTRING, 0, LPARAM(item));
                for (const char16_t* item : {u"Black", u"Red", u"Blue"})
                    SendDlgItemMessageW(dialog, IDC_TASK_COLOUR, CB_ADDSTRING, 0, LPARAM(item));
                for (const char16_t* item : {u"100 %", u"75 %", u"50 %"})
                    SendDlgItemMessageW(dialog, IDC_TASK_SCALE, CB_ADDSTRING, 0, LPARAM(item));
                for (const char16_t* item : {u"USB001", u"LPT1:", u"FILE:", u"IP_10.0.0.7"})
                    SendDlgItemMessageW(dialog, IDC_TASK_PORT, LB_ADDSTRING, 0, LPARAM(item));
                // Set by the program: none of these is a person's, so none notifies.
                SetDlgItemTextW(dialog, IDC_TASK_MODEL, u"TX-200");
                SendDlgItemMessageW(dialog, IDC_TASK_PAPER, CB_SETCURSEL, 0, 0);
                SendDlgItemMessageW(dialog, IDC_TASK_COLOUR, CB_SETCURSEL, 0, 0);
                SendDlgItemMessageW(dialog, IDC_TASK_SCALE, CB_SETCURSEL, 0, 0);
                CheckRadioButton(dialog, IDC_TASK_PORTRAIT, IDC_TASK_LANDSCAPE, IDC_TASK_PORTRAIT);
                CheckRadioButton(dialog, IDC_TASK_ONE_SIDED, IDC_TASK_SHORT_EDGE, IDC_TASK_ONE_SIDED);
                SetScrollRange(GetDlgItem(dialog, IDC_TASK_DARKNESS), SB_CTL, 0, 10, FALSE);
                SetScrollPos(GetDlgItem(dialog, IDC_TASK_DARKNESS), SB_CTL, 5, FALSE);
                return TRUE;
            }
            case WM_MEASUREITEM: {
                auto measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
                measured.emplace_back(measure->CtlType, measure->itemID);
                measure->itemHeight = 16;
                SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
                return TRUE;
            }
            case WM_DRAWITEM:
                Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
                SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
                return TRUE;
            case WM_HSCROLL: {
                HWND bar = reinterpret_cast<HWND>(lParam);
                int position = GetScrollPos(bar, SB_CTL);
                if (LOWORD(wParam) == SB_LINERIGHT) SetScrollPos(bar, SB_CTL, position + 1, TRUE);
                if (LOWORD(wParam) == SB_LINELEFT) SetScrollPos(bar, SB_CTL, position - 1, TRUE);
                return TRUE;
            }
            case WM_COMMAND: {
                const int id = LOWORD(wParam), code = HIWORD(wParam);
                // What the buttons show when their click arrives.
                if (code == BN_CLICKED && id >= IDC_TASK_PORTRAIT && id <= IDC_TASK_BOOKLET) {
                    checksAtClick.emplace_back(id, IsDlgButtonChecked(dialog, id));
                    if (id == IDC_TASK_LANDSCAPE) {
                        portraitAtLandscapeClick = IsDlgButtonChecked(dialog, IDC_TASK_PORTRAIT);
                    }
                }
                if (code == BN_CLICKED && id >= IDC_TASK_ONE_SIDED && id <= IDC_TASK_SHORT_EDGE) {
                    CheckRadioButton(dialog, IDC_TASK_ONE_SIDED, IDC_TASK_SHORT_EDGE, id);
                    return TRUE;
                }
                if (code == BN_CLICKED && id == IDC_TASK_COLLATE) {
                    CheckDlgButton(dialog, id, IsDlgButtonChecked(dialog, id) ? BST_UNCHECKED : BST_CHECKED);
                    return TRUE;
                }
                if (code == EN_KILLFOCUS && id == IDC_TASK_NAME) focusAtNameKillFocus = GetFocus();
                if (id == IDOK && code == BN_CLICKED) {
                    ReadValues(dialog);
                    EndDialog(dialog, 1000 + INT_PTR(values.copies));
                    return TRUE;
                }
                if (id == IDCANCEL) {
                    EndDialog(dialog, IDCANCEL);
                    return TRUE;
                }
                return std::nullopt;
            }
            default:
                return std::nullopt;
        }
    }

    void Draw(const DRAWITEMSTRUCT& item) {
        drawn.push_back(item);
        HDC dc = item.hDC;
        if (item.CtlType == ODT_BUTTON) {
            ownerDrawFont = GetCurrentObject(dc, OBJ_FONT);
            dialogFont = reinterpret_cast<HGDIOBJ>(SendMessageW(GetParent(item.hwndItem), WM_GETFONT, 0, 0));
            const bool pressed = (item.itemState & ODS_SELECTED) != 0;
            FillRect(dc, &item.rcItem, GetSysColorBrush(pressed ? COLOR_BTNSHADOW : COLOR_BTNFACE));
            RECT frame = item.rcItem;
            DrawEdge(dc, &frame, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
            SetBkMode(dc, TRANSPARENT);
            DrawTextW(dc, u"Preview", -1, &frame, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            if (item.itemState & ODS_FOCUS) {
                RECT focus = item.rcItem;
                InflateRect(&focus, -4, -4);
                DrawFocusRect(dc, &focus);
            }
            return;
        }
        // A colour list's item: a swatch and the name.
        const bool selected = (item.itemState & ODS_SELECTED) != 0;
        FillRect(dc, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        if (item.itemID == UINT(-1)) return;
        static const COLORREF kSwatch[] = {RGB(0, 0, 0), RGB(220, 0, 0), RGB(0, 0, 220)};
        RECT swatch{item.rcItem.left + 2, item.rcItem.top + 2, item.rcItem.left + 22, item.rcItem.bottom - 2};
        HBRUSH brush = CreateSolidBrush(kSwatch[std::min<UINT>(item.itemID, 2)]);
        FillRect(dc, &swatch, brush);
        DeleteObject(brush);
        WCHAR text[32] = {};
        SendMessageW(item.hwndItem, CB_GETLBTEXT, item.itemID, LPARAM(text));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT label = item.rcItem;
        label.left += 26;
        DrawTextW(dc, text, -1, &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }

    void ReadValues(HWND dialog) {
        values.name = ItemText(dialog, IDC_TASK_NAME);
        values.copies = GetDlgItemInt(dialog, IDC_TASK_COPIES, &values.copiesTranslated, FALSE);
        values.password = ItemText(dialog, IDC_TASK_PASSWORD);
        values.model = ItemText(dialog, IDC_TASK_MODEL);
        values.notes = ItemText(dialog, IDC_TASK_NOTES);
        values.paper = SendDlgItemMessageW(dialog, IDC_TASK_PAPER, CB_GETCURSEL, 0, 0);
        values.tray = ItemText(dialog, IDC_TASK_TRAY);
        values.colour = SendDlgItemMessageW(dialog, IDC_TASK_COLOUR, CB_GETCURSEL, 0, 0);
        values.scale = ItemText(dialog, IDC_TASK_SCALE);
        values.port = SendDlgItemMessageW(dialog, IDC_TASK_PORT, LB_GETCURSEL, 0, 0);
        values.portrait = IsDlgButtonChecked(dialog, IDC_TASK_PORTRAIT);
        values.landscape = IsDlgButtonChecked(dialog, IDC_TASK_LANDSCAPE);
        values.oneSided = IsDlgButtonChecked(dialog, IDC_TASK_ONE_SIDED);
        values.longEdge = IsDlgButtonChecked(dialog, IDC_TASK_LONG_EDGE);
        values.shortEdge = IsDlgButtonChecked(dialog, IDC_TASK_SHORT_EDGE);
        values.collate = IsDlgButtonChecked(dialog, IDC_TASK_COLLATE);
        values.staple = IsDlgButtonChecked(dialog, IDC_TASK_STAPLE);
        values.booklet = IsDlgButtonChecked(dialog, IDC_TASK_BOOKLET);
        values.darkness = GetScrollPos(GetDlgItem(dialog, IDC_TASK_DARKNESS), SB_CTL);
    }

    INT_PTR Run(ScriptedUser::DialogAnswer answer) {
        TheDialogHook() = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
            return Procedure(hwnd, message, wParam, lParam);
        };
        ScriptedUser user(FailTheTest());
        user.AnswerDialogTemplate(IDD_EVERY_CONTROL, std::move(answer));
        INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_EVERY_CONTROL), nullptr,
                                         LoggingDialogProc, 0);
        EXPECT_TRUE(user.UnansweredDialogs().empty());
        return result;
    }

    HWND dialog = nullptr;
    TaskValues values;
    std::vector<DRAWITEMSTRUCT> drawn;
    std::vector<std::pair<int, UINT>> checksAtClick;
    std::vector<std::pair<UINT, UINT>> measured;  // (CtlType, itemID)
    UINT portraitAtLandscapeClick = 99;
    HWND focusAtNameKillFocus = nullptr;
    HWND copiesEdit = nullptr;
    HGDIOBJ ownerDrawFont = nullptr, dialogFont = reinterpret_cast<HGDIOBJ>(1);
};

// A person's task from start to end; the dialog ends with Enter (on a
// control that is no push button) or with a click on OK.
class DialogTaskEnding : public DialogTask, public testing::WithParamInterface<bool> {};

TEST_P(DialogTaskEnding, APersonFillsInEveryControlAndPressesOk) {
    const bool withEnter = GetParam();
    HWND ok = nullptr;
    Picture whole, staple, booklet, collate, paper, colour, port, portrait, landscape, model, scale, bitmap;
    Picture scaleAtStart;
    int paperClientWidth = 0, paperWindowWidth = -1;
    DWORD nameStyle = 0, nameExStyle = 0;
    RECT portSelection{}, paperField{}, colourField{};
    std::map<int, HWND> controls;
    const INT_PTR result = Run([&](ScriptedUser& u, HWND hwnd) {
        auto item = [&](int id) { return u.Control(hwnd, id); };
        ok = item(IDOK);
        scaleAtStart = TakePicture(GetDlgItem(item(IDC_TASK_SCALE), 1001));  // the simple combo box's edit
        // The first tab stop has the focus: typing goes there, Tab moves on.
        EXPECT_EQ(GetFocus(), item(IDC_TASK_NAME));
        EXPECT_TRUE(u.Type(item(IDC_TASK_NAME), u"Office laser")) << u.LastFailure();
        EXPECT_TRUE(u.Press(VK_TAB));
        EXPECT_EQ(GetFocus(), item(IDC_TASK_COPIES));
        copiesEdit = item(IDC_TASK_COPIES);
        EXPECT_TRUE(u.Type(item(IDC_TASK_COPIES), u"3x2"));  // a number takes no letter
        EXPECT_TRUE(u.Press(VK_TAB));
        EXPECT_TRUE(u.Type(item(IDC_TASK_PASSWORD), u"pw"));
        EXPECT_TRUE(u.Type(item(IDC_TASK_MODEL), u"Z")) << u.LastFailure();  // read-only: takes the focus, not the key
        EXPECT_EQ(GetFocus(), item(IDC_TASK_MODEL));
        EXPECT_TRUE(u.Type(item(IDC_TASK_NOTES), u"Floor 2\rRoom 7")) << u.LastFailure();  // Enter is a new line here
        EXPECT_TRUE(u.Choose(item(IDC_TASK_PAPER), u"A4")) << u.LastFailure();
        EXPECT_TRUE(u.Choose(item(IDC_TASK_TRAY), u"Manual feed")) << u.LastFailure();
        EXPECT_TRUE(u.Choose(item(IDC_TASK_COLOUR), u"Blue")) << u.LastFailure();
        EXPECT_TRUE(u.Choose(item(IDC_TASK_SCALE), u"50 %")) << u.LastFailure();
        EXPECT_TRUE(u.Choose(item(IDC_TASK_PORT), u"LPT1:")) << u.LastFailure();
        EXPECT_TRUE(u.Click(item(IDC_TASK_LANDSCAPE))) << u.LastFailure();
        EXPECT_TRUE(u.Click(item(IDC_TASK_LONG_EDGE))) << u.LastFailure();
        EXPECT_TRUE(u.Click(item(IDC_TASK_PREVIEW))) << u.LastFailure();
        EXPECT_TRUE(u.Click(item(IDC_TASK_MORE))) << u.LastFailure();
        // The right arrow of the scroll bar.
        RECT bar{};
        GetClientRect(item(IDC_TASK_DARKNESS), &bar);
        EXPECT_TRUE(u.ClickAt(item(IDC_TASK_DARKNESS), POINT{bar.right - bar.bottom / 2, bar.bottom / 2}));
        EXPECT_TRUE(u.Tick(item(IDC_TASK_COLLATE), true)) << u.LastFailure();
        EXPECT_TRUE(u.Tick(item(IDC_TASK_STAPLE), true)) << u.LastFailure();
        EXPECT_TRUE(u.Click(item(IDC_TASK_BOOKLET)));  // checked, and then
        EXPECT_TRUE(u.Click(item(IDC_TASK_BOOKLET)));  // the third state
        EXPECT_EQ(GetFocus(), item(IDC_TASK_BOOKLET));

        // What a person sees now.
        EXPECT_TRUE(u.SavePng(hwnd, w32::FromUtf8((machineFolder() / "every_control.png").string())));
        whole = TakePicture(hwnd, "dialog_every_control");
        staple = TakePicture(item(IDC_TASK_STAPLE));
        booklet = TakePicture(item(IDC_TASK_BOOKLET));
        collate = TakePicture(item(IDC_TASK_COLLATE));
        paper = TakePicture(item(IDC_TASK_PAPER));
        colour = TakePicture(item(IDC_TASK_COLOUR));
        port = TakePicture(item(IDC_TASK_PORT));
        portrait = TakePicture(item(IDC_TASK_PORTRAIT));
        landscape = TakePicture(item(IDC_TASK_LANDSCAPE));
        model = TakePicture(item(IDC_TASK_MODEL));
        scale = TakePicture(item(IDC_TASK_SCALE));
        bitmap = TakePicture(item(IDC_TASK_BITMAP));
        RECT window{}, client{};
        GetWindowRect(item(IDC_TASK_PAPER), &window);
        GetClientRect(item(IDC_TASK_PAPER), &client);
        paperClientWidth = client.right;
        paperWindowWidth = window.right - window.left;
        nameExStyle = DWORD(GetWindowLongW(item(IDC_TASK_NAME), GWL_EXSTYLE));
        nameStyle = DWORD(GetWindowLongW(item(IDC_TASK_NAME), GWL_STYLE));
        SendMessageW(item(IDC_TASK_PORT), LB_GETITEMRECT, 1, LPARAM(&portSelection));
        paperField = FieldOf(item(IDC_TASK_PAPER));
        colourField = FieldOf(item(IDC_TASK_COLOUR));
        for (int id : {IDC_TASK_NAME, IDC_TASK_MODEL, IDC_TASK_PORT, IDC_TASK_DARKNESS, IDOK, IDC_TASK_STAPLE})
            controls[id] = item(id);

        if (withEnter) {
            EXPECT_TRUE(u.Press(VK_TAB));
            EXPECT_EQ(GetFocus(), item(IDC_TASK_PREVIEW));  // an owner-drawn button: Enter is the default's
            EXPECT_TRUE(u.Press(VK_RETURN));
        } else {
            EXPECT_TRUE(u.Click(ok)) << u.LastFailure();
        }
    });

    // DialogBoxParamW answers EndDialog's value; the IDOK handler read
    // what the person chose.
    EXPECT_EQ(result, 1032);
    EXPECT_EQ(values.name, u"Office laser");
    EXPECT_EQ(values.copies, 32u);
    EXPECT_TRUE(values.copiesTranslated);
    EXPECT_EQ(values.password, u"pw");
    EXPECT_EQ(values.model, u"TX-200");
    EXPECT_EQ(values.notes, u"Floor 2\r\nRoom 7");
    EXPECT_EQ(values.paper, 2);
    EXPECT_EQ(values.tray, u"Manual feed");
    EXPECT_EQ(values.colour, 2);
    EXPECT_EQ(values.scale, u"50 %");
    EXPECT_EQ(values.port, 1);
    EXPECT_EQ(values.portrait, UINT(BST_UNCHECKED));
    EXPECT_EQ(values.landscape, UINT(BST_CHECKED));
    EXPECT_EQ(values.oneSided, UINT(BST_UNCHECKED));
    EXPECT_EQ(values.longEdge, UINT(BST_CHECKED));
    EXPECT_EQ(values.shortEdge, UINT(BST_UNCHECKED));
    EXPECT_EQ(values.collate, UINT(BST_CHECKED));
    EXPECT_EQ(values.staple, UINT(BST_CHECKED));
    EXPECT_EQ(values.booklet, UINT(BST_INDETERMINATE));
    EXPECT_EQ(values.darkness, 6);
    EXPECT_FALSE(IsWindow(dialog));

    // The procedure's first messages: the font, the owner-drawn combo box
    // measuring its field (-1) and its items (0) while it is made, and
    // then WM_INITDIALOG, before any notification.
    std::vector<UINT> first;
    for (const auto& m : Logged()) {
        if (m.hwnd != dialog) continue;
        first.push_back(m.message);
        if (m.message == WM_INITDIALOG) break;
    }
    EXPECT_EQ(first, (std::vector<UINT>{WM_SETFONT, WM_MEASUREITEM, WM_MEASUREITEM, WM_INITDIALOG}));
    EXPECT_EQ(measured, (std::vector<std::pair<UINT, UINT>>{{ODT_COMBOBOX, UINT(-1)}, {ODT_COMBOBOX, 0}}));

    // Every notification, in order: SetDlgItemTextW's change in
    // WM_INITDIALOG and no other from what the program set; a change per
    // character typed (none for a key a number or read-only edit refuses);
    // the combo boxes' and the list's notifications of a person's choice;
    // a click for each button; and IDOK from the default button.
    using Notice = std::pair<int, int>;
    std::vector<Notice> expected{{IDC_TASK_MODEL, EN_UPDATE}, {IDC_TASK_MODEL, EN_CHANGE}};
    auto edit = [&](int id, int changes) {
        expected.push_back({id, EN_SETFOCUS});
        for (int i = 0; i < changes; ++i) {
            expected.push_back({id, EN_UPDATE});
            expected.push_back({id, EN_CHANGE});
        }
        expected.push_back({id, EN_KILLFOCUS});
    };
    edit(IDC_TASK_NAME, 12);
    edit(IDC_TASK_COPIES, 2);
    edit(IDC_TASK_PASSWORD, 2);
    edit(IDC_TASK_MODEL, 0);
    edit(IDC_TASK_NOTES, 14);
    for (int id : {IDC_TASK_PAPER, IDC_TASK_TRAY, IDC_TASK_COLOUR}) {
        for (int code : {CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE, CBN_KILLFOCUS})
            expected.push_back({id, code});
    }
    for (int code : {CBN_SETFOCUS, CBN_SELENDOK, CBN_SELCHANGE, CBN_KILLFOCUS})
        expected.push_back({IDC_TASK_SCALE, code});
    for (int code : {LBN_SETFOCUS, LBN_SELCHANGE, LBN_KILLFOCUS}) expected.push_back({IDC_TASK_PORT, code});
    for (int id : {IDC_TASK_LANDSCAPE, IDC_TASK_LONG_EDGE, IDC_TASK_PREVIEW}) expected.push_back({id, BN_CLICKED});
    expected.push_back({IDC_TASK_MORE, STN_CLICKED});
    for (int id : {IDC_TASK_COLLATE, IDC_TASK_STAPLE, IDC_TASK_BOOKLET, IDC_TASK_BOOKLET, IDOK})
        expected.push_back({id, BN_CLICKED});
    std::vector<Notice> seen;
    HWND okSender = nullptr;
    for (const auto& m : All(dialog, WM_COMMAND)) {
        seen.push_back({LOWORD(m.wParam), HIWORD(m.wParam)});
        if (LOWORD(m.wParam) == IDOK) okSender = reinterpret_cast<HWND>(m.lParam);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(okSender, ok);
    // GetFocus during EN_KILLFOCUS answers the window taking the focus.
    EXPECT_EQ(focusAtNameKillFocus, copiesEdit);
    // Automatic buttons have changed their check when their click arrives
    // (the automatic radio button has cleared its group); the others wait
    // for the procedure.
    EXPECT_EQ(checksAtClick, (std::vector<std::pair<int, UINT>>{{IDC_TASK_LANDSCAPE, BST_CHECKED},
                                                                {IDC_TASK_LONG_EDGE, BST_UNCHECKED},
                                                                {IDC_TASK_COLLATE, BST_UNCHECKED},
                                                                {IDC_TASK_STAPLE, BST_CHECKED},
                                                                {IDC_TASK_BOOKLET, BST_CHECKED},
                                                                {IDC_TASK_BOOKLET, BST_INDETERMINATE}}));
    EXPECT_EQ(portraitAtLandscapeClick, UINT(BST_UNCHECKED));
    // The scroll bar's arrow: a line, then the end of scrolling.
    std::vector<WPARAM> scrolls;
    for (const auto& m : All(dialog, WM_HSCROLL)) scrolls.push_back(LOWORD(m.wParam));
    EXPECT_EQ(scrolls, (std::vector<WPARAM>{SB_LINERIGHT, SB_ENDSCROLL}));
    // The owner-drawn button is drawn pushed while the button is down.
    auto pushed = std::find_if(drawn.begin(), drawn.end(), [](const DRAWITEMSTRUCT& d) {
        return d.CtlType == ODT_BUTTON && d.itemAction == ODA_SELECT && (d.itemState & ODS_SELECTED);
    });
    ASSERT_NE(pushed, drawn.end());
    EXPECT_EQ(pushed->CtlID, UINT(IDC_TASK_PREVIEW));
    EXPECT_EQ(pushed->itemState, UINT(ODS_SELECTED | ODS_FOCUS));
    // Each kind of control asked the dialog for its colours.
    for (auto [message, id] : {std::pair<UINT, int>{WM_CTLCOLOREDIT, IDC_TASK_NAME},
                               {WM_CTLCOLORSTATIC, IDC_TASK_MODEL},  // read-only
                               {WM_CTLCOLORLISTBOX, IDC_TASK_PORT},
                               {WM_CTLCOLORSCROLLBAR, IDC_TASK_DARKNESS},
                               {WM_CTLCOLORBTN, IDOK},
                               {WM_CTLCOLORSTATIC, IDC_TASK_STAPLE}}) {
        auto asks = All(dialog, message);
        EXPECT_TRUE(std::any_of(asks.begin(), asks.end(),
                                [&](const LoggedMessage& m) { return m.lParam == LPARAM(controls[id]); }))
            << MessageName(message) << " from " << id;
    }

    // The picture in the middle of the task: the check marks black (grey
    // for the third state) in the boxes, the focus rectangle round the
    // focused box's label only, the radio dot where it is checked, the
    // drop-down list's text and the owner-drawn swatch in the combo boxes'
    // fields, the list's selection highlighted, and the read-only edit on
    // the face colour.
    const COLORREF black = GetSysColor(COLOR_WINDOWTEXT), grey = GetSysColor(COLOR_GRAYTEXT);
    const COLORREF face = GetSysColor(COLOR_BTNFACE), dot = face ^ 0xFFFFFF;
    auto inside = [](const Picture& box) {  // the 9 pixels inside the 13-pixel mark
        const int top = (box.height - 13) / 2;
        return RECT{2, top + 2, 11, top + 11};
    };
    EXPECT_GT(collate.Count(black, inside(collate)), 12);
    EXPECT_GT(staple.Count(black, inside(staple)), 12);
    EXPECT_EQ(booklet.Count(black, inside(booklet)), 0);
    EXPECT_GT(booklet.Count(grey, inside(booklet)), 12);
    EXPECT_GT(booklet.Count(dot), 30);
    EXPECT_EQ(staple.Count(dot), 0);
    EXPECT_EQ(collate.Count(dot), 0);
    EXPECT_EQ(landscape.At(6, landscape.height / 2), black);
    EXPECT_EQ(portrait.At(6, portrait.height / 2), GetSysColor(COLOR_WINDOW));
    EXPECT_GT(paper.Count(black, paperField), 10);
    EXPECT_GT(colour.Count(RGB(0, 0, 220), colourField), 100);
    const int selectionArea = (portSelection.right - portSelection.left) * (portSelection.bottom - portSelection.top);
    EXPECT_GT(port.Count(GetSysColor(COLOR_HIGHLIGHT), portSelection), selectionArea / 2);
    EXPECT_GT(model.Count(face), model.width * model.height / 2);
    // The bordered edit has the 3-D look, a sunken client edge; the
    // combo box's scroll bar is its list's, not its own; the simple combo
    // box's field is in a sunken edge, its text selected only while it
    // has the focus; the bitmap is stretched over its static.
    EXPECT_FALSE(nameStyle & WS_BORDER);
    EXPECT_TRUE(nameExStyle & WS_EX_CLIENTEDGE);
    EXPECT_EQ(paperClientWidth, paperWindowWidth);
    EXPECT_EQ(scale.At(0, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(scaleAtStart.Count(GetSysColor(COLOR_HIGHLIGHT)), 0);
    EXPECT_GT(bitmap.Count(RGB(255, 0, 0)), 20);
    EXPECT_EQ(ownerDrawFont, dialogFont);
    EXPECT_GT(whole.Count(face), whole.width * whole.height / 2);
}

INSTANTIATE_TEST_SUITE_P(All, DialogTaskEnding, testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "Enter" : "ClickOnOk"); });

}  // namespace
}  // namespace tam::test
