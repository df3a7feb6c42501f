// An overlay form file's layout, and the job's form state in the PDEV (part
// of the job state that a reset carries over).
#pragma once
#include <windows.h>

#include <cstddef>

#include "pcl6/intrface/privescape.h"

// A form file: the marker, the header, then the recorded bytes of the
// form's page as the job wrote them.
#define FORM_MARKER "K731MOverlayStart"
#define FORM_MARKER_SIZE 17
#define FORM_HEADER_OFFSET FORM_MARKER_SIZE
#define FORM_DATA_OFFSET (FORM_MARKER_SIZE + 120)
#define FORM_PART_SLOTS 6

#pragma pack(push, 1)
struct OverlayFormHeader {
    INT16 PaperSize;          // the recorded page's paper (its override, else the job's)
    UINT8 Orientation;        // 1 portrait, 2 landscape
    UINT8 reserved3;
    INT32 Rotated;            // 1: the recorded page was turned by 180 degrees
    UINT8 Position;           // where the form goes on a page, 0..4
    UINT8 reserved9[3];
    INT32 FormWidth;          // 0 less the print-position adjustment of the recorded page
    INT32 FormHeight;
    INT32 PartLength;         // the page part recorded by escapes 0x5006 and 0x5007
    INT32 PartOffsets[FORM_PART_SLOTS];           // file offsets of the parts, 0 for none
    CellIndexRecord PartRecords[FORM_PART_SLOTS]; // the records that place them
};
#pragma pack(pop)
static_assert(sizeof(OverlayFormHeader) == 120);
static_assert(offsetof(OverlayFormHeader, Position) == 8);
static_assert(offsetof(OverlayFormHeader, FormWidth) == 12);
static_assert(offsetof(OverlayFormHeader, PartLength) == 20);
static_assert(offsetof(OverlayFormHeader, PartOffsets) == 24);
static_assert(offsetof(OverlayFormHeader, PartRecords) == 48);

// The PDEV's overlay-form state (part of the job state).
struct OverlayFormState {
    HANDLE FormWriteHandle;      // the form file being recorded; owned by the job
    HANDLE FormReadHandle;       // the form file being merged; owned by the job
    WCHAR FormPath[MAX_PATH];    // its path without the ".dfd" extension
    OverlayFormHeader FormHeader;  // of the form being recorded or merged
    BOOL HeaderBuilt;            // the recorded form's header is filled
    DWORD FormPageStart;         // the merged form's page within its file
    DWORD FormPageLength;
};
