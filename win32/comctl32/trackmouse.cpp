// _TrackMouseEvent: the common controls' name for the window manager's
// TrackMouseEvent, kept for programs written before user32 had it. It does
// what TrackMouseEvent does, with the same record, answers and last errors
// (TME_CANCEL with the flags it ends, TME_QUERY filling the record in).
#include <commctrl.h>

BOOL WINAPI _TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack) { return TrackMouseEvent(lpEventTrack); }
