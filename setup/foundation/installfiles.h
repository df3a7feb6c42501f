// Putting the installation files where the installed system needs them:
// the uninstaller's folder below the system folder, the files of the
// description's copy list in Windows folders, the help file beside the
// driver, and the print processor's DLL.
#pragma once
#include <windows.h>

// Makes the program folder (the system folder, the CreateFolder/Folder/Dir
// levels and uisname) and copies into it the icon, the language's
// uninstaller DLL and the uninstaller; copies the files of the COPYFILES
// groups of the style node (the Common ones, then the x64 ones) into their
// folders on the Windows drive, and the language's help file into the
// version-3 folder of the printer-driver directory. Every source is a path
// below InstallSourceFolder ("%Systembit%" standing for "x64" in the DLL,
// uninstaller and copy-list texts); each file is copied under the name the
// source folder spells it with; a read-only file that refuses the copy
// keeps its content and has its attributes made normal. A copy whose texts
// name no file of the source folder or no folder of the product or the
// drive, or whose target is reached through a junction or symbolic link, is
// left out. A language name longer than 255 characters names no language.
// Always 0.
int CopyUninstallFiles(LPCWSTR language);

// Copies the print processor's DLL (DLL_NORMAL/source_dll "Pro") from the
// printer-driver directory into the print processor directory, as a copy
// of CopyUninstallFiles is made.
void CopyPrintProcessorDll();
