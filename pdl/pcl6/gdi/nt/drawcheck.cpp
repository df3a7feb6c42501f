// The drawing callbacks' common checks (nt/drawcheck.h).
#include "pcl6/gdi/nt/drawcheck.h"

#include "pcl6/gdi/base/jobsettings.h"
#include "pcl6/gdi/draw/gx.h"
#include "pcl6/gdi/job/jobctrl.h"

// Runs the gates in a fixed order: the PDEV and page checks fail before any state changes, then
// the object kind is stored in the job's graphics state even when the output mask or range check
// returns Skip afterwards.
DrawCheck Ddi_CheckDrawing(PDEV* pdev, int callType, int objectKind, INT32 outputBit) {
    if (!Job_CheckPdev(pdev, TRUE, callType)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return DrawCheck::Fail;
    }
    if (!(pdev->Job.JobFlags & JOBF_PAGE_OPEN) || Job_IsOutputError(pdev)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return DrawCheck::Fail;
    }
    pdev->Job.Gstate.ObjectKind = objectKind;
    if (!(Job_Settings(pdev).priv.OutputMask & outputBit)) return DrawCheck::Skip;
    if (Gx_SkipByRange(pdev)) return DrawCheck::Skip;
    return DrawCheck::Draw;
}
