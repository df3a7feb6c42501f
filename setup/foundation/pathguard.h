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

// The longest text a field of the setup description holds (the readers cut
// a longer one to it). A text that fills its field may have been cut and so
// name something else than the description says: the checks below refuse it.
constexpr int kDescriptionTextLimit = 1023;

// One folder level or key name of the product ("Korvan", "\Korvan",
// "Korvan\"): with at most one separator before and after it, a name that
// is not empty, ".", "..", and holds no separator, colon or wildcard. The
// name without its separators goes to `name`.
bool IsSingleLevelName(LPCWSTR text, CString* name = nullptr);

// A name that becomes one registry key below a shared key: not empty and
// without a backslash.
bool IsSingleKeyName(LPCWSTR name);

// The CreateFolder/Folder/Dir levels of the description in order, each
// without its separators. The product's folder is at least two levels, the
// maker's folder and the product's own below it (one level names the
// maker's folder that other products share, or a folder of the system or
// another vendor), and each text begins with its separator ("\Korvan"), so
// that joining the texts with backslashes and appending them directly name
// the same folder. False, and nothing in `levels`, when a text breaks this
// or is not a single level name.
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

// True when an absolute path ("X:\...") is reached without passing through
// a junction or symbolic link: no level of it, from the first below the
// drive root down to the path itself (or its parent, with `includeLast`
// false), is a reparse point, and the deepest level that exists resolves
// to its own path (its final path names no other place). Levels that do
// not exist are no links. A step that writes or deletes at a path through
// a link would land wherever the link leads: in another vendor's folder,
// another user's, the system's.
bool IsReachedWithoutLinks(LPCWSTR path, bool includeLast = true);

// HKLM's list of the machine's profiles, with the profiles folder
// (ProfilesDirectory), the Default and Public profiles and one key per
// profile holding its folder (ProfileImagePath).
inline constexpr WCHAR kProfileListKey[] = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

// A path value of a ProfileList key, its environment variables expanded and
// made a tidy absolute path (at most MAX_PATH characters); false when the
// key has no such value or it names no absolute path.
bool ReadProfileListPath(HKEY key, LPCWSTR name, CString& path);

// The drive of the Windows folder: the Windows folder up to its last
// backslash ("C:").
CString WindowsDrive();

// A folder no deletion may take: a drive root, the Windows, system and
// printer-driver folders, Program Files, ProgramData, the users' folder,
// every user profile of the machine and its application-data folders, the
// shell's standard folders, or a folder that holds any of these; every
// folder directly in the profiles folder (each is a profile root, listed or
// not); and the folders the system and other vendors share, with everything
// in them: System32\drivers, System32\DriverStore, Windows\INF, the TWAIN
// folders twain_32 and twain_64, the print processors' folder, the Common
// Files folders and the Default and Public profiles.
bool IsProtectedFolder(const CString& normalizedPath);

}  // namespace foundation
