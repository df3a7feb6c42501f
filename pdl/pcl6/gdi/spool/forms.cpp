// Overlay form files: the forms folder and a form's path, and the job's
// form files: the form being recorded and the form being merged.
#include <windows.h>
#include <strsafe.h>

#include <cstring>
#include <initializer_list>

#include "pcl6/gdi/base/jobsettings.h"
#include "pcl6/gdi/base/pdev.h"
#include "pcl6/gdi/base/spoolfile.h"
#include "pcl6/gdi/spool/forms.h"
#include "pcl6/intrface/rendutil.h"
#include "pcl6/intrface/util.h"

BOOL Form_GetFolder(LPWSTR folder) {
    if (!folder) return FALSE;
    folder[0] = 0;
    const bool publicFolder = GetWindowsVersionClass() != 0;
    WCHAR base[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(publicFolder ? u"PUBLIC" : u"ALLUSERSPROFILE", base, MAX_PATH);
    // GetEnvironmentVariableW returns 0 when the variable is missing, and returns the size it
    // needs (with the terminator) when MAX_PATH is too small. Either case fails instead of
    // building a folder from a partial value.
    if (!length || length >= MAX_PATH) return FALSE;
    return SUCCEEDED(StringCchPrintfW(folder, MAX_PATH, u"%s%s\\Brevant\\Form", base,
                                      publicFolder ? u"" : u"\\Documents"));
}

BOOL Form_FullPath(LPCWSTR name, LPWSTR path) {
    if (!name || !path) return FALSE;
    path[0] = 0;
    // A name that begins with a space or has a drive letter, such as "D:\forms\a", is copied
    // unchanged. Every other name is taken relative to the forms folder.
    if (name[0] == u' ' || (name[0] && name[1] == u':')) return SUCCEEDED(StringCchCopyW(path, MAX_PATH, name));
    WCHAR folder[MAX_PATH];
    if (!Form_GetFolder(folder)) return FALSE;
    // The separator is added only when the name lacks one. Both "a" and "\a" become "<folder>\a".
    return SUCCEEDED(StringCchPrintfW(path, MAX_PATH, u"%s%s%s", folder, name[0] == u'\\' ? u"" : u"\\", name));
}

namespace {

OverlayFormState& Forms(PDEV* pdev) { return pdev->Job.State.Forms; }
// A handle counts as closed when it is either nullptr or INVALID_HANDLE_VALUE. The state resets
// handles to nullptr, while a failed CreateFileW gives INVALID_HANDLE_VALUE.
bool IsOpen(HANDLE handle) { return handle && handle != INVALID_HANDLE_VALUE; }

HANDLE CreateFormFile(LPCWSTR file) {
    DeleteFileW(file);
    return CreateFileW(file, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

void Form_PrepareJob(PDEV* pdev, UINT32* outputFlags) {
    if (!pdev || !outputFlags) return;
    OverlayFormState& forms = Forms(pdev);
    const RendDevmode& job = Job_Settings(pdev);
    const int mode = job.priv.OverlayMode;
    if (mode != 1 && mode != 2) return;
    WCHAR name[256];
    // The name is copied into a fixed buffer of 256 characters. The last character is then forced
    // to 0, so the name is terminated even when the settings' field is not.
    std::memcpy(name, job.priv.FormName, sizeof(name));
    name[255] = 0;
    WCHAR path[MAX_PATH];
    // The job keeps the full path in its form state. A path longer than
    // the settings' name field leaves the job without its form.
    if (!Form_FullPath(name, path) || lstrlenW(path) >= int(sizeof(job.priv.FormName) / sizeof(WCHAR))) {
        Dbg_Print("Overlay form path too long, the form is left out\n");
        return;
    }
    lstrcpynW(forms.FormPath, path, MAX_PATH);
    if (mode == 1) {
        // A merge is flagged only when the form already exists. Without the flag the job prints
        // with no form.
        if (Form_CheckPath(forms.FormPath, FORM_PATH_EXISTS)) *outputFlags |= OUTF_FORM_MERGE;
        return;
    }
    // Recording is flagged even when the folders could not be made. Form_OpenFiles tries to make
    // them once more before it gives up.
    if (!Form_CheckPath(forms.FormPath, FORM_PATH_MAKE_FOLDERS)) Form_ShowFolderMessage();
    *outputFlags |= OUTF_FORM_RECORD;
}

void Form_OpenFiles(PDEV* pdev) {
    if (!pdev) return;
    OverlayFormState& forms = Forms(pdev);
    SpoolState& spool = pdev->Job.State.Spool;
    WCHAR file[MAX_PATH];
    // The file name is built only when a form flag is set. Each later branch is gated by one of
    // the same two flags, so neither uses an unset name.
    if ((spool.OutputFlags & (OUTF_FORM_RECORD | OUTF_FORM_MERGE)) &&
        FAILED(StringCchPrintfW(file, MAX_PATH, u"%s%s", forms.FormPath, FORM_FILE_EXTENSION))) {
        spool.OutputFlags &= ~OUTF_FORM_MERGE;
        return;
    }
    if (spool.OutputFlags & OUTF_FORM_RECORD) {
        HANDLE handle = CreateFormFile(file);
        // A first failure may mean the folders are missing. They are made and creation is tried
        // once more.
        if (handle == INVALID_HANDLE_VALUE && Form_CheckPath(forms.FormPath, FORM_PATH_MAKE_FOLDERS))
            handle = CreateFormFile(file);
        if (handle == INVALID_HANDLE_VALUE) return;  // nothing is recorded
        // The marker and a header to be filled in at the first page.
        std::memset(&forms.FormHeader, 0, sizeof(forms.FormHeader));
        DWORD written = 0;
        WriteFile(handle, FORM_MARKER, FORM_MARKER_SIZE, &written, nullptr);
        WriteFile(handle, &forms.FormHeader, sizeof(forms.FormHeader), &written, nullptr);
        forms.FormWriteHandle = handle;
        // HeaderBuilt is FALSE, so the zeroed header written here is filled in by Form_WriteHeader
        // at the first page.
        forms.HeaderBuilt = FALSE;
        // With a spool file, a replay of one copy writes the first page into the form. Without
        // one, the job's bytes go straight to the form file and no spool file is used.
        if (spool.OutputFlags & OUTF_TO_SPOOL_FILE) {
            // The replay sends the first page, into the form file.
            spool.CopiesToReplay = 1;
        } else {
            spool.CopiesToReplay = 0;
            spool.OutputFlags |= OUTF_FORM_NO_SPOOL | OUTF_TO_FORM_FILE;
        }
    }
    if (spool.OutputFlags & OUTF_FORM_MERGE) {
        HANDLE handle = CreateFileW(file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            char ansi[MAX_PATH];
            Util_WideToAnsi(ansi, file, sizeof(ansi));
            Dbg_Print("Open file '%s' fail!, the last error code is %d\n", ansi, int(GetLastError()));
            spool.OutputFlags &= ~OUTF_FORM_MERGE;
            return;
        }
        forms.FormReadHandle = handle;
        // When the merged form's page marks cannot be found, the handle is closed and set to
        // nullptr. The merge flag is dropped, and Form_CloseFiles then finds nothing left to
        // close.
        if (!Spool_FindPageMarks(pdev, &forms.FormPageStart, &forms.FormPageLength)) {
            CloseHandle(handle);
            forms.FormReadHandle = nullptr;
            spool.OutputFlags &= ~OUTF_FORM_MERGE;
        }
    }
}

void Form_CloseFiles(PDEV* pdev) {
    if (!pdev) return;
    OverlayFormState& forms = Forms(pdev);
    // Each handle is reset to nullptr whether or not it was open, so a second call closes nothing.
    for (HANDLE* handle : {&forms.FormWriteHandle, &forms.FormReadHandle}) {
        if (IsOpen(*handle)) CloseHandle(*handle);
        *handle = nullptr;
    }
}
