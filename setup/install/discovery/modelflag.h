// Whether a model name belongs to a model whose table entry carries the
// flag "1".
#pragma once
#include <windows.h>

#include <vector>

#include "setup/install/discovery/modelentry.h"

// 1 when an entry whose model name equals `modelName` exactly has the key
// "1"; entries of the same name are all looked at, in order. Else 0.
int FindModelFlag(LPCWSTR modelName, const std::vector<ModelEntry>& models);
