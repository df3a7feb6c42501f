// Resources that only the install tests' program holds.
#pragma once

// A host in the place of the install wizard's main dialog: its frame, on
// which the pages are placed.
#define IDD_TEST_WIZARD_HOST 9301
