// The copy of one installation file over what its target holds.
#include "setup/foundation/copyover.h"

#include "setup/foundation/pathguard.h"

namespace foundation {

void CopyFileOver(LPCWSTR source, LPCWSTR target) {
    if (!IsReachedWithoutLinks(target)) return;
    if (CopyFileW(source, target, FALSE)) return;
    CopyFileW(source, target, FALSE);
    SetFileAttributesW(target, FILE_ATTRIBUTE_NORMAL);
}

}  // namespace foundation
