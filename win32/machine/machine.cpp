/*
 * Keeps the one machine a process uses, together with its folder: a settings file, the drive, and
 * the saved virtual clock. Create, Open and OpenOrCreate first close the current machine, then
 * take the folder lock (a flock on the folder, shared or exclusive, that never waits). While they
 * check for and write the settings they hold the making lock, so processes racing to make one
 * machine make it once. Install puts the machine in a global slot and runs the registered
 * components' Create or Open in rank order; CloseCurrent empties the slot, closes the components
 * in reverse order and saves the clock. When no machine is installed, Current uses one named by
 * environment variables, or else a machine with no folder.
 */
#include "machine/machine.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "machine/fonts.h"
#include "machine/paths.h"
#include "machine/processes.h"
#include "machine/programimage.h"
#include "machine/unicode.h"

namespace w32 {

namespace {

constexpr const char* kSettingsFile = "machine.ini";
constexpr const char* kSettingsHeader = "# Korvan simulated machine";
// Where a virtual clock stood when the machine was last closed, in
// milliseconds since it started: the clock goes on from there.
constexpr const char* kClockFile = "clock";
// Held (exclusively, for a moment) by whoever makes or opens the machine in
// the folder, so that two processes making one machine make it once and an
// open never sees a machine half made.
constexpr const char* kMakingLockFile = "machine.lock";

// flock that waits, through signals.
int FlockRetrying(int fd, int operation) {
    // A signal that interrupts the wait gives EINTR; the loop then waits again instead of failing.
    int result;
    do {
        result = flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    return result;
}

class MakingLock {
public:
    // `making` is true for Create and OpenOrCreate, the two callers that may bring a new machine
    // into the folder.
    MakingLock(const std::filesystem::path& folder, bool making) {
        const auto path = folder / kMakingLockFile;
        // An open puts no file into a folder that holds no machine (nor one
        // being made), so that a mistaken open leaves the folder as it was.
        std::error_code ec;
        if (!making && !std::filesystem::exists(path, ec) && !std::filesystem::exists(folder / kSettingsFile, ec))
            throw MachineError("no machine in " + folder.string() + " (" + kSettingsFile + " is missing)");
        fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) throw MachineError("cannot open " + path.string() + ": " + std::strerror(errno));
        // Waits for any other maker or opener of this folder. The lock belongs to the descriptor,
        // so the close in the destructor releases it.
        if (FlockRetrying(fd_, LOCK_EX) != 0) {
            const int error = errno;
            close(fd_);
            throw MachineError("cannot lock " + path.string() + ": " + std::strerror(error));
        }
    }
    ~MakingLock() { close(fd_); }
    MakingLock(const MakingLock&) = delete;
    MakingLock& operator=(const MakingLock&) = delete;

private:
    int fd_ = -1;
};

// Holds each registered component in registration order. Being a function-local static, the list
// is built on first call rather than at a fixed point of start-up.
std::vector<MachineComponent*>& Components() {
    static std::vector<MachineComponent*> components;
    return components;
}

// Owns the current machine. It is read and changed only under SlotLock, and CurrentSlotMachine is
// kept equal to it.
std::unique_ptr<Machine>& CurrentSlot() {
    static std::unique_ptr<Machine> slot;
    return slot;
}

std::mutex& SlotLock() {
    static std::mutex lock;
    return lock;
}

// The slot's machine, for Machine::Current to read without the lock (every
// call of the layer asks for it); changed with the slot, under the lock.
std::atomic<Machine*>& CurrentSlotMachine() {
    // ReplaceCurrentSlot stores this with release and Current loads it with acquire, so a thread
    // that sees the pointer also sees the machine as it was built before the store.
    static std::atomic<Machine*> machine{nullptr};
    return machine;
}

// Puts `machine` (may be null) in the slot, with the lock held; gives what was there.
std::unique_ptr<Machine> ReplaceCurrentSlot(std::unique_ptr<Machine> machine) {
    // The old machine is handed back instead of being destroyed here, so that CloseCurrent can
    // close its components after letting go of the lock.
    std::unique_ptr<Machine> before = std::move(CurrentSlot());
    CurrentSlot() = std::move(machine);
    CurrentSlotMachine().store(CurrentSlot().get(), std::memory_order_release);
    return before;
}

std::vector<MachineComponent*> SortedComponents() {
    auto list = Components();
    // stable_sort keeps components of equal rank in the order they registered.
    std::stable_sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->Rank() < b->Rank(); });
    return list;
}

// The environment is keyed by this form, so names that FoldNameChar maps to the same characters
// share one entry.
std::u16string Fold(std::u16string_view name) {
    std::u16string folded(name);
    for (auto& c : folded) c = FoldNameChar(c);
    return folded;
}

// One settings field: how to write it and read it back.
struct Field {
    // The key written before '=' in the settings file.
    const char* name;
    std::function<std::string(const MachineSettings&)> get;
    std::function<bool(MachineSettings&, const std::string&)> set;
};

template <class T>
Field NumberField(const char* name, T MachineSettings::*member) {
    return Field{name, [member](const MachineSettings& s) { return std::to_string((long long)(s.*member)); },
                 [member](MachineSettings& s, const std::string& text) {
                     char* end = nullptr;
                     // Base 0 accepts "1033", "0x409" and "0" alike. The whole text must be a
                     // number, so "12a" and "" are both refused.
                     long long v = std::strtoll(text.c_str(), &end, 0);
                     if (text.empty() || *end) return false;
                     s.*member = T(v);
                     return true;
                 }};
}

Field BoolField(const char* name, bool MachineSettings::*member) {
    // Written as "1" or "0", and only those two are read back.
    return Field{name, [member](const MachineSettings& s) { return std::string(s.*member ? "1" : "0"); },
                 [member](MachineSettings& s, const std::string& text) {
                     if (text != "0" && text != "1") return false;
                     s.*member = text == "1";
                     return true;
                 }};
}

Field TextField(const char* name, std::u16string MachineSettings::*member) {
    // Any text is accepted; it is read as UTF-8 and turned into UTF-16.
    return Field{name, [member](const MachineSettings& s) { return ToUtf8(s.*member); },
                 [member](MachineSettings& s, const std::string& text) {
                     s.*member = FromUtf8(text);
                     return true;
                 }};
}

// Writes two lowercase digits per byte, high nibble first: the bytes 0x0A 0xFF give "0aff".
std::string HexOf(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

// Reverses HexOf and accepts either case. An odd length or any non-hex character makes it fail,
// possibly leaving `bytes` partly filled.
bool BytesOfHex(const std::string& text, std::string& bytes) {
    auto value = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    if (text.size() % 2) return false;
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = value(text[i]), low = value(text[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes += char(high * 16 + low);
    }
    return true;
}

// The Wi-Fi interfaces as one line: entries separated by ';', each
// "adapter,state,profile,ssid,queryFails" with the profile (UTF-8) and the
// SSID in hexadecimal so that any bytes survive.
Field WifiField(const char* name) {
    return Field{name,
                 [](const MachineSettings& s) {
                     std::string text;
                     for (const auto& item : s.wifiInterfaces) {
                         if (!text.empty()) text += ';';
                         text += item.adapter + "," + std::to_string(item.state) + "," + HexOf(ToUtf8(item.profile)) +
                                 "," + HexOf(item.ssid) + "," + (item.queryFails ? "1" : "0");
                     }
                     return text;
                 },
                 [](MachineSettings& s, const std::string& text) {
                     // The list is built apart and stored only when every entry parses, so one bad
                     // entry leaves wifiInterfaces untouched. Empty text gives an empty list.
                     std::vector<WifiInterface> list;
                     std::istringstream entries(text);
                     std::string entry;
                     while (std::getline(entries, entry, ';')) {
                         std::vector<std::string> parts;
                         std::istringstream fields(entry);
                         std::string part;
                         while (std::getline(fields, part, ',')) parts.push_back(part);
                         if (entry.empty()) return false;
                         if (entry.back() == ',') parts.emplace_back();
                         // Each entry needs all five fields, a non-empty adapter, and queryFails
                         // written as "0" or "1". For example, "wlan0,1,,,0" passes, with an empty
                         // profile and SSID.
                         if (parts.size() != 5 || parts[0].empty() || (parts[4] != "0" && parts[4] != "1")) return false;
                         WifiInterface item;
                         item.adapter = parts[0];
                         char* end = nullptr;
                         // The state is read in decimal only, unlike the number fields.
                         item.state = DWORD(std::strtoul(parts[1].c_str(), &end, 10));
                         if (parts[1].empty() || *end) return false;
                         std::string profile;
                         if (!BytesOfHex(parts[2], profile) || !BytesOfHex(parts[3], item.ssid)) return false;
                         item.profile = FromUtf8(profile);
                         item.queryFails = parts[4] == "1";
                         list.push_back(std::move(item));
                     }
                     s.wifiInterfaces = std::move(list);
                     return true;
                 }};
}

const std::vector<Field>& Fields() {
    // SaveSettings writes the fields in this order. LoadSettings takes them in any order, and a
    // field missing from the file leaves that setting as it stood before loading.
    static const std::vector<Field> fields = {
        NumberField("osMajor", &MachineSettings::osMajor),
        NumberField("osMinor", &MachineSettings::osMinor),
        NumberField("osBuild", &MachineSettings::osBuild),
        NumberField("platformId", &MachineSettings::platformId),
        NumberField("productType", &MachineSettings::productType),
        NumberField("servicePackMajor", &MachineSettings::servicePackMajor),
        BoolField("serverR2", &MachineSettings::serverR2),
        BoolField("is64Bit", &MachineSettings::is64Bit),
        TextField("computerName", &MachineSettings::computerName),
        TextField("userName", &MachineSettings::userName),
        NumberField("userLanguage", &MachineSettings::userLanguage),
        NumberField("systemLanguage", &MachineSettings::systemLanguage),
        NumberField("uiLanguage", &MachineSettings::uiLanguage),
        NumberField("country", &MachineSettings::country),
        NumberField("ansiCodePage", &MachineSettings::ansiCodePage),
        NumberField("oemCodePage", &MachineSettings::oemCodePage),
        BoolField("administrator", &MachineSettings::administrator),
        BoolField("uacFiltered", &MachineSettings::uacFiltered),
        TextField("programPath", &MachineSettings::programPath),
        TextField("programWindowTitle", &MachineSettings::programWindowTitle),
        BoolField("programManifestsVersion", &MachineSettings::programManifestsVersion),
        NumberField("screenDpi", &MachineSettings::screenDpi),
        NumberField("timeZoneBiasMinutes", &MachineSettings::timeZoneBiasMinutes),
        BoolField("virtualClock", &MachineSettings::virtualClock),
        WifiField("wifiInterfaces"),
        BoolField("wlanModulePresent", &MachineSettings::wlanModulePresent),
        NumberField("driveFreeBytes", &MachineSettings::driveFreeBytes),
    };
    return fields;
}

// `created` chooses Create for a machine just made and Open for one read from its folder; either
// way the components run in rank order.
void OpenComponents(Machine& machine, bool created) {
    for (auto* component : SortedComponents()) {
        if (created) {
            component->Create(machine);
        } else {
            component->Open(machine);
        }
    }
}

Machine& Install(std::unique_ptr<Machine> machine, bool created) {
    Machine& ref = *machine;
    {
        std::lock_guard lock(SlotLock());
        // The machine goes into the slot before the components run, so Machine::Current already
        // gives this machine while they do.
        ReplaceCurrentSlot(std::move(machine));
    }
    try {
        OpenComponents(ref, created);
    } catch (...) {
        // If a component throws, the machine is taken out of the slot and destroyed, and the error
        // passes on to the caller.
        std::lock_guard lock(SlotLock());
        ReplaceCurrentSlot(nullptr);
        throw;
    }
    return ref;
}

}  // namespace

// Marks this process as present on the machine by holding a shared open-file-description read lock
// on the lock file, for as long as the descriptor stays open.
MachinePresence::MachinePresence(const std::filesystem::path& folder) {
    const char* given = std::getenv(kPresenceVariable);
    const char* started = std::getenv(kMachineVariable);
    std::error_code ec;
    // When the environment gives a descriptor number for this same folder, that descriptor is
    // taken over instead of opening a new one. The variable is cleared, so the descriptor is taken
    // over only once.
    if (given && started && std::filesystem::equivalent(started, folder, ec)) {
        const int fd = std::atoi(given);
        unsetenv(kPresenceVariable);
        // Descriptors 0 to 2 are refused. Close-on-exec keeps the descriptor from passing on to
        // programs this process runs.
        if (fd >= 3 && fcntl(fd, F_SETFD, FD_CLOEXEC) == 0) {
            fd_ = fd;
            return;
        }
    }
    const auto path = folder / kMakingLockFile;
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) throw MachineError("cannot open " + path.string() + ": " + std::strerror(errno));
    struct flock hold {};
    hold.l_type = F_RDLCK;
    hold.l_whence = SEEK_SET;
    // F_OFD_SETLKW waits while a conflicting write lock is held. An l_start and l_len of zero
    // cover the whole file.
    if (fcntl(fd_, F_OFD_SETLKW, &hold) != 0) {
        const int error = errno;
        close(fd_);
        throw MachineError("cannot lock " + path.string() + ": " + std::strerror(error));
    }
}

MachinePresence::~MachinePresence() { close(fd_); }

// Asks whether a write lock on the whole file could be taken. A read lock held through another
// open file description would block it, but this description's own lock does not, so l_type comes
// back F_UNLCK only when no other description holds a lock. A failed query counts as others being
// present.
bool MachinePresence::OthersPresent() const {
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (fcntl(fd_, F_OFD_GETLK, &probe) != 0) return true;
    return probe.l_type != F_UNLCK;
}

// Appends without checking for duplicates, so a component registered twice runs twice.
void RegisterMachineComponent(MachineComponent* component) { Components().push_back(component); }

Machine& Machine::Current() {
    // The fast path takes no lock: once a machine is installed, every call ends here.
    if (Machine* current = CurrentSlotMachine().load(std::memory_order_acquire)) return *current;
    {
        std::lock_guard lock(SlotLock());
        // Checked again under the lock, because another thread may have installed a machine after
        // the load above.
        if (CurrentSlot()) return *CurrentSlot();
    }
    // Next comes the machine named by a started program's environment, tried once per process.
    // Failing that, a machine with no folder is made, with the system directory as its working
    // directory.
    if (Machine* started = OpenAsStartedProgram()) return *started;
    std::unique_ptr<Machine> machine(new Machine);
    machine->ResetEnvironment();
    machine->currentDirectory_ = machine->SystemDirectory();
    return Install(std::move(machine), true);
}

// With `make`, the folder is created first. The path is then made absolute and the folder lock
// taken, which throws MachineBusy when another holder's lock conflicts.
std::unique_ptr<Machine> Machine::Locked(const std::filesystem::path& folder, MachineAccess access, bool make) {
    if (make) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) throw MachineError("cannot create machine folder " + folder.string() + ": " + ec.message());
    }
    std::unique_ptr<Machine> machine(new Machine);
    machine->folder_ = std::filesystem::absolute(folder);
    machine->LockFolder(access);
    return machine;
}

Machine& Machine::Create(const std::filesystem::path& folder, const MachineSettings& settings, MachineAccess access) {
    // Closing the current machine first releases its folder lock, which matters when `folder`
    // holds that same machine.
    CloseCurrent();
    std::unique_ptr<Machine> machine = Locked(folder, access, true);
    // The making lock lives until this function returns. The check below, the writing of the
    // settings and the components' Create therefore all finish before another process can check or
    // open the folder.
    MakingLock making(machine->folder_, true);
    if (std::filesystem::exists(machine->folder_ / kSettingsFile))
        throw MachineError("a machine already exists in " + folder.string());
    return CreateLocked(std::move(machine), settings);
}

Machine& Machine::Open(const std::filesystem::path& folder, MachineAccess access) {
    CloseCurrent();
    std::unique_ptr<Machine> machine = Locked(folder, access, false);
    // With `making` false, this throws when the folder holds no machine, and leaves no lock file
    // behind.
    MakingLock making(machine->folder_, false);
    return OpenLocked(std::move(machine));
}

Machine& Machine::OpenOrCreate(const std::filesystem::path& folder, const MachineSettings& settings,
                               MachineAccess access) {
    CloseCurrent();
    std::unique_ptr<Machine> machine = Locked(folder, access, true);
    MakingLock making(machine->folder_, true);
    // Under the making lock, when two processes race here, one creates the machine and the other
    // then opens what it made.
    if (std::filesystem::exists(machine->folder_ / kSettingsFile)) return OpenLocked(std::move(machine));
    return CreateLocked(std::move(machine), settings);
}

Machine* Machine::OpenAsStartedProgram() {
    static std::mutex lock;
    static bool tried = false;
    std::lock_guard guard(lock);
    // After the first call, later calls only report what is in the slot.
    if (tried) {
        std::lock_guard slot(SlotLock());
        return CurrentSlot().get();
    }
    tried = true;
    const char* folder = std::getenv(kMachineVariable);
    const char* program = std::getenv(kProgramVariable);
    // Both the folder variable and the program variable must be set and non-empty.
    if (!folder || !*folder || !program || !*program) return nullptr;
    try {
        std::unique_ptr<Machine> machine(new Machine);
        machine->folder_ = std::filesystem::absolute(folder);
        machine->startedAs_ = FromUtf8(program);
        if (const char* directory = std::getenv(kDirectoryVariable)) machine->startFolder_ = FromUtf8(directory);
        // Access is shared, so several started programs can use one machine at once.
        machine->LockFolder(MachineAccess::Shared);
        MakingLock making(machine->folder_, false);
        return &OpenLocked(std::move(machine));
    } catch (const MachineError& e) {
        // The failure is reported and null returned, so Current goes on to a machine with no
        // folder.
        std::fprintf(stderr, "cannot use the machine this program was started on: %s\n", e.what());
        return nullptr;
    }
}

Machine& Machine::CreateLocked(std::unique_ptr<Machine> machine, const MachineSettings& settings) {
    // Presence is taken before anything is written. The settings file, which marks a machine as
    // made, is saved only after LayOutFolders has made the drive.
    machine->presence_ = std::make_shared<MachinePresence>(machine->folder_);
    machine->settings_ = settings;
    machine->clock_.SetVirtual(settings.virtualClock);
    machine->LayOutFolders();
    machine->SaveSettings();
    machine->ResetEnvironment();
    machine->currentDirectory_ = machine->ProgramDirectory();
    return Install(std::move(machine), true);
}

Machine& Machine::OpenLocked(std::unique_ptr<Machine> machine) {
    machine->presence_ = std::make_shared<MachinePresence>(machine->folder_);
    machine->LoadSettings();
    machine->clock_.SetVirtual(machine->settings_.virtualClock);
    if (machine->settings_.virtualClock) {
        std::ifstream clock(machine->folder_ / kClockFile);
        unsigned long long elapsed = 0;
        // A missing or unreadable clock file leaves the clock as SetVirtual set it.
        if (clock >> elapsed) machine->clock_.ResumeVirtual(elapsed);
    }
    machine->LayOutSystemPrograms();  // for a machine made before the layer had them
    machine->ResetEnvironment();
    // The folder given by the starting program's environment wins; otherwise the working directory
    // is the program's own folder.
    machine->currentDirectory_ = machine->startFolder_.empty() ? machine->ProgramDirectory() : machine->startFolder_;
    return Install(std::move(machine), false);
}

void Machine::CloseCurrent() {
    std::unique_ptr<Machine> machine;
    {
        std::lock_guard lock(SlotLock());
        // The machine is taken out of the slot under the lock and closed outside it.
        machine = ReplaceCurrentSlot(nullptr);
    }
    if (!machine) return;
    auto components = SortedComponents();
    // Components close in the reverse of the order in which they opened.
    for (auto it = components.rbegin(); it != components.rend(); ++it) (*it)->Close(*machine);
    // The elapsed virtual time is saved for OpenLocked to resume; a machine without a drive saves
    // none. The machine is destroyed when `machine` goes out of scope, which releases its folder
    // lock.
    if (machine->HasDrive() && machine->clock_.IsVirtual()) {
        std::ofstream clock(machine->folder_ / kClockFile, std::ios::trunc);
        clock << machine->clock_.VirtualElapsed() << "\n";
    }
}

std::filesystem::path Machine::DefaultFolder() {
    // The search order is the variable TAM_MACHINE, then a folder under XDG_DATA_HOME, then one
    // under HOME/.local/share. When HOME is unset or empty, the current folder's .local/share is
    // used.
    if (const char* env = std::getenv("TAM_MACHINE"); env && *env) return env;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::filesystem::path(data) / "korvan" / "machine";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "korvan" / "machine";
}

Machine::~Machine() {
    // Closing the descriptor releases the folder lock taken in LockFolder.
    if (folderLock_ >= 0) close(folderLock_);
}

void Machine::LockFolder(MachineAccess access) {
    const int fd = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw MachineError("cannot open machine folder " + folder_.string() + ": " + std::strerror(errno));
    const int operation = access == MachineAccess::Exclusive ? LOCK_EX : LOCK_SH;
    // Because of LOCK_NB, a conflicting holder makes this fail at once with EWOULDBLOCK, reported
    // as MachineBusy, instead of waiting. Any number of shared holders can coexist, while an
    // exclusive holder shuts out every other.
    while (flock(fd, operation | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int error = errno;
        close(fd);
        if (error == EWOULDBLOCK) throw MachineBusy("the machine in " + folder_.string() + " is in use by another program");
        throw MachineError("cannot lock machine folder " + folder_.string() + ": " + std::strerror(error));
    }
    folderLock_ = fd;
}

void Machine::SaveSettings() const {
    // A machine with no folder keeps its settings in memory only.
    if (folder_.empty()) return;
    std::ostringstream out;
    out << kSettingsHeader << "\n";
    for (const auto& field : Fields()) out << field.name << "=" << field.get(settings_) << "\n";
    auto target = folder_ / kSettingsFile;
    // The settings are written to machine.ini.new and renamed over machine.ini, so a reader finds
    // either the old file or the new one, never half of one.
    auto temp = folder_ / (std::string(kSettingsFile) + ".new");
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        file << out.str();
        if (!file.flush()) throw MachineError("cannot write " + temp.string());
    }
    std::error_code ec;
    std::filesystem::rename(temp, target, ec);
    if (ec) throw MachineError("cannot replace " + target.string() + ": " + ec.message());
}

void Machine::LoadSettings() {
    auto path = folder_ / kSettingsFile;
    std::ifstream file(path, std::ios::binary);
    if (!file) throw MachineError("no machine in " + folder_.string() + " (" + kSettingsFile + " is missing)");
    std::string line;
    if (!std::getline(file, line) || line != kSettingsHeader)
        throw MachineError(path.string() + " is not a machine settings file");
    int number = 1;
    while (std::getline(file, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        // The line is split at the first '=', so a value may itself contain '='.
        auto eq = line.find('=');
        if (eq == std::string::npos)
            throw MachineError(path.string() + ":" + std::to_string(number) + ": expected name=value");
        std::string name = line.substr(0, eq);
        std::string value = line.substr(eq + 1);
        auto& fields = Fields();
        auto it = std::find_if(fields.begin(), fields.end(), [&](const Field& f) { return name == f.name; });
        if (it == fields.end())
            throw MachineError(path.string() + ":" + std::to_string(number) + ": unknown setting '" + name + "'");
        if (!it->set(settings_, value))
            throw MachineError(path.string() + ":" + std::to_string(number) + ": bad value for '" + name + "'");
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(DriveRoot(), ec))
        throw MachineError("machine in " + folder_.string() + " has no drive folder");
}

void Machine::LayOutFolders() {
    const std::u16string user = UserProfile();
    std::vector<std::u16string> folders = {
        u"C:\\Windows",
        u"C:\\Windows\\System32",
        u"C:\\Windows\\System32\\spool\\PRINTERS",
        u"C:\\Windows\\System32\\spool\\drivers\\color",
        u"C:\\Windows\\INF",
        u"C:\\Windows\\Temp",
        u"C:\\Windows\\Fonts",
        u"C:\\Program Files",
        u"C:\\Users\\Public",
        u"C:\\Users\\Public\\Desktop",
        u"C:\\ProgramData",
        u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs",
        user + u"\\AppData\\Roaming",
        user + u"\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs",
        user + u"\\AppData\\Local\\Temp",
        user + u"\\Desktop",
        user + u"\\Documents",
    };
    if (settings_.is64Bit) {
        folders.push_back(u"C:\\Windows\\System32\\spool\\drivers\\x64\\3");
        folders.push_back(u"C:\\Windows\\System32\\spool\\prtprocs\\x64");
        folders.push_back(u"C:\\Windows\\SysWOW64");
        folders.push_back(u"C:\\Program Files (x86)");
    } else {
        folders.push_back(u"C:\\Windows\\System32\\spool\\drivers\\W32X86\\3");
        folders.push_back(u"C:\\Windows\\System32\\spool\\prtprocs\\W32X86");
    }
    folders.push_back(ProgramDirectory());
    std::error_code ec;
    for (const auto& folder : folders) {
        std::filesystem::path host = DriveRoot();
        std::u16string normalized = NormalizeWindowsPath(folder, u"C:\\");
        // Each name after "C:\" becomes a host folder: "C:\Windows\System32" gives
        // DriveRoot()/Windows/System32.
        for (size_t start = 3; start < normalized.size();) {
            size_t end = normalized.find(u'\\', start);
            if (end == std::u16string::npos) end = normalized.size();
            host /= ToUtf8(normalized.substr(start, end - start));
            start = end + 1;
        }
        // create_directories also makes any missing parents, and it succeeds when the folder
        // already exists.
        std::filesystem::create_directories(host, ec);
        if (ec) throw MachineError("cannot create " + host.string() + ": " + ec.message());
    }
    // The standard fonts are the host's files, shown in the font folder
    // through links rather than copied into every machine.
    LinkStandardFonts(DriveRoot() / "Windows" / "Fonts");
    LayOutSystemPrograms();
}

void Machine::LayOutSystemPrograms() const {
    // The system's programs that the layer itself runs.
    const auto rundll32 = DriveRoot() / "Windows" / "System32" / "rundll32.exe";
    std::error_code ec;
    // The program is written only when absent, so a file already there is kept.
    if (std::filesystem::exists(rundll32, ec)) return;
    std::ofstream out(rundll32, std::ios::binary);
    out << ProgramImageText(std::string("@") + kRundll32Program);
}

std::u16string Machine::ProgramDirectory() const {
    const std::u16string program = ProgramPath();
    auto slash = program.rfind(u'\\');
    // Examples: "C:\app.exe" gives "C:\", "C:\Program Files\A\a.exe" gives "C:\Program Files\A",
    // and a path with no backslash after the drive gives "C:\".
    if (slash == std::u16string::npos || slash < 2) return u"C:\\";
    if (slash == 2) return program.substr(0, 3);
    return program.substr(0, slash);
}

void Machine::ResetEnvironment() {
    // Every access to the environment holds lock_.
    std::lock_guard lock(lock_);
    environment_.clear();
    const std::u16string user = UserProfile();
    const std::pair<std::u16string, std::u16string> values[] = {
        {u"ALLUSERSPROFILE", u"C:\\ProgramData"},
        {u"APPDATA", user + u"\\AppData\\Roaming"},
        {u"COMPUTERNAME", settings_.computerName},
        {u"HOMEDRIVE", u"C:"},
        {u"HOMEPATH", u"\\Users\\" + settings_.userName},
        {u"LOCALAPPDATA", user + u"\\AppData\\Local"},
        {u"OS", u"Windows_NT"},
        {u"Path", u"C:\\Windows\\system32;C:\\Windows"},
        {u"PATHEXT", u".COM;.EXE;.BAT;.CMD"},
        {u"ProgramData", u"C:\\ProgramData"},
        {u"ProgramFiles", u"C:\\Program Files"},
        {u"PUBLIC", u"C:\\Users\\Public"},
        {u"SystemDrive", u"C:"},
        {u"SystemRoot", u"C:\\Windows"},
        {u"TEMP", TempDirectory()},
        {u"TMP", TempDirectory()},
        {u"USERNAME", settings_.userName},
        {u"USERPROFILE", user},
        {u"windir", u"C:\\Windows"},
    };
    // Keys are folded names; each entry keeps the name as spelled, together with its value.
    for (const auto& [name, value] : values) environment_[Fold(name)] = {name, value};
    if (settings_.is64Bit) {
        environment_[Fold(u"ProgramFiles(x86)")] = {u"ProgramFiles(x86)", u"C:\\Program Files (x86)"};
        environment_[Fold(u"ProgramW6432")] = {u"ProgramW6432", u"C:\\Program Files"};
        environment_[Fold(u"PROCESSOR_ARCHITECTURE")] = {u"PROCESSOR_ARCHITECTURE", u"AMD64"};
    } else {
        environment_[Fold(u"PROCESSOR_ARCHITECTURE")] = {u"PROCESSOR_ARCHITECTURE", u"x86"};
    }
}

bool Machine::GetEnvironment(std::u16string_view name, std::u16string& value) const {
    std::lock_guard lock(lock_);
    // The lookup is by folded name, so a name finds the entry whose folded form matches, whatever
    // its spelling.
    auto it = environment_.find(Fold(name));
    if (it == environment_.end()) return false;
    value = it->second.second;
    return true;
}

void Machine::SetEnvironment(std::u16string_view name, const std::u16string* value) {
    std::lock_guard lock(lock_);
    if (value) {
        // Setting a variable replaces both its value and its stored spelling; a null value removes
        // it.
        environment_[Fold(name)] = {std::u16string(name), *value};
    } else {
        environment_.erase(Fold(name));
    }
}

std::map<std::u16string, std::u16string> Machine::Environment() const {
    std::lock_guard lock(lock_);
    std::map<std::u16string, std::u16string> result;
    // The result is keyed by the stored spellings, one entry for each folded key.
    for (const auto& [folded, entry] : environment_) result[entry.first] = entry.second;
    return result;
}

std::u16string Machine::WorkingDirectory() const {
    std::lock_guard lock(lock_);
    return currentDirectory_;
}

void Machine::SetWorkingDirectory(const std::u16string& path) {
    std::lock_guard lock(lock_);
    currentDirectory_ = path;
}

}  // namespace w32
