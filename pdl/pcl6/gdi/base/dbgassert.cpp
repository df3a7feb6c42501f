/*
 * Reports failed internal checks. The source file's base name and line number are formatted into a
 * short report, which goes to the debug print together with the document name. When a PDEV is
 * given, the report is also kept in its graphics state, and the job flags limit reports to one per
 * sheet.
 */
#include <windows.h>
#include <strsafe.h>

#include "pcl6/gdi/base/dbgassert.h"
#include "pcl6/gdi/base/pdev.h"
#include "pcl6/intrface/rendutil.h"

namespace {

// Returns the text after the last backslash or slash, so "src\gdi/a.cpp" gives "a.cpp"; a null
// file gives an empty string.
LPCSTR BaseName(LPCSTR file) {
    if (!file) return "";
    LPCSTR name = file;
    for (LPCSTR p = file; *p; ++p)
        if (*p == '\\' || *p == '/') name = p + 1;
    return name;
}

}  // namespace

void Dbg_Assert(PDEV* pdev, LPCSTR file, int line) {
    char text[64];
    // Without a PDEV there is no document name or per-sheet flag, so every such call reports.
    if (!pdev) {
        StringCchPrintfA(text, sizeof(text), "File:%s Line:%d\n", BaseName(file), line);
        Dbg_Print("Doc:''\nError in %s\n", text);
        return;
    }
    // While a job is open only the first check of each sheet is reported.
    UINT32& flags = pdev->Job.JobFlags;
    if ((flags & JOBF_JOB_OPEN) && (flags & JOBF_CHECK_REPORTED)) return;
    flags |= JOBF_CHECK_REPORTED;
    StringCchPrintfA(pdev->Job.Gstate.CheckText, sizeof(pdev->Job.Gstate.CheckText), "File:%s Line:%d\n",
                     BaseName(file), line);
    char document[256];
    // The wide document name is converted into a 256-byte ANSI buffer for the print.
    Util_WideToAnsi(document, pdev->Job.State.DocumentName, sizeof(document));
    Dbg_Print("Doc:'%s'\nError in %s\n", document, pdev->Job.Gstate.CheckText);
}
