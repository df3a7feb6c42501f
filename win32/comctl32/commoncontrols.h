// The common controls' classes: which ones a program asked for, and the
// registration of those the layer has.
#pragma once
#include <windows.h>

namespace w32 {

// The ICC_* groups InitCommonControlsEx has been asked for in this process.
DWORD CommonControlClassesAsked();

// Registers the tab control ("SysTabControl32") as a global class, once
// per machine; the property sheet calls it before it makes its tabs.
bool RegisterTabControlClass();

// The window procedure of "SysTabControl32" (tabcontrol.cpp).
LRESULT CALLBACK TabControlWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The window procedures of the up-down control (updown.cpp), the progress
// bar (progress.cpp) and the trackbar (trackbar.cpp).
LRESULT CALLBACK UpDownWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ProgressWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TrackbarWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The window procedures of the tooltip control (tooltip.cpp) and the link
// control (syslink.cpp).
LRESULT CALLBACK TooltipWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK LinkWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The window procedure of the list view (listview.cpp).
LRESULT CALLBACK ListViewWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The end of a common control's window procedure (reservedmessages.cpp): a
// message from ownFirst up to ownEnd (the part of the control's own range
// it does not handle) or of the CCM_* range fails with
// ERROR_CALL_NOT_IMPLEMENTED and answers 0; any other goes to
// DefWindowProcW.
LRESULT DefCommonControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT ownFirst, UINT ownEnd);

// The module handle the common controls' classes are registered under.
HINSTANCE CommonControlsInstance();

// The major version of the common controls the calling thread gets: 6
// inside an activation context that names them in version 6, else 5
// (dllversion.cpp).
DWORD CommonControlsMajorVersion();

}  // namespace w32
