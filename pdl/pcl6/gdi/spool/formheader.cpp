// The header of an overlay form file: written when the form's page is
// recorded and rewritten with the page parts at the end of the job; and the
// merged form's page found between its marks.
#include <windows.h>

#include <cstring>

#include "pcl6/gdi/base/dbgassert.h"
#include "pcl6/gdi/base/jobsettings.h"
#include "pcl6/gdi/base/pdev.h"
#include "pcl6/gdi/output/outbuf.h"
#include "pcl6/gdi/output/pclxl.h"
#include "pcl6/gdi/page/layout.h"
#include "pcl6/gdi/spool/forms.h"
#include "pcl6/gdi/spool/spoolshared.h"
#include "pcl6/intrface/rendutil.h"

namespace {

constexpr int kRotationMarkCheckLine = 3980;
constexpr int kEndMarkCheckLine = 4000;
// The end of a page: PageCopies (C1, the count as 16 bits) and EndPage's mark.
constexpr BYTE kEndMark[3] = {0xF8, 0x31, 0x44};
constexpr DWORD kSearchChunk = 4096;

bool IsOpen(HANDLE handle) { return handle && handle != INVALID_HANDLE_VALUE; }

BOOL WriteAt(HANDLE file, LONGLONG offset, const void* bytes, DWORD length) {
    LARGE_INTEGER at;
    at.QuadPart = offset;
    DWORD written = 0;
    const BOOL ok = SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && WriteFile(file, bytes, length, &written, nullptr) &&
                    written == length;
    LARGE_INTEGER zero{};
    SetFilePointerEx(file, zero, nullptr, FILE_END);
    return ok;
}

// The offset of the mark of the last page end (C1 n n F8 31 44) at or
// behind `from`: the end the job wrote last, so that image or font data of
// the page that happens to hold the mark's bytes cannot cut the page short.
bool FindLastPageEnd(HANDLE file, DWORD from, DWORD* mark) {
    constexpr DWORD kPattern = 6;
    BYTE chunk[kSearchChunk + kPattern];
    LARGE_INTEGER at;
    at.QuadPart = from;
    if (!SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) return false;
    DWORD carried = 0, position = from;  // the file offset of chunk[0]
    bool found = false;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, chunk + carried, kSearchChunk, &got, nullptr)) return false;
        const DWORD total = carried + got;
        for (DWORD i = 0; i + kPattern <= total; ++i)
            if (chunk[i] == PXL_TAG_UINT16 && std::memcmp(chunk + i + 3, kEndMark, sizeof(kEndMark)) == 0) {
                *mark = position + i + 3;
                found = true;
            }
        if (got == 0) break;
        // A mark across the chunk's end is found with the next chunk.
        const DWORD keep = total < kPattern - 1 ? total : kPattern - 1;
        std::memmove(chunk, chunk + total - keep, keep);
        position += total - keep;
        carried = keep;
    }
    return found;
}

// Where a byte the job wrote at `position` of its output lies in the form
// file. Written straight into the form, the output's positions are the
// form file's. Stored in the spool file first, the form receives at the
// replay the job header (entry 0, unless it went to the printer already)
// and then the first page (entry 1) behind its own marker and header: a
// position of that page moves by as much; one outside it is in no form
// (0).
INT32 FormFileOffset(const PDEV* pdev, INT32 position) {
    const SpoolState& spool = pdev->Job.State.Spool;
    if (position <= 0 || !(spool.OutputFlags & OUTF_TO_SPOOL_FILE) || (spool.OutputFlags & OUTF_FORM_NO_SPOOL))
        return position;
    if (!spool.PageTable || spool.PageTableCount < 2) return 0;
    const SpoolPageEntry& header = spool.PageTable[0];
    const SpoolPageEntry& page = spool.PageTable[1];
    if (position < page.Offset || position - page.Offset >= page.Length) return 0;
    const INT32 headerBytes = spool.HeaderSent ? 0 : header.Length;
    return FORM_DATA_OFFSET + headerBytes + (position - page.Offset);
}

}  // namespace

BOOL Form_WriteHeader(PDEV* pdev) {
    if (!pdev) return FALSE;
    OverlayFormState& forms = pdev->Job.State.Forms;
    if (!(pdev->Job.State.Spool.OutputFlags & OUTF_FORM_RECORD) || !IsOpen(forms.FormWriteHandle)) return FALSE;
    OverlayFormHeader& header = forms.FormHeader;
    const RendDevmode& job = Job_Settings(pdev);
    if (!forms.HeaderBuilt) {
        std::memset(&header, 0, sizeof(header));
        header.PaperSize = job.priv.PaperOverride ? job.priv.PaperOverride : job.pub.dmPaperSize;
        header.Orientation = UINT8(pdev->Orientation);
        header.Rotated = Layout_RotationApplies(job, pdev->Orientation) ? 1 : 0;
        header.Position = job.priv.FormPosition <= 4 ? job.priv.FormPosition : 0;
        header.FormWidth = Layout_FormWidth(pdev);
        header.FormHeight = Layout_FormHeight(pdev);
        forms.HeaderBuilt = TRUE;
    } else {
        // The page parts, when the settings name any cell.
        bool anyPart = false;
        for (const RendHeaderItem& item : job.priv.Header.Items) anyPart = anyPart || item.Value != 0 || item.Kind != 0;
        if (!anyPart) return TRUE;
        const PagePartTable& parts = pdev->Job.State.Parts;
        header.PartLength = parts.PartLength;
        for (int i = 0; i < FORM_PART_SLOTS; ++i) {
            header.PartOffsets[i] = FormFileOffset(pdev, parts.CellStart[i]);
            header.PartRecords[i] = parts.CellRecord[i];
        }
    }
    // What the sink holds comes before the header is put in its place.
    return WriteAt(forms.FormWriteHandle, FORM_HEADER_OFFSET, &header, sizeof(header));
}

BOOL Spool_FindPageMarks(PDEV* pdev, DWORD* start, DWORD* length) {
    if (start) *start = 0;
    if (length) *length = 0;
    if (!pdev || !start || !length) return FALSE;
    OverlayFormState& forms = pdev->Job.State.Forms;
    HANDLE file = forms.FormReadHandle;
    if (!IsOpen(file)) return FALSE;
    LARGE_INTEGER at;
    at.QuadPart = FORM_HEADER_OFFSET;
    DWORD got = 0;
    if (!SetFilePointerEx(file, at, nullptr, FILE_BEGIN) ||
        !ReadFile(file, &forms.FormHeader, sizeof(forms.FormHeader), &got, nullptr) || got != sizeof(forms.FormHeader))
        std::memset(&forms.FormHeader, 0, sizeof(forms.FormHeader));
    // The page's marks lie behind the marker and the header, whose binary
    // fields could hold the rotation mark's bytes.
    DWORD rotation = 0;
    Spool_Flush(pdev);
    if (!Spool_FindPattern(pdev, file, FORM_DATA_OFFSET, spool::kRotationMark, sizeof(spool::kRotationMark),
                           &rotation)) {
        Dbg_Print("Can't find page rotate mark\n");
        Dbg_Assert(pdev, "spool", kRotationMarkCheckLine);
        return FALSE;
    }
    DWORD end = 0;
    if (!FindLastPageEnd(file, rotation + 3, &end)) {
        Dbg_Print("Can't find end page mark\n");
        Dbg_Assert(pdev, "spool", kEndMarkCheckLine);
        return FALSE;
    }
    *start = rotation + 3;
    *length = end - 3 - *start;
    return TRUE;
}
