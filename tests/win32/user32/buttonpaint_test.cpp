// What buttons look like: push buttons, check boxes, radio buttons and
// group boxes in their states, painted together in one window and checked
// by the pixels that tell the states apart.
#include "win32/user32/controlpaint_fixture.h"
#include "win32/user32/paintres.h"

namespace tam::test {
namespace {

enum Show : unsigned { kFocused = 1, kDisabled = 2, kPushed = 4 };

struct ButtonLook {
    const char* name;
    DWORD style;
    UINT check;
    unsigned show;
    int labelColor;  // the system colour of the label's pixels
    int markInk;     // the colour inside the mark of a check box or radio button; -1 when none shows
};

const ButtonLook kButtons[] = {
    {"push", BS_PUSHBUTTON, 0, 0, COLOR_BTNTEXT, -1},
    {"pushFocused", BS_PUSHBUTTON, 0, kFocused, COLOR_BTNTEXT, -1},
    {"pushPushed", BS_PUSHBUTTON, 0, kPushed, COLOR_BTNTEXT, -1},
    {"pushDisabled", BS_PUSHBUTTON, 0, kDisabled, COLOR_GRAYTEXT, -1},
    {"default", BS_DEFPUSHBUTTON, 0, 0, COLOR_BTNTEXT, -1},
    {"check", BS_AUTOCHECKBOX, BST_UNCHECKED, 0, COLOR_WINDOWTEXT, -1},
    {"checked", BS_AUTOCHECKBOX, BST_CHECKED, 0, COLOR_WINDOWTEXT, COLOR_WINDOWTEXT},
    {"indeterminate", BS_AUTO3STATE, BST_INDETERMINATE, 0, COLOR_WINDOWTEXT, COLOR_GRAYTEXT},
    {"checkedDisabled", BS_AUTOCHECKBOX, BST_CHECKED, kDisabled, COLOR_GRAYTEXT, COLOR_GRAYTEXT},
    {"leftText", BS_AUTOCHECKBOX | BS_LEFTTEXT, BST_CHECKED, 0, COLOR_WINDOWTEXT, COLOR_WINDOWTEXT},
    {"radio", BS_AUTORADIOBUTTON | WS_GROUP, BST_UNCHECKED, 0, COLOR_WINDOWTEXT, -1},
    {"radioChecked", BS_AUTORADIOBUTTON | WS_GROUP, BST_CHECKED, 0, COLOR_WINDOWTEXT, COLOR_WINDOWTEXT},
    {"pushLike", BS_AUTOCHECKBOX | BS_PUSHLIKE, BST_CHECKED, 0, COLOR_BTNTEXT, -1},
    {"multiline", BS_PUSHBUTTON | BS_MULTILINE, 0, 0, COLOR_BTNTEXT, -1},
};

TEST_F(ControlPaintTest, ButtonsShowTheirStates) {
    constexpr int kWidth = 120, kHeight = 26;
    std::vector<HWND> buttons;
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        const ButtonLook& b = kButtons[i];
        int x = 8 + int(i % 3) * (kWidth + 8), y = 8 + int(i / 3) * (kHeight + 8);
        LPCWSTR text = (b.style & BS_MULTILINE) ? u"Two &lines of text" : u"&Option";
        HWND button = Make(u"Button", b.style, text, RECT{x, y, x + kWidth, y + kHeight});
        SendMessageW(button, BM_SETCHECK, b.check, 0);
        if (b.show & kFocused) SetFocus(button);
        if (b.show & kPushed) SendMessageW(button, BM_SETSTATE, TRUE, 0);
        if (b.show & kDisabled) EnableWindow(button, FALSE);
        buttons.push_back(button);
    }
    Paint();
    const COLORREF dark = GetSysColor(COLOR_WINDOWTEXT);
    for (size_t i = 0; i < std::size(kButtons); ++i) {
        const ButtonLook& b = kButtons[i];
        SCOPED_TRACE(b.name);
        HWND button = buttons[i];
        const bool marked = (b.style & BS_TYPEMASK) != BS_PUSHBUTTON && (b.style & BS_TYPEMASK) != BS_DEFPUSHBUTTON &&
                            !(b.style & BS_PUSHLIKE);
        // The label: where the mark is not, in its colour; a disabled one
        // has no pixel of the normal text colour.
        RECT label{0, 0, kWidth, kHeight};
        if (marked) {
            if (b.style & BS_LEFTTEXT) label.right -= 16;
            else label.left += 16;
        }
        InflateRect(&label, -3, -3);
        EXPECT_GT(Count(button, label, GetSysColor(b.labelColor)), 10);
        if (b.show & kDisabled) {
            EXPECT_EQ(Count(button, dark), 0);
        }
        // The mark's inside: ink only when checked, of the colour of the state.
        if (marked) {
            RECT mark = (b.style & BS_LEFTTEXT) ? RECT{kWidth - 13, 6, kWidth, 19} : RECT{0, 6, 13, 19};
            InflateRect(&mark, -3, -3);
            if (b.markInk < 0) {
                EXPECT_EQ(Count(button, mark, dark), 0);
                EXPECT_EQ(Count(button, mark, GetSysColor(COLOR_GRAYTEXT)), 0);
            } else {
                EXPECT_GT(Count(button, mark, GetSysColor(b.markInk)), 2);
            }
        }
        // The focus rectangle's dots only on the focused button.
        if (b.show & kFocused) {
            EXPECT_GT(Count(button, FocusDot()), 10);
        } else {
            EXPECT_EQ(Count(button, FocusDot()), 0);
        }
    }
    // The focus moves to a check box: its label gets the dots (around the
    // label only), the push button loses them.
    SetFocus(buttons[6]);
    Paint();
    EXPECT_EQ(Count(buttons[1], FocusDot()), 0);
    EXPECT_GT(Count(buttons[6], RECT{16, 0, 80, 26}, FocusDot()), 10);
    EXPECT_EQ(Count(buttons[6], RECT{80, 0, 120, 26}, FocusDot()), 0);
    // A push button is raised (light top-left edge), sunken while pushed;
    // the default one has the frame's line around it.
    EXPECT_EQ(Pixel(buttons[0], 0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_NE(Pixel(buttons[2], 1, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(Pixel(buttons[4], 0, 0), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(Pixel(buttons[4], kWidth - 1, kHeight / 2), GetSysColor(COLOR_WINDOWFRAME));
}

// Check boxes and group boxes take the brush and text colour the parent
// answers to WM_CTLCOLORSTATIC; push buttons hear WM_CTLCOLORBTN but keep
// the system's colours. A group box paints its frame and the gap for its
// label, and leaves its inside to the parent.
TEST_F(ControlPaintTest, ButtonsTakeTheParentsColours) {
    const COLORREF paper = RGB(255, 220, 160), ink = RGB(0, 0, 200);
    HBRUSH brush = CreateSolidBrush(paper);  // the machine's to free
    std::vector<UINT> asked;
    TheHook() = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (hwnd != parent || (message != WM_CTLCOLORSTATIC && message != WM_CTLCOLORBTN)) return std::nullopt;
        asked.push_back(message);
        SetTextColor(reinterpret_cast<HDC>(wParam), ink);
        return reinterpret_cast<LRESULT>(brush);
    };
    HWND check = Make(u"Button", BS_AUTOCHECKBOX, u"Paper", RECT{10, 10, 130, 36});
    HWND push = Make(u"Button", BS_PUSHBUTTON, u"Push", RECT{10, 50, 130, 76}, 101);
    HWND group = Make(u"Button", BS_GROUPBOX, u"Group", RECT{150, 10, 350, 110}, 102);
    Paint();
    EXPECT_EQ(asked, (std::vector<UINT>{WM_CTLCOLORSTATIC, WM_CTLCOLORBTN, WM_CTLCOLORSTATIC}));
    EXPECT_EQ(Pixel(check, 119, 25), paper);
    EXPECT_GT(Count(check, ink), 10);
    EXPECT_EQ(Count(push, paper), 0);
    EXPECT_EQ(Count(push, ink), 0);
    EXPECT_GT(Count(push, GetSysColor(COLOR_BTNTEXT)), 10);
    // The group box: its label on the parent's paper, the etched line on
    // the left side, the face colour of the parent inside.
    TEXTMETRICW metrics{};
    HDC dc = GetDC(group);
    SelectObject(dc, font);
    GetTextMetricsW(dc, &metrics);
    ReleaseDC(group, dc);
    EXPECT_GT(Count(group, RECT{0, 0, 200, metrics.tmHeight}, ink), 10);
    EXPECT_EQ(Pixel(group, 0, 50), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(Pixel(group, 1, 50), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(Count(group, RECT{3, metrics.tmHeight + 2, 197, 97}, GetSysColor(COLOR_BTNFACE)),
              194 * (97 - metrics.tmHeight - 2));
    TheHook() = nullptr;
}

// An owner-drawn button's parent draws it whole when it is painted, and at
// once with ODA_FOCUS or ODA_SELECT when only its focus or push changes. A
// BS_ICON button shows its image in the middle.
TEST_F(ControlPaintTest, OwnerDrawnAndPictureButtons) {
    std::vector<std::pair<UINT, UINT>> drawn;  // action, state
    TheHook() = [&](HWND hwnd, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (hwnd != parent || message != WM_DRAWITEM) return std::nullopt;
        auto item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        drawn.emplace_back(item->itemAction, item->itemState);
        FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_HIGHLIGHT));
        return TRUE;
    };
    HWND owner = Make(u"Button", BS_OWNERDRAW, u"", RECT{10, 10, 90, 40});
    Paint();
    SetFocus(owner);
    SendMessageW(owner, BM_SETSTATE, TRUE, 0);
    using Drawn = std::vector<std::pair<UINT, UINT>>;
    EXPECT_EQ(drawn, (Drawn{{ODA_DRAWENTIRE, 0}, {ODA_FOCUS, ODS_FOCUS}, {ODA_SELECT, ODS_FOCUS | ODS_SELECTED}}));
    EXPECT_EQ(Count(owner, GetSysColor(COLOR_HIGHLIGHT)), 80 * 30);
    TheHook() = nullptr;

    HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_TEST_PICTURE));
    ASSERT_TRUE(icon);
    HWND picture = Make(u"Button", BS_PUSHBUTTON | BS_ICON, u"Text", RECT{100, 10, 160, 60}, 101);
    SendMessageW(picture, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    Paint();
    EXPECT_EQ(Pixel(picture, 30, 25), RGB(0, 0, 255));
    EXPECT_EQ(Count(picture, GetSysColor(COLOR_BTNTEXT)), 0);  // the image stands for the text
}

}  // namespace
}  // namespace tam::test
