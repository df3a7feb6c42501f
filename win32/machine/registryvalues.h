// Reading string values of the machine's registry keys directly, as the
// layer's own modules do (the spooler, the plug-and-play manager, setupapi
// and newdev), under a Registry::Batch: the bytes of a value decoded as
// UTF-16 the way the Win32 functions hand them out. A missing key or value,
// or a value of another type, reads as empty.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "machine/registry.h"

namespace w32 {

// A REG_SZ or REG_EXPAND_SZ value up to its first NUL, or all of it when it
// has none (an odd last byte is no character).
std::u16string ReadString(const RegistryKeyPtr& key, std::u16string_view name);
// The strings of a REG_MULTI_SZ value up to the first empty one; the last
// string counts also when its NUL is missing.
std::vector<std::u16string> ReadMultiString(const RegistryKeyPtr& key, std::u16string_view name);

}  // namespace w32
