// Grids of outlined cells over a rectangle: the N-up cell grid and frames,
// and the frame of the compression marker.
#include <windows.h>

#include "pcl6/gdi/base/jobsettings.h"
#include "pcl6/gdi/base/pdev.h"
#include "pcl6/gdi/draw/gx.h"
#include "pcl6/gdi/output/pclxl.h"

namespace {

// The pen colour of a grid by its flags: bit 0x1 picks a light colour by
// bits 0x2, 0x4 and 0x8 (white when none is set); without it the default
// black pen.
COLORREF GridPenColor(int flags) {
    if (!(flags & 0x1)) return 0x000000;
    if (flags & 0x2) return 0xC8C8FF;
    if (flags & 0x4) return 0x96FAC8;
    if (flags & 0x8) return 0xC8C8C8;
    return 0xFFFFFF;
}

}  // namespace

BOOL Layout_DrawGrid(PDEV* pdev, const RECTL* rect, int columns, int rows, int penWidth, int flags) {
    if (!pdev || !rect || columns <= 0 || rows <= 0) return FALSE;
    const int factor = Settings_ResolutionStep(pdev) + 1;
    if (!Gx_SetPenWidth(pdev, penWidth) || !Gx_SetNullBrush(pdev) || !Gx_SetPenColor(pdev, GridPenColor(flags)))
        return FALSE;
    // The clip leaves room for the half of the pen that lies outside, a
    // little beyond the printable area, so it is written as it is and the
    // cached clip is marked stale.
    const LONG grow = LONG(penWidth / 2 * factor);
    RECTL clip = {rect->left - grow, rect->top - grow, rect->right + grow, rect->bottom + grow};
    GraphicsStateCache& gs = pdev->Job.Gstate;
    gs.ClipBoxValid = FALSE;
    if (!gs.NoClip && !Pxl_SetClipRect(pdev, &clip)) return FALSE;
    const LONG width = rect->right - rect->left;
    const LONG height = rect->bottom - rect->top;
    for (int k = 0; k < rows; ++k) {
        for (int c = 0; c < columns; ++c) {
            RECTL cell = {rect->left + width * c / columns, rect->top + height * k / rows,
                          rect->left + width * (c + 1) / columns, rect->top + height * (k + 1) / rows};
            if (!Gx_FillRect(pdev, &cell)) return FALSE;
        }
    }
    return TRUE;
}

