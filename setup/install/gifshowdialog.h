// The connection guide: a modal dialog that plays a guide animation of the
// bitmap module over a darkened background and tells how to connect the
// printer for the chosen connection (mode 0 USB, 1 wired network through a
// router, 2 Wi-Fi set up over USB). The wizard host makes it on first use
// and sets the animation and the mode before each run; its close button
// ends the run and clears the host's pointer.
#pragma once
#include <windows.h>
#include <afxwin.h>

#include "setup/controls/animpicture.h"
#include "setup/controls/skinbutton.h"
#include "setup/res/resource.h"

class SetupWizard;

class GifShowDialog : public CDialog {
    DECLARE_DYNAMIC(GifShowDialog)
public:
    enum { IDD = IDD_GIF_SHOW };
    explicit GifShowDialog(SetupWizard* pOwner);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;

    SetupWizard* m_pOwner;
    int m_bBackgroundPainted = 0;
    CAnimPicture m_picture;
    CString m_text;
    UINT m_gifId = 0;
    CSkinButton m_close;
    CBrush m_brush;
    CStatic m_heading;
    CStatic m_instructions;
    int m_mode = 0;

    // The darkening laid over the client area on the first erase: a
    // 720 x 540 picture of this colour, stretched, at this constant alpha.
    static constexpr COLORREF kShadeColour = 0x0A0A0A;
    static constexpr BYTE kShadeAlpha = 0x99;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnCloseClicked();
    DECLARE_MESSAGE_MAP()
};
