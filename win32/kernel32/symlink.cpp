// CreateSymbolicLinkW: a symbolic link to a file or a folder of the drive
// (machine/links.h keeps it as a host link). Like Windows it needs the
// privilege to make links, takes a relative target from the link's folder,
// and does not ask whether the target exists.
#include <windows.h>

#include "kernel32/filepath.h"
#include "machine/links.h"
#include "machine/machine.h"
#include "machine/paths.h"
#include "machine/privileges.h"

using namespace w32;
using namespace w32::files;

BOOLEAN WINAPI CreateSymbolicLinkW(LPCWSTR lpSymlinkFileName, LPCWSTR lpTargetFileName, DWORD dwFlags) {
    auto fail = [](DWORD error) -> BOOLEAN {
        SetLastError(error);
        return FALSE;
    };
    if (!lpTargetFileName || !*lpTargetFileName) return fail(ERROR_INVALID_PARAMETER);
    if (dwFlags & ~DWORD(SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
        return fail(ERROR_INVALID_PARAMETER);
    const bool held = [] {
        for (const HeldPrivilege& privilege : ProcessPrivileges())
            if (privilege.luid == kCreateSymbolicLinkPrivilege) return true;
        return false;
    }();
    if (!held) return fail(ERROR_PRIVILEGE_NOT_HELD);
    ApiPath link = ResolveApiPath(lpSymlinkFileName);
    if (link.error) return fail(link.error);
    if (link.exists) return fail(ERROR_ALREADY_EXISTS);
    // A relative target starts from the link's folder; "\name" from the drive.
    std::u16string_view target(lpTargetFileName);
    if (DWORD error = CheckNameCharacters(target, Wildcards::Refuse)) return fail(error);
    if (ClassifyPath(target) != PathKind::File) return fail(ERROR_PATH_NOT_FOUND);
    const std::u16string linkFolder = link.windows.substr(0, link.windows.rfind(u'\\') + 1);
    const std::u16string windowsTarget = NormalizeWindowsPath(target, linkFolder);
    Machine& machine = Machine::Current();
    const ResolvedPath resolved = ResolveOnDrive(machine.DriveRoot(), windowsTarget);
    if (resolved.host.empty()) return fail(ERROR_PATH_NOT_FOUND);
    const LinkKind kind =
        (dwFlags & SYMBOLIC_LINK_FLAG_DIRECTORY) ? LinkKind::FolderSymbolicLink : LinkKind::FileSymbolicLink;
    if (DWORD error = MakeMachineLink(machine.DriveRoot(), link.host, resolved.host, kind)) return fail(error);
    return TRUE;
}
