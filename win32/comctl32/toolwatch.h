// How a tooltip sees the pointer over the windows of its TTF_SUBCLASS
// tools: it subclasses each such window, and the window's mouse messages
// reach the tooltips that watch it (as TTM_RELAYEVENT) before the window's
// own procedure runs.
#pragma once
#include <windows.h>

namespace w32 {

// Starts routing the mouse messages of `tool` to `tooltip` (once however
// often it is asked). False when `tool` is no window.
bool WatchToolWindow(HWND tool, HWND tooltip);
// Stops it. The window's own procedure is put back once no tooltip
// watches it, unless another procedure was set over the watch since.
void UnwatchToolWindow(HWND tool, HWND tooltip);

}  // namespace w32
