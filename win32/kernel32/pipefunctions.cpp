// The named-pipe functions: CreateNamedPipeW makes an instance (the server's
// end), ConnectNamedPipe waits for its client, DisconnectNamedPipe cuts the
// client off, WaitNamedPipeW waits for an instance to listen,
// SetNamedPipeHandleState sets an end's read mode and PeekNamedPipe looks at
// what waits to be read. Clients open a pipe with CreateFileW, and both ends
// read and write with ReadFile and WriteFile (namedpipe.cpp).
//
// Every wait runs on the machine clock: on a virtual clock WaitNamedPipeW's
// time-out costs nothing once every thread of the process waits.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "kernel32/namedpipe.h"
#include "kernel32/waitable.h"

using w32::Clock;
using w32::pipes::PipeEnd;
using w32::pipes::PipeInstance;
using State = PipeInstance::State;

namespace {

// Sets the last error and returns FALSE, so a failing path can be a single return statement.
BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// Null when the handle is unknown or is not a pipe end.
std::shared_ptr<PipeEnd> LookupEnd(HANDLE handle) { return w32::LookupHandleAs<PipeEnd>(handle); }

}  // namespace

HANDLE WINAPI CreateNamedPipeW(LPCWSTR lpName, DWORD dwOpenMode, DWORD dwPipeMode, DWORD nMaxInstances, DWORD,
                               DWORD, DWORD nDefaultTimeOut, LPSECURITY_ATTRIBUTES) {
    std::u16string key;
    // Any error from PipeKey is reported here as ERROR_INVALID_NAME.
    if (!lpName || w32::pipes::PipeKey(lpName, key)) {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    // Inbound and outbound are the two bits of PIPE_ACCESS_DUPLEX; a pipe with neither is refused
    // below.
    const DWORD access = dwOpenMode & PIPE_ACCESS_DUPLEX;
    const bool messageType = dwPipeMode & PIPE_TYPE_MESSAGE;
    const DWORD knownOpen = PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE | FILE_FLAG_OVERLAPPED |
                            FILE_FLAG_WRITE_THROUGH | WRITE_DAC | WRITE_OWNER;
    const DWORD knownPipe = PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_NOWAIT | PIPE_REJECT_REMOTE_CLIENTS;
    // Unknown flags are refused, as are zero instances, a count above PIPE_UNLIMITED_INSTANCES,
    // and message read mode on a byte-type pipe.
    if (!access || (dwOpenMode & ~knownOpen) || (dwPipeMode & ~knownPipe) || nMaxInstances == 0 ||
        nMaxInstances > PIPE_UNLIMITED_INSTANCES || ((dwPipeMode & PIPE_READMODE_MESSAGE) && !messageType)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // These are checked only after the parameters are valid, so a bad call still gets
    // ERROR_INVALID_PARAMETER.
    if ((dwOpenMode & FILE_FLAG_OVERLAPPED) || (dwPipeMode & PIPE_NOWAIT)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return INVALID_HANDLE_VALUE;
    }
    std::shared_ptr<PipeEnd> end;
    {
        // MakeInstance and SetReadMode both need the wait lock; the handle is inserted once the
        // lock is released.
        std::lock_guard lock(Clock::Mutex());
        if (DWORD error = w32::pipes::MakeInstance(key, access, messageType, nMaxInstances, nDefaultTimeOut,
                                                    dwOpenMode & FILE_FLAG_FIRST_PIPE_INSTANCE, end)) {
            SetLastError(error);
            return INVALID_HANDLE_VALUE;
        }
        end->SetReadMode(dwPipeMode & PIPE_READMODE_MESSAGE);
    }
    HANDLE handle = w32::InsertHandle(end);
    SetLastError(ERROR_SUCCESS);
    return handle;
}

BOOL WINAPI ConnectNamedPipe(HANDLE hNamedPipe, LPOVERLAPPED lpOverlapped) {
    auto end = LookupEnd(hNamedPipe);
    if (!end) return Fail(ERROR_INVALID_HANDLE);
    if (!end->IsServer()) return Fail(ERROR_INVALID_FUNCTION);
    if (lpOverlapped) return Fail(ERROR_NOT_SUPPORTED);
    PipeInstance& instance = *end->Instance();
    w32::Clock& clock = w32::CurrentClock();
    std::unique_lock lock(Clock::Mutex());
    // A client that opened the instance before this call counts as connected but fails with
    // ERROR_PIPE_CONNECTED. A disconnected instance goes back to Listening, and NotifyAll wakes
    // WaitNamedPipeW callers so they can see it.
    switch (instance.state) {
        case State::Connected: return Fail(ERROR_PIPE_CONNECTED);
        case State::ClientClosed: return Fail(ERROR_NO_DATA);
        case State::Disconnected:
            instance.state = State::Listening;
            Clock::NotifyAll();
            break;
        case State::Listening: break;
    }
    // There is no deadline: the wait ends only when a client opens the instance or the server end
    // is closed.
    clock.WaitUntilTick(lock, Clock::kNoDeadline,
                        [&] { return instance.state != State::Listening || !instance.serverOpen; });
    // The handle was closed by another thread while this one waited.
    if (!instance.serverOpen) return Fail(ERROR_OPERATION_ABORTED);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL WINAPI DisconnectNamedPipe(HANDLE hNamedPipe) {
    auto end = LookupEnd(hNamedPipe);
    if (!end) return Fail(ERROR_INVALID_HANDLE);
    if (!end->IsServer()) return Fail(ERROR_INVALID_FUNCTION);
    PipeInstance& instance = *end->Instance();
    std::lock_guard lock(Clock::Mutex());
    // A listening instance has no client to cut off. Connected, ClientClosed and Disconnected
    // instances all end up Disconnected.
    if (instance.state == State::Listening) return Fail(ERROR_PIPE_LISTENING);
    // The client's end belongs to the connection that ends here.
    ++instance.connection;
    instance.state = State::Disconnected;
    // Unread data of the old connection is dropped, so the next client never sees it.
    instance.toServer.Clear();
    instance.toClient.Clear();
    // Wakes any end blocked on this instance, so it can see the disconnect.
    Clock::NotifyAll();
    return TRUE;
}

BOOL WINAPI WaitNamedPipeW(LPCWSTR lpNamedPipeName, DWORD nTimeOut) {
    std::u16string key;
    if (!lpNamedPipeName) return Fail(ERROR_INVALID_PARAMETER);
    // A malformed name is reported as ERROR_BAD_PATHNAME; other errors from PipeKey pass through
    // unchanged.
    if (DWORD error = w32::pipes::PipeKey(lpNamedPipeName, key)) return Fail(error == ERROR_INVALID_NAME ? DWORD(ERROR_BAD_PATHNAME) : error);
    w32::Clock& clock = w32::CurrentClock();
    std::unique_lock lock(Clock::Mutex());
    auto pipe = w32::pipes::FindPipe(key);
    // A name no server has made fails at once, without waiting.
    if (!pipe) return Fail(ERROR_FILE_NOT_FOUND);
    // NMPWAIT_USE_DEFAULT_WAIT takes the timeout the pipe was made with.
    const DWORD timeout = nTimeOut == NMPWAIT_USE_DEFAULT_WAIT ? pipe->defaultTimeout : nTimeOut;
    // Also stops when the key no longer leads to this same pipe, for instance after its last
    // instance went. The result is false on a timeout.
    const bool listening = clock.WaitUntilTick(lock, clock.DeadlineAfter(timeout), [&] {
        return w32::pipes::AnyListening(*pipe) || w32::pipes::FindPipe(key) != pipe;
    });
    // This is checked before the timeout, so a vanished pipe reports not found even after timing
    // out.
    if (w32::pipes::FindPipe(key) != pipe) return Fail(ERROR_FILE_NOT_FOUND);  // its server went meanwhile
    if (!listening) return Fail(ERROR_SEM_TIMEOUT);
    return TRUE;
}

BOOL WINAPI SetNamedPipeHandleState(HANDLE hNamedPipe, LPDWORD lpMode, LPDWORD lpMaxCollectionCount,
                                    LPDWORD lpCollectDataTimeout) {
    auto end = LookupEnd(hNamedPipe);
    if (!end) return Fail(ERROR_INVALID_HANDLE);
    // Collection applies to a client of another computer's pipe only.
    if (lpMaxCollectionCount || lpCollectDataTimeout) return Fail(ERROR_INVALID_PARAMETER);
    // Without a mode there is nothing to set, and the call succeeds.
    if (!lpMode) return TRUE;
    // PIPE_READMODE_BYTE and PIPE_WAIT are zero, so a mode of 0 means byte reads that block.
    if (*lpMode & ~DWORD(PIPE_READMODE_MESSAGE | PIPE_NOWAIT)) return Fail(ERROR_INVALID_PARAMETER);
    if (*lpMode & PIPE_NOWAIT) return Fail(ERROR_NOT_SUPPORTED);
    std::lock_guard lock(Clock::Mutex());
    if (DWORD error = end->SetReadMode(*lpMode)) return Fail(error);
    return TRUE;
}

BOOL WINAPI PeekNamedPipe(HANDLE hNamedPipe, LPVOID lpBuffer, DWORD nBufferSize, LPDWORD lpBytesRead,
                          LPDWORD lpTotalBytesAvail, LPDWORD lpBytesLeftThisMessage) {
    auto end = LookupEnd(hNamedPipe);
    if (!end) return Fail(ERROR_INVALID_HANDLE);
    // A null buffer is accepted only with a size of zero; such a call just fills in the counts.
    if (lpBuffer == nullptr && nBufferSize) return Fail(ERROR_NOACCESS);
    std::lock_guard lock(Clock::Mutex());
    if (DWORD error = end->ConnectionError()) return Fail(error);
    const PipeInstance::Queue& queue = end->Incoming();
    DWORD copied = 0;
    // The front message starts after its bytes already read; every later message starts at 0. The
    // queue is const, so peeking consumes nothing.
    size_t offset = queue.frontRead;
    for (const auto& message : queue.messages) {
        // Each message gives the smaller of the room left and its unread bytes. For example, a
        // 10-byte buffer on a byte pipe holding 6 and 8 bytes, with frontRead 2, takes 4 and then
        // 6, and stops full at 10.
        const size_t taken = std::min<size_t>(nBufferSize - copied, message.size() - offset);
        if (taken) std::memcpy(static_cast<BYTE*>(lpBuffer) + copied, message.data() + offset, taken);
        copied += DWORD(taken);
        offset = 0;
        // A message pipe shows its front message only.
        if (end->Instance()->name->messageType || copied == nBufferSize) break;
    }
    if (lpBytesRead) *lpBytesRead = copied;
    if (lpTotalBytesAvail) *lpTotalBytesAvail = queue.Available();
    // Only a message pipe with a waiting message reports this. For example, an 8-byte front
    // message with frontRead 2 and a 4-byte buffer copies 4 and leaves 8 - 2 - 4 = 2.
    if (lpBytesLeftThisMessage)
        *lpBytesLeftThisMessage = end->Instance()->name->messageType && !queue.messages.empty()
                                      ? DWORD(queue.messages.front().size() - queue.frontRead) - copied
                                      : 0;
    return TRUE;
}
