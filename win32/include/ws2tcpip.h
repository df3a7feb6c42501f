// Name resolution of Windows Sockets 2 (getaddrinfo) and the IPv6 types.
#pragma once
#include "winsock2.h"
#include "ws2ipdef.h"

// Windows' order of the fields (ai_canonname before ai_addr).
typedef struct addrinfo {
    int ai_flags;
    int ai_family;
    int ai_socktype;
    int ai_protocol;
    size_t ai_addrlen;
    char* ai_canonname;
    struct sockaddr* ai_addr;
    struct addrinfo* ai_next;
} ADDRINFOA, *PADDRINFOA;

#define AI_PASSIVE 0x00000001
#define AI_CANONNAME 0x00000002
#define AI_NUMERICHOST 0x00000004
#define AI_NUMERICSERV 0x00000008

#define EAI_AGAIN WSATRY_AGAIN
#define EAI_BADFLAGS WSAEINVAL
#define EAI_FAIL WSANO_RECOVERY
#define EAI_FAMILY WSAEAFNOSUPPORT
#define EAI_MEMORY WSA_NOT_ENOUGH_MEMORY
#define EAI_NONAME WSAHOST_NOT_FOUND
#define EAI_SERVICE WSATYPE_NOT_FOUND
#define EAI_SOCKTYPE WSAESOCKTNOSUPPORT
#define WSA_NOT_ENOUGH_MEMORY ERROR_NOT_ENOUGH_MEMORY

// The addresses of a node and a service, as a list that freeaddrinfo frees.
// A null node gives the wildcard address with AI_PASSIVE, else the loopback
// address; AI_NUMERICHOST takes only an address text. A node that is a
// name is resolved as gethostbyname resolves it (the PC's own name,
// "localhost"), else by the host's resolver. The result is 0 or a Winsock
// error code (also the last error): WSAHOST_NOT_FOUND for a node that names
// nothing (or a null node and service), WSATYPE_NOT_FOUND for a service
// that is no number, WSAEAFNOSUPPORT for another family, WSAESOCKTNOSUPPORT
// for another socket type.
WINSOCK_API_LINKAGE INT WSAAPI getaddrinfo(PCSTR pNodeName, PCSTR pServiceName, const ADDRINFOA* pHints,
                                           PADDRINFOA* ppResult) TAM_WS2_NAME(getaddrinfo);
WINSOCK_API_LINKAGE VOID WSAAPI freeaddrinfo(PADDRINFOA pAddrInfo) TAM_WS2_NAME(freeaddrinfo);
