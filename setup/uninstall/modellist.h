// The uninstaller's list of the package's models: each printer model of
// PriName/PriModel, then each fax model of FaxName/FaxModel, in document
// order, as the main dialog reads it once and every page and the worker
// share it.
#pragma once
#include <windows.h>

#include <cstddef>
#include <vector>

#pragma pack(push, 1)
struct UninstallModelEntry {
    WCHAR modelName[256];  // the element's text: the model's printer driver name
    WCHAR key[256];        // its "ID" attribute: the model key
};
#pragma pack(pop)
static_assert(sizeof(UninstallModelEntry) == 1024);
static_assert(offsetof(UninstallModelEntry, key) == 512);

// The longest model name and key the list keeps; a longer text is cut to it.
constexpr int kUninstallModelTextLimit = 127;

// Fills the list from the loaded setup description (empty when it names no
// model or is not loaded).
void LoadUninstallModelList(std::vector<UninstallModelEntry>& models);
