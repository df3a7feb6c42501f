// The name of the next printer of a model: the model's base name, a blank
// and a four-digit number above those of the local printers already named
// after it.
#include <windows.h>
#include <winspool.h>

#include "setup/foundation/printernames.h"

#include <memory>

namespace {

// The local printers at level 2, or none when they cannot be listed.
std::unique_ptr<BYTE[]> ListLocalPrinters(DWORD& count) {
    std::unique_ptr<BYTE[]> buffer;
    DWORD needed = 0;
    count = 0;
    // The list may grow between the size query and the call: ask again.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const DWORD size = needed;
        buffer.reset(size ? new BYTE[size] : nullptr);
        if (EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.get(), size, &needed, &count)) return buffer;
        count = 0;
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
    }
    return nullptr;
}

}  // namespace

CString GetNextPrinterSuffix(const CString& baseName, int offset) {
    DWORD count = 0;
    std::unique_ptr<BYTE[]> buffer = ListLocalPrinters(count);
    const auto* printers = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.get());
    long long highest = 0;
    for (DWORD i = 0; i < count; ++i) {
        const CString name(printers[i].pPrinterName);
        if (name.GetLength() <= baseName.GetLength() || name.Find(baseName) < 0) continue;
        // The last four characters, read as a number as far as they are one.
        const long long number = _wtoi(name.Right(4));
        if (number > highest) highest = number;
    }
    // Counted in 64 bits: an offset near the top of its range does not wrap.
    CString result;
    result.Format(u"%s %.4I64d", static_cast<LPCWSTR>(baseName), offset + highest + 1);
    return result;
}
