// String values of registry keys (see registryvalues.h).
#include "machine/registryvalues.h"

#include <cstring>

#include "winreg.h"

namespace w32 {

namespace {

// A value's bytes as UTF-16 units (stored little-endian, as the host is).
std::u16string Units(const RegistryValue& value) {
    // The size is halved rounding down, so a 5-byte value gives 2 units and its last byte is
    // dropped; memcpy keeps the stored byte order as it is.
    std::u16string text(value.data.size() / 2, u'\0');
    if (!text.empty()) std::memcpy(text.data(), value.data.data(), text.size() * 2);
    return text;
}

}  // namespace

std::u16string ReadString(const RegistryKeyPtr& key, std::u16string_view name) {
    const RegistryValue* value = key ? key->FindValue(name) : nullptr;
    // Any other type, REG_MULTI_SZ included, reads as empty rather than being cut at its first
    // NUL.
    if (!value || (value->type != REG_SZ && value->type != REG_EXPAND_SZ)) return {};
    std::u16string text = Units(*value);
    const size_t end = text.find(u'\0');
    if (end != std::u16string::npos) text.resize(end);
    return text;
}

std::vector<std::u16string> ReadMultiString(const RegistryKeyPtr& key, std::u16string_view name) {
    const RegistryValue* value = key ? key->FindValue(name) : nullptr;
    std::vector<std::u16string> items;
    if (!value || value->type != REG_MULTI_SZ) return items;
    const std::u16string text = Units(*value);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u'\0', start);
        if (end == std::u16string::npos) end = text.size();
        // An empty string ends the list, so a value holding a, an empty string and b gives only a;
        // a last string without its NUL still runs to the end of the data.
        if (end == start) break;
        items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

}  // namespace w32
