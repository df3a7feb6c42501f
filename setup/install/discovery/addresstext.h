// Whether a text is an address of a family, as a printer reports its own.
#pragma once

#include <string_view>

// Four decimal numbers of 0 to 255 joined by dots ("192.168.1.20"), each of
// one to three digits.
bool IsIpv4Text(std::string_view text);
// Eight groups of one to four hex digits joined by colons, where one run of
// groups may be left out as "::" and the last two may be written as an
// IPv4 text ("fe80::2f1a:42ff:fe00:1", "::ffff:192.168.1.20").
bool IsIpv6Text(std::string_view text);
