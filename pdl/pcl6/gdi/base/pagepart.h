// The page parts a program records through the private escapes 0x5006 to
// 0x5008 while an overlay form is recorded: where the current part began in
// the job's output, the length of the last part, and per cell (0 to 5) its
// start, its length and the cell record it was placed by. Job start clears
// the table; the form recorder writes it into the form's header.
#pragma once
#include <windows.h>

#include "pcl6/intrface/privescape.h"

#define PAGE_PART_CELLS 6

struct PagePartTable {
    INT32 PartStart;                              // output position at the start of the current part
    INT32 PartLength;                             // length of the last part
    INT32 CellLength[PAGE_PART_CELLS];
    INT32 CellStart[PAGE_PART_CELLS];             // 0: no start recorded
    CellIndexRecord CellRecord[PAGE_PART_CELLS];
};
