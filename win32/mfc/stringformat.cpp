// CString's formatting: Format with the C runtime's printf rules (the
// layer's _vscwprintf and _vsnwprintf: %s a wide string, %S a narrow one),
// FormatMessage with FormatMessageW's inserts. A format given as a
// string-table id comes from the current resource module.
#include <afx.h>

#include <cstdarg>
#include <utility>

namespace {

CString Loaded(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

}  // namespace

void CString::AppendFormatV(LPCWSTR format, va_list args) {
    if (!format) AfxThrowInvalidArgException();
    va_list measure;
    va_copy(measure, args);
    const int length = _vscwprintf(format, measure);
    va_end(measure);
    if (length < 0) AfxThrowInvalidArgException();
    if (length == 0) return;
    const int old = GetLength();
    LPWSTR buffer = GetBuffer(old + length);
    va_list write;
    va_copy(write, args);
    _vsnwprintf(buffer + old, size_t(length) + 1, format, write);
    va_end(write);
    ReleaseBuffer(old + length);
}

void CString::FormatV(LPCWSTR format, va_list args) {
    CString result;
    result.AppendFormatV(format, args);
    *this = std::move(result);
}

void CString::Format(LPCWSTR format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::Format(UINT formatId, ...) {
    const CString format = Loaded(formatId);
    va_list args;
    va_start(args, formatId);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormat(LPCWSTR format, ...) {
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
}

void CString::FormatMessageV(LPCWSTR format, va_list* args) {
    if (!format) AfxThrowInvalidArgException();
    LPWSTR text = nullptr;
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, format, 0, 0,
                                        reinterpret_cast<LPWSTR>(&text), 0, args);
    if (length == 0) {
        // An empty result is no failure; a failure is reported as the
        // framework reports a string it cannot make.
        if (GetLastError() != ERROR_SUCCESS) AfxThrowMemoryException();
        Empty();
        return;
    }
    try {
        *this = CString(text, int(length));
    } catch (...) {
        LocalFree(text);
        throw;
    }
    LocalFree(text);
}

void CString::FormatMessage(LPCWSTR format, ...) {
    va_list args;
    va_start(args, format);
    FormatMessageV(format, &args);
    va_end(args);
}

void CString::FormatMessage(UINT formatId, ...) {
    const CString format = Loaded(formatId);
    va_list args;
    va_start(args, formatId);
    FormatMessageV(format, &args);
    va_end(args);
}
