// The tooltip control ("tooltips_class32").
//
// A tooltip keeps a list of tools (TTM_ADDTOOLW, TTM_DELTOOLW): each is a
// window (TTF_IDISHWND, uId the window) or a rectangle of a window's client
// area, with a text that is a string, a string resource of hinst, or asked
// for when needed (LPSTR_TEXTCALLBACKW: WM_NOTIFY TTN_GETDISPINFOW to the
// tool's hwnd, idFrom the tool's id, the answer in szText, in lpszText, or
// as a resource id in lpszText with its module in hinst; TTF_DI_SETITEM
// keeps the answer as the tool's text). A TOOLINFO whose cbSize is not one
// of the three sizes the structure has had is refused, and so is a tool
// whose window, or the window that holds it, is none. Adding a tool that is
// there already describes it anew.
//
// The tooltip sees the pointer through the mouse messages of its tools'
// windows: those of TTF_SUBCLASS tools reach it by themselves
// (toolwatch.h), the others through TTM_RELAYEVENT (a MSG; its time is not
// used and a zero lParam is harmless for a window tool, since the position
// that counts is the pointer's own). A mouse move onto a tool starts the
// initial delay (TTDT_INITIAL, or TTDT_RESHOW when a tip was showing for
// another tool), and every further move over the tool while it waits
// starts it again, so the pointer has to rest; when it passes and the
// pointer is still over the tool, the text is fetched and, when it is not
// empty, the tip shows: a top-most popup below the pointer (centred below
// the tool with TTF_CENTERTIP), kept on the screen, that does not take the
// activation, after TTN_SHOW to the tool's window (a TRUE answer means the
// window placed the tip itself). The tip pops (TTN_POP first) when the
// automatic-pop delay (TTDT_AUTOPOP) passes, a button is pressed over the
// tool, TTM_POP arrives, or the pointer leaves the tool (checked on a
// timer, so that leaving for a window the tooltip does not watch counts);
// after a pop for the first three it shows again only once the pointer has
// left the tool and come back. The delays run on the machine clock's
// timers, and every timer ends while the pointer rests: a popped tip's
// tool is watched for the leave for 10 seconds, then forgotten (a move over
// it starts again). The default delays follow the double-click time: initial as long,
// automatic pop ten times, reshow a fifth.
//
// An inactive tooltip (TTM_ACTIVATE FALSE) shows nothing and hides what it
// showed. Without TTS_ALWAYSTIP a tip shows only while the tooltip's owner
// (or, without an owner, the tool's window) belongs to the active window.
//
// The tip: the text in the control's font (the status font, Segoe UI of 9
// points, until WM_SETFONT), in the tip's text colour on its background
// colour (COLOR_INFOTEXT and COLOR_INFOBK until TTM_SETTIPTEXTCOLOR and
// TTM_SETTIPBKCOLOR) inside a one-pixel frame. Without TTS_NOPREFIX "&&"
// shows as "&" and a lone '&' is dropped. Without a maximum width
// (TTM_SETMAXTIPWIDTH, -1) the text is one line and line breaks are not
// honoured; with one, the text breaks at "\r\n" and wraps at words to that
// many pixels. TTF_RTLREADING reads the text right to left, its lines
// aligned at the right (the opposite of a right-to-left laid out window).
// The tooltip's window text is the text shown last, and the tip lets the
// pointer through to the windows below it (HTTRANSPARENT).
//
// Not done here, and refused with ERROR_CALL_NOT_IMPLEMENTED: balloon tips
// and their close button (TTS_BALLOON, TTS_CLOSE, at creation), tracking
// and link tools (TTF_TRACK, TTF_ABSOLUTE, TTF_PARSELINKS, when added), and
// the other TTM_* messages (the ANSI ones, titles, margins, hit tests,
// enumeration, tracking).
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "comctl32/commoncontrols.h"
#include "comctl32/toolwatch.h"
#include "user32/control.h"

namespace w32 {

namespace {

static_assert(TTTOOLINFOW_V1_SIZE == 56 && TTTOOLINFOW_V2_SIZE == 64 && TTTOOLINFOW_V3_SIZE == 72);

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
constexpr UINT_PTR kLeaveTimer = 3;
constexpr UINT_PTR kForgetTimer = 4;
// How often the pointer is checked while a tool waits or shows its tip.
constexpr UINT kLeaveCheckInterval = 100;
// How long a popped tip's tool is watched for the pointer leaving it; then
// the tool is forgotten, so that the timers of a tooltip end while the
// pointer rests (a modal loop with a timer pending waits for it).
constexpr UINT kPoppedWatch = 10000;
// The tip's top below the pointer's hot spot: the arrow cursor's height.
constexpr int kBelowPointer = 20;
// The text's distance from the frame.
constexpr int kPaddingX = 4;
constexpr int kPaddingY = 2;
// What TTM_GETTOOLINFOW copies into a caller's buffer at most.
constexpr size_t kToolInfoTextChars = 80;
constexpr int kLoadedTextChars = 1024;
constexpr UINT kRefusedTools = TTF_TRACK | TTF_ABSOLUTE | TTF_PARSELINKS;
constexpr DWORD kRefusedStyles = TTS_BALLOON | TTS_CLOSE;

enum class TextKind { None, String, Resource, Callback };

struct Tool {
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    HINSTANCE hinst = nullptr;
    TextKind kind = TextKind::None;
    std::u16string text;
    UINT resourceId = 0;
    LPARAM param = 0;

    // The window whose pointer messages concern the tool.
    HWND Window() const { return (flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(id) : hwnd; }
};

enum class Phase {
    Idle,     // no tool under the pointer
    Waiting,  // the pointer rests over the current tool for the delay
    Shown,    // the current tool's tip shows
    Popped,   // the tip popped; nothing more until the pointer leaves the tool
};

struct Tooltip {
    std::vector<Tool> tools;
    bool active = true;
    int maxWidth = -1;
    COLORREF background = GetSysColor(COLOR_INFOBK);
    COLORREF textColor = GetSysColor(COLOR_INFOTEXT);
    // Delays in milliseconds; -1 follows the double-click time.
    int initial = -1;
    int autopop = -1;
    int reshow = -1;
    HFONT font = nullptr;
    Phase phase = Phase::Idle;
    // The tool under the pointer (meaningful unless Idle), by its key.
    HWND currentHwnd = nullptr;
    UINT_PTR currentId = 0;
    UINT waitDelay = 0;
    UINT format = 0;  // DrawTextW's format for the shown text
};

HFONT DefaultFont() {
    static HFONT font = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, VARIABLE_PITCH | FF_SWISS, u"Segoe UI");
    return font;
}

HFONT FontOf(const Tooltip& tt) { return tt.font ? tt.font : DefaultFont(); }

UINT Delay(const Tooltip& tt, WPARAM which) {
    const UINT base = GetDoubleClickTime();
    switch (which) {
        case TTDT_INITIAL:
            return tt.initial >= 0 ? UINT(tt.initial) : base;
        case TTDT_AUTOPOP:
            return tt.autopop >= 0 ? UINT(tt.autopop) : base * 10;
        case TTDT_RESHOW:
            return tt.reshow >= 0 ? UINT(tt.reshow) : base / 5;
        default:
            return 0;
    }
}

void SetDelay(Tooltip& tt, WPARAM which, int milliseconds) {
    const int value = milliseconds < 0 ? -1 : milliseconds;
    switch (which) {
        case TTDT_AUTOMATIC:
            tt.initial = value;
            tt.autopop = value < 0 ? -1 : value * 10;
            tt.reshow = value < 0 ? -1 : value / 5;
            break;
        case TTDT_INITIAL:
            tt.initial = value;
            break;
        case TTDT_AUTOPOP:
            tt.autopop = value;
            break;
        case TTDT_RESHOW:
            tt.reshow = value;
            break;
        default:
            break;
    }
}

bool ValidInfo(const TTTOOLINFOW* info) {
    return info && (info->cbSize == TTTOOLINFOW_V1_SIZE || info->cbSize == TTTOOLINFOW_V2_SIZE ||
                    info->cbSize == TTTOOLINFOW_V3_SIZE);
}

// The tool a TOOLINFO names: its hwnd and uId (a window tool by its uId alone).
int FindTool(const Tooltip& tt, const TTTOOLINFOW& info) {
    for (size_t i = 0; i < tt.tools.size(); ++i) {
        const Tool& tool = tt.tools[i];
        if (tool.id != info.uId) continue;
        if (tool.hwnd == info.hwnd || ((tool.flags & TTF_IDISHWND) && (info.uFlags & TTF_IDISHWND))) return int(i);
    }
    return -1;
}

int FindCurrent(const Tooltip& tt) {
    if (tt.phase == Phase::Idle) return -1;
    for (size_t i = 0; i < tt.tools.size(); ++i) {
        if (tt.tools[i].hwnd == tt.currentHwnd && tt.tools[i].id == tt.currentId) return int(i);
    }
    return -1;
}

void TakeText(Tool& tool, HINSTANCE hinst, LPWSTR text) {
    tool.hinst = hinst;
    tool.text.clear();
    tool.resourceId = 0;
    if (!text) {
        tool.kind = TextKind::None;
    } else if (text == LPSTR_TEXTCALLBACKW) {
        tool.kind = TextKind::Callback;
    } else if (IS_INTRESOURCE(text)) {
        tool.kind = TextKind::Resource;
        tool.resourceId = UINT(reinterpret_cast<ULONG_PTR>(text));
    } else {
        tool.kind = TextKind::String;
        tool.text = text;
    }
}

Tool ToolFromInfo(const TTTOOLINFOW& info) {
    Tool tool;
    tool.flags = info.uFlags;
    tool.hwnd = info.hwnd;
    tool.id = info.uId;
    tool.rect = info.rect;
    if (info.cbSize >= TTTOOLINFOW_V2_SIZE) tool.param = info.lParam;
    TakeText(tool, info.hinst, info.lpszText);
    return tool;
}

std::u16string LoadedString(HINSTANCE module, UINT id) {
    WCHAR buffer[kLoadedTextChars];
    int length = LoadStringW(module, id, buffer, kLoadedTextChars);
    return std::u16string(buffer, size_t(std::max(length, 0)));
}

LRESULT Notify(HWND self, const Tool& tool, UINT code) {
    NMHDR hdr{self, tool.id, code};
    return SendMessageW(tool.hwnd, WM_NOTIFY, WPARAM(tool.id), reinterpret_cast<LPARAM>(&hdr));
}

// The text of tool `index`, asked of its window for a callback tool. The
// tooltip may be gone, or its tools changed, when this returns.
std::u16string ToolText(HWND self, int index) {
    Tooltip* tt = ControlRecord<Tooltip>(self);
    if (!tt || index < 0 || index >= int(tt->tools.size())) return {};
    const Tool tool = tt->tools[size_t(index)];
    switch (tool.kind) {
        case TextKind::None:
        case TextKind::String:
            return tool.text;
        case TextKind::Resource:
            return LoadedString(tool.hinst, tool.resourceId);
        case TextKind::Callback:
            break;
    }
    NMTTDISPINFOW info{};
    info.hdr = NMHDR{self, tool.id, TTN_GETDISPINFOW};
    info.lpszText = info.szText;
    info.uFlags = tool.flags;
    info.lParam = tool.param;
    SendMessageW(tool.hwnd, WM_NOTIFY, WPARAM(tool.id), reinterpret_cast<LPARAM>(&info));
    std::u16string answer;
    const auto text = info.lpszText;
    if (text && text != LPSTR_TEXTCALLBACKW) {
        if (IS_INTRESOURCE(text)) {
            if (info.hinst) answer = LoadedString(info.hinst, UINT(reinterpret_cast<ULONG_PTR>(text)));
        } else if (text >= info.szText && text < info.szText + std::size(info.szText)) {
            // In the notification's own buffer: no further than its end.
            WCHAR* end = info.szText + std::size(info.szText);
            answer.assign(text, std::find(text, end, u'\0'));
        } else {
            answer = text;
        }
    }
    if ((info.uFlags & TTF_DI_SETITEM) && IsWindow(self) && (tt = ControlRecord<Tooltip>(self))) {
        TTTOOLINFOW key{};
        key.uFlags = tool.flags;
        key.hwnd = tool.hwnd;
        key.uId = tool.id;
        int now = FindTool(*tt, key);
        if (now >= 0) {
            tt->tools[size_t(now)].kind = TextKind::String;
            tt->tools[size_t(now)].text = answer;
        }
    }
    return answer;
}

// What the tip shows of a text: without TTS_NOPREFIX "&&" is '&' and a
// lone '&' goes.
std::u16string ShownText(const std::u16string& text, DWORD style) {
    if (style & TTS_NOPREFIX) return text;
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            out.push_back(text[i]);
        } else if (i + 1 < text.size() && text[i + 1] == u'&') {
            out.push_back(u'&');
            ++i;
        }
    }
    return out;
}

bool ReadsRightToLeft(const Tool& tool) {
    const bool rtlWindow = (GetWindowLongW(tool.hwnd, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    return ((tool.flags & TTF_RTLREADING) != 0) != rtlWindow;
}

UINT FormatFor(const Tooltip& tt, const Tool& tool) {
    UINT format = DT_NOPREFIX | (tt.maxWidth >= 0 ? DT_WORDBREAK : DT_SINGLELINE);
    format |= ReadsRightToLeft(tool) ? (DT_RTLREADING | DT_RIGHT) : DT_LEFT;
    return format;
}

// The tip's window size for the text.
SIZE TipSize(HWND self, const Tooltip& tt, const std::u16string& text, UINT format) {
    HDC dc = GetDC(self);
    HGDIOBJ old = SelectObject(dc, FontOf(tt));
    RECT r{0, 0, tt.maxWidth >= 0 ? tt.maxWidth : 0, 0};
    DrawTextW(dc, text.c_str(), int(text.size()), &r, format | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(self, dc);
    return SIZE{r.right - r.left + 2 * (kPaddingX + 1), r.bottom - r.top + 2 * (kPaddingY + 1)};
}

// The tool's rectangle on the screen.
RECT ToolScreenRect(const Tool& tool) {
    RECT r{};
    if (tool.flags & TTF_IDISHWND) {
        GetWindowRect(tool.Window(), &r);
    } else {
        r = tool.rect;
        MapWindowPoints(tool.hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    }
    return r;
}

POINT TipPlace(const Tool& tool, SIZE size) {
    POINT pointer{};
    GetCursorPos(&pointer);
    POINT at{pointer.x, pointer.y + kBelowPointer};
    if (tool.flags & TTF_CENTERTIP) {
        RECT r = ToolScreenRect(tool);
        at = POINT{(r.left + r.right - size.cx) / 2, r.bottom};
    }
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    if (at.x + size.cx > width) at.x = width - size.cx;
    if (at.x < 0) at.x = 0;
    if (at.y + size.cy > height) at.y = pointer.y - size.cy;  // above the pointer
    if (at.y < 0) at.y = 0;
    return at;
}

// Whether the pointer lies over the tool now.
bool PointerOver(const Tool& tool) {
    POINT pointer{};
    if (!GetCursorPos(&pointer)) return false;
    HWND under = WindowFromPoint(pointer);
    if (!under) return false;
    if (tool.flags & TTF_IDISHWND) return under == tool.Window() || IsChild(tool.Window(), under);
    if (under != tool.hwnd) return false;
    ScreenToClient(tool.hwnd, &pointer);
    return PtInRect(&tool.rect, pointer) != FALSE;
}

// Whether a tip may show for the tool as far as activation goes.
bool MayShow(HWND self, const Tool& tool) {
    if (ControlStyle(self) & TTS_ALWAYSTIP) return true;
    HWND owner = GetWindow(self, GW_OWNER);
    if (!owner) owner = tool.hwnd;
    HWND active = GetActiveWindow();
    return active && active == GetAncestor(owner, GA_ROOT);
}

// Hides the tip (TTN_POP first) when it shows. False when the tooltip went
// away meanwhile.
bool HideTip(HWND self) {
    KillTimer(self, kPopTimer);
    if (!IsWindowVisible(self)) return true;
    Tooltip* tt = ControlRecord<Tooltip>(self);
    if (int current = tt ? FindCurrent(*tt) : -1; current >= 0) {
        const Tool tool = tt->tools[size_t(current)];
        Notify(self, tool, TTN_POP);
        if (!IsWindow(self)) return false;
    }
    SetWindowPos(self, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return IsWindow(self) != FALSE;
}

// The pointer is over no tool: back to rest.
void Leave(HWND self) {
    if (!HideTip(self)) return;
    KillTimer(self, kShowTimer);
    KillTimer(self, kLeaveTimer);
    KillTimer(self, kForgetTimer);
    if (Tooltip* tt = ControlRecord<Tooltip>(self)) tt->phase = Phase::Idle;
}

// The current tool shows nothing more until the pointer leaves it.
void EnterPopped(HWND self, Tooltip& tt) {
    tt.phase = Phase::Popped;
    KillTimer(self, kShowTimer);
    SetTimer(self, kLeaveTimer, kLeaveCheckInterval, nullptr);
    SetTimer(self, kForgetTimer, kPoppedWatch, nullptr);
}

// The tip ends for this visit of the tool.
void Pop(HWND self) {
    if (!HideTip(self)) return;
    KillTimer(self, kShowTimer);
    Tooltip* tt = ControlRecord<Tooltip>(self);
    if (tt && tt->phase != Phase::Idle) EnterPopped(self, *tt);
}

// Fetches the current tool's text and sizes the tip for it; an empty text
// hides the tip. Answers whether there is something to show.
bool LayOut(HWND self, bool move) {
    Tooltip* tt = ControlRecord<Tooltip>(self);
    const int current = tt ? FindCurrent(*tt) : -1;
    if (current < 0) return false;
    const std::u16string text = ToolText(self, current);
    if (!IsWindow(self) || !(tt = ControlRecord<Tooltip>(self))) return false;
    const int now = FindCurrent(*tt);
    if (now < 0 || text.empty()) return false;
    const Tool& tool = tt->tools[size_t(now)];
    const std::u16string shown = ShownText(text, ControlStyle(self));
    tt->format = FormatFor(*tt, tool);
    const SIZE size = TipSize(self, *tt, shown, tt->format);
    const POINT at = TipPlace(tool, size);
    DefWindowProcW(self, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    SetWindowPos(self, nullptr, at.x, at.y, size.cx, size.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE | (move ? 0 : SWP_NOMOVE));
    InvalidateRect(self, nullptr, TRUE);
    return true;
}

void ShowTip(HWND self) {
    if (!LayOut(self, true)) {
        Tooltip* tt = IsWindow(self) ? ControlRecord<Tooltip>(self) : nullptr;
        if (tt && FindCurrent(*tt) >= 0) EnterPopped(self, *tt);
        return;
    }
    Tooltip* tt = ControlRecord<Tooltip>(self);
    const Tool tool = tt->tools[size_t(FindCurrent(*tt))];
    // The tip is placed already; a window that answers TRUE moved it itself.
    Notify(self, tool, TTN_SHOW);
    if (!IsWindow(self) || !(tt = ControlRecord<Tooltip>(self)) || FindCurrent(*tt) < 0) return;
    tt->phase = Phase::Shown;
    SetWindowPos(self, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (IsWindow(self)) SetTimer(self, kPopTimer, Delay(*ControlRecord<Tooltip>(self), TTDT_AUTOPOP), nullptr);
}

// The tool under the pointer according to a mouse message of its window.
int ToolAt(const Tooltip& tt, const MSG& msg) {
    for (size_t i = 0; i < tt.tools.size(); ++i) {
        const Tool& tool = tt.tools[i];
        if ((tool.flags & TTF_IDISHWND) && tool.Window() == msg.hwnd) return int(i);
    }
    POINT point{short(LOWORD(msg.lParam)), short(HIWORD(msg.lParam))};
    if (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK) ScreenToClient(msg.hwnd, &point);
    for (size_t i = 0; i < tt.tools.size(); ++i) {
        const Tool& tool = tt.tools[i];
        if (!(tool.flags & TTF_IDISHWND) && tool.hwnd == msg.hwnd && PtInRect(&tool.rect, point)) return int(i);
    }
    return -1;
}

bool IsPress(UINT message) {
    switch (message) {
        case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK:
        case WM_NCLBUTTONDOWN: case WM_NCLBUTTONUP: case WM_NCLBUTTONDBLCLK:
        case WM_NCRBUTTONDOWN: case WM_NCRBUTTONUP: case WM_NCRBUTTONDBLCLK:
        case WM_NCMBUTTONDOWN: case WM_NCMBUTTONUP: case WM_NCMBUTTONDBLCLK:
            return true;
        default:
            return false;
    }
}

void Relay(HWND self, const MSG& msg) {
    Tooltip* tt = ControlRecord<Tooltip>(self);
    const bool move = msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE;
    if (!tt || !tt->active || (!move && !IsPress(msg.message))) return;
    const int index = ToolAt(*tt, msg);
    if (index < 0 || !MayShow(self, tt->tools[size_t(index)])) {
        Leave(self);
        return;
    }
    const HWND toolHwnd = tt->tools[size_t(index)].hwnd;
    const UINT_PTR toolId = tt->tools[size_t(index)].id;
    const bool same = tt->phase != Phase::Idle && toolHwnd == tt->currentHwnd && toolId == tt->currentId;
    if (!move) {
        // A press ends the tip for this visit of the tool.
        if (!HideTip(self) || !(tt = ControlRecord<Tooltip>(self))) return;
        tt->currentHwnd = toolHwnd;
        tt->currentId = toolId;
        EnterPopped(self, *tt);
        return;
    }
    if (same) {
        if (tt->phase == Phase::Waiting) SetTimer(self, kShowTimer, tt->waitDelay, nullptr);
        return;
    }
    const bool wasShown = tt->phase == Phase::Shown;
    if (!HideTip(self) || !(tt = ControlRecord<Tooltip>(self))) return;
    tt->currentHwnd = toolHwnd;
    tt->currentId = toolId;
    tt->phase = Phase::Waiting;
    tt->waitDelay = Delay(*tt, wasShown ? TTDT_RESHOW : TTDT_INITIAL);
    KillTimer(self, kForgetTimer);
    SetTimer(self, kShowTimer, tt->waitDelay, nullptr);
    SetTimer(self, kLeaveTimer, kLeaveCheckInterval, nullptr);
}

void OnTimer(HWND self, UINT_PTR id) {
    Tooltip* tt = ControlRecord<Tooltip>(self);
    if (!tt) return;
    const int current = FindCurrent(*tt);
    if (current < 0 || !tt->active) {
        Leave(self);
        return;
    }
    const Tool tool = tt->tools[size_t(current)];
    switch (id) {
        case kShowTimer:
            KillTimer(self, kShowTimer);
            if (tt->phase != Phase::Waiting) return;
            if (!PointerOver(tool) || !MayShow(self, tool)) {
                Leave(self);
                return;
            }
            ShowTip(self);
            return;
        case kPopTimer:
            Pop(self);
            return;
        case kLeaveTimer:
            if (!PointerOver(tool)) Leave(self);
            return;
        case kForgetTimer:
            Leave(self);
            return;
        default:
            return;
    }
}

void Paint(HWND self, HDC dc) {
    Tooltip* tt = ControlRecord<Tooltip>(self);
    if (!tt) return;
    RECT client{};
    GetClientRect(self, &client);
    HBRUSH back = CreateSolidBrush(tt->background);
    FillRect(dc, &client, back);
    DeleteObject(back);
    FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
    WCHAR text[4096];
    const int length = GetWindowTextW(self, text, int(std::size(text)));
    RECT area = client;
    InflateRect(&area, -(kPaddingX + 1), -(kPaddingY + 1));
    HGDIOBJ old = SelectObject(dc, FontOf(*tt));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, tt->textColor);
    DrawTextW(dc, text, length, &area, tt->format);
    SelectObject(dc, old);
}

// TTM_GETTOOLINFOW: the tool's description; a string text is copied into
// the caller's buffer when it gives one.
void GiveInfo(const Tool& tool, TTTOOLINFOW& info) {
    info.uFlags = tool.flags;
    info.hwnd = tool.hwnd;
    info.uId = tool.id;
    info.rect = tool.rect;
    info.hinst = tool.hinst;
    if (info.cbSize >= TTTOOLINFOW_V2_SIZE) info.lParam = tool.param;
    switch (tool.kind) {
        case TextKind::Callback:
            info.lpszText = LPSTR_TEXTCALLBACKW;
            break;
        case TextKind::Resource:
            info.lpszText = MAKEINTRESOURCEW(tool.resourceId);
            break;
        default:
            if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACKW && !IS_INTRESOURCE(info.lpszText)) {
                const size_t n = std::min(tool.text.size(), kToolInfoTextChars - 1);
                tool.text.copy(info.lpszText, n);
                info.lpszText[n] = 0;
            }
            break;
    }
}

// The tool's window is watched while a tool of this tooltip asks for it.
void Unwatch(HWND self, const Tooltip& tt, const Tool& gone) {
    if (!(gone.flags & TTF_SUBCLASS)) return;
    const HWND window = gone.Window();
    for (const Tool& tool : tt.tools) {
        if ((tool.flags & TTF_SUBCLASS) && tool.Window() == window) return;
    }
    UnwatchToolWindow(window, self);
}

// The current tool's tip shows the tool's text as it is now.
void Refresh(HWND self) {
    Tooltip* tt = ControlRecord<Tooltip>(self);
    if (!tt || tt->phase != Phase::Shown) return;
    if (!LayOut(self, false)) Pop(self);
}

LRESULT OnMessage(HWND hwnd, Tooltip& tt, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE: {
            auto cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            if (cs && (DWORD(cs->style) & kRefusedStyles)) return NotImplemented();
            return DefWindowProcW(hwnd, message, wParam, lParam);
        }
        case WM_DESTROY:
            KillTimer(hwnd, kShowTimer);
            KillTimer(hwnd, kPopTimer);
            KillTimer(hwnd, kLeaveTimer);
            KillTimer(hwnd, kForgetTimer);
            for (const Tool& tool : tt.tools) {
                if (tool.flags & TTF_SUBCLASS) UnwatchToolWindow(tool.Window(), hwnd);
            }
            return 0;
        case WM_NCHITTEST:
            return HTTRANSPARENT;
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_SETFONT:
            tt.font = reinterpret_cast<HFONT>(wParam);
            if (LOWORD(lParam)) Refresh(hwnd);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(FontOf(tt));
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
        case WM_PRINTCLIENT:
            PaintControl(hwnd, wParam, Paint);
            return 0;
        case WM_TIMER:
            OnTimer(hwnd, wParam);
            return 0;

        case TTM_ADDTOOLW: {
            auto info = reinterpret_cast<const TTTOOLINFOW*>(lParam);
            if (!ValidInfo(info)) return FALSE;
            if (info->uFlags & kRefusedTools) return NotImplemented();
            Tool tool = ToolFromInfo(*info);
            if (!IsWindow(tool.Window()) || !IsWindow(tool.hwnd)) return FALSE;
            if ((tool.flags & TTF_SUBCLASS) && !WatchToolWindow(tool.Window(), hwnd)) return FALSE;
            // Adding a tool again describes it anew.
            if (int known = FindTool(tt, *info); known >= 0) {
                const Tool old = tt.tools[size_t(known)];
                tt.tools[size_t(known)] = tool;
                Unwatch(hwnd, tt, old);
            } else {
                tt.tools.push_back(tool);
            }
            return TRUE;
        }
        case TTM_DELTOOLW: {
            auto info = reinterpret_cast<const TTTOOLINFOW*>(lParam);
            if (!ValidInfo(info)) return 0;
            const int index = FindTool(tt, *info);
            if (index < 0) return 0;
            if (index == FindCurrent(tt)) {
                Leave(hwnd);
                if (!ControlAlive(hwnd, tt)) return 0;
            }
            const int now = FindTool(tt, *info);
            if (now < 0) return 0;
            const Tool gone = tt.tools[size_t(now)];
            tt.tools.erase(tt.tools.begin() + now);
            Unwatch(hwnd, tt, gone);
            return 0;
        }
        case TTM_NEWTOOLRECTW: {
            auto info = reinterpret_cast<const TTTOOLINFOW*>(lParam);
            if (!ValidInfo(info)) return 0;
            if (int index = FindTool(tt, *info); index >= 0) tt.tools[size_t(index)].rect = info->rect;
            return 0;
        }
        case TTM_GETTOOLINFOW: {
            auto info = reinterpret_cast<TTTOOLINFOW*>(lParam);
            if (!ValidInfo(info)) return FALSE;
            const int index = FindTool(tt, *info);
            if (index < 0) return FALSE;
            GiveInfo(tt.tools[size_t(index)], *info);
            return TRUE;
        }
        case TTM_SETTOOLINFOW: {
            auto info = reinterpret_cast<const TTTOOLINFOW*>(lParam);
            if (!ValidInfo(info) || (info->uFlags & kRefusedTools)) return 0;
            const int index = FindTool(tt, *info);
            if (index < 0) return 0;
            Tool tool = ToolFromInfo(*info);
            if ((tool.flags & TTF_SUBCLASS) && !WatchToolWindow(tool.Window(), hwnd)) return 0;
            const Tool old = tt.tools[size_t(index)];
            tt.tools[size_t(index)] = tool;
            Unwatch(hwnd, tt, old);
            if (tool.hwnd == tt.currentHwnd && tool.id == tt.currentId) Refresh(hwnd);
            return 0;
        }
        case TTM_UPDATETIPTEXTW: {
            auto info = reinterpret_cast<const TTTOOLINFOW*>(lParam);
            if (!ValidInfo(info)) return 0;
            const int index = FindTool(tt, *info);
            if (index < 0) return 0;
            TakeText(tt.tools[size_t(index)], info->hinst, info->lpszText);
            if (index == FindCurrent(tt)) Refresh(hwnd);
            return 0;
        }
        case TTM_GETTEXTW: {
            auto info = reinterpret_cast<TTTOOLINFOW*>(lParam);
            if (!ValidInfo(info) || !info->lpszText || IS_INTRESOURCE(info->lpszText) ||
                info->lpszText == LPSTR_TEXTCALLBACKW || wParam == 0) {
                return 0;
            }
            const size_t room = size_t(wParam);
            LPWSTR buffer = info->lpszText;
            buffer[0] = 0;
            const std::u16string text = ToolText(hwnd, FindTool(tt, *info));
            const size_t n = std::min(text.size(), room - 1);
            text.copy(buffer, n);
            buffer[n] = 0;
            return 0;
        }
        case TTM_GETTOOLCOUNT:
            return LRESULT(tt.tools.size());
        case TTM_RELAYEVENT:
            if (lParam) Relay(hwnd, *reinterpret_cast<const MSG*>(lParam));
            return 0;
        case TTM_ACTIVATE:
            tt.active = wParam != 0;
            if (!tt.active) Leave(hwnd);
            return 0;
        case TTM_POP:
            Pop(hwnd);
            return 0;
        case TTM_SETDELAYTIME:
            SetDelay(tt, wParam, short(LOWORD(lParam)));
            return 0;
        case TTM_GETDELAYTIME:
            return LRESULT(Delay(tt, wParam));
        case TTM_SETMAXTIPWIDTH: {
            const int previous = tt.maxWidth;
            tt.maxWidth = int(lParam) < 0 ? -1 : int(lParam);
            Refresh(hwnd);
            return previous;
        }
        case TTM_GETMAXTIPWIDTH:
            return tt.maxWidth;
        case TTM_SETTIPBKCOLOR:
            tt.background = COLORREF(wParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case TTM_SETTIPTEXTCOLOR:
            tt.textColor = COLORREF(wParam);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        case TTM_GETTIPBKCOLOR:
            return LRESULT(tt.background);
        case TTM_GETTIPTEXTCOLOR:
            return LRESULT(tt.textColor);
        default:
            if (message > WM_USER && message <= TTM_GETCURRENTTOOLW) return NotImplemented();
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

LRESULT CALLBACK TooltipWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DispatchToControl(hwnd, message, wParam, lParam, OnMessage);
}

}  // namespace w32
