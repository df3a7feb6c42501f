// GetOpenFileNameW and GetSaveFileNameW: the Open and Save As dialogs
// (filedialog.cpp) and what they write back into OPENFILENAMEW.
//
// lStructSize is sizeof(OPENFILENAMEW) or OPENFILENAME_SIZE_VERSION_400W
// (else CDERR_STRUCTSIZE); lpstrFile and nMaxFile are required (else
// CDERR_INITIALIZATION); an owner that is no window fails with
// CDERR_DIALOGFAILURE. Hooks, custom templates, multiple selection and the
// include notification (OFN_ENABLEHOOK, OFN_ENABLETEMPLATE,
// OFN_ENABLETEMPLATEHANDLE, OFN_ALLOWMULTISELECT, OFN_ENABLEINCLUDENOTIFY)
// are not supported: CDERR_DIALOGFAILURE with the last error
// ERROR_CALL_NOT_IMPLEMENTED and a line in the debug log. Flags that only
// change how Windows looks or what it records (OFN_EXPLORER,
// OFN_LONGNAMES, OFN_NOLONGNAMES, OFN_ENABLESIZING, OFN_DONTADDTORECENT,
// OFN_NONETWORKBUTTON, OFN_NODEREFERENCELINKS, OFN_SHAREAWARE,
// OFN_NOTESTFILECREATE) change nothing here.
//
// The dialog browses by changing the current directory, and leaves it where
// the person went; OFN_NOCHANGEDIR puts it back, for GetSaveFileNameW only
// (Windows documents the flag as ineffective for GetOpenFileNameW).
//
// Where the dialog starts: the folder of the name lpstrFile holds, when it
// has one that exists (its name is then shown, or, when it holds * or ?,
// used as the pattern of the files listed), else lpstrInitialDir when it
// names a folder, else the current directory. nFilterIndex picks the file
// type (1-based; 0 or past the end is the first). The caption is
// lpstrTitle, or "Open" and "Save As".
//
// When the person chose, lpstrFile gets the full path, nFileOffset where
// its name starts, nFileExtension where the extension after the last dot of
// the name starts (the terminator's index without a dot, 0 when the name
// was typed ending with a dot, which the path leaves out), lpstrFileTitle
// the name (cut to nMaxFileTitle),
// nFilterIndex the type shown, and Flags OFN_READONLY as Read only was
// ticked (unless OFN_HIDEREADONLY hid it) and OFN_EXTENSIONDIFFERENT when
// lpstrDefExt was given and the extension is another. A path longer than
// nMaxFile (counting its terminator) is not written: the call answers FALSE
// with FNERR_BUFFERTOOSMALL, and the first two bytes of lpstrFile hold the
// characters it needs. Cancel answers FALSE with CommDlgExtendedError() 0.
#include <algorithm>
#include <string>

#include "comdlg32/commondialogs.h"
#include "comdlg32/filedialog.h"

namespace w32 {

namespace {

constexpr DWORD kUnsupported = OFN_ENABLEHOOK | OFN_ENABLETEMPLATE | OFN_ENABLETEMPLATEHANDLE |
                               OFN_ALLOWMULTISELECT | OFN_ENABLEINCLUDENOTIFY;

BOOL Fail(DWORD code) {
    SetDialogError(code);
    return FALSE;
}

bool IsFolder(const std::u16string& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::u16string CurrentFolder() {
    DWORD needed = GetCurrentDirectoryW(0, nullptr);
    std::u16string folder(needed, u'\0');
    folder.resize(GetCurrentDirectoryW(needed, folder.data()));
    return folder;
}

// The caller's starting name, read no further than nMaxFile characters.
std::u16string StartingName(const OPENFILENAMEW& ofn) {
    std::u16string name;
    for (DWORD i = 0; i < ofn.nMaxFile && ofn.lpstrFile[i]; ++i) name.push_back(ofn.lpstrFile[i]);
    return name;
}

void ChooseStart(const OPENFILENAMEW& ofn, FileDialogRequest& request) {
    std::u16string name = StartingName(ofn);
    const size_t cut = name.find_last_of(u"\\/:");
    if (cut != std::u16string::npos) {
        std::u16string folder = name.substr(0, cut + 1);
        WCHAR full[MAX_PATH] = {};
        if (GetFullPathNameW(folder.c_str(), MAX_PATH, full, nullptr) && IsFolder(full)) request.startFolder = full;
        name.erase(0, cut + 1);
    }
    if (name.find_first_of(u"*?") != std::u16string::npos)
        request.startPattern = name;
    else
        request.startName = name;
    if (request.startFolder.empty() && ofn.lpstrInitialDir && IsFolder(ofn.lpstrInitialDir)) {
        WCHAR full[MAX_PATH] = {};
        if (GetFullPathNameW(ofn.lpstrInitialDir, MAX_PATH, full, nullptr)) request.startFolder = full;
    }
    if (request.startFolder.empty()) request.startFolder = CurrentFolder();
}

bool SameIgnoringCase(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && CompareStringOrdinal(a.data(), int(a.size()), b.data(), int(b.size()), TRUE) ==
                                       CSTR_EQUAL;
}

BOOL WriteAnswer(OPENFILENAMEW& ofn, const FileDialogRequest& request) {
    const std::u16string& path = request.chosenPath;
    if (path.size() + 1 > ofn.nMaxFile) {
        // The characters needed, in the first two bytes of the buffer.
        ofn.lpstrFile[0] = WCHAR(std::min<size_t>(path.size() + 1, 0xFFFF));
        return Fail(FNERR_BUFFERTOOSMALL);
    }
    std::copy(path.begin(), path.end(), ofn.lpstrFile);
    ofn.lpstrFile[path.size()] = 0;
    const size_t nameAt = path.find_last_of(u'\\') + 1;
    const std::u16string name = path.substr(nameAt);
    const size_t dot = name.find_last_of(u'.');
    ofn.nFileOffset = WORD(nameAt);
    if (request.typedFinalDot || (dot != std::u16string::npos && dot + 1 == name.size()))
        ofn.nFileExtension = 0;
    else if (dot == std::u16string::npos)
        ofn.nFileExtension = WORD(path.size());
    else
        ofn.nFileExtension = WORD(nameAt + dot + 1);
    if (ofn.lpstrFileTitle && ofn.nMaxFileTitle) lstrcpynW(ofn.lpstrFileTitle, name.c_str(), int(ofn.nMaxFileTitle));
    if (!request.filters.empty()) ofn.nFilterIndex = DWORD(request.filterIndex + 1);
    if (!(ofn.Flags & OFN_HIDEREADONLY)) {
        if (request.readOnly)
            ofn.Flags |= OFN_READONLY;
        else
            ofn.Flags &= ~DWORD(OFN_READONLY);
    }
    ofn.Flags &= ~DWORD(OFN_EXTENSIONDIFFERENT);
    if (!request.defaultExtension.empty()) {
        const std::u16string extension = dot == std::u16string::npos ? u"" : name.substr(dot + 1);
        if (!SameIgnoringCase(extension, request.defaultExtension)) ofn.Flags |= OFN_EXTENSIONDIFFERENT;
    }
    return TRUE;
}

BOOL RunFileNameDialog(LPOPENFILENAMEW ofn, bool save) {
    SetDialogError(0);
    if (!ofn || (ofn->lStructSize != sizeof(OPENFILENAMEW) && ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400W))
        return Fail(CDERR_STRUCTSIZE);
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) return Fail(CDERR_INITIALIZATION);
    if (!CheckOwner(ofn->hwndOwner)) return FALSE;
    if (ofn->Flags & kUnsupported) {
        LogDialogLine("flags " + std::to_string(ofn->Flags & kUnsupported) + " of the file dialog are not supported");
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return Fail(CDERR_DIALOGFAILURE);
    }

    FileDialogRequest request;
    request.save = save;
    request.record = ofn;
    request.owner = ofn->hwndOwner;
    request.flags = ofn->Flags;
    request.caption = ofn->lpstrTitle ? ofn->lpstrTitle : (save ? u"Save As" : u"Open");
    request.filters = ReadFilters(ofn->lpstrFilter);
    if (ofn->nFilterIndex >= 1 && ofn->nFilterIndex <= request.filters.size())
        request.filterIndex = int(ofn->nFilterIndex - 1);
    if (ofn->lpstrDefExt) {
        request.defaultExtension = ofn->lpstrDefExt;
        while (!request.defaultExtension.empty() && request.defaultExtension.front() == u'.')
            request.defaultExtension.erase(0, 1);
    }
    request.readOnly = ofn->Flags & OFN_READONLY;
    ChooseStart(*ofn, request);

    const std::u16string before = CurrentFolder();
    const INT_PTR result = RunFileDialog(request);
    const DWORD error = GetLastError();
    // As documented, OFN_NOCHANGEDIR does nothing for the Open dialog.
    if (save && (ofn->Flags & OFN_NOCHANGEDIR)) SetCurrentDirectoryW(before.c_str());
    if (result == IDOK) return WriteAnswer(*ofn, request);
    if (result == IDCANCEL) return FALSE;
    SetLastError(error);
    return Fail(CDERR_DIALOGFAILURE);
}

}  // namespace

}  // namespace w32

BOOL WINAPI GetOpenFileNameW(LPOPENFILENAMEW lpofn) { return w32::RunFileNameDialog(lpofn, false); }

BOOL WINAPI GetSaveFileNameW(LPOPENFILENAMEW lpofn) { return w32::RunFileNameDialog(lpofn, true); }
