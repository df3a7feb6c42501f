// A static text that paints no background of its own, so that the dialog's
// background shows around its letters; with a background colour other than
// -1 it takes that colour and its text colour, and the parent's colouring
// its brush.
#pragma once
#include <afxcmn.h>
#include <afxwin.h>

class CStaticTrans : public CStatic {
    DECLARE_DYNAMIC(CStaticTrans)
public:
    CStaticTrans() = default;
    // Destroys the tooltip, then deletes the brush.
    ~CStaticTrans() override;

    COLORREF m_crText = 0;
    COLORREF m_crBackground = 0xFFFFFFFF;  // -1: transparent
    CBrush m_brush;
    CToolTipCtrl m_tooltip;  // hears the mouse when someone made it

protected:
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
