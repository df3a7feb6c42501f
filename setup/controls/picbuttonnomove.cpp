/*
 * Enters hover on the first mouse move as CPicButton does, but never calls TrackMouseEvent for a
 * leave message.
 */
#include "setup/controls/picbuttonnomove.h"

IMPLEMENT_DYNAMIC(CPicButtonNoMove, CPicButton)

BEGIN_MESSAGE_MAP(CPicButtonNoMove, CPicButton)
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

void CPicButtonNoMove::OnMouseMove(UINT /*nFlags*/, CPoint /*point*/) {
    if (!m_bHover) EnterHover();
    Default();
}
