// A skinned button: an owner-drawn push button, check box or radio button
// whose faces are bitmaps (normal, down, over, disabled, and optional mask
// and focus faces) of the current resource module, stretched to the button
// with its caption centred on them. It shows the over face while the mouse
// is on it and the down face while it is pushed, keeps the pushed look in
// step with the pointer while it holds the capture, keeps its own check
// state (drawn by nobody: owners read it), and takes no keys and no double
// clicks.
//
// The kind comes from the style the template gives: BS_AUTOCHECKBOX (and
// the types whose low two bits are set) a check box, BS_AUTORADIOBUTTON a
// radio button, anything else a push button (templates declare push buttons
// BS_PUSHBUTTON); the button is then made BS_OWNERDRAW.
#pragma once
#include <afxcmn.h>
#include <afxwin.h>

// Posted to the other buttons of a radio button's group when it is checked:
// a checked skinned radio button clears itself.
#define WM_SKIN_RADIO_CLEAR 0x500

class CSkinButton : public CButton {
public:
    CSkinButton();

    // Loads the faces from the current resource module (AfxGetResourceHandle):
    // normal and disabled always, down and over when their ids are not 0.
    // Focus and mask faces stay empty, the draw mode is stretch (1), with no
    // border and no focus rectangle, whatever the last four arguments say.
    // Answers 0.
    int SetSkin(UINT normal, UINT down, UINT over, UINT disabled, UINT focus, UINT mask, short drawMode,
                short border, short focusMargin);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    bool m_bDown = false;     // shows the down face while set
    bool m_bChecked = false;  // the check of a check box or radio button
    int m_nKind = 0;          // 0 push button, 2 check box, 4 radio button
    bool m_bMouseOver = false;
    bool m_bButtonDown = false;  // from a left-button press to its release or the loss of focus
    CToolTipCtrl m_tooltip;      // hears the mouse when someone made it
    CBitmap m_bmNormal, m_bmDown, m_bmDisabled, m_bmMask, m_bmOver, m_bmFocus;
    short m_nFocusRectMargin = 0;
    COLORREF m_crTextColor;
    int m_nBorder = 0;     // nonzero: a 3D edge around the face
    short m_nDrawMode = 1;  // 0 natural size, 1 stretched, 2 tiled

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Draws a face into the item rectangle as the draw mode says (through
    // the mask when there is one).
    void DrawFace(CDC* dc, CBitmap& face, const RECT& rect);
    // The caption in the text rectangle, one centred line.
    static void DrawCaption(CDC* dc, const CString& caption, RECT rect, COLORREF colour);

    afx_msg LRESULT OnSetCheck(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetCheck(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRadioClear(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()
};
