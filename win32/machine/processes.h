// The machine's process table: a record for each process that uses a
// machine with a folder, in <machine>/processes/<id>, the id being the
// host's process id (unique while the process lives).
//
// A record holds the program's path on the drive, its command line, the id
// of the process that started it, when it started and its exit code
// (STILL_ACTIVE while it runs). The process holds a write lock on its record
// (an open-file-description lock, which the kernel lets go when the process
// ends however it ends), so a record whose lock nobody holds belongs to a
// process that has ended. Whoever looks at a process (a handle to it) keeps
// the record's file open and reads its exit code from it even after the
// record has gone from the folder.
//
// A process that opens the machine writes its own record, or, when the
// machine started it as one of its programs (CreateProcessW), takes over
// the record its starter made and locked for it, from the moment it was
// started. It writes its exit code as it ends: through ExitProcess or the
// exit hook (kernel32/exithook.h), and when it returns from main or calls
// exit. Records of ended processes are removed when a process next opens
// the machine.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "minwindef.h"

namespace w32 {

class Machine;

constexpr DWORD kStillActive = 259;

struct ProcessRecord {
    DWORD id = 0;
    DWORD parentId = 0;
    uint64_t hostStart = 0;  // the host's start time of the process (hostprocess.h)
    ULONGLONG startTime = 0;  // FILETIME of the machine clock of its starter
    std::u16string image;  // the program's path on the drive
    std::u16string commandLine;
};

// One process's record, open for looking at the process.
class ProcessRecordFile {
public:
    // Null when the machine has no record of that id.
    static std::unique_ptr<ProcessRecordFile> Open(const std::filesystem::path& machineFolder, DWORD id);
    ~ProcessRecordFile();
    ProcessRecordFile(const ProcessRecordFile&) = delete;
    ProcessRecordFile& operator=(const ProcessRecordFile&) = delete;

    const ProcessRecord& Record() const { return record_; }
    // Whether the process still holds its record.
    bool Runs() const;
    // STILL_ACTIVE until the process (or whoever ended it) wrote its code.
    DWORD ExitCode() const;
    void WriteExitCode(DWORD code) const;
    // A second descriptor of the record's file.
    int Duplicate() const;

private:
    ProcessRecordFile() = default;
    int fd_ = -1;
    ProcessRecord record_;
};

// The ids of the processes that use the machine now, lowest first.
std::vector<DWORD> RunningProcessIds(const std::filesystem::path& machineFolder);

// The record of a program that is being started on the machine: made and
// locked by its starter before the program runs, and handed to it as an
// inherited descriptor.
class StartingRecord {
public:
    // Null (errno set) when the record cannot be made.
    static std::unique_ptr<StartingRecord> Make(const Machine& machine, const std::u16string& image,
                                                const std::u16string& commandLine);
    // Removes the record unless the program started.
    ~StartingRecord();
    StartingRecord(const StartingRecord&) = delete;
    StartingRecord& operator=(const StartingRecord&) = delete;

    // The descriptor the new process is to inherit, holding the record's lock.
    int Descriptor() const { return fd_; }
    // The program started as process `id` (`hostStart` its start): its
    // record joins the table, and this process lets go of the lock.
    void Started(DWORD id, uint64_t hostStart);

private:
    StartingRecord() = default;
    int fd_ = -1;
    std::filesystem::path temporary_;
    std::filesystem::path folder_;
    bool started_ = false;
};

// The names of the environment variables a started program finds its
// machine, program, command line, folder, record and presence in (the last
// two: inherited descriptors, machine.h).
constexpr const char* kMachineVariable = "TAM_MACHINE";
constexpr const char* kProgramVariable = "TAM_PROGRAM";
constexpr const char* kCommandLineVariable = "TAM_COMMAND_LINE";
constexpr const char* kDirectoryVariable = "TAM_CURRENT_DIRECTORY";
constexpr const char* kRecordVariable = "TAM_PROCESS_RECORD";
constexpr const char* kPresenceVariable = "TAM_PRESENCE";

// Writes the calling process's exit code into its record (if it has one).
void RecordOwnExitCode(DWORD code);

}  // namespace w32
