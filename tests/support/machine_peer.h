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
#include <string>
#include <vector>

#include "machine/machine.h"
#include "machinesetup/machinesetup.h"

extern char** environ;

namespace tam::test {

inline std::filesystem::path PeerProgram() { return tam::setup::BuiltFolder() / "machinepeer"; }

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

// Runs the peer with `args` to its end; its answer.
inline std::string RunPeer(const std::vector<std::string>& args) { return Peer(args).Answer(); }

}  // namespace tam::test
