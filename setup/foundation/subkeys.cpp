// The names of a registry key's sub-keys (subkeys.h).
#include "setup/foundation/subkeys.h"

namespace foundation {

// RegEnumKeyExW writes each name's length into `length`, so it is reset before every index; a name
// that does not fit gives ERROR_MORE_DATA and is skipped.
std::vector<CString> SubkeyNames(HKEY key) {
    std::vector<CString> names;
    WCHAR name[260];
    for (DWORD index = 0;; ++index) {
        DWORD length = 260;
        const LSTATUS status = RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status == ERROR_SUCCESS) names.emplace_back(name);
        else if (status != ERROR_MORE_DATA) break;
    }
    return names;
}

}  // namespace foundation
