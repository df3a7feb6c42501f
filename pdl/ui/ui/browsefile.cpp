// The file dialogs (browsefile.h).
#include "ui/ui/browsefile.h"

#include <commdlg.h>

#include "ui/ui/activationcontext.h"

int BrowseForFile(HWND owner, int mode, LPWSTR path, LPCWSTR filter, LPCWSTR title, LPCWSTR currentPath) {
    if (!path) return 0;
    WCHAR file[MAX_PATH] = u"";
    const bool open = mode == 0;
    if (!open && currentPath && *currentPath) lstrcpynW(file, path, MAX_PATH);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrTitle = title;
    // Open needs a file that exists; Save As asks before replacing one.
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOLONGNAMES |
                (open ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT);

    HANDLE context = GetActivationContext();
    ULONG_PTR cookie = 0;
    const bool activated = context != INVALID_HANDLE_VALUE && ActivateActCtx(context, &cookie);
    const BOOL chosen = open ? GetOpenFileNameW(&ofn) : GetSaveFileNameW(&ofn);
    if (activated) DeactivateActCtx(0, cookie);
    if (!chosen) return 0;
    lstrcpynW(path, file, kBrowsePathChars);
    return 1;
}
