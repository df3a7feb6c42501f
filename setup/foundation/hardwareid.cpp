// Matching a device's identifier against the supported USB devices of the
// setup description, and the check that keeps a description's text from
// naming more than one kind of device.
#include <windows.h>

#include "setup/foundation/devices.h"
#include "setup/foundation/setupconfig.h"
#include "setup/foundation/textcopy.h"

#include <string_view>
#include <vector>

namespace {

// How much of an entry's text and ID is taken.
constexpr size_t kEntryLength = 129;

bool IsHex(WCHAR c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'); }

bool HasHexDigits(std::u16string_view text) {
    for (WCHAR c : text)
        if (!IsHex(c)) return false;
    return true;
}

// "<tag>hhhh" at `at` of `text`, without regard to case.
bool HasTagAndHex(std::u16string_view text, size_t at, std::u16string_view tag) {
    if (text.size() < at + tag.size() + 4) return false;
    if (_wcsnicmp(text.data() + at, tag.data(), tag.size()) != 0) return false;
    for (size_t i = at + tag.size(); i < at + tag.size() + 4; ++i)
        if (!IsHex(text[i])) return false;
    return true;
}

// Where `part` first occurs in `text` without regard to case, or npos.
size_t FindIgnoringCase(std::u16string_view text, std::u16string_view part) {
    for (size_t at = 0; at + part.size() <= text.size(); ++at)
        if (_wcsnicmp(text.data() + at, part.data(), part.size()) == 0) return at;
    return std::u16string_view::npos;
}

bool StartsWithIgnoringCase(LPCWSTR text, std::u16string_view prefix) {
    return lstrlenW(text) >= int(prefix.size()) && _wcsnicmp(text, prefix.data(), prefix.size()) == 0;
}

}  // namespace

namespace foundation {

bool IsDeviceIdPrefix(LPCWSTR text) {
    if (!text) return false;
    const std::u16string_view id(text);
    if (id.find_first_of(u"*?") != std::u16string_view::npos) return false;
    const size_t separator = id.find(u'\\');
    if (separator == 0 || separator == std::u16string_view::npos || separator + 1 >= id.size()) return false;
    // Below USB every device begins with its vendor and product.
    if (separator == 3 && _wcsnicmp(text, u"USB", 3) == 0)
        return HasTagAndHex(id, 4, u"VID_") && HasTagAndHex(id, 12, u"&PID_");
    return true;
}

bool IsDeviceOfEntry(LPCWSTR identifier, LPCWSTR entry) {
    if (!identifier || !IsDeviceIdPrefix(entry)) return false;
    const std::u16string_view id(identifier), named(entry);
    if (!StartsWithIgnoringCase(identifier, named)) return false;
    // An entry that ends with a separator names the whole of what follows.
    if (named.back() == u'\\') return true;
    std::u16string_view rest = id.substr(named.size());
    rest = rest.substr(0, rest.find(u'\\'));
    if (rest.empty()) return true;
    if (_wcsnicmp(entry, u"USB\\", 4) == 0) return rest.front() == u'&';
    return rest.size() == 4 && HasHexDigits(rest);
}

}  // namespace foundation

bool CheckPrinterHardwareId(LPCWSTR identifier, LPWSTR name, size_t capacity) {
    if (!identifier || !name || capacity == 0) return false;
    std::vector<XmlNodeText> entries;
    GetXmlChildValues(u"/SERTUP_INFO/USB/USB_Info", "ID", entries);
    const bool oneInterface = FindIgnoringCase(identifier, u"MI_") != std::u16string_view::npos;
    for (const XmlNodeText& entry : entries) {
        const std::u16string_view text = std::u16string_view(entry.text).substr(0, kEntryLength);
        const std::u16string whole(text);
        if (!foundation::IsDeviceIdPrefix(whole.c_str())) continue;
        // The device's part of the entry: up to the product's four digits.
        std::u16string_view device = text;
        const size_t product = FindIgnoringCase(text, u"PID_");
        if (product != std::u16string_view::npos) device = text.substr(0, product + 8);
        if (!StartsWithIgnoringCase(identifier, device)) continue;
        // One interface of a composite device is only the entry's own.
        if (oneInterface && !StartsWithIgnoringCase(identifier, text)) continue;
        const std::u16string_view id = std::u16string_view(entry.attributeValue).substr(0, kEntryLength);
        foundation::CopyCut(name, capacity, id.data(), id.size());
        OutputDebugStringW(oneInterface ? u"CheckPrintHardIdGetName MI_ TRUE" : u"CheckPrintHardIdGetName TRUE");
        return true;
    }
    return false;
}
