// A picture button: a static control (SS_NOTIFY, so that the mouse reaches
// it) that draws one of four images of the program's own module with GDI+
// as its state changes: normal, disabled, hover and pressed. Images are PNG
// resources (kind 0, which also size the button to the picture) or bitmap
// resources (kind 1); their transparent parts show the parent's background,
// which the button has the parent repaint under it at each change.
#pragma once
#include <afxwin.h>

class CPicButton : public CStatic {
    DECLARE_DYNAMIC(CPicButton)
public:
    CPicButton() = default;

    // Gives the button this size, its top-left corner kept where it is in
    // the parent's client area.
    void SetButtonSize(int width, int height);
    // Draws image `id` (low 16 bits) into the client area: lightened
    // (gamma 0.4) while the window is disabled; a PNG first sizes the
    // button to itself. An image that does not load draws nothing.
    void DrawImage(int id);
    // Has the parent repaint its background under the button (erased).
    void InvalidateParentArea();

    int m_bHover = 0;     // 1 while the mouse is over the button
    int m_bDisabled = 0;  // 1 when the owner marks the button disabled: the disabled image shows
    int m_bPressed = 0;   // 1 between a left-button press and its release
    int m_nImageKind = 1;  // 1 bitmap resources, 0 "PNG" resources, others draw nothing
    // Resource ids of the images of each state, 0 for none (owners write them).
    int m_nNormalImage = 0;
    int m_nDisabledImage = 0;
    int m_nHoverImage = 0;
    int m_nPressedImage = 0;

protected:
    // The image of the present state: disabled, else hover (or pressed
    // while pressed), else normal.
    int StateImage() const;
    // Hover begins: the hover (or pressed) image, and the parent repaints.
    void EnterHover();

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnPaint();
    afx_msg void OnEnable(BOOL bEnable);
    DECLARE_MESSAGE_MAP()
};
