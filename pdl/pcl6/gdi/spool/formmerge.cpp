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

#include "pcl6/gdi/base/jobsettings.h"
#include "pcl6/gdi/base/pdev.h"
#include "pcl6/gdi/output/outbuf.h"
#include "pcl6/gdi/output/pclxl.h"
#include "pcl6/gdi/page/layout.h"
#include "pcl6/gdi/spool/forms.h"
#include "pcl6/gdi/spool/spoolshared.h"

namespace {

struct FormPlacement {
    int rotation = 0;
    int x = 0;
    int y = 0;
};

FormPlacement PlaceForm(PDEV* pdev, const SpoolPageEntry& entry, const OverlayFormHeader& header) {
    const RendDevmode& job = Job_Settings(pdev);
    const int marginUnit = Layout_MarginUnit(job);
    const int entryWidth = INT16(entry.PageSize & 0xFFFF), entryHeight = INT16(UINT32(entry.PageSize) >> 16);
    const int orientation = entry.Orientation;
    const bool ruleTurnsPage = Layout_RotationApplies(job, orientation) != FALSE;
    const int formOrientation = header.Orientation;
    const bool formRotated = header.Rotated != 0;
    const bool turn = pdev->Job.State.PageTurn != 0;
    FormPlacement placed;
    int originX = 0, originY = 0;
    if (formOrientation == orientation) {
        if (!turn && formRotated == ruleTurnsPage) {
            placed.rotation = 0;
        } else {
            placed.rotation = 180;
            const bool inset = (formRotated && formOrientation != 2) ||
                               (!formRotated && ruleTurnsPage && !turn && formOrientation == 2);
            originX = entryWidth - (inset ? marginUnit : 0);
            originY = entryHeight - (formRotated ? marginUnit : 0);
        }
    } else if (formRotated == ruleTurnsPage) {
        if (formOrientation == 2) {
            placed.rotation = 90;
            originX = formRotated ? 2 * marginUnit : marginUnit;
            originY = formRotated ? entryHeight : entryHeight - marginUnit;
        } else {
            placed.rotation = 270;
            originY = formRotated ? 2 * marginUnit : marginUnit;
            originX = formRotated ? entryWidth - marginUnit : entryWidth;
        }
    } else {
        if (formOrientation == 1) {
            placed.rotation = 90;
            originX = formRotated ? 2 * marginUnit : marginUnit;
            originY = formRotated ? entryHeight - marginUnit : entryHeight;
        } else {
            placed.rotation = 270;
            originY = formRotated ? marginUnit : 2 * marginUnit;
            originX = formRotated ? entryWidth - marginUnit : entryWidth;
        }
    }
    const int formWidth = header.FormWidth, formHeight = header.FormHeight;
    const int pageWidth = pdev->Geometry.Width, pageHeight = pdev->Geometry.Height;
    const int position = header.Position;
    placed.x = originX;
    placed.y = originY;
    switch (placed.rotation) {
    case 0:
    case 180:
        if (position == 4) {
            placed.x = (pageWidth - formWidth - 2 * marginUnit) / 2;
            placed.y = (pageHeight - formHeight - 2 * marginUnit) / 2;
        } else if (placed.rotation == 0) {
            placed.x = position == 1 || position == 3 ? pageWidth - formWidth - marginUnit : marginUnit;
            placed.y = position == 2 || position == 3 ? pageHeight - formHeight - marginUnit : marginUnit;
        } else {
            placed.x = position == 1 || position == 3 ? marginUnit + formWidth : originX - marginUnit;
            placed.y = position == 2 || position == 3 ? marginUnit + formHeight : originY - marginUnit;
        }
        break;
    case 90:
        if (position == 1) placed = {90, originX, marginUnit + formWidth};
        if (position == 2) placed = {90, entryWidth - formHeight + marginUnit, originY};
        if (position == 3) placed = {90, entryWidth - formHeight + marginUnit, formWidth + marginUnit};
        if (position == 4) placed = {90, entryWidth - entryWidth / 2 - formHeight, entryHeight / 2 + formWidth};
        break;
    default:
        if (position == 1) placed = {270, originX, entryHeight - formWidth + marginUnit};
        if (position == 2) placed = {270, marginUnit + formHeight, originY};
        if (position == 3) placed = {270, formHeight + marginUnit, entryHeight - formWidth + marginUnit};
        if (position == 4) placed = {270, entryWidth / 2 + formHeight, entryHeight - entryHeight / 2 - formWidth};
        break;
    }
    return placed;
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
