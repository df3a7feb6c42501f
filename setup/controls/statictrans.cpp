/*
 * Handles the colour message the parent reflects back: with background -1 the text is drawn
 * transparent and the null brush paints nothing behind it; otherwise the background and text
 * colours are set on the DC. Mouse moves are relayed to the tooltip.
 */
#include "setup/controls/statictrans.h"

#include "setup/controls/tooltiprelay.h"

IMPLEMENT_DYNAMIC(CStaticTrans, CStatic)

BEGIN_MESSAGE_MAP(CStaticTrans, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CStaticTrans::~CStaticTrans() {
    // Only a tooltip someone created has a window to destroy.
    if (m_tooltip.GetSafeHwnd()) m_tooltip.DestroyWindow();
    m_brush.DeleteObject();
}

HBRUSH CStaticTrans::CtlColor(CDC* pDC, UINT /*nCtlColor*/) {
    m_brush.DeleteObject();
    if (m_crBackground == 0xFFFFFFFF) {
        pDC->SetBkMode(TRANSPARENT);
        return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    }
    pDC->SetBkColor(m_crBackground);
    pDC->SetTextColor(m_crText);
    return static_cast<HBRUSH>(m_brush.GetSafeHandle());
}

void CStaticTrans::OnMouseMove(UINT nFlags, CPoint point) {
    RelayToTooltip(m_tooltip, m_hWnd, WM_MOUSEMOVE, nFlags, point);
    Default();
}
