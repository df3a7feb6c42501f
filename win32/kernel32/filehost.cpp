/*
 * Reads and writes the Windows view of a host file. statx supplies the type, size, identity and
 * times, while extended attributes hold a creation time and the attribute bits other than a file's
 * read-only. Target lets the same Query and Store code work on either a path or an open
 * descriptor. QueryHost by path first looks for a drive link and describes a link from its own
 * statx, not its target's. The FILETIME conversions shift between the Unix epoch and FILETIME's
 * 100-nanosecond count.
 */
#include "kernel32/filehost.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kernel32/filepath.h"
#include "machine/links.h"
#include "machine/machine.h"

namespace w32::files {

namespace {

// Values are kept as decimal text in these extended attributes.
constexpr const char* kAttributesName = "user.korvan.attributes";
constexpr const char* kCreatedName = "user.korvan.created";
// FileTimeFromUnix adds this offset in 100-nanosecond units and UnixFromFileTime subtracts it.
constexpr ULONGLONG kUnixEpochAsFileTime = 116444736000000000ull;

// The extended attributes of a file, by path or by descriptor.
struct Target {
    // A non-null path wins; fd is used only when path is null.
    const std::filesystem::path* path = nullptr;
    int fd = -1;

    ssize_t Get(const char* name, char* value, size_t size) const {
        return path ? getxattr(path->c_str(), name, value, size) : fgetxattr(fd, name, value, size);
    }
    int Set(const char* name, const std::string& value) const {
        return path ? setxattr(path->c_str(), name, value.data(), value.size(), 0)
                    : fsetxattr(fd, name, value.data(), value.size(), 0);
    }
    int Remove(const char* name) const { return path ? removexattr(path->c_str(), name) : fremovexattr(fd, name); }
    int Stat(struct statx& st) const {
        // STATX_BTIME is asked for but may not be returned, so Query checks stx_mask before
        // reading stx_btime.
        unsigned mask = STATX_BASIC_STATS | STATX_BTIME;
        // With AT_EMPTY_PATH and an empty name, statx describes the descriptor itself.
        return path ? statx(AT_FDCWD, path->c_str(), 0, mask, &st) : statx(fd, "", AT_EMPTY_PATH, mask, &st);
    }
    int Chmod(mode_t mode) const { return path ? chmod(path->c_str(), mode) : fchmod(fd, mode); }
};

bool ReadNumber(const Target& target, const char* name, ULONGLONG& value) {
    char text[32];
    // One byte is kept for the terminator. A value of 31 or more bytes fails (ERANGE) and counts
    // as absent, as does a missing or empty attribute.
    ssize_t n = target.Get(name, text, sizeof(text) - 1);
    if (n <= 0) return false;
    text[n] = 0;
    char* end = nullptr;
    value = std::strtoull(text, &end, 10);
    // Only an all-digit value counts: "34x" returns false.
    return end && *end == 0;
}

FILETIME SplitFileTime(ULONGLONG value) {
    return FILETIME{DWORD(value & 0xFFFFFFFFu), DWORD(value >> 32)};
}

DWORD Query(const Target& target, HostInfo& info) {
    struct statx st;
    if (target.Stat(st) != 0) return ErrorFromErrno(errno);
    info = HostInfo{};
    info.directory = S_ISDIR(st.stx_mode);
    // A folder reports size 0, whatever the host gives for a directory.
    info.size = info.directory ? 0 : st.stx_size;
    info.device = makedev(st.stx_dev_major, st.stx_dev_minor);
    info.inode = st.stx_ino;
    info.links = st.stx_nlink;
    info.lastAccess = FileTimeFromUnix(st.stx_atime.tv_sec, st.stx_atime.tv_nsec);
    info.lastWrite = FileTimeFromUnix(st.stx_mtime.tv_sec, st.stx_mtime.tv_nsec);
    ULONGLONG created = 0;
    // The creation time comes from the recorded value first, then the host birth time, and
    // otherwise the last write time.
    if (ReadNumber(target, kCreatedName, created)) {
        info.creation = SplitFileTime(created);
    } else if (st.stx_mask & STATX_BTIME) {
        info.creation = FileTimeFromUnix(st.stx_btime.tv_sec, st.stx_btime.tv_nsec);
    } else {
        info.creation = info.lastWrite;
    }
    ULONGLONG stored = 0;
    // With no record, a file defaults to archive and a folder to nothing. A stored value is masked
    // to the settable bits.
    DWORD kept = ReadNumber(target, kAttributesName, stored) ? DWORD(stored) & kSettableAttributes
                                                             : (info.directory ? 0 : FILE_ATTRIBUTE_ARCHIVE);
    if (info.directory) {
        info.attributes = FILE_ATTRIBUTE_DIRECTORY | kept;
    } else {
        // A file's read-only always comes from the owner write bit, never the record. Mode 0444
        // with no record gives ARCHIVE|READONLY.
        kept &= ~FILE_ATTRIBUTE_READONLY;
        if (!(st.stx_mode & S_IWUSR)) kept |= FILE_ATTRIBUTE_READONLY;
        // A file left with no bits reports FILE_ATTRIBUTE_NORMAL. A folder never does, since
        // DIRECTORY is always set.
        info.attributes = kept ? kept : FILE_ATTRIBUTE_NORMAL;
    }
    return ERROR_SUCCESS;
}

DWORD Store(const Target& target, DWORD attributes) {
    struct statx st;
    if (target.Stat(st) != 0) return ErrorFromErrno(errno);
    bool directory = S_ISDIR(st.stx_mode);
    attributes &= kSettableAttributes;
    DWORD kept = attributes;
    if (!directory) {
        // Read-only is the owner write bit; the rest goes to the attribute record.
        mode_t mode = st.stx_mode & 07777;
        // Setting read-only clears all three write bits (0644 becomes 0444). Clearing it adds only
        // the owner's (0444 becomes 0644).
        mode_t wanted = (attributes & FILE_ATTRIBUTE_READONLY) ? mode & ~mode_t(0222) : mode | S_IWUSR;
        // chmod is skipped when the mode would not change.
        if (wanted != mode && target.Chmod(wanted) != 0) return ErrorFromErrno(errno);
        kept &= ~FILE_ATTRIBUTE_READONLY;
    }
    DWORD byDefault = directory ? 0 : FILE_ATTRIBUTE_ARCHIVE;
    // A record equal to the default is removed rather than written, so a plain file carries no
    // record. A missing attribute (ENODATA) or a file system without extended attributes (ENOTSUP)
    // is not an error.
    if (kept == byDefault) {
        if (target.Remove(kAttributesName) != 0 && errno != ENODATA && errno != ENOTSUP)
            return ErrorFromErrno(errno);
        return ERROR_SUCCESS;
    }
    // The value is stored as decimal: HIDDEN|ARCHIVE (0x22) is written as "34".
    if (target.Set(kAttributesName, std::to_string(kept)) != 0) return ErrorFromErrno(errno);
    return ERROR_SUCCESS;
}

}  // namespace

DWORD QueryHost(const std::filesystem::path& host, HostInfo& info) {
    // Only a path that is not a drive link goes through Query and its extended attributes.
    const MachineLink link = ReadMachineLink(Machine::Current().DriveRoot(), host);
    if (link.kind == LinkKind::None) return Query(Target{&host, -1}, info);
    // The link itself: the host keeps no attributes for it, so it has those a
    // new link of its kind has on Windows.
    struct statx st;
    // AT_SYMLINK_NOFOLLOW gives the link's own identity and times, not those of its target.
    if (statx(AT_FDCWD, host.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &st) != 0)
        return ErrorFromErrno(errno);
    info = HostInfo{};
    info.directory = link.IsFolder();
    info.reparseTag = link.ReparseTag();
    // A link's attributes are fixed (archive or directory, plus REPARSE_POINT); no record is read
    // for it.
    info.attributes = (info.directory ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE) | FILE_ATTRIBUTE_REPARSE_POINT;
    info.device = makedev(st.stx_dev_major, st.stx_dev_minor);
    info.inode = st.stx_ino;
    info.links = st.stx_nlink;
    info.lastAccess = FileTimeFromUnix(st.stx_atime.tv_sec, st.stx_atime.tv_nsec);
    info.lastWrite = FileTimeFromUnix(st.stx_mtime.tv_sec, st.stx_mtime.tv_nsec);
    info.creation = (st.stx_mask & STATX_BTIME) ? FileTimeFromUnix(st.stx_btime.tv_sec, st.stx_btime.tv_nsec)
                                                : info.lastWrite;
    return ERROR_SUCCESS;
}
DWORD QueryHost(int fd, HostInfo& info) { return Query(Target{nullptr, fd}, info); }
DWORD StoreAttributes(const std::filesystem::path& host, DWORD attributes) {
    return Store(Target{&host, -1}, attributes);
}
DWORD StoreAttributes(int fd, DWORD attributes) { return Store(Target{nullptr, fd}, attributes); }

DWORD StoreCreationTime(int fd, const FILETIME& time) {
    // The two halves are joined into one 64-bit count and stored as decimal text, on a descriptor
    // only.
    ULONGLONG value = (ULONGLONG(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    if (Target{nullptr, fd}.Set(kCreatedName, std::to_string(value)) != 0) return ErrorFromErrno(errno);
    return ERROR_SUCCESS;
}

FILETIME FileTimeFromUnix(long long seconds, long nanoseconds) {
    // Seconds 0 and nanoseconds 0 give exactly kUnixEpochAsFileTime. Nanoseconds below 100 are
    // dropped, and a time before the FILETIME epoch is clamped to 0.
    long long value = seconds * 10000000ll + nanoseconds / 100 + (long long)kUnixEpochAsFileTime;
    if (value < 0) value = 0;
    return SplitFileTime(ULONGLONG(value));
}

void UnixFromFileTime(const FILETIME& time, long long& seconds, long& nanoseconds) {
    ULONGLONG value = (ULONGLONG(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    // At or after the Unix epoch the split is direct: since = 15000000 gives 1 second and
    // 500000000 nanoseconds.
    if (value >= kUnixEpochAsFileTime) {
        ULONGLONG since = value - kUnixEpochAsFileTime;
        seconds = (long long)(since / 10000000ull);
        nanoseconds = long(since % 10000000ull) * 100;
    } else {
        ULONGLONG before = kUnixEpochAsFileTime - value;
        // Before the Unix epoch, seconds round down so that nanoseconds stay non-negative. before
        // = 5000000 gives seconds -1 and nanoseconds (10000000 - 5000000) * 100 = 500000000.
        seconds = -(long long)((before + 9999999ull) / 10000000ull);
        nanoseconds = long((ULONGLONG(-seconds) * 10000000ull - before) * 100);
    }
}

}  // namespace w32::files
