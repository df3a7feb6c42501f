// Ids of the dialog that holds an up-down control with its edit, progress
// bars and a trackbar, made from its template.
#pragma once

#define IDD_SPIN_AND_BARS 110

#define IDC_COPIES 1019
#define IDC_COPIES_SPIN 1020
#define IDC_LEVEL_SPIN 1021
#define IDC_PROGRESS 1105
#define IDC_PROGRESS_SMOOTH 1106
#define IDC_PROGRESS_VERTICAL 1107
#define IDC_SLIDER 1108
