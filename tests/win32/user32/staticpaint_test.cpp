// What statics look like: texts placed by their style, disabled text,
// rectangles, frames, etched lines, icons and bitmaps from the program's
// resources, painted together in one window and checked by their pixels.
#include "win32/user32/controlpaint_fixture.h"
#include "win32/user32/paintres.h"

namespace tam::test {
namespace {

constexpr int kWidth = 120, kHeight = 30;

// Where a kind of static leaves pixels of a colour: the count of them in
// each third of the control across (left, middle, right), as "none" (0),
// "some" (1) or "all" (2).
struct StaticLook {
    const char* name;
    DWORD style;
    LPCWSTR text;
    int color;          // the system colour looked for
    int thirds[3];      // 0 none, 1 some, 2 every pixel of the third
    bool disabled = false;
};

const StaticLook kStatics[] = {
    {"left", SS_LEFT, u"Left", COLOR_WINDOWTEXT, {1, 0, 0}},
    {"center", SS_CENTER, u"Mid", COLOR_WINDOWTEXT, {0, 1, 0}},
    {"right", SS_RIGHT, u"Right", COLOR_WINDOWTEXT, {0, 0, 1}},
    {"simple", SS_SIMPLE, u"Simple", COLOR_WINDOWTEXT, {1, 0, 0}},
    {"disabled", SS_LEFT, u"Greyed out text", COLOR_GRAYTEXT, {1, 1, 0}, true},
    {"disabledNoBlack", SS_LEFT, u"Greyed out text", COLOR_WINDOWTEXT, {0, 0, 0}, true},
    {"wraps", SS_LEFT, u"Words that wrap onto a second line", COLOR_WINDOWTEXT, {1, 1, 1}},
    {"lonePrefix", SS_LEFT, u"&", COLOR_WINDOWTEXT, {0, 0, 0}},
    {"noPrefix", SS_LEFT | SS_NOPREFIX, u"&", COLOR_WINDOWTEXT, {1, 0, 0}},
    {"blackRect", SS_BLACKRECT, u"", COLOR_3DDKSHADOW, {2, 2, 2}},
    {"grayRect", SS_GRAYRECT, u"", COLOR_3DSHADOW, {2, 2, 2}},
    {"whiteFrame", SS_WHITEFRAME, u"", COLOR_3DHIGHLIGHT, {1, 1, 1}},
};

TEST_F(ControlPaintTest, StaticsShowTheirKinds) {
    std::vector<HWND> statics;
    for (size_t i = 0; i < std::size(kStatics); ++i) {
        const StaticLook& s = kStatics[i];
        int x = 8 + int(i % 3) * (kWidth + 8), y = 8 + int(i / 3) * (kHeight + 8);
        HWND control = Make(u"Static", s.style, s.text, RECT{x, y, x + kWidth, y + kHeight});
        if (s.disabled) EnableWindow(control, FALSE);
        statics.push_back(control);
    }
    Paint();
    for (size_t i = 0; i < std::size(kStatics); ++i) {
        const StaticLook& s = kStatics[i];
        SCOPED_TRACE(s.name);
        for (int third = 0; third < 3; ++third) {
            RECT part{third * kWidth / 3, 0, (third + 1) * kWidth / 3, kHeight};
            int count = Count(statics[i], part, GetSysColor(s.color));
            SCOPED_TRACE("third " + std::to_string(third));
            switch (s.thirds[third]) {
                case 0: EXPECT_EQ(count, 0); break;
                case 1: EXPECT_GT(count, 0); break;
                default: EXPECT_EQ(count, kWidth / 3 * kHeight); break;
            }
        }
    }
    // Text breaks into lines: the wrapped one has ink below its first line.
    TEXTMETRICW metrics{};
    HDC dc = GetDC(statics[6]);
    SelectObject(dc, font);
    GetTextMetricsW(dc, &metrics);
    ReleaseDC(statics[6], dc);
    EXPECT_GT(Count(statics[6], RECT{0, metrics.tmHeight, kWidth, kHeight}, GetSysColor(COLOR_WINDOWTEXT)), 0);
    // A frame is drawn round the edge only: the parent's face inside.
    EXPECT_EQ(Pixel(statics[11], kWidth / 2, kHeight / 2), GetSysColor(COLOR_BTNFACE));
}

// Lines, sunken edges, pictures and the parent's colours.
TEST_F(ControlPaintTest, StaticsDrawEdgesPicturesAndTheParentsColours) {
    HWND etched = Make(u"Static", SS_ETCHEDHORZ, u"", RECT{10, 10, 110, 20});
    HWND sunken = Make(u"Static", SS_LEFT | SS_SUNKEN, u"Sunken", RECT{10, 30, 110, 50}, 101);
    HINSTANCE module = GetModuleHandleW(nullptr);
    HWND icon = CreateWindowExW(0, u"Static", MAKEINTRESOURCEW(IDI_TEST_PICTURE), WS_CHILD | WS_VISIBLE | SS_ICON,
                                10, 60, 10, 10, parent, reinterpret_cast<HMENU>(102), module, nullptr);
    ASSERT_TRUE(icon);
    HWND bitmap = Make(u"Static", SS_BITMAP | SS_CENTERIMAGE, u"", RECT{60, 60, 100, 100}, 103);
    HBITMAP colours = LoadBitmapW(module, MAKEINTRESOURCEW(IDB_TEST_COLOURS));
    ASSERT_TRUE(colours);
    SendMessageW(bitmap, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(colours));
    const COLORREF paper = RGB(200, 255, 200), ink = RGB(160, 0, 0);
    HBRUSH brush = CreateSolidBrush(paper);  // the machine's to free
    HWND painted = Make(u"Static", SS_CENTER, u"Paper", RECT{120, 60, 220, 90}, 104);
    TheHook() = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        if (hwnd != parent || message != WM_CTLCOLORSTATIC || reinterpret_cast<HWND>(lParam) != painted) {
            return std::nullopt;
        }
        SetTextColor(reinterpret_cast<HDC>(wParam), ink);
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        return reinterpret_cast<LRESULT>(brush);
    };
    InvalidateRect(painted, nullptr, FALSE);
    Paint();
    // The etched line: shadow over highlight along the top, nothing below.
    EXPECT_EQ(Pixel(etched, 50, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(Pixel(etched, 50, 1), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(Pixel(etched, 50, 5), GetSysColor(COLOR_BTNFACE));
    // SS_SUNKEN is the one-line static edge round a smaller client area.
    EXPECT_TRUE(GetWindowLongW(sunken, GWL_EXSTYLE) & WS_EX_STATICEDGE);
    RECT client;
    GetClientRect(sunken, &client);
    EXPECT_EQ(client.right, 98);
    EXPECT_EQ(client.bottom, 18);
    EXPECT_GT(Count(sunken, GetSysColor(COLOR_WINDOWTEXT)), 0);
    // The icon named by the title, at the system's icon size: blue inside
    // its transparent rim, which shows the face colour.
    GetClientRect(icon, &client);
    EXPECT_EQ(client.right, GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(client.bottom, GetSystemMetrics(SM_CYICON));
    EXPECT_EQ(Pixel(icon, 16, 16), RGB(0, 0, 255));
    EXPECT_EQ(Pixel(icon, 0, 0), GetSysColor(COLOR_BTNFACE));
    // The 4 x 3 bitmap in the middle of its 40 x 40 static, the face round it.
    EXPECT_EQ(Pixel(bitmap, 18, 18), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(bitmap, 21, 20), RGB(0, 0, 64));
    EXPECT_EQ(Count(bitmap, RECT{0, 0, 40, 18}, GetSysColor(COLOR_BTNFACE)), 40 * 18);
    // The parent's brush and text colour.
    EXPECT_EQ(Pixel(painted, 2, 2), paper);
    EXPECT_GT(Count(painted, ink), 10);
    EXPECT_EQ(Count(painted, GetSysColor(COLOR_BTNFACE)), 0);
    TheHook() = nullptr;
}

}  // namespace
}  // namespace tam::test
