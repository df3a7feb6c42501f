// The user's own files of this driver: "<prefix><name>" in the folder
// <application data>\Printer\<prefix>, with the two folders created when missing (the settings
// file "settings.dat", the font-substitution file "font.dat").
#pragma once
#include <windows.h>

// The full path of the user's file ending in `name` into `buffer` (260
// characters). FALSE (buffer empty) when the driver prefix is not known, the
// application-data folder cannot be found, or the path does not fit. With
// `bareNameWithoutAppData`, a missing application-data folder gives the bare
// file name instead.
BOOL GetUserDriverFilePath(LPCWSTR name, LPWSTR buffer, BOOL bareNameWithoutAppData);
