// The job prologue, once per job: the session's stream, then the colour
// treatment the session starts with, and the job header closed as the
// first page entry.
#include <windows.h>

#include "pcl6/gdi/base/jobsettings.h"
#include "pcl6/gdi/base/pdev.h"
#include "pcl6/gdi/base/spoolfile.h"
#include "pcl6/gdi/draw/gx.h"
#include "pcl6/gdi/output/pjl.h"
#include "pcl6/gdi/spool/spool.h"

BOOL Pxl_BeginSession(PDEV* pdev) {
    if (!pdev) return FALSE;
    if (pdev->Job.JobFlags & JOBF_SESSION_BEGUN) return TRUE;
    const BOOL result = Pjl_WriteSessionStart(pdev);
    Gx_SetColorTreatment(pdev, 0);
    if (!Settings_IsManualDuplex(Job_Settings(pdev))) {
        Spool_AddHeaderEntry(pdev);
        pdev->Job.JobFlags |= JOBF_SESSION_BEGUN;
    }
    return result;
}
