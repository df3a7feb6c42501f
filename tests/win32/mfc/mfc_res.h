// Resource ids of the framework's test program and its language module.
#pragma once

// String ids; the resource tests expect loads of IDS_EMPTY and IDS_MISSING to fail.
#define IDS_PRODUCT 100
#define IDS_MODEL_OF 101
#define IDS_PAGES 102
#define IDS_EMPTY 103
#define IDS_MISSING 104
#define IDS_LANGUAGE_ONLY 105
#define IDS_QUESTION 106

// Bitmap ids; the tests expect IDB_PROGRAM to load and IDB_NOWHERE to be found in no module.
#define IDB_PROGRAM 200
#define IDB_NOWHERE 201

#define IDD_SETTINGS 300
#define IDD_PAGE 301
#define IDD_HOST 302
#define IDD_WAIT 303
#define IDD_CLASSED 304
#define IDD_PRINTERS 305

// Control ids the message-map and reflection tests look up in the dialogs above.
#define IDC_NAME 1001
#define IDC_COPIES 1002
#define IDC_DUPLEX 1003
#define IDC_PORTRAIT 1004
#define IDC_LANDSCAPE 1005
#define IDC_POSTER 1006
#define IDC_PAPER 1007
#define IDC_DRAWN 1008
#define IDC_LABEL 1009
#define IDC_APPLY 1010
#define IDC_FRAME 1100
#define IDC_PAGE_EDIT 1011
#define IDC_PROGRESS 1012
#define IDC_LINK 1013
#define IDC_LIST 1014
#define IDC_REMOVE_ONE 1015
