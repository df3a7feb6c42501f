// Program shortcuts that installation leaves for the user: the model's
// folder of the Start menu's common programs with the help file, the
// uninstaller, the Wi-Fi tool, the push-scan settings and the scan
// application, and a desktop shortcut of the scan application.
#pragma once
#include <windows.h>
#include <afx.h>

// Writes the model's Start-menu folder (common programs, the first Dir
// level, the model key) and its shortcuts; the Wi-Fi tool's only for a model
// whose Model_Info type is "3" or "4". The tools lie below `toolsBase` and
// the product's Dir levels. 0 when every shortcut was written; 3 when a step
// stopped it (no Shell Folders key, no link object, a tool of the package
// that the description leaves empty, texts that name no folder of the
// product) or a shortcut could not be saved.
int CreateProgramShortcuts(LPCWSTR modelKey, LPCWSTR toolsBase, LPCWSTR language);

// Writes "<prefix> <model key>.lnk" on the user's desktop, starting the scan
// application of `appFolder` (which ends with a backslash) with the model key
// in quotation marks. True when the shortcut was saved.
bool CreateShortcut(CString prefix, CString appFolder, LPCWSTR modelKey);

namespace foundation {

// The Start menu's common programs folder: the whole "Common Programs" value
// of the machine's Shell Folders key, moved to the drive of the Windows
// folder when Windows is not on drive C:. False when the key cannot be
// opened (the folder is then empty when the value cannot be read).
bool CommonProgramsFolder(CString& base);

}  // namespace foundation
