// The test dialogs: every control of Setup's dialogs on a coloured backdrop
// (picture buttons of both kinds, skinned push, check and radio buttons, a
// push button given no skin, transparent texts, a still picture and an
// animation whose companion play button rises by kCompanionRise pixels
// while the animation is hovered, a link list of printers whose addresses
// are links), made as the wizards make theirs: the controls bound to their
// objects, picture ids written in, skins and animations loaded from the
// bitmap module, texts from the current resource module's string table. The
// dialog notes every command it hears.
#pragma once
#include <afxwin.h>

#include <vector>

#include "controls_test_res.h"
#include "setup/controls/animpicture.h"
#include "setup/controls/linklistctrl.h"
#include "setup/controls/picbutton.h"
#include "setup/controls/skinbutton.h"
#include "setup/controls/statictrans.h"

namespace tam::test {

class CControlsTestDlg : public CDialog {
public:
    CControlsTestDlg(HMODULE bitmaps, UINT templateId = IDD_TEST_CONTROLS);

    struct Command {
        UINT id;
        UINT code;
    };
    std::vector<Command> m_commands;
    // The commands heard from one control with one code.
    int Heard(UINT id, UINT code) const;

    CPicButton m_play, m_bitmap, m_noPress, m_dimmed, m_close;
    CSkinButton m_push, m_pushDisabled, m_noFaces, m_check, m_radio1, m_radio2, m_radio3;
    CStaticTrans m_heading, m_text;
    CAnimPicture m_still, m_animation;
    CPicButton m_companion;
    CLinkListCtrl m_links;
    static constexpr int kCompanionRise = 8;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    void InitPicturesAndLinks();

    HMODULE m_bitmaps;
};

}  // namespace tam::test
