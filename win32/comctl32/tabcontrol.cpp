// The tab control ("SysTabControl32"): one row of tabs along the top of a
// raised panel, the display area.
//
// Messages (TCM_*) change the tabs and the selection without telling the
// parent, as on Windows: TCM_SETCURSEL answers the previous selection and
// sends nothing. A person's choice (a click on a tab, or Left/Right while
// the control has the focus) sends the parent WM_NOTIFY TCN_SELCHANGING
// first, which a TRUE answer refuses, then selects the tab and sends
// TCN_SELCHANGE. Inserting the first tab selects it.
//
// Each tab is as wide as its text in the control's font and a margin on
// each side, and its image, when it names one of the image list's
// (TCM_SETIMAGELIST; the caller keeps the list), with a gap before the
// text; the row is the font's height (or the images', when taller) and a
// margin high. TCM_ADJUSTRECT
// converts between the control's rectangle and its display area: the area
// below the row, inside the panel's border.
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "comctl32/commoncontrols.h"
#include "user32/control.h"

namespace w32 {

namespace {

constexpr int kTextMargin = 6;   // pixels beside a tab's text
constexpr int kRowMargin = 3;    // pixels above and below a tab's text
constexpr int kRowTop = 2;       // room above the row for the selected tab
constexpr int kSelectedGrow = 2; // the selected tab stands out by this much
constexpr int kBorder = 4;       // the panel's border inside the display area
constexpr int kImageGap = 3;     // pixels between a tab's image and its text

struct Tab {
    std::u16string text;
    LPARAM param = 0;
    int image = -1;
    DWORD state = 0;
};

struct TabControl {
    std::vector<Tab> tabs;
    int selected = -1;
    int focused = -1;
    HFONT font = nullptr;
    bool hasFocus = false;
    HIMAGELIST images = nullptr;
};

HFONT FontOf(const TabControl& tc) {
    return tc.font ? tc.font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// The size of the image list's images; 0 by 0 without a list.
SIZE ImageSize(const TabControl& tc) {
    int cx = 0, cy = 0;
    if (tc.images && !ImageList_GetIconSize(tc.images, &cx, &cy)) cx = cy = 0;
    return SIZE{cx, cy};
}

bool HasImage(const TabControl& tc, const Tab& tab) {
    return tc.images && tab.image >= 0 && tab.image < ImageList_GetImageCount(tc.images);
}

int RowHeight(HWND hwnd, const TabControl& tc) {
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, FontOf(tc));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return std::max<int>(tm.tmHeight, ImageSize(tc).cy) + 2 * kRowMargin;
}

// The rectangles of the tabs, left to right, in client coordinates (the
// selected one not yet grown).
std::vector<RECT> TabRects(HWND hwnd, const TabControl& tc) {
    std::vector<RECT> rects;
    const int height = RowHeight(hwnd, tc);
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, FontOf(tc));
    int x = kSelectedGrow;
    for (const Tab& tab : tc.tabs) {
        SIZE size{};
        GetTextExtentPoint32W(dc, tab.text.c_str(), int(tab.text.size()), &size);
        const int width = size.cx + 2 * kTextMargin + (HasImage(tc, tab) ? ImageSize(tc).cx + kImageGap : 0);
        rects.push_back(RECT{x, kRowTop, x + width, kRowTop + height});
        x += width;
    }
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return rects;
}

int HitTest(HWND hwnd, const TabControl& tc, POINT pt) {
    std::vector<RECT> rects = TabRects(hwnd, tc);
    for (size_t i = 0; i < rects.size(); ++i)
        if (PtInRect(&rects[i], pt)) return int(i);
    return -1;
}

// A person chooses tab `index`: the parent may refuse the change. The
// control may be gone after either notification.
void Choose(HWND hwnd, int index) {
    TabControl* tc = ControlRecord<TabControl>(hwnd);
    if (!tc || index < 0 || index >= int(tc->tabs.size()) || index == tc->selected) return;
    NMHDR header{};
    if (SendParentNotify(hwnd, TCN_SELCHANGING, header)) return;
    if (!IsWindow(hwnd) || !(tc = ControlRecord<TabControl>(hwnd)) || index >= int(tc->tabs.size())) return;
    tc->selected = tc->focused = index;
    InvalidateRect(hwnd, nullptr, TRUE);
    SendParentNotify(hwnd, TCN_SELCHANGE, header);
}

void Paint(HWND hwnd, HDC dc) {
    const TabControl* record = ControlRecord<TabControl>(hwnd);
    if (!record) return;
    const TabControl& tc = *record;
    RECT client{};
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    const int rowBottom = kRowTop + RowHeight(hwnd, tc);
    RECT panel{client.left, rowBottom, client.right, client.bottom};
    DrawEdge(dc, &panel, EDGE_RAISED, BF_RECT);

    HGDIOBJ oldFont = SelectObject(dc, FontOf(tc));
    SetBkMode(dc, TRANSPARENT);
    const bool enabled = IsWindowEnabled(hwnd);
    std::vector<RECT> rects = TabRects(hwnd, tc);
    // The selected tab last: it stands out over its neighbours and opens into the panel.
    std::vector<size_t> order;
    for (size_t i = 0; i < rects.size(); ++i)
        if (int(i) != tc.selected) order.push_back(i);
    if (tc.selected >= 0 && size_t(tc.selected) < rects.size()) order.push_back(size_t(tc.selected));
    for (size_t i : order) {
        RECT r = rects[i];
        const bool selected = int(i) == tc.selected;
        if (selected) {
            InflateRect(&r, kSelectedGrow, 0);
            r.top -= kSelectedGrow;
            r.bottom += 2;  // over the panel's top edge: the tab opens into it
        }
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &r, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
        RECT text = r;
        if (selected) text.bottom -= 2;
        if (HasImage(tc, tc.tabs[i])) {
            const SIZE image = ImageSize(tc);
            const int x = text.left + (selected ? kSelectedGrow : 0) + kTextMargin;
            ImageList_Draw(tc.images, tc.tabs[i].image, dc, x, (text.top + text.bottom - image.cy) / 2,
                           ILD_TRANSPARENT);
            text.left = x + image.cx + kImageGap - kTextMargin;
        }
        SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        DrawTextW(dc, tc.tabs[i].text.c_str(), int(tc.tabs[i].text.size()), &text,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (selected && tc.hasFocus) {
            RECT focus = text;
            InflateRect(&focus, -(kSelectedGrow + 2), -2);
            DrawFocusRect(dc, &focus);
        }
    }
    SelectObject(dc, oldFont);
}

// TCM_INSERTITEMW, TCM_SETITEMW: the fields the mask names.
void TakeItem(Tab& tab, const TCITEMW& item) {
    if (item.mask & TCIF_TEXT) tab.text = item.pszText ? std::u16string(item.pszText) : std::u16string();
    if (item.mask & TCIF_PARAM) tab.param = item.lParam;
    if (item.mask & TCIF_IMAGE) tab.image = item.iImage;
    if (item.mask & TCIF_STATE) tab.state = (tab.state & ~item.dwStateMask) | (item.dwState & item.dwStateMask);
}

void GiveItem(const Tab& tab, TCITEMW& item) {
    if ((item.mask & TCIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        size_t n = std::min(tab.text.size(), size_t(item.cchTextMax - 1));
        tab.text.copy(item.pszText, n);
        item.pszText[n] = 0;
    }
    if (item.mask & TCIF_PARAM) item.lParam = tab.param;
    if (item.mask & TCIF_IMAGE) item.iImage = tab.image;
    if (item.mask & TCIF_STATE) item.dwState = tab.state & item.dwStateMask;
}

LRESULT OnMessage(HWND hwnd, TabControl& tc, UINT message, WPARAM wParam, LPARAM lParam) {
    const int count = int(tc.tabs.size());
    switch (message) {
        case WM_SETFONT:
            tc.font = reinterpret_cast<HFONT>(wParam);
            if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(tc.font);
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            tc.hasFocus = message == WM_SETFOCUS;
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
        case WM_PRINTCLIENT:
            PaintControl(hwnd, wParam, Paint);
            return 0;
        case WM_LBUTTONDOWN: {
            if (!(ControlStyle(hwnd) & TCS_FOCUSNEVER)) SetFocus(hwnd);
            Choose(hwnd, HitTest(hwnd, tc, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))}));
            return 0;
        }
        case WM_KEYDOWN:
            if (wParam == VK_LEFT || wParam == VK_RIGHT) {
                int from = tc.focused >= 0 ? tc.focused : tc.selected;
                Choose(hwnd, from + (wParam == VK_LEFT ? -1 : 1));
                return 0;
            }
            return DefWindowProcW(hwnd, message, wParam, lParam);

        case TCM_GETITEMCOUNT:
            return count;
        case TCM_GETIMAGELIST:
            return reinterpret_cast<LRESULT>(tc.images);
        case TCM_SETIMAGELIST: {
            HIMAGELIST previous = tc.images;
            tc.images = reinterpret_cast<HIMAGELIST>(lParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return reinterpret_cast<LRESULT>(previous);
        }
        case TCM_GETCURSEL:
            return tc.selected;
        case TCM_SETCURSEL: {
            int index = int(wParam);
            if (index < 0 || index >= count) return -1;
            int previous = tc.selected;
            tc.selected = tc.focused = index;
            if (previous != index) InvalidateRect(hwnd, nullptr, TRUE);
            return previous;
        }
        case TCM_GETCURFOCUS:
            return tc.focused;
        case TCM_SETCURFOCUS:
            if (int(wParam) >= 0 && int(wParam) < count) tc.focused = int(wParam);
            return 0;
        case TCM_INSERTITEMW: {
            auto item = reinterpret_cast<const TCITEMW*>(lParam);
            if (!item || int(wParam) < 0) return -1;
            int index = std::min(int(wParam), count);
            Tab tab;
            TakeItem(tab, *item);
            tc.tabs.insert(tc.tabs.begin() + index, tab);
            if (tc.selected >= index) ++tc.selected;
            if (tc.focused >= index) ++tc.focused;
            if (tc.selected < 0) tc.selected = tc.focused = 0;
            InvalidateRect(hwnd, nullptr, TRUE);
            return index;
        }
        case TCM_SETITEMW:
        case TCM_GETITEMW: {
            auto item = reinterpret_cast<TCITEMW*>(lParam);
            if (!item || int(wParam) < 0 || int(wParam) >= count) return FALSE;
            if (message == TCM_GETITEMW) {
                GiveItem(tc.tabs[wParam], *item);
            } else {
                TakeItem(tc.tabs[wParam], *item);
                InvalidateRect(hwnd, nullptr, TRUE);
            }
            return TRUE;
        }
        case TCM_DELETEITEM: {
            int index = int(wParam);
            if (index < 0 || index >= count) return FALSE;
            tc.tabs.erase(tc.tabs.begin() + index);
            if (tc.selected == index) tc.selected = -1;
            else if (tc.selected > index) --tc.selected;
            if (tc.focused == index) tc.focused = -1;
            else if (tc.focused > index) --tc.focused;
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        }
        case TCM_DELETEALLITEMS:
            tc.tabs.clear();
            tc.selected = tc.focused = -1;
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        case TCM_GETITEMRECT: {
            auto rect = reinterpret_cast<RECT*>(lParam);
            if (!rect || int(wParam) < 0 || int(wParam) >= count) return FALSE;
            *rect = TabRects(hwnd, tc)[wParam];
            return TRUE;
        }
        case TCM_HITTEST: {
            auto info = reinterpret_cast<TCHITTESTINFO*>(lParam);
            if (!info) return -1;
            int index = HitTest(hwnd, tc, info->pt);
            info->flags = index < 0 ? TCHT_NOWHERE : TCHT_ONITEMLABEL;
            return index;
        }
        case TCM_ADJUSTRECT: {
            auto rect = reinterpret_cast<RECT*>(lParam);
            if (!rect) return 0;
            const int top = kRowTop + RowHeight(hwnd, tc) + kBorder;
            if (wParam) {  // display area -> window rectangle
                rect->left -= kBorder;
                rect->top -= top;
                rect->right += kBorder;
                rect->bottom += kBorder;
            } else {
                rect->left += kBorder;
                rect->top += top;
                rect->right -= kBorder;
                rect->bottom -= kBorder;
            }
            return 0;
        }
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

LRESULT CALLBACK TabControlWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DispatchToControl(hwnd, message, wParam, lParam, OnMessage);
}

}  // namespace w32
