// N-up borders: the frame around a page's cell and the grid of all cells
// of a sheet. Job control draws them at the end of a page or sheet, with
// the page origin at the printable area's corner and no rotation or scale.
#include <windows.h>

#include "pcl6/gdi/base/dbgassert.h"
#include "pcl6/gdi/base/pdev.h"
#include "pcl6/gdi/draw/gx.h"
#include "pcl6/gdi/output/pclxl.h"
#include "pcl6/gdi/page/layout.h"
#include "pcl6/gdi/page/layoututil.h"

using namespace layout;

BOOL Layout_DrawCellFrame(PDEV* pdev, int mode, int cell) {
    if (!pdev) return FALSE;
    const LayoutState& st = State(pdev);
    const RendDevmode& job = JobSettings(pdev);
    const int factor = Layout_ResFactor(job) + 1;
    const int margins = 2 * Layout_MarginUnit(job);
    const int C = st.NupColumns > 0 ? st.NupColumns : 1;
    const int R = st.NupRows > 0 ? st.NupRows : 1;

    if (mode == 3) {
        // The whole printable area of the printer's page; a turned sheet
        // lies across it, its columns down the page.
        NupCellBox first{};
        Layout_NupCellOnPage(pdev, 0, 0, st.PageRotation, &first);
        const LONG width = (first.turned ? st.SheetGeometry.Height : st.SheetGeometry.Width) - margins;
        const LONG height = (first.turned ? st.SheetGeometry.Width : st.SheetGeometry.Height) - margins;
        RECTL sheet = {1, 1, width - 1, height - 1};
        return first.turned ? Layout_DrawGrid(pdev, &sheet, R, C, 2, 0) : Layout_DrawGrid(pdev, &sheet, C, R, 2, 0);
    }
    if (mode != 2) {
        Dbg_Assert(pdev, "jobctrl", 7040);
        return FALSE;
    }
    // Cells are counted from 1 on the sheet.
    int c = 0, k = 0;
    Layout_CellPosition(job.priv.NupOrder, st.SheetOrientation, cell - 1, C, R, &c, &k);
    NupCellBox box{};
    Layout_NupCellOnPage(pdev, c, k, st.PageRotation, &box);
    RECTL frame = {box.x, box.y, box.x + box.width, box.y + box.height};

    // The cell as its page is placed: the side's image shift moves it as
    // it moves the page, and where the cells were shrunk to leave the shift
    // its room, the cell gives up its share of that room.
    INT32 moveX = 0, moveY = 0;
    Layout_NupShiftMove(pdev, cell - 1, &moveX, &moveY);
    INT32 roomAcross = 0, roomDown = 0;
    Layout_NupShiftRoom(pdev, c, k, &roomAcross, &roomDown);
    frame.left += moveX;
    frame.right += moveX - roomAcross;
    frame.top += moveY;
    frame.bottom += moveY - roomDown;

    LONG inset = 16;
    if (PagesPerSheet(job) > 1) inset += 2 * (factor - 1) + 2;
    frame.left += inset;
    frame.top += inset;
    frame.right -= inset;
    frame.bottom -= inset;
    return Layout_DrawGrid(pdev, &frame, 1, 1, 3, 0);
}
