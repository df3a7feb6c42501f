// The IPv4 address of a host name or address text, for a ping of a printer.
#pragma once
#include <winsock2.h>

// The first IPv4 address getaddrinfo gives for `host` (service "0", family
// AF_INET), into `address`; FALSE, with `address` left as it was, when the
// host is missing or names no IPv4 address.
BOOL ResolveIpv4Host(PCSTR host, SOCKADDR_IN& address);
