// The Open and Save As dialogs of the pages, inside the pages' activation
// context.
#pragma once
#include <windows.h>

// Characters of the caller's path buffer, with the terminator.
constexpr int kBrowsePathChars = 256;

// Mode 0: the Open dialog, for a file that must exist, starting from an
// empty name. Any other mode: the Save As dialog, which asks before
// replacing a file, starting from the caller's path when `currentPath` is
// not empty. 1 with the chosen path in `path` (cut to 255 characters); 0
// when the user cancels or the dialog fails.
int BrowseForFile(HWND owner, int mode, LPWSTR path, LPCWSTR filter, LPCWSTR title, LPCWSTR currentPath);
