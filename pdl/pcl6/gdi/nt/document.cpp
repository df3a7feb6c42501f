// The document callbacks of the engine: a job starts with DrvStartDoc,
// runs DrvStartPage and DrvSendPage for each page and ends with DrvEndDoc.
// Each checks its PDEV and hands the work to job control (jobctrl.h has
// the model).
#include <windows.h>
#include <winddi.h>

#include "pcl6/gdi/base/pdev.h"
#include "pcl6/gdi/job/jobctrl.h"
#include "pcl6/gdi/nt/ddi.h"
#include "pcl6/intrface/rendutil.h"

BOOL APIENTRY DrvStartDoc(SURFOBJ* pso, LPWSTR pwszDocName, DWORD dwJobId) {
    const DWORD now = GetTickCount();
    PDEV* pdev = SurfacePdev(pso);
    if (!Job_CheckPdev(pdev, FALSE, PDEVCALL_STARTDOC)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The document started again on an open job.
    if (pdev->Job.JobFlags & JOBF_JOB_OPEN) {
        Job_RestartDoc(pdev);
        return TRUE;
    }
    if (!Job_BeginDoc(pdev, pwszDocName, dwJobId, now)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL APIENTRY DrvStartPage(SURFOBJ* pso) {
    PDEV* pdev = SurfacePdev(pso);
    if (Job_PlayingEngineCopy(pdev, PDEVCALL_STARTPAGE)) return TRUE;
    if (!Job_CheckPdev(pdev, TRUE, PDEVCALL_STARTPAGE)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (Job_IsOutputError(pdev)) return Job_RefuseForOutputError(pdev);
    Job_StartPage(pdev);
    pdev->Job.JobFlags |= JOBF_PAGE_OPEN;
    return TRUE;
}

BOOL APIENTRY DrvSendPage(SURFOBJ* pso) {
    PDEV* pdev = SurfacePdev(pso);
    if (Job_PlayingEngineCopy(pdev, PDEVCALL_SENDPAGE)) return TRUE;
    if (!Job_CheckPdev(pdev, TRUE, PDEVCALL_SENDPAGE)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Job_SendPage(pdev, TRUE);
    pdev->Job.JobFlags &= ~JOBF_PAGE_OPEN;
    return TRUE;
}

BOOL APIENTRY DrvEndDoc(SURFOBJ* pso, FLONG fl) {
    PDEV* pdev = SurfacePdev(pso);
    if (fl != 0 && fl != ED_ABORTDOC) {
        Dbg_Print("Error in DrvEndDoc\n");
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The engine's copies are over.
    if (Job_CheckPdev(pdev, FALSE, PDEVCALL_ENDDOC)) pdev->Job.JobFlags &= ~JOBF_ENGINE_COPY;
    if (!Job_CheckPdev(pdev, TRUE, PDEVCALL_ENDDOC)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // An aborted job writes nothing more.
    if (fl == ED_ABORTDOC) pdev->Job.JobFlags |= JOBF_OUTPUT_ERROR;
    if (!(pdev->Job.JobFlags & JOBF_JOB_OPEN)) return TRUE;

    JobState& state = pdev->Job.State;
    const JobStartRecord start = state.Start;
    const BOOL ended = Job_EndDoc(pdev, fl == ED_ABORTDOC ? JOB_END_ABORT : JOB_END_NORMAL);
    const DWORD error = GetLastError();
    state.PageCounter = 0;

    const DWORD now = GetTickCount();
    Dbg_Print("Return to AP Time = %d, ", int(now - start.RenderTime - start.StartTime));
    Dbg_Print("Render Time = %ld, ", LONG(start.RenderTime));
    Dbg_Print("Job Time = %ld\r\n", LONG(now - start.StartTime));
    if (!ended) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}
