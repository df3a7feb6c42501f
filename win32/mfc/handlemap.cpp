// The window handle maps: which framework object holds each window.
//
// A permanent object is one the program attached (Attach, SubclassWindow
// and what calls them); the map is the process's, so that any thread finds
// a window's object. A temporary object is made by FromHandle for a window
// no object holds; it belongs to the thread that asked and lives until the
// thread's loop goes idle after the window is gone (or the thread ends), so
// a pointer FromHandle gave stays good while its window exists.
#include <memory>
#include <mutex>
#include <unordered_map>

#include "mfc/afxstate.h"

namespace {

std::mutex gMapLock;
std::unordered_map<HWND, CWnd*>& Permanent() {
    static auto* map = new std::unordered_map<HWND, CWnd*>;
    return *map;
}

// The thread's temporary window objects; they never destroy their window.
struct TemporaryWindows {
    std::unordered_map<HWND, std::unique_ptr<CWnd>> objects;
    ~TemporaryWindows() {
        for (auto& entry : objects) entry.second->m_hWnd = nullptr;
    }
};
thread_local TemporaryWindows tTemporary;

thread_local CWnd* tPending = nullptr;

}  // namespace

namespace afx {

void SetPendingWindow(CWnd* wnd) { tPending = wnd; }

CWnd* TakePendingWindow() {
    CWnd* wnd = tPending;
    tPending = nullptr;
    return wnd;
}

}  // namespace afx

CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
    if (!hWnd) return nullptr;
    std::lock_guard lock(gMapLock);
    auto it = Permanent().find(hWnd);
    return it == Permanent().end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    if (!hWnd) return nullptr;
    if (CWnd* wnd = FromHandlePermanent(hWnd)) return wnd;
    auto& slot = tTemporary.objects[hWnd];
    if (!slot) {
        slot = std::make_unique<CWnd>();
        slot->m_hWnd = hWnd;
    }
    return slot.get();
}

void CWnd::DeleteTempMap() {
    for (auto it = tTemporary.objects.begin(); it != tTemporary.objects.end();) {
        if (IsWindow(it->first)) {
            ++it;
            continue;
        }
        it->second->m_hWnd = nullptr;
        it = tTemporary.objects.erase(it);
    }
}

BOOL CWnd::Attach(HWND hWndNew) {
    if (!hWndNew || m_hWnd) return FALSE;
    {
        std::lock_guard lock(gMapLock);
        if (!Permanent().emplace(hWndNew, this).second) return FALSE;
    }
    m_hWnd = hWndNew;
    return TRUE;
}

HWND CWnd::Detach() {
    HWND hWnd = m_hWnd;
    if (hWnd) {
        std::lock_guard lock(gMapLock);
        auto it = Permanent().find(hWnd);
        if (it != Permanent().end() && it->second == this) Permanent().erase(it);
    }
    m_hWnd = nullptr;
    return hWnd;
}
