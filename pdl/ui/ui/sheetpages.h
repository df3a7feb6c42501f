// The pages a sheet adds when it starts: a table of page templates (the
// document sheet's four pages, the printer sheet's one), turned into one
// PROPSHEETPAGEW each for the templates the language DLL holds and the pages
// this module has, and added to the sheet through its callback.
#pragma once
#include <windows.h>
#include <compstui.h>
#include <prsht.h>

#include <vector>

#include "ui/ui/uicontext.h"

struct PageTemplateEntry {
    WORD templateId;      // the page's dialog template in the language DLL
    WORD titleId;         // the page's title string
    DLGPROC procedure;    // the page's dialog procedure; null while the page does not exist
};

// The document sheet's pages, in order: basic, paper and quality, layout,
// watermark.
#define DOCUMENT_PAGE_COUNT 4
extern const PageTemplateEntry g_DocumentPages[DOCUMENT_PAGE_COUNT];
// The printer sheet's page: the device settings.
extern const PageTemplateEntry g_DevicePage;

// The records of the table's pages the language DLL holds a template of
// and this module has a procedure for, in table order: each with the
// language DLL as its instance, the context as its lParam, the help button,
// its title (when the string loads; kept in the context's title buffers, at
// most 255 characters) and the activation context (when there is one); the
// first record also gets PropSheetPageProc as its callback.
std::vector<PROPSHEETPAGEW> BuildSheetPages(const PageTemplateEntry* table, int count, UiContext* context,
                                            HMODULE languageDll, HANDLE activationContext);

// A sheet's INIT: adds the table's pages to the sheet with its callback,
// stopping at the first that fails, and makes the sheet the context's. 1
// when a page was added; ERR_CPSUI_GETLASTERROR (the last error set) when
// none could be, and the caller then frees the context.
LONG AddSheetPages(PROPSHEETUI_INFO* info, UiContext* context, const PageTemplateEntry* table, int count);
