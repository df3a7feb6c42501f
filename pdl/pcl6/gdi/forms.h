// Overlay forms: a form recorded from a job into a file, or merged from one.
#pragma once
#include <windows.h>

struct PDEV;

// The extension of form files, which FormPath leaves off.
#define FORM_FILE_EXTENSION u".dfd"

// The PDEV's overlay-form state (part of the job state).
struct OverlayFormState {
    HANDLE FormWriteHandle;      // the form file being recorded; owned by the job
    WCHAR FormPath[MAX_PATH];    // its path without the ".dfd" extension
};

// What Form_CheckPath does with a form path (without its extension).
enum FormPathMode : int {
    FORM_PATH_EXISTS = 0,        // whether the form file (path + ".dfd") exists
    FORM_PATH_MAKE_FOLDERS = 1,  // makes the folders above the form file
};

// Where a recorded page part goes on the page (Form_PlacePart).
struct FormPartPlacement {
    int x;
    int y;
    int angle;  // 0 or 180
    RECTL clip; // the part's clip, from the origin
};

// The placement of page part `type` (0 to 5; any other counts as 0) given
// by its x and y offsets: the origin is the printable area's corner moved
// by the offsets, turned by 180 degrees (from the far corner) when the
// page's sheet is printed turned; the clip reaches the larger of the
// printable extent and the offset on each axis.
void Form_PlacePart(PDEV* pdev, int type, int x, int y, FormPartPlacement* placement);

// FORM_PATH_EXISTS: TRUE when the form file exists. FORM_PATH_MAKE_FOLDERS:
// creates each missing folder of the path from the left; FALSE when a level
// cannot be made because the path above it does not exist.
BOOL Form_CheckPath(LPCWSTR path, int mode);
