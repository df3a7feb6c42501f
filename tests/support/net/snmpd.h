// Debian's snmpd as a printer's SNMP agent in a namespace, with a
// configuration the test writes: read community "vesper", and the sysName,
// sysDescr and sysObjectID given. Stopped and its files removed when the
// object ends.
#pragma once
#include <memory>
#include <string>

#include "support/net/netns.h"

namespace tam::test::net {

class Snmpd {
public:
    Snmpd(const std::string& ns, const std::string& sysName, const std::string& sysDescr,
          const std::string& sysObjectId);
    ~Snmpd();
    Snmpd(const Snmpd&) = delete;
    Snmpd& operator=(const Snmpd&) = delete;
private:
    std::string folder_;
    std::unique_ptr<NamespaceProcess> process_;
};

// Runs a command in a namespace and gives its standard output (its errors
// are left out).
std::string Output(const std::string& ns, const std::string& command);

}  // namespace tam::test::net
