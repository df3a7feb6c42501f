/*
 * Pulls one attribute value out of a raw SLP attribute list by key and delimiter, searching bytes
 * so NULs in the data do not stop it. ExtractSlpAttribute is the same search with ')' and a window
 * equal to its buffer size.
 */
#include "setup/install/discovery/slpattribute.h"

#include <algorithm>
#include <cstring>
#include <string_view>

int ExtractAttributeValue(const char* reply, int replyLength, const char* key, char delimiter, int window,
                          char* result, int resultSize) {
    if (!result || resultSize < 1) return 3;
    result[0] = 0;
    if (!reply || replyLength <= 0 || !key || !*key) return 1;
    // The reply holds zero bytes in its header: search it as bytes.
    const std::string_view bytes(reply, size_t(replyLength));
    const size_t at = bytes.find(key);
    if (at == std::string_view::npos) return 1;
    const size_t start = at + std::strlen(key);
    // The delimiter must lie within window bytes and within the reply; a negative window gives no
    // reach and so result 2. Example: "MDL:ABC;" gives start 4 and end 3, copying "ABC".
    const size_t reach = std::min(bytes.size() - start, size_t(std::max(window, 0)));
    const size_t end = bytes.substr(start, reach).find(delimiter);
    if (end == std::string_view::npos) return 2;
    if (end + 1 > size_t(resultSize)) return 3;
    std::memcpy(result, reply + start, end);
    result[end] = 0;
    return 0;
}

int ExtractSlpAttribute(const char* reply, int replyLength, const char* key, char* result, int resultSize) {
    return ExtractAttributeValue(reply, replyLength, key, ')', resultSize, result, resultSize);
}
