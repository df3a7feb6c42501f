// Values of attributes in an SLP attribute reply, read only from the bytes
// that arrived.
#pragma once
#include <windows.h>

// The value that follows `key` in the reply up to the first `delimiter`,
// which must be among the `window` bytes after the key and within the reply
// (so the value has at most window - 1 bytes).
// The value goes into `result` (of `resultSize` bytes, terminated). 0 when
// a value was found; otherwise `result` holds the empty text and the result
// is nonzero (1: no key, 2: no delimiter in reach, 3: no room).
int ExtractAttributeValue(const char* reply, int replyLength, const char* key, char delimiter, int window,
                          char* result, int resultSize);

// The text after "x-ip-addr=" and the like up to ")", as long as the result
// buffer holds it with its terminator: ExtractAttributeValue with ")" and a
// window of the buffer's size.
int ExtractSlpAttribute(const char* reply, int replyLength, const char* key, char* result, int resultSize);
