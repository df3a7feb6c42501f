// What an edit control paints: its text where the layout puts it (aligned,
// scrolled, as password characters), the selection only while focused or
// with ES_NOHIDESEL, the caret, and its background from WM_CTLCOLOREDIT, or
// WM_CTLCOLORSTATIC when read-only or disabled.
#include "win32/user32/listcombo_fixture.h"
#include "win32/user32/picture_fixture.h"

namespace tam::test {
namespace {

// The test counts pixels of exactly this colour as those painted with the parent's brush.
constexpr COLORREF kParentBrush = RGB(230, 210, 240);

struct EditPaintCase {
    const char* name;
    DWORD style;
    const char16_t* text;
    // Trailing fields have defaults, so each case lists only as many positional values as it
    // needs.
    int selStart = 0, selEnd = 0;
    bool focused = false;
    bool disabled = false;
    int scrollLines = 0;
    COLORREF background = CLR_INVALID;  // the system colour's when CLR_INVALID
};

// The box round the pixels that are neither background nor highlight.
struct Ink {
    // The box starts inverted so the first ink pixel sets all four sides; with a count of 0 it
    // stays inverted.
    RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    int count = 0;
};
Ink InkOf(const Picture& picture, COLORREF background) {
    Ink ink;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            COLORREF p = picture.At(x, y);
            // Highlight pixels are skipped like background, so the highlight fill is not ink, but
            // selected text drawn in the highlight text colour is.
            if (p == background || p == GetSysColor(COLOR_HIGHLIGHT)) continue;
            ++ink.count;
            // The box grows with exclusive right and bottom edges: a single ink pixel at (3, 5)
            // gives {3, 5, 4, 6}.
            ink.box = RECT{std::min<LONG>(ink.box.left, x), std::min<LONG>(ink.box.top, y),
                           std::max<LONG>(ink.box.right, x + 1), std::max<LONG>(ink.box.bottom, y + 1)};
        }
    }
    return ink;
}

class EditPaint : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        brush = CreateSolidBrush(kParentBrush);
        // Only WM_CTLCOLOREDIT is answered, and only while parentColors is set, so the read-only
        // and disabled cases keep their default background.
        TheHook() = [this](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message == WM_CTLCOLOREDIT && parentColors) return reinterpret_cast<LRESULT>(brush);
            return std::nullopt;
        };
    }
    void TearDown() override {
        DeleteObject(brush);
        ControlTest::TearDown();
    }
    HBRUSH brush = nullptr;
    bool parentColors = false;
};

POINT PositionOf(HWND edit, int index) {
    LRESULT at = SendMessageW(edit, EM_POSFROMCHAR, index, 0);
    // The SHORT casts keep coordinates negative for characters scrolled out to the left or above.
    return POINT{SHORT(LOWORD(at)), SHORT(HIWORD(at))};
}

// Measured with DEFAULT_GUI_FONT, the font each control in the test is given, so it matches a line
// of the painted text.
int LineHeight(HWND edit) {
    HDC dc = GetDC(edit);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(edit, dc);
    return metrics.tmHeight;
}

TEST_F(EditPaint, DrawsTextSelectionAndBackground) {
    const COLORREF window = GetSysColor(COLOR_WINDOW), face = GetSysColor(COLOR_3DFACE);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    const EditPaintCase cases[] = {
        {"plain", 0, u"Hello world"},
        {"selection_focused", 0, u"Hello world", 0, 5, true},
        {"selection_hidden", 0, u"Hello world", 0, 5},
        {"selection_nohidesel", ES_NOHIDESEL, u"Hello world", 6, 11},
        {"center", ES_CENTER | ES_MULTILINE, u"Mid"},
        {"right", ES_RIGHT | ES_MULTILINE, u"End"},
        {"password", ES_PASSWORD, u"gjpqy"},
        {"readonly", ES_READONLY, u"Fixed", 0, 0, false, false, 0, face},
        {"disabled", 0, u"Greyed", 0, 0, false, true, 0, face},
        {"parent_colours", 0, u"Tinted", 0, 0, false, false, 0, kParentBrush},
        {"multiline_scrolled", ES_MULTILINE | ES_NOHIDESEL, u"one\r\ntwo\r\nthree\r\nfour\r\nfive", 10, 15, false, false, 2},
        {"long_scrolled_to_caret", ES_AUTOHSCROLL, u"abcdefghijklmnopqrstuvwxyz0123456789 the end", 44, 44, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the control is made so every WM_CTLCOLOREDIT for this case gets the intended
        // answer.
        parentColors = c.background == kParentBrush;
        HWND edit = MakeControl(u"Edit", c.style | WS_BORDER, RECT{10, 10, 170, 80}, 100, c.text);
        // FALSE asks for no immediate redraw; the picture is taken after all the setup below.
        SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        if (c.focused) SetFocus(edit);
        SendMessageW(edit, EM_SETSEL, c.selStart, c.selEnd);
        if (c.scrollLines) SendMessageW(edit, EM_LINESCROLL, 0, c.scrollLines);
        if (c.disabled) EnableWindow(edit, FALSE);
        Picture picture = TakePicture(edit, (std::string("edit_") + c.name).c_str());
        // CLR_INVALID stands for the system window colour.
        const COLORREF background = c.background == CLR_INVALID ? window : c.background;
        // The background must cover more than half the pixels.
        EXPECT_GT(picture.Count(background), picture.width * picture.height / 2) << "background";
        Ink ink = InkOf(picture, background);
        EXPECT_GT(ink.count, 10) << "no text";
        // For example, selection_hidden (0..5, unfocused) shows no highlight, while
        // selection_nohidesel (6..11, unfocused but ES_NOHIDESEL) does.
        const bool selectionShown = c.selEnd > c.selStart && (c.focused || (c.style & ES_NOHIDESEL));
        const int highlighted = picture.Count(highlight);
        EXPECT_EQ(highlighted > 0, selectionShown);
        if (selectionShown) {
            // The highlight fills the selected characters' cells, nothing
            // else, and the text in it is in the highlight text colour.
            POINT from = PositionOf(edit, c.selStart), to = PositionOf(edit, c.selEnd);
            // The cells run from the x of the first selected character to the x of the end, one
            // line tall at the start's y; each selection here lies on one line.
            RECT cells{from.x, from.y, to.x, from.y + LineHeight(edit)};
            const int inCells = picture.Count(highlight, cells);
            EXPECT_GT(inCells, (cells.right - cells.left) * (cells.bottom - cells.top) / 2);
            // Equal counts mean no highlight pixel lies outside the selected cells.
            EXPECT_EQ(inCells, highlighted);
            EXPECT_GT(picture.Count(GetSysColor(COLOR_HIGHLIGHTTEXT), cells), 5);
        }
        const std::string name = c.name;
        if (name == "center") {
            // The middle of the ink must be within 3 pixels of the picture's middle.
            EXPECT_NEAR((ink.box.left + ink.box.right) / 2, picture.width / 2, 3);
        }
        if (name == "right") {
            EXPECT_GT(ink.box.right, picture.width - 6);
        }
        if (name == "plain") {
            EXPECT_LT(ink.box.left, 6);
        }
        if (name == "password") {
            // '*' keeps above the baseline where "gjpqy" has its descenders.
            EXPECT_LT(ink.box.bottom, LineHeight(edit) * 2 / 3);
        }
        if (name == "disabled") {
            EXPECT_GT(picture.Count(GetSysColor(COLOR_GRAYTEXT)), 5);
            // Greyed text is present, and not one pixel is pure black.
            EXPECT_EQ(picture.Count(RGB(0, 0, 0)), 0);
        }
        if (name == "multiline_scrolled") {
            // "three" is the first line shown, selected.
            EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 2);
            // Index 10 is where "three" starts ("one\r\n" and "two\r\n" are 5 characters each),
            // and it sits at y = 0, the top.
            EXPECT_EQ(PositionOf(edit, 10).y, 0);
            EXPECT_GT(picture.Count(highlight, RECT{0, 0, picture.width, LineHeight(edit)}), 20);
        }
        if (name == "long_scrolled_to_caret") {
            // The text is scrolled so that its end shows, the caret after it:
            // a column of the line's height inverted from the background.
            POINT caret = PositionOf(edit, 44);
            EXPECT_LT(caret.x, picture.width);
            EXPECT_GT(caret.x, picture.width / 2);
            RECT column{caret.x, caret.y, caret.x + 1, caret.y + LineHeight(edit)};
            // The text is 44 characters long, so index 44 is just after "the end"; the caret must
            // fall in the right half and its one-pixel column must be black for the full line
            // height.
            EXPECT_EQ(picture.Count(RGB(0, 0, 0), column), LineHeight(edit));
        }
        DestroyWindow(edit);
    }
}

}  // namespace
}  // namespace tam::test
