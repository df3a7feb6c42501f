// The Open and Save As dialog (template FILEOPENORD of comdlg32.rc): the
// files of a folder of the machine, its subfolders, the file types, and the
// name a person types or picks.
//
// The dialog browses by changing the current directory, as Windows' file
// dialogs do (GetSaveFileNameW puts it back for OFN_NOCHANGEDIR). The file
// list (lst1) shows the folder's files that match the type chosen in cmb1
// (or a pattern typed), without hidden and system files unless
// OFN_FORCESHOWHIDDEN; the folder list (lst2) shows "[..]" (but at a drive's
// root) and "[name]" for each subfolder, and stc1 the folder's path.
// Choosing a file puts its name in the edit (edt1); a double click chooses
// it and presses OK; a double click on a folder, or OK while the folder list
// has the focus, opens it. Read only (chx1) is hidden by OFN_HIDEREADONLY,
// Help (pshHelp) shown by OFN_SHOWHELP: it sends the owner the message
// registered as HELPMSGSTRING with the OPENFILENAMEW.
//
// OK takes the name in the edit (or the file picked):
//   a name holding * or ?        becomes the pattern of the file list
//   the name of a folder          opens that folder
//   a name without an extension   gets lpstrDefExt after a dot (a name
//                                 ending in a dot loses the dot instead)
// and then, unless OFN_NOVALIDATE, checks it, each failure told in a
// message box captioned as the dialog, the dialog staying open:
//   a name with < > | " * ?          "... The file name is not valid."
//   OFN_PATHMUSTEXIST                "... Path does not exist."
//   OFN_FILEMUSTEXIST                "... File not found."
//   OFN_CREATEPROMPT, no such file   "... Do you want to create it?" (Yes, No)
//   Save As, OFN_OVERWRITEPROMPT     "... already exists. Do you want to
//     and the file exists            replace it?" (Yes, No)
//   OFN_NOREADONLYRETURN and a       "... is read-only."
//     read-only file
// A No keeps the dialog open with the name selected in the edit.
#include <dlgs.h>

#include <algorithm>
#include <string>
#include <vector>

#include "comdlg32/commondialogs.h"
#include "comdlg32/filedialog.h"

namespace w32 {

namespace {

struct FileDialog {
    FileDialogRequest* request = nullptr;
    std::vector<std::u16string> patterns;
    UINT helpMessage = 0;
};

FileDialog* DialogOf(HWND dialog) { return reinterpret_cast<FileDialog*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

std::u16string TextOf(HWND window) {
    std::u16string text(size_t(std::max(GetWindowTextLengthW(window), 0)) + 1, u'\0');
    text.resize(size_t(GetWindowTextW(window, text.data(), int(text.size()))));
    return text;
}

std::u16string ListText(HWND list, int index) {
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, WPARAM(index), 0);
    if (length == LB_ERR) return {};
    std::u16string text(size_t(length) + 1, u'\0');
    text.resize(size_t(SendMessageW(list, LB_GETTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

std::u16string CurrentFolder() {
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    std::u16string folder(needed, u'\0');
    folder.resize(GetCurrentDirectoryW(needed, folder.data()));
    return folder;
}

DWORD Attributes(const std::u16string& path) { return GetFileAttributesW(path.c_str()); }
bool IsFolder(const std::u16string& path) {
    const DWORD a = Attributes(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::u16string FullPath(const std::u16string& name) {
    const DWORD needed = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (!needed) return {};
    std::u16string full(needed, u'\0');
    full.resize(GetFullPathNameW(name.c_str(), needed, full.data(), nullptr));
    return full;
}

void FillLists(HWND dialog, FileDialog& d) {
    const std::u16string folder = CurrentFolder();
    SetDlgItemTextW(dialog, stc1, folder.c_str());
    HWND files = GetDlgItem(dialog, lst1), folders = GetDlgItem(dialog, lst2);
    SendMessageW(files, LB_RESETCONTENT, 0, 0);
    SendMessageW(folders, LB_RESETCONTENT, 0, 0);
    if (folder.size() > 3) SendMessageW(folders, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"[..]"));
    const bool showHidden = d.request->flags & OFN_FORCESHOWHIDDEN;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + (folder.back() == u'\\' ? u"*" : u"\\*")).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::u16string name = found.cFileName;
        if (name == u"." || name == u"..") continue;
        if (!showHidden && (found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))) continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            const std::u16string shown = u"[" + name + u"]";
            SendMessageW(folders, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
        } else if (MatchesAny(name, d.patterns)) {
            SendMessageW(files, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

void UsePatterns(HWND dialog, FileDialog& d, std::vector<std::u16string> patterns) {
    d.patterns = patterns.empty() ? std::vector<std::u16string>{u"*.*"} : std::move(patterns);
    FillLists(dialog, d);
}

void SelectName(HWND dialog) {
    HWND edit = GetDlgItem(dialog, edt1);
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edit), TRUE);
    SendMessageW(edit, EM_SETSEL, 0, -1);
}

bool OpenFolder(HWND dialog, FileDialog& d, const std::u16string& folder) {
    if (!SetCurrentDirectoryW(folder.c_str())) return false;
    FillLists(dialog, d);
    SetDlgItemTextW(dialog, edt1, u"");
    return true;
}

int Tell(HWND dialog, const FileDialog& d, const std::u16string& text, UINT style) {
    return MessageBoxW(dialog, text.c_str(), d.request->caption.c_str(), style);
}

// The checks of the name chosen: true when the dialog may end with it.
bool Acceptable(HWND dialog, FileDialog& d, const std::u16string& shown, const std::u16string& full) {
    const DWORD flags = d.request->flags;
    if (flags & OFN_NOVALIDATE) return true;
    const size_t nameAt = full.find_last_of(u'\\') + 1;
    if (full.empty() || shown.find_first_of(u"<>|\"*?") != std::u16string::npos || nameAt >= full.size()) {
        Tell(dialog, d, shown + u"\nThe file name is not valid.", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const std::u16string folder = nameAt <= 3 ? full.substr(0, nameAt) : full.substr(0, nameAt - 1);
    if ((flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !IsFolder(folder)) {
        Tell(dialog, d, shown + u"\nPath does not exist.\nCheck the path and try again.", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const DWORD attributes = Attributes(full);
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists && (flags & OFN_FILEMUSTEXIST)) {
        Tell(dialog, d, shown + u"\nFile not found.\nCheck the file name and try again.", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!exists && (flags & OFN_CREATEPROMPT)) {
        const std::u16string ask = shown + u"\nThis file does not exist.\nDo you want to create it?";
        if (Tell(dialog, d, ask, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    }
    if (exists && d.request->save && (flags & OFN_OVERWRITEPROMPT) &&
        Tell(dialog, d, shown + u" already exists.\nDo you want to replace it?", MB_YESNO | MB_ICONEXCLAMATION) !=
            IDYES)
        return false;
    if (exists && (flags & OFN_NOREADONLYRETURN) && (attributes & FILE_ATTRIBUTE_READONLY)) {
        Tell(dialog, d, shown + u" is read-only.\nUse a different file name.", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

void PressOk(HWND dialog, FileDialog& d) {
    HWND folders = GetDlgItem(dialog, lst2);
    if (GetFocus() == folders) {
        const auto index = int(SendMessageW(folders, LB_GETCURSEL, 0, 0));
        const std::u16string item = ListText(folders, index);
        if (item.size() > 2) OpenFolder(dialog, d, item.substr(1, item.size() - 2));
        return;
    }
    std::u16string name = TextOf(GetDlgItem(dialog, edt1));
    while (!name.empty() && name.front() == u' ') name.erase(0, 1);
    while (!name.empty() && name.back() == u' ') name.pop_back();
    if (name.empty()) {
        SelectName(dialog);
        return;
    }
    if (name.find_first_of(u"*?") != std::u16string::npos && name.find_first_of(u"\\/:") == std::u16string::npos) {
        UsePatterns(dialog, d, SplitPatterns(name));
        SelectName(dialog);
        return;
    }
    if (IsFolder(FullPath(name))) {
        OpenFolder(dialog, d, FullPath(name));
        return;
    }
    const size_t nameAt = name.find_last_of(u"\\/:") == std::u16string::npos ? 0 : name.find_last_of(u"\\/:") + 1;
    const size_t dot = name.find_last_of(u'.');
    const bool finalDot = dot != std::u16string::npos && dot + 1 == name.size() && dot >= nameAt;
    if (finalDot) {
        name.pop_back();
    } else if ((dot == std::u16string::npos || dot < nameAt) && !d.request->defaultExtension.empty()) {
        name += u"." + d.request->defaultExtension;
    }
    const std::u16string full = FullPath(name);
    if (!Acceptable(dialog, d, name, full)) {
        SelectName(dialog);
        return;
    }
    d.request->chosenPath = full;
    d.request->typedFinalDot = finalDot;
    d.request->readOnly = IsDlgButtonChecked(dialog, chx1) == BST_CHECKED;
    d.request->filterIndex = std::max(0, int(SendDlgItemMessageW(dialog, cmb1, CB_GETCURSEL, 0, 0)));
    EndDialog(dialog, IDOK);
}

BOOL Init(HWND dialog, FileDialog* d) {
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(d));
    const FileDialogRequest& request = *d->request;
    SetWindowTextW(dialog, request.caption.c_str());
    HWND types = GetDlgItem(dialog, cmb1);
    for (const FileFilter& filter : request.filters)
        SendMessageW(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(filter.description.c_str()));
    if (!request.filters.empty()) SendMessageW(types, CB_SETCURSEL, WPARAM(request.filterIndex), 0);
    if (request.flags & OFN_HIDEREADONLY) ShowWindow(GetDlgItem(dialog, chx1), SW_HIDE);
    CheckDlgButton(dialog, chx1, request.readOnly ? BST_CHECKED : BST_UNCHECKED);
    d->helpMessage = SetUpHelpButton(dialog, request.flags & OFN_SHOWHELP);
    SetCurrentDirectoryW(request.startFolder.c_str());
    std::vector<std::u16string> patterns;
    if (!request.startPattern.empty())
        patterns = SplitPatterns(request.startPattern);
    else if (!request.filters.empty())
        patterns = request.filters[size_t(request.filterIndex)].patterns;
    UsePatterns(dialog, *d, patterns);
    SetDlgItemTextW(dialog, edt1, request.startName.c_str());
    CentreDialog(dialog, request.owner);
    SelectName(dialog);
    return FALSE;  // the focus is set
}

INT_PTR CALLBACK FileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return Init(dialog, reinterpret_cast<FileDialog*>(lParam));
    FileDialog* d = DialogOf(dialog);
    if (!d || message != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
        case IDOK:
            if (code == BN_CLICKED) PressOk(dialog, *d);
            return TRUE;
        case IDCANCEL:
            if (code == BN_CLICKED) EndDialog(dialog, IDCANCEL);
            return TRUE;
        case pshHelp:
            if (code == BN_CLICKED) PressHelp(dialog, d->helpMessage, d->request->owner, d->request->record);
            return TRUE;
        case lst1: {
            HWND files = reinterpret_cast<HWND>(lParam);
            if (code != LBN_SELCHANGE && code != LBN_DBLCLK) return FALSE;
            const std::u16string item = ListText(files, int(SendMessageW(files, LB_GETCURSEL, 0, 0)));
            if (item.empty()) return TRUE;
            SetDlgItemTextW(dialog, edt1, item.c_str());
            if (code == LBN_DBLCLK) PressOk(dialog, *d);
            return TRUE;
        }
        case lst2: {
            if (code != LBN_DBLCLK) return FALSE;
            HWND folders = reinterpret_cast<HWND>(lParam);
            const std::u16string item = ListText(folders, int(SendMessageW(folders, LB_GETCURSEL, 0, 0)));
            if (item.size() > 2) OpenFolder(dialog, *d, item.substr(1, item.size() - 2));
            return TRUE;
        }
        case cmb1: {
            if (code != CBN_SELCHANGE) return FALSE;
            const auto index = int(SendMessageW(reinterpret_cast<HWND>(lParam), CB_GETCURSEL, 0, 0));
            if (index >= 0 && size_t(index) < d->request->filters.size())
                UsePatterns(dialog, *d, d->request->filters[size_t(index)].patterns);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

}  // namespace

INT_PTR RunFileDialog(FileDialogRequest& request) {
    FileDialog dialog;
    dialog.request = &request;
    return DialogBoxParamW(CommonDialogsInstance(), MAKEINTRESOURCEW(FILEOPENORD), request.owner, FileDialogProc,
                           reinterpret_cast<LPARAM>(&dialog));
}

}  // namespace w32
