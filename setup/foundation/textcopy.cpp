// Copying and converting texts into the fixed buffers of the foundation.
#include "setup/foundation/textcopy.h"

namespace foundation {

void CopyCut(LPWSTR buffer, size_t capacity, const WCHAR* text, size_t length) {
    if (!buffer || capacity == 0) return;
    // One slot is kept for the terminator: capacity 5 and length 8 copy 4 characters.
    size_t count = length < capacity - 1 ? length : capacity - 1;
    // A high surrogate as the last character kept would lose its partner.
    if (count > 0 && count < length && text[count - 1] >= 0xD800 && text[count - 1] <= 0xDBFF) --count;
    for (size_t i = 0; i < count; ++i) buffer[i] = text[i];
    buffer[count] = 0;
}

void CopyCut(LPWSTR buffer, size_t capacity, const WCHAR* text) {
    // A null text is copied as the empty text, leaving only the terminator in the buffer.
    CopyCut(buffer, capacity, text ? text : u"", text ? size_t(lstrlenW(text)) : 0);
}

std::u16string FromUtf8(const char* text) {
    std::u16string wide;
    if (!text || !*text) return wide;
    // This call only measures; with -1 the count includes the terminator, so 1 means an empty
    // result.
    const int count = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (count <= 1) return wide;
    wide.resize(size_t(count));
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), count);
    // Cuts off the terminator the conversion wrote into the last slot.
    wide.resize(size_t(count - 1));
    return wide;
}

std::string ToUtf8(const WCHAR* text) {
    std::string narrow;
    if (!text || !*text) return narrow;
    // The count is in bytes and includes the terminator, which the last resize drops.
    const int count = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (count <= 1) return narrow;
    narrow.resize(size_t(count));
    WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), count, nullptr, nullptr);
    narrow.resize(size_t(count - 1));
    return narrow;
}

}  // namespace foundation
