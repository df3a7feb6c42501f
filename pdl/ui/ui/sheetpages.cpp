// The pages a sheet adds when it starts (sheetpages.h).
#include "ui/ui/sheetpages.h"

#include "ui/res/uires.h"
#include "ui/ui/activationcontext.h"
#include "ui/ui/pages/basicpage.h"
#include "ui/ui/pages/devicepage.h"
#include "ui/ui/pages/layoutpage.h"
#include "ui/ui/pages/paperpagestate.h"
#include "ui/ui/resdll.h"
#include "ui/ui/sheets.h"

// The paper, layout and watermark pages and the device page come later:
// until they do, their entries have no procedure and count as absent.
const PageTemplateEntry g_DocumentPages[DOCUMENT_PAGE_COUNT] = {
    {IDD_BASIC_PAGE, IDS_BASIC_TITLE, BasicPageProc},
    {IDD_PAPER_PAGE, IDS_PAPER_TITLE, PaperQualityPageProc},
    {IDD_LAYOUT_PAGE, IDS_LAYOUT_TITLE, LayoutPageProc},
    {IDD_WATERMARK_PAGE, IDS_WATERMARK_TITLE, nullptr},
};

const PageTemplateEntry g_DevicePage = {IDD_DEVICE_PAGE, IDS_DEVICE_TITLE, DeviceSettingsPageProc};

std::vector<PROPSHEETPAGEW> BuildSheetPages(const PageTemplateEntry* table, int count, UiContext* context,
                                            HMODULE languageDll, HANDLE activationContext) {
    std::vector<PROPSHEETPAGEW> pages;
    if (!table || !context || !languageDll) return pages;
    for (int i = 0; i < count && int(pages.size()) < UI_SHEET_PAGES; ++i) {
        const PageTemplateEntry& entry = table[i];
        if (!entry.procedure) continue;
        if (!FindResourceW(languageDll, MAKEINTRESOURCEW(entry.templateId), RT_DIALOG)) continue;
        PROPSHEETPAGEW page{};
        page.dwSize = sizeof(page);
        page.dwFlags = PSP_USEICONID | PSP_HASHELP;
        page.hInstance = languageDll;
        page.pszTemplate = MAKEINTRESOURCEW(entry.templateId);
        page.pfnDlgProc = entry.procedure;
        page.lParam = reinterpret_cast<LPARAM>(context);
        // The title lives in the context, which outlives the sheet's pages.
        LPWSTR title = context->pageTitles[pages.size()];
        title[0] = 0;
        if (LoadStringW(languageDll, entry.titleId, title, UI_PAGE_TITLE_CHARS) > 0) {
            page.dwFlags |= PSP_USETITLE;
            page.pszTitle = title;
        }
        if (activationContext && activationContext != INVALID_HANDLE_VALUE) {
            page.dwFlags |= PSP_USEFUSIONCONTEXT;
            page.hActCtx = activationContext;
        }
        if (pages.empty()) {
            page.dwFlags |= PSP_USECALLBACK;
            page.pfnCallback = PropSheetPageProc;
        }
        pages.push_back(page);
    }
    return pages;
}

LONG AddSheetPages(PROPSHEETUI_INFO* info, UiContext* context, const PageTemplateEntry* table, int count) {
    if (!info || !context || !info->pfnComPropSheet) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERR_CPSUI_GETLASTERROR;
    }
    std::vector<PROPSHEETPAGEW> pages =
        BuildSheetPages(table, count, context, context->languageDll, GetActivationContext());
    if (pages.empty()) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return ERR_CPSUI_GETLASTERROR;
    }
    context->hComPropSheet = info->hComPropSheet;
    context->pfnComPropSheet = reinterpret_cast<UiSheetCallback>(info->pfnComPropSheet);
    size_t added = 0;
    for (PROPSHEETPAGEW& page : pages) {
        if (!info->pfnComPropSheet(info->hComPropSheet, CPSFUNC_ADD_PROPSHEETPAGEW, reinterpret_cast<LPARAM>(&page),
                                   0))
            break;
        ++added;
    }
    // A page the sheet took keeps the context: the sheet goes on with the
    // pages it has. Without one there is no sheet.
    if (added == 0) {
        if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_INVALID_DATA);
        return ERR_CPSUI_GETLASTERROR;
    }
    info->UserData = reinterpret_cast<ULONG_PTR>(context);
    info->Result = 0;
    return 1;
}
