// Hands a control's mouse message to its tooltip, so that the tooltip sees
// the pointer over its tool; nothing while the tooltip has no window.
#pragma once
#include <afxcmn.h>

void RelayToTooltip(CToolTipCtrl& tooltip, HWND control, UINT message, UINT flags, CPoint point);
