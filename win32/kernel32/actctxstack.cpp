// ActivateActCtx, DeactivateActCtx and GetCurrentActCtx: each thread has a
// stack of active activation contexts, and code running on the thread binds
// to the assemblies of the context on top.
//
// ActivateActCtx pushes the context (holding a reference to it while it is
// on the stack) and answers a cookie that names the frame; a null context
// pushes the empty frame, inside which no context is active. A null cookie
// pointer fails with ERROR_INVALID_PARAMETER, a handle that names no live
// context with ERROR_INVALID_HANDLE.
//
// DeactivateActCtx pops frames in the reverse order of activation. With no
// flags the cookie must be the top frame's. Windows raises an exception for
// a cookie that is not on top; the layer fails instead, leaving the stack as
// it was: ERROR_SXS_EARLY_DEACTIVATION when the cookie is further down,
// ERROR_SXS_INVALID_DEACTIVATION when the thread has no such frame, with a
// line in the debug log. With DEACTIVATE_ACTCTX_FLAG_FORCE_EARLY_DEACTIVATION
// every frame down to and including the cookie's is popped. Other flags fail
// with ERROR_INVALID_PARAMETER.
//
// GetCurrentActCtx answers the top frame's context with a reference added
// (the caller releases it), or null when no context is active.
#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "kernel32/actctx.h"
#include "machine/paths.h"

namespace w32 {

namespace {

struct Frame {
    ActivationContext* context;  // null: the empty frame
    ULONG_PTR cookie;
};

// The thread's frames, bottom first. Contexts still active when the thread
// ends are released then.
struct FrameStack {
    std::vector<Frame> frames;
    ~FrameStack() {
        for (const Frame& frame : frames) ReleaseActivationContext(frame.context);
    }
};

thread_local FrameStack tStack;

std::atomic<ULONG_PTR> nextCookie{0x1000};

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

void PopDownTo(std::vector<Frame>& frames, size_t index) {
    while (frames.size() > index) {
        ReleaseActivationContext(frames.back().context);
        frames.pop_back();
    }
}

}  // namespace

std::u16string ActiveAssemblyVersion(std::u16string_view name) {
    if (tStack.frames.empty() || !tStack.frames.back().context) return {};
    for (const AssemblyReference& dependency : tStack.frames.back().context->dependencies)
        if (NamesEqual(dependency.name, name)) return dependency.version;
    return {};
}

}  // namespace w32

BOOL WINAPI ActivateActCtx(HANDLE hActCtx, ULONG_PTR* lpCookie) {
    using namespace w32;
    if (!lpCookie) return Fail(ERROR_INVALID_PARAMETER);
    ActivationContext* context = nullptr;
    if (hActCtx) {
        context = AcquireActivationContext(hActCtx);
        if (!context) return Fail(ERROR_INVALID_HANDLE);
    }
    const ULONG_PTR cookie = nextCookie.fetch_add(1);
    tStack.frames.push_back(Frame{context, cookie});
    *lpCookie = cookie;
    return TRUE;
}

BOOL WINAPI DeactivateActCtx(DWORD dwFlags, ULONG_PTR ulCookie) {
    using namespace w32;
    if (dwFlags & ~DWORD(DEACTIVATE_ACTCTX_FLAG_FORCE_EARLY_DEACTIVATION)) return Fail(ERROR_INVALID_PARAMETER);
    std::vector<Frame>& frames = tStack.frames;
    auto found = std::find_if(frames.rbegin(), frames.rend(), [&](const Frame& f) { return f.cookie == ulCookie; });
    if (found == frames.rend()) {
        OutputDebugStringA(("activation context: cookie " + std::to_string(ulCookie) +
                            " names no active frame of the thread\n")
                               .c_str());
        return Fail(ERROR_SXS_INVALID_DEACTIVATION);
    }
    const size_t index = size_t(frames.rend() - found) - 1;
    if (index + 1 != frames.size() && !(dwFlags & DEACTIVATE_ACTCTX_FLAG_FORCE_EARLY_DEACTIVATION)) {
        OutputDebugStringA(("activation context: cookie " + std::to_string(ulCookie) + " deactivated before the " +
                            std::to_string(frames.size() - index - 1) + " frames activated after it\n")
                               .c_str());
        return Fail(ERROR_SXS_EARLY_DEACTIVATION);
    }
    PopDownTo(frames, index);
    return TRUE;
}

BOOL WINAPI GetCurrentActCtx(HANDLE* lphActCtx) {
    using namespace w32;
    if (!lphActCtx) return Fail(ERROR_INVALID_PARAMETER);
    *lphActCtx = nullptr;
    if (tStack.frames.empty() || !tStack.frames.back().context) return TRUE;
    ActivationContext* context = tStack.frames.back().context;
    *lphActCtx = AcquireActivationContext(context);
    return TRUE;
}
