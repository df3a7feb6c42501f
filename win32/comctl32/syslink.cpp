// The link control ("SysLink").
//
// Its window text is markup (linkmarkup.h): the control shows the text
// with the markup taken out and each <a>...</a> as a link, numbered from 0
// in the order of the text. WM_GETTEXT answers the markup as it was set;
// WM_SETTEXT reads it again (and the links' states start afresh). Every
// link starts enabled (LIS_ENABLED).
//
// The text wraps at spaces to the control's width (a word wider than the
// control stays whole) and breaks at "\r\n" and "\n"; with LWS_RIGHT each
// line is aligned at the right. It is drawn in the control's font and the
// colours of WM_CTLCOLORSTATIC (its brush fills the background unless
// LWS_TRANSPARENT), the links underlined in the link colour
// (COLOR_HOTLIGHT); a disabled control, or a link without LIS_ENABLED, is
// grey. While the control has the focus, its focused link has a focus
// rectangle.
//
// A person: a button press on an enabled link gives the control the focus
// and makes that link the focused one; releasing the button over the same
// link sends the parent WM_NOTIFY NM_CLICK. Tab and Shift+Tab go from link
// to link inside the control (WM_GETDLGCODE asks for the Tab while there is
// a next enabled link that way) and then on to the dialog's other
// controls; reaching the control by Tab focuses its first enabled link,
// by Shift+Tab its last. Enter on the focused link sends NM_RETURN (unless
// LWS_IGNORERETURN, which leaves Enter to the dialog). Both send an NMLINK:
// idFrom the control's id, the link's index, state, id and URL (cut to
// their fields' sizes). Over a link the cursor is the hand.
//
// LM_GETITEM and LM_SETITEM name the link by iLink (LIF_ITEMINDEX is
// required; FALSE without it or for an index out of range) and read or
// write the state under stateMask (LIF_STATE), the id (LIF_ITEMID) and the
// URL (LIF_URL). LM_HITTEST answers TRUE with the link under a point of the
// client area. LM_GETIDEALHEIGHT answers the text's height when laid out
// wParam pixels wide (0: the control's width) and gives its width and
// height in the SIZE of lParam when there is one.
#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "comctl32/commoncontrols.h"
#include "comctl32/linkmarkup.h"
#include "user32/control.h"

namespace w32 {

namespace {

static_assert(sizeof(LITEM) == 4280);

constexpr UINT kAllStates = LIS_FOCUSED | LIS_ENABLED | LIS_VISITED | LIS_HOTTRACK | LIS_DEFAULTCOLORS;

struct LinkItem {
    size_t begin = 0;
    size_t end = 0;
    std::u16string id;
    std::u16string url;
    UINT state = LIS_ENABLED;  // LIS_FOCUSED is kept as LinkControl::focused
};

struct LinkControl {
    std::u16string text;  // as shown
    std::vector<LinkItem> links;
    int focused = -1;
    int pressed = -1;
    bool hasFocus = false;
    HFONT font = nullptr;
    HFONT underlined = nullptr;  // the font's underlined twin, for links
};

// A piece of the text on one line: all plain, or all of one link.
struct Run {
    size_t begin = 0;
    size_t end = 0;
    int link = -1;
    int line = 0;
    RECT rect{};
};

struct Layout {
    std::vector<Run> runs;
    int width = 0;   // the widest line
    int height = 0;  // all the lines
};

HFONT FontOf(const LinkControl& lc) { return static_cast<HFONT>(ControlFont(lc.font)); }

HFONT UnderlinedFont(LinkControl& lc) {
    if (!lc.underlined) {
        LOGFONTW lf{};
        GetObjectW(FontOf(lc), sizeof(lf), &lf);
        lf.lfUnderline = TRUE;
        lc.underlined = CreateFontIndirectW(&lf);
    }
    return lc.underlined;
}

void ForgetUnderlinedFont(LinkControl& lc) {
    if (lc.underlined) DeleteObject(lc.underlined);
    lc.underlined = nullptr;
}

void Parse(HWND hwnd, LinkControl& lc) {
    LinkMarkup markup = ParseLinkMarkup(ControlText(hwnd), !(ControlStyle(hwnd) & LWS_NOPREFIX));
    lc.text = std::move(markup.text);
    lc.links.clear();
    for (MarkedLink& link : markup.links) {
        lc.links.push_back(LinkItem{link.begin, link.end, std::move(link.id), std::move(link.url), LIS_ENABLED});
    }
    lc.focused = lc.pressed = -1;
}

bool IsLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

// The extents of a line's text from its start, fetched a growing piece at
// a time so that a line costs in proportion to its length.
class LineMeasure {
public:
    LineMeasure(HDC dc, const std::u16string& text) : dc_(dc), text_(text) {}
    void StartAt(size_t start) {
        start_ = start;
        extents_.clear();
    }
    size_t Start() const { return start_; }
    // The width of [Start(), at).
    int To(size_t at) {
        if (at <= start_) return 0;
        const size_t need = at - start_;
        if (need > extents_.size()) {
            const size_t count = std::min(text_.size() - start_, std::max({need, 2 * extents_.size(), size_t(256)}));
            extents_.assign(count, 0);
            SIZE size{};
            GetTextExtentExPointW(dc_, text_.c_str() + start_, int(count), -1, nullptr, extents_.data(), &size);
        }
        return extents_[need - 1];
    }

private:
    HDC dc_;
    const std::u16string& text_;
    size_t start_ = 0;
    std::vector<int> extents_;
};

// The link each character of the text belongs to (-1 for none).
std::vector<int> LinkOfEachCharacter(const LinkControl& lc) {
    std::vector<int> of(lc.text.size(), -1);
    for (size_t i = 0; i < lc.links.size(); ++i) {
        for (size_t at = lc.links[i].begin; at < lc.links[i].end && at < of.size(); ++at) of[at] = int(i);
    }
    return of;
}

// Lays the text out `width` pixels wide.
Layout LayOut(HWND hwnd, const LinkControl& lc, int width) {
    Layout out;
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, FontOf(lc));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    const int lineHeight = tm.tmHeight;
    const std::u16string& text = lc.text;
    const std::vector<int> linkOf = LinkOfEachCharacter(lc);
    // Positions along a line are measured from the line's start, so that
    // the pieces lie where the whole line would be drawn.
    LineMeasure measure(dc, text);
    int line = 0;
    auto x = [&](size_t at) { return measure.To(at); };
    auto newLine = [&](size_t at) {
        measure.StartAt(at);
        ++line;
    };
    // Places [a, b) on the line, split where links begin and end.
    auto place = [&](size_t a, size_t b) {
        while (a < b) {
            const int link = linkOf[a];
            size_t stop = a + 1;
            while (stop < b && linkOf[stop] == link) ++stop;
            out.runs.push_back(Run{a, stop, link, line, RECT{x(a), line * lineHeight, x(stop), (line + 1) * lineHeight}});
            a = stop;
        }
    };
    size_t i = 0;
    while (i < text.size()) {
        if (IsLineBreak(text[i])) {
            i += (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
            newLine(i);
            continue;
        }
        size_t wordEnd = i;
        while (wordEnd < text.size() && text[wordEnd] != u' ' && !IsLineBreak(text[wordEnd])) ++wordEnd;
        size_t spacesEnd = wordEnd;
        while (spacesEnd < text.size() && text[spacesEnd] == u' ') ++spacesEnd;
        if (wordEnd > i && i > measure.Start() && x(wordEnd) > width) newLine(i);
        place(i, wordEnd);
        out.width = std::max(out.width, x(wordEnd));  // the spaces that end a line do not count
        place(wordEnd, spacesEnd);
        i = spacesEnd;
    }
    out.height = (line + 1) * lineHeight;
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    if (ControlStyle(hwnd) & LWS_RIGHT) {
        std::vector<int> lineWidth(size_t(line) + 1, 0);
        for (const Run& run : out.runs) lineWidth[size_t(run.line)] = std::max<int>(lineWidth[size_t(run.line)], run.rect.right);
        for (Run& run : out.runs) OffsetRect(&run.rect, width - lineWidth[size_t(run.line)], 0);
    }
    return out;
}

Layout LayOutInClient(HWND hwnd, const LinkControl& lc) {
    RECT client{};
    GetClientRect(hwnd, &client);
    return LayOut(hwnd, lc, client.right - client.left);
}

int LinkAt(HWND hwnd, const LinkControl& lc, POINT point) {
    for (const Run& run : LayOutInClient(hwnd, lc).runs) {
        if (run.link >= 0 && PtInRect(&run.rect, point)) return run.link;
    }
    return -1;
}

UINT StateOf(const LinkControl& lc, int index) {
    UINT state = lc.links[size_t(index)].state & ~UINT(LIS_FOCUSED);
    if (index == lc.focused) state |= LIS_FOCUSED;
    return state;
}

bool Enabled(const LinkControl& lc, int index) {
    return index >= 0 && index < int(lc.links.size()) && (lc.links[size_t(index)].state & LIS_ENABLED);
}

// The next enabled link after `from` in the direction `step` (+1 or -1);
// -1 when there is none.
int NextLink(const LinkControl& lc, int from, int step) {
    for (int i = from + step; i >= 0 && i < int(lc.links.size()); i += step) {
        if (Enabled(lc, i)) return i;
    }
    return -1;
}

void CopyField(WCHAR* field, size_t room, const std::u16string& value) {
    const size_t n = std::min(value.size(), room - 1);
    value.copy(field, n);
    field[n] = 0;
}

void GiveItem(const LinkControl& lc, LITEM& item) {
    const LinkItem& link = lc.links[size_t(item.iLink)];
    if (item.mask & LIF_STATE) item.state = StateOf(lc, item.iLink) & item.stateMask;
    if (item.mask & LIF_ITEMID) CopyField(item.szID, MAX_LINKID_TEXT, link.id);
    if (item.mask & LIF_URL) CopyField(item.szUrl, L_MAX_URL_LENGTH, link.url);
}

// A text field of an LITEM, no further than its end.
std::u16string FieldText(const WCHAR* field, size_t room) { return std::u16string(field, std::find(field, field + room, u'\0')); }

void TakeItem(LinkControl& lc, const LITEM& item) {
    LinkItem& link = lc.links[size_t(item.iLink)];
    if (item.mask & LIF_STATE) {
        const UINT mask = item.stateMask & kAllStates;
        link.state = (link.state & ~mask) | (item.state & mask);
        if (mask & LIS_FOCUSED) {
            if (item.state & LIS_FOCUSED) lc.focused = item.iLink;
            else if (lc.focused == item.iLink) lc.focused = -1;
        }
        link.state &= ~UINT(LIS_FOCUSED);
    }
    if (item.mask & LIF_ITEMID) link.id = FieldText(item.szID, MAX_LINKID_TEXT);
    if (item.mask & LIF_URL) link.url = FieldText(item.szUrl, L_MAX_URL_LENGTH);
}

// NM_CLICK or NM_RETURN for the link. The control may be gone after it.
void NotifyLink(HWND hwnd, const LinkControl& lc, UINT code, int index) {
    auto nm = std::make_unique<NMLINK>();
    nm->item.mask = LIF_ITEMINDEX | LIF_STATE | LIF_ITEMID | LIF_URL;
    nm->item.iLink = index;
    nm->item.stateMask = kAllStates;
    GiveItem(lc, nm->item);
    SendParentNotify(hwnd, code, nm->hdr);
}

void Paint(HWND hwnd, HDC dc) {
    LinkControl* lc = ControlRecord<LinkControl>(hwnd);
    if (!lc) return;
    RECT client{};
    GetClientRect(hwnd, &client);
    HBRUSH brush = ControlColorBrush(hwnd, dc, WM_CTLCOLORSTATIC);
    if (!(ControlStyle(hwnd) & LWS_TRANSPARENT)) FillRect(dc, &client, brush);
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    const COLORREF plain = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    SetBkMode(dc, TRANSPARENT);
    const Layout layout = LayOut(hwnd, *lc, client.right - client.left);
    HGDIOBJ old = SelectObject(dc, FontOf(*lc));
    for (const Run& run : layout.runs) {
        const bool link = run.link >= 0;
        SelectObject(dc, link ? UnderlinedFont(*lc) : FontOf(*lc));
        COLORREF color = plain;
        if (link) color = enabled && Enabled(*lc, run.link) ? GetSysColor(COLOR_HOTLIGHT) : GetSysColor(COLOR_GRAYTEXT);
        SetTextColor(dc, color);
        ExtTextOutW(dc, run.rect.left, run.rect.top, ETO_CLIPPED, &client, lc->text.c_str() + run.begin,
                    UINT(run.end - run.begin), nullptr);
    }
    if (lc->hasFocus && lc->focused >= 0) {
        // One rectangle per line around the focused link's runs.
        std::vector<RECT> lines;
        int lastLine = -1;
        for (const Run& run : layout.runs) {
            if (run.link != lc->focused) continue;
            if (run.line != lastLine) lines.push_back(run.rect);
            else UnionRect(&lines.back(), &lines.back(), &run.rect);
            lastLine = run.line;
        }
        for (const RECT& r : lines) DrawFocusRect(dc, &r);
    }
    SelectObject(dc, old);
}

LRESULT OnMessage(HWND hwnd, LinkControl& lc, UINT message, WPARAM wParam, LPARAM lParam) {
    const int count = int(lc.links.size());
    switch (message) {
        case WM_CREATE:
            Parse(hwnd, lc);
            return 0;
        case WM_NCDESTROY:
            ForgetUnderlinedFont(lc);
            return DefWindowProcW(hwnd, message, wParam, lParam);
        case WM_SETTEXT: {
            LRESULT done = DefWindowProcW(hwnd, message, wParam, lParam);
            if (!ControlAlive(hwnd, lc)) return done;
            Parse(hwnd, lc);
            InvalidateRect(hwnd, nullptr, TRUE);
            return done;
        }
        case WM_SETFONT:
            lc.font = reinterpret_cast<HFONT>(wParam);
            ForgetUnderlinedFont(lc);
            if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(lc.font);
        case WM_ENABLE:
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
        case WM_PRINTCLIENT:
            PaintControl(hwnd, wParam, Paint);
            return 0;
        case WM_SETCURSOR: {
            POINT point{};
            GetCursorPos(&point);
            ScreenToClient(hwnd, &point);
            if (LOWORD(lParam) == HTCLIENT && LinkAt(hwnd, lc, point) >= 0) {
                SetCursor(LoadCursorW(nullptr, IDC_HAND));
                return TRUE;
            }
            return DefWindowProcW(hwnd, message, wParam, lParam);
        }
        case WM_GETDLGCODE: {
            auto msg = reinterpret_cast<const MSG*>(lParam);
            UINT code = 0;
            if (msg && msg->message == WM_KEYDOWN) {
                const int from = lc.focused >= 0 ? lc.focused : -1;
                if (msg->wParam == VK_TAB && from >= 0 && NextLink(lc, from, GetKeyState(VK_SHIFT) < 0 ? -1 : 1) >= 0)
                    code |= DLGC_WANTTAB;
                if (msg->wParam == VK_RETURN && from >= 0 && !(ControlStyle(hwnd) & LWS_IGNORERETURN))
                    code |= DLGC_WANTALLKEYS;
            }
            return code;
        }
        case WM_SETFOCUS:
            lc.hasFocus = true;
            if (!Enabled(lc, lc.focused)) {
                lc.focused = GetKeyState(VK_SHIFT) < 0 ? NextLink(lc, count, -1) : NextLink(lc, -1, 1);
            }
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_KILLFOCUS:
            lc.hasFocus = false;
            lc.focused = -1;
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_TAB) {
                const int next = NextLink(lc, lc.focused, GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
                if (next >= 0) {
                    lc.focused = next;
                    InvalidateRect(hwnd, nullptr, TRUE);
                }
                return 0;
            }
            if (wParam == VK_RETURN && Enabled(lc, lc.focused) && !(ControlStyle(hwnd) & LWS_IGNORERETURN)) {
                NotifyLink(hwnd, lc, NM_RETURN, lc.focused);
                return 0;
            }
            return DefWindowProcW(hwnd, message, wParam, lParam);
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            const int link = LinkAt(hwnd, lc, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
            if (!Enabled(lc, link)) return 0;
            SetFocus(hwnd);
            if (!ControlAlive(hwnd, lc)) return 0;
            lc.focused = lc.pressed = link;
            SetCapture(hwnd);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        }
        case WM_LBUTTONUP: {
            const int pressed = lc.pressed;
            if (pressed < 0) return 0;
            lc.pressed = -1;
            ReleaseCapture();
            if (!ControlAlive(hwnd, lc)) return 0;
            const int link = LinkAt(hwnd, lc, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
            if (link == pressed && Enabled(lc, link)) NotifyLink(hwnd, lc, NM_CLICK, link);
            return 0;
        }
        case WM_CAPTURECHANGED:
            lc.pressed = -1;
            return 0;

        case LM_GETITEM:
        case LM_SETITEM: {
            auto item = reinterpret_cast<LITEM*>(lParam);
            if (!item || !(item->mask & LIF_ITEMINDEX) || item->iLink < 0 || item->iLink >= count) return FALSE;
            if (message == LM_GETITEM) {
                GiveItem(lc, *item);
            } else {
                TakeItem(lc, *item);
                InvalidateRect(hwnd, nullptr, TRUE);
            }
            return TRUE;
        }
        case LM_HITTEST: {
            auto info = reinterpret_cast<LHITTESTINFO*>(lParam);
            if (!info) return FALSE;
            const int link = LinkAt(hwnd, lc, info->pt);
            if (link < 0) return FALSE;
            info->item.mask = LIF_ITEMINDEX | LIF_STATE | LIF_ITEMID | LIF_URL;
            info->item.iLink = link;
            info->item.stateMask = kAllStates;
            GiveItem(lc, info->item);
            return TRUE;
        }
        case LM_GETIDEALHEIGHT: {
            RECT client{};
            GetClientRect(hwnd, &client);
            const int width = int(wParam) > 0 ? int(wParam) : int(client.right - client.left);
            const Layout layout = LayOut(hwnd, lc, width);
            if (auto size = reinterpret_cast<SIZE*>(lParam)) *size = SIZE{layout.width, layout.height};
            return layout.height;
        }
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

LRESULT CALLBACK LinkWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DispatchToControl(hwnd, message, wParam, lParam, OnMessage);
}

}  // namespace w32
