// InitCommonControlsEx: a program names the groups of common controls it
// will make (ICC_* bits), and their classes are registered. The layer has
// the tab control of ICC_TAB_CLASSES, the list view of ICC_LISTVIEW_CLASSES,
// the up-down control of ICC_UPDOWN_CLASS, the progress bar of
// ICC_PROGRESS_CLASS, the trackbar and the tooltips of ICC_BAR_CLASSES, and
// the link control of ICC_LINK_CLASS. Every group is noted as asked, but
// classes the layer does not have stay unregistered, so that making one of
// their windows fails as for an unknown class (ERROR_CANNOT_FIND_WND_CLASS)
// rather than pretending.
//
// The classes are global (CS_GLOBALCLASS), so dialogs of any module find
// them. Registering again is harmless: a class already there stays.
#include <commctrl.h>

#include <atomic>

#include "comctl32/commoncontrols.h"
#include "user32/control.h"

namespace w32 {

namespace {

std::atomic<DWORD> classesAsked{0};

// The classes the layer has, by the group that registers them.
struct GroupClass {
    DWORD group;
    LPCWSTR name;
    WNDPROC proc;
    UINT style;
};
const GroupClass kGroupClasses[] = {
    {ICC_TAB_CLASSES, WC_TABCONTROLW, TabControlWindowProc, CS_DBLCLKS},
    {ICC_LISTVIEW_CLASSES, WC_LISTVIEWW, ListViewWindowProc, CS_DBLCLKS},
    {ICC_UPDOWN_CLASS, UPDOWN_CLASSW, UpDownWindowProc, 0},
    {ICC_PROGRESS_CLASS, PROGRESS_CLASSW, ProgressWindowProc, 0},
    {ICC_BAR_CLASSES, TRACKBAR_CLASSW, TrackbarWindowProc, 0},
    {ICC_BAR_CLASSES, TOOLTIPS_CLASSW, TooltipWindowProc, CS_DBLCLKS | CS_SAVEBITS},
    {ICC_LINK_CLASS, WC_LINK, LinkWindowProc, 0},
};

bool RegisterCommonClass(LPCWSTR name, WNDPROC proc, UINT style) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW | style;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = kControlExtraBytes;  // the control's state (control.h)
    wc.hInstance = CommonControlsInstance();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    if (RegisterClassExW(&wc)) return true;
    return GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

DWORD CommonControlClassesAsked() { return classesAsked.load(); }

HINSTANCE CommonControlsInstance() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&CommonControlsInstance), &module);
    return module;
}

bool RegisterTabControlClass() { return RegisterCommonClass(WC_TABCONTROLW, TabControlWindowProc, CS_DBLCLKS); }

}  // namespace w32

BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
    if (!picce || picce->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    w32::classesAsked.fetch_or(picce->dwICC);
    for (const w32::GroupClass& c : w32::kGroupClasses) {
        if ((picce->dwICC & c.group) && !w32::RegisterCommonClass(c.name, c.proc, c.style)) return FALSE;
    }
    return TRUE;
}

void WINAPI InitCommonControls(void) {
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
}
