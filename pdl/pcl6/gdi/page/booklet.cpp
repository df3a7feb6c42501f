// Booklet: two pages side by side on each side of a sheet folded in the
// middle. The replay of the spool file places every stored page on its half
// with the transform computed here.
#include <windows.h>

#include "pcl6/gdi/base/pdev.h"
#include "pcl6/gdi/page/layout.h"
#include "pcl6/gdi/page/layoututil.h"

using namespace layout;

namespace {

// The gutter a booklet sheet leaves in its fold: twice the gutter width
// whenever the gutter is on (the first flag). The pages shrink to leave it,
// so that moving the halves apart never pushes a page off the sheet.
int FoldGutter(const RendPrivate& priv) { return priv.FirstGutterFlag ? 2 * priv.GutterWidth : 0; }

// A stored page's geometry: its size and the margins of its printable area.
PageGeometry EntryGeometry(const SpoolPageEntry& entry) {
    PageGeometry g;
    g.Width = INT16(entry.PageSize & 0xFFFF);
    g.Height = INT16(UINT32(entry.PageSize) >> 16);
    g.Left = INT16(entry.PrintableTopLeft & 0xFFFF);
    g.Top = INT16(UINT32(entry.PrintableTopLeft) >> 16);
    g.Right = INT16(entry.PrintableBottomRight & 0xFFFF);
    g.Bottom = INT16(UINT32(entry.PrintableBottomRight) >> 16);
    return g;
}

}  // namespace

void Layout_ComputeBookletScale(PDEV* pdev, BOOL swap, const PageGeometry* geometry) {
    if (!pdev) return;
    LayoutState& st = State(pdev);
    const RendDevmode& job = JobSettings(pdev);
    const RendPrivate& priv = job.priv;
    if (!priv.BookletOn) {
        st.BookletScale = 1.0;
        return;
    }
    const bool landscapeJob = job.pub.dmOrientation == DMORIENT_LANDSCAPE;
    if (swap) {
        // The booklet sheet lies across the job's pages: a portrait job is
        // printed on a landscape sheet and the other way round.
        const int sheetOrientation = landscapeJob ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
        PageGeometry& sheet = st.SheetGeometry;
        const bool wide = sheet.Width > sheet.Height;
        if (landscapeJob ? wide : sheet.Width < sheet.Height) Swap(sheet.Width, sheet.Height);
        st.SheetOrientation = INT16(sheetOrientation);
    }
    st.BookletColumns = landscapeJob ? 1 : 2;
    st.BookletRows = landscapeJob ? 2 : 1;

    const PageGeometry& page = geometry ? *geometry : pdev->Geometry;
    const int margins = 2 * Layout_MarginUnit(job);
    const int gutter = FoldGutter(priv);
    const int sheetWidth = st.SheetGeometry.Width - margins;
    const int sheetHeight = st.SheetGeometry.Height - margins;
    const int pageWidth = page.Width - margins;
    const int pageHeight = page.Height - margins;
    double scale, fit;
    if (!landscapeJob) {
        scale = Smaller(Ratio(pageWidth, sheetWidth), Ratio(page.Height - gutter, 2.0 * sheetHeight));
        // The halves lie side by side, the gutter between them.
        fit = Smaller(Ratio((sheetWidth - gutter) / 2.0, pageWidth), Ratio(sheetHeight, pageHeight));
    } else {
        scale = Smaller(Ratio(page.Height, sheetHeight), Ratio(pageWidth - gutter, 2.0 * sheetWidth));
        // The halves lie one above the other.
        fit = Smaller(Ratio(sheetWidth, pageWidth), Ratio((sheetHeight - gutter) / 2.0, pageHeight));
    }
    // The reduction above equals the page's fit to its half when page and
    // sheet are one paper in portrait; elsewhere (Letter, landscape jobs,
    // pages of other sizes) it can leave the page larger than its half, so
    // it is held to that fit.
    st.BookletScale = Smaller(scale, fit);
}

void Layout_BookletPlacePosition(int order, int orientation, int index, int columns, int rows, int* outColumn,
                                 int* outRow) {
    int column = 0, row = 0;
    const int longSide = columns > rows ? columns : rows;
    if (longSide > 0 && index >= 0) {
        if (columns * rows == 2) {
            if (order == 0) {
                column = index % longSide;
                row = index / longSide;
            } else if (order == 1) {
                column = longSide - index % longSide - 1;
                row = index / longSide;
            }
            if (orientation == DMORIENT_PORTRAIT) Swap(column, row);
        } else if (order == 0) {
            column = index % longSide;
            row = index / longSide;
        } else if (order == 1) {
            switch (index) {
            case 0: column = 1, row = 0; break;
            case 2: column = 1, row = 1; break;
            case 3: column = 0, row = 1; break;
            default: break;
            }
        }
    }
    if (outColumn) *outColumn = column;
    if (outRow) *outRow = row;
}

void Layout_BookletGutter(const PDEV* pdev, INT32* across, INT32* down) {
    if (!pdev || !across || !down) return;
    const LayoutState& st = State(pdev);
    const RendPrivate& priv = JobSettings(pdev).priv;
    const int gutter = priv.FirstGutterFlag ? priv.GutterWidth : 0;
    if (gutter == 0) {
        *across = 0;
        *down = 0;
        return;
    }
    if (st.BookletRows == 1) *across = gutter;
    if (st.BookletColumns == 1) *down = gutter;
}

void Layout_BookletPrintPosition(const PDEV* pdev, int columns, int rows, BOOL front, int entryWidth,
                                 int entryHeight, int entryIndex, INT32* dx, INT32* dy) {
    if (!dx || !dy) return;
    *dx = 0;
    *dy = 0;
    if (!pdev || columns <= 0 || rows <= 0) return;
    const LayoutState& st = State(pdev);
    const RendDevmode& job = JobSettings(pdev);
    const RendPrivate& priv = job.priv;

    // The position as seen on this half: mirrored across by the booklet
    // order and the page's side of the fold, and turned on back sides.
    int position = priv.PrintPosition;
    const int order = priv.BookletOrder & 0xFF;
    const bool evenIndex = entryIndex % 2 == 0;
    const bool printerDuplex = priv.DuplexBinding < 3;
    auto mirrorAcross = [&position]() {
        static const int kAcross[4] = {1, 0, 3, 2};
        if (position >= 0 && position <= 3) position = kAcross[position];
    };
    if (order == 1) {
        if (((front && evenIndex) || (!front && !evenIndex)) && printerDuplex) mirrorAcross();
        if (!front) {
            static const int kBack[4] = {2, 3, 0, 1};
            if (position >= 0 && position <= 3) position = kBack[position];
        }
    } else if (order == 0) {
        if (((front && !evenIndex) || (!front && evenIndex)) && printerDuplex) mirrorAcross();
        if (!front) {
            if (position == 2) return;
            static const int kBack[4] = {2, 3, 2, 1};
            if (position >= 0 && position <= 3) position = kBack[position];
        }
    }
    // The half's room around the scaled page.
    if (position == 0) return;
    const int marginUnit = Layout_MarginUnit(job);
    const int sheetWidth = st.SheetGeometry.Width;
    const int sheetHeight = st.SheetGeometry.Height;
    int entryAcross = entryHeight, entryDown = entryWidth;
    const bool landscapeSheet = sheetHeight < sheetWidth;
    if ((landscapeSheet && entryWidth < entryHeight) || (!landscapeSheet && entryWidth > entryHeight))
        Swap(entryAcross, entryDown);
    const int gutter = FoldGutter(priv);
    const bool portraitSheet = st.SheetOrientation == DMORIENT_PORTRAIT;
    const int across = (portraitSheet ? sheetWidth : sheetWidth - gutter) - 2 * marginUnit;
    const int down = (portraitSheet ? sheetHeight - gutter : sheetHeight) - 2 * marginUnit;
    // The room left across and down, a page's share of it by the position.
    const int roomAcross = Trunc(across - double(entryAcross - 2 * marginUnit) * columns * st.BookletScale);
    const int roomDown = Trunc(down - st.BookletScale * (entryDown - 2 * marginUnit) * rows);
    const int shareAcross = roomAcross / columns;
    const int shareDown = roomDown / rows;
    switch (position) {
    case 1: *dx = shareAcross; break;
    case 2: *dy = shareDown; break;
    case 3: *dx = shareAcross, *dy = shareDown; break;
    case 4: *dx = roomAcross / (2 * columns), *dy = roomDown / (2 * rows); break;
    default: break;
    }
}

INT16 Layout_BookletCellTransform(PDEV* pdev, INT16* outX, INT16* outY, int place, int entry, BOOL front) {
    if (!pdev || !outX || !outY) return 0;
    LayoutState& st = State(pdev);
    JobState& js = pdev->Job.State;
    const RendDevmode& job = JobSettings(pdev);
    const RendDevmode& current = CurrentSettings(pdev);
    const RendPrivate& priv = job.priv;
    const int marginUnit = Layout_MarginUnit(job);
    const SpoolState& spool = js.Spool;
    if (!spool.PageTable || entry < 0 || entry >= spool.PageTableCount) {
        *outX = INT16(marginUnit);
        *outY = INT16(marginUnit);
        return 0;
    }
    const SpoolPageEntry& stored = spool.PageTable[entry];

    // The page, turned to the first page's orientation.
    PageGeometry page = EntryGeometry(stored);
    const int pageOrientation = stored.Orientation;
    const int firstOrientation = st.FirstPageOrientation;
    int printableWidth = page.Width - page.Left - page.Right;
    int printableHeight = page.Height - page.Top - page.Bottom;
    if (pageOrientation != firstOrientation) {
        Swap(page.Width, page.Height);
        Swap(printableWidth, printableHeight);
        Swap(page.Left, page.Top);
    }
    // The 180-degree decision of the page's side.
    const bool applies = Layout_RotationApplies(job, pageOrientation) != 0;
    if (priv.DuplexBinding == 3 || priv.DuplexBinding == 4)
        js.PageTurn = applies ? 1 : 0;
    else
        js.PageTurn = (applies && front) || (!applies && !front) ? 1 : 0;
    // The user's scaling enlarges nothing in the turns; any other scale is
    // part of the page extent.
    double turnScaleX = 1.0, turnScaleY = 1.0;
    if (priv.ScaleOn == 1) {
        turnScaleX = st.ScaleX > 1.0 ? 1.0 : st.ScaleX;
        turnScaleY = st.ScaleY > 1.0 ? 1.0 : st.ScaleY;
    } else {
        printableWidth = Trunc(printableWidth * st.ScaleX);
        printableHeight = Trunc(printableHeight * st.ScaleY);
    }
    // A page of another size gets a booklet scale of its own.
    if (js.PageSizeChanged) {
        BookletPlacedPage& last = st.LastPlaced;
        int width = page.Width, height = page.Height;
        if (last.Placed && pageOrientation != last.Orientation) Swap(width, height);
        if (!last.Placed || width != last.Width || height != last.Height)
            Layout_ComputeBookletScale(pdev, FALSE, &page);
        last = {TRUE, page.Width, page.Height, pageOrientation};
    }
    // What the margins exceed the unprintable unit by, scaled.
    const double bookletScale = st.BookletScale;
    const int leftExcess = Trunc((page.Left - marginUnit) * st.ScaleX * bookletScale);
    const int topExcess = Trunc((page.Top - marginUnit) * st.ScaleY * bookletScale);
    const int rightExcess = Trunc((page.Right - marginUnit) * st.ScaleX * bookletScale);
    int originX = marginUnit + leftExcess;
    int originY = marginUnit + topExcess;
    // The half of the sheet.
    int rotation = 0;
    int column = 0, row = 0;
    if (place > 0 && current.priv.BookletOn) {
        const int columns = st.BookletColumns > 0 ? st.BookletColumns : 1;
        const int rows = st.BookletRows > 0 ? st.BookletRows : 1;
        Layout_BookletPlacePosition(priv.BookletOrder & 0xFF, st.SheetOrientation, place - 1, columns, rows, &column,
                                    &row);
        originX += (st.SheetGeometry.Width - 2 * marginUnit) / columns * column;
        originY += (st.SheetGeometry.Height - 2 * marginUnit) / rows * row;
        const int sheetOrientation = st.SheetOrientation;
        const bool sheetKnown = sheetOrientation == DMORIENT_PORTRAIT || sheetOrientation == DMORIENT_LANDSCAPE;
        if (js.PageTurn && pageOrientation == firstOrientation) {
            if (pageOrientation == DMORIENT_PORTRAIT || pageOrientation == DMORIENT_LANDSCAPE) {
                rotation = 180;
                originX += Trunc(printableWidth * turnScaleX * bookletScale);
                originY += Trunc(printableHeight * turnScaleY * bookletScale);
            }
        } else if (pageOrientation != firstOrientation && sheetKnown && (js.PageTurn || columns * rows > 1)) {
            if (pageOrientation == DMORIENT_PORTRAIT) {
                rotation = 90;
                originY += Trunc(printableHeight * turnScaleY * bookletScale);
                if (js.PageTurn && sheetOrientation == DMORIENT_PORTRAIT) originY += -topExcess + rightExcess;
            } else {
                rotation = 270;
                originX += Trunc(printableWidth * turnScaleX * bookletScale);
            }
        }
        st.PageRotation = INT16(rotation);
    }
    // The print position on the half.
    INT32 dx = 0, dy = 0;
    const bool landscapeFirst = firstOrientation == DMORIENT_LANDSCAPE;
    Layout_BookletPrintPosition(pdev, landscapeFirst ? 1 : 2, landscapeFirst ? 2 : 1, front, page.Width, page.Height,
                                entry, &dx, &dy);
    int x = originX + dx;
    int y = originY + dy;
    // The gutter: the halves move apart from the fold. The pages were
    // shrunk to leave twice the gutter width, so the first half already ends
    // a gutter width before the fold; only the second half moves, by the
    // gutter width. (Moving the first half outwards as well would push it past the
    // sheet's printable edge by the gutter width.)
    if (current.priv.FirstGutterFlag && current.priv.GutterWidth) {
        INT32 gutterAcross = 0, gutterDown = 0;
        Layout_BookletGutter(pdev, &gutterAcross, &gutterDown);
        if (column == 1 || row == 1) {
            x += gutterAcross;
            y += gutterDown;
        }
    }
    *outX = INT16(x);
    *outY = INT16(y);
    return INT16(rotation);
}
