// The sockets of the process: what a SOCKET stands for, and the count of
// WSAStartup calls the socket functions need.
#pragma once
#include <winsock2.h>
#include <ws2tcpip.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "ws2_32/hostnet.h"

namespace w32::winsock {

struct SocketState {
    int fd = -1;
    int family = 0;  // 4 or 6
    int type = 0;
    int protocol = 0;
    DWORD receiveTimeout = 0;  // milliseconds, 0 for ever
    DWORD sendTimeout = 0;
    bool broadcast = false;
    hostnet::Address bound;  // family 0 until bound
    int cancel = -1;  // raised when the socket closes
    std::mutex lock;  // guards the pending receive
    std::thread pending;  // an overlapped receive that has not completed
};

// Fails with WSANOTINITIALISED (false) while no WSAStartup is in force.
bool Started();
std::shared_ptr<SocketState> Find(SOCKET s);

// Sets the last error and gives SOCKET_ERROR.
int Fail(int winsockError);
int FailHost(int negativeErrno);

// Windows and host socket addresses.
bool FromWindows(const sockaddr* name, int length, int family, hostnet::Address& address, int& error);
// Writes an address for a caller's buffer of *length bytes; false (WSAEFAULT)
// when it does not fit.
bool ToWindows(const hostnet::Address& address, sockaddr* name, int* length);

// The PC's computer name as the host name.
std::string HostName();

}  // namespace w32::winsock
