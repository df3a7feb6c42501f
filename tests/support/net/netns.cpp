// Network namespaces, links and switches made with iproute2.
#include "support/net/netns.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

// The environment of the test program, handed unchanged to every program that NamespaceProcess
// starts.
extern char** environ;

namespace tam::test::net {

namespace {

// The cause goes to standard error and is also thrown. The throw is what lets the Network
// constructor's catch remove namespaces it has already made.
[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "network set-up failed: %s\n", what.c_str());
    throw std::runtime_error("network set-up failed: " + what);
}

// The value only reaches the kernel on flush. A missing or unwritable entry fails the set-up, for
// example an interface name that is not in the calling thread's namespace.
void WriteProc(const std::string& path, const std::string& value) {
    std::ofstream out(path);
    out << value;
    if (!out.flush()) Fail("cannot write " + path);
}

// Turns off duplicate address detection in the calling thread's namespace.
void NoDad() {
    // The "default" entry is the one taken by interfaces created later in this namespace. "all"
    // covers the ones already there.
    WriteProc("/proc/sys/net/ipv6/conf/all/accept_dad", "0");
    WriteProc("/proc/sys/net/ipv6/conf/default/accept_dad", "0");
}

// Removes the networks of test programs that ended without removing theirs
// (a crash ends a program before its destructors): names "tam<pid>n..." whose
// process no longer runs.
void RemoveNetworksOfEndedPrograms() {
    // With the error code, a missing /run/netns (no namespace made yet) gives an empty loop
    // instead of an exception.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/run/netns", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("tam", 0) != 0) continue;
        // For "tam4321n0-pc", the 'n' searched from index 3 gives end 7 and pid "4321". A name
        // like "tamn..." gives end 3 and is skipped.
        const size_t end = name.find('n', 3);
        if (end == std::string::npos || end == 3) continue;
        const std::string pid = name.substr(3, end - 3);
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        // A pid still in /proc means its program may still run, so its namespaces are left alone.
        if (std::filesystem::exists("/proc/" + pid, ec)) continue;
        Run("ip netns del " + name);
    }
}

}  // namespace

// std::system returns a wait status, not the exit code. A command ended by a signal maps to 128,
// and every caller treats any non-zero result as failure.
int Run(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

NamespaceScope::NamespaceScope(const std::string& ns) {
    // The thread's current namespace is opened first so the destructor can go back to it.
    // /proc/thread-self is used because setns moves only the calling thread.
    previous_ = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    const int target = ::open(("/run/netns/" + ns).c_str(), O_RDONLY | O_CLOEXEC);
    // On any of the three failures the thread has not moved.
    if (previous_ < 0 || target < 0 || ::setns(target, CLONE_NEWNET) != 0) {
        if (target >= 0) ::close(target);
        Fail("cannot enter the namespace " + ns);
    }
    ::close(target);
}

NamespaceScope::~NamespaceScope() {
    if (previous_ >= 0) {
        // A destructor cannot fail the test, so a failed return is only reported. The thread then
        // stays in the test namespace.
        if (::setns(previous_, CLONE_NEWNET) != 0) std::fprintf(stderr, "cannot leave a test namespace\n");
        ::close(previous_);
    }
}

Network::Network() {
    // Fails rather than skips.
    if (::geteuid() != 0)
        Fail("making network namespaces needs root (CI runs the tests as root; these tests never skip)");
    // The sweep of leftovers runs at most once per program, before this program's first names are
    // made.
    static std::once_flag swept;
    std::call_once(swept, RemoveNetworksOfEndedPrograms);
    static std::atomic<int> counter{0};
    // For pid 4321 and the third network of the program, this gives prefix "tam4321n2", the exact
    // shape RemoveNetworksOfEndedPrograms parses. The atomic counter keeps names apart between
    // networks made on different threads.
    prefix_ = "tam" + std::to_string(::getpid()) + "n" + std::to_string(counter++);
    pc_ = Name("pc");
    switchNs_ = Name("sw");
    try {
        // Two namespaces: the PC, and the switch namespace that holds every bridge and the switch
        // end of every link.
        for (const std::string& ns : {pc_, switchNs_}) {
            if (Run("ip netns add " + ns) != 0) Fail("ip netns add " + ns);
            // The name is recorded only after "ip netns add" succeeded, so the catch removes only
            // namespaces that exist.
            namespaces_.push_back(ns);
            Ip(ns, "link set lo up");
            // The /proc writes of NoDad act on the thread's namespace, so the thread enters this
            // one until the end of the iteration.
            NamespaceScope scope(ns);
            NoDad();
        }
    } catch (...) {
        // A network half made is removed: the destructor will not run.
        for (const std::string& ns : namespaces_) Run("ip netns del " + ns);
        throw;
    }
}

Network::~Network() {
    // Removal goes in reverse order of making: hosts first, then the switch, then the PC.
    for (auto it = namespaces_.rbegin(); it != namespaces_.rend(); ++it)
        if (Run("ip netns del " + *it) != 0) std::fprintf(stderr, "cannot remove the namespace %s\n", it->c_str());
}

std::string Network::Name(const std::string& what) const { return prefix_ + "-" + what; }

void Network::Ip(const std::string& ns, const std::string& arguments) const {
    // "ip -n" runs the command in the named namespace without moving the calling thread.
    const std::string command = "ip -n " + ns + " " + arguments;
    if (Run(command) != 0) Fail(command);
}

// Bridges are named after their number, so switch 0 is "br0". With STP off and a zero forward
// delay, a new port forwards at once.
int Network::AddSwitch() {
    const int number = switches_++;
    const std::string bridge = "br" + std::to_string(number);
    Ip(switchNs_, "link add " + bridge + " type bridge stp_state 0 forward_delay 0");
    Ip(switchNs_, "link set " + bridge + " up");
    return number;
}

void Network::AddPcInterface(const std::string& name, int sw, const std::vector<std::string>& addresses,
                             const std::string& mac) {
    // Ports p0, p1, … share one counter with AddHost, so every port name in the switch namespace
    // is distinct.
    const std::string port = "p" + std::to_string(links_++);
    // A veth pair: the port end stays in the switch namespace, and the other end, named `name`, is
    // moved into the PC's namespace.
    Ip(switchNs_, "link add " + port + " type veth peer name " + name + " netns " + pc_);
    Ip(switchNs_, "link set " + port + " master br" + std::to_string(sw) + " up");
    if (!mac.empty()) Ip(pc_, "link set " + name + " address " + mac);
    {
        // The interface's own sysctl exists only in the namespace that holds it, which is the
        // PC's.
        NamespaceScope scope(pc_);
        WriteProc("/proc/sys/net/ipv6/conf/" + name + "/accept_dad", "0");
    }
    Ip(pc_, "link set " + name + " up");
    // Only addresses with a colon (IPv6) get "nodad", which makes them usable at once.
    for (const std::string& address : addresses)
        Ip(pc_, "addr add " + address + " dev " + name + (address.find(':') != std::string::npos ? " nodad" : ""));
}

Host Network::AddHost(int sw, const std::string& ipv4Cidr, const std::string& ipv6Cidr, const std::string& mac) {
    Host host;
    // After the constructor namespaces_ holds two names, so the first host is "<prefix>-h2" and
    // the next "<prefix>-h3". The list only grows, so names never repeat.
    host.ns = Name("h" + std::to_string(namespaces_.size()));
    if (Run("ip netns add " + host.ns) != 0) Fail("ip netns add " + host.ns);
    namespaces_.push_back(host.ns);
    Ip(host.ns, "link set lo up");
    {
        NamespaceScope scope(host.ns);
        NoDad();
    }
    const std::string port = "p" + std::to_string(links_++);
    // Every host's interface is called eth0, which does not clash because each host lives in its
    // own namespace.
    Ip(switchNs_, "link add " + port + " type veth peer name eth0 netns " + host.ns);
    Ip(switchNs_, "link set " + port + " master br" + std::to_string(sw) + " up");
    if (!mac.empty()) Ip(host.ns, "link set eth0 address " + mac);
    Ip(host.ns, "link set eth0 up");
    if (!ipv4Cidr.empty()) {
        Ip(host.ns, "addr add " + ipv4Cidr + " dev eth0");
        host.ipv4 = ipv4Cidr.substr(0, ipv4Cidr.find('/'));
    }
    if (!ipv6Cidr.empty()) {
        Ip(host.ns, "addr add " + ipv6Cidr + " dev eth0 nodad");
        host.ipv6 = ipv6Cidr.substr(0, ipv6Cidr.find('/'));
    }
    host.mac = mac;
    return host;
}

void Network::AddPcDefaultRoute(const std::string& interfaceName, bool ipv6) {
    // "-6" selects the IPv6 table. The route names only a device, with no gateway.
    Ip(pc_, std::string(ipv6 ? "-6 " : "") + "route add default dev " + interfaceName);
}

NamespaceProcess::NamespaceProcess(const std::string& ns, const std::vector<std::string>& argv) {
    // The command becomes "ip netns exec <ns> argv…", so the program runs inside the namespace.
    std::vector<std::string> all = {"ip", "netns", "exec", ns};
    all.insert(all.end(), argv.begin(), argv.end());
    std::vector<char*> pointers;
    for (auto& a : all) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp searches PATH for "ip".
    if (posix_spawnp(&pid, "ip", nullptr, nullptr, pointers.data(), environ) != 0) Fail("cannot start " + argv[0]);
    pid_ = pid;
}

NamespaceProcess::~NamespaceProcess() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

bool NamespaceProcess::Running() const {
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs. Once it returns the pid, the
    // child is reaped, and later calls return false.
    return pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == 0;
}

bool WaitForUdpPort(const std::string& ns, int port, int milliseconds) {
    char hex[8];
    // The port is formatted as /proc/net/udp writes it, four upper-case hex digits, e.g. 427 →
    // ":01AB ". The trailing space matches the space appended to the local field, so the port must
    // end that field.
    std::snprintf(hex, sizeof(hex), ":%04X ", port);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // Entering the namespace makes /proc/thread-self/net show that namespace's sockets.
    NamespaceScope scope(ns);
    for (;;) {
        for (const char* table : {"/proc/thread-self/net/udp", "/proc/thread-self/net/udp6"}) {
            std::ifstream in(table);
            std::string line;
            // The first line of each table is its header.
            std::getline(in, line);
            while (std::getline(in, line)) {
                std::istringstream fields(line);
                std::string slot, local;
                // The first column is the slot number, the second the local "address:port".
                fields >> slot >> local;
                if ((local + " ").find(hex) != std::string::npos) return true;
            }
        }
        // The deadline is checked only after a full scan, so a zero timeout still scans both
        // tables once.
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace tam::test::net
