// Strings of the string table with the product heading put in.
#include <windows.h>

#include "setup/foundation/resstrings.h"
#include "setup/foundation/setupconfig.h"
#include "setup/foundation/textcopy.h"

namespace {

// What LoadResString hands back: at most 511 characters, the bound of the
// 1024-byte copy into callers' buffers.
constexpr size_t kLoadedTextLimit = 512;

}  // namespace

int LoadResString(int, UINT id, LPCWSTR, LPWSTR buffer, size_t capacity) {
    if (!buffer) return 1;
    CString text;
    if (!text.LoadString(id)) return 0;
    text.Replace(u"%Text%", HeadingText);
    foundation::CopyCut(buffer, capacity < kLoadedTextLimit ? capacity : kLoadedTextLimit, text.GetString(),
                   size_t(text.GetLength()));
    return 2;
}

void LoadControlTexts(const ControlTextEntry* table, int count) {
    if (!table) return;
    for (int i = 0; i < count; ++i) {
        CString text;
        if (!text.LoadString(table[i].stringId)) text = u"Load String Error!";
        text.Replace(u"%Text%", HeadingText);
        if (table[i].control) table[i].control->SetWindowText(text);
    }
}
