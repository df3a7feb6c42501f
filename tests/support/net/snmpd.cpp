/*
 * Runs snmpd inside a network namespace from a configuration written into a fresh temporary
 * folder, and returns only once UDP port 161 answers there. The destructor stops the process and
 * then deletes the folder. Output runs a shell command in a namespace and collects its standard
 * output.
 */
#include "support/net/snmpd.h"

#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tam::test::net {

Snmpd::Snmpd(const std::string& ns, const std::string& sysName, const std::string& sysDescr,
             const std::string& sysObjectId) {
    // mkdtemp rewrites the six X's in place, so the pattern must be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/tam-snmpd-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("snmpd: no folder");
    folder_ = pattern;
    const std::string config = folder_ + "/snmpd.conf";
    {
        // The inner block closes the stream, so the configuration is flushed before snmpd reads
        // it.
        std::ofstream out(config);
        out << "[snmp] persistentDir " << folder_ << "\n"
            << "rocommunity vesper\n"
            << "sysName " << sysName << "\n"
            << "sysDescr " << sysDescr << "\n"
            << "sysObjectID " << sysObjectId << "\n";
    }
    // -f keeps snmpd in the foreground, so the NamespaceProcess owns it. -C reads only the given
    // file. The log goes to a file so a failed start can report it.
    process_ = std::make_unique<NamespaceProcess>(
        ns, std::vector<std::string>{"env", "MIBS=", "snmpd", "-f", "-C", "-c", config, "-Lf", folder_ + "/snmpd.log",
                                     "-p", folder_ + "/snmpd.pid", "udp:161"});
    if (!WaitForUdpPort(ns, 161, 10000)) {
        // The log is read before the process is stopped and the folder removed, because the
        // removal deletes it.
        std::ifstream in(folder_ + "/snmpd.log");
        const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        process_.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
        throw std::runtime_error("snmpd did not start: " + log);
    }
}

// The process is stopped before the folder is removed, so nothing is still writing into it. The
// error_code form of remove_all keeps the destructor from throwing.
Snmpd::~Snmpd() {
    process_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

std::string Output(const std::string& ns, const std::string& command) {
    // No MIB files are read: the tests name objects by number.
    FILE* pipe = ::popen(("ip netns exec " + ns + " env MIBS= " + command + " 2>/dev/null").c_str(), "r");
    // A pipe that cannot be opened gives the same empty text as a command with no output.
    if (!pipe) return "";
    std::string text;
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0) text.append(buffer, got);
    ::pclose(pipe);
    return text;
}

}  // namespace tam::test::net
