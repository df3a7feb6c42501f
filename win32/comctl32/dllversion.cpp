// DllGetVersion of the common controls: which version of them a caller
// gets. As on Windows, that depends on the activation context the calling
// thread has active: inside one whose manifest names the assembly
// Microsoft.Windows.Common-Controls of version 6 the controls are 6.16,
// anywhere else 5.82 (the build number is the system's, 19041, either way).
//
// cbSize must be the size of DLLVERSIONINFO or of DLLVERSIONINFO2 (which
// also gets ullVersion, and dwFlags 0); another size, or a null record,
// answers E_INVALIDARG and fills nothing.
#include <shlwapi.h>

#include "comctl32/commoncontrols.h"
#include "kernel32/actctx.h"

namespace w32 {

namespace {

constexpr DWORD kBuild = 19041;

}  // namespace

DWORD CommonControlsMajorVersion() {
    return ActiveAssemblyVersion(u"Microsoft.Windows.Common-Controls").rfind(u"6.", 0) == 0 ? 6 : 5;
}

}  // namespace w32

extern "C" __attribute__((visibility("default"))) HRESULT CALLBACK DllGetVersion(DLLVERSIONINFO* pdvi) {
    if (!pdvi || (pdvi->cbSize != sizeof(DLLVERSIONINFO) && pdvi->cbSize != sizeof(DLLVERSIONINFO2)))
        return E_INVALIDARG;
    const bool version6 = w32::CommonControlsMajorVersion() == 6;
    pdvi->dwMajorVersion = version6 ? 6 : 5;
    pdvi->dwMinorVersion = version6 ? 16 : 82;
    pdvi->dwBuildNumber = w32::kBuild;
    pdvi->dwPlatformID = DLLVER_PLATFORM_NT;
    if (pdvi->cbSize == sizeof(DLLVERSIONINFO2)) {
        auto* two = reinterpret_cast<DLLVERSIONINFO2*>(pdvi);
        two->dwFlags = 0;
        two->ullVersion = MAKEDLLVERULL(pdvi->dwMajorVersion, pdvi->dwMinorVersion, pdvi->dwBuildNumber, 0);
    }
    return S_OK;
}
