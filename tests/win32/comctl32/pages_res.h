// Ids of the property-sheet tests' pages and their controls.
#pragma once

#define IDD_PAGE_GENERAL 100
#define IDD_PAGE_FINISHING 101
#define IDD_PAGE_MISSING 199

#define IDC_STAPLE 1001
#define IDC_NAME 1002
#define IDC_PUNCH 1011

#define IDS_FINISHING_TITLE 300

// A page's icon: 16 by 16, red with a transparent top-left quarter.
#define IDI_PAGE 400

// The manifest resource naming the common controls of version 6.
#define IDM_COMMON_CONTROLS_6 2
