/*
 * Tests named pipes on the machine through a fixture that creates server instances and clients on
 * one pipe name and closes every handle it kept at teardown. The tests cover refused creations,
 * instance limits and access per direction, message and byte reads, the order of connect and
 * disconnect, each end seeing the other go, and how WaitNamedPipeW times out on the virtual clock.
 * Some tests hand the server handle to a second thread started with StartThread and read that
 * thread's DWORD result back as its exit code.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/machine_fixture.h"
#include "thread_helpers.h"

namespace {

constexpr char16_t kPipe[] = u"\\\\.\\pipe\\listener";

class NamedPipes : public tam::test::MachineTest {
protected:
    void TearDown() override {
        for (HANDLE h : handles_) CloseHandle(h);
        MachineTest::TearDown();
    }
    // Records valid handles for TearDown, and passes INVALID_HANDLE_VALUE through so that tests
    // can compare against it.
    HANDLE Keep(HANDLE h) {
        if (h != INVALID_HANDLE_VALUE) handles_.push_back(h);
        return h;
    }
    HANDLE Server(DWORD openMode = PIPE_ACCESS_DUPLEX, DWORD pipeMode = PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE,
                  DWORD instances = 1) {
        // Every instance uses the same name, 512-byte buffers and a default timeout of 0, which
        // the last test relies on.
        return Keep(CreateNamedPipeW(kPipe, openMode, pipeMode, instances, 512, 512, 0, nullptr));
    }
    HANDLE Client(DWORD access = GENERIC_READ | GENERIC_WRITE) {
        // OPEN_EXISTING: a client can connect only to an instance that already exists.
        return Keep(CreateFileW(kPipe, access, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    }
    void Close(HANDLE h) {
        // The handle leaves the list first, so TearDown does not close it a second time.
        std::erase(handles_, h);
        CloseHandle(h);
    }
    // Returns WriteFile's result; the count written is reported only if asked for.
    static BOOL Write(HANDLE h, const std::string& bytes, DWORD* written = nullptr) {
        DWORD done = 0;
        BOOL ok = WriteFile(h, bytes.data(), DWORD(bytes.size()), &done, nullptr);
        if (written) *written = done;
        return ok;
    }

private:
    std::vector<HANDLE> handles_;
};

struct CreateCase {
    const char* name;
    const char16_t* path;
    DWORD openMode;
    DWORD pipeMode;
    DWORD instances;
    DWORD error;
};
void PrintTo(const CreateCase& c, std::ostream* os) { *os << c.name; }

// MessageReadOfByteType asks for message reads on a byte-type pipe; 256 is one above
// PIPE_UNLIMITED_INSTANCES, which is 255.
const CreateCase kBadCreates[] = {
    {"NotAPipeName", u"\\\\.\\pipes\\x", PIPE_ACCESS_DUPLEX, 0, 1, ERROR_INVALID_NAME},
    {"EmptyPipeName", u"\\\\.\\pipe\\", PIPE_ACCESS_DUPLEX, 0, 1, ERROR_INVALID_NAME},
    {"FilePath", u"C:\\pipe", PIPE_ACCESS_DUPLEX, 0, 1, ERROR_INVALID_NAME},
    {"NoAccess", kPipe, 0, 0, 1, ERROR_INVALID_PARAMETER},
    {"MessageReadOfByteType", kPipe, PIPE_ACCESS_DUPLEX, PIPE_READMODE_MESSAGE, 1, ERROR_INVALID_PARAMETER},
    {"NoInstances", kPipe, PIPE_ACCESS_DUPLEX, 0, 0, ERROR_INVALID_PARAMETER},
    {"TooManyInstances", kPipe, PIPE_ACCESS_DUPLEX, 0, 256, ERROR_INVALID_PARAMETER},
    {"Overlapped", kPipe, PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED, 0, 1, ERROR_NOT_SUPPORTED},
    {"NoWait", kPipe, PIPE_ACCESS_DUPLEX, PIPE_NOWAIT, 1, ERROR_NOT_SUPPORTED},
};

class NamedPipeCreate : public NamedPipes, public testing::WithParamInterface<CreateCase> {};

TEST_P(NamedPipeCreate, Refused) {
    const CreateCase& c = GetParam();
    SetLastError(0);
    // The buffer sizes are 0 here, so only the field the case names can cause the refusal.
    EXPECT_EQ(CreateNamedPipeW(c.path, c.openMode, c.pipeMode, c.instances, 0, 0, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.error);
}
INSTANTIATE_TEST_SUITE_P(All, NamedPipeCreate, testing::ValuesIn(kBadCreates),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NamedPipes, InstancesAreLimitedAndShareTheFirstOnesAccess) {
    // The first instance sets the limit of 2 and the access mode, so a third instance is busy.
    ASSERT_NE(Server(PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE, 2), INVALID_HANDLE_VALUE);
    EXPECT_NE(Server(PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE, 2), INVALID_HANDLE_VALUE);
    SetLastError(0);
    EXPECT_EQ(Server(PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE, 2), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PIPE_BUSY));
    // A later instance with other access, or one asking to be the first instance, gets
    // ERROR_ACCESS_DENIED.
    EXPECT_EQ(Server(PIPE_ACCESS_INBOUND, PIPE_TYPE_MESSAGE, 2), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(Server(PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE, PIPE_TYPE_MESSAGE, 2), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
}

TEST_F(NamedPipes, ClientOpenNeedsAListeningInstanceAndTheRightAccess) {
    SetLastError(0);
    EXPECT_EQ(Client(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));

    HANDLE server = Server(PIPE_ACCESS_INBOUND);
    // An inbound server lets its client only write, so asking for read access too is refused.
    EXPECT_EQ(Client(GENERIC_READ | GENERIC_WRITE), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    HANDLE client = Client(GENERIC_WRITE);
    ASSERT_NE(client, INVALID_HANDLE_VALUE);
    // A successful open sets the last error to ERROR_SUCCESS, replacing the earlier
    // ERROR_ACCESS_DENIED.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SUCCESS));
    EXPECT_EQ(GetFileType(client), DWORD(FILE_TYPE_PIPE));
    EXPECT_EQ(GetFileType(server), DWORD(FILE_TYPE_PIPE));
    // The one instance is taken now.
    EXPECT_EQ(Client(GENERIC_WRITE), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PIPE_BUSY));
    // ConnectNamedPipe after the client came answers at once.
    SetLastError(0);
    EXPECT_FALSE(ConnectNamedPipe(server, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PIPE_CONNECTED));
    // An inbound server may not write, its client may not read.
    DWORD done = 99;
    char byte = 0;
    EXPECT_FALSE(WriteFile(server, "x", 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(ReadFile(client, &byte, 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(done, 0u);
}

TEST_F(NamedPipes, MessagesAreReadWholeOrWithMoreData) {
    HANDLE server = Server();
    HANDLE client = Client();
    DWORD mode = PIPE_READMODE_MESSAGE;
    ASSERT_TRUE(SetNamedPipeHandleState(client, &mode, nullptr, nullptr));
    const char16_t close[] = u"Close";
    DWORD written = 0;
    // The char16_t array includes its terminator: 6 units of 2 bytes make 12.
    ASSERT_TRUE(WriteFile(client, close, sizeof(close), &written, nullptr));
    EXPECT_EQ(written, 12u);
    ASSERT_TRUE(Write(client, "second"));

    DWORD total = 0, left = 0, peeked = 0;
    // total 18 is 12 plus the 6 bytes of "second", left 12 is what remains of the first message,
    // and peeked is 0 because no buffer was given.
    ASSERT_TRUE(PeekNamedPipe(server, nullptr, 0, &peeked, &total, &left));
    EXPECT_EQ(total, 18u);
    EXPECT_EQ(left, 12u);
    EXPECT_EQ(peeked, 0u);

    BYTE buffer[16];
    std::memset(buffer, 0xCC, sizeof(buffer));
    DWORD read = 0;
    SetLastError(0);
    // Reading 4 bytes of a 12-byte message returns 4 and fails with ERROR_MORE_DATA; the 0xCC byte
    // after them shows nothing more was written.
    EXPECT_FALSE(ReadFile(server, buffer, 4, &read, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MORE_DATA));
    EXPECT_EQ(read, 4u);
    EXPECT_EQ(buffer[4], 0xCC);
    ASSERT_TRUE(ReadFile(server, buffer + 4, 12, &read, nullptr));
    EXPECT_EQ(read, 8u);  // the rest of the first message only
    EXPECT_EQ(std::memcmp(buffer, close, sizeof(close)), 0);
    // The second message comes whole.
    ASSERT_TRUE(ReadFile(server, buffer, 16, &read, nullptr));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), read), "second");
}

TEST_F(NamedPipes, ByteModeJoinsMessagesAndMessageModeNeedsAMessagePipe) {
    HANDLE server = Server(PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE);  // the server reads bytes
    HANDLE client = Client();
    ASSERT_TRUE(Write(client, "ab"));
    ASSERT_TRUE(Write(client, "cde"));
    char buffer[8] = {};
    DWORD read = 0;
    // A byte read runs across message boundaries: "ab" and "cd" fill the 4 bytes, leaving "e".
    ASSERT_TRUE(ReadFile(server, buffer, 4, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "abcd");
    ASSERT_TRUE(ReadFile(server, buffer, 8, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "e");

    Close(client);
    Close(server);
    HANDLE bytes = Server(PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE);
    DWORD mode = PIPE_READMODE_MESSAGE;
    SetLastError(0);
    // Message read mode on a byte-type pipe is refused.
    EXPECT_FALSE(SetNamedPipeHandleState(bytes, &mode, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    DWORD count = 1;
    mode = PIPE_READMODE_BYTE;
    // Passing a collection count is refused, even with byte read mode.
    EXPECT_FALSE(SetNamedPipeHandleState(bytes, &mode, &count, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    HANDLE file = Keep(CreateFileW(u"C:\\plain.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    // A disk file is no pipe, so the call fails with ERROR_INVALID_HANDLE.
    EXPECT_FALSE(SetNamedPipeHandleState(file, &mode, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST_F(NamedPipes, AServerThreadReadsWhatTheClientSends) {
    HANDLE server = Server();
    std::string received;
    // server and received are captured by reference; received is read only after the thread has
    // ended.
    HANDLE thread = tam::test::StartThread([&] {
        // The client may have come, or come and gone, before the server asks:
        // what it sent waits to be read all the same.
        if (!ConnectNamedPipe(server, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED &&
            GetLastError() != ERROR_NO_DATA)
            return DWORD(1);
        char buffer[64];
        DWORD read = 0;
        while (ReadFile(server, buffer, sizeof(buffer), &read, nullptr)) received.append(buffer, read);
        return GetLastError();
    });
    HANDLE client = Client();
    ASSERT_NE(client, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(Write(client, "hello "));
    ASSERT_TRUE(Write(client, "there"));
    // Closing the client ends the server's reads with ERROR_BROKEN_PIPE once the data has been
    // drained.
    Close(client);
    ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    EXPECT_EQ(code, DWORD(ERROR_BROKEN_PIPE));  // the reads end when the client has gone
    EXPECT_EQ(received, "hello there");
    // The server cannot write to a client that has gone, nor connect it again.
    EXPECT_FALSE(Write(server, "late"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_DATA));
    EXPECT_FALSE(ConnectNamedPipe(server, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_DATA));
}

TEST_F(NamedPipes, TheClientSeesTheServerGoAndTheNameGoesWithIt) {
    HANDLE server = Server();
    HANDLE client = Client();
    // Data written before the server closes is still delivered, and only the next read sees the
    // broken pipe.
    ASSERT_TRUE(Write(server, "bye"));
    Close(server);
    char buffer[8];
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(client, buffer, sizeof(buffer), &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "bye");
    EXPECT_FALSE(ReadFile(client, buffer, sizeof(buffer), &read, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BROKEN_PIPE));
    EXPECT_EQ(read, 0u);
    EXPECT_FALSE(Write(client, "x"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_DATA));
    // With its only instance closed, the pipe name no longer exists.
    EXPECT_FALSE(WaitNamedPipeW(kPipe, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST_F(NamedPipes, ADisconnectCutsTheClientOffUntilTheNextConnect) {
    HANDLE server = Server();
    char buffer[8];
    DWORD read = 0;
    // Before any client connects, the instance is listening, and both reads and disconnects fail
    // with ERROR_PIPE_LISTENING.
    EXPECT_FALSE(ReadFile(server, buffer, sizeof(buffer), &read, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PIPE_LISTENING));
    EXPECT_FALSE(DisconnectNamedPipe(server));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PIPE_LISTENING));

    HANDLE first = Client();
    ASSERT_TRUE(Write(first, "lost"));
    // The disconnect discards the unread "lost" and cuts off the first client.
    ASSERT_TRUE(DisconnectNamedPipe(server));
    EXPECT_FALSE(Write(first, "x"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PIPE_NOT_CONNECTED));
    EXPECT_FALSE(ReadFile(server, buffer, sizeof(buffer), &read, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PIPE_NOT_CONNECTED));
    // Until ConnectNamedPipe the instance takes no client.
    EXPECT_EQ(Client(), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PIPE_BUSY));

    // The thread waits in ConnectNamedPipe, and WaitNamedPipeW returns only once the instance
    // takes clients again, which puts the open after the connect.
    HANDLE connector = tam::test::StartThread([&] { return DWORD(ConnectNamedPipe(server, nullptr)); });
    ASSERT_TRUE(WaitNamedPipeW(kPipe, NMPWAIT_WAIT_FOREVER));
    HANDLE second = Client();
    ASSERT_NE(second, INVALID_HANDLE_VALUE);
    ASSERT_EQ(WaitForSingleObject(connector, INFINITE), WAIT_OBJECT_0);
    DWORD connected = 0;
    GetExitCodeThread(connector, &connected);
    CloseHandle(connector);
    EXPECT_EQ(connected, DWORD(TRUE));
    ASSERT_TRUE(Write(second, "new"));
    ASSERT_TRUE(ReadFile(server, buffer, sizeof(buffer), &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "new");  // nothing of the first connection is left
    EXPECT_FALSE(Write(first, "x"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PIPE_NOT_CONNECTED));
}

TEST_F(NamedPipes, ClosingTheServerEndStopsItsWait) {
    // Made without Keep, because the test closes this handle itself and TearDown must not close it
    // a second time.
    HANDLE server = CreateNamedPipeW(kPipe, PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    // A manual-reset event that tells the test the thread has started.
    HANDLE started = Keep(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    HANDLE waiter = tam::test::StartThread([&] {
        SetEvent(started);
        return ConnectNamedPipe(server, nullptr) ? DWORD(0) : GetLastError();
    });
    WaitForSingleObject(started, INFINITE);
    // On the virtual clock the sleep ends only once the waiter is blocked.
    Sleep(1);
    // Closing the handle while another thread waits in ConnectNamedPipe ends that wait with
    // ERROR_OPERATION_ABORTED.
    CloseHandle(server);
    ASSERT_EQ(WaitForSingleObject(waiter, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(waiter, &code);
    CloseHandle(waiter);
    EXPECT_EQ(code, DWORD(ERROR_OPERATION_ABORTED));
}

TEST_F(NamedPipes, WaitNamedPipeTimesOutOnTheMachineClock) {
    SetLastError(0);
    EXPECT_FALSE(WaitNamedPipeW(kPipe, 1000));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(WaitNamedPipeW(u"C:\\listener", 1000));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_BAD_PATHNAME));

    Server();
    const DWORD start = GetTickCount();
    EXPECT_TRUE(WaitNamedPipeW(kPipe, 20000));  // listening: at once
    // A wait that returns at once takes no virtual time.
    EXPECT_EQ(GetTickCount(), start);
    // The client takes the only instance, so the next wait can only time out.
    Client();
    const auto realStart = std::chrono::steady_clock::now();
    EXPECT_FALSE(WaitNamedPipeW(kPipe, 20000));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SEM_TIMEOUT));
    // The full 20000 ms pass on the machine clock while less than 2 s of real time go by.
    EXPECT_EQ(GetTickCount() - start, 20000u);
    EXPECT_LT(tam::test::RealMsSince(realStart), 2000);
    // The default wait is the pipe's own (50 ms when the server gave none).
    EXPECT_FALSE(WaitNamedPipeW(kPipe, NMPWAIT_USE_DEFAULT_WAIT));
    // 20000 from the earlier wait plus the 50 ms default.
    EXPECT_EQ(GetTickCount() - start, 20050u);
}

}  // namespace
