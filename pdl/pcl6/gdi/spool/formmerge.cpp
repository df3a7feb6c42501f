// Merging an overlay form into a replayed page: the form's page is written
// in front of the page's own content, with the page transform reset and
// the form placed (and turned) as its header and the page ask.
//
// The form's turn: a form recorded in the page's orientation stays upright
// when it was recorded turned exactly as the page is (and the page is not
// turned by the sheet's 180-degree decision), else it is turned by 180
// degrees from the page's far corner; a form of the other orientation is
// turned by 90 or 270 degrees. Its place: position 0 the printable area's
// top-left corner, 1 top-right, 2 bottom-left, 3 bottom-right, 4 the middle.
// A form with page parts has them placed one by one behind its page, each
// by its own record.
#include <windows.h>

#include "pcl6/gdi/spool/forms.h"
#include "pcl6/gdi/base/jobsettings.h"
#include "pcl6/gdi/page/layout.h"
#include "pcl6/gdi/output/outbuf.h"
#include "pcl6/gdi/output/pclxl.h"
#include "pcl6/gdi/base/pdev.h"
#include "pcl6/gdi/spool/spoolshared.h"

namespace {

struct FormPlacement {
    int rotation = 0;
    int x = 0;
    int y = 0;
};

FormPlacement PlaceForm(PDEV* pdev, const SpoolPageEntry& entry, const OverlayFormHeader& header) {
    const RendDevmode& job = Job_Settings(pdev);
    const int D = Layout_MarginUnit(job);
    const int We = INT16(entry.PageSize & 0xFFFF), He = INT16(UINT32(entry.PageSize) >> 16);
    const int orientation = entry.Orientation;
    const bool R = Layout_RotationApplies(job, orientation) != FALSE;
    const int F = header.Orientation;
    const bool Hr = header.Rotated != 0;
    const bool turn = pdev->Job.State.PageTurn != 0;
    FormPlacement p;
    int x0 = 0, y0 = 0;
    if (F == orientation) {
        if (!turn && Hr == R) {
            p.rotation = 0;
        } else {
            p.rotation = 180;
            x0 = We - (((Hr && F != 2) || (!Hr && R && !turn && F == 2)) ? D : 0);
            y0 = He - (Hr ? D : 0);
        }
    } else if (Hr == R) {
        if (F == 2) {
            p.rotation = 90;
            x0 = Hr ? 2 * D : D;
            y0 = Hr ? He : He - D;
        } else {
            p.rotation = 270;
            y0 = Hr ? 2 * D : D;
            x0 = Hr ? We - D : We;
        }
    } else {
        if (F == 1) {
            p.rotation = 90;
            x0 = Hr ? 2 * D : D;
            y0 = Hr ? He - D : He;
        } else {
            p.rotation = 270;
            y0 = Hr ? D : 2 * D;
            x0 = Hr ? We - D : We;
        }
    }
    const int w = header.FormWidth, h = header.FormHeight;
    const int W = pdev->Geometry.Width, H = pdev->Geometry.Height;
    const int position = header.Position;
    p.x = x0;
    p.y = y0;
    switch (p.rotation) {
    case 0:
    case 180:
        if (position == 4) {
            p.x = (W - w - 2 * D) / 2;
            p.y = (H - h - 2 * D) / 2;
        } else if (p.rotation == 0) {
            p.x = position == 1 || position == 3 ? W - w - D : D;
            p.y = position == 2 || position == 3 ? H - h - D : D;
        } else {
            p.x = position == 1 || position == 3 ? D + w : x0 - D;
            p.y = position == 2 || position == 3 ? D + h : y0 - D;
        }
        break;
    case 90:
        if (position == 1) p = {90, x0, D + w};
        if (position == 2) p = {90, We - h + D, y0};
        if (position == 3) p = {90, We - h + D, w + D};
        if (position == 4) p = {90, We - We / 2 - h, He / 2 + w};
        break;
    default:
        if (position == 1) p = {270, x0, He - w + D};
        if (position == 2) p = {270, D + h, y0};
        if (position == 3) p = {270, h + D, He - w + D};
        if (position == 4) p = {270, We / 2 + h, He - He / 2 - w};
        break;
    }
    return p;
}

bool SendTransform(PDEV* pdev, int x, int y, int rotation) {
    BYTE bytes[1 + spool::kTransformBytes];
    bytes[0] = PXL_OP_SET_PAGE_DEFAULT_CTM;
    DWORD length = 1 + spool::kOriginBytes;
    if (rotation != 0) {
        spool::WriteTransform(bytes + 1, x, y, rotation);
        length = sizeof(bytes);
    } else {
        spool::WriteOrigin(bytes + 1, x, y);
    }
    Spool_Flush(pdev);
    return !Job_IsOutputError(pdev) && Spool_WritePrinter(pdev, bytes, length);
}

// The unscaled page scale, as SetPageScale writes it: (1.0, 1.0).
bool SendUnitScale(PDEV* pdev) {
    static const BYTE kScale[] = {0xD5, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0x3F, 0xF8, 0x2B, 0x77};
    return Spool_WritePrinter(pdev, kScale, sizeof(kScale));
}

}  // namespace

BOOL Form_MergePage(PDEV* pdev, int entry) {
    if (!pdev) return FALSE;
    const SpoolState& spool = pdev->Job.State.Spool;
    OverlayFormState& forms = pdev->Job.State.Forms;
    HANDLE file = forms.FormReadHandle;
    if (!(spool.OutputFlags & OUTF_FORM_MERGE) || !file || file == INVALID_HANDLE_VALUE || !spool.PageTable ||
        entry < 0 || entry >= spool.PageTableCount)
        return FALSE;
    const OverlayFormHeader& header = forms.FormHeader;
    const FormPlacement place = PlaceForm(pdev, spool.PageTable[entry], header);
    if (!SendTransform(pdev, place.x, place.y, place.rotation)) return FALSE;

    // The form's page, up to its first part when it has parts.
    const DWORD pageEnd = forms.FormPageStart + forms.FormPageLength;
    DWORD length = forms.FormPageLength;
    DWORD firstPart = 0;
    for (INT32 offset : header.PartOffsets)
        if (offset > 0 && (firstPart == 0 || DWORD(offset) < firstPart)) firstPart = DWORD(offset);
    if (header.PartLength > 0 && firstPart > forms.FormPageStart && firstPart < pageEnd)
        length = firstPart - forms.FormPageStart;
    else
        firstPart = 0;
    if (!Spool_CopyFromFile(pdev, file, forms.FormPageStart, length)) return FALSE;
    if (!firstPart) return TRUE;

    // Each part runs to the next part's start, the last to the end of the
    // recorded page part, which lies within the page.
    DWORD partsEnd = firstPart + DWORD(header.PartLength);
    if (partsEnd > pageEnd || partsEnd < firstPart) partsEnd = pageEnd;
    for (int slot = 0; slot < FORM_PART_SLOTS; ++slot) {
        const INT32 offset = header.PartOffsets[slot];
        if (offset <= 0) continue;
        DWORD end = partsEnd;
        for (INT32 other : header.PartOffsets)
            if (other > offset && DWORD(other) < end) end = DWORD(other);
        if (DWORD(offset) >= end) continue;
        const CellIndexRecord& record = header.PartRecords[slot];
        FormPartPlacement part;
        Form_PlacePart(pdev, record.index, record.x, record.y, &part);
        if (!SendTransform(pdev, part.x, part.y, part.angle) || !SendUnitScale(pdev) ||
            !Spool_CopyFromFile(pdev, file, DWORD(offset), end - DWORD(offset)))
            return FALSE;
    }

    // The rest of the form's page behind its parts, back in the form's own
    // place and scale: what the page drew after them, and the removal of
    // the fonts it downloaded.
    if (partsEnd >= pageEnd) return TRUE;
    if (!SendTransform(pdev, place.x, place.y, place.rotation)) return FALSE;
    BYTE scale[spool::kScaleBytes];
    DWORD got = 0;
    LARGE_INTEGER at;
    at.QuadPart = forms.FormPageStart;
    if (forms.FormPageLength >= sizeof(scale) && SetFilePointerEx(file, at, nullptr, FILE_BEGIN) &&
        ReadFile(file, scale, sizeof(scale), &got, nullptr) && got == sizeof(scale) && scale[0] == PXL_TAG_REAL32_XY &&
        scale[9] == 0xF8 && scale[10] == PXL_ATTR_PAGE_SCALE && scale[11] == PXL_OP_SET_PAGE_SCALE) {
        if (!Spool_WritePrinter(pdev, scale, sizeof(scale))) return FALSE;
    } else if (!SendUnitScale(pdev)) {
        return FALSE;
    }
    return Spool_CopyFromFile(pdev, file, partsEnd, pageEnd - partsEnd);
}
