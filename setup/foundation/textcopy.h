// Copying and converting texts into the fixed buffers of the foundation.
#pragma once
#include <windows.h>

#include <cstddef>
#include <string>

namespace foundation {

// Copies `length` characters of `text` into a buffer of `capacity` WCHAR,
// cutting what does not fit so that the terminator always fits; a cut never
// splits a surrogate pair. Nothing is written when the capacity is 0.
void CopyCut(LPWSTR buffer, size_t capacity, const WCHAR* text, size_t length);
void CopyCut(LPWSTR buffer, size_t capacity, const WCHAR* text);

// UTF-8 to UTF-16 and back (invalid sequences become U+FFFD).
std::u16string FromUtf8(const char* text);
std::string ToUtf8(const WCHAR* text);

}  // namespace foundation
