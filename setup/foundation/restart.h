// Restarting Windows, programs started at every log-on, and deleting a
// folder with everything in it.
#pragma once
#include <windows.h>

// Asks Windows to restart at once (shutdown privilege enabled, reboot
// forced). 1 once asked, 0 when the version or the process token cannot be
// had.
int RebootSystem();

// Writes the value `name` = `commandLine` (REG_SZ, cut at 1023 characters)
// under HKLM Software\Microsoft\Windows\CurrentVersion\Run in the 64-bit
// view, replacing a value of that name. 0, or 3 when the key cannot be
// opened, the value cannot be written, or the name is empty.
int SetRunValue(LPCWSTR name, LPCWSTR commandLine);

// Deletes a folder (a path "X:\...", without a final backslash) with
// everything in it, depth first, clearing read-only attributes where a
// deletion is refused; a path that names a file deletes the file. A
// junction or symbolic link, at the top or anywhere inside, is removed
// itself: what it points to is never entered. Answers 2 when the path does
// not exist, 3 for a path that is not absolute, a drive root, a protected
// system or profile folder, or a path that passes through a link above the
// folder (nothing is deleted), else 0, also when some entry could not be
// deleted.
int DeleteDirectoryTree(LPCWSTR path);
