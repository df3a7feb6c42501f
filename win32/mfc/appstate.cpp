// The framework's process state: the application object and its thread,
// the program's module and the current resource module.
//
// The resource module is per thread: a thread that sets one keeps it for
// itself; a thread that has set none uses the application thread's, which
// starts as the program's module. So a page that switches to a bitmap
// module on its thread does not change what another thread that set its
// own loads.
#include <atomic>
#include <mutex>
#include <thread>

#include "mfc/afxstate.h"

namespace {

std::atomic<CWinApp*> gApp{nullptr};
std::mutex gThreadLock;
std::thread::id gApplicationThread = std::this_thread::get_id();

std::atomic<HINSTANCE> gMainResource{nullptr};  // null: the program's module
thread_local HINSTANCE tResource = nullptr;
thread_local bool tResourceSet = false;

}  // namespace

namespace afx {

bool OnApplicationThread() {
    std::lock_guard lock(gThreadLock);
    return gApplicationThread == std::this_thread::get_id();
}

void SetApplicationThread() {
    std::lock_guard lock(gThreadLock);
    gApplicationThread = std::this_thread::get_id();
}

void RegisterApp(CWinApp* app) {
    CWinApp* none = nullptr;
    if (gApp.compare_exchange_strong(none, app)) SetApplicationThread();
}

void UnregisterApp(CWinApp* app) {
    CWinApp* expected = app;
    gApp.compare_exchange_strong(expected, nullptr);
}

CString ProgramTitle() {
    WCHAR path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    CString title(path);
    const int slash = title.ReverseFind(u'\\');
    if (slash >= 0) title = title.Mid(slash + 1);
    const int dot = title.ReverseFind(u'.');
    if (dot > 0) title = title.Left(dot);
    return title;
}

}  // namespace afx

CWinApp* AfxGetApp() { return gApp.load(); }

CWinThread* AfxGetThread() { return afx::OnApplicationThread() ? AfxGetApp() : nullptr; }

CWnd* AfxGetMainWnd() {
    CWinThread* thread = AfxGetThread();
    return thread ? thread->GetMainWnd() : nullptr;
}

LPCWSTR AfxGetAppName() {
    CWinApp* app = AfxGetApp();
    return app ? app->m_pszAppName : nullptr;
}

HINSTANCE AfxGetInstanceHandle() {
    CWinApp* app = AfxGetApp();
    if (app && app->m_hInstance) return app->m_hInstance;
    return GetModuleHandleW(nullptr);
}

HINSTANCE AfxGetResourceHandle() {
    if (tResourceSet && !afx::OnApplicationThread()) return tResource;
    HINSTANCE main = gMainResource.load();
    return main ? main : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE hInstResource) {
    if (afx::OnApplicationThread()) {
        gMainResource.store(hInstResource);
    } else {
        tResource = hInstResource;
        tResourceSet = true;
    }
}

HINSTANCE AfxFindResourceHandle(LPCWSTR lpszName, LPCWSTR lpszType) {
    const DWORD error = GetLastError();
    const HINSTANCE current = AfxGetResourceHandle();
    HINSTANCE found = current;
    if (!FindResourceW(current, lpszName, lpszType)) {
        const HINSTANCE program = AfxGetInstanceHandle();
        if (program != current && FindResourceW(program, lpszName, lpszType)) found = program;
    }
    SetLastError(error);
    return found;
}
