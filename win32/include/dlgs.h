// Ids of the common dialogs' templates and controls, for programs (and
// tests) that find the controls of a common dialog. Only #define lines, so
// that resource scripts can include it.
//
// In the Open and Save As dialog: the file name (edt1), the files of the
// folder (lst1), its subfolders (lst2), the folder shown (stc1), the file
// types (cmb1), Read only (chx1) and Help (pshHelp).
#pragma once

// Templates.
#define FILEOPENORD 1536

// Controls, by kind, numbered from ctlFirst.
#define ctlFirst 0x0400
#define psh1 0x0400
#define psh15 0x040e
#define pshHelp psh15
#define chx1 0x0410
#define stc1 0x0440
#define stc2 0x0441
#define stc3 0x0442
#define stc4 0x0443
#define lst1 0x0460
#define lst2 0x0461
#define cmb1 0x0470
#define cmb2 0x0471
#define edt1 0x0480
