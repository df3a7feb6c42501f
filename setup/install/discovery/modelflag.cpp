/*
 * Scans every entry for an exact, case-sensitive name match whose key is exactly "1"; a null name
 * answers 0.
 */
#include "setup/install/discovery/modelflag.h"

#include <string_view>

int FindModelFlag(LPCWSTR modelName, const std::vector<ModelEntry>& models) {
    if (!modelName) return 0;
    const std::u16string_view name(modelName);
    for (const ModelEntry& entry : models)
        if (std::u16string_view(entry.deviceModel) == name && std::u16string_view(entry.key) == u"1") return 1;
    return 0;
}
