// Process records in the format:
//    0  8 bytes  magic "TAMPROC1"
//    8  u32      exit code (STILL_ACTIVE while the process runs)
//   12  u32      process id
//   16  u32      id of the process that started it (0: none of the machine's)
//   20  u32      length of the program's path, in UTF-16 units
//   24  u64      the host's start time of the process
//   32  u64      when it started, as a FILETIME
//   40  u32      length of the command line, in UTF-16 units
//   44  u32      0
//   48           the path, then the command line (UTF-16)
// Numbers are little-endian, as the host's are.
#include "machine/processes.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "machine/hostprocess.h"
#include "machine/loadedmodules.h"
#include "machine/machine.h"
#include "machine/plainfile.h"
#include "machine/unicode.h"

namespace w32 {

namespace {

// Subfolder of the machine folder that holds one record file per process, named by its id in
// decimal.
constexpr const char* kFolder = "processes";
constexpr char kMagic[8] = {'T', 'A', 'M', 'P', 'R', 'O', 'C', '1'};
// Fixed part of a record; the path starts right after it.
constexpr size_t kHeaderSize = 48;
// Where the exit code sits, so it can be rewritten in place without touching the rest of the
// record.
constexpr off_t kExitCodeOffset = 8;
// Longer records are no records.
constexpr size_t kMaxText = 32768;

// Copies the host's byte order as is, which the format defines as little-endian.
template <class T>
void Put(std::string& out, size_t at, T value) {
    std::memcpy(out.data() + at, &value, sizeof(T));
}
template <class T>
T Get(const std::string& in, size_t at) {
    T value{};
    std::memcpy(&value, in.data() + at, sizeof(T));
    return value;
}

// Builds a whole record; the text fields take two bytes per UTF-16 unit after the header.
std::string Encode(const ProcessRecord& record) {
    std::string out(kHeaderSize, '\0');
    std::memcpy(out.data(), kMagic, sizeof(kMagic));
    // A new record always starts with STILL_ACTIVE; the real exit code is written in place later
    // by WriteCode.
    Put<uint32_t>(out, 8, kStillActive);
    Put<uint32_t>(out, 12, record.id);
    Put<uint32_t>(out, 16, record.parentId);
    Put<uint32_t>(out, 20, uint32_t(record.image.size()));
    Put<uint64_t>(out, 24, record.hostStart);
    Put<uint64_t>(out, 32, record.startTime);
    Put<uint32_t>(out, 40, uint32_t(record.commandLine.size()));
    out.append(reinterpret_cast<const char*>(record.image.data()), record.image.size() * 2);
    out.append(reinterpret_cast<const char*>(record.commandLine.data()), record.commandLine.size() * 2);
    return out;
}

// Reads every field except the exit code, which ExitCode reads straight from the file.
bool Decode(const std::string& in, ProcessRecord& record) {
    if (in.size() < kHeaderSize || std::memcmp(in.data(), kMagic, sizeof(kMagic)) != 0) return false;
    record.id = Get<uint32_t>(in, 12);
    record.parentId = Get<uint32_t>(in, 16);
    const size_t imageLength = Get<uint32_t>(in, 20);
    record.hostStart = Get<uint64_t>(in, 24);
    record.startTime = Get<uint64_t>(in, 32);
    const size_t lineLength = Get<uint32_t>(in, 40);
    // The size must match the lengths exactly: with a path of 10 units and a command line of 12,
    // the record is 48 + 2 × 22 = 92 bytes, and one byte more or less rejects it.
    if (imageLength > kMaxText || lineLength > kMaxText || in.size() != kHeaderSize + 2 * (imageLength + lineLength))
        return false;
    record.image.assign(reinterpret_cast<const char16_t*>(in.data() + kHeaderSize), imageLength);
    record.commandLine.assign(reinterpret_cast<const char16_t*>(in.data() + kHeaderSize + 2 * imageLength),
                              lineLength);
    return true;
}

// The cap is the largest size a valid record can have (48 + 4 × 32768 bytes), so an oversized file
// is refused before any allocation; a short read also fails.
bool ReadAll(int fd, std::string& out) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || size_t(info.st_size) > kHeaderSize + 4 * kMaxText) return false;
    out.assign(size_t(info.st_size), '\0');
    return pread(fd, out.data(), out.size(), 0) == ssize_t(out.size());
}

// Writes from offset 0; a short write counts as failure.
bool WriteAll(int fd, const std::string& bytes) {
    return pwrite(fd, bytes.data(), bytes.size(), 0) == ssize_t(bytes.size());
}

// l_start and l_len stay 0, which covers the whole file however long it grows.
struct flock WholeFile(short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return lock;
}

// An open-file-description write lock, taken without waiting; it is dropped only when every
// descriptor sharing that description is closed, including when the process dies.
bool Lock(int fd) {
    struct flock hold = WholeFile(F_WRLCK);
    return fcntl(fd, F_OFD_SETLK, &hold) == 0;
}

// Whether another open file description holds the record's lock.
bool Held(int fd) {
    struct flock probe = WholeFile(F_RDLCK);
    // A failed query counts as held, so an error never lets Sweep delete a live record.
    if (fcntl(fd, F_OFD_GETLK, &probe) != 0) return true;
    return probe.l_type != F_UNLCK;
}

// At most ten digits, enough for any DWORD id; the ".new-" temporaries never match.
bool IsRecordName(const std::string& name) {
    if (name.empty() || name.size() > 10) return false;
    for (char c : name)
        if (c < '0' || c > '9') return false;
    return true;
}

// Process id plus a per-process counter keeps names distinct across processes and threads; Sweep
// reads the process id back from the character after the fifth.
std::string TemporaryName() {
    static std::atomic<unsigned> counter{0};
    return ".new-" + std::to_string(OwnProcessId()) + "-" + std::to_string(counter++);
}

// The calling process's own record, while it has one.
struct Own {
    // Guards the other fields against Join, Close and the exit handler.
    std::mutex lock;
    int fd = -1;
    bool adopted = false;  // made by its starter, kept for the life of the process
    std::filesystem::path path;
};

Own& TheOwn() {
    // Never destroyed, so the on_exit handler can still use it, whatever order exit handlers and
    // static destructors run in.
    static auto* own = new Own;
    return *own;
}


void WriteCode(int fd, DWORD code) {
    // Only the four bytes at the exit-code offset change; a failed write is ignored.
    const uint32_t value = code;
    (void)!pwrite(fd, &value, sizeof(value), kExitCodeOffset);
}

// Runs at a normal exit with the status given to exit; a process killed by a signal skips it, so
// its record keeps STILL_ACTIVE while its lock is gone.
void OnExit(int status, void*) { RecordOwnExitCode(DWORD(status)); }

// Removes the records of processes that have ended.
void Sweep(const std::filesystem::path& folder) {
    std::error_code ec;
    // Errors end the scan quietly; a sweep that stops early leaves stale records for a later
    // sweep.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        bool stale = false;
        if (IsRecordName(name)) {
            const int fd = OpenPlainFile(it->path(), O_RDONLY);
            // A name that cannot be opened as a plain file is left alone.
            if (fd < 0) continue;
            stale = !Held(fd);
            close(fd);
        } else if (name.rfind(".new-", 0) == 0) {
            // A record being made by a starter that ended before it was done.
            stale = HostProcessStart(pid_t(std::atoi(name.c_str() + 5))) == 0;
        }
        // A live record cannot go here, because records are locked before they get their names.
        if (stale) unlink(it->path().c_str());
    }
}

// A file in `folder` written, locked and then put under its name.
int WriteLockedRecord(const std::filesystem::path& folder, const ProcessRecord& record,
                      std::filesystem::path& temporary) {
    // The record gets its lock while still under a temporary name, so under its final name it is
    // never seen unlocked and swept.
    temporary = folder / TemporaryName();
    const int fd = open(temporary.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    if (!Lock(fd) || !WriteAll(fd, Encode(record))) {
        // errno is kept across close and unlink so the caller sees the cause of the failure.
        const int error = errno;
        close(fd);
        unlink(temporary.c_str());
        errno = error;
        return -1;
    }
    return fd;
}

// Joins the calling process to the machine's table (a machine component).
class ProcessTable final : public MachineComponent {
public:
    // Rank 5, below the default of 100 that other components keep.
    int Rank() const override { return 5; }
    void Create(Machine& machine) override { Join(machine); }
    void Open(Machine& machine) override { Join(machine); }
    // An adopted record stays, since its starter made it for the life of the process; unlinking
    // the own record means no exit code is left for it.
    void Close(Machine&) override {
        Own& own = TheOwn();
        std::lock_guard lock(own.lock);
        if (own.fd < 0 || own.adopted) return;
        unlink(own.path.c_str());
        close(own.fd);
        own.fd = -1;
    }

private:
    static void Join(Machine& machine) {
        // A memory-only machine has no table.
        if (!machine.HasDrive()) return;
        const std::filesystem::path folder = machine.Folder() / kFolder;
        // One level only: a machine whose folder was removed under this
        // process (a test that ended) is not made again piece by piece.
        std::error_code ec;
        std::filesystem::create_directory(folder, ec);
        // Stale records go first, so a record left by an earlier process with the same id does not
        // count as running.
        Sweep(folder);
        SweepLoadedModules(machine.Folder());
        Own& own = TheOwn();
        std::lock_guard lock(own.lock);
        // Already joined, for example after CloseCurrent kept an adopted record or on a second
        // open in this process.
        if (own.fd >= 0) return;  // a started program's, kept
        // Registered once per process, on the first join.
        static const bool registered = (on_exit(OnExit, nullptr), true);
        (void)registered;
        if (Adopt(machine, own)) return;
        ProcessRecord record;
        record.id = DWORD(OwnProcessId());
        record.hostStart = OwnProcessStart();
        record.startTime = machine.TheClock().NowFileTime();
        record.image = machine.ProgramPath();
        // The command line is the quoted path, for example "C:\App\run.exe" in quotes.
        record.commandLine = u"\"" + record.image + u"\"";
        std::filesystem::path temporary;
        const int fd = WriteLockedRecord(folder, record, temporary);
        if (fd < 0) return;  // the machine works without the process in its table
        own.path = folder / std::to_string(record.id);
        // rename replaces any file already under that name, such as a stale record of a process
        // with the same id.
        if (rename(temporary.c_str(), own.path.c_str()) != 0) {
            unlink(temporary.c_str());
            close(fd);
            return;
        }
        own.fd = fd;
    }

    // A program the machine started: the record its starter made.
    static bool Adopt(Machine& machine, Own& own) {
        // The record variable holds the number of a descriptor the starter left open across exec.
        const char* given = std::getenv(kRecordVariable);
        const char* folder = std::getenv(kMachineVariable);
        if (!given || !folder) return false;
        std::error_code ec;
        // The descriptor counts only for the machine it was made on; a comparison error also
        // refuses it.
        if (!std::filesystem::equivalent(folder, machine.Folder(), ec)) return false;
        const int fd = std::atoi(given);
        // Removed before any check, so programs this one starts do not inherit it.
        unsetenv(kRecordVariable);
        // The standard streams cannot be the record; once taken over, the descriptor is marked
        // close-on-exec so it goes no further.
        if (fd < 3 || fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) return false;
        own.fd = fd;
        own.adopted = true;
        // The starter put the record under the child's id in Started.
        own.path = machine.Folder() / kFolder / std::to_string(OwnProcessId());
        return true;
    }
};

ProcessTable gComponent;
[[maybe_unused]] const bool gRegistered = (RegisterMachineComponent(&gComponent), true);

}  // namespace

std::unique_ptr<ProcessRecordFile> ProcessRecordFile::Open(const std::filesystem::path& machineFolder, DWORD id) {
    // A memory-only machine has no records.
    if (machineFolder.empty()) return nullptr;
    const auto path = machineFolder / kFolder / std::to_string(id);
    std::unique_ptr<ProcessRecordFile> file(new ProcessRecordFile);
    // Opened read-write so WriteExitCode can use it.
    file->fd_ = OpenPlainFile(path, O_RDWR);
    if (file->fd_ < 0) return nullptr;
    std::string bytes;
    // Returning null destroys the half-made file, whose destructor closes fd_; a record under
    // another id's name is refused.
    if (!ReadAll(file->fd_, bytes) || !Decode(bytes, file->record_) || file->record_.id != id) return nullptr;
    return file;
}

ProcessRecordFile::~ProcessRecordFile() {
    if (fd_ >= 0) close(fd_);
}

// This description holds no lock itself, so a lock seen here belongs to another, in practice the
// process's own.
bool ProcessRecordFile::Runs() const { return Held(fd_); }

DWORD ProcessRecordFile::ExitCode() const {
    uint32_t code = kStillActive;
    // A short read reports STILL_ACTIVE, as if the process still ran.
    if (pread(fd_, &code, sizeof(code), kExitCodeOffset) != ssize_t(sizeof(code))) return kStillActive;
    return code;
}

void ProcessRecordFile::WriteExitCode(DWORD code) const { WriteCode(fd_, code); }

// The copy shares the open file description, close-on-exec, taking the lowest free number; -1 on
// failure.
int ProcessRecordFile::Duplicate() const { return fcntl(fd_, F_DUPFD_CLOEXEC, 0); }

std::vector<DWORD> RunningProcessIds(const std::filesystem::path& machineFolder) {
    std::vector<DWORD> ids;
    if (machineFolder.empty()) return ids;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(machineFolder / kFolder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Temporaries and other files are skipped.
        if (!IsRecordName(name)) continue;
        const int fd = OpenPlainFile(it->path(), O_RDONLY);
        if (fd < 0) continue;
        if (Held(fd)) ids.push_back(DWORD(std::strtoul(name.c_str(), nullptr, 10)));
        close(fd);
    }
    // Sorted as numbers, not in directory order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::unique_ptr<StartingRecord> StartingRecord::Make(const Machine& machine, const std::u16string& image,
                                                     const std::u16string& commandLine) {
    std::unique_ptr<StartingRecord> record(new StartingRecord);
    record->folder_ = machine.Folder() / kFolder;
    std::error_code ec;
    std::filesystem::create_directory(record->folder_, ec);
    ProcessRecord fields;
    fields.parentId = DWORD(OwnProcessId());
    // The child's id and host start are still 0 here; Started fills them in.
    fields.startTime = const_cast<Machine&>(machine).TheClock().NowFileTime();
    fields.image = image;
    fields.commandLine = commandLine;
    // The record is locked under a temporary name, so Sweep keeps it while this process lives.
    record->fd_ = WriteLockedRecord(record->folder_, fields, record->temporary_);
    if (record->fd_ < 0) return nullptr;
    return record;
}

StartingRecord::~StartingRecord() {
    // A record that never got its name is removed.
    if (!started_ && !temporary_.empty()) unlink(temporary_.c_str());
    // The lock lasts until every descriptor of this description is closed, so one passed to the
    // started program keeps the record running.
    if (fd_ >= 0) close(fd_);
}

void StartingRecord::Started(DWORD id, uint64_t hostStart) {
    // Patches the id and host start at offsets 12 and 24; write failures are ignored.
    const uint32_t idValue = id;
    (void)!pwrite(fd_, &idValue, sizeof(idValue), 12);
    (void)!pwrite(fd_, &hostStart, sizeof(hostStart), 24);
    // Only a successful rename publishes the record; otherwise started_ stays false and the
    // destructor removes the temporary.
    if (rename(temporary_.c_str(), (folder_ / std::to_string(id)).c_str()) == 0) started_ = true;
}

void RecordOwnExitCode(DWORD code) {
    Own& own = TheOwn();
    std::lock_guard lock(own.lock);
    // Does nothing in a process with no record.
    if (own.fd >= 0) WriteCode(own.fd, code);
}

}  // namespace w32
