// The Open and Save As dialog: what GetOpenFileNameW and GetSaveFileNameW
// hand the dialog, and what it hands back.
#pragma once
#include <commdlg.h>

#include <string>
#include <vector>

#include "comdlg32/filefilter.h"

namespace w32 {

struct FileDialogRequest {
    bool save = false;
    const OPENFILENAMEW* record = nullptr;  // the caller's, for the Help message
    HWND owner = nullptr;
    DWORD flags = 0;
    std::u16string caption;
    std::vector<FileFilter> filters;
    int filterIndex = 0;              // 0-based, into filters
    std::u16string startFolder;       // an existing folder
    std::u16string startName;         // the name shown at first (no folder)
    std::u16string startPattern;      // a pattern the caller's name gave ("*.txt"), else empty
    std::u16string defaultExtension;  // without its dot

    // The answer, once the person chose.
    std::u16string chosenPath;        // the full path
    bool typedFinalDot = false;       // the name typed ended with a dot (which the path lacks)
    bool readOnly = false;            // Read only was ticked
};

// Runs the dialog modally: IDOK with the answer filled, IDCANCEL, or -1
// when it could not run (the last error says why).
INT_PTR RunFileDialog(FileDialogRequest& request);

}  // namespace w32
