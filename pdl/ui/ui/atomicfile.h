// Replacing a user's file whole: the new contents go to a new file in the
// same folder, which is then renamed over the old one, so a failure at any
// step leaves the old file as it was.
#pragma once
#include <windows.h>

// Writes `size` bytes of `bytes` to `path` through a new temporary file of
// its folder created with `attributes` (FILE_ATTRIBUTE_NORMAL, or for example
// FILE_ATTRIBUTE_HIDDEN), then renamed over `path`. On failure the temporary
// file is removed, `path` is as it was and the last error tells why.
BOOL WriteFileAtomically(LPCWSTR path, const void* bytes, DWORD size, DWORD attributes);
