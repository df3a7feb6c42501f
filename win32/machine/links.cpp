// Links of the machine's drive, written as host symbolic links (links.h).
#include "machine/links.h"

#include <cerrno>
#include <system_error>

#include "machine/machine.h"
#include "machine/paths.h"
#include "machine/unicode.h"

namespace w32 {

namespace {

// The Win32 codes MakeMachineLink gives back; any host failure other than an existing path or a
// missing folder comes out as kErrorAccessDenied.
constexpr DWORD kErrorPathNotFound = 3;
constexpr DWORD kErrorAccessDenied = 5;
constexpr DWORD kErrorAlreadyExists = 183;

// The path without a trailing empty name ("a/b/" is "a/b").
std::filesystem::path Tidy(const std::filesystem::path& path) {
    // The work is lexical only, so nothing is looked up on the host and no link in the path is
    // followed. Trailing slashes are then stripped, except from a lone root: "/d/a/./b/" becomes
    // "/d/a/b", and "/" stays "/".
    std::filesystem::path normal = path.lexically_normal();
    std::string text = normal.native();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// Tells whether `path` equals `root` or lies below it, comparing name by name after Tidy. With
// root "/d", both "/d/x" and "/d" are inside, but "/dx" is not, though its text starts the same.
bool IsInside(const std::filesystem::path& root, const std::filesystem::path& path) {
    const std::filesystem::path tidyRoot = Tidy(root), tidyPath = Tidy(path);
    auto part = tidyPath.begin();
    for (const auto& rootPart : tidyRoot) {
        if (part == tidyPath.end() || *part != rootPart) return false;
        ++part;
    }
    return true;
}

// Gives the host file of a Windows path, resolved against the current machine's working directory.
// Throws MachineError when the machine has no drive or the path falls off it.
std::filesystem::path HostOf(std::u16string_view windowsPath) {
    Machine& machine = Machine::Current();
    if (!machine.HasDrive()) throw MachineError("the machine has no drive");
    const std::u16string normalized = NormalizeWindowsPath(windowsPath, machine.WorkingDirectory());
    const ResolvedPath resolved = ResolveOnDrive(machine.DriveRoot(), normalized);
    if (resolved.host.empty()) throw MachineError("not a path of the drive: " + ToUtf8(windowsPath));
    return resolved.host;
}

void Make(std::u16string_view link, std::u16string_view target, LinkKind kind) {
    const DWORD error = MakeMachineLink(Machine::Current().DriveRoot(), HostOf(link), HostOf(target), kind);
    if (error) throw MachineError("cannot make the link " + ToUtf8(link) + " (error " + std::to_string(error) + ")");
}

}  // namespace

MachineLink ReadMachineLink(const std::filesystem::path& driveRoot, const std::filesystem::path& host) {
    std::error_code ec;
    if (driveRoot.empty() || !std::filesystem::is_symlink(std::filesystem::symlink_status(host, ec))) return {};
    const std::filesystem::path target = std::filesystem::read_symlink(host, ec);
    if (ec || target.empty()) return {};
    // The test runs before Tidy, which strips the '/': a trailing '/' is how a folder link is
    // written.
    const bool folder = target.native().back() == '/';
    const bool absolute = target.is_absolute();
    MachineLink link;
    // A relative target counts from the link's folder: a link /d/a/l with target "../b/" leads to
    // /d/b.
    link.hostTarget = Tidy(absolute ? target : host.parent_path() / target);
    if (!IsInside(driveRoot, link.hostTarget)) return {};
    // An absolute target without a trailing '/' reads as a file link, and a relative one with '/'
    // reads as a folder link.
    link.kind = absolute && folder ? LinkKind::Junction
                : folder           ? LinkKind::FolderSymbolicLink
                                   : LinkKind::FileSymbolicLink;
    return link;
}

DWORD MakeMachineLink(const std::filesystem::path& driveRoot, const std::filesystem::path& hostLink,
                      const std::filesystem::path& hostTarget, LinkKind kind) {
    if (kind == LinkKind::None) return kErrorAccessDenied;
    const std::filesystem::path target = Tidy(hostTarget);
    if (driveRoot.empty() || !IsInside(driveRoot, target) || !IsInside(driveRoot, Tidy(hostLink).parent_path()))
        return kErrorPathNotFound;
    std::string text;
    if (kind == LinkKind::Junction) {
        text = target.native() + "/";
    } else {
        // The target is written relative to the link's folder: a link /d/a/l to /d/b/f writes
        // "../b/f", or "../b/f/" when it is a folder link.
        std::filesystem::path relative = target.lexically_relative(Tidy(hostLink).parent_path());
        text = relative.empty() ? "." : relative.native();
        if (kind == LinkKind::FolderSymbolicLink) text += "/";
    }
    std::error_code ec;
    std::filesystem::create_symlink(text, Tidy(hostLink), ec);
    if (!ec) return 0;
    if (ec.value() == EEXIST) return kErrorAlreadyExists;
    if (ec.value() == ENOENT || ec.value() == ENOTDIR) return kErrorPathNotFound;
    return kErrorAccessDenied;
}

void MakeJunction(std::u16string_view link, std::u16string_view target) { Make(link, target, LinkKind::Junction); }

void MakeSymbolicLink(std::u16string_view link, std::u16string_view target, bool folder) {
    Make(link, target, folder ? LinkKind::FolderSymbolicLink : LinkKind::FileSymbolicLink);
}

}  // namespace w32
