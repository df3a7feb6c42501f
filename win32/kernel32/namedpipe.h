// The named pipes of the process: each name holds up to its maximum of
// instances, each instance joins one server end and, while connected, one
// client end. Every field of a pipe is guarded by the wait lock,
// Clock::Mutex(), because the ends wait on it (ConnectNamedPipe, a ReadFile
// with nothing to read, WaitNamedPipeW) and whoever changes a pipe wakes
// them with Clock::NotifyAll().
#pragma once
#include <windows.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "kernel32/iobject.h"

namespace w32::pipes {

struct PipeName;

// One instance of a pipe.
struct PipeInstance {
    enum class State {
        Listening,     // made or reconnecting: a client may open it
        Connected,     // a client opened it
        ClientClosed,  // the connected client closed its end
        Disconnected,  // DisconnectNamedPipe: waits for ConnectNamedPipe
    };

    std::shared_ptr<PipeName> name;
    State state = State::Listening;
    bool serverOpen = true;
    // Counts the connections, so that a client end of an earlier one is
    // told from the current one after a disconnect.
    unsigned connection = 0;
    // What each side has written and the other not read yet: whole
    // messages, the front one possibly read in part.
    struct Queue {
        std::deque<std::vector<BYTE>> messages;
        size_t frontRead = 0;  // bytes of the front message read already
        DWORD Available() const;
        void Clear() {
            messages.clear();
            frontRead = 0;
        }
    };
    Queue toServer;
    Queue toClient;
};

struct PipeName {
    std::u16string key;           // the name after "\\.\pipe\", folded
    DWORD access = 0;             // PIPE_ACCESS_*
    bool messageType = false;     // PIPE_TYPE_MESSAGE
    DWORD maxInstances = 0;
    DWORD defaultTimeout = 50;    // milliseconds for NMPWAIT_USE_DEFAULT_WAIT
    std::vector<std::weak_ptr<PipeInstance>> instances;
};

// One end's handle.
class PipeEnd final : public IoObject {
public:
    PipeEnd(std::shared_ptr<PipeInstance> instance, bool server, DWORD access);

    DWORD Read(void* buffer, DWORD size, DWORD& done) override;
    DWORD Write(const void* buffer, DWORD size, DWORD& done) override;
    DWORD Flush() override { return ERROR_SUCCESS; }
    DWORD FileType() const override { return FILE_TYPE_PIPE; }
    void OnLastHandleClosed() override;

    bool IsServer() const { return server_; }
    const std::shared_ptr<PipeInstance>& Instance() const { return instance_; }
    // With the wait lock held.
    DWORD SetReadMode(DWORD mode);
    // 0 while the end may read and write; else the error an operation gets.
    DWORD ConnectionError() const;
    PipeInstance::Queue& Incoming() { return server_ ? instance_->toServer : instance_->toClient; }

private:
    std::shared_ptr<PipeInstance> instance_;
    bool server_;
    bool canRead_;
    bool canWrite_;
    bool messageRead_ = false;
    unsigned connection_;  // the connection a client end belongs to
};

// The pipe key of a "\\.\pipe\name" path (folded), or an error.
DWORD PipeKey(std::u16string_view path, std::u16string& key);
// With the wait lock held: the pipe of that key, or null.
std::shared_ptr<PipeName> FindPipe(const std::u16string& key);
// With the wait lock held: a new instance of the pipe `key`, made with the
// modes given when it is the first; the handle's end in `end`.
DWORD MakeInstance(const std::u16string& key, DWORD access, bool messageType, DWORD maxInstances, DWORD timeout,
                   bool firstOnly, std::shared_ptr<PipeEnd>& end);
// With the wait lock held: whether an instance of the pipe listens.
bool AnyListening(const PipeName& pipe);

}  // namespace w32::pipes
