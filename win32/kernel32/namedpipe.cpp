// Named pipes: the instances of each pipe name, the reads and writes of
// their two ends, and a client's CreateFileW of "\\.\pipe\name".
//
// A client's open takes an instance that listens (made by CreateNamedPipeW
// or reconnecting after DisconnectNamedPipe) and connects it; with none
// listening the open fails with ERROR_PIPE_BUSY, with no pipe of the name
// ERROR_FILE_NOT_FOUND, and with an access the pipe does not give (reading
// an inbound pipe, writing an outbound one) ERROR_ACCESS_DENIED. A client
// end reads in byte mode until SetNamedPipeHandleState says otherwise.
//
// A write never waits: it queues its bytes for the other end, one message
// per write on a message pipe. A read waits until something is queued or
// the other end goes. In message mode it takes one message; a buffer too
// small for it takes what fits and fails with ERROR_MORE_DATA, the rest
// waiting for the next read. In byte mode it takes what is queued, up to the
// buffer's size. Once the other end is closed, the reader gets what is
// left and then ERROR_BROKEN_PIPE, and a writer gets ERROR_NO_DATA. A server
// end without a client fails with ERROR_PIPE_LISTENING (ERROR_PIPE_NOT_CONNECTED
// after a disconnect); a client end cut off by a disconnect with
// ERROR_PIPE_NOT_CONNECTED. A server end's wait (a read, ConnectNamedPipe)
// ends with ERROR_OPERATION_ABORTED when another thread closes its handle.
#include "kernel32/namedpipe.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "kernel32/devicename.h"
#include "kernel32/waitable.h"
#include "machine/paths.h"

namespace w32::pipes {

namespace {

using State = PipeInstance::State;

// The pipes of the process, by key; guarded by the wait lock.
std::map<std::u16string, std::shared_ptr<PipeName>>& Pipes() {
    static auto* pipes = new std::map<std::u16string, std::shared_ptr<PipeName>>;
    return *pipes;
}

// The longest name after "\\.\pipe\".
constexpr size_t kLongestName = 256;

HANDLE OpenClient(const SpecialOpenRequest& request) {
    std::u16string key;
    if (DWORD error = PipeKey(request.path, key)) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    std::shared_ptr<PipeEnd> end;
    {
        std::lock_guard lock(Clock::Mutex());
        DWORD error = ERROR_SUCCESS;
        auto pipe = FindPipe(key);
        if (!pipe) {
            error = ERROR_FILE_NOT_FOUND;
        } else if (((request.access & FILE_READ_DATA) && !(pipe->access & PIPE_ACCESS_OUTBOUND)) ||
                   ((request.access & (FILE_WRITE_DATA | FILE_APPEND_DATA)) && !(pipe->access & PIPE_ACCESS_INBOUND))) {
            error = ERROR_ACCESS_DENIED;
        } else {
            std::shared_ptr<PipeInstance> listening;
            for (auto& weak : pipe->instances) {
                auto instance = weak.lock();
                if (instance && instance->serverOpen && instance->state == State::Listening) {
                    listening = instance;
                    break;
                }
            }
            if (!listening) {
                error = ERROR_PIPE_BUSY;
            } else {
                listening->state = State::Connected;
                end = std::make_shared<PipeEnd>(listening, false, request.access);
                Clock::NotifyAll();
            }
        }
        if (error) {
            SetLastError(error);
            return INVALID_HANDLE_VALUE;
        }
    }
    HANDLE handle = InsertHandle(end);
    SetLastError(ERROR_SUCCESS);
    return handle;
}

// Clients reach the pipes through CreateFileW.
const bool kClientOpenerRegistered = (RegisterSpecialPathOpener(PathKind::Pipe, OpenClient), true);

}  // namespace

DWORD PipeInstance::Queue::Available() const {
    DWORD total = 0;
    for (const auto& message : messages) total += DWORD(message.size());
    return total - DWORD(frontRead);
}

DWORD PipeKey(std::u16string_view path, std::u16string& key) {
    constexpr size_t kPrefix = 9;  // "\\.\pipe\"
    if (ClassifyPath(path) != PathKind::Pipe) return ERROR_INVALID_NAME;
    std::u16string_view name = path.substr(kPrefix);
    if (name.empty() || name.size() > kLongestName) return ERROR_INVALID_NAME;
    key.clear();
    for (char16_t c : name) key.push_back(FoldNameChar(c == u'/' ? u'\\' : c));
    return ERROR_SUCCESS;
}

std::shared_ptr<PipeName> FindPipe(const std::u16string& key) {
    auto it = Pipes().find(key);
    return it == Pipes().end() ? nullptr : it->second;
}

bool AnyListening(const PipeName& pipe) {
    for (const auto& weak : pipe.instances) {
        auto instance = weak.lock();
        if (instance && instance->serverOpen && instance->state == State::Listening) return true;
    }
    return false;
}

DWORD MakeInstance(const std::u16string& key, DWORD access, bool messageType, DWORD maxInstances, DWORD timeout,
                   bool firstOnly, std::shared_ptr<PipeEnd>& end) {
    auto pipe = FindPipe(key);
    if (pipe) {
        if (firstOnly || pipe->access != access) return ERROR_ACCESS_DENIED;
        if (pipe->instances.size() >= pipe->maxInstances) return ERROR_PIPE_BUSY;
    } else {
        pipe = std::make_shared<PipeName>();
        pipe->key = key;
        pipe->access = access;
        pipe->messageType = messageType;
        pipe->maxInstances = maxInstances;
        if (timeout) pipe->defaultTimeout = timeout;
        Pipes()[key] = pipe;
    }
    auto instance = std::make_shared<PipeInstance>();
    instance->name = pipe;
    pipe->instances.push_back(instance);
    end = std::make_shared<PipeEnd>(instance, true, access);
    Clock::NotifyAll();
    return ERROR_SUCCESS;
}

PipeEnd::PipeEnd(std::shared_ptr<PipeInstance> instance, bool server, DWORD access)
    : instance_(std::move(instance)), server_(server), connection_(instance_->connection) {
    if (server_) {
        canRead_ = access & PIPE_ACCESS_INBOUND;
        canWrite_ = access & PIPE_ACCESS_OUTBOUND;
    } else {
        canRead_ = access & FILE_READ_DATA;
        canWrite_ = access & (FILE_WRITE_DATA | FILE_APPEND_DATA);
    }
}

DWORD PipeEnd::SetReadMode(DWORD mode) {
    const bool message = mode & PIPE_READMODE_MESSAGE;
    if (message && !instance_->name->messageType) return ERROR_INVALID_PARAMETER;
    messageRead_ = message;
    return ERROR_SUCCESS;
}

DWORD PipeEnd::ConnectionError() const {
    if (server_) {
        switch (instance_->state) {
            case State::Listening: return ERROR_PIPE_LISTENING;
            case State::Disconnected: return ERROR_PIPE_NOT_CONNECTED;
            default: return ERROR_SUCCESS;
        }
    }
    return connection_ == instance_->connection ? DWORD(ERROR_SUCCESS) : DWORD(ERROR_PIPE_NOT_CONNECTED);
}

DWORD PipeEnd::Read(void* buffer, DWORD size, DWORD& done) {
    done = 0;
    if (!canRead_) return ERROR_ACCESS_DENIED;
    Clock& clock = CurrentClock();
    std::unique_lock lock(Clock::Mutex());
    auto peerGone = [this] { return server_ ? instance_->state == State::ClientClosed : !instance_->serverOpen; };
    auto readable = [this] {
        const PipeInstance::Queue& queue = server_ ? instance_->toServer : instance_->toClient;
        return messageRead_ ? !queue.messages.empty() : queue.Available() > 0;
    };
    auto closedHere = [this] { return server_ && !instance_->serverOpen; };
    clock.WaitUntilTick(lock, Clock::kNoDeadline, [&] {
        return ConnectionError() != ERROR_SUCCESS || readable() || peerGone() || closedHere();
    });
    // The handle was closed by another thread while this one waited.
    if (closedHere()) return ERROR_OPERATION_ABORTED;
    if (DWORD error = ConnectionError()) return error;
    PipeInstance::Queue& queue = Incoming();
    if (!readable()) return ERROR_BROKEN_PIPE;  // the other end went, with nothing left to read
    auto* to = static_cast<BYTE*>(buffer);
    if (messageRead_) {
        const std::vector<BYTE>& front = queue.messages.front();
        const size_t left = front.size() - queue.frontRead;
        const size_t taken = std::min<size_t>(size, left);
        if (taken) std::memcpy(to, front.data() + queue.frontRead, taken);
        done = DWORD(taken);
        if (taken < left) {
            queue.frontRead += taken;
            return ERROR_MORE_DATA;
        }
        queue.messages.pop_front();
        queue.frontRead = 0;
        return ERROR_SUCCESS;
    }
    while (done < size && !queue.messages.empty()) {
        const std::vector<BYTE>& front = queue.messages.front();
        const size_t taken = std::min<size_t>(size - done, front.size() - queue.frontRead);
        if (taken) std::memcpy(to + done, front.data() + queue.frontRead, taken);
        done += DWORD(taken);
        queue.frontRead += taken;
        if (queue.frontRead == front.size()) {
            queue.messages.pop_front();
            queue.frontRead = 0;
        }
    }
    return ERROR_SUCCESS;
}

DWORD PipeEnd::Write(const void* buffer, DWORD size, DWORD& done) {
    done = 0;
    if (!canWrite_) return ERROR_ACCESS_DENIED;
    std::lock_guard lock(Clock::Mutex());
    if (DWORD error = ConnectionError()) return error;
    if (server_ ? instance_->state == State::ClientClosed : !instance_->serverOpen) return ERROR_NO_DATA;
    PipeInstance::Queue& queue = server_ ? instance_->toClient : instance_->toServer;
    // A message pipe keeps every write as a message, an empty one too.
    if (size || instance_->name->messageType) {
        const auto* from = static_cast<const BYTE*>(buffer);
        queue.messages.emplace_back(from, from + size);
    }
    done = size;
    Clock::NotifyAll();
    return ERROR_SUCCESS;
}

void PipeEnd::OnLastHandleClosed() {
    std::lock_guard lock(Clock::Mutex());
    if (server_) {
        instance_->serverOpen = false;
        PipeName& pipe = *instance_->name;
        std::erase_if(pipe.instances, [this](const std::weak_ptr<PipeInstance>& weak) {
            auto instance = weak.lock();
            return !instance || instance == instance_;
        });
        // The name goes with its last instance.
        auto it = Pipes().find(pipe.key);
        if (pipe.instances.empty() && it != Pipes().end() && it->second.get() == &pipe) Pipes().erase(it);
    } else if (connection_ == instance_->connection && instance_->state == State::Connected) {
        instance_->state = State::ClientClosed;
    }
    Clock::NotifyAll();
}

}  // namespace w32::pipes
