// The per-sheet context of the user interface: what one printing-preferences
// or printer-properties sheet (or one event) edits. One zero-filled heap
// block, owned by the sheet or event that created it. Pages reach it through
// their window's user word (kContextWindowWord).
#pragma once
#include <windows.h>
#include <prsht.h>

#include "pcl6/intrface/privdevmode.h"

#define DEVMODE_KEY_SLOTS 77
// The most pages a sheet has, and the characters of a page's title (255 and
// the terminator).
#define UI_SHEET_PAGES 4
#define UI_PAGE_TITLE_CHARS 256

// The window word in which a page or dialog keeps its sheet's context: the
// dialog's user word. (Index 8, where a 32-bit dialog keeps it, holds a
// 64-bit dialog's procedure.)
constexpr int kContextWindowWord = DWLP_USER;

struct _DOCUMENTPROPERTYHEADER;

// The callback through which the common property-sheet UI lets a sheet add
// pages and report results.
typedef LONG_PTR(CALLBACK* UiSheetCallback)(HANDLE sheet, UINT function, LPARAM param1, LPARAM param2);

struct UiContext {
    HANDLE hComPropSheet;
    struct _DOCUMENTPROPERTYHEADER* documentHeader;  // the call's header, kept for the commit
    UiDevmode devmode;
    UiSheetCallback pfnComPropSheet;
    // The pages reach the fields only through these two and the key table.
    PrivateDevmode* priv;
    DEVMODEW* pub;
    HANDLE printer;
    DevmodeKeyEntry keyTable[DEVMODE_KEY_SLOTS];
    INT lastPage;                 // 1 basic, 2 paper, 3 layout, 4 watermark; 0 at creation
    WCHAR driverName[MAX_PATH];   // names the language DLL; device name of the defaults
    BOOL applied;                 // the pages' edits were committed
    BOOL deviceSheet;             // 1 printer properties, 0 document properties
    BOOL readOnly;                // the call's mode holds DM_NOPERMISSION
    HMODULE languageDll;
    HMODULE bitmapDll;
    INT silentPrint;              // the device page's silent-printing choice
    DWORD trackerWords[2];        // cleared at creation for the settings change tracker
    // The titles of the sheet's pages, read by the sheet while it shows.
    WCHAR pageTitles[UI_SHEET_PAGES][UI_PAGE_TITLE_CHARS];
};

// A page's WM_INITDIALOG: the context its record (a PROPSHEETPAGEW, the
// message's lParam) carries is kept in the page's user word. The context.
inline UiContext* KeepPageContext(HWND page, LPARAM initParam) {
    auto* record = reinterpret_cast<const PROPSHEETPAGEW*>(initParam);
    auto* context = record ? reinterpret_cast<UiContext*>(record->lParam) : nullptr;
    SetWindowLongPtrW(page, kContextWindowWord, reinterpret_cast<LONG_PTR>(context));
    return context;
}

// The context of a page, from its window's user word.
inline UiContext* UiContextOfPage(HWND page) {
    return reinterpret_cast<UiContext*>(GetWindowLongPtrW(page, kContextWindowWord));
}
