// How the pages' lists map onto DEVMODE values: the N-up list's positions
// and the paper source list's positions.
#pragma once
#include <windows.h>

#include "ui/ui/uicontext.h"

// 2 -> 1, 4 -> 2, 8 -> 3, 16 -> 4, 22 -> 5, anything else -> 0.
int NupToListIndex(int nup);
// The other way; anything else -> 1.
int ListIndexToNup(int index);
// Source 0 automatic (7), 1 manual feed (4), 2 tray 1 (1) into
// dmDefaultSource; any other index changes nothing.
void SetDefaultSourceByIndex(int index, UiContext* context);
