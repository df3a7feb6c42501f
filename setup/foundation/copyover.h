// The copy of one installation file over what its target holds.
#pragma once
#include <windows.h>

namespace foundation {

// Copies `source` to `target`, overwriting it; a copy that fails is tried
// once more, and then the target's attributes are made normal, so that a
// read-only target keeps its content and takes the next installation's
// copy. A target that is a junction or symbolic link, or lies beyond one,
// is not the file its path names: nothing is copied.
void CopyFileOver(LPCWSTR source, LPCWSTR target);

}  // namespace foundation
