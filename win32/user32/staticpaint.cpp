// Drawing of the "Static" class, by the kind the style names (SS_TYPEMASK).
//
//  text (SS_LEFT, SS_CENTER, SS_RIGHT, SS_LEFTNOWORDWRAP)   the background
//                  in the brush the parent answers to WM_CTLCOLORSTATIC,
//                  the text in the static's font (WM_SETFONT, else the
//                  system font) and the text colour, background colour and
//                  mode the parent left on the DC; COLOR_GRAYTEXT when
//                  disabled. SS_LEFT, SS_CENTER and SS_RIGHT break lines
//                  between words, SS_LEFTNOWORDWRAP only at line breaks;
//                  SS_CENTERIMAGE centres one line up and down; SS_NOPREFIX
//                  draws '&' as it is; SS_EDITCONTROL breaks lines as a
//                  multi-line edit control does; SS_ENDELLIPSIS, SS_PATHELLIPSIS and
//                  SS_WORDELLIPSIS show one line, cut with "...".
//  SS_SIMPLE       one line at the top left, its background in the DC's
//                  background colour, neither the brush nor the grey
//  SS_ICON         the icon stretched over the client area, or at its own
//                  size in the middle with SS_CENTERIMAGE, on the brush
//  SS_BITMAP       the bitmap at the top left (stretched over the client
//                  area with SS_REALSIZECONTROL), or in the middle with
//                  SS_CENTERIMAGE, on the brush
//  rectangles and frames   SS_BLACKRECT, SS_GRAYRECT and SS_WHITERECT
//                  filled, SS_BLACKFRAME, SS_GRAYFRAME and SS_WHITEFRAME
//                  framed, in COLOR_3DDKSHADOW, COLOR_3DSHADOW and
//                  COLOR_3DHIGHLIGHT
//  etched lines    SS_ETCHEDHORZ along the top, SS_ETCHEDVERT down the left,
//                  SS_ETCHEDFRAME all round
//  SS_OWNERDRAW    the parent draws (WM_DRAWITEM with a DRAWITEMSTRUCT of
//                  ODT_STATIC)
//
// SS_SUNKEN gives the static the sunken edge of WS_EX_STATICEDGE
// (static.cpp), which the frame draws.
#include <string>

#include "user32/control.h"
#include "user32/static.h"

namespace w32 {

namespace {

void DrawOwnerDrawn(HWND control, HDC dc) {
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_STATIC;
    item.CtlID = UINT(GetDlgCtrlID(control));
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = IsWindowEnabled(control) ? 0 : ODS_DISABLED;
    item.hwndItem = control;
    item.hDC = dc;
    GetClientRect(control, &item.rcItem);
    SendMessageW(GetParent(control), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

HFONT FontOf(const StaticRecord& record) {
    return record.font ? record.font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

UINT TextFormat(DWORD style) {
    UINT format = 0;
    switch (style & SS_TYPEMASK) {
        case SS_CENTER: format = DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS; break;
        case SS_RIGHT: format = DT_RIGHT | DT_WORDBREAK | DT_EXPANDTABS; break;
        case SS_LEFTNOWORDWRAP: format = DT_LEFT | DT_EXPANDTABS; break;
        default: format = DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS; break;
    }
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    if (style & SS_EDITCONTROL) format |= DT_EDITCONTROL;
    if (style & SS_CENTERIMAGE) format = (format & ~UINT(DT_WORDBREAK)) | DT_SINGLELINE | DT_VCENTER;
    switch (style & SS_ELLIPSISMASK) {
        case SS_ENDELLIPSIS: format = (format & ~UINT(DT_WORDBREAK)) | DT_SINGLELINE | DT_END_ELLIPSIS; break;
        case SS_PATHELLIPSIS: format = (format & ~UINT(DT_WORDBREAK)) | DT_SINGLELINE | DT_PATH_ELLIPSIS; break;
        case SS_WORDELLIPSIS: format = (format & ~UINT(DT_WORDBREAK)) | DT_SINGLELINE | DT_WORD_ELLIPSIS; break;
        default: break;
    }
    return format;
}

void PaintText(HWND control, HDC dc, DWORD style, const RECT& client) {
    HBRUSH brush = ControlColorBrush(control, dc, WM_CTLCOLORSTATIC);
    std::u16string text = ControlText(control);
    if ((style & SS_TYPEMASK) == SS_SIMPLE) {
        RECT area = client;
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE | ETO_CLIPPED, &area, text.c_str(), UINT(text.size()), nullptr);
        return;
    }
    FillRect(dc, &client, brush);
    if (text.empty()) return;
    if (!IsWindowEnabled(control)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    RECT area = client;
    DrawTextW(dc, text.c_str(), int(text.size()), &area, TextFormat(style));
}

void PaintImage(HWND control, HDC dc, const StaticRecord& record, DWORD style, const RECT& client) {
    HBRUSH brush = ControlColorBrush(control, dc, WM_CTLCOLORSTATIC);
    FillRect(dc, &client, brush);
    SIZE size{};
    if (!ControlImageSize(record.image, record.imageType, size)) return;
    RECT at = client;
    if (style & SS_CENTERIMAGE) {
        at.left = (client.right - size.cx) / 2;
        at.top = (client.bottom - size.cy) / 2;
        at.right = at.left + size.cx;
        at.bottom = at.top + size.cy;
    } else if (record.imageType == IMAGE_BITMAP && !(style & SS_REALSIZECONTROL)) {
        at.right = at.left + size.cx;
        at.bottom = at.top + size.cy;
    }
    DrawControlImage(dc, record.image, record.imageType, at);
}

// The colour of a rectangle or frame kind.
int ShadeOf(DWORD type) {
    switch (type) {
        case SS_BLACKRECT:
        case SS_BLACKFRAME:
            return COLOR_3DDKSHADOW;
        case SS_GRAYRECT:
        case SS_GRAYFRAME:
            return COLOR_3DSHADOW;
        default:
            return COLOR_3DHIGHLIGHT;
    }
}

}  // namespace

void RedrawStatic(HWND control) {
    if (IsWindowVisible(control)) InvalidateRect(control, nullptr, FALSE);
}

void PaintStatic(HWND control, HDC dc) {
    StaticRecord* record = ControlRecord<StaticRecord>(control);
    if (!record) return;
    DWORD style = ControlStyle(control);
    DWORD type = style & SS_TYPEMASK;
    if (type == SS_OWNERDRAW) {
        DrawOwnerDrawn(control, dc);
        return;
    }
    RECT client;
    GetClientRect(control, &client);
    const int saved = SaveDC(dc);
    SelectObject(dc, FontOf(*record));
    switch (type) {
        case SS_LEFT:
        case SS_CENTER:
        case SS_RIGHT:
        case SS_SIMPLE:
        case SS_LEFTNOWORDWRAP:
            PaintText(control, dc, style, client);
            break;
        case SS_ICON:
        case SS_BITMAP:
            PaintImage(control, dc, *record, style, client);
            break;
        case SS_BLACKRECT:
        case SS_GRAYRECT:
        case SS_WHITERECT:
            FillRect(dc, &client, GetSysColorBrush(ShadeOf(type)));
            break;
        case SS_BLACKFRAME:
        case SS_GRAYFRAME:
        case SS_WHITEFRAME:
            FrameRect(dc, &client, GetSysColorBrush(ShadeOf(type)));
            break;
        case SS_ETCHEDHORZ:
            DrawEdge(dc, &client, EDGE_ETCHED, BF_TOP);
            break;
        case SS_ETCHEDVERT:
            DrawEdge(dc, &client, EDGE_ETCHED, BF_LEFT);
            break;
        case SS_ETCHEDFRAME:
            DrawEdge(dc, &client, EDGE_ETCHED, BF_RECT);
            break;
        default:
            // Enhanced metafiles and user items show the background alone.
            FillRect(dc, &client, ControlColorBrush(control, dc, WM_CTLCOLORSTATIC));
            break;
    }
    RestoreDC(dc, saved);
}

}  // namespace w32
