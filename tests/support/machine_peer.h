// A second process on a test's machine: the program of
// tests/win32/machine/peer, started on the current machine's folder with a
// command, for the tests of what the processes of one machine see of each
// other. Its answer is the line it writes to its standard output.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <windows.h>

#include "machine/machine.h"
#include "machine/programimage.h"
#include "machinesetup/machinesetup.h"

extern char** environ;

namespace tam::test {

inline std::filesystem::path PeerProgram() { return tam::setup::BuiltFolder() / "machinepeer"; }

// Puts the peer on the current machine as the program `windowsPath`: an
// image that the machine runs (CreateProcessW, ShellExecuteW) as the peer.
inline void InstallPeerProgram(std::u16string_view windowsPath) {
    const std::filesystem::path host = tam::setup::MachineHostPath(w32::Machine::Current(), windowsPath);
    std::filesystem::create_directories(host.parent_path());
    std::ofstream(host, std::ios::binary) << w32::ProgramImageText(PeerProgram().string());
}

class Peer {
public:
    // Starts the peer with `args` on the current machine.
    explicit Peer(const std::vector<std::string>& args) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("TAM_", 0) != 0) env.push_back(*e);
        env.push_back("TAM_MACHINE=" + w32::Machine::Current().Folder().string());
        std::vector<char*> envp;
        for (auto& entry : env) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string program = PeerProgram().string();
        std::vector<std::string> words = args;
        std::vector<char*> argv{program.data()};
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);

        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_ = fds[0];
    }
    ~Peer() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    pid_t Pid() const { return pid_; }

    // Ends the peer at once, as a crash would.
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

    // Waits for the peer to end and gives its answer without the line end,
    // or "<...>" when it could not run or ended otherwise.
    std::string Answer() {
        if (pid_ <= 0) return "<not started>";
        std::string text;
        char buffer[256];
        ssize_t n;
        while ((n = read(out_, buffer, sizeof(buffer))) > 0) text.append(buffer, size_t(n));
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
        if (!WIFEXITED(status)) return "<killed>";
        while (!text.empty() && text.back() == '\n') text.pop_back();
        return text;
    }

private:
    pid_t pid_ = 0;
    int out_ = -1;
};

// The peer started by the machine (CreateProcessW) as the program
// `windowsPath` (put there with InstallPeerProgram), its command line the
// quoted path and `arguments`. A program still running at the end of the
// test is ended.
class StartedProgram {
public:
    StartedProgram(std::u16string_view windowsPath, std::u16string_view arguments, STARTUPINFOW* startup = nullptr,
                   BOOL inheritHandles = FALSE) {
        std::u16string commandLine = u"\"" + std::u16string(windowsPath) + u"\" " + std::u16string(arguments);
        STARTUPINFOW plain{};
        plain.cb = sizeof(plain);
        started_ = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, inheritHandles, 0, nullptr, nullptr,
                                  startup ? startup : &plain, &info_);
        error_ = started_ ? ERROR_SUCCESS : GetLastError();
    }
    ~StartedProgram() {
        if (!started_) return;
        TerminateProcess(info_.hProcess, 1);
        WaitForSingleObject(info_.hProcess, 10000);
        CloseHandle(info_.hThread);
        CloseHandle(info_.hProcess);
    }
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    bool Started() const { return started_; }
    DWORD Error() const { return error_; }
    HANDLE Process() const { return info_.hProcess; }
    DWORD Id() const { return info_.dwProcessId; }

private:
    BOOL started_ = FALSE;
    DWORD error_ = ERROR_SUCCESS;
    PROCESS_INFORMATION info_{};
};

// Runs the peer with `args` to its end; its answer.
inline std::string RunPeer(const std::vector<std::string>& args) { return Peer(args).Answer(); }

}  // namespace tam::test
