// SIDs as bytes and as text, for the security functions of this library.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace w32::sec {

// The bytes of the SID written "S-1-5-32-544" (or one of the SDDL
// abbreviations such as "BA"); empty when the text is no SID.
std::vector<BYTE> SidFromString(std::u16string_view text);
// "S-1-..." for a valid SID.
std::u16string SidToString(const void* sid);
// A SID with the right revision and a sub-authority count Windows accepts.
bool IsValid(const void* sid);
// Its length in bytes (8 + 4 per sub-authority); the SID must be valid.
size_t Length(const void* sid);

}  // namespace w32::sec
