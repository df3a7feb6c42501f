// Escapes: the standard queries (QUERYESCSUPPORT, SETCOPYCOUNT,
// GETTECHNOLOGY) and the private escapes through which the user interface
// DLL reads the page's watermark and job values and brackets the watermark
// it draws at each page end, and through which a program records page parts
// of an overlay form.
//
// Every buffer is checked before it is read or written: a private escape
// whose output is missing or not exactly its size answers 0 and writes
// nothing; 6001 and 6002 need their 4-byte input, QUERYESCSUPPORT its
// 16-bit code, SETCOPYCOUNT its 32-bit count (else -1). Escapes other than
// QUERYESCSUPPORT, GETTECHNOLOGY, 0x5010 and 0x5011 need a PDEV with an open
// job; 0x5010 and 0x5011 need a PDEV only.
#include <windows.h>
#include <winddi.h>

#include <cstring>

#include "pcl6/gdi/base/jobsettings.h"
#include "pcl6/gdi/base/pdev.h"
#include "pcl6/gdi/draw/fontcache.h"
#include "pcl6/gdi/draw/gx.h"
#include "pcl6/gdi/job/jobctrl.h"
#include "pcl6/gdi/nt/ddi.h"
#include "pcl6/gdi/output/outbuf.h"
#include "pcl6/gdi/output/pagemedia.h"
#include "pcl6/gdi/output/pclxl.h"
#include "pcl6/gdi/page/layout.h"
#include "pcl6/gdi/spool/forms.h"
#include "pcl6/intrface/privescape.h"

namespace {

// The copy count SETCOPYCOUNT keeps to, and QUERYESCSUPPORT answers for it.
constexpr ULONG kMostCopies = 999;
// The first identifier of the fonts a recorded page part downloads.
constexpr UINT16 kPartFirstFontId = 100;

struct EscapeEntry {
    ULONG code;
    ULONG outputSize;  // exact output size; 0 for none
};

// The escapes answered, with the output each needs.
const EscapeEntry kEscapes[] = {
    {QUERYESCSUPPORT, 0},
    {SETCOPYCOUNT, 0},
    {GETTECHNOLOGY, 0},
    {ESCAPE_SET_PRINTER_HANDLE, 0},
    {ESCAPE_GET_PRINTER_HANDLE, 0},
    {ESCAPE_GET_WATERMARK_BLOCK, sizeof(RendWatermarkBlock)},
    {ESCAPE_BEGIN_UI_DRAWING, 0},
    {ESCAPE_SET_PAGE_CELL, 0},
    {ESCAPE_END_UI_DRAWING, 0},
    {ESCAPE_GET_BLOCK_1096, sizeof(RendHeaderBlock)},
    {ESCAPE_BEGIN_PAGE_PART, 0},
    {ESCAPE_END_PAGE_PART, 0},
    {ESCAPE_SET_CELL_INDEX, 0},
    {ESCAPE_GET_SHEET_COUNT, 4},
    {ESCAPE_GET_DOCUMENT_NAME, ESCAPE_DOCUMENT_NAME_SIZE},
    {ESCAPE_GET_BLOCK_1330, sizeof(RendInfoBlock)},
    {ESCAPE_GET_SIDE_MODE, 4},
    {ESCAPE_GET_PAGE_EXTENT, ESCAPE_PAGE_EXTENT_SIZE},
    {ESCAPE_GET_PAGES_PER_SHEET, 4},
    {ESCAPE_GET_LAST_DWORD, 4},
    {ESCAPE_GET_DUPLEX_BINDING, 4},
};

const EscapeEntry* FindEscape(ULONG code) {
    for (const EscapeEntry& entry : kEscapes)
        if (entry.code == code) return &entry;
    return nullptr;
}

int PagesPerSheet(const RendDevmode& settings) {
    return settings.priv.PagesPerSheet > 1 ? settings.priv.PagesPerSheet : 1;
}

void WriteDword(PVOID out, DWORD value) { std::memcpy(out, &value, sizeof(value)); }

// The job records an overlay form (overlay mode 2).
bool FormRecording(const PDEV* pdev) { return pdev->Job.State.Spool.OutputFlags & OUTF_FORM_RECORD; }
bool RecordingFirstPage(const PDEV* pdev) {
    return Job_Settings(pdev).priv.OverlayMode == 2 && pdev->Job.State.PageCounter <= 1;
}
// Whether page part cell `index` is one the settings' cell list names.
bool CellListed(const PDEV* pdev, int index) {
    const RendHeaderItem& item = Job_Settings(pdev).priv.Header.Items[index];
    return item.Value != 0 || item.Kind != 0;
}

// The nearest cell at or below `index` whose start is recorded; -1 for none.
int RecordedStartAtOrBelow(const PagePartTable& parts, int index) {
    for (int i = index; i >= 0; --i)
        if (parts.CellStart[i] != 0) return i;
    return -1;
}

// A page part's fonts are its own: the fonts downloaded so far leave the
// printer and the cache starts again, so that the part downloads every font
// it uses; at its end the part's fonts leave in the same way, so that a form
// that moves the part about keeps no font of it defined twice or missing.
void RestartPartFonts(PDEV* pdev) {
    FontCach_RemoveAll(pdev);
    FontCach_Reset(pdev);
    FontCach_SetFirstId(pdev, kPartFirstFontId);
}

void BeginPagePart(PDEV* pdev) {
    PagePartTable& parts = pdev->Job.State.Parts;
    pdev->Job.JobFlags |= JOBF_RECORDING_PART;
    if (FormRecording(pdev)) {
        Spool_Flush(pdev);
        RestartPartFonts(pdev);
        parts.PartStart = INT32(Spool_OutputPosition(pdev));
    }
    if (RecordingFirstPage(pdev)) {
        RestartPartFonts(pdev);
        Spool_Flush(pdev);
        const INT32 position = INT32(Spool_OutputPosition(pdev));
        parts.PartStart = position;
        std::memset(parts.CellStart, 0, sizeof(parts.CellStart));
        for (int i = 0; i < PAGE_PART_CELLS; ++i)
            if (CellListed(pdev, i)) {
                parts.CellStart[i] = position;
                break;
            }
    }
}

void EndPagePart(PDEV* pdev) {
    PagePartTable& parts = pdev->Job.State.Parts;
    pdev->Job.JobFlags &= ~JOBF_RECORDING_PART;
    if (!FormRecording(pdev) && !RecordingFirstPage(pdev)) return;
    RestartPartFonts(pdev);
    Spool_Flush(pdev);
    // Only the first page makes the form: a part of a later page must not
    // replace the lengths of the form's own.
    if (pdev->Job.State.PageCounter > 1) return;
    const INT32 position = INT32(Spool_OutputPosition(pdev));
    int last = -1;
    for (int i = 0; i < PAGE_PART_CELLS; ++i)
        if (CellListed(pdev, i)) last = i;
    // Without a listed cell the part belongs to no cell: only its own length is kept.
    if (last >= 0) {
        const int start = RecordedStartAtOrBelow(parts, last);
        if (start >= 0) parts.CellLength[last] = position - parts.CellStart[start];
    }
    parts.PartLength = position - parts.PartStart;
}

void SetCellIndex(PDEV* pdev, const CellIndexRecord& given) {
    PagePartTable& parts = pdev->Job.State.Parts;
    CellIndexRecord record = given;
    if (record.index < 0 || record.index >= PAGE_PART_CELLS) record.index = 0;
    const int index = record.index;
    if (RecordingFirstPage(pdev)) {
        if (index > 0) {
            Spool_Flush(pdev);
            const INT32 position = INT32(Spool_OutputPosition(pdev));
            const int start = RecordedStartAtOrBelow(parts, index - 1);
            if (start >= 0) parts.CellLength[index - 1] = position - parts.CellStart[start];
            parts.CellStart[index] = position;
        }
        parts.CellRecord[index] = record;
        Gx_SetClipRect(pdev, nullptr);
        return;
    }
    FormPartPlacement placement;
    Form_PlacePart(pdev, index, record.x, record.y, &placement);
    Pxl_WriteOperator(pdev, PXL_OP_SET_PAGE_DEFAULT_CTM);
    Pxl_SetPageOrigin(pdev, placement.x, placement.y);
    if (placement.angle == 180) Pxl_SetPageRotation(pdev, 180);
    if (PagesPerSheet(Job_Settings(pdev)) > 1) Pxl_SetPageScale(pdev, FALSE);
    Gx_SetClipRect(pdev, &placement.clip);
}

// Escape 0x5003: the page origin and clip of one drawing cell.
void SetPageCell(PDEV* pdev, ULONG cjIn, const void* pvIn) {
    const RendDevmode& job = Job_Settings(pdev);
    // Without N-up cells, or without a whole cell record, the copy is drawn
    // on the page as it stands, clipped to its printable area.
    if (!job.priv.Watermark.NupOn || !pvIn || cjIn != sizeof(PageCellRecord)) {
        Gx_SetClipRect(pdev, nullptr);
        return;
    }
    PageCellRecord cell;
    std::memcpy(&cell, pvIn, sizeof(cell));
    const JobState& state = pdev->Job.State;
    const int F = Settings_ResolutionStep(pdev) + 1;
    const LONG M = 96 * F;
    const LONG W = pdev->Geometry.Width, H = pdev->Geometry.Height;
    const int orientation = pdev->Orientation;
    LONG X = cell.offsetX + cell.extraX + M + cell.column * cell.cellWidth;
    LONG Y = cell.offsetY + cell.extraY + cell.row * cell.cellHeight + M;
    if (!job.priv.Watermark.IsBitmap && job.priv.Watermark.Frame == 2 && orientation != DMORIENT_PORTRAIT) {
        X = cell.offsetX - cell.gutter + cell.extraX + M + cell.column * cell.cellWidth - 120;
        Y = cell.offsetY + cell.extraY + cell.row * cell.cellHeight + M - 20;
    }

    Pxl_WriteOperator(pdev, PXL_OP_SET_PAGE_DEFAULT_CTM);
    Pxl_SetPageScale(pdev, FALSE);
    RECTL clip{-cell.offsetX, -cell.offsetY, 0, 0};

    const bool oddSide = state.SheetCounter % 2 == 1;
    const bool mirroring = state.BackSideFlip != 0;
    const int binding = job.priv.DuplexBinding;
    const bool mirrored = (!oddSide && mirroring) ||
                          (oddSide && mirroring && binding != 4 && PagesPerSheet(pdev->Devmode) > 1);
    const bool correctedMirror = oddSide && !mirroring && binding == 4;
    if (mirrored || correctedMirror) {
        LONG x = W - cell.offsetX - cell.extraX - cell.column * cell.cellWidth;
        LONG y = H - cell.offsetY - cell.extraY - cell.row * cell.cellHeight;
        if (correctedMirror) {
            const int rotate = job.priv.Rotate180Mode;
            if (orientation == DMORIENT_LANDSCAPE) {
                y -= M;
            } else if ((state.Layout.PageSide == 2 && rotate >= 1 && rotate <= 3) ||
                       (state.Layout.PageSide != 2 && rotate == 3)) {
                x -= M;
                y -= M;
            }
        }
        Pxl_SetPageOrigin(pdev, x, y);
        Pxl_SetPageRotation(pdev, 180);
        clip.right = W - 192 * F;
        clip.bottom = H - 192 * F;
    } else {
        if (oddSide && mirroring) {
            if (orientation == DMORIENT_PORTRAIT) X += M;
            Y += M;
        } else if (orientation == DMORIENT_LANDSCAPE) {
            X += M;
        }
        Pxl_SetPageOrigin(pdev, X, Y);
        clip.right = W - X;
        clip.bottom = H - Y;
    }
    Gx_SetClipRect(pdev, &clip);
}

// Escape 0x500A: the document name in the 8-bit code page, NUL-terminated,
// cut at a character boundary so that no double-byte character is split.
void WriteDocumentName(PDEV* pdev, PVOID out) {
    const WCHAR* name = pdev->Job.State.DocumentName;
    int length = 0;
    while (length < JOB_DOCUMENT_NAME_CHARS && name[length]) ++length;
    char converted[ESCAPE_DOCUMENT_NAME_SIZE * 2];
    ULONG bytes = 0;
    // The longest start of the name whose conversion leaves room for the NUL
    // (every character takes a byte at least).
    int fits = length < ESCAPE_DOCUMENT_NAME_SIZE - 1 ? length : ESCAPE_DOCUMENT_NAME_SIZE - 1;
    for (;;) {
        EngUnicodeToMultiByteN(converted, sizeof(converted), &bytes, const_cast<PWSTR>(name),
                               ULONG(fits * sizeof(WCHAR)));
        if (bytes < ESCAPE_DOCUMENT_NAME_SIZE || fits == 0) break;
        // Each character converts to at least one byte: cut off the excess at once.
        const int over = int(bytes) - (ESCAPE_DOCUMENT_NAME_SIZE - 1);
        fits -= over > 0 ? (over + 1) / 2 : 1;
        if (fits < 0) fits = 0;
    }
    if (bytes >= ESCAPE_DOCUMENT_NAME_SIZE) bytes = 0;
    char result[ESCAPE_DOCUMENT_NAME_SIZE] = {};
    std::memcpy(result, converted, bytes);
    std::memcpy(out, result, sizeof(result));
}

// The user interface's drawing of a page is a part of the page that a
// stored page keeps the place of, so that a replay can move it (a booklet
// sends it behind the page with the page's own transform).
void BeginUiDrawing(PDEV* pdev) {
    pdev->Job.JobFlags |= JOBF_UI_DRAWING;
    SpoolState& spool = pdev->Job.State.Spool;
    if (!(spool.OutputFlags & OUTF_TO_SPOOL_FILE)) return;
    spool.PartOffset = INT32(Spool_OutputPosition(pdev));
    spool.PartLength = 0;
}

void EndUiDrawing(PDEV* pdev) {
    pdev->Job.JobFlags &= ~JOBF_UI_DRAWING;
    SpoolState& spool = pdev->Job.State.Spool;
    if ((spool.OutputFlags & OUTF_TO_SPOOL_FILE) && spool.PartOffset > 0)
        spool.PartLength = INT32(Spool_OutputPosition(pdev)) - spool.PartOffset;
}

ULONG GetWatermarkBlock(PDEV* pdev, PVOID out) {
    const RendDevmode& job = Job_Settings(pdev);
    const JobState& state = pdev->Job.State;
    const int perSheet = PagesPerSheet(job);
    const bool firstSheet =
        perSheet > 1 ? (state.PageCounter - 1) / perSheet < 1 : state.PageCounter == 1;
    if (job.priv.WatermarkFirstPageOnly && !firstSheet) {
        const INT16 none = 0;
        std::memcpy(out, &none, sizeof(none));
        return 1;
    }
    std::memcpy(out, &job.priv.Watermark, sizeof(job.priv.Watermark));
    return 1;
}

// The private escapes that need a PDEV with an open job.
ULONG JobEscape(PDEV* pdev, ULONG code, ULONG cjIn, PVOID pvIn, PVOID pvOut) {
    const RendDevmode& job = Job_Settings(pdev);
    JobState& state = pdev->Job.State;
    switch (code) {
    case ESCAPE_GET_WATERMARK_BLOCK: return GetWatermarkBlock(pdev, pvOut);
    case ESCAPE_BEGIN_UI_DRAWING: BeginUiDrawing(pdev); return 1;
    case ESCAPE_END_UI_DRAWING: EndUiDrawing(pdev); return 1;
    case ESCAPE_SET_PAGE_CELL: SetPageCell(pdev, cjIn, pvIn); return 1;
    case ESCAPE_GET_BLOCK_1096: std::memcpy(pvOut, &job.priv.Header, sizeof(job.priv.Header)); return 1;
    case ESCAPE_GET_BLOCK_1330: std::memcpy(pvOut, &job.priv.Info, sizeof(job.priv.Info)); return 1;
    case ESCAPE_BEGIN_PAGE_PART: BeginPagePart(pdev); return 1;
    case ESCAPE_END_PAGE_PART: EndPagePart(pdev); return 1;
    case ESCAPE_SET_CELL_INDEX:
        if (pvIn && cjIn == sizeof(CellIndexRecord)) {
            CellIndexRecord record;
            std::memcpy(&record, pvIn, sizeof(record));
            SetCellIndex(pdev, record);
        }
        return 1;
    case ESCAPE_GET_SHEET_COUNT:
        WriteDword(pvOut, FormRecording(pdev) ? DWORD(state.PageCounter)
                                              : DWORD((state.PageCounter - 1) / PagesPerSheet(job) + 1));
        return 1;
    case ESCAPE_GET_DOCUMENT_NAME: WriteDocumentName(pdev, pvOut); return 1;
    case ESCAPE_GET_SIDE_MODE: WriteDword(pvOut, DWORD(INT32(pdev->Orientation))); return 1;
    case ESCAPE_GET_PAGE_EXTENT: std::memcpy(pvOut, &pdev->Geometry, ESCAPE_PAGE_EXTENT_SIZE); return 1;
    case ESCAPE_GET_PAGES_PER_SHEET: WriteDword(pvOut, DWORD(job.priv.PagesPerSheet)); return 1;
    default: return 0;
    }
}

}  // namespace

ULONG APIENTRY DrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
    const EscapeEntry* entry = FindEscape(iEsc);
    if (!entry) return 0;
    switch (iEsc) {
    case QUERYESCSUPPORT: {
        if (!pvIn || cjIn < sizeof(USHORT)) return 0;
        USHORT asked;
        std::memcpy(&asked, pvIn, sizeof(asked));
        if (asked == SETCOPYCOUNT) return kMostCopies;
        return FindEscape(asked) ? 1 : 0;
    }
    case GETTECHNOLOGY:
        if (!pvOut || cjOut < 4) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        std::memcpy(pvOut, "PCL", 4);
        return 1;
    default: break;
    }

    PDEV* pdev = SurfacePdev(pso);
    if (iEsc == ESCAPE_GET_LAST_DWORD || iEsc == ESCAPE_GET_DUPLEX_BINDING) {
        if (!Job_CheckPdev(pdev, FALSE, PDEVCALL_ESCAPE) || !pvOut || cjOut != entry->outputSize) return 0;
        WriteDword(pvOut, iEsc == ESCAPE_GET_LAST_DWORD ? pdev->Job.LastWord : DWORD(pdev->Devmode.priv.DuplexBinding));
        return 1;
    }
    if (!Job_CheckPdev(pdev, TRUE, PDEVCALL_ESCAPE)) return 0;

    switch (iEsc) {
    case SETCOPYCOUNT: {
        if (!pvIn || cjIn < sizeof(DWORD)) return ULONG(-1);
        DWORD count;
        std::memcpy(&count, pvIn, sizeof(count));
        // Taken unsigned: a negative count is a huge one.
        if (count >= kMostCopies) count = kMostCopies;
        if (count < 1) count = 1;
        pdev->Devmode.pub.dmCopies = short(count);
        if (pvOut && cjOut >= sizeof(DWORD)) WriteDword(pvOut, count);
        return 1;
    }
    case ESCAPE_SET_PRINTER_HANDLE:
        if (pvIn && cjIn == sizeof(DWORD)) {
            DWORD value;
            std::memcpy(&value, pvIn, sizeof(value));
            pdev->Job.State.EscapePrinterHandle = reinterpret_cast<HANDLE>(ULONG_PTR(value));
        }
        return 0;
    case ESCAPE_GET_PRINTER_HANDLE:
        // The slot goes into the caller's input buffer (its 32 low bits).
        if (pvIn && cjIn == sizeof(DWORD))
            WriteDword(pvIn, DWORD(reinterpret_cast<ULONG_PTR>(pdev->Job.State.EscapePrinterHandle)));
        return 0;
    default: break;
    }
    if (entry->outputSize && (!pvOut || cjOut != entry->outputSize)) return 0;
    return JobEscape(pdev, iEsc, cjIn, pvIn, pvOut);
}

ULONG APIENTRY DrvDrawEscape(SURFOBJ*, ULONG iEsc, CLIPOBJ*, RECTL*, ULONG cjIn, PVOID pvIn) {
    if (iEsc != QUERYESCSUPPORT || !pvIn || cjIn < sizeof(USHORT)) return FALSE;
    USHORT asked;
    std::memcpy(&asked, pvIn, sizeof(asked));
    return asked == QUERYESCSUPPORT ? TRUE : FALSE;
}
