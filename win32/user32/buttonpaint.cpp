// Drawing of the "Button" class, in the classic look.
//
//  push buttons    a raised face (DrawFrameControl), sunken while pushed;
//                  a default push button (BS_DEFPUSHBUTTON) has a line of
//                  COLOR_WINDOWFRAME around it; the label in COLOR_BTNTEXT,
//                  one pixel right and down while pushed; the focus
//                  rectangle inside the edge. The parent hears
//                  WM_CTLCOLORBTN, but push buttons always draw in the
//                  system's colours, as on Windows.
//  check boxes and radio buttons   the background in the brush the parent
//                  answers to WM_CTLCOLORSTATIC and the label in the text
//                  colour it sets; the mark (13 pixels square) at the left,
//                  or at the right with BS_LEFTTEXT; a 3-state box's
//                  BST_INDETERMINATE is a grey tick; the focus rectangle
//                  around the label. With BS_PUSHLIKE they look like push
//                  buttons, sunken while checked.
//  group boxes     an etched frame whose top runs through the middle of
//                  the first text line, broken for the label (filled with
//                  the WM_CTLCOLORSTATIC brush); the inside is not painted
//  owner-drawn     the parent draws (WM_DRAWITEM with a DRAWITEMSTRUCT of
//                  ODT_BUTTON, the button's font selected into the DC):
//                  the whole button when painted, at once with ODA_SELECT
//                  or ODA_FOCUS when only its push or focus changed
//
// The label is the window text in the button's font (WM_SETFONT, else the
// system font), placed by BS_LEFT/BS_RIGHT/BS_CENTER and BS_TOP/BS_BOTTOM/
// BS_VCENTER (push buttons centre it both ways, check boxes and radio
// buttons put it at the left, centred up and down, group boxes at the top
// left); BS_MULTILINE breaks it into lines between words. '&' underlines the
// next character. A BS_BITMAP or BS_ICON button shows its BM_SETIMAGE image
// in place of the text. A disabled button's label is in COLOR_GRAYTEXT.
#include <algorithm>
#include <string>

#include "user32/button.h"
#include "user32/control.h"

namespace w32 {

namespace {

constexpr int kMarkSize = 13;  // a check box's or radio button's mark, in pixels
constexpr int kMarkGap = 4;    // between the mark and the label

enum class Look { Push, Check, Radio, Group, OwnerDraw };

Look LookOf(DWORD style) {
    switch (style & BS_TYPEMASK) {
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE:
            return (style & BS_PUSHLIKE) ? Look::Push : Look::Check;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return (style & BS_PUSHLIKE) ? Look::Push : Look::Radio;
        case BS_GROUPBOX:
            return Look::Group;
        case BS_OWNERDRAW:
            return Look::OwnerDraw;
        default:
            return Look::Push;
    }
}

HFONT FontOf(const ButtonRecord& record);

void DrawOwnerDrawn(HWND button, HDC dc, UINT action) {
    ButtonRecord* record = ControlRecord<ButtonRecord>(button);
    if (!record) return;
    // The parent draws with the button's font selected, as into any control's DC.
    const int saved = SaveDC(dc);
    SelectObject(dc, FontOf(*record));
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = UINT(GetDlgCtrlID(button));
    item.itemAction = action;
    item.itemState = (record->pushed ? ODS_SELECTED : 0) | (record->focused ? ODS_FOCUS : 0) |
                     (IsWindowEnabled(button) ? 0 : ODS_DISABLED);
    item.hwndItem = button;
    item.hDC = dc;
    GetClientRect(button, &item.rcItem);
    SendMessageW(GetParent(button), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    RestoreDC(dc, saved);
}

// Where the label goes across and up and down, as DT_* flags: the style's
// BS_LEFT/BS_RIGHT/BS_CENTER and BS_TOP/BS_BOTTOM/BS_VCENTER, or the kind's
// own placement when the style names none.
UINT Placement(DWORD style, UINT across, UINT upDown) {
    switch (style & BS_CENTER) {
        case BS_LEFT: across = DT_LEFT; break;
        case BS_RIGHT: across = DT_RIGHT; break;
        case BS_CENTER: across = DT_CENTER; break;
        default: break;
    }
    switch (style & BS_VCENTER) {
        case BS_TOP: upDown = DT_TOP; break;
        case BS_BOTTOM: upDown = DT_BOTTOM; break;
        case BS_VCENTER: upDown = DT_VCENTER; break;
        default: break;
    }
    return across | upDown;
}

// The rectangle of `size` placed in `area` as `placement` says.
RECT Place(const RECT& area, SIZE size, UINT placement) {
    int x = area.left, y = area.top;
    if (placement & DT_CENTER) x = area.left + (area.right - area.left - size.cx) / 2;
    else if (placement & DT_RIGHT) x = area.right - size.cx;
    if (placement & DT_VCENTER) y = area.top + (area.bottom - area.top - size.cy) / 2;
    else if (placement & DT_BOTTOM) y = area.bottom - size.cy;
    return RECT{x, y, x + size.cx, y + size.cy};
}

// Draws the label (the image of a BS_BITMAP or BS_ICON button, else the
// text) in `area`; answers the rectangle it took, cut to the area (empty
// when there is nothing to show).
RECT DrawLabel(HWND button, HDC dc, const ButtonRecord& record, DWORD style, const RECT& area, UINT placement) {
    RECT taken{};
    SIZE size{};
    if ((style & (BS_BITMAP | BS_ICON)) && ControlImageSize(record.image, record.imageType, size)) {
        taken = Place(area, size, placement);
        DrawControlImage(dc, record.image, record.imageType, taken);
    } else {
        std::u16string text = ControlText(button);
        if (text.empty()) return taken;
        UINT format = (placement & (DT_CENTER | DT_RIGHT)) | DT_EXPANDTABS;
        format |= (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
        RECT measured{0, 0, std::max(0, int(area.right - area.left)), 0};
        DrawTextW(dc, text.c_str(), int(text.size()), &measured, format | DT_CALCRECT);
        taken = Place(area, SIZE{measured.right, measured.bottom}, placement);
        // A label wider than the area keeps to the area, as placed.
        if (taken.right - taken.left > area.right - area.left) {
            taken.left = area.left;
            taken.right = area.right;
        }
        DrawTextW(dc, text.c_str(), int(text.size()), &taken, format);
    }
    IntersectRect(&taken, &taken, &area);
    return taken;
}

HFONT FontOf(const ButtonRecord& record) {
    return record.font ? record.font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

void PaintPush(HWND button, HDC dc, const ButtonRecord& record, DWORD style, const RECT& client) {
    // Push buttons ask, as on Windows, and draw in the system's colours all the same.
    ControlColorBrush(button, dc, WM_CTLCOLORBTN);
    SetBkMode(dc, TRANSPARENT);
    RECT face = client;
    if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
        FrameRect(dc, &face, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&face, -1, -1);
    }
    const bool checked = (style & BS_PUSHLIKE) && record.check == BST_CHECKED;
    UINT state = DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (record.pushed ? DFCS_PUSHED : 0) | (checked ? DFCS_CHECKED : 0) |
                 ((style & BS_FLAT) ? DFCS_FLAT : 0);
    DrawFrameControl(dc, &face, DFC_BUTTON, state);
    RECT area = face;
    InflateRect(&area, -2, -1);
    if (record.pushed || checked) OffsetRect(&area, 1, 1);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(button) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawLabel(button, dc, record, style, area, Placement(style, DT_CENTER, DT_VCENTER));
    if (record.focused) {
        RECT focus = face;
        InflateRect(&focus, -1, -1);
        DrawFocusRect(dc, &focus);
    }
}

void PaintMarked(HWND button, HDC dc, const ButtonRecord& record, DWORD style, const RECT& client, bool radio) {
    HBRUSH brush = ControlColorBrush(button, dc, WM_CTLCOLORSTATIC);
    FillRect(dc, &client, brush);
    const bool enabled = IsWindowEnabled(button);
    const bool markRight = (style & BS_LEFTTEXT) != 0;
    const UINT placement = Placement(style, DT_LEFT, DT_VCENTER);
    // The mark keeps to the label's line: at the top, the bottom or the middle.
    RECT column = client;
    if (markRight) column.left = client.right - kMarkSize;
    else column.right = client.left + kMarkSize;
    RECT mark = Place(column, SIZE{kMarkSize, kMarkSize}, (placement & (DT_VCENTER | DT_BOTTOM)) | DT_LEFT);
    UINT state = (radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK) | (record.pushed ? DFCS_PUSHED : 0) |
                 (enabled ? 0 : DFCS_INACTIVE) | ((style & BS_FLAT) ? DFCS_FLAT : 0);
    if (record.check == BST_CHECKED) state |= DFCS_CHECKED;
    if (record.check == BST_INDETERMINATE) state |= DFCS_CHECKED | DFCS_BUTTON3STATE;
    DrawFrameControl(dc, &mark, DFC_BUTTON, state);
    RECT area = client;
    if (markRight) area.right -= kMarkSize + kMarkGap;
    else area.left += kMarkSize + kMarkGap;
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    RECT label = DrawLabel(button, dc, record, style, area, placement);
    if (record.focused && !IsRectEmpty(&label)) {
        InflateRect(&label, 1, 1);
        IntersectRect(&label, &label, &client);
        DrawFocusRect(dc, &label);
    }
}

void PaintGroup(HWND button, HDC dc, DWORD style, const RECT& client) {
    HBRUSH brush = ControlColorBrush(button, dc, WM_CTLCOLORSTATIC);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    RECT frame = client;
    frame.top += metrics.tmHeight / 2 - 1;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT | ((style & BS_FLAT) ? BF_FLAT : 0));
    std::u16string text = ControlText(button);
    if (text.empty()) return;
    RECT area = client;
    InflateRect(&area, -7, 0);
    area.bottom = std::min(area.bottom, client.top + metrics.tmHeight);
    RECT measured{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), int(text.size()), &measured, DT_SINGLELINE | DT_CALCRECT);
    RECT label = Place(area, SIZE{measured.right, measured.bottom}, Placement(style, DT_LEFT, DT_TOP) & ~UINT(DT_VCENTER));
    IntersectRect(&label, &label, &area);
    // The frame's line stops a pixel short of the label on both sides.
    RECT gap{label.left - 1, label.top, label.right + 1, label.bottom};
    FillRect(dc, &gap, brush);
    if (!IsWindowEnabled(button)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextW(dc, text.c_str(), int(text.size()), &label, DT_SINGLELINE | DT_LEFT);
}

}  // namespace

void RedrawButton(HWND button, UINT action) {
    if (!IsWindowVisible(button)) return;
    DWORD style = ControlStyle(button);
    Look look = LookOf(style);
    if (look == Look::OwnerDraw && action != ODA_DRAWENTIRE) {
        HDC dc = GetDC(button);
        if (!dc) return;
        DrawOwnerDrawn(button, dc, action);
        ReleaseDC(button, dc);
        return;
    }
    HWND parent = GetParent(button);
    if (look == Look::Group && parent) {
        // A group box leaves its inside to the parent: what was there
        // (an old label, a frame of another size) is the parent's to paint.
        RECT rect;
        GetClientRect(button, &rect);
        MapWindowPoints(button, parent, reinterpret_cast<POINT*>(&rect), 2);
        RedrawWindow(parent, &rect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        return;
    }
    InvalidateRect(button, nullptr, FALSE);
}

void PaintButton(HWND button, HDC dc) {
    ButtonRecord* record = ControlRecord<ButtonRecord>(button);
    if (!record) return;
    DWORD style = ControlStyle(button);
    Look look = LookOf(style);
    if (look == Look::OwnerDraw) {
        DrawOwnerDrawn(button, dc, ODA_DRAWENTIRE);
        return;
    }
    RECT client;
    GetClientRect(button, &client);
    const int saved = SaveDC(dc);
    SelectObject(dc, FontOf(*record));
    // Labels go over the background drawn for them, unless the parent
    // asks for an opaque one in its WM_CTLCOLOR* answer.
    SetBkMode(dc, TRANSPARENT);
    switch (look) {
        case Look::Push:
            PaintPush(button, dc, *record, style, client);
            break;
        case Look::Check:
        case Look::Radio:
            PaintMarked(button, dc, *record, style, client, look == Look::Radio);
            break;
        default:
            PaintGroup(button, dc, style, client);
            break;
    }
    RestoreDC(dc, saved);
}

}  // namespace w32
