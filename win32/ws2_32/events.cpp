// Winsock events (kernel events) and the overlapped receive.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "ws2_32/sockettable.h"

using namespace w32::winsock;
namespace hostnet = w32::hostnet;

WSAEVENT WSAAPI WSACreateEvent(void) { return CreateEventW(nullptr, TRUE, FALSE, nullptr); }
BOOL WSAAPI WSACloseEvent(WSAEVENT hEvent) { return CloseHandle(hEvent); }
BOOL WSAAPI WSASetEvent(WSAEVENT hEvent) { return SetEvent(hEvent); }
BOOL WSAAPI WSAResetEvent(WSAEVENT hEvent) { return ResetEvent(hEvent); }

DWORD WSAAPI WSAWaitForMultipleEvents(DWORD cEvents, const WSAEVENT* lphEvents, BOOL fWaitAll, DWORD dwTimeout,
                                      BOOL fAlertable) {
    if (cEvents == 0 || cEvents > WSA_MAXIMUM_WAIT_EVENTS || !lphEvents) {
        SetLastError(WSA_INVALID_PARAMETER);
        return WSA_WAIT_FAILED;
    }
    return WaitForMultipleObjectsEx(cEvents, lphEvents, fWaitAll, dwTimeout, fAlertable);
}

namespace {

// The status of an overlapped record while its operation is pending.
constexpr ULONG_PTR STATUS_PENDING_VALUE = 0x103;

// Copies a datagram into the caller's buffers; false when it did not fit.
bool Scatter(const std::vector<char>& data, size_t size, LPWSABUF buffers, DWORD count) {
    size_t offset = 0;
    for (DWORD i = 0; i < count && offset < size; ++i) {
        const size_t part = std::min<size_t>(buffers[i].len, size - offset);
        std::memcpy(buffers[i].buf, data.data() + offset, part);
        offset += part;
    }
    return offset == size;
}

}  // namespace

int WSAAPI WSARecvFrom(SOCKET s, LPWSABUF lpBuffers, DWORD dwBufferCount, LPDWORD lpNumberOfBytesRecvd,
                       LPDWORD lpFlags, struct sockaddr* lpFrom, LPINT lpFromlen, LPWSAOVERLAPPED lpOverlapped,
                       LPWSAOVERLAPPED_COMPLETION_ROUTINE lpCompletionRoutine) {
    if (!Started()) return Fail(WSANOTINITIALISED);
    auto state = Find(s);
    if (!state) return Fail(WSAENOTSOCK);
    if (lpCompletionRoutine) return Fail(WSAEOPNOTSUPP);
    if (!lpBuffers || dwBufferCount == 0 || !lpFlags) return Fail(WSAEFAULT);
    if (*lpFlags != 0) return Fail(WSAEOPNOTSUPP);
    size_t capacity = 0;
    for (DWORD i = 0; i < dwBufferCount; ++i) {
        if (!lpBuffers[i].buf && lpBuffers[i].len) return Fail(WSAEFAULT);
        capacity += lpBuffers[i].len;
    }
    if (lpFrom && (!lpFromlen || *lpFromlen < int(state->family == 4 ? sizeof(sockaddr_in) : sizeof(sockaddr_in6))))
        return Fail(WSAEFAULT);
    if (!lpOverlapped) {
        std::vector<char> data(capacity);
        hostnet::Address sender;
        bool truncated = false;
        const int got = hostnet::ReceiveFrom(state->fd, data.data(), capacity, &sender, &truncated,
                                             state->receiveTimeout ? int(state->receiveTimeout) : -1, state->cancel);
        if (got == -hostnet::kCancelled) return Fail(WSAEINTR);
        if (got < 0) return FailHost(got);
        Scatter(data, size_t(got), lpBuffers, dwBufferCount);
        ToWindows(sender, lpFrom, lpFromlen);
        if (lpNumberOfBytesRecvd) *lpNumberOfBytesRecvd = DWORD(got);
        if (truncated) return Fail(WSAEMSGSIZE);
        return 0;
    }
    std::lock_guard<std::mutex> guard(state->lock);
    if (state->pending.joinable()) {
        // One overlapped receive at a time: the last one must have ended.
        if (lpOverlapped->Internal == ULONG_PTR(STATUS_PENDING_VALUE)) return Fail(WSAEINPROGRESS);
        state->pending.join();
    }
    lpOverlapped->Internal = ULONG_PTR(STATUS_PENDING_VALUE);
    lpOverlapped->InternalHigh = 0;
    if (lpOverlapped->hEvent) ResetEvent(lpOverlapped->hEvent);
    // A thread of its own waits for the datagram. It is not one the machine's
    // clock counts: a virtual clock does not wait for a reply from the
    // network, so code that waits for one runs on a real clock.
    const std::vector<WSABUF> buffers(lpBuffers, lpBuffers + dwBufferCount);
    state->pending = std::thread([state, buffers, capacity, lpFrom, lpFromlen, lpOverlapped]() {
        std::vector<char> data(capacity);
        hostnet::Address sender;
        bool truncated = false;
        const int got = hostnet::ReceiveFrom(state->fd, data.data(), capacity, &sender, &truncated, -1, state->cancel);
        DWORD status = 0;
        if (got == -hostnet::kCancelled) {
            status = WSA_OPERATION_ABORTED;
        } else if (got < 0) {
            status = DWORD(hostnet::WinsockError(got));
        } else {
            Scatter(data, size_t(got), const_cast<LPWSABUF>(buffers.data()), DWORD(buffers.size()));
            ToWindows(sender, lpFrom, lpFromlen);
            lpOverlapped->InternalHigh = ULONG_PTR(got);
            if (truncated) status = WSAEMSGSIZE;
        }
        __atomic_store_n(&lpOverlapped->Internal, ULONG_PTR(status), __ATOMIC_RELEASE);
        if (lpOverlapped->hEvent) SetEvent(lpOverlapped->hEvent);
    });
    return Fail(WSA_IO_PENDING);
}

BOOL WSAAPI WSAGetOverlappedResult(SOCKET s, LPWSAOVERLAPPED lpOverlapped, LPDWORD lpcbTransfer, BOOL fWait,
                                   LPDWORD lpdwFlags) {
    auto state = Find(s);
    if (!state) return Fail(WSAENOTSOCK), FALSE;
    if (!lpOverlapped || !lpcbTransfer || !lpdwFlags) return Fail(WSAEFAULT), FALSE;
    if (__atomic_load_n(&lpOverlapped->Internal, __ATOMIC_ACQUIRE) == STATUS_PENDING_VALUE) {
        if (!fWait || !lpOverlapped->hEvent) return Fail(WSA_IO_INCOMPLETE), FALSE;
        WaitForSingleObject(lpOverlapped->hEvent, INFINITE);
    }
    *lpcbTransfer = DWORD(lpOverlapped->InternalHigh);
    *lpdwFlags = 0;
    if (lpOverlapped->Internal != 0) return Fail(int(lpOverlapped->Internal)), FALSE;
    return TRUE;
}
