/*
 * Writes to and closes the debug file, and breaks the text log into lines. A null or invalid
 * handle makes each call do nothing. Closing the handle that the graphics state holds also clears
 * it there, so it is not written again.
 */
#include <windows.h>

#include "pcl6/gdi/base/debugfile.h"
#include "pcl6/gdi/base/pdev.h"

BOOL Dbg_WriteFile(PDEV*, HANDLE file, const void* bytes, DWORD count) {
    if (!file || file == INVALID_HANDLE_VALUE || !bytes) return FALSE;
    DWORD written = 0;
    return WriteFile(file, bytes, count, &written, nullptr);
}

void Dbg_CloseFile(PDEV* pdev, HANDLE file) {
    if (!file || file == INVALID_HANDLE_VALUE) return;
    CloseHandle(file);
    if (pdev && pdev->Job.Gstate.DebugFile == file) pdev->Job.Gstate.DebugFile = nullptr;
}

void Dbg_TextLogNewLine(PDEV* pdev, HANDLE file, LONG x, LONG y) {
    if (!pdev) return;
    GraphicsStateCache& gs = pdev->Job.Gstate;
    // The first call after the baseline is cleared only records the position.
    if (gs.BaselineKnown) {
        const double size = pdev->Job.Text.CharSize;
        const double rise = double(gs.BaselineY) - y;
        // With CharSize 50, a y larger by more than 10 or smaller by more than 40 starts a new log
        // line.
        if (rise > 0.8 * size || -rise > 0.2 * size) Dbg_WriteFile(pdev, file, "\r\n", 2);
    }
    gs.BaselineKnown = TRUE;
    gs.BaselineX = x;
    gs.BaselineY = y;
}
