/*
 * Packs a handler's arguments into a MSG for RelayEvent; lParam carries the client coordinates,
 * and pt gets the same client point.
 */
#include "setup/controls/tooltiprelay.h"

void RelayToTooltip(CToolTipCtrl& tooltip, HWND control, UINT message, UINT flags, CPoint point) {
    if (!tooltip.GetSafeHwnd()) return;
    MSG msg{};
    msg.hwnd = control;
    msg.message = message;
    msg.wParam = flags;
    msg.lParam = MAKELPARAM(point.x, point.y);
    msg.time = 0;
    msg.pt = point;
    tooltip.RelayEvent(&msg);
}
