// The bytes a host sends a USB printer for one ACL request: the universal
// exit, "@PJL ENTER LANGUAGE=ACL", a 16-byte record header (00 AC, the
// command and its argument, both big-endian) with its payload, and the exit
// again. Written out here, apart from the driver's own encoder, so that the
// tests of the simulated printer do not take their requests from the code
// they check.
#pragma once

#include <windows.h>

#include <string>

namespace tam::test {

inline const std::string kAclEnter = std::string("\x1b%-12345X") + "@PJL ENTER LANGUAGE=ACL\r\n";
inline const std::string kAclExit = "\x1b%-12345X";

inline std::string AclFrame(WORD command, WORD argument, const std::string& payload = {}) {
    std::string header(16, '\0');
    header[1] = char(0xAC);
    header[2] = char(command >> 8);
    header[3] = char(command & 0xFF);
    header[4] = char(argument >> 8);
    header[5] = char(argument & 0xFF);
    return header + payload;
}

}  // namespace tam::test
