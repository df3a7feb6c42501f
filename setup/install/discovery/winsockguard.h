// A socket that is closed when it goes, and a Winsock session that is
// ended when it goes, for the searches and checks that open their own.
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
