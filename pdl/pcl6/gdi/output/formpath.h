// The path checks of overlay form files. A form path is the form file's
// path without its extension.
#pragma once
#include <windows.h>

#define FORM_FILE_EXTENSION u".dfd"

// What Form_CheckPath does with a form path.
enum FormPathMode : int {
    FORM_PATH_EXISTS = 0,        // whether the form file (path + ".dfd") exists
    FORM_PATH_MAKE_FOLDERS = 1,  // makes the folders above the form file
};

// FORM_PATH_EXISTS: TRUE when the form file exists. FORM_PATH_MAKE_FOLDERS:
// creates each missing folder of the path from the left; FALSE when a level
// cannot be made because the path above it does not exist.
BOOL Form_CheckPath(LPCWSTR path, int mode);
