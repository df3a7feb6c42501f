// The class keys of the printer and scanner device classes that belong to
// the product's models, found by their DriverDesc.
#include <windows.h>

#include "setup/foundation/registryops.h"
#include "setup/foundation/subkeys.h"
#include "setup/foundation/setupconfig.h"

#include <vector>

namespace {

constexpr WCHAR kPrinterClass[] = u"System\\CurrentControlSet\\Control\\Class\\{4D36E979-E325-11CE-BFC1-08002BE10318}";
// DeletePrinterClassKeys lists at most this many sub-keys.
constexpr size_t kMaxListed = 256;

// The key's DriverDesc when it is a text of at most `limit` characters.
bool ReadDriverDesc(const CString& path, size_t limit, CString& description) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    // One character beyond the limit, so the terminator always fits: with 128, 129 characters and
    // 256 bytes offered; a 5-character value with its terminator reports 12 bytes, and text[6] is
    // set to 0.
    std::vector<WCHAR> text(limit + 1, 0);
    DWORD size = DWORD(limit * sizeof(WCHAR)), type = 0;
    const LSTATUS status =
        RegQueryValueExW(key, u"DriverDesc", nullptr, &type, reinterpret_cast<LPBYTE>(text.data()), &size);
    RegCloseKey(key);
    // A value of another type, or one too long for the buffer, counts as no description.
    if (status != ERROR_SUCCESS || type != REG_SZ) return false;
    text[size / sizeof(WCHAR)] = 0;
    description = text.data();
    return true;
}

}  // namespace

int DeletePrinterClassKeys() {
    std::vector<XmlNodeText> models;
    GetXmlChildValues(u"/SERTUP_INFO/MODEL/Model_Info", "type", models);
    HKEY classKey = nullptr;
    // 3 only when the class key cannot be read; every later failure still answers 0.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kPrinterClass, 0, KEY_READ, &classKey) != ERROR_SUCCESS) return 3;
    // The names are taken and the key closed before any deletion, so deleting does not disturb the
    // enumeration.
    const std::vector<CString> names = foundation::SubkeyNames(classKey);
    RegCloseKey(classKey);

    std::vector<CString> listed;
    for (const CString& name : names) {
        CString description;
        if (!ReadDriverDesc(CString(kPrinterClass) + u"\\" + name, 128, description)) continue;
        for (const XmlNodeText& model : models) {
            // An empty model text names no driver.
            if (model.text[0] && description == model.text && listed.size() < kMaxListed) listed.push_back(name);
        }
    }
    // Reopened with full access only to delete.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kPrinterClass, 0, KEY_ALL_ACCESS, &classKey) != ERROR_SUCCESS) return 0;
    // Each deletion's result is ignored, so one failure does not stop the rest.
    for (const CString& name : listed) RegDeleteKeyW(classKey, name);
    RegCloseKey(classKey);
    return 0;
}

void DeleteScannerClassKeys(const CString& classKeyPath, LPCWSTR modelKey) {
    // An empty path or a null model key does nothing.
    if (classKeyPath.IsEmpty() || !modelKey) return;
    WCHAR description[260] = {};
    GetXmlValueByKey(u"/SERTUP_INFO/SCANNERMENT/Element", modelKey, description);
    // A model with no description in the setup data deletes nothing.
    if (!description[0]) return;
    HKEY classKey = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, classKeyPath, 0, KEY_ALL_ACCESS, &classKey) != ERROR_SUCCESS) return;
    const std::vector<CString> names = foundation::SubkeyNames(classKey);
    RegCloseKey(classKey);
    // Each sub-key is checked on its own, reading a DriverDesc of up to 256 characters.
    for (const CString& name : names) DeleteKeyIfDriverDesc(classKeyPath + u"\\" + name, description);
}

void DeleteKeyIfDriverDesc(const CString& keyPath, const CString& description) {
    if (keyPath.IsEmpty() || description.IsEmpty()) return;
    CString found;
    // The whole key goes to DeleteRegistryTreeEx only on an exact, case-sensitive match.
    if (ReadDriverDesc(keyPath, 256, found) && found == description) DeleteRegistryTreeEx(HKEY_LOCAL_MACHINE, keyPath);
}
