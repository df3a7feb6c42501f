// Networks made of Linux network namespaces for the tests of the network
// layer and the printer searches: a PC and hosts (printers) on switches
// (bridges), with addresses from the documentation ranges only
// (192.0.2.0/24, 198.51.100.0/24, 2001:db8::/32). The code under test runs
// with its thread in the PC's namespace (PcScope), so whatever it sends
// stays inside the made network. Everything is removed when the network
// object ends.
//
// Making namespaces needs root, which CI has; without it the constructor
// fails the test loudly (it never skips).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tam::test::net {

class Network;

// The calling thread in a namespace for the life of the object, back in
// the one it was in afterwards. Sockets made meanwhile stay in the namespace.
class NamespaceScope {
public:
    explicit NamespaceScope(const std::string& ns);
    ~NamespaceScope();
    NamespaceScope(const NamespaceScope&) = delete;
    NamespaceScope& operator=(const NamespaceScope&) = delete;
private:
    int previous_ = -1;
};

struct Host {
    std::string ns;       // its namespace
    std::string ipv4;     // "192.0.2.20" (no prefix), or empty
    std::string ipv6;     // "2001:db8::20", or empty
    std::string mac;      // "02:00:00:00:00:20"
};

class Network {
public:
    // The PC's namespace with the loopback up and nothing else.
    Network();
    ~Network();
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    const std::string& pc() const { return pc_; }
    // A switch; its number is what the other calls take.
    int AddSwitch();
    // A PC interface on a switch with addresses ("192.0.2.10/24",
    // "2001:db8::10/64"), without duplicate address detection.
    void AddPcInterface(const std::string& name, int sw, const std::vector<std::string>& addresses,
                        const std::string& mac = "");
    // A host on a switch with one IPv4 and optionally one IPv6 address
    // (given with prefix), and a MAC.
    Host AddHost(int sw, const std::string& ipv4Cidr, const std::string& ipv6Cidr = "",
                 const std::string& mac = "");
    // Runs "ip" with the arguments in a namespace; fails the test when it fails.
    void Ip(const std::string& ns, const std::string& arguments) const;
    // A default route of the PC through an interface.
    void AddPcDefaultRoute(const std::string& interfaceName, bool ipv6);

private:
    std::string Name(const std::string& what) const;
    std::string prefix_;
    std::string pc_;
    std::string switchNs_;
    std::vector<std::string> namespaces_;
    int switches_ = 0;
    int links_ = 0;
};

// Runs a shell command line; its exit status.
int Run(const std::string& command);

// A program started in a namespace, ended (SIGTERM, then waited for) when
// the object ends.
class NamespaceProcess {
public:
    NamespaceProcess(const std::string& ns, const std::vector<std::string>& argv);
    ~NamespaceProcess();
    NamespaceProcess(const NamespaceProcess&) = delete;
    NamespaceProcess& operator=(const NamespaceProcess&) = delete;
    int pid() const { return pid_; }
    bool Running() const;
private:
    int pid_ = -1;
};

// Waits up to `milliseconds` for a UDP port to be served in a namespace.
bool WaitForUdpPort(const std::string& ns, int port, int milliseconds);

}  // namespace tam::test::net
