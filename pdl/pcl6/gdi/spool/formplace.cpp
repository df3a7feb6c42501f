// The placement of a page part recorded for an overlay form: where escape
// 0x5008 puts a part while a job prints, and where a merged form's parts go.
#include <windows.h>

#include "pcl6/gdi/base/jobsettings.h"
#include "pcl6/gdi/base/pdev.h"
#include "pcl6/gdi/page/layout.h"
#include "pcl6/gdi/spool/forms.h"

namespace {

// Whether the part is turned by 180 degrees on the current page.
bool PartTurned(const PDEV* pdev) {
    const RendDevmode& job = Job_Settings(pdev);
    const JobState& state = pdev->Job.State;
    const int perSheet = job.priv.PagesPerSheet > 1 ? job.priv.PagesPerSheet : 1;
    const int duplex = job.priv.DuplexBinding;
    const int rule = job.priv.Rotate180Mode;
    const int sheet = state.PageCounter > 0 ? (state.PageCounter - 1) / perSheet : 0;
    if (job.priv.BookletOn && duplex < 3 && state.PageCounter == 2) return true;
    if (state.PageTurn)
        return perSheet > 1 && rule != 0 && (duplex != 4 || sheet % 2 == 1);
    return perSheet > 1 && ((duplex == 4 && sheet % 2 == 0) ||
                            (duplex == 2 && Layout_RotationApplies(job, state.Layout.SheetOrientation)));
}

}  // namespace

void Form_PlacePart(PDEV* pdev, int type, int x, int y, FormPartPlacement* placement) {
    if (!pdev || !placement) return;
    (void)type;  // the six part types are placed alike; the type names the part's slot
    const RendDevmode& job = Job_Settings(pdev);
    const int marginUnit = Layout_MarginUnit(job);
    const PageGeometry& page = pdev->Geometry;
    const LONG printableWidth = LONG(page.Width) - page.Left - page.Right;
    const LONG printableHeight = LONG(page.Height) - page.Top - page.Bottom;
    const bool turned = PartTurned(pdev);
    placement->angle = turned ? 180 : 0;
    placement->x = turned ? page.Width - marginUnit - x : marginUnit + x;
    placement->y = turned ? page.Height - marginUnit - y : marginUnit + y;
    placement->clip = RECTL{0, 0, printableWidth > x ? printableWidth : x, printableHeight > y ? printableHeight : y};
}
