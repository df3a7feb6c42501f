// TamsheetUI's events as GDI and the spooler send them for "Korvan Laser":
// the status monitor woken (a window of the class "StatusMonitor" made here)
// or started at the start of each document, the end of each page told to
// Tamrend, the user's settings stored when the printer is initialised, and
// "Close" sent to the two pipe listeners (pipe servers run here) when the
// printer or its driver is deleted.
#include <gtest/gtest.h>
#include <shellapi.h>
#include <winddiui.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pcl6/intrface/privescape.h"
#include "pcl6/intrface/util.h"
#include "print_fixture.h"
#include "shell32/shellexecute.h"
#include "ui/ui/monitor.h"
#include "ui/ui/printerdata.h"

namespace tam::test {
namespace {

// One message the status monitor window got. For WM_COPYDATA, lParam is kept as 0 because it
// points to the sender's record, which is only valid during the call. The record's bytes and
// dwData are copied into data and dataTag instead. tick lets a test measure the gap between two
// messages.
struct MonitorMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD tick;
    std::vector<BYTE> data;  // WM_COPYDATA: the record's bytes
    ULONG_PTR dataTag = 0;
};

// Set by StartStatusMonitor to the fixture's log and cleared in TearDown. MonitorProc uses it
// without a check, so the monitor window may only get these messages while a test that started it
// is running.
std::vector<MonitorMessage>* gMonitorLog = nullptr;

// Records only the wake message and WM_COPYDATA, answering TRUE to each. Every other message goes
// to DefWindowProcW so that creating and destroying the window works.
LRESULT CALLBACK MonitorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == STATUS_MONITOR_WAKE || message == WM_COPYDATA) {
        MonitorMessage seen{message, wParam, message == WM_COPYDATA ? 0 : lParam, GetTickCount(), {}, 0};
        if (message == WM_COPYDATA) {
            const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            const BYTE* bytes = static_cast<const BYTE*>(record->lpData);
            // The bytes are copied now, since the sender's buffer is gone once this call returns.
            seen.data.assign(bytes, bytes + record->cbData);
            seen.dataTag = record->dwData;
        }
        gMonitorLog->push_back(std::move(seen));
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// One named pipe and the thread serving it. The thread appends to messages; the test reads them
// only after gotAll is signalled or the thread has been joined.
struct PipeServer {
    std::u16string name;
    HANDLE pipe = INVALID_HANDLE_VALUE;
    HANDLE thread = nullptr;
    std::vector<std::vector<BYTE>> messages;
    size_t wanted = 0;            // gotAll is set once this many messages came
    HANDLE gotAll = nullptr;
};

// Serves clients one after another: connect, read whole messages until the client closes its end,
// disconnect, then wait for the next client. ERROR_PIPE_CONNECTED (a client came before the
// connect call) and ERROR_NO_DATA both count as a client to go on with.
DWORD WINAPI ServePipe(LPVOID parameter) {
    auto* server = static_cast<PipeServer*>(parameter);
    for (;;) {
        if (!ConnectNamedPipe(server->pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED &&
            GetLastError() != ERROR_NO_DATA)
            return GetLastError();
        // In message mode each successful ReadFile yields one whole message. "Close" in UTF-16
        // with its terminator is 12 bytes, well inside 64. A longer message makes ReadFile fail
        // with ERROR_MORE_DATA, which ends the thread below.
        BYTE buffer[64];
        DWORD read = 0;
        while (ReadFile(server->pipe, buffer, sizeof(buffer), &read, nullptr)) {
            server->messages.emplace_back(buffer, buffer + read);
            // Equality fires the event once, when the count reaches wanted. The event is
            // manual-reset, so it stays signalled for a later wait.
            if (server->messages.size() == server->wanted) SetEvent(server->gotAll);
        }
        // A broken pipe means the client closed its end, so the next client is awaited. Any other
        // error, such as the handle being closed by TearDown, ends the thread with that code.
        if (GetLastError() != ERROR_BROKEN_PIPE) return GetLastError();
        DisconnectNamedPipe(server->pipe);
    }
}

class DriverEvents : public PrintTest {
protected:
    // Each pipe is closed before its thread is joined, so a blocked ConnectNamedPipe or ReadFile
    // fails and the wait can end. The monitor thread leaves its loop on WM_QUIT, and only then is
    // gMonitorLog cleared.
    void TearDown() override {
        for (PipeServer* server : servers_) {
            CloseHandle(server->pipe);  // the server's reads and connects end
            if (server->thread) {
                WaitForSingleObject(server->thread, INFINITE);
                CloseHandle(server->thread);
            }
            if (server->gotAll) CloseHandle(server->gotAll);
            delete server;
        }
        if (monitorThread_) {
            PostThreadMessageW(monitorThreadId_, WM_QUIT, 0, 0);
            WaitForSingleObject(monitorThread_, INFINITE);
            CloseHandle(monitorThread_);
        }
        gMonitorLog = nullptr;
        PrintTest::TearDown();
    }

    // A status monitor window on a thread of its own, pumping its messages.
    void StartStatusMonitor() {
        // The log must be in place before the window exists, since MonitorProc writes through the
        // pointer without a check.
        gMonitorLog = &monitorLog_;
        HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        struct Start {
            HANDLE ready;
        };
        // Static so its address stays valid for the thread after this function returns. The lambda
        // captures nothing, so it can convert to a thread routine and gets its data through the
        // parameter.
        static Start start;
        start.ready = ready;
        monitorThread_ = CreateThread(
            nullptr, 0,
            [](LPVOID parameter) -> DWORD {
                WNDCLASSW windowClass{};
                windowClass.lpfnWndProc = MonitorProc;
                windowClass.lpszClassName = STATUS_MONITOR_CLASS;
                RegisterClassW(&windowClass);
                HWND window = CreateWindowExW(0, STATUS_MONITOR_CLASS, u"Status", 0, 0, 0, 10, 10, nullptr, nullptr,
                                              nullptr, nullptr);
                // Signalled only after the window exists, so the wait below guarantees the driver
                // can find a window of the class before the test goes on.
                SetEvent(static_cast<Start*>(parameter)->ready);
                MSG message;
                while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
                DestroyWindow(window);
                return 0;
            },
            &start, 0, &monitorThreadId_);
        ASSERT_NE(monitorThread_, nullptr);
        ASSERT_EQ(WaitForSingleObject(ready, INFINITE), WAIT_OBJECT_0);
        CloseHandle(ready);
    }

    // A listener on the pipe, taking one message after another.
    PipeServer* Serve(const char16_t* name, DWORD instances = 1) {
        // wanted is 2 because the delete test expects one "Close" from deleting the printer and
        // one from deleting the driver.
        auto* server = new PipeServer;
        server->name = name;
        server->wanted = 2;
        server->gotAll = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        server->pipe = CreateNamedPipeW(name, PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE,
                                        instances, 512, 512, 0, nullptr);
        EXPECT_NE(server->pipe, INVALID_HANDLE_VALUE);
        server->thread = CreateThread(nullptr, 0, ServePipe, server, 0, nullptr);
        servers_.push_back(server);
        return server;
    }

    // Places a file at the host path of the system folder's monitor program, so the driver has a
    // program to start. Without it, no start request is made.
    void PutMonitorProgram() {
        std::filesystem::create_directories(HostPath(u"C:\\Windows\\System32"));
        std::ofstream(HostPath(u"C:\\Windows\\System32\\Tamsheetsm.exe")) << "monitor";
    }

    // sizeof includes the terminator: 6 char16_t, 12 bytes. The expected message therefore carries
    // the trailing zero.
    static std::vector<BYTE> CloseMessage() {
        const char16_t text[] = u"Close";
        const BYTE* bytes = reinterpret_cast<const BYTE*>(text);
        return std::vector<BYTE>(bytes, bytes + sizeof(text));
    }

    // The argument recorded for each DrvEscape call, in call order, since the log was last
    // cleared.
    static std::vector<ULONG> Escapes() {
        std::vector<ULONG> codes;
        for (const w32::DdiCall& call : w32::DdiCallLog())
            if (call.function == "DrvEscape") codes.push_back(call.argument);
        return codes;
    }

    std::vector<MonitorMessage> monitorLog_;
    HANDLE monitorThread_ = nullptr;
    DWORD monitorThreadId_ = 0;
    std::vector<PipeServer*> servers_;
};

// Both messages are checked right after StartDocument returns, so the wake and the copy must both
// have been delivered by then. The copied record is the printer's name, zero-padded to
// STATUS_MONITOR_NAME_BYTES. No program start is requested while a monitor window exists.
TEST_F(DriverEvents, TheStatusMonitorIsWokenThenToldThePrinterAHundredMillisecondsLater) {
    StartStatusMonitor();
    w32::ClearShellExecuteRequests();
    HDC dc = Create(Settings());
    ASSERT_NE(dc, nullptr);
    ASSERT_GT(StartDocument(dc), 0u);
    ASSERT_EQ(monitorLog_.size(), 2u);
    EXPECT_EQ(monitorLog_[0].message, UINT(STATUS_MONITOR_WAKE));
    EXPECT_EQ(monitorLog_[0].wParam, 0u);
    EXPECT_EQ(monitorLog_[0].lParam, 0);
    EXPECT_EQ(monitorLog_[1].message, UINT(WM_COPYDATA));
    EXPECT_EQ(monitorLog_[1].tick - monitorLog_[0].tick, DWORD(STATUS_MONITOR_WAKE_WAIT));
    EXPECT_EQ(monitorLog_[1].dataTag, 0u);
    std::vector<BYTE> expected(STATUS_MONITOR_NAME_BYTES, 0);
    std::memcpy(expected.data(), kKorvanLaser, sizeof(kKorvanLaser));
    EXPECT_EQ(monitorLog_[1].data, expected);
    EXPECT_TRUE(w32::ShellExecuteRequests().empty());
    EXPECT_NE(w32::DebugLogText().find("------Execute sm"), std::string::npos);
    EXPECT_NE(w32::DebugLogText().find("----end sm"), std::string::npos);
    EXPECT_EQ(AbortDoc(dc), 1);
}

// The current folder is set first so the test can show it is unchanged after the driver starts the
// program. The elapsed ticks equal the driver's start wait.
TEST_F(DriverEvents, WithoutAStatusMonitorItsProgramIsStartedInTheSystemFolder) {
    PutMonitorProgram();
    ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\Users"));
    w32::ClearShellExecuteRequests();
    HDC dc = Create(Settings());
    const DWORD before = GetTickCount();
    ASSERT_GT(StartDocument(dc), 0u);
    EXPECT_EQ(GetTickCount() - before, DWORD(STATUS_MONITOR_START_WAIT));
    const auto requests = w32::ShellExecuteRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].file, u"C:\\Windows\\System32\\Tamsheetsm.exe");
    EXPECT_EQ(requests[0].parameters, kKorvanLaser);
    EXPECT_EQ(requests[0].directory, u"C:\\Windows\\System32");
    EXPECT_EQ(requests[0].show, SW_HIDE);
    EXPECT_EQ(requests[0].verb, u"");
    // The application's own folder stays its own.
    WCHAR current[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, current);
    EXPECT_EQ(std::u16string(current), u"C:\\Users");
    EXPECT_EQ(AbortDoc(dc), 1);
}

// No monitor window and no program file: no start request is made, and EndDoc still returns 1.
TEST_F(DriverEvents, AMissingMonitorProgramDoesNotStopTheDocument) {
    w32::ClearShellExecuteRequests();
    const Printed printed = Print(Settings(), 1);
    EXPECT_EQ(printed.endDoc, 1);
    EXPECT_TRUE(w32::ShellExecuteRequests().empty());
}

// Two pages give the same three escapes twice, in the same order.
TEST_F(DriverEvents, EachPageEndTellsTamrendAndAsksForTheWatermark) {
    w32::ClearDdiCallLog();
    Print(Settings(), 2);
    // No watermark: the block and the orientation are asked for, nothing drawn.
    const std::vector<ULONG> page = {ESCAPE_GET_PRINTER_HANDLE, ESCAPE_GET_WATERMARK_BLOCK, ESCAPE_GET_SIDE_MODE};
    std::vector<ULONG> expected = page;
    expected.insert(expected.end(), page.begin(), page.end());
    EXPECT_EQ(Escapes(), expected);
}

// The devmode stored under the user key must equal, byte for byte, the printer's defaults from
// level 8, at the full UiDevmode size.
TEST_F(DriverEvents, AnInitialisedPrinterKeepsTheUsersSettingsAsItsDefaults) {
    // The fixture added the printer: its initialisation stored the settings.
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kKorvanLaser), &printer, nullptr));
    DWORD size = 0;
    LPBYTE stored = ReadPrinterDataBlock(printer, &size, PRINTER_DATA_USER_DEVMODE);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(size, DWORD(sizeof(UiDevmode)));
    DWORD needed = 0;
    GetPrinterW(printer, 8, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    ASSERT_TRUE(GetPrinterW(printer, 8, info.data(), needed, &needed));
    const DEVMODEW* defaults = reinterpret_cast<PRINTER_INFO_8W*>(info.data())->pDevMode;
    ASSERT_NE(defaults, nullptr);
    ASSERT_EQ(defaults->dmSize + defaults->dmDriverExtra, DWORD(sizeof(UiDevmode)));
    EXPECT_EQ(std::memcmp(defaults, stored, sizeof(UiDevmode)), 0);
    // A DEVMODEW's public part is 220 bytes, so the private part that follows starts with "PRIV".
    EXPECT_EQ(std::memcmp(reinterpret_cast<const BYTE*>(defaults) + 220, "PRIV", 4), 0);
    Util_GlobalFree(nullptr, stored);
    ClosePrinter(printer);
}

// Each listener expects one "Close" from deleting the printer and another from deleting the
// driver.
TEST_F(DriverEvents, DeletingThePrinterAndThenTheDriverTellsBothListenersToClose) {
    PipeServer* xps = Serve(XPS_PIPE_NAME);
    PipeServer* duplex = Serve(DUPLEX_PIPE_NAME);
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kKorvanLaser), &printer, &all));
    ASSERT_TRUE(DeletePrinter(printer));
    ClosePrinter(printer);
    ASSERT_TRUE(DeletePrinterDriverExW(nullptr, nullptr, kTamrendDriver, 0, 0)) << GetLastError();
    // Each listener has its two messages (read once the listener gets to them).
    for (PipeServer* server : {xps, duplex}) EXPECT_EQ(WaitForSingleObject(server->gotAll, 5000), WAIT_OBJECT_0);
    // Closing the pipes ends both serving threads. Clearing thread and pipe afterwards keeps
    // TearDown from waiting on or closing them a second time.
    CloseHandle(xps->pipe);
    CloseHandle(duplex->pipe);
    for (PipeServer* server : {xps, duplex}) {
        WaitForSingleObject(server->thread, INFINITE);
        CloseHandle(server->thread);
        server->thread = nullptr;
        server->pipe = INVALID_HANDLE_VALUE;
        EXPECT_EQ(server->messages, (std::vector<std::vector<BYTE>>{CloseMessage(), CloseMessage()}));
    }
}

// One instance with a client already connected leaves the pipe busy for the driver. NotifyXpsPipe
// fails after waiting PIPE_BUSY_WAIT_TOTAL in all. The busy server has no thread; TearDown closes
// its pipe.
TEST_F(DriverEvents, ABusyPipeIsWaitedForTwentySecondsInAllThenLeft) {
    PipeServer* busy = new PipeServer;
    busy->name = XPS_PIPE_NAME;
    busy->pipe = CreateNamedPipeW(XPS_PIPE_NAME, PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE, 1, 0, 0, 0, nullptr);
    servers_.push_back(busy);
    HANDLE other = CreateFileW(XPS_PIPE_NAME, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    const DWORD before = GetTickCount();
    EXPECT_FALSE(NotifyXpsPipe(u"Close"));
    EXPECT_EQ(GetTickCount() - before, DWORD(PIPE_BUSY_WAIT_TOTAL));
    // A pipe nobody listens on drops the message at once.
    EXPECT_FALSE(NotifyDuplexPipe(u"Close"));
    // The duplex pipe was never created here, so its notice fails with no time added.
    EXPECT_EQ(GetTickCount() - before, DWORD(PIPE_BUSY_WAIT_TOTAL));
    CloseHandle(other);
}

}  // namespace
}  // namespace tam::test
