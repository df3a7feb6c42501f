/*
 * Keeps at most one opener per kind of special path in a map guarded by a mutex. Registering
 * replaces or erases the entry and returns the previous one. Opening copies the opener out under
 * the lock and calls it after the lock is released, so an opener may itself register or open
 * without deadlocking.
 */
#include "kernel32/devicename.h"

#include <map>
#include <mutex>

namespace w32 {

namespace {

std::mutex gLock;
// A function-local static, built on first use.
std::map<PathKind, SpecialPathOpener>& Openers() {
    static std::map<PathKind, SpecialPathOpener> openers;
    return openers;
}

}  // namespace

SpecialPathOpener RegisterSpecialPathOpener(PathKind kind, SpecialPathOpener opener) {
    std::lock_guard lock(gLock);
    SpecialPathOpener previous;
    if (auto it = Openers().find(kind); it != Openers().end()) previous = it->second;
    if (opener) {
        Openers()[kind] = std::move(opener);
    } else {
        Openers().erase(kind);
    }
    return previous;
}

HANDLE OpenSpecialPath(const SpecialOpenRequest& request) {
    SpecialPathOpener opener;
    {
        std::lock_guard lock(gLock);
        auto it = Openers().find(request.kind);
        if (it != Openers().end()) opener = it->second;
    }
    if (!opener) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    return opener(request);
}

}  // namespace w32
