// Folders and files of installation and uninstallation: copying a folder
// tree, making a folder path level by level, removing empty folders up to a
// boundary, and deleting what installation put into Windows folders.
#pragma once
#include <windows.h>
#include <afx.h>

// Copies every file and folder below `source` to `destinationRoot`, each at
// the destination root, a backslash and its source path from `byteOffset` on
// (a count of bytes: twice the source folder's length plus one gives the
// part below the source folder). Existing files are overwritten; a file that
// fails to copy is skipped, and so is a destination that is a junction or
// symbolic link, or lies beyond one. 0 when the source could be listed, 2
// otherwise (a missing source or destination, a destination inside the
// source or reached through a link).
int CopyFolderTree(LPCWSTR source, LPCWSTR destinationRoot, int byteOffset);
// CopyFolderTree; when the copy could not start, shows "文件拷贝失败。"
// (right to left for Arabic and Hebrew) and ends the program with exit code
// 1 once the user has seen it; 3 when the message cannot be shown.
int CopyFolderOrQuit(HWND owner, LPCWSTR source, LPCWSTR destinationRoot, int byteOffset, LPCWSTR language);

// Makes every missing level of an absolute folder path ("X:\..."), from the
// drive root down. Failures are ignored.
void CreateFolderTree(const CString& path);

// Removes the folder when it is empty, then each empty folder above it, up
// to but never including `boundary`, the folder the caller's product lies
// in (the system folder, Program Files, an application-data folder). System
// and profile folders are never removed. A bare drive ("C:") does nothing
// and answers 0; an empty path, a path longer than 511 characters, a path
// that is not absolute ("C:name", no drive, ".." levels), that does not lie
// inside the boundary or that passes through a junction or symbolic link
// answers 3 without removing anything; else 0.
int RemoveEmptyDirectory(LPCWSTR path, LPCWSTR boundary);

// Deletes the files of the description's COPYFILES groups of the style node
// below "Common" from the Windows drive, and the TWAIN files from each of
// their target folders. Texts that do not name a folder from the drive's
// root or a plain file name, or files reached through a junction or
// symbolic link, are skipped.
void DeleteCopiedSystemFiles();
void DeleteTwainFiles();
