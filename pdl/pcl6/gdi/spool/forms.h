// Overlay forms: a form recorded from a job into a file, or merged from one.
#pragma once
#include <windows.h>

#include <cstddef>

#include "pcl6/gdi/base/formfile.h"
#include "pcl6/gdi/output/formpath.h"
#include "pcl6/intrface/privescape.h"

struct PDEV;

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

// The forms folder: "<PUBLIC>\Brevant\Form" when the system's version class
// is not 0, else "<ALLUSERSPROFILE>\Documents\Brevant\Form", in a buffer
// of MAX_PATH characters. FALSE when the variable is missing or the folder
// does not fit.
BOOL Form_GetFolder(LPWSTR folder);
// The full path (without ".dfd") of the form named `name`: the name as it
// stands when it begins with a space or has ":" as its second character,
// else the forms folder, "\" (left out before a name that begins with one)
// and the name. FALSE when it does not fit MAX_PATH characters.
BOOL Form_FullPath(LPCWSTR name, LPWSTR path);

// Job start, before the routing is settled: takes the job's overlay form
// (overlay mode 1 merges an existing form: OUTF_FORM_MERGE; mode 2 records
// the job's first page: OUTF_FORM_RECORD), with its full path put in place
// of the name in the job's settings. A form whose path does not fit the
// settings' field is left out. When the forms folder cannot be made for a
// recording, the message of "PellixRC.DLL" is shown; the recording goes on.
void Form_PrepareJob(PDEV* pdev, UINT32* outputFlags);
// Job start, once the spool file is settled: creates the form file being
// recorded (its marker and a header to be filled in) and routes the job's
// bytes into it when no spool file takes them; opens the form being merged
// and finds its page, or gives up the merge.
void Form_OpenFiles(PDEV* pdev);
// Writes the recorded form's header: at the first page its paper,
// orientation, turn, position and size; at the end of the job again with
// the page parts recorded, when the settings name any.
BOOL Form_WriteHeader(PDEV* pdev);
// Finds the merged form's page in its file: from behind the first rotation
// mark after the header to before the PageCopies of the last page's end
// mark. FALSE, with the debug print and an internal check, when either
// mark is missing.
BOOL Spool_FindPageMarks(PDEV* pdev, DWORD* start, DWORD* length);
// Writes the merged form's page, placed and turned for page-table entry
// `entry`, straight to the printer. FALSE when writing or reading failed.
BOOL Form_MergePage(PDEV* pdev, int entry);
// The message of "PellixRC.DLL" (in the driver's folder) that the forms
// folder cannot be made: strings 2830 (the text) and 2246 (the caption) in a
// message box over the active window. No box without the module or its
// strings; the answer is not used.
void Form_ShowFolderMessage();
// Closes the form files of the job.
void Form_CloseFiles(PDEV* pdev);
