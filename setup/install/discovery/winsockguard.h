// A socket that is closed when it goes, and a Winsock session that is
// ended when it goes, for the searches and checks that open their own; and
// the set-up of a socket that broadcasts from one of the PC's addresses.
#pragma once
#include <winsock2.h>

class Socket {
public:
    explicit Socket(SOCKET s) : s_(s) {}
    ~Socket() {
        if (s_ != INVALID_SOCKET) closesocket(s_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    SOCKET get() const { return s_; }
private:
    SOCKET s_;
};

class WinsockSession {
public:
    explicit WinsockSession(WORD version = MAKEWORD(2, 2)) {
        WSADATA data;
        ok_ = WSAStartup(version, &data) == 0;
    }
    ~WinsockSession() {
        if (ok_) WSACleanup();
    }
    WinsockSession(const WinsockSession&) = delete;
    WinsockSession& operator=(const WinsockSession&) = delete;
    bool ok() const { return ok_; }
private:
    bool ok_ = false;
};

// Lets a UDP socket broadcast and binds it to an IPv4 address of the PC, so
// that a limited broadcast leaves through that address's interface.
inline bool BindForBroadcast(SOCKET s, const char* address) {
    const BOOL on = TRUE;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = inet_addr(address);
    return setsockopt(s, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof(on)) == 0 &&
           bind(s, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) == 0;
}
