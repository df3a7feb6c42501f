// Windows Sockets 2: sockets on the host's real network stack, in the network
// namespace of the calling thread (a test runs its code in a namespace it
// made). Values, structures and error codes are those of Windows: AF_INET6
// is 23, the socket levels and options have their Windows numbers, and
// failures set the Winsock codes that WSAGetLastError returns.
//
// The functions whose Windows names are also names of the C library
// (socket, bind, sendto, recvfrom, ...) keep those names in source, but are
// linked under names of their own, so that neither the layer nor anything
// else in the process ever reaches the other one by mistake. GetProcAddress
// on ws2_32.dll therefore finds only the functions whose names are its own
// (the WSA* functions, closesocket), not those.
#pragma once
#include "windows.h"
// The C library declares its own gethostname in unistd.h, which the C++
// library's thread support includes; it is read first, so that the name
// below can stand for the layer's function wherever it is used.
#include <unistd.h>
#define gethostname tam_ws2_gethostname

#define WSAAPI WINAPI
#define WINSOCK_API_LINKAGE extern "C" __attribute__((visibility("default")))
// The link name of a function that shares its name with the C library's.
#define TAM_WS2_NAME(name) __asm__("tam_ws2_" #name)

typedef UINT_PTR SOCKET;
// u_char, u_short and u_int are the C library's (the same types as
// Windows'); its u_long is 64 bits, so this header uses ULONG instead.
typedef unsigned char u_char;
typedef unsigned short u_short;
typedef unsigned int u_int;
typedef HANDLE WSAEVENT;
typedef WSAEVENT* LPWSAEVENT;

#define INVALID_SOCKET (SOCKET)(~0)
#define SOCKET_ERROR (-1)

// --- Families, types, protocols --------------------------------------------

#define AF_UNSPEC 0
#define AF_INET 2
#define AF_INET6 23
#define PF_INET AF_INET
#define PF_INET6 AF_INET6

#define SOCK_STREAM 1
#define SOCK_DGRAM 2
#define SOCK_RAW 3

#define IPPROTO_IP 0
#define IPPROTO_ICMP 1
#define IPPROTO_TCP 6
#define IPPROTO_UDP 17
#define IPPROTO_IPV6 41
#define IPPROTO_ICMPV6 58

// --- Socket options ---------------------------------------------------------

#define SOL_SOCKET 0xffff
#define SO_REUSEADDR 0x0004
#define SO_BROADCAST 0x0020
#define SO_RCVBUF 0x1002
#define SO_SNDTIMEO 0x1005  // a DWORD of milliseconds; 0 waits for ever
#define SO_RCVTIMEO 0x1006  // a DWORD of milliseconds; 0 waits for ever
#define SO_ERROR 0x1007
#define SO_TYPE 0x1008

// --- Errors (WSAGetLastError) -----------------------------------------------

#define WSABASEERR 10000
#define WSAEINTR 10004
#define WSAEBADF 10009
#define WSAEACCES 10013
#define WSAEFAULT 10014
#define WSAEINVAL 10022
#define WSAEMFILE 10024
#define WSAEWOULDBLOCK 10035
#define WSAEINPROGRESS 10036
#define WSAENOTSOCK 10038
#define WSAEDESTADDRREQ 10039
#define WSAEMSGSIZE 10040
#define WSAEPROTOTYPE 10041
#define WSAENOPROTOOPT 10042
#define WSAEPROTONOSUPPORT 10043
#define WSAESOCKTNOSUPPORT 10044
#define WSAEOPNOTSUPP 10045
#define WSAEAFNOSUPPORT 10047
#define WSAEADDRINUSE 10048
#define WSAEADDRNOTAVAIL 10049
#define WSAENETDOWN 10050
#define WSAENETUNREACH 10051
#define WSAECONNRESET 10054
#define WSAENOBUFS 10055
#define WSAEISCONN 10056
#define WSAENOTCONN 10057
#define WSAETIMEDOUT 10060
#define WSAECONNREFUSED 10061
#define WSAEHOSTUNREACH 10065
#define WSASYSNOTREADY 10091
#define WSAVERNOTSUPPORTED 10092
#define WSANOTINITIALISED 10093
#define WSATYPE_NOT_FOUND 10109
#define WSAHOST_NOT_FOUND 11001
#define WSATRY_AGAIN 11002
#define WSANO_RECOVERY 11003
#define WSANO_DATA 11004
#define WSA_IO_PENDING ERROR_IO_PENDING
#define WSA_IO_INCOMPLETE ERROR_IO_INCOMPLETE
#define WSA_INVALID_HANDLE ERROR_INVALID_HANDLE
#define WSA_INVALID_PARAMETER ERROR_INVALID_PARAMETER
#define WSA_OPERATION_ABORTED ERROR_OPERATION_ABORTED

// --- Addresses --------------------------------------------------------------

typedef struct in_addr {
    union {
        struct {
            UCHAR s_b1, s_b2, s_b3, s_b4;
        } S_un_b;
        struct {
            USHORT s_w1, s_w2;
        } S_un_w;
        ULONG S_addr;
    } S_un;
} IN_ADDR, *PIN_ADDR, *LPIN_ADDR;
#define s_addr S_un.S_addr
#define s_net S_un.S_un_b.s_b1
#define s_imp S_un.S_un_w.s_w2
#define s_lh S_un.S_un_b.s_b3

#define INADDR_ANY (ULONG)0x00000000
#define INADDR_LOOPBACK 0x7f000001
#define INADDR_BROADCAST (ULONG)0xffffffff
#define INADDR_NONE 0xffffffff

typedef USHORT ADDRESS_FAMILY;

typedef struct sockaddr {
    ADDRESS_FAMILY sa_family;
    CHAR sa_data[14];
} SOCKADDR, *PSOCKADDR, *LPSOCKADDR;

typedef struct sockaddr_in {
    ADDRESS_FAMILY sin_family;
    USHORT sin_port;
    IN_ADDR sin_addr;
    CHAR sin_zero[8];
} SOCKADDR_IN, *PSOCKADDR_IN, *LPSOCKADDR_IN;
static_assert(sizeof(SOCKADDR_IN) == 16, "SOCKADDR_IN is 16 bytes");

typedef struct sockaddr_storage {
    ADDRESS_FAMILY ss_family;
    CHAR __ss_pad1[6];
    LONGLONG __ss_align;
    CHAR __ss_pad2[112];
} SOCKADDR_STORAGE, *PSOCKADDR_STORAGE;
static_assert(sizeof(SOCKADDR_STORAGE) == 128, "SOCKADDR_STORAGE is 128 bytes");

// Byte order: network order is big-endian, the machine's little-endian.
inline u_short htons(u_short v) { return u_short((v >> 8) | (v << 8)); }
inline u_short ntohs(u_short v) { return htons(v); }
inline ULONG htonl(ULONG v) { return __builtin_bswap32(v); }
inline ULONG ntohl(ULONG v) { return __builtin_bswap32(v); }

// --- Start-up ---------------------------------------------------------------

#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128

typedef struct WSAData {
    WORD wVersion;
    WORD wHighVersion;
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
    char szDescription[WSADESCRIPTION_LEN + 1];
    char szSystemStatus[WSASYS_STATUS_LEN + 1];
} WSADATA, *LPWSADATA;

// Counted: every successful WSAStartup needs a WSACleanup, and the socket
// functions fail with WSANOTINITIALISED while the count is 0. Versions from
// 1.0 up are accepted (the version given, at most 2.2, is the one used);
// below 1.0 fails with WSAVERNOTSUPPORTED.
WINSOCK_API_LINKAGE int WSAAPI WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData);
WINSOCK_API_LINKAGE int WSAAPI WSACleanup(void);
WINSOCK_API_LINKAGE int WSAAPI WSAGetLastError(void);
WINSOCK_API_LINKAGE void WSAAPI WSASetLastError(int iError);

// --- Sockets ----------------------------------------------------------------

// UDP (SOCK_DGRAM) and raw (SOCK_RAW with IPPROTO_ICMP, which needs the
// right to open raw sockets; without it WSAEACCES) sockets of AF_INET and
// AF_INET6. A raw ICMP socket of AF_INET receives each datagram with its IP
// header first, as on Windows.
WINSOCK_API_LINKAGE SOCKET WSAAPI socket(int af, int type, int protocol) TAM_WS2_NAME(socket);
WINSOCK_API_LINKAGE int WSAAPI closesocket(SOCKET s);
WINSOCK_API_LINKAGE int WSAAPI bind(SOCKET s, const struct sockaddr* name, int namelen) TAM_WS2_NAME(bind);
WINSOCK_API_LINKAGE int WSAAPI getsockname(SOCKET s, struct sockaddr* name, int* namelen) TAM_WS2_NAME(getsockname);
// SO_BROADCAST, SO_SNDTIMEO and SO_RCVTIMEO at SOL_SOCKET; IP_TTL at
// IPPROTO_IP. Another option fails with WSAENOPROTOOPT.
WINSOCK_API_LINKAGE int WSAAPI setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen)
    TAM_WS2_NAME(setsockopt);
WINSOCK_API_LINKAGE int WSAAPI getsockopt(SOCKET s, int level, int optname, char* optval, int* optlen)
    TAM_WS2_NAME(getsockopt);
// A datagram to 255.255.255.255 from a socket bound to one of the PC's
// addresses leaves through that address's interface, as on Windows (and
// needs SO_BROADCAST: else WSAEACCES). A datagram to a link-local multicast
// group (FF02::...) without a scope leaves through the default interface:
// that of the default route, IPv6 first, else the first interface that is
// up and not the loopback.
WINSOCK_API_LINKAGE int WSAAPI sendto(SOCKET s, const char* buf, int len, int flags, const struct sockaddr* to,
                                      int tolen) TAM_WS2_NAME(sendto);
// One datagram. After the receive time-out (SO_RCVTIMEO) it fails with
// WSAETIMEDOUT; a datagram larger than the buffer fills the buffer, the rest
// is lost, and the call fails with WSAEMSGSIZE.
WINSOCK_API_LINKAGE int WSAAPI recvfrom(SOCKET s, char* buf, int len, int flags, struct sockaddr* from, int* fromlen)
    TAM_WS2_NAME(recvfrom);

// --- Names and texts --------------------------------------------------------

// The dotted text of an address, in a buffer of the calling thread that the
// next call overwrites.
WINSOCK_API_LINKAGE char* WSAAPI inet_ntoa(struct in_addr in) TAM_WS2_NAME(inet_ntoa);
// A dotted text's address in network order; INADDR_NONE when it is none.
WINSOCK_API_LINKAGE ULONG WSAAPI inet_addr(const char* cp) TAM_WS2_NAME(inet_addr);

typedef struct hostent {
    char* h_name;
    char** h_aliases;
    short h_addrtype;
    short h_length;
    char** h_addr_list;
} HOSTENT, *PHOSTENT, *LPHOSTENT;
#define h_addr h_addr_list[0]

// The PC's host name: the machine's computer name. A buffer too small fails
// with WSAEFAULT.
WINSOCK_API_LINKAGE int WSAAPI gethostname(char* name, int namelen);
// IPv4 addresses of a name: of the PC's own name (any case) the addresses
// of its adapters, loopback left out unless it has no other, as Windows
// gives them; of "localhost" 127.0.0.1; of a dotted text that address.
// The record belongs to the calling thread and the next call overwrites it.
WINSOCK_API_LINKAGE struct hostent* WSAAPI gethostbyname(const char* name) TAM_WS2_NAME(gethostbyname);

// --- Events and overlapped receives -----------------------------------------

typedef struct _WSABUF {
    ULONG len;
    CHAR* buf;
} WSABUF, *LPWSABUF;

typedef OVERLAPPED WSAOVERLAPPED;
typedef OVERLAPPED* LPWSAOVERLAPPED;
typedef void(CALLBACK* LPWSAOVERLAPPED_COMPLETION_ROUTINE)(DWORD dwError, DWORD cbTransferred,
                                                         LPWSAOVERLAPPED lpOverlapped, DWORD dwFlags);

#define WSA_INFINITE INFINITE
#define WSA_WAIT_EVENT_0 WAIT_OBJECT_0
#define WSA_WAIT_IO_COMPLETION WAIT_IO_COMPLETION
#define WSA_WAIT_TIMEOUT WAIT_TIMEOUT
#define WSA_WAIT_FAILED WAIT_FAILED
#define WSA_MAXIMUM_WAIT_EVENTS MAXIMUM_WAIT_OBJECTS
#define WSA_INVALID_EVENT ((WSAEVENT)NULL)

// Manual-reset kernel events, not signalled at first.
WINSOCK_API_LINKAGE WSAEVENT WSAAPI WSACreateEvent(void);
WINSOCK_API_LINKAGE BOOL WSAAPI WSACloseEvent(WSAEVENT hEvent);
WINSOCK_API_LINKAGE BOOL WSAAPI WSASetEvent(WSAEVENT hEvent);
WINSOCK_API_LINKAGE BOOL WSAAPI WSAResetEvent(WSAEVENT hEvent);
WINSOCK_API_LINKAGE DWORD WSAAPI WSAWaitForMultipleEvents(DWORD cEvents, const WSAEVENT* lphEvents, BOOL fWaitAll,
                                                         DWORD dwTimeout, BOOL fAlertable);
// With an overlapped record (and no completion routine, which fails with
// WSAEOPNOTSUPP) the receive either completes at once (0) or fails with
// WSA_IO_PENDING and completes later: the buffers, *lpFrom, *lpFromlen and
// the record are filled and its hEvent is set. Closing the socket ends a
// pending receive with WSA_OPERATION_ABORTED. Without a record the receive
// waits as recvfrom does.
WINSOCK_API_LINKAGE int WSAAPI WSARecvFrom(SOCKET s, LPWSABUF lpBuffers, DWORD dwBufferCount,
                                           LPDWORD lpNumberOfBytesRecvd, LPDWORD lpFlags, struct sockaddr* lpFrom,
                                           LPINT lpFromlen, LPWSAOVERLAPPED lpOverlapped,
                                           LPWSAOVERLAPPED_COMPLETION_ROUTINE lpCompletionRoutine);
// The outcome of an overlapped receive: FALSE with WSA_IO_INCOMPLETE while it
// is pending (unless fWait, which waits for it).
WINSOCK_API_LINKAGE BOOL WSAAPI WSAGetOverlappedResult(SOCKET s, LPWSAOVERLAPPED lpOverlapped, LPDWORD lpcbTransfer,
                                                      BOOL fWait, LPDWORD lpdwFlags);
