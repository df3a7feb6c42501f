// GdiplusStartup and GdiplusShutdown: each start-up hands out a token of its
// own and GDI+ stays started while any token is open. A caller that
// suppresses the background thread gets the notification hooks to call
// instead; there is no background work here, so they only hand out and take
// back tokens.
#include <mutex>
#include <set>

#include "gdiplus/gpobjects.h"

using namespace Gdiplus;

namespace {

std::mutex gLock;
std::set<ULONG_PTR> gTokens;
ULONG_PTR gNextToken = 0;

Status WINAPI HookNotifications(ULONG_PTR* token) {
    if (!token) return InvalidParameter;
    std::lock_guard lock(gLock);
    *token = ++gNextToken;
    return Ok;
}

VOID WINAPI UnhookNotifications(ULONG_PTR) {}

}  // namespace

bool w32::gdiplus::Started() {
    std::lock_guard lock(gLock);
    return !gTokens.empty();
}

Status WINAPI Gdiplus::GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input,
                                      GdiplusStartupOutput* output) {
    if (!token || !input) return InvalidParameter;
    if (input->GdiplusVersion != 1 && input->GdiplusVersion != 2) return UnsupportedGdiplusVersion;
    if (input->SuppressBackgroundThread) {
        if (!output) return InvalidParameter;
        output->NotificationHook = HookNotifications;
        output->NotificationUnhook = UnhookNotifications;
    }
    std::lock_guard lock(gLock);
    *token = ++gNextToken;
    gTokens.insert(*token);
    return Ok;
}

VOID WINAPI Gdiplus::GdiplusShutdown(ULONG_PTR token) {
    std::lock_guard lock(gLock);
    gTokens.erase(token);
}
