// The spooler's group of a driver's sheet. As on Windows, the spooler is
// the top group of the common property sheet: at INIT it adds the driver's
// sheet callback (CPSFUNC_ADD_PFNPROPSHEETUIW), whose own INIT adds the
// pages; at GET_INFO_HEADER it gives the sheet's title; and the driver's
// CPSFUNC_SET_RESULT reaches it as SET_RESULT, whose result it keeps. A
// driver whose INIT fails fails the spooler's INIT with the driver's last
// error, and nothing is shown.
#include "winspool/sheethost.h"

namespace w32::spool {

namespace {

struct SpoolerGroup {
    PFNPROPSHEETUI driver = nullptr;
    LPARAM header = 0;
    std::u16string title;
};

LONG CALLBACK SpoolerSheet(PPROPSHEETUI_INFO info, LPARAM lParam) {
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERR_CPSUI_GETLASTERROR;
    }
    auto group = reinterpret_cast<SpoolerGroup*>(info->lParamInit);
    switch (info->Reason) {
        case PROPSHEETUI_REASON_INIT:
            if (!info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PFNPROPSHEETUIW,
                                       reinterpret_cast<LPARAM>(group->driver), group->header))
                return ERR_CPSUI_GETLASTERROR;
            return 1;
        case PROPSHEETUI_REASON_GET_INFO_HEADER: {
            auto header = reinterpret_cast<PROPSHEETUI_INFO_HEADER*>(lParam);
            header->Flags = PSUIHDRF_EXACT_PTITLE;
            header->pTitle = group->title.data();
            return 1;
        }
        case PROPSHEETUI_REASON_SET_RESULT:
            info->Result = ULONG_PTR(reinterpret_cast<SETRESULT_INFO*>(lParam)->Result);
            return 1;
        case PROPSHEETUI_REASON_DESTROY:
            return 1;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return ERR_CPSUI_GETLASTERROR;
    }
}

using CommonPropertySheetFunction = LONG(WINAPI*)(HWND, PFNPROPSHEETUI, LPARAM, LPDWORD);

}  // namespace

LONG ShowDriverSheet(HWND owner, PFNPROPSHEETUI driver, LPARAM header, const std::u16string& title) {
    HMODULE host = LoadLibraryW(u"compstui.dll");
    if (!host) return ERR_CPSUI_GETLASTERROR;
    auto common = reinterpret_cast<CommonPropertySheetFunction>(GetProcAddress(host, "CommonPropertySheetUIW"));
    if (!common) {
        DWORD error = GetLastError();
        FreeLibrary(host);
        SetLastError(error);
        return ERR_CPSUI_GETLASTERROR;
    }
    SpoolerGroup group{driver, header, title};
    DWORD result = 0;
    LONG shown = common(owner, SpoolerSheet, reinterpret_cast<LPARAM>(&group), &result);
    DWORD error = GetLastError();
    FreeLibrary(host);
    SetLastError(error);
    return shown;
}

}  // namespace w32::spool
