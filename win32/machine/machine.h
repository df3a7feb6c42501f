// The simulated computer that the layer's functions act on: a folder holding
// drive C: and the registry hives, plus its settings, environment, current
// directory and clock. A process has one current machine. Until a test or a
// tool makes or opens one, it is a machine with default settings that lives
// in memory only and has no drive.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "machine/clock.h"
#include "machine/settings.h"

namespace w32 {

// A machine folder that cannot be opened: missing, or a damaged file in it.
class MachineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A machine folder that another process holds in a way that excludes this
// open: a process that has it alone, or, for an open that wants it alone,
// any other process using it.
class MachineBusy : public MachineError {
public:
    using MachineError::MachineError;
};

// How a process holds its machine's folder (see sharing.md). Several
// programs share one machine as they share one Windows computer: each holds
// the folder shared. A program that must have the machine to itself (the
// print tool, which installs the driver and then prints) holds it alone,
// and is refused while any other process uses it.
enum class MachineAccess { Shared, Exclusive };

class Machine;

// That a process uses a machine with a folder: it holds a read lock on the
// folder's machine.lock (an open-file-description lock, let go when the
// process ends however it ends) for as long as it has the machine open or
// holds something of it that other processes share (a named object). A
// program the machine starts is present from the moment it starts: its
// starter takes the lock for it, and it takes over the descriptor
// (`TAM_PRESENCE`).
class MachinePresence {
public:
    explicit MachinePresence(const std::filesystem::path& folder);
    ~MachinePresence();
    MachinePresence(const MachinePresence&) = delete;
    MachinePresence& operator=(const MachinePresence&) = delete;
    // Whether another process uses the machine now.
    bool OthersPresent() const;

private:
    int fd_ = -1;
};

// A part of the machine's state kept by a library of the layer (the registry,
// the spooler, ...). Components register once, from a static initializer, and
// are told when a machine is made, opened and closed, in order of rank.
class MachineComponent {
public:
    virtual ~MachineComponent() = default;
    virtual int Rank() const { return 100; }
    // A fresh machine: lay out the initial state (and write it, when the
    // machine has a folder).
    virtual void Create(Machine&) {}
    // An existing machine folder: load the state; throw MachineError when damaged.
    virtual void Open(Machine& machine) { Create(machine); }
    // The machine is going away: save and drop the state.
    virtual void Close(Machine&) {}
};
void RegisterMachineComponent(MachineComponent* component);

class Machine {
public:
    // The current machine (a memory-only default one until Create or Open).
    // A program that the machine started (CreateProcessW) uses that machine:
    // its first call opens it, shared, as the program the machine ran.
    static Machine& Current();
    // Makes a fresh machine in `folder` (created; it must hold no machine)
    // with its standard folders, and makes it current. Throws MachineError
    // (MachineBusy while another process holds the folder against this access).
    static Machine& Create(const std::filesystem::path& folder, const MachineSettings& settings = {},
                           MachineAccess access = MachineAccess::Shared);
    // Opens a machine made earlier, and makes it current. Throws MachineError
    // (MachineBusy as for Create).
    static Machine& Open(const std::filesystem::path& folder, MachineAccess access = MachineAccess::Shared);
    // Opens the machine in `folder`, or creates it there when the folder
    // holds none; of several processes doing this at once, one makes it and
    // the others open it.
    static Machine& OpenOrCreate(const std::filesystem::path& folder, const MachineSettings& settings = {},
                                 MachineAccess access = MachineAccess::Shared);
    // Saves and closes the current machine; the memory-only default follows.
    static void CloseCurrent();
    // The folder a tool uses when none is given: $TAM_MACHINE, else
    // $XDG_DATA_HOME/korvan/machine, else ~/.local/share/korvan/machine.
    static std::filesystem::path DefaultFolder();

    ~Machine();

    const MachineSettings& Settings() const { return settings_; }
    MachineSettings& MutableSettings() { return settings_; }
    // Writes the settings to the machine folder (nothing for a memory-only machine).
    void SaveSettings() const;

    // Empty for the memory-only machine.
    const std::filesystem::path& Folder() const { return folder_; }
    bool HasDrive() const { return !folder_.empty(); }
    // The host folder that is drive C:.
    std::filesystem::path DriveRoot() const { return folder_.empty() ? folder_ : folder_ / "drive_c"; }

    // Standard Windows folders of this machine.
    std::u16string WindowsDirectory() const { return u"C:\\Windows"; }
    std::u16string SystemDirectory() const { return u"C:\\Windows\\System32"; }
    std::u16string UserProfile() const { return u"C:\\Users\\" + settings_.userName; }
    std::u16string TempDirectory() const { return UserProfile() + u"\\AppData\\Local\\Temp"; }
    // The running program: the machine's program (its settings), or the
    // program the machine started this process as.
    std::u16string ProgramPath() const { return startedAs_.empty() ? settings_.programPath : startedAs_; }
    std::u16string ProgramDirectory() const;

    // Environment variables (names without regard to case). Returns false when unset.
    bool GetEnvironment(std::u16string_view name, std::u16string& value) const;
    void SetEnvironment(std::u16string_view name, const std::u16string* value);
    std::map<std::u16string, std::u16string> Environment() const;

    std::u16string WorkingDirectory() const;
    void SetWorkingDirectory(const std::u16string& path);

    Clock& TheClock() { return clock_; }

    // This process's presence on a machine with a folder (null without one).
    const std::shared_ptr<MachinePresence>& Presence() const { return presence_; }

    // Guards the machine's own members; components keep their own locks.
    std::recursive_mutex& Lock() const { return lock_; }

private:
    Machine() = default;
    void LayOutFolders();
    void LayOutSystemPrograms() const;
    void ResetEnvironment();
    void LoadSettings();
    // Takes the folder for this process until the machine goes (MachineBusy
    // when another process holds it against this access).
    void LockFolder(MachineAccess access);
    // A machine for `folder` (made first when `make`), the folder locked for
    // this process: the start of Create, Open and OpenOrCreate.
    static std::unique_ptr<Machine> Locked(const std::filesystem::path& folder, MachineAccess access, bool make);
    // With the folder locked and machine.lock held: the two halves of Create
    // and Open.
    static Machine& CreateLocked(std::unique_ptr<Machine> machine, const MachineSettings& settings);
    static Machine& OpenLocked(std::unique_ptr<Machine> machine);
    // The machine of a program that a machine started; null for another process.
    static Machine* OpenAsStartedProgram();

    std::filesystem::path folder_;
    int folderLock_ = -1;  // descriptor of the folder, holding a shared or exclusive flock
    std::shared_ptr<MachinePresence> presence_;
    std::u16string startedAs_;      // the program path of a program the machine started
    std::u16string startFolder_;    // and the folder it was started in
    MachineSettings settings_;
    std::map<std::u16string, std::pair<std::u16string, std::u16string>> environment_;  // folded name -> (name, value)
    std::u16string currentDirectory_;
    Clock clock_;
    mutable std::recursive_mutex lock_;
};

}  // namespace w32
