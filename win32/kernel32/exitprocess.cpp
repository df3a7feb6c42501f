// ExitProcess, and the end of a program through the exit hook (exithook.h).
#include <windows.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "kernel32/exithook.h"

namespace w32 {

namespace {

std::mutex gLock;
ExitHook gHook;
void (*gObserver)(UINT) = nullptr;

}  // namespace

ExitHook SetExitHook(ExitHook hook) {
    std::lock_guard lock(gLock);
    ExitHook previous = std::move(gHook);
    gHook = std::move(hook);
    return previous;
}

void SetExitObserver(void (*observer)(UINT)) {
    std::lock_guard lock(gLock);
    gObserver = observer;
}

void EndProcess(UINT exitCode) {
    ExitHook hook;
    void (*observer)(UINT) = nullptr;
    {
        // Both are copied under the lock and called only after it is released, so a hook or
        // observer that calls SetExitHook or SetExitObserver does not deadlock on the
        // non-recursive gLock.
        std::lock_guard lock(gLock);
        hook = gHook;
        observer = gObserver;
    }
    if (hook) hook(exitCode);
    if (observer) observer(exitCode);
    std::fflush(nullptr);
    // _exit runs no atexit handlers or destructors, so the fflush above is what writes buffered
    // stdio output.
    _exit(int(exitCode));
}

}  // namespace w32

void WINAPI ExitProcess(UINT uExitCode) { w32::EndProcess(uExitCode); }
