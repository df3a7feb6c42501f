// The page layout's state in the PDEV (part of the job state that a reset
// carries over), and the geometry of a page.
#pragma once
#include <windows.h>

#include "pcl6/intrface/xmodel.h"

// A page's geometry in device pixels: paper width and height, then the
// left, top, right and bottom unprintable margins; the layout of the model
// description's paper geometry.
typedef PaperGeometry PageGeometry;

// The stored page the booklet replay placed last: its size and orientation.
struct BookletPlacedPage {
    BOOL Placed;
    INT32 Width;
    INT32 Height;
    INT32 Orientation;
};

// The PDEV's layout state (part of the job state).
struct LayoutState {
    PageGeometry FirstPageGeometry;   // the job's first page
    INT16 FirstPageOrientation;       // 1 portrait, 2 landscape
    PageGeometry SheetGeometry;       // the sheet the pages are placed on
    INT16 SheetOrientation;
    double ScaleX;
    double ScaleY;
    double ShiftScale;                // N-up cell scale of the current side
    double ShiftScaleFront;
    double ShiftScaleBack;
    double BookletScale;              // 1 when booklet is off
    INT32 NupColumns;
    INT32 NupRows;
    INT32 BookletColumns;
    INT32 BookletRows;
    INT32 NupSheetTurned;             // the sheet is turned against the first page
    INT16 PageRotation;               // degrees chosen by the last page transform
    INT32 PageExtent;                 // the page extent and side words read by the escapes
    INT32 PageSide;
    INT16 SubstitutedPaper;           // A4 (9) or Letter (1) when it replaced the job's paper, else 0
    // 0 less the print-position adjustment the last page transform applied
    // (x and y), for the header of a form being recorded.
    INT32 FormWidth;
    INT32 FormHeight;
    // A booklet scale is computed again only for a page whose size differs
    // from the one placed last.
    BookletPlacedPage LastPlaced;
};
