// Whether the driver packages' INF files are in the install source folder.
#include <windows.h>

#include "setup/foundation/devices.h"
#include "setup/foundation/pathguard.h"
#include "setup/foundation/setupconfig.h"

namespace {

// Whether the INF the description names (a path below the install source
// folder, "%Systembit%" for "x64") is a file there; a missing or empty
// text names none.
int IsSourceFile(bool read, LPCWSTR text) {
    if (!read || !text[0]) return 0;
    const CString path = foundation::JoinPath(InstallSourceFolder, foundation::WithSystemBit(text));
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

}  // namespace

int IsInfPackagePresent() {
    WCHAR inf[1024] = {};
    const bool read = GetXmlValueByKey(u"/SERTUP_INFO/INF/Infinpackage", u"PRINTER", inf);
    return IsSourceFile(read, inf);
}

int IsScannerInfPresent(LPCWSTR modelKey) {
    WCHAR inf[1024] = {};
    const bool read = modelKey && GetXmlValueByKey(u"/SERTUP_INFO/SCINF/InfPath", modelKey, inf);
    return IsSourceFile(read, inf);
}
