// The checks that stand between a text of the setup description and a step
// that deletes or overwrites something. The description names the product's
// folders and keys by pieces of text that the code joins to system folders
// and keys; an empty, malformed or hostile piece must never widen a step to
// the system folder, another product or another user. Each destructive step
// asks here first and refuses what does not pass.
#pragma once
#include <windows.h>
#include <afx.h>

#include <vector>

namespace foundation {

// One folder level or key name of the product ("Korvan", "\Korvan",
// "Korvan\"): with at most one separator before and after it, a name that
// is not empty, ".", "..", and holds no separator, colon or wildcard. The
// name without its separators goes to `name`.
bool IsSingleLevelName(LPCWSTR text, CString* name = nullptr);

// A name that becomes one registry key below a shared key: not empty and
// without a backslash.
bool IsSingleKeyName(LPCWSTR name);

// The CreateFolder/Folder/Dir levels of the description in order, each
// without its separators. False, and nothing in `levels`, when there is
// none or any of them is not a single level name.
bool GetProductFolderLevels(std::vector<CString>& levels);
// The levels joined with backslashes ("Korvan\T4x"); false as above.
bool GetProductFolderPath(CString& path);

// A folder text that follows a drive ("C:" + "\Windows\System32\"): it must
// begin with one backslash (a text without one names a folder relative to
// the drive's current folder), and holds no colon, wildcard, "." or ".."
// level.
bool IsDriveFolderText(LPCWSTR text);

// A file name taken from the description (the part of a source path after
// its last backslash): not empty, ".", "..", and no colon or wildcard.
bool IsPlainFileName(LPCWSTR name);

// The text with every "%Systembit%" replaced by "x64", the folder name of
// the 64-bit files.
CString WithSystemBit(LPCWSTR text);

// The part of a source path after its last backslash (all of it without one).
CString LastPathPart(LPCWSTR text);

// Joins two pieces of a path or key with exactly one backslash between them.
CString JoinPath(const CString& base, const CString& tail);

// "X:\..." with no "." or ".." level: the path made tidy (single
// separators, no final separator except on a drive root), or false.
bool NormalizeAbsolutePath(LPCWSTR path, CString& normalized);

// True when `path` lies strictly inside `folder` (both absolute, as
// NormalizeAbsolutePath gives them), without regard to case.
bool IsInsideFolder(const CString& path, const CString& folder);

// A folder no deletion may take: a drive root, the Windows, system and
// printer-driver folders, Program Files, ProgramData, the users' folder,
// every user profile of the machine and its application-data folders, the
// shell's standard folders, or a folder that holds any of these.
bool IsProtectedFolder(const CString& normalizedPath);

}  // namespace foundation
