// The pages' activation context (activationcontext.h).
#include "ui/ui/activationcontext.h"

#include <mutex>
#include <vector>

#include "ui/res/uires.h"
#include "ui/ui/processlanguage.h"

namespace {

// A module path is read into 260 characters, doubled while it does not fit,
// at most 10 times.
constexpr DWORD kFirstPathChars = 260;
// The tenth try reads into 260 x 2^9 characters; a path that is still longer gives
// INVALID_HANDLE_VALUE.
constexpr int kPathTries = 10;

std::once_flag gMade;
// Made once per process by GetActivationContext; after ReleaseActivationContext it stays
// INVALID_HANDLE_VALUE, because the once flag is already spent.
HANDLE gContext = INVALID_HANDLE_VALUE;

}  // namespace

HANDLE CreateModuleActivationContext(HMODULE module) {
    if (!module) return INVALID_HANDLE_VALUE;
    std::vector<WCHAR> path(kFirstPathChars);
    bool read = false;
    for (int i = 0; i < kPathTries && !read; ++i) {
        const DWORD length = GetModuleFileNameW(module, path.data(), DWORD(path.size()));
        if (length == 0) return INVALID_HANDLE_VALUE;
        // GetModuleFileNameW returns the buffer size when it truncates, so only a shorter length
        // means the whole path was read.
        if (length < path.size()) {
            read = true;
        } else {
            path.resize(path.size() * 2);
        }
    }
    if (!read) return INVALID_HANDLE_VALUE;
    ACTCTXW context{};
    context.cbSize = sizeof(context);
    context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    context.lpSource = path.data();
    // The manifest is read from a resource of `module`, whose path was just read.
    context.lpResourceName = MAKEINTRESOURCEW(IDM_UI_MANIFEST);
    return CreateActCtxW(&context);
}

HANDLE GetActivationContext() {
    std::call_once(gMade, [] { gContext = CreateModuleActivationContext(GetProcessLanguageDll()); });
    return gContext;
}

void ReleaseActivationContext() {
    if (gContext != INVALID_HANDLE_VALUE) ReleaseActCtx(gContext);
    gContext = INVALID_HANDLE_VALUE;
}
