// Objects of registered classes: CoGetClassObject finds the class's
// in-process server under HKEY_CLASSES_ROOT\CLSID\{...}\InprocServer32 (the
// machine's registry, the user's classes before the machine's), loads the
// module with LoadLibraryW and asks its DllGetClassObject for the class
// factory; CoCreateInstance asks the factory for one object.
#include <objbase.h>

#include <cstdio>
#include <string>

#include "machine/registry.h"
#include "machine/unicode.h"
#include "ole32/coinit.h"

namespace {

typedef HRESULT(WINAPI* GetClassObjectRoutine)(REFCLSID, REFIID, LPVOID*);

std::u16string GuidText(const GUID& guid) {
    char text[40];
    std::snprintf(text, sizeof(text), "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(guid.Data1),
                  guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4],
                  guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return w32::FromUtf8(text);
}

// The server module of a class, its environment variables expanded; empty
// when the class has none.
std::u16string ServerOf(const CLSID& clsid) {
    auto registry = w32::Registry::Current();
    if (!registry) return {};
    w32::Registry::Batch batch(*registry);
    const std::u16string below = u"CLSID\\" + GuidText(clsid) + u"\\InprocServer32";
    w32::RegistryKeyPtr key;
    if (auto user = registry->CurrentUser()) key = registry->Find(user, u"Software\\Classes\\" + below);
    if (!key) key = registry->Find(registry->LocalMachine(), u"SOFTWARE\\Classes\\" + below);
    const w32::RegistryValue* value = key ? key->FindValue(u"") : nullptr;
    if (!value || (value->type != REG_SZ && value->type != REG_EXPAND_SZ)) return {};
    std::u16string path(reinterpret_cast<const char16_t*>(value->data.data()), value->data.size() / 2);
    while (!path.empty() && path.back() == 0) path.pop_back();
    if (value->type == REG_EXPAND_SZ) {
        WCHAR expanded[MAX_PATH];
        DWORD length = ExpandEnvironmentStringsW(path.c_str(), expanded, MAX_PATH);
        if (length == 0 || length > MAX_PATH) return {};
        path = expanded;
    }
    return path;
}

}  // namespace

HRESULT WINAPI CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID, REFIID riid, LPVOID* ppv) {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (!w32::IsComInitialized()) return CO_E_NOTINITIALIZED;
    // Only in-process servers are kept.
    if (!(dwClsContext & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
    const std::u16string server = ServerOf(rclsid);
    if (server.empty()) return REGDB_E_CLASSNOTREG;
    HMODULE module = LoadLibraryW(server.c_str());
    if (!module) return HRESULT_FROM_WIN32(GetLastError());
    auto getClassObject = reinterpret_cast<GetClassObjectRoutine>(GetProcAddress(module, "DllGetClassObject"));
    if (!getClassObject) return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
    // The module stays loaded, as COM keeps a server until CoFreeUnusedLibraries.
    return getClassObject(rclsid, riid, ppv);
}

HRESULT WINAPI CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT result = CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(result)) return result;
    result = factory->CreateInstance(pUnkOuter, riid, ppv);
    factory->Release();
    return result;
}
