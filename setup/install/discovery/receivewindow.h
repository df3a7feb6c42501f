// Receiving a search's answers until a fixed time after its last request.
#pragma once
#include <winsock2.h>
#include <ws2tcpip.h>

// Receives datagrams until `window` ms after `start`; hands each to `take`,
// which answers false to end the phase early. Datagrams over the buffer
// are dropped.
template <class Take>
void ReceiveUntil(SOCKET s, DWORD start, DWORD window, Take take) {
    char buffer[1024];
    for (;;) {
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= window) return;
        const DWORD remaining = window - elapsed;
        if (setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&remaining), sizeof(remaining)) != 0)
            return;
        sockaddr_storage from{};
        int fromLength = sizeof(from);
        const int got = recvfrom(s, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (got == SOCKET_ERROR) {
            if (WSAGetLastError() == WSAEMSGSIZE) continue;
            return;
        }
        if (got < 1) return;
        if (!take(reinterpret_cast<const BYTE*>(buffer), size_t(got), from)) return;
    }
}

