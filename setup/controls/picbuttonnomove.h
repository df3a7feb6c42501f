// A picture button that does not ask to hear when the mouse leaves it: its
// hover state ends only with a WM_MOUSELEAVE someone else asked for (the
// animated picture laid over it, say).
#pragma once
#include "setup/controls/picbutton.h"

class CPicButtonNoMove : public CPicButton {
    DECLARE_DYNAMIC(CPicButtonNoMove)
public:
    CPicButtonNoMove() = default;

protected:
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
