// Junctions and symbolic links on the machine's drive.
//
// A link is a symbolic link of the host whose target lies on the drive; the
// host follows it when a path goes through it, as Windows follows a reparse
// point, and the file functions show the link itself with
// FILE_ATTRIBUTE_REPARSE_POINT and delete only the link. The kind of link is
// written in the host link's target, which the host keeps exactly as given:
//   junction                      an absolute host path, ending in '/'
//   symbolic link to a folder     a path relative to the link's folder, ending in '/'
//   symbolic link to a file       a path relative to the link's folder
// A host link whose target lies off the drive is no link of the machine but
// a file of the host it shows (the standard fonts, see kernel32's protected
// system files). Nothing makes a link that leads off the drive.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "minwindef.h"

namespace w32 {

class Machine;

enum class LinkKind { None, Junction, FolderSymbolicLink, FileSymbolicLink };

// IO_REPARSE_TAG_MOUNT_POINT and IO_REPARSE_TAG_SYMLINK.
constexpr DWORD kReparseTagMountPoint = 0xA0000003;
constexpr DWORD kReparseTagSymbolicLink = 0xA000000C;

struct MachineLink {
    LinkKind kind = LinkKind::None;
    std::filesystem::path hostTarget;  // absolute, lexically normal
    bool IsFolder() const { return kind == LinkKind::Junction || kind == LinkKind::FolderSymbolicLink; }
    DWORD ReparseTag() const { return kind == LinkKind::Junction ? kReparseTagMountPoint : kReparseTagSymbolicLink; }
};

// What the host file `host` is: a link of the machine (kind not None) or
// not (anything else, a host link off the drive included).
MachineLink ReadMachineLink(const std::filesystem::path& driveRoot, const std::filesystem::path& host);

// Makes a link at `hostLink` (which must not exist; its folder must) to
// `hostTarget` on the drive (which need not exist). Returns 0 or a Win32
// error: ERROR_ALREADY_EXISTS, ERROR_PATH_NOT_FOUND (no folder for the link,
// or a target off the drive), or the host's error.
DWORD MakeMachineLink(const std::filesystem::path& driveRoot, const std::filesystem::path& hostLink,
                      const std::filesystem::path& hostTarget, LinkKind kind);

// For tests: makes a link between two Windows paths of the current machine.
// Throws MachineError when it cannot.
void MakeJunction(std::u16string_view link, std::u16string_view target);
void MakeSymbolicLink(std::u16string_view link, std::u16string_view target, bool folder);

}  // namespace w32
