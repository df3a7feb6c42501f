// A printer driver's user-interface DLL with property sheets, for the
// spooler's tests. Every call it gets writes a line "sheetui <what>" to the
// debug log: the sheet callback's reasons ("document INIT"), the page
// callbacks ("layout CREATE") and the pages' notifications ("layout
// APPLY 1").
//
// Printing preferences have two pages from the module's resources, each
// with help (PSP_HASHELP) and PSP_USEICONID without an icon: Layout (its
// callback is the first page's) with the Collate and both-sides check
// boxes, which show and set dmCollate and dmDuplex, and Finishing. Layout's
// PSN_APPLY writes the settings into the caller's out DEVMODE and tells
// the host CPSFUNC_SET_RESULT CPSUI_OK. A size query answers
// sizeof(DEVMODEW). A printer whose name contains "Refusing" fails INIT
// with ERROR_INVALID_DATA after adding a page. Printer properties have one
// page, Device.
#include <windows.h>
#include <commctrl.h>
#include <winddiui.h>

#include <string>

#include "sheetui_res.h"

namespace {

// Set once at process attach; AddPage gives it to every page as hInstance, so the dialog templates
// are loaded from this module's resources.
HINSTANCE module = nullptr;

void Log(const std::string& text) { OutputDebugStringA(("sheetui " + text + "\n").c_str()); }

// Per-sheet state, made at INIT and reached through info->UserData and each page's lParam. It is
// deleted at DESTROY, or at once when INIT fails. devmode is the working copy the Layout page
// shows and edits; it reaches the caller only on Layout's PSN_APPLY.
struct Sheet {
    DOCUMENTPROPERTYHEADER* document = nullptr;
    HANDLE hComPropSheet = nullptr;
    PFNCOMPROPSHEET pfnComPropSheet = nullptr;
    DEVMODEW devmode{};
};

// pszTemplate holds an integer id made by MAKEINTRESOURCEW, so the pointer's value is compared.
// For example, template 100 gives "layout" and any other id gives "?".
std::string PageName(const PROPSHEETPAGEW* page) {
    switch (reinterpret_cast<ULONG_PTR>(page->pszTemplate)) {
        case IDD_SHEETUI_LAYOUT: return "layout";
        case IDD_SHEETUI_FINISH: return "finishing";
        case IDD_SHEETUI_DEVICE: return "device";
        default: return "?";
    }
}

// An unlisted code gives an empty name, so its log line ends in a space, as in "layout ".
std::string NotificationName(UINT code) {
    switch (code) {
        case PSN_SETACTIVE: return "SETACTIVE";
        case PSN_KILLACTIVE: return "KILLACTIVE";
        case PSN_APPLY: return "APPLY";
        case PSN_RESET: return "RESET";
        case PSN_QUERYCANCEL: return "QUERYCANCEL";
        case PSN_HELP: return "HELP";
        default: return "";
    }
}

// PSPCB_ADDREF, PSPCB_RELEASE and PSPCB_CREATE are 0, 1 and 2, which index the names; anything
// higher logs "?". The nonzero result lets the page be created at PSPCB_CREATE.
UINT CALLBACK PageCallback(HWND, UINT message, PROPSHEETPAGEW* page) {
    const char* names[] = {"ADDREF", "RELEASE", "CREATE"};
    Log(PageName(page) + " " + (message <= PSPCB_CREATE ? names[message] : "?"));
    return 1;
}

INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    // Before WM_INITDIALOG stores it, DWLP_USER is still zero, so sheet can be null; every use
    // below checks it.
    auto sheet = reinterpret_cast<Sheet*>(GetWindowLongPtrW(page, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG: {
            auto psp = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
            // Later messages carry no PROPSHEETPAGEW, so the Sheet pointer and the template id are
            // kept on the window. WM_NOTIFY rebuilds the page's name from the property.
            SetWindowLongPtrW(page, DWLP_USER, psp->lParam);
            SetPropW(page, u"SheetUiPage", reinterpret_cast<HANDLE>(reinterpret_cast<ULONG_PTR>(psp->pszTemplate)));
            sheet = reinterpret_cast<Sheet*>(psp->lParam);
            Log(PageName(psp) + " INITDIALOG");
            if (sheet && psp->pszTemplate == MAKEINTRESOURCEW(IDD_SHEETUI_LAYOUT)) {
                CheckDlgButton(page, IDC_SHEETUI_COLLATE, sheet->devmode.dmCollate == DMCOLLATE_TRUE);
                // Any duplex other than simplex checks the box. INIT turns an unset (zero)
                // dmDuplex into DMDUP_SIMPLEX, so an unset value shows unchecked.
                CheckDlgButton(page, IDC_SHEETUI_DUPLEX, sheet->devmode.dmDuplex != DMDUP_SIMPLEX);
            }
            return TRUE;
        }
        case WM_COMMAND:
            // Any button click marks the page changed, which enables the sheet's Apply.
            if (HIWORD(wParam) == BN_CLICKED)
                SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
            return TRUE;
        case WM_NOTIFY: {
            auto notify = reinterpret_cast<const PSHNOTIFY*>(lParam);
            PROPSHEETPAGEW named{};
            named.pszTemplate = reinterpret_cast<LPCWSTR>(GetPropW(page, u"SheetUiPage"));
            // For APPLY and RESET the notification's lParam is appended, as in "layout APPLY 1".
            std::string line = PageName(&named) + " " + NotificationName(notify->hdr.code);
            if (notify->hdr.code == PSN_APPLY || notify->hdr.code == PSN_RESET)
                line += " " + std::to_string(notify->lParam);
            Log(line);
            // Only Layout writes settings; Finishing's notifications are just logged. A checked
            // box always becomes DMDUP_VERTICAL. An incoming DMDUP_HORIZONTAL therefore comes back
            // as vertical after an apply.
            if (notify->hdr.code == PSN_APPLY && sheet && named.pszTemplate == MAKEINTRESOURCEW(IDD_SHEETUI_LAYOUT)) {
                sheet->devmode.dmCollate = IsDlgButtonChecked(page, IDC_SHEETUI_COLLATE) ? DMCOLLATE_TRUE
                                                                                          : DMCOLLATE_FALSE;
                sheet->devmode.dmDuplex = IsDlgButtonChecked(page, IDC_SHEETUI_DUPLEX) ? DMDUP_VERTICAL
                                                                                       : DMDUP_SIMPLEX;
                DOCUMENTPROPERTYHEADER* header = sheet->document;
                // The caller's out DEVMODE is written only when cbOut holds a whole DEVMODEW. A
                // smaller buffer stays untouched, but the result is still set to CPSUI_OK.
                if (header && header->pdmOut && header->cbOut >= sizeof(DEVMODEW))
                    *header->pdmOut = sheet->devmode;
                sheet->pfnComPropSheet(sheet->hComPropSheet, CPSFUNC_SET_RESULT,
                                       reinterpret_cast<LPARAM>(sheet->hComPropSheet), CPSUI_OK);
            }
            // Every notification answers PSNRET_NOERROR, so no page blocks a page change or the
            // closing of the sheet.
            SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
            return TRUE;
        }
        case WM_DESTROY:
            RemovePropW(page, u"SheetUiPage");
            return FALSE;
        default:
            return FALSE;
    }
}

// Returns what the host gives for CPSFUNC_ADD_PROPSHEETPAGEW. Callers take zero as failure and
// read the reason from GetLastError.
LONG_PTR AddPage(PROPSHEETUI_INFO* info, Sheet* sheet, int templateId, DWORD flags, LPCWSTR title = nullptr) {
    PROPSHEETPAGEW page{};
    page.dwSize = sizeof(page);
    page.dwFlags = flags;
    page.hInstance = module;
    page.pszTemplate = MAKEINTRESOURCEW(templateId);
    page.pszTitle = title;
    page.pfnDlgProc = PageProc;
    page.lParam = reinterpret_cast<LPARAM>(sheet);
    page.pfnCallback = PageCallback;
    return info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW, reinterpret_cast<LPARAM>(&page), 0);
}

std::string ReasonName(WORD reason) {
    switch (reason) {
        case PROPSHEETUI_REASON_INIT: return "INIT";
        case PROPSHEETUI_REASON_GET_INFO_HEADER: return "GET_INFO_HEADER";
        case PROPSHEETUI_REASON_DESTROY: return "DESTROY";
        case PROPSHEETUI_REASON_SET_RESULT: return "SET_RESULT";
        // An unnamed reason is logged by its number, as in "reason 5".
        default: return "reason " + std::to_string(reason);
    }
}

// The reasons both sheets share: the title, the result, letting go.
LONG CommonReason(PROPSHEETUI_INFO* info, LPARAM lParam, LPWSTR printerName) {
    // The caller routes every reason except INIT here.
    switch (info->Reason) {
        case PROPSHEETUI_REASON_GET_INFO_HEADER: {
            auto header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
            // The title points at the header's own printer name; it is not copied.
            header->Flags = PSUIHDRF_PROPTITLE;
            header->pTitle = printerName;
            return 1;
        }
        case PROPSHEETUI_REASON_SET_RESULT:
            // Keeps the result the host reports, such as the CPSUI_OK that Layout's PSN_APPLY
            // sets.
            info->Result = ULONG_PTR(reinterpret_cast<SETRESULT_INFO*>(lParam)->Result);
            return 1;
        case PROPSHEETUI_REASON_DESTROY:
            // UserData is cleared after the delete, so a repeated DESTROY deletes null, which does
            // nothing.
            delete reinterpret_cast<Sheet*>(info->UserData);
            info->UserData = 0;
            return 1;
        default:
            // Any other reason fails with ERROR_INVALID_PARAMETER.
            SetLastError(ERROR_INVALID_PARAMETER);
            return ERR_CPSUI_GETLASTERROR;
    }
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) module = instance;
    return TRUE;
}

extern "C" LONG WINAPI DrvDocumentPropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam) {
    // Without info there is no UI, only a size query or a direct copy. Mode 0 or no out DEVMODE
    // answers sizeof(DEVMODEW) and writes it into cbOut. Otherwise pdmIn, or an all-zero DEVMODEW
    // when there is none, is copied out with dmSize set.
    if (!info) {
        auto header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(lParam);
        if (!header) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return ERR_CPSUI_GETLASTERROR;
        }
        if (header->fMode == 0 || !header->pdmOut) {
            header->cbOut = sizeof(DEVMODEW);
            return sizeof(DEVMODEW);
        }
        DEVMODEW settings = header->pdmIn ? *header->pdmIn : DEVMODEW{};
        settings.dmSize = sizeof(DEVMODEW);
        *header->pdmOut = settings;
        return 1;
    }
    Log("document " + ReasonName(info->Reason));
    auto header = reinterpret_cast<DOCUMENTPROPERTYHEADER*>(info->lParamInit);
    // Later reasons still need the printer's name for the title, taken from the header given at
    // INIT.
    if (info->Reason != PROPSHEETUI_REASON_INIT) return CommonReason(info, lParam, header->pszPrinterName);

    auto sheet = new Sheet();
    sheet->document = header;
    sheet->hComPropSheet = info->hComPropSheet;
    sheet->pfnComPropSheet = info->pfnComPropSheet;
    if (header->pdmIn) sheet->devmode = *header->pdmIn;
    sheet->devmode.dmSize = sizeof(DEVMODEW);
    // Both fields are marked so that the DEVMODE written at apply declares collate and duplex,
    // even when pdmIn set neither.
    sheet->devmode.dmFields |= DM_COLLATE | DM_DUPLEX;
    if (!sheet->devmode.dmDuplex) sheet->devmode.dmDuplex = DMDUP_SIMPLEX;
    // Set before the pages are added; every failure path below deletes the Sheet and clears it
    // again.
    info->UserData = reinterpret_cast<ULONG_PTR>(sheet);
    // Any name containing "Refusing" counts, for example "Office Refusing 2".
    const bool refusing =
        header->pszPrinterName && std::u16string(header->pszPrinterName).find(u"Refusing") != std::u16string::npos;
    // As a driver's pages come: with help, and an icon id (none given).
    const DWORD pageFlags = PSP_USECALLBACK | PSP_HASHELP | PSP_USEICONID;
    // Layout is always added first. A refusing printer skips Finishing and fails after that one
    // page, with ERROR_INVALID_DATA. Otherwise a failed AddPage fails INIT with the host's own
    // error.
    if (!AddPage(info, sheet, IDD_SHEETUI_LAYOUT, pageFlags) ||
        (!refusing && !AddPage(info, sheet, IDD_SHEETUI_FINISH, pageFlags | PSP_USETITLE, u"Finishing")) ||
        refusing) {
        // The error is read before the cleanup, and SetLastError puts it back just before
        // returning.
        DWORD error = refusing ? DWORD(ERROR_INVALID_DATA) : GetLastError();
        delete sheet;
        info->UserData = 0;
        SetLastError(error);
        return ERR_CPSUI_GETLASTERROR;
    }
    return 1;
}

// Without info there is no direct-call mode here; the call fails with ERROR_INVALID_PARAMETER.
extern "C" LONG WINAPI DrvDevicePropertySheets(PPROPSHEETUI_INFO info, LPARAM lParam) {
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERR_CPSUI_GETLASTERROR;
    }
    Log("device " + ReasonName(info->Reason));
    auto header = reinterpret_cast<DEVICEPROPERTYHEADER*>(info->lParamInit);
    if (info->Reason != PROPSHEETUI_REASON_INIT) return CommonReason(info, lParam, header->pszPrinterName);
    // document stays null, and the Device page is not Layout, so PageProc never writes settings
    // for this sheet.
    auto sheet = new Sheet();
    sheet->hComPropSheet = info->hComPropSheet;
    sheet->pfnComPropSheet = info->pfnComPropSheet;
    info->UserData = reinterpret_cast<ULONG_PTR>(sheet);
    // Only PSP_USECALLBACK is set, so unlike the document pages the Device page has no help.
    if (AddPage(info, sheet, IDD_SHEETUI_DEVICE, PSP_USECALLBACK)) return 1;
    DWORD error = GetLastError();
    delete sheet;
    info->UserData = 0;
    SetLastError(error);
    return ERR_CPSUI_GETLASTERROR;
}
