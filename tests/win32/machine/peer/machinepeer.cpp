// A second program on a test's machine: the tests of what several processes
// of one machine see of each other start it, and it does one thing through
// the Win32 functions and says what came of it on its standard output (one
// line) before it ends.
//
//   machinepeer reg-set ROOT PATH NAME TEXT   creates the key, sets a REG_SZ value
//   machinepeer reg-delete ROOT PATH           deletes the key and its subkeys
//   machinepeer mutex-wait NAME MS             opens the mutex and waits for it, then
//                                              ends without releasing what it took
//   machinepeer mutex-hold NAME READY          makes or opens the mutex, takes it, sets the
//                                              event READY and waits until it is ended
//   machinepeer load-hold PATH READY           loads the module PATH, sets the event READY
//                                              and waits until it is ended
//   machinepeer mutex-create NAME              makes or opens the mutex asking to own it:
//                                              "made" or "opened" (ERROR_ALREADY_EXISTS)
//   machinepeer semaphore-wait NAME MS         opens the semaphore and waits for it, then
//                                              ends without releasing what it took
//   machinepeer event-create NAME              makes or opens a manual-reset event:
//                                              "made" or "opened"
//   machinepeer event-set NAME                 opens the event and sets it
//   machinepeer event-wait NAME MS             opens the event and waits for it
//   machinepeer print PRINTER                  prints a small raw job: "job ID"
//   machinepeer echo TEXT CODE                 writes TEXT to its standard output handle
//                                              (not a line) and ends with CODE
//   machinepeer identity                       its command line, program path and
//                                              working folder, "|" between them
//   machinepeer shell FILE PARAMETERS          ShellExecuteW of FILE: "answer N"
//   machinepeer usb-write PATH HEX             opens the device PATH for reading and writing
//                                              and writes the bytes HEX (two digits a byte)
//   machinepeer sleep                          waits until it is ended
//   machinepeer after EVENT COMMAND...         waits until the event EVENT is set, then
//                                              does COMMAND
//   machinepeer start PROGRAM                  starts the machine's PROGRAM with "sleep" and no
//                                              standard handles: "started ID"; ends without
//                                              ending it
//
// ROOT is HKLM or HKCU. A wait answers "object0", "abandoned", "timeout" or
// "failed N"; a failed call answers "error N".
//
// It uses the machine it was started on (a program the machine started),
// else the one $TAM_MACHINE names. It ends when the process that started
// it ends (or rather the thread that started it), so that a test that
// crashed leaves no peer behind, waiting for ever and holding the test's
// output open.
#include <shellapi.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "machine/machine.h"
#include "machine/processes.h"
#include "machine/unicode.h"

namespace {

std::u16string Wide(const char* text) { return w32::FromUtf8(text); }

int Answer(const std::string& line, int code = 0) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    return code;
}

int Error(DWORD error) { return Answer("error " + std::to_string(error), 1); }

HKEY Root(const char* name) { return std::strcmp(name, "HKCU") == 0 ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE; }

int WaitAnswer(DWORD result) {
    switch (result) {
        case WAIT_OBJECT_0: return Answer("object0");
        case WAIT_ABANDONED_0: return Answer("abandoned");
        case WAIT_TIMEOUT: return Answer("timeout");
        default: return Answer("failed " + std::to_string(GetLastError()), 1);
    }
}

int SetValue(char** args) {
    HKEY key = nullptr;
    LONG status = RegCreateKeyExW(Root(args[0]), Wide(args[1]).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                                  nullptr);
    if (status != ERROR_SUCCESS) return Error(DWORD(status));
    const std::u16string text = Wide(args[3]);
    status = RegSetValueExW(key, Wide(args[2]).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                            DWORD((text.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? Answer("done") : Error(DWORD(status));
}

int DeleteKey(char** args) {
    const LONG status = RegDeleteTreeW(Root(args[0]), Wide(args[1]).c_str());
    return status == ERROR_SUCCESS ? Answer("done") : Error(DWORD(status));
}

int UsbWrite(const char* path, const char* hex) {
    std::string bytes;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) bytes += char(std::stoi(std::string(hex + i, 2), nullptr, 16));
    HANDLE device = CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (device == INVALID_HANDLE_VALUE) return Error(GetLastError());
    DWORD written = 0;
    const BOOL ok = WriteFile(device, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    const DWORD error = GetLastError();
    CloseHandle(device);
    return ok ? Answer("done") : Error(error);
}

int Print(const char* printerName) {
    HANDLE printer = nullptr;
    std::u16string name = Wide(printerName);
    if (!OpenPrinterW(name.data(), &printer, nullptr)) return Error(GetLastError());
    DOC_INFO_1W info{const_cast<LPWSTR>(u"Peer"), nullptr, const_cast<LPWSTR>(u"RAW")};
    const DWORD job = StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&info));
    if (!job) return Error(GetLastError());
    char bytes[] = "peer job";
    DWORD written = 0;
    WritePrinter(printer, bytes, sizeof(bytes) - 1, &written);
    EndDocPrinter(printer);
    ClosePrinter(printer);
    return Answer("job " + std::to_string(job));
}

int Echo(const char* text, const char* code) {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD written = 0;
    if (!WriteFile(out, text, DWORD(std::strlen(text)), &written, nullptr)) return Error(GetLastError());
    ExitProcess(UINT(std::strtoul(code, nullptr, 0)));
}

int Identity() {
    WCHAR path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    WCHAR folder[MAX_PATH];
    const DWORD folderLength = GetCurrentDirectoryW(MAX_PATH, folder);
    return Answer(w32::ToUtf8(GetCommandLineW()) + "|" + w32::ToUtf8(std::u16string(path, length)) + "|" +
                  w32::ToUtf8(std::u16string(folder, folderLength)));
}

}  // namespace

int Start(const char* program) {
    std::u16string line = u"\"" + Wide(program) + u"\" sleep";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info))
        return Error(GetLastError());
    return Answer("started " + std::to_string(info.dwProcessId));
}

int main(int argc, char** argv) {
    const pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (!w32::Machine::Current().HasDrive()) w32::Machine::Open(w32::Machine::DefaultFolder());
    // A starter that ended before the line above sent no signal: the
    // machine's record of this process names it (a test starts a peer itself
    // and names none, and is there while it does).
    const auto own = w32::ProcessRecordFile::Open(w32::Machine::Current().Folder(), GetCurrentProcessId());
    const pid_t starter = own && own->Record().parentId ? pid_t(own->Record().parentId) : parent;
    if (getppid() != starter) return 3;
    // "after EVENT COMMAND...": the command once the event is set (for at
    // most ten seconds), so that a test can look at this process before
    // the command ends it.
    if (argc > 3 && std::strcmp(argv[1], "after") == 0) {
        HANDLE go = OpenEventW(SYNCHRONIZE, FALSE, Wide(argv[2]).c_str());
        if (!go) return Error(GetLastError());
        if (WaitForSingleObject(go, 10000) != WAIT_OBJECT_0) return Answer("not set", 4);
        CloseHandle(go);
        argv += 2;
        argc -= 2;
    }
    const std::string command = argc > 1 ? argv[1] : "";
    char** args = argv + 2;
    const int count = argc - 2;
    if (command == "reg-set" && count == 4) return SetValue(args);
    if (command == "reg-delete" && count == 2) return DeleteKey(args);
    if (command == "mutex-wait" && count == 2) {
        HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, Wide(args[0]).c_str());
        if (!mutex) return Error(GetLastError());
        return WaitAnswer(WaitForSingleObject(mutex, DWORD(std::strtoul(args[1], nullptr, 0))));
    }
    if (command == "mutex-hold" && count == 2) {
        HANDLE mutex = CreateMutexW(nullptr, FALSE, Wide(args[0]).c_str());
        HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, Wide(args[1]).c_str());
        if (!mutex || !ready) return Error(GetLastError());
        if (WaitForSingleObject(mutex, INFINITE) != WAIT_OBJECT_0) return Error(GetLastError());
        SetEvent(ready);
        Sleep(INFINITE);
        return 0;
    }
    if (command == "load-hold" && count == 2) {
        HMODULE module = LoadLibraryW(Wide(args[0]).c_str());
        HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, Wide(args[1]).c_str());
        if (!module || !ready) return Error(GetLastError());
        SetEvent(ready);
        Sleep(INFINITE);
        return 0;
    }
    if (command == "mutex-create" && count == 1) {
        HANDLE mutex = CreateMutexW(nullptr, TRUE, Wide(args[0]).c_str());
        if (!mutex) return Error(GetLastError());
        return Answer(GetLastError() == ERROR_ALREADY_EXISTS ? "opened" : "made");
    }
    if (command == "semaphore-wait" && count == 2) {
        HANDLE semaphore = OpenSemaphoreW(SYNCHRONIZE, FALSE, Wide(args[0]).c_str());
        if (!semaphore) return Error(GetLastError());
        return WaitAnswer(WaitForSingleObject(semaphore, DWORD(std::strtoul(args[1], nullptr, 0))));
    }
    if (command == "event-create" && count == 1) {
        HANDLE event = CreateEventW(nullptr, TRUE, FALSE, Wide(args[0]).c_str());
        if (!event) return Error(GetLastError());
        return Answer(GetLastError() == ERROR_ALREADY_EXISTS ? "opened" : "made");
    }
    if (command == "event-set" && count == 1) {
        HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, Wide(args[0]).c_str());
        if (!event) return Error(GetLastError());
        return SetEvent(event) ? Answer("done") : Error(GetLastError());
    }
    if (command == "event-wait" && count == 2) {
        HANDLE event = OpenEventW(SYNCHRONIZE, FALSE, Wide(args[0]).c_str());
        if (!event) return Error(GetLastError());
        return WaitAnswer(WaitForSingleObject(event, DWORD(std::strtoul(args[1], nullptr, 0))));
    }
    if (command == "print" && count == 1) return Print(args[0]);
    if (command == "usb-write" && count == 2) return UsbWrite(args[0], args[1]);
    if (command == "echo" && count == 2) return Echo(args[0], args[1]);
    if (command == "identity" && count == 0) return Identity();
    if (command == "shell" && count == 2) {
        const INT_PTR answer = INT_PTR(ShellExecuteW(nullptr, nullptr, Wide(args[0]).c_str(), Wide(args[1]).c_str(),
                                                     nullptr, SW_SHOWNORMAL));
        return Answer("answer " + std::to_string(answer));
    }
    if (command == "start" && count == 1) return Start(args[0]);
    if (command == "sleep" && count == 0) {
        Sleep(INFINITE);
        return 0;
    }
    std::fprintf(stderr, "machinepeer: unknown command\n");
    return 2;
}
