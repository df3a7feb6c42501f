/*
 * Makes a button owner-drawn and builds its look in DrawItem from the draw-item state and the
 * bitmaps SetSkin loads. The mouse handlers keep m_bMouseOver (set when a leave request is
 * accepted, cleared by WM_MOUSELEAVE or a press), m_bButtonDown (from a press to its release or
 * the loss of focus) and, while the capture is held, the pushed state, invalidating so DrawItem
 * redraws. The check lives in m_bChecked behind BM_GETCHECK and BM_SETCHECK, and a checked radio
 * button posts WM_SKIN_RADIO_CLEAR to its group. Keys and double clicks are dropped, and mouse
 * messages go to the tooltip.
 */
#include "setup/controls/skinbutton.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "setup/controls/tooltiprelay.h"

BEGIN_MESSAGE_MAP(CSkinButton, CButton)
    ON_MESSAGE(BM_SETCHECK, &CSkinButton::OnSetCheck)
    ON_MESSAGE(BM_GETCHECK, &CSkinButton::OnGetCheck)
    ON_MESSAGE(WM_SKIN_RADIO_CLEAR, &CSkinButton::OnRadioClear)
    ON_MESSAGE(WM_MOUSELEAVE, &CSkinButton::OnMouseLeave)
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

namespace {

constexpr UINT kCaptionFormat = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
// Values of m_nKind, not button style values.
constexpr int kTypeCheckBox = 2;
constexpr int kTypeRadio = 4;

// Whether the point of the screen lies on the window itself (no window
// over it).
bool OnWindow(HWND hwnd, POINT screen) { return ::WindowFromPoint(screen) == hwnd; }

}  // namespace

// The caption starts in the system's button text colour.
CSkinButton::CSkinButton() : m_crTextColor(::GetSysColor(COLOR_BTNTEXT)) {}

int CSkinButton::SetSkin(UINT normal, UINT down, UINT over, UINT disabled, UINT /*focus*/, UINT /*mask*/,
                         short /*drawMode*/, short /*border*/, short /*focusMargin*/) {
    // All six faces are emptied first, so each Attach below starts on an empty object, and a face
    // that is not reloaded (down, over) stays empty instead of keeping the previous skin.
    for (CBitmap* face : {&m_bmNormal, &m_bmDown, &m_bmDisabled, &m_bmMask, &m_bmOver, &m_bmFocus}) {
        face->DeleteObject();
    }
    HINSTANCE module = AfxGetResourceHandle();
    // A failed load leaves the face without a handle; DrawItem then fills with the button-face
    // colour instead.
    auto load = [module](CBitmap& face, UINT id) {
        face.Attach(::LoadBitmapW(module, MAKEINTRESOURCEW(id)));
    };
    load(m_bmNormal, normal);
    if (down) load(m_bmDown, down);
    if (over) load(m_bmOver, over);
    load(m_bmDisabled, disabled);
    // These settings are fixed here whatever the caller passed.
    m_nDrawMode = 1;
    m_nBorder = 0;
    m_nFocusRectMargin = 0;
    return 0;
}

void CSkinButton::PreSubclassWindow() {
    // Worked through: BS_AUTOCHECKBOX (3) gives 3 & 3 == 3, a check box; BS_AUTORADIOBUTTON (9)
    // gives 9 & 3 == 1, then 9 & 9 == 9, a radio button; BS_PUSHBUTTON (0) matches neither.
    const DWORD type = GetStyle() & 0xFFFF;
    if ((type & 3) == 3) {
        m_nKind = kTypeCheckBox;
    } else if ((type & 9) == 9) {
        m_nKind = kTypeRadio;
    } else {
        m_nKind = 0;
    }
    // The kind is read before the style is rewritten, because afterwards every button's type reads
    // as owner-draw.
    CButton::PreSubclassWindow();
    // The type is a number in the low four bits, not a set of flags: the
    // whole of it becomes BS_OWNERDRAW, whatever it was.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW, 0);
}

// Returning TRUE keeps Enter presses and every key release from being translated and dispatched;
// everything else goes on as usual.
BOOL CSkinButton::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) return TRUE;
    if (pMsg->message == WM_KEYUP) return TRUE;
    return FALSE;
}

LRESULT CSkinButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The second press of a double click arrives as WM_LBUTTONDBLCLK and ends here, so it neither
    // pushes the button nor sets m_bButtonDown.
    if (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_LBUTTONDBLCLK) return 1;
    return CButton::WindowProc(message, wParam, lParam);
}

LRESULT CSkinButton::OnSetCheck(WPARAM wParam, LPARAM /*lParam*/) {
    // A push button never becomes checked; any nonzero wParam checks a check box or radio button,
    // so BST_INDETERMINATE (2) counts as checked.
    m_bChecked = wParam != 0 && m_nKind != 0;
    if (m_bChecked && m_nKind == kTypeRadio) {
        // The others of the group clear themselves when their messages come.
        // The walk passes over disabled and hidden controls, so it may never
        // come back to this button: it stops at the first control it meets
        // a second time.
        HWND parent = ::GetParent(m_hWnd);
        std::vector<HWND> met;
        for (HWND item = m_hWnd; parent;) {
            // With FALSE, the next control of the same group, wrapping from the last to the first.
            item = ::GetNextDlgGroupItem(parent, item, FALSE);
            // The walk ends at the group's end, back at this button, or on a repeat.
            if (!item || item == m_hWnd || std::find(met.begin(), met.end(), item) != met.end()) break;
            met.push_back(item);
            ::PostMessageW(item, WM_SKIN_RADIO_CLEAR, 0, 0);
        }
    }
    // Redrawn even when the check did not change.
    Invalidate(TRUE);
    return 0;
}

LRESULT CSkinButton::OnGetCheck(WPARAM /*wParam*/, LPARAM /*lParam*/) { return m_bChecked; }

LRESULT CSkinButton::OnRadioClear(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    // Only a change of check redraws.
    if (m_bChecked) {
        m_bChecked = false;
        Invalidate(TRUE);
    }
    return 0;
}

// Returning TRUE reports the background as erased and leaves all painting to DrawItem.
BOOL CSkinButton::OnEraseBkgnd(CDC* /*pDC*/) { return TRUE; }

void CSkinButton::OnMouseMove(UINT nFlags, CPoint point) {
    RelayToTooltip(m_tooltip, m_hWnd, WM_MOUSEMOVE, nFlags, point);
    // While a press holds the capture, the pushed state follows the pointer: dragging off gives
    // over false and pushed true, so the state is set to 0; dragging back sets it to 1.
    if (m_bButtonDown && ::GetCapture() == m_hWnd) {
        POINT screen = point;
        ::ClientToScreen(m_hWnd, &screen);
        const bool over = OnWindow(m_hWnd, screen);
        const bool pushed = (SendMessage(BM_GETSTATE) & BST_PUSHED) != 0;
        if (over != pushed) {
            SendMessage(BM_SETSTATE, over);
            Invalidate(TRUE);
        }
    } else if (!m_bMouseOver) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        if (::_TrackMouseEvent(&track)) {
            m_bMouseOver = true;
            Invalidate(TRUE);
        }
    }
    Default();
}

LRESULT CSkinButton::OnMouseLeave(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    m_bMouseOver = false;
    Invalidate(TRUE);
    return 0;
}

void CSkinButton::OnLButtonDown(UINT nFlags, CPoint point) {
    RelayToTooltip(m_tooltip, m_hWnd, WM_LBUTTONDOWN, nFlags, point);
    // A press cancels the leave request and the over look; the next move after release asks again.
    if (m_bMouseOver) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_CANCEL | TME_LEAVE, m_hWnd, 0};
        if (::_TrackMouseEvent(&track)) m_bMouseOver = false;
    }
    Default();
    // Set only after the default press handling, so a DrawItem that runs during it skips the
    // pointer-following check.
    m_bButtonDown = true;
}

void CSkinButton::OnLButtonUp(UINT nFlags, CPoint point) {
    // Only the release of a press the button took changes the check: the
    // second press of a double click is swallowed, and with it its release,
    // so that the check changes with the one click the owner hears.
    if (m_nKind != 0 && m_bButtonDown) {
        POINT screen = point;
        ::ClientToScreen(m_hWnd, &screen);
        // A release off the button changes no check.
        if (OnWindow(m_hWnd, screen)) {
            // Sent rather than set directly so OnSetCheck runs: a check box toggles, and a radio
            // button only checks, and it clears the others of its group.
            if (m_nKind == kTypeCheckBox) SendMessage(BM_SETCHECK, !m_bChecked);
            if (m_nKind == kTypeRadio) SendMessage(BM_SETCHECK, 1);
        }
    }
    RelayToTooltip(m_tooltip, m_hWnd, WM_LBUTTONUP, nFlags, point);
    // Cleared on every release, so a later release without a press changes nothing.
    m_bButtonDown = false;
    Default();
}

void CSkinButton::OnKillFocus(CWnd* /*pNewWnd*/) {
    // Losing focus mid-press ends it; otherwise m_bButtonDown would stay set and a later release
    // could change the check.
    if (::GetCapture() == m_hWnd) {
        ::ReleaseCapture();
        m_bButtonDown = false;
    }
    Default();
}

void CSkinButton::DrawFace(CDC* dc, CBitmap& face, const RECT& rect) {
    BITMAP info{};
    // A face without a bitmap draws nothing.
    if (!face.GetBitmap(&info)) return;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    CDC faceDC;
    faceDC.CreateCompatibleDC(dc);
    CBitmap* oldFace = faceDC.SelectObject(&face);
    if (m_nDrawMode == 2) {
        // Tiled from the top-left, clipped at the edges: a 40x20 rectangle with a 16x16 face
        // copies columns at 0, 16 and 32 (the last 8 wide) and rows at 0 and 16 (the last 4 tall).
        for (int y = rect.top; y < rect.bottom; y += info.bmHeight) {
            for (int x = rect.left; x < rect.right; x += info.bmWidth) {
                dc->BitBlt(x, y, std::min<int>(info.bmWidth, rect.right - x), std::min<int>(info.bmHeight, rect.bottom - y),
                           &faceDC, 0, 0, SRCCOPY);
            }
        }
    } else {
        // Face onto `target` at `x`, `y` with `rop`: at its own size or stretched.
        auto put = [&](CDC& target, int x, int y, CDC& source, DWORD rop) {
            // Mode 0 copies at the face's own size, clipped to the rectangle; every other mode
            // stretches.
            if (m_nDrawMode == 0) {
                target.BitBlt(x, y, std::min<int>(width, info.bmWidth), std::min<int>(height, info.bmHeight), &source,
                              0, 0, rop);
            } else {
                target.StretchBlt(x, y, width, height, &source, 0, 0, info.bmWidth, info.bmHeight, rop);
            }
        };
        if (!m_bmMask.GetSafeHandle()) {
            put(*dc, rect.left, rect.top, faceDC, SRCCOPY);
        } else {
            // What lies under the face, with the face's masked-out pixels
            // kept: face XOR, mask AND, face XOR again.
            CDC work, maskDC;
            CBitmap canvas;
            work.CreateCompatibleDC(dc);
            maskDC.CreateCompatibleDC(dc);
            canvas.CreateCompatibleBitmap(dc, width, height);
            CBitmap* oldCanvas = work.SelectObject(&canvas);
            CBitmap* oldMask = maskDC.SelectObject(&m_bmMask);
            // The work bitmap starts as a copy of what is already on screen under the button.
            work.BitBlt(0, 0, width, height, dc, rect.left, rect.top, SRCCOPY);
            put(work, 0, 0, faceDC, SRCINVERT);
            BITMAP maskInfo{};
            m_bmMask.GetBitmap(&maskInfo);
            // Per pixel: where the mask is white the AND keeps face XOR background and the second
            // XOR leaves the background; where it is black the AND gives 0 and the XOR leaves the
            // face.
            if (m_nDrawMode == 0) {
                work.BitBlt(0, 0, std::min<int>(width, maskInfo.bmWidth), std::min<int>(height, maskInfo.bmHeight),
                            &maskDC, 0, 0, SRCAND);
            } else {
                work.StretchBlt(0, 0, width, height, &maskDC, 0, 0, maskInfo.bmWidth, maskInfo.bmHeight, SRCAND);
            }
            put(work, 0, 0, faceDC, SRCINVERT);
            dc->BitBlt(rect.left, rect.top, width, height, &work, 0, 0, SRCCOPY);
            // The old bitmaps go back before the DCs are destroyed, so the mask and canvas are not
            // still selected.
            maskDC.SelectObject(oldMask);
            work.SelectObject(oldCanvas);
        }
    }
    faceDC.SelectObject(oldFace);
}

void CSkinButton::DrawCaption(CDC* dc, const CString& caption, RECT rect, COLORREF colour) {
    dc->SetTextColor(colour);
    dc->DrawText(caption, &rect, kCaptionFormat);
}

void CSkinButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    // While the button holds the capture its pushed state follows the
    // pointer; the change of state draws it again.
    POINT cursor;
    if (m_bButtonDown && ::GetCapture() == m_hWnd && ::GetCursorPos(&cursor)) {
        const bool over = OnWindow(m_hWnd, cursor);
        const bool pushed = (SendMessage(BM_GETSTATE) & BST_PUSHED) != 0;
        if (over && !pushed) {
            SendMessage(BM_SETSTATE, 1);
            return;
        }
        if (!over && pushed) {
            SendMessage(BM_SETSTATE, 0);
            return;
        }
    }

    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    const UINT state = lpDrawItemStruct->itemState;
    CString caption;
    GetWindowText(caption);
    RECT item = lpDrawItemStruct->rcItem;
    RECT text = item;
    // The caption is inset by the focus margin plus 2 on the left and right.
    text.left += m_nFocusRectMargin + 2;
    text.right -= m_nFocusRectMargin + 2;
    dc->SetBkMode(TRANSPARENT);

    auto faceOrFill = [&](CBitmap& face) {
        if (face.GetSafeHandle()) {
            DrawFace(dc, face, item);
        } else {
            dc->FillSolidRect(&item, ::GetSysColor(COLOR_BTNFACE));
        }
    };

    // A disabled caption is drawn twice, highlight colour then grey text one pixel up and left,
    // for an embossed look.
    if (state & ODS_DISABLED) {
        faceOrFill(m_bmDisabled);
        if (m_nBorder) dc->DrawEdge(&item, EDGE_RAISED, BF_RECT);
        DrawCaption(dc, caption, text, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        ::OffsetRect(&text, -1, -1);
        DrawCaption(dc, caption, text, ::GetSysColor(COLOR_GRAYTEXT));
        return;
    }
    // A pushed button shows its down face when it has one.
    if (m_bDown || ((state & ODS_SELECTED) && m_bmDown.GetSafeHandle())) {
        faceOrFill(m_bmDown);
        ::OffsetRect(&text, 1, 1);
        if (m_nBorder) dc->DrawEdge(&item, EDGE_SUNKEN, BF_RECT);
    } else {
        // Precedence: no normal face fills; then the over face while hovered, the focus face while
        // focused, else the normal face.
        if (!m_bmNormal.GetSafeHandle()) {
            dc->FillSolidRect(&item, ::GetSysColor(COLOR_BTNFACE));
        } else if (m_bMouseOver && m_bmOver.GetSafeHandle()) {
            DrawFace(dc, m_bmOver, item);
        } else if ((state & ODS_FOCUS) && m_bmFocus.GetSafeHandle()) {
            DrawFace(dc, m_bmFocus, item);
        } else {
            DrawFace(dc, m_bmNormal, item);
        }
        if (m_nBorder) dc->DrawEdge(&item, EDGE_RAISED, BF_RECT);
    }
    // A focus rectangle is drawn only with a positive margin, inside the item by that margin.
    if ((state & ODS_FOCUS) && m_nFocusRectMargin > 0) {
        RECT focus = item;
        ::InflateRect(&focus, -m_nFocusRectMargin, -m_nFocusRectMargin);
        dc->DrawFocusRect(&focus);
    }
    // The caption goes last, over the face.
    DrawCaption(dc, caption, text, m_crTextColor);
}
