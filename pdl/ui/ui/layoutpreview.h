// Which picture of the bitmap module the layout page's preview shows for a
// layout: one page per sheet by orientation, and for 2, 4, 8, 16 pages per
// sheet and the booklet one picture per frame, orientation and page order.
#pragma once
#include <windows.h>

// The pictures of one page per sheet.
#define LAYOUT_PREVIEW_PORTRAIT 888
#define LAYOUT_PREVIEW_LANDSCAPE 886

// The bitmap id for `multipleUp` pages per sheet in `pageOrder` with frame
// `border` (1 framed, anything else none) and `orientation` (2 landscape,
// anything else portrait). The order is taken within what the layout offers
// (0 or 1 with 2 pages, 0 to 3 for the booklet, 2 to 5 otherwise), any other
// order as the first; a count of pages the page does not offer shows one
// page per sheet.
int LayoutPreviewBitmapId(int multipleUp, int pageOrder, int orientation, int border);
