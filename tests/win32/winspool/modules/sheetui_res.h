// Ids of the sheet test module's pages.
#pragma once

#define IDD_SHEETUI_LAYOUT 100
#define IDD_SHEETUI_FINISH 101
#define IDD_SHEETUI_DEVICE 102

#define IDC_SHEETUI_COLLATE 1001
#define IDC_SHEETUI_DUPLEX 1002
#define IDC_SHEETUI_STAPLE 1011
#define IDC_SHEETUI_TRAYS 1021
