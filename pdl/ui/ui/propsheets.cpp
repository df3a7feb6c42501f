// The property-sheet entry points: printing preferences
// (DrvDocumentPropertySheets) and printer properties
// (DrvDevicePropertySheets), called by the common property-sheet UI, and by
// the spooler for a document-properties call that shows nothing.
//
// A sheet's INIT adds the pages the language DLL holds templates of and
// this module has (sheetpages.h); the printer sheet's page comes later, so
// that sheet still finds none and fails as for a language DLL without it.
#include <windows.h>
#include <commctrl.h>
#include <winddiui.h>

#include <mutex>

#include "pcl6/intrface/util.h"
#include "ui/ui/devmodemerge.h"
#include "ui/ui/activationcontext.h"
#include "ui/ui/processlanguage.h"
#include "ui/ui/sheetpages.h"
#include "ui/ui/sheets.h"
#include "ui/ui/threadpages.h"

namespace {

constexpr LONG kFailed = ERR_CPSUI_GETLASTERROR;
// Every class of the common controls.
constexpr DWORD kAllCommonControls = 0x3FFF;

// Every return of a sheet entry point deletes a pending temporary file.
struct PendingTempFileCleanup {
    ~PendingTempFileCleanup() { DeletePendingTempFile(); }
};

// A document-properties call that shows nothing: a size query, or the
// context's settings (the printer's, then the caller's in-devmode) written
// into the caller's out-devmode.
LONG DocumentPropertiesWithoutSheet(DOCUMENTPROPERTYHEADER* header) {
    if (!header) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return kFailed;
    }
    const DWORD outCapacity = header->cbOut;
    header->cbOut = UI_DEVMODE_OUT_SIZE;
    if (header->fMode == 0 || !header->pdmOut) return UI_DEVMODE_OUT_SIZE;

    UiContext* context = CreateUiContext(header->hPrinter, header->pdmIn);
    if (!context) return kFailed;
    LONG result = 1;
    if (header->fMode & (DM_UPDATE | DM_COPY)) {
        // The out-devmode is the caller's buffer: only cbOut bytes of it are ours.
        if (!MergeDevmodes(context->pub, header->pdmIn, header->pdmOut, outCapacity)) {
            SetLastError(outCapacity < UI_DEVMODE_OUT_SIZE ? ERROR_INSUFFICIENT_BUFFER : ERROR_INVALID_PARAMETER);
            result = kFailed;
        }
    }
    FreeUiContext(context);
    return result;
}

// The sheet's title and icon.
LONG FillInfoHeader(PROPSHEETUI_INFO_HEADER* infoHeader, LPWSTR printerName) {
    if (!infoHeader) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return kFailed;
    }
    infoHeader->Flags = PSUIHDRF_PROPTITLE;
    infoHeader->pTitle = printerName;
    infoHeader->hInst = GetProcessLanguageDll();
    infoHeader->IconID = UI_SHEET_ICON_ID;
    return 1;
}

// The common controls the pages use, registered once for the process
// inside the pages' activation context, by the entry points that show a
// sheet (never by the calls that show nothing, nor by the per-page events).
void PrepareSheetWindows() {
    static std::once_flag prepared;
    std::call_once(prepared, [] {
        HANDLE activation = GetActivationContext();
        ULONG_PTR cookie = 0;
        const bool activated = activation != INVALID_HANDLE_VALUE && ActivateActCtx(activation, &cookie);
        INITCOMMONCONTROLSEX classes{sizeof(classes), kAllCommonControls};
        InitCommonControlsEx(&classes);
        if (activated) DeactivateActCtx(0, cookie);
    });
}

// INIT: the pages whose templates the language DLL holds are added. A sheet
// that gets no page fails, and the context made for it is freed (no later
// call could find it).
LONG InitSheet(PROPSHEETUI_INFO* info, UiContext* context, const PageTemplateEntry* pages, int count) {
    LoadProcessLanguageDll(context->driverName);
    PrepareSheetWindows();
    const LONG result = AddSheetPages(info, context, pages, count);
    if (result <= 0) {
        const DWORD error = GetLastError();
        FreeUiContext(context);
        info->UserData = 0;
        SetLastError(error);
    }
    return result;
}

}  // namespace

extern "C" LONG WINAPI DrvDocumentPropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam) {
    PendingTempFileCleanup cleanup;
    if (!info) return DocumentPropertiesWithoutSheet(reinterpret_cast<DOCUMENTPROPERTYHEADER*>(lParam));

    auto* header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(info->lParamInit);
    if (!header) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return kFailed;
    }
    auto* context = reinterpret_cast<UiContext*>(info->UserData);
    if (info->Reason == PROPSHEETUI_REASON_INIT && !context) {
        context = CreateUiContext(header->hPrinter, header->pdmIn);
        if (!context) return kFailed;
        context->deviceSheet = FALSE;
    }
    if (context) context->readOnly = (header->fMode & DM_NOPERMISSION) ? TRUE : FALSE;

    switch (info->Reason) {
        case PROPSHEETUI_REASON_INIT:
            context->documentHeader = header;
            return InitSheet(info, context, g_DocumentPages, DOCUMENT_PAGE_COUNT);
        case PROPSHEETUI_REASON_GET_INFO_HEADER:
            return FillInfoHeader(reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam), header->pszPrinterName);
        case PROPSHEETUI_REASON_DESTROY:
            FreeThreadPages();
            FreeUiContext(context);
            info->UserData = 0;
            return 1;
        case PROPSHEETUI_REASON_SET_RESULT: {
            auto* result = reinterpret_cast<SETRESULT_INFO*>(lParam);
            if (!result) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return kFailed;
            }
            ApplyPageSettings(nullptr, context);
            info->Result = ULONG_PTR(result->Result);
            return 1;
        }
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return kFailed;
    }
}

extern "C" LONG WINAPI DrvDevicePropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam) {
    PendingTempFileCleanup cleanup;
    auto* header = info ? reinterpret_cast<DEVICEPROPERTYHEADER*>(info->lParamInit) : nullptr;
    if (!header) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return kFailed;
    }
    auto* context = reinterpret_cast<UiContext*>(info->UserData);
    if (info->Reason == PROPSHEETUI_REASON_INIT && !context) {
        context = CreateUiContext(header->hPrinter, nullptr);
        if (!context) return kFailed;
    }
    if (context) {
        context->deviceSheet = TRUE;
        context->readOnly = (header->Flags & DPS_NOPERMISSION) ? TRUE : FALSE;
    }

    switch (info->Reason) {
        case PROPSHEETUI_REASON_INIT:
            return InitSheet(info, context, &g_DevicePage, 1);
        case PROPSHEETUI_REASON_GET_INFO_HEADER:
            return FillInfoHeader(reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam), header->pszPrinterName);
        case PROPSHEETUI_REASON_DESTROY:
            FreeUiContext(context);
            info->UserData = 0;
            return 1;
        case PROPSHEETUI_REASON_SET_RESULT: {
            auto* result = reinterpret_cast<SETRESULT_INFO*>(lParam);
            if (!result) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return kFailed;
            }
            info->Result = ULONG_PTR(result->Result);
            ApplyPageSettings(nullptr, context);
            return 1;
        }
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return kFailed;
    }
}
